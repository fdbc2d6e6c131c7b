#include "framework/runtime/heap/heap_thread_cache.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "framework/runtime/heap/heap_core.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

// One thread's cache. Host memory, not the heap's: the figures of the heap
// count only its callers' blocks.
struct HeapThreadSlots {
  std::atomic<uint32_t> busy{0};
  HeapThreadCache* cache = nullptr;  // null once its cache is gone
  uint32_t bytes = 0;
  HeapThreadSlots* next = nullptr;  // under the list guard
  HeapThreadSlots* prev = nullptr;
  uint8_t count[HeapThreadCache::kLists] = {};
  void* blocks[HeapThreadCache::kLists][HeapThreadCache::kDepth];
};

namespace {

static_assert(HeapThreadCache::kMaxChunk <= 608, "cached chunks are of the kept-whole sizes");
static_assert(HeapThreadCache::kBatch <= HeapThreadCache::kDepth);

// Guards every cache's list of threads, attaching and releasing. Never
// destroyed, so that threads ending during the process's exit find it.
std::mutex& ListGuard() {
  static std::mutex* const guard = new std::mutex();
  return *guard;
}

std::atomic<HeapThreadCache*> g_only{nullptr};

// The calling thread's cache: null before its first use, Gone() after the
// thread's end has released it (static destructors may still free blocks).
thread_local HeapThreadSlots* t_slots = nullptr;

HeapThreadSlots* Gone() { return reinterpret_cast<HeapThreadSlots*>(uintptr_t{1}); }

// Its destructor runs when the thread ends; made on a thread's first cache.
struct ThreadEnd {
  bool armed = false;
  ~ThreadEnd() {
    if (armed) HeapThreadCache::ReleaseThread();
  }
};
thread_local ThreadEnd t_end;

uint32_t ListFor(uint32_t size, bool guarded) {
  return ((size >> 4) - 1) * 2 + (guarded ? 1 : 0);
}

uint32_t SizeOfList(uint32_t list) { return ((list >> 1) + 1) * 16; }

void Link(HeapThreadSlots*& first, HeapThreadSlots* slots) {
  slots->prev = nullptr;
  slots->next = first;
  if (first != nullptr) first->prev = slots;
  first = slots;
}

void Unlink(HeapThreadSlots*& first, HeapThreadSlots* slots) {
  if (slots->prev != nullptr) {
    slots->prev->next = slots->next;
  } else {
    first = slots->next;
  }
  if (slots->next != nullptr) slots->next->prev = slots->prev;
  slots->next = slots->prev = nullptr;
}

// Waits for a cache's thread to leave it; a drain or a release holds it
// for the length of returning its chunks. The platform's yield, so that in a
// scheduled virtual run the holder gets its turn.
void TakeBusy(HeapThreadSlots* slots) {
  while (slots->busy.exchange(1, std::memory_order_acquire) != 0) (void)tovThreadDelay(0);
}

}  // namespace

HeapThreadCache::HeapThreadCache(HeapCore* core, Mutex* mutex, uint32_t owner)
    : core_(core), mutex_(mutex), owner_(owner), bounds_(core->GetBounds()) {}

HeapThreadCache* HeapThreadCache::Create(HeapCore* core, Mutex* mutex, uint32_t owner) {
  auto* cache = new (std::nothrow) HeapThreadCache(core, mutex, owner);
  if (cache == nullptr) return nullptr;
  HeapThreadCache* expected = nullptr;
  if (!g_only.compare_exchange_strong(expected, cache)) {
    delete cache;
    return nullptr;
  }
  return cache;
}

HeapThreadCache::~HeapThreadCache() {
  {
    std::lock_guard<std::mutex> guard(ListGuard());
    while (HeapThreadSlots* slots = first_) {
      TakeBusy(slots);
      std::memset(slots->count, 0, sizeof slots->count);
      slots->bytes = 0;
      slots->cache = nullptr;
      Unlink(first_, slots);
      slots->busy.store(0, std::memory_order_release);
    }
  }
  HeapThreadCache* self = this;
  g_only.compare_exchange_strong(self, nullptr);
}

HeapThreadSlots* HeapThreadCache::CreateSlots() {
  auto* slots = new (std::nothrow) HeapThreadSlots();
  if (slots == nullptr) return nullptr;
  slots->cache = this;
  {
    std::lock_guard<std::mutex> guard(ListGuard());
    Link(first_, slots);
  }
  t_slots = slots;
  t_end.armed = true;
  return slots;
}

HeapThreadSlots* HeapThreadCache::Enter() {
  HeapThreadSlots* slots = t_slots;
  if (slots == nullptr) {
    slots = CreateSlots();
    if (slots == nullptr) return nullptr;
  } else if (slots == Gone()) {
    return nullptr;
  }
  if (slots->busy.exchange(1, std::memory_order_acquire) != 0) return nullptr;
  if (slots->cache != this) {
    Leave(slots);
    return nullptr;
  }
  return slots;
}

