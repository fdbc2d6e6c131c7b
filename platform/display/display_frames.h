// How many frames the display has shown (handed to its sink) since the
// process started or the sink was last chosen.
#pragma once

namespace platform {

int DisplayFrameCount();

}  // namespace platform
