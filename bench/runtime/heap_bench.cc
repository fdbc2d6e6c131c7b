// The framework heap against glibc's malloc, and against mimalloc, on the
// same request mixes: small sizes, mixed sizes freed in random order,
// aligned requests; one thread on a heap of its own (and, for small and
// mixed sizes, on the global heap through its front-ends, where blocks of up
// to 32 KiB come from the thread's own runs), and four threads sharing the
// global heap.
//
// mimalloc's shared library replaces malloc in any program linked with it,
// which would turn the glibc rows into mimalloc's: it is loaded privately at
// run time instead (RTLD_LOCAL), and only its own mi_ calls are used.
//
// Every mix replays one pre-generated list of operations, so both allocators
// see the same requests; each iteration is one operation (an allocation with
// the free of the block it replaces).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_core.h"

namespace {

struct Op {
  uint32_t slot;
  uint32_t size;
  uint32_t alignment;
};

enum class Mix { kSmall, kMixed, kAligned };

std::vector<Op> MakeOps(Mix mix, uint32_t slots, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Op> ops(1 << 16);
  for (Op& op : ops) {
    op.slot = rng() % slots;
    op.alignment = 0;
    switch (mix) {
      case Mix::kSmall:
        op.size = 8 + rng() % 248;
        break;
      case Mix::kMixed: {
        const uint32_t r = rng() % 100;
        op.size = r < 60 ? 8 + rng() % 248 : r < 90 ? 256 + rng() % 3840 : 4096 + rng() % 28672;
        break;
      }
      case Mix::kAligned:
        op.size = 16 + rng() % 1008;
        op.alignment = 32u << (rng() % 8);  // 32 .. 4096
        break;
    }
  }
  return ops;
}

struct GlibcAllocator {
  void* Alloc(const Op& op) {
    if (op.alignment == 0) return std::malloc(op.size);
    void* p = nullptr;
    return posix_memalign(&p, op.alignment, op.size) == 0 ? p : nullptr;
  }
  void Free(void* p) { std::free(p); }
};

// mimalloc's calls, from the privately loaded library; null when it is
// not installed.
struct Mimalloc {
  void* (*malloc)(size_t) = nullptr;
  void* (*malloc_aligned)(size_t, size_t) = nullptr;
  void (*free)(void*) = nullptr;

  static const Mimalloc& Get() {
    static const Mimalloc calls = [] {
      Mimalloc m;
      void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) return m;
      m.malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc"));
      m.malloc_aligned =
          reinterpret_cast<void* (*)(size_t, size_t)>(dlsym(library, "mi_malloc_aligned"));
      m.free = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
      if (m.malloc == nullptr || m.malloc_aligned == nullptr || m.free == nullptr) m = Mimalloc{};
      return m;
    }();
    return calls;
  }
};

struct MimallocAllocator {
  const Mimalloc* calls = &Mimalloc::Get();
  void* Alloc(const Op& op) {
    return op.alignment == 0 ? calls->malloc(op.size) : calls->malloc_aligned(op.size, op.alignment);
  }
  void Free(void* p) { calls->free(p); }
};

struct OurAllocator {
  qel::HeapAllocator* heap;
  void* Alloc(const Op& op) {
    return op.alignment == 0 ? heap->Alloc(op.size) : heap->Memalign(op.alignment, op.size);
  }
  void Free(void* p) { heap->Free(p); }
};

// The allocation core alone, with the block check every free makes, but
// without the heap's lock: what the lock costs is the difference to
// OurAllocator.
struct CoreAllocator {
  static constexpr uint32_t kOwner = 0x5EED;
  qel::HeapCore* core;
  void* Alloc(const Op& op) {
    return op.alignment == 0 ? core->Malloc(op.size, kOwner)
                             : core->Memalign(op.alignment, op.size, kOwner);
  }
  void Free(void* p) {
    (void)core->CheckAndFree(p, kOwner);
  }
};

// The core under a plain host mutex: what the heap would cost with a lock
// as light as the host's own.
struct HostLockedCoreAllocator {
  CoreAllocator core;
  std::mutex* mutex;
  void* Alloc(const Op& op) {
    std::lock_guard<std::mutex> lock(*mutex);
    return core.Alloc(op);
  }
  void Free(void* p) {
    std::lock_guard<std::mutex> lock(*mutex);
    core.Free(p);
  }
};

struct GlobalFrontEnds {
  void* Alloc(const Op& op) {
    return op.alignment == 0 ? qel::GlobalAlloc(op.size) : qel::GlobalMemalign(op.alignment, op.size);
  }
  void Free(void* p) { qel::GlobalFree(p); }
};

