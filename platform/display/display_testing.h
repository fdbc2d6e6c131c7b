// Test controls of the display (tov_display.h).
#pragma once

#include <string>

#include "platform/display/display_frames.h"
#include "platform/display/display_sink.h"

namespace platform {

// The sink's description.
std::string DisplaySinkForTesting();
// Chooses a sink instead of QRT_DISPLAY ("none", "png:DIR"). The frame count
// and the PNG numbering start afresh. A PNG sink chosen so writes each frame
// before the hand-over returns, so that a test can read it at once.
void SetDisplaySinkForTesting(const std::string& sink);

// The last frame the display was handed, as it was copied. Empty (0 x 0)
// before the first frame and after SetDisplaySinkForTesting.
DisplayFrame LastDisplayFrameForTesting();

}  // namespace platform
