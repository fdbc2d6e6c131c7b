/*
 * Joins the nuv library to an audio output port, with a thread that renders blocks and hands them
 * to the port. The state moves from closed to open to running and back, and each lifecycle
 * function refuses to work from the wrong state. Voice calls act on the shared instance, and
 * keying a voice on or off also wakes the thread, which sleeps on an event flag while no voice
 * plays. Everything is shared through one WaveGlobal.
 */
#include "sound/output/wave_layer.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/audio/tov_audio.h"
#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/api/nuv.h"
#include "sound/output/wave_result.h"

namespace sound {
namespace {

constexpr char kInstanceConfig[] = "numVoices=8 numReverbs=0";
constexpr char kThreadName[] = "TovWaveMain";
constexpr char kEventFlagName[] = "TovWaveMainEvf";
constexpr uint32_t kEventFlagAttribute = 0x1000;
constexpr uint32_t kWakeBit = 1;
constexpr uint32_t kWaitClearPattern = 4;
constexpr uint32_t kThreadStackBytes = 8192;
constexpr int32_t kKernelNoMoreThreads = static_cast<int32_t>(0x80028023);

// What the mixing thread is handed at start, by value.
struct WaveThreadArgs {
  int32_t threadId;
  int32_t portId;
  int32_t priority;
};
// Three 32-bit words without padding; this size is passed at thread start and checked by
// WaveMainThread before it copies the block.
static_assert(sizeof(WaveThreadArgs) == 12);

struct WaveGlobal {
  uint32_t state = kWaveClosed;
  // Written by the stopping thread, read by the mixing thread after each
  // block: atomic, so that the store is seen.
  std::atomic<uint32_t> stopRequest{0};
  int32_t eventFlag = -1;
  WaveThreadArgs thread{};
  int32_t port = -1;
  nuv::NuvInstance* instance = nullptr;
  // The library instance, sized from what the library asks for this
  // configuration (64-bit words need more than the console's fixed block).
  std::unique_ptr<uint8_t[]> instanceMemory;
  int32_t volumes[2][2] = {};
  // Two samples per frame. The thread alternates between the two blocks, so it does not render
  // into the one it has just handed to the port.
  int16_t buffers[2][kWaveBlockFrames * 2] = {};
};

WaveGlobal& Global() {
  static WaveGlobal* global = new WaveGlobal();  // the mixing thread may outlive main's statics
  return *global;
}

// Does nothing while there is no event flag, so voices can be keyed before the thread starts or
// after it has stopped.
void Wake() {
  WaveGlobal& g = Global();
  if (g.eventFlag >= 0) static_cast<void>(tovThreadSetEventFlag(g.eventFlag, kWakeBit));
}

// Opens the library instance; on failure the port is released again.
int32_t OpenWith(int32_t port, int32_t* volumes) {
  WaveGlobal& g = Global();
  volumes[0] = kTovAudioUnityVolume;
  volumes[1] = kTovAudioUnityVolume;
  static_cast<void>(tovAudioSetVolume(port, 3, volumes));
  uint32_t size = 0;
  int32_t rc = nuv::NuvQueryMemorySize(kInstanceConfig, &size);
  nuv::NuvInstance* instance = nullptr;
  std::unique_ptr<uint8_t[]> memory;
  if (rc >= 0) {
    memory = std::make_unique<uint8_t[]>(size);
    rc = nuv::NuvInit(kInstanceConfig, memory.get(), size, &instance);
  }
  if (rc >= 0) {
    // One NuvRender call must produce exactly the block that the buffers and the port are sized
    // for. If this fails, the instance exits while its memory is still alive.
    rc = nuv::NuvSetGrain(instance, kWaveBlockFrames);
    if (rc < 0) static_cast<void>(nuv::NuvExit(instance, nullptr, nullptr));
  }
  if (rc < 0) {
    static_cast<void>(tovAudioReleasePort(port));
    return rc;
  }
  g.port = port;
  g.instance = instance;
  g.instanceMemory = std::move(memory);
  g.state = kWaveOpen;
  return kWaveOk;
}

// A level 0 .. 127 as a library volume (4096 = full); levels beyond that
// range give volumes that the library refuses.
int32_t VolumeOf(int32_t level) {
  // Level 127 gives 4096 and level 64 gives 2064, truncated. The product needs 64 bits because the
  // caller's level may be as large as INT32_MAX; the result is then clamped.
  const int64_t volume = int64_t{level} * 4096 / 127;
  return volume > INT32_MAX ? INT32_MAX : (volume < INT32_MIN ? INT32_MIN : static_cast<int32_t>(volume));
}

void DeleteEventFlag() {
  WaveGlobal& g = Global();
  if (g.eventFlag >= 0) static_cast<void>(tovThreadDeleteEventFlag(g.eventFlag));
  // Resetting the handle keeps Wake from using a deleted flag.
  g.eventFlag = -1;
}

}  // namespace

int32_t WaveOpen() {
  WaveGlobal& g = Global();
  if (g.state != kWaveClosed) return kWaveErrorOpen;
  const int32_t port = tovAudioOpenPort(0, kWaveBlockFrames, kTovAudioSampleRate, 1);
  if (port < 0) return kWaveErrorOpen;
  return OpenWith(port, g.volumes[0]);
}

// Shares its state check with WaveOpen, so only one of the two ports can be open at a time.
int32_t WaveOpenExt() {
  WaveGlobal& g = Global();
  if (g.state != kWaveClosed) return kWaveErrorOpen;
  const int32_t port = tovAudioOpenPortExt(kWaveBlockFrames, 1);
  if (port < 0) return kWaveErrorOpen;
  return OpenWith(port, g.volumes[1]);
}

int32_t WaveStartThread(int32_t priority, uint32_t attribute, int32_t processor_mask,
                        uint32_t memory_type) {
  WaveGlobal& g = Global();
  if (g.state != kWaveOpen) return kWaveErrorThread;
  // The flag has to exist and the stop request has to be cleared before the thread starts, since
  // the thread uses both. Later failures undo the earlier steps, leaving the state open so that a
  // start can be tried again.
  const int32_t flag = tovKernelCreateEventFlag(kEventFlagName, kEventFlagAttribute, 0, nullptr);
  if (flag < 0) return flag;
  g.eventFlag = flag;
  g.stopRequest.store(0);
  // The third word is ours to choose; it stays 0.
  const uint32_t options[5] = {20, 6, 0, memory_type, memory_type};
  const int32_t thread =
      tovKernelCreateThread(kThreadName, &WaveMainThread, priority, kThreadStackBytes, attribute,
                            processor_mask, memory_type != kWaveDefaultMemoryType ? options : nullptr);
  if (thread < 0) {
    DeleteEventFlag();
    return thread == kKernelNoMoreThreads ? kWaveErrorNoThread : kWaveErrorThread;
  }
  g.thread = WaveThreadArgs{thread, g.port, priority};
  if (tovKernelStartThread(thread, sizeof(WaveThreadArgs), &g.thread) < 0) {
    static_cast<void>(tovThreadDelete(thread));
    DeleteEventFlag();
    return kWaveErrorThread;
  }
  static_cast<void>(tovThreadDelay(10000));
  g.state = kWaveRunning;
  return kWaveOk;
}

int32_t WaveStopThread() {
  WaveGlobal& g = Global();
  if (g.state != kWaveRunning) return kWaveErrorNotRunning;
  for (int32_t voice = 0; voice < kWaveVoices; ++voice) {
    static_cast<void>(nuv::NuvKeyOff(g.instance, voice));
    Wake();
  }
  // The request is stored before the wake. The other way round, the thread could wake, find no
  // request and go back to sleep, and the wait below would not return.
  g.stopRequest.store(1);
  Wake();
  // The thread may use the event flag and the instance until it ends, so flag deletion and the
  // return to the open state wait for that.
  static_cast<void>(tovKernelWaitThreadEnd(g.thread.threadId, nullptr, nullptr));
  static_cast<void>(tovThreadDelete(g.thread.threadId));
  g.stopRequest.store(0);
  g.state = kWaveOpen;
  DeleteEventFlag();
  return kWaveOk;
}

int32_t WaveClose() {
  WaveGlobal& g = Global();
  if (g.state != kWaveOpen) return kWaveErrorClose;
  static_cast<void>(tovAudioReleasePort(g.port));
  g.port = -1;
  // The instance lives in instanceMemory, so it must exit before that memory is freed. The state
  // becomes closed even if the exit reports an error.
  const int32_t rc = nuv::NuvExit(g.instance, nullptr, nullptr);
  g.instance = nullptr;
  g.instanceMemory.reset();
  g.state = kWaveClosed;
  return rc;
}

int32_t WaveSetVoice(int32_t voice, const void* data, uint32_t size, int32_t rate,
                     int32_t loop_mode) {
  WaveGlobal& g = Global();
  static_cast<void>(nuv::NuvSetVoiceEnvelope(g.instance, voice, 0, 0));
  // 4096 is the unchanged pitch at 48000 Hz: a rate of 24000 gives 2048 and 44100 gives 3763. The
  // 64-bit product avoids overflow at high rates.
  static_cast<void>(nuv::NuvSetVoicePitch(g.instance, voice,
                                          static_cast<int32_t>(int64_t{rate} * 4096 / 48000)));
  // The header is skipped only where there is one, and the size shrinks
  // with it, so that no voice plays past the sound's end.
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (bytes != nullptr && size >= kWaveZubHeaderBytes && std::memcmp(bytes, "ZUBp", 4) == 0) {
    bytes += kWaveZubHeaderBytes;
    size -= kWaveZubHeaderBytes;
  }
  return nuv::NuvSetVoiceData(g.instance, voice, bytes, size, loop_mode == 2 ? 1 : 0);
}

// The voice is keyed off first, so a new start replaces whatever it was playing. The volumes are
// set before the key-on so that the sound begins with them, and the wake comes last so that the
// thread finds the voice already keyed.
int32_t WaveKeyOn(int32_t voice, int32_t left, int32_t right) {
  WaveGlobal& g = Global();
  static_cast<void>(nuv::NuvKeyOff(g.instance, voice));
  static_cast<void>(nuv::NuvSetVoiceVolume(g.instance, voice, VolumeOf(left), VolumeOf(right),
                                           0, 0));
  const int32_t rc = nuv::NuvKeyOn(g.instance, voice);
  Wake();
  return rc;
}

int32_t WaveKeyOff(int32_t voice) {
  const int32_t rc = nuv::NuvKeyOff(Global().instance, voice);
  Wake();
  return rc;
}

void WaveKeyOffAll() {
  for (int32_t voice = 0; voice < kWaveVoices; ++voice) static_cast<void>(WaveKeyOff(voice));
}

int32_t WaveIsVoicePlaying(int32_t voice) {
  return nuv::NuvGetEndFlag(Global().instance, voice) == 0 ? 1 : 0;
}

// Loops over scan, optional wait, render and output. It leaves only after a full pass, so a thread
// woken for stopping puts out one more block before it ends.
int32_t WaveMainThread(uint32_t arg_size, void* arg_block) {
  WaveGlobal& g = Global();
  WaveThreadArgs args{};
  // A missing or short block leaves the arguments zero.
  if (arg_block != nullptr && arg_size >= sizeof(args)) std::memcpy(&args, arg_block, sizeof(args));
  // The priming render runs the fade-ins of a fresh instance, so that the
  // first block a sound plays in starts at full level.
  static_cast<void>(nuv::NuvRender(g.instance, g.buffers[0], 0, 0));
  // A stop requested during the priming render ends the thread before it could go to sleep.
  if (g.stopRequest.load() != 0) {
    static_cast<void>(tovAudioOutput(args.portId, nullptr));
    return 0;
  }
  int current = 0;
  for (;;) {
    bool playing = false;
    for (int32_t voice = 0; voice < kWaveVoices && !playing; ++voice) {
      playing = nuv::NuvGetEndFlag(g.instance, voice) == 0;
    }
    // Sleeps only when all voices have ended. A wake that arrives between the scan and the wait is
    // held by the event flag, so a key-on in that gap is not lost; a wake without a playing voice
    // costs one extra block.
    if (!playing) {
      static_cast<void>(
          tovKernelWaitEventFlag(g.eventFlag, kWakeBit, kWaitClearPattern, nullptr, nullptr));
    }
    static_cast<void>(nuv::NuvRender(g.instance, g.buffers[current], 0, 0));
    static_cast<void>(tovAudioOutput(args.portId, g.buffers[current]));
    // Flips between 0 and 1 to select the other buffer for the next pass.
    current ^= 1;
    if (g.stopRequest.load() != 0) break;
  }
  static_cast<void>(tovAudioOutput(args.portId, nullptr));
  return 0;
}

uint32_t WaveStateForTesting() { return Global().state; }
int32_t WaveEventFlagForTesting() { return Global().eventFlag; }
nuv::NuvInstance* WaveInstanceForTesting() { return Global().instance; }

}  // namespace sound