// Replays the operations: each frees what its slot holds and allocates anew,
// touching the first and last byte as a user would.
template <typename Allocator>
void Replay(benchmark::State& state, Allocator allocator, const std::vector<Op>& ops,
            uint32_t slots) {
  std::vector<void*> live(slots, nullptr);
  size_t i = 0;
  for (auto _ : state) {
    const Op& op = ops[i];
    i = (i + 1) & (ops.size() - 1);
    if (live[op.slot] != nullptr) allocator.Free(live[op.slot]);
    auto* p = static_cast<unsigned char*>(allocator.Alloc(op));
    if (p != nullptr) {
      p[0] = 1;
      p[op.size - 1] = 2;
    }
    live[op.slot] = p;
    benchmark::DoNotOptimize(p);
  }
  for (void* p : live) {
    if (p != nullptr) allocator.Free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

constexpr uint32_t kSlots = 1024;
constexpr size_t kOwnHeapSize = 64 << 20;

template <Mix kMix>
void BM_Glibc(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  Replay(state, GlibcAllocator{}, ops, kSlots);
}

template <Mix kMix>
void BM_Mimalloc(benchmark::State& state) {
  if (Mimalloc::Get().malloc == nullptr) {
    state.SkipWithError("libmimalloc.so.2 not installed");
    return;
  }
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  Replay(state, MimallocAllocator{}, ops, kSlots);
}

template <Mix kMix>
void BM_HeapAllocator(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  qel::HeapAllocator heap(nullptr, kOwnHeapSize, "TovQelBenchHeap");
  Replay(state, OurAllocator{&heap}, ops, kSlots);
}

template <Mix kMix>
void BM_HeapCore(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  std::unique_ptr<unsigned char[]> range(new unsigned char[kOwnHeapSize]);
  qel::HeapCore* core = qel::HeapCore::Create(range.get(), kOwnHeapSize);
  Replay(state, CoreAllocator{core}, ops, kSlots);
}

// The front-ends on the global heap: what routing each free through the
// block's footer and the table of live heaps adds to the locked heap.
template <Mix kMix>
void BM_GlobalHeap(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  Replay(state, GlobalFrontEnds{}, ops, kSlots);
}

template <Mix kMix>
void BM_HeapCoreHostMutex(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kSlots, 7);
  std::unique_ptr<unsigned char[]> range(new unsigned char[kOwnHeapSize]);
  qel::HeapCore* core = qel::HeapCore::Create(range.get(), kOwnHeapSize);
  std::mutex mutex;
  Replay(state, HostLockedCoreAllocator{CoreAllocator{core}, &mutex}, ops, kSlots);
}

BENCHMARK(BM_Glibc<Mix::kSmall>)->Name("Small/glibc");
BENCHMARK(BM_Mimalloc<Mix::kSmall>)->Name("Small/mimalloc");
BENCHMARK(BM_HeapAllocator<Mix::kSmall>)->Name("Small/HeapAllocator");
BENCHMARK(BM_HeapCore<Mix::kSmall>)->Name("Small/HeapCoreUnlocked");
BENCHMARK(BM_HeapCoreHostMutex<Mix::kSmall>)->Name("Small/HeapCoreHostMutex");
BENCHMARK(BM_GlobalHeap<Mix::kSmall>)->Name("Small/GlobalHeap");
BENCHMARK(BM_Glibc<Mix::kMixed>)->Name("Mixed/glibc");
BENCHMARK(BM_Mimalloc<Mix::kMixed>)->Name("Mixed/mimalloc");
BENCHMARK(BM_HeapAllocator<Mix::kMixed>)->Name("Mixed/HeapAllocator");
BENCHMARK(BM_HeapCore<Mix::kMixed>)->Name("Mixed/HeapCoreUnlocked");
BENCHMARK(BM_HeapCoreHostMutex<Mix::kMixed>)->Name("Mixed/HeapCoreHostMutex");
BENCHMARK(BM_GlobalHeap<Mix::kMixed>)->Name("Mixed/GlobalHeap");
BENCHMARK(BM_Glibc<Mix::kAligned>)->Name("Aligned/glibc");
BENCHMARK(BM_Mimalloc<Mix::kAligned>)->Name("Aligned/mimalloc");
BENCHMARK(BM_HeapAllocator<Mix::kAligned>)->Name("Aligned/HeapAllocator");
BENCHMARK(BM_HeapCore<Mix::kAligned>)->Name("Aligned/HeapCoreUnlocked");
BENCHMARK(BM_HeapCoreHostMutex<Mix::kAligned>)->Name("Aligned/HeapCoreHostMutex");

// Four threads, each with its own slots, on one shared allocator. The
// working set (4 x 256 slots of mixed sizes) fits the 10 MiB global heap.
constexpr uint32_t kThreadSlots = 256;

template <Mix kMix>
void BM_GlibcThreads(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kThreadSlots, 11 + state.thread_index());
  Replay(state, GlibcAllocator{}, ops, kThreadSlots);
}

template <Mix kMix>
void BM_MimallocThreads(benchmark::State& state) {
  if (Mimalloc::Get().malloc == nullptr) {
    state.SkipWithError("libmimalloc.so.2 not installed");
    return;
  }
  const std::vector<Op> ops = MakeOps(kMix, kThreadSlots, 11 + state.thread_index());
  Replay(state, MimallocAllocator{}, ops, kThreadSlots);
}

template <Mix kMix>
void BM_GlobalHeapThreads(benchmark::State& state) {
  const std::vector<Op> ops = MakeOps(kMix, kThreadSlots, 11 + state.thread_index());
  Replay(state, GlobalFrontEnds{}, ops, kThreadSlots);
}

BENCHMARK(BM_GlibcThreads<Mix::kSmall>)->Name("Small4T/glibc")->Threads(4)->UseRealTime();
BENCHMARK(BM_MimallocThreads<Mix::kSmall>)->Name("Small4T/mimalloc")->Threads(4)->UseRealTime();
BENCHMARK(BM_GlobalHeapThreads<Mix::kSmall>)->Name("Small4T/GlobalHeap")->Threads(4)->UseRealTime();
BENCHMARK(BM_GlibcThreads<Mix::kMixed>)->Name("Mixed4T/glibc")->Threads(4)->UseRealTime();
BENCHMARK(BM_MimallocThreads<Mix::kMixed>)->Name("Mixed4T/mimalloc")->Threads(4)->UseRealTime();
BENCHMARK(BM_GlobalHeapThreads<Mix::kMixed>)->Name("Mixed4T/GlobalHeap")->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
