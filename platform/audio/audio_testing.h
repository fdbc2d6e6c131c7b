// Test controls of the audio port (tov_audio.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Chooses the sink of the next open instead of QRT_AUDIO ("none",
// "wav:FILE", "sdl"); an empty text goes back to QRT_AUDIO.
void SetAudioSinkForTesting(const std::string& sink);
// The sink of the open port ("" while none is open).
std::string AudioSinkForTesting();

// Keeps every block the port takes (after its volume) in memory, from now
// on, until turned off; turning it on drops what was kept.
void KeepAudioBlocksForTesting(bool keep);
// The samples kept so far, interleaved left and right.
std::vector<int16_t> KeptAudioForTesting();
// Blocks taken by the port since the process started.
uint64_t AudioBlockCountForTesting();

}  // namespace platform
