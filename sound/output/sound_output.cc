/*
 * Turns play requests into wave-layer calls and tracks in voices_ which library voices are taken.
 * A slot goes from free to playing, perhaps to stopping, and only FreeEndedSlots makes it free
 * again, so without regular Update calls new sounds soon find no slot. The constructor opens the
 * port before starting the mixing thread, and the destructor undoes this in reverse.
 */
#include "sound/output/sound_output.h"

#include "framework/runtime/thread/sleep.h"
#include "sound/output/wave_layer.h"

namespace sound {
namespace {

constexpr int32_t kThreadPriority = 0x100000E7;
constexpr uint32_t kPollMs = 40;
constexpr int kMaxPolls = 125;
constexpr int32_t kLoopByMarks = 2;

// volume × 127, truncated, saturated to 32 bits.
int32_t LevelOf(float volume) {
  const float level = volume * 127.0f;
  // Only NaN differs from itself. It is caught here, and the range is checked below, because
  // converting such values to an integer is undefined; a volume of 0.5 gives 63.5 and so 63.
  if (level != level) return 0;
  if (level >= 2147483647.0f) return INT32_MAX;
  if (level <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(level);
}

}  // namespace

SoundOutput::SoundOutput(int32_t mode) {
  // opened_ stays 0, which turns playing, updating and waiting into no-ops; SetEnable still
  // counts.
  if (mode == 2) return;
  if (mode == 1) {
    static_cast<void>(WaveOpenExt());
    static_cast<void>(WaveStartThread(kThreadPriority, 0x2000000, 0x80000, 0x0E20D060));
  } else {
    static_cast<void>(WaveOpen());
    static_cast<void>(WaveStartThread(kThreadPriority, 0, 0, kWaveDefaultMemoryType));
  }
  opened_ = 1;
}

SoundOutput::~SoundOutput() {
  if (opened_ == 0) return;
  opened_ = 0;
  WaveKeyOffAll();
  // The thread must stop first, because WaveClose refuses while it is running.
  static_cast<void>(WaveStopThread());
  static_cast<void>(WaveClose());
}

void SoundOutput::FreeEndedSlots() {
  for (int i = 0; i < kSlots; ++i) {
    // Besides ended and keyed-off sounds, this recovers slots claimed by a start that then failed,
    // once their voice is not playing.
    if (voices_[i].state != kSlotFree && WaveIsVoicePlaying(i) == 0) voices_[i].state = kSlotFree;
  }
}

void SoundOutput::Update() {
  if (opened_ != 0) FreeEndedSlots();
}

uint8_t SoundOutput::SetEnable(uint8_t enable) {
  const uint8_t previous = enabled_;
  if (enable == 1) {
    // Requests nest: after two disables, one enable leaves the count at 1 and sound off. Surplus
    // enables are ignored, so they cannot cancel a later disable.
    if (disable_count_ > 0) --disable_count_;
  } else {
    ++disable_count_;
  }
  enabled_ = disable_count_ == 0 ? 1 : 0;
  return previous;
}

void SoundOutput::WaitAllVoicesEnd() {
  if (opened_ == 0) return;
  // 125 polls of 40 ms block the caller for about 5 seconds at most, and for at least one poll
  // even if nothing plays.
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    qel::SleepMs(kPollMs);
    FreeEndedSlots();
    bool busy = false;
    for (const SoundVoiceSlot& slot : voices_) busy = busy || slot.state != kSlotFree;
    if (!busy) break;
  }
  WaveKeyOffAll();
}

void SoundOutput::Play(const void* key, uint32_t size, int32_t rate, uint8_t force,
                       float volume) {
  if (opened_ != 0) PlayVoice(key, size, rate, force, volume);
}

void SoundOutput::PlayData(const void* left, uint32_t left_size, const void* right,
                           uint32_t right_size, int32_t rate, uint8_t force, float volume) {
  if (opened_ != 0) PlayVoiceData(left, left_size, right, right_size, rate, force, volume);
}

void SoundOutput::Claim(int slot, uintptr_t key) {
  voices_[slot].state = kSlotPlaying;
  voices_[slot].key = key;
  voices_[slot].startSeq = next_seq_++;
}

void SoundOutput::PlayVoice(const void* key, uint32_t size, int32_t rate, uint8_t force,
                            float volume) {
  if ((force == 0 && enabled_ == 0) || key == nullptr) return;
  const uintptr_t k = reinterpret_cast<uintptr_t>(key);
  int count = 0;
  int oldest = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (voices_[i].state != kSlotPlaying || voices_[i].key != k) continue;
    ++count;
    if (oldest < 0 || voices_[i].startSeq <= voices_[oldest].startSeq) oldest = i;
  }
  if (count >= 2) {
    // The stopped slot is not free yet, so the new sound needs another one; if all are taken, it
    // is dropped although the older voice has been keyed off.
    voices_[oldest].state = kSlotStopping;
    if (WaveKeyOff(oldest) != 0) return;
  }
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    if (voices_[i].state == kSlotFree) slot = i;
  }
  if (slot < 0) return;
  // Claimed before the wave calls, so a failed start keeps the slot until FreeEndedSlots runs.
  Claim(slot, k);
  if (WaveSetVoice(slot, key, size, rate, kLoopByMarks) != 0) return;
  const int32_t level = LevelOf(volume);
  static_cast<void>(WaveKeyOn(slot, level, level));
}

// A stereo sound takes two slots, both keyed by the left address. Stopping up to two playing slots
// with that key therefore ends the previous pair before the new one starts.
void SoundOutput::PlayVoiceData(const void* left, uint32_t left_size, const void* right,
                                uint32_t right_size, int32_t rate, uint8_t force, float volume) {
  if ((force == 0 && enabled_ == 0) || left == nullptr || right == nullptr) return;
  const uintptr_t k = reinterpret_cast<uintptr_t>(left);
  int stopped = 0;
  for (int i = 0; i < kSlots && stopped < 2; ++i) {
    if (voices_[i].state != kSlotPlaying || voices_[i].key != k) continue;
    voices_[i].state = kSlotStopping;
    if (WaveKeyOff(i) != 0) return;
    ++stopped;
  }
  int slots[2] = {-1, -1};
  int found = 0;
  for (int i = 0; i < kSlots && found < 2; ++i) {
    if (voices_[i].state == kSlotFree) slots[found++] = i;
  }
  // Both channels or none: with a single free slot nothing is claimed.
  if (found < 2) return;
  const int32_t level = LevelOf(volume);
  Claim(slots[0], k);
  if (WaveSetVoice(slots[0], left, left_size, rate, kLoopByMarks) != 0) return;
  if (WaveKeyOn(slots[0], level, 0) != 0) return;
  Claim(slots[1], k);
  if (WaveSetVoice(slots[1], right, right_size, rate, kLoopByMarks) != 0) return;
  static_cast<void>(WaveKeyOn(slots[1], 0, level));
}

}  // namespace sound
