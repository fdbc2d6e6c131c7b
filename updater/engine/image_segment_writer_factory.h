// Where the controller gets the writer for the file-system image record types
// (4, 21, 22 and 28): image_segment_writer.cc provides this function, so the
// controller needs no image writer header.
#pragma once

#include "updater/engine/forward.h"

namespace updater {

// A new image writer for `controller` (borrowed), or null when there is no
// memory for one.
SegmentWriter* CreateImageSegmentWriter(UpdateController* controller);

}  // namespace updater
