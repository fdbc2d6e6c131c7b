// The locks of surfaces and colour tables. Internal to the surface code.
#pragma once

#include "framework/runtime/sync/mutex.h"

namespace qel {

RecursiveMutex& SurfaceListLock();  // "TovQelSurfaceList"
Mutex& SurfacePixelLock();          // "TovQelSurface"
Mutex& SurfaceClutListLock();       // "TovQelSurfaceCLUT"

}  // namespace qel
