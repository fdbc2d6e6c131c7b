// The host's stand-in for the console's audio output (TovAudio): one port
// that takes blocks of interleaved signed 16-bit stereo frames at 48000 Hz.
//
// A block goes to the sink that QRT_AUDIO names: "none" (the default: paced,
// kept nowhere), "wav:FILE" (a 16-bit stereo 48 kHz WAV file whose header is
// valid after every block) or "sdl" (an SDL2 audio device). Every sink is
// paced on the platform clock: about two blocks are queued, and
// tovAudioOutput blocks until the port takes the block, so a port passes
// 48000 frames a second; under QRT_CLOCK=virtual that takes no time.
//
// Calls answer 0 (or a port id) on success and a negative 0x8026xxxx code on
// failure. The unit's fault lines can fail the opens (unit_call_table.h).
#pragma once

#include <cstdint>

inline constexpr int32_t kTovAudioErrorInvalidArg = static_cast<int32_t>(0x80260001);
// Only one port can be open at a time.
inline constexpr int32_t kTovAudioErrorPortFull = static_cast<int32_t>(0x80260002);
inline constexpr int32_t kTovAudioErrorNotOpened = static_cast<int32_t>(0x80260003);

inline constexpr int32_t kTovAudioSampleRate = 48000;
inline constexpr int32_t kTovAudioUnityVolume = 32768;

// Opens the port: type 0 (the main output), `grain` frames a block (64 to
// 65472, a multiple of 64), 48000 Hz, a parameter that must be 1 (stereo).
// Answers the port id (0 or more).
[[nodiscard]] int32_t tovAudioOpenPort(int32_t type, int32_t grain, int32_t frequency,
                                       int32_t parameter);
// The alternative open: the same port at 48000 Hz with the given grain.
[[nodiscard]] int32_t tovAudioOpenPortExt(int32_t grain, int32_t parameter);
// Volumes per channel, 32768 = unity: bit 0 of the mask takes volumes[0] for
// the left channel, bit 1 volumes[1] for the right.
[[nodiscard]] int32_t tovAudioSetVolume(int32_t port, int32_t channel_mask,
                                        const int32_t* volumes);
// Copies one block of `grain` frames and returns once the port has taken
// it. A null block waits until everything queued has played.
[[nodiscard]] int32_t tovAudioOutput(int32_t port, const void* block);
[[nodiscard]] int32_t tovAudioReleasePort(int32_t port);
