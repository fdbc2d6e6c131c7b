// The runtime cache: a list of entries, a tick that the framework main loop
// advances once per pass, and the recursive mutex "TovQelCacheRmutex" that
// guards them. Nothing adds entries yet; the tick is what later cache users
// age their entries by.
#pragma once

#include <cstdint>

#include "framework/runtime/sync/mutex.h"

namespace qel {

class RuntimeCache {
 public:
  // The lock, made by a static initialiser (or on first use) and ended by an
  // exit action.
  static RecursiveMutex& Mutex();
  static uint32_t Tick();
  // The number of entries in the cache.
  static uint32_t Count();
};

// Adds one to the runtime cache tick.
void CacheTick();

}  // namespace qel