void HeapThreadCache::Leave(HeapThreadSlots* slots) {
  slots->busy.store(0, std::memory_order_release);
}

void* HeapThreadCache::Refill(HeapThreadSlots* slots, uint32_t list, uint32_t size,
                              bool guarded) {
  // One more than the batch: the last one taken serves the caller.
  uint32_t want = kBatch + 1;
  while (want > 1 && slots->bytes + (want - 1) * size > kBudget) --want;
  uint32_t taken;
  {
    ScopedLock<Mutex> lock(*mutex_);
    taken = core_->TakeForCache(size, guarded, slots->blocks[list], want);
  }
  if (taken == 0) return nullptr;
  slots->count[list] = static_cast<uint8_t>(taken - 1);
  slots->bytes += (taken - 1) * size;
  return slots->blocks[list][taken - 1];
}

void HeapThreadCache::Spill(HeapThreadSlots* slots, uint32_t list, uint32_t size) {
  ScopedLock<Mutex> lock(*mutex_);
  if (slots->count[list] == kDepth) {
    // The oldest chunks go back; the most recently freed stay.
    core_->ReturnFromCache(slots->blocks[list], kBatch);
    std::memmove(slots->blocks[list], slots->blocks[list] + kBatch,
                 (kDepth - kBatch) * sizeof(void*));
    slots->count[list] = kDepth - kBatch;
    slots->bytes -= kBatch * size;
  }
  if (slots->bytes + size > kBudget) {
    // Over the budget: every other list gives back its oldest half.
    for (uint32_t other = 0; other < kLists; ++other) {
      const uint32_t half = (slots->count[other] + 1) / 2;
      if (half == 0) continue;
      core_->ReturnFromCache(slots->blocks[other], half);
      std::memmove(slots->blocks[other], slots->blocks[other] + half,
                   (slots->count[other] - half) * sizeof(void*));
      slots->count[other] = static_cast<uint8_t>(slots->count[other] - half);
      slots->bytes -= half * SizeOfList(other);
    }
  }
}

void HeapThreadCache::ReturnAll(HeapThreadSlots* slots) {
  if (slots->bytes == 0) return;
  ScopedLock<Mutex> lock(*mutex_);
  for (uint32_t list = 0; list < kLists; ++list) {
    core_->ReturnFromCache(slots->blocks[list], slots->count[list]);
    slots->count[list] = 0;
  }
  slots->bytes = 0;
}

void* HeapThreadCache::Alloc(uint64_t bytes) {
  if (bytes > kMaxChunk - HeapCore::kChunkOverhead) return nullptr;
  const uint32_t size = HeapCore::ChunkSizeFor(bytes);
  const bool guarded = ((bytes + HeapCore::kChunkOverhead) & (HeapCore::kAlignment - 1)) != 0;
  const uint32_t list = ListFor(size, guarded);
  HeapThreadSlots* slots = Enter();
  if (slots == nullptr) return nullptr;
  void* block;
  if (slots->count[list] != 0) {
    block = slots->blocks[list][--slots->count[list]];
    slots->bytes -= size;
  } else {
    block = Refill(slots, list, size, guarded);
  }
  Leave(slots);
  return block != nullptr ? HeapCore::HandOutCached(block, size, bytes, owner_) : nullptr;
}

bool HeapThreadCache::Free(void* block) {
  uint32_t size;
  bool guarded;
  // The block is the caller's until it is cached: its words are read
  // without the lock (see heap_core.h).
  if (!HeapCore::InspectOwned(bounds_, block, owner_, &size, &guarded) || size > kMaxChunk) {
    return false;
  }
  HeapThreadSlots* slots = Enter();
  if (slots == nullptr) return false;
  // Claims the footer: of two threads freeing the same block at once, one
  // caches it and the other finds it refused.
  if (!HeapCore::MarkCached(block, size, owner_)) {
    Leave(slots);
    return false;
  }
  const uint32_t list = ListFor(size, guarded);
  if (slots->count[list] == kDepth || slots->bytes + size > kBudget) Spill(slots, list, size);
  slots->blocks[list][slots->count[list]++] = block;
  slots->bytes += size;
  Leave(slots);
  return true;
}

void HeapThreadCache::DrainAll() {
  std::lock_guard<std::mutex> guard(ListGuard());
  for (HeapThreadSlots* slots = first_; slots != nullptr; slots = slots->next) {
    TakeBusy(slots);
    ReturnAll(slots);
    Leave(slots);
  }
}

void HeapThreadCache::ReleaseThread() {
  HeapThreadSlots* slots = t_slots;
  t_slots = Gone();
  if (slots == nullptr || slots == Gone()) return;
  {
    std::lock_guard<std::mutex> guard(ListGuard());
    if (HeapThreadCache* cache = slots->cache) {
      TakeBusy(slots);
      cache->ReturnAll(slots);
      Unlink(cache->first_, slots);
    }
  }
  delete slots;
}

}  // namespace qel
