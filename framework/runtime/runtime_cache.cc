/*
 * Holds the cache state in one static object that is built at load time. The tick is a relaxed
 * atomic that is read and advanced without the mutex, while Count takes it.
 */
#include "framework/runtime/runtime_cache.h"

#include <atomic>

#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/memory/static_global.h"

namespace qel {
namespace {

struct CacheGlobals {
  CacheGlobals() : mutex("TovQelCacheRmutex") {}
  RecursiveMutex mutex;
  LinkedList<void*> entries;
  std::atomic<uint32_t> tick{0};
};

CacheGlobals& Cache() { return StaticGlobal<CacheGlobals>(); }

[[maybe_unused]] CacheGlobals& g_cache_at_load = Cache();

}  // namespace

RecursiveMutex& RuntimeCache::Mutex() { return Cache().mutex; }

uint32_t RuntimeCache::Tick() { return Cache().tick.load(std::memory_order_relaxed); }

uint32_t RuntimeCache::Count() {
  // The mutex is recursive, so a caller already holding Mutex() may ask for the count.
  ScopedLock<RecursiveMutex> lock(Cache().mutex);
  return Cache().entries.Count();
}

void CacheTick() { Cache().tick.fetch_add(1, std::memory_order_relaxed); }

}  // namespace qel
