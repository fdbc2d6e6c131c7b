// Tests: the last frame the display was handed, as it was copied.
#pragma once

#include "platform/display/display_sink.h"

namespace platform {

// Empty (0 x 0) before the first frame and after SetDisplaySinkForTesting.
DisplayFrame LastDisplayFrameForTesting();

}  // namespace platform
