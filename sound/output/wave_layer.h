// The wave layer: free functions over one global record that own the
// process's audio port, one synthesis-library instance of 8 voices without
// reverb, and the mixing thread "TovWaveMain".
//
// States: closed (0) -> WaveOpen/WaveOpenExt -> open (1) -> WaveStartThread
// -> running (3) -> WaveStopThread -> open (1) -> WaveClose -> closed (0).
//
// The mixing thread renders blocks of 1024 stereo frames with the library
// into two alternating buffers and hands each to the port, whose output
// call blocks until it takes the block (that paces the thread). While every
// voice has ended it sleeps on the event flag "TovWaveMainEvf" instead of
// rendering silence; every voice call that keys a voice on or off sets the
// flag. A sound is played from its ZUB ADPCM data, with or without the
// 48-byte file header that begins with "ZUBp".
#pragma once

#include <cstdint>

namespace nuv {
struct NuvInstance;
}  // namespace nuv

namespace sound {

inline constexpr int32_t kWaveVoices = 8;
inline constexpr int32_t kWaveBlockFrames = 1024;
inline constexpr uint32_t kWaveZubHeaderBytes = 48;
// The option-record memory type of a thread that needs no option record.
inline constexpr uint32_t kWaveDefaultMemoryType = 0x0C20D060;

enum WaveState : uint32_t { kWaveClosed = 0, kWaveOpen = 1, kWaveRunning = 3 };

[[nodiscard]] int32_t WaveOpen();
[[nodiscard]] int32_t WaveOpenExt();
[[nodiscard]] int32_t WaveStartThread(int32_t priority, uint32_t attribute, int32_t processor_mask,
                                      uint32_t memory_type);
[[nodiscard]] int32_t WaveStopThread();
[[nodiscard]] int32_t WaveClose();
// Sets the voice to play `data` (size bytes) at `rate` Hz; loop mode 2
// loops by the data's own marks.
[[nodiscard]] int32_t WaveSetVoice(int32_t voice, const void* data, uint32_t size, int32_t rate,
                                   int32_t loop_mode);
// Levels 0 .. 127.
[[nodiscard]] int32_t WaveKeyOn(int32_t voice, int32_t left, int32_t right);
[[nodiscard]] int32_t WaveKeyOff(int32_t voice);
void WaveKeyOffAll();
int32_t WaveIsVoicePlaying(int32_t voice);
// The mixing thread's entry.
int32_t WaveMainThread(uint32_t arg_size, void* arg_block);

// For tests: the layer's state and the event flag's id (-1 when none).
uint32_t WaveStateForTesting();
int32_t WaveEventFlagForTesting();
nuv::NuvInstance* WaveInstanceForTesting();

}  // namespace sound
