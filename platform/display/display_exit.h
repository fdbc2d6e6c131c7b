// The host's end of a program that leaves with its threads still running:
// before the process ends without exit actions, the display is held so that
// the frame being written is finished and no later frame is begun.
#pragma once

namespace platform {

// Waits until the sink has written every frame it took, then keeps every
// later frame out (they are dropped, uncounted). For the last moments of the
// process.
void HoldDisplayForExit();

}  // namespace platform
