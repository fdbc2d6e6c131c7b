// SoundOutput: the framework's sound player over the wave layer. It has 8
// voice slots (slot i drives library voice i), an enable counter and a
// small policy: at most two voices play one sound (a third start stops the
// older of the two), the first free slot takes a new sound, and a slot that
// was keyed off stays taken until Update sees its voice end.
//
// A sound is named by its key, the address of its (first channel's) ZUB
// sample data. All operations run on the framework's main thread; the
// object has no lock. Failed wave calls are not reported: a failed open
// leaves the object open, and later voice calls fail inside the library
// without effect.
#pragma once

#include <cstdint>

namespace sound {

enum SoundSlotState : uint32_t { kSlotFree = 0, kSlotPlaying = 1, kSlotStopping = 2 };

struct SoundVoiceSlot {
  uint32_t state;
  uintptr_t key;
  uint32_t startSeq;
};

class SoundOutput {
 public:
  static constexpr int kSlots = 8;
  // Mode 2: sound disabled (nothing opens); mode 1: the alternative port;
  // any other: the main port.
  explicit SoundOutput(int32_t mode);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Frees the slots whose voices have ended; once a frame.
  void Update();
  // 1 takes back one disable request; anything else adds one. Answers the
  // previous enabled flag.
  uint8_t SetEnable(uint8_t enable);
  // Polls every 40 ms, at most 125 times, until all slots are free; then
  // keys every voice off.
  void WaitAllVoicesEnd();
  void Play(const void* key, uint32_t size, int32_t rate, uint8_t force, float volume);
  void PlayData(const void* left, uint32_t left_size, const void* right, uint32_t right_size,
                int32_t rate, uint8_t force, float volume);

  bool opened() const { return opened_ != 0; }
  bool enabled() const { return enabled_ != 0; }
  const SoundVoiceSlot& slot(int i) const { return voices_[i]; }

 private:
  void PlayVoice(const void* key, uint32_t size, int32_t rate, uint8_t force, float volume);
  void PlayVoiceData(const void* left, uint32_t left_size, const void* right,
                     uint32_t right_size, int32_t rate, uint8_t force, float volume);
  void FreeEndedSlots();
  // Marks the slot playing with the key and the next sequence number.
  void Claim(int slot, uintptr_t key);

  uint32_t opened_ = 0;
  int32_t disable_count_ = 0;
  uint8_t enabled_ = 1;
  SoundVoiceSlot voices_[kSlots] = {};
  uint32_t next_seq_ = 0;
};

}  // namespace sound
