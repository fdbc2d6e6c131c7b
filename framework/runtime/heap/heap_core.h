// The allocation core of a HeapAllocator: a boundary-tag allocator laid over
// one caller-given range, in the style of dlmalloc 2.8's mspaces.
//
// How it works. The range starts with the core's own header (a 480-byte
// in-use chunk holding this object); the rest is chunks. Every chunk carries
// a 32-bit head word (size | flags) and is followed by the next chunk, whose
// first 32-bit word is the "foot" of the chunk before it: the size of that
// chunk while it is free (for coalescing backwards), or the owner word while
// it is in use. So a chunk costs 8 bytes of overhead, chunks are multiples of
// 16 bytes with a minimum of 16, and a block's memory is 16-byte aligned.
// Links between free chunks are 32-bit offsets from the range's base, which
// is why a core spans at most 4 GiB.
//
// A freed chunk of up to 608 bytes is first kept whole in a list of its size,
// still marked in use but with a footer that marks it free, and serves the
// next request of exactly that size at the cost of a list pop. The lists
// together hold at most an eighth of the range (and never more than 256 KiB);
// a free beyond that, or one of a larger chunk, coalesces with its neighbours
// at once, and a request that nothing else serves first coalesces every kept
// chunk. Coalesced free chunks under 256 bytes sit in exact-size bins (one
// per 16 bytes); larger ones sit in 32 size-range bins, each a bitwise trie
// on the size, so the best fit is found in a few steps. The most recently
// split remainder is
// kept aside as the "designated victim" (dv) and serves the next small
// request that no exact bin serves; the end of the range is the top chunk,
// which every request that nothing else serves is cut from. The core never
// asks for more memory and never gives any back.
//
// Every block handed out gets the owner word in its footer and, when the
// request does not fill the chunk's last 16-byte line, guard bytes: for a
// request of r bytes and k = (r + 8) % 16 != 0, the last 16 - k usable bytes
// hold 15 - k bytes 0xAF and the marker 0xF0 + k, and the head word carries
// the guard flag (4). CheckBlock verifies them before a block is freed.
//
// The core has no lock: its HeapAllocator serialises every call. The common
// paths (an allocation served by a kept-whole chunk, the checked free of a
// small block) are inline below, for the HeapAllocator's locked operations
// to run without a call; the rest lives in heap_core.cc.
//
// Per-thread heaps (heap_thread_cache.h) take runs, large in-use chunks,
// out of the core under the lock and lay a core of their own over each, so
// that the blocks of a run have the very layout of every other block. The
// only words of the range that a thread reads without the lock and outside
// its own runs are those of a block it owns: its head word (whose size and
// guard flag only change while the block is out under the lock of whatever
// core it belongs to, but whose previous-in-use bit follows the neighbour
// before it) and its footer (which only the block's owner writes while the
// block is out). Those words, and the top offset that bounds the block
// check, are HeapWords: every access is a relaxed atomic one, a plain move
// on this host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qel {

// The process-wide magic word, fixed at the first heap operation: a value
// that differs between runs, with bit value 8 set and the low three bits
// cleared. Every core stores it and refuses to work when its copy differs.
uint32_t HeapProcessMagic();

// Whether the guard of a chunk of `size` bytes ending at `end` is intact:
// the marker byte m (the last usable byte) names n = 255 - m fill bytes in
// front of it, n at most 14 and within the chunk's usable bytes, each 0xAF.
// Reads only the chunk's own last line (its last 8 bytes for a 16-byte
// chunk, whose line starts with its own head). Built from a unit the build
// chooses for the host's instructions (heap_guard_sse2.cc, or the portable
// heap_guard_portable.cc).
bool HeapGuardIntact(const char* end, uint32_t size);
// The portable check, built on every host.
bool HeapGuardIntactPortable(const char* end, uint32_t size);

// A word of a chunk that a block's owner reads without the heap's lock while
// the heap may write it under the lock (see above).
class HeapWord {
 public:
  operator uint32_t() const { return __atomic_load_n(&value_, __ATOMIC_RELAXED); }
  HeapWord& operator=(uint32_t value) {
    __atomic_store_n(&value_, value, __ATOMIC_RELAXED);
    return *this;
  }
  HeapWord& operator=(const HeapWord& other) { return *this = static_cast<uint32_t>(other); }
  // Under the lock only, where nobody else writes the word.
  HeapWord& operator|=(uint32_t bits) { return *this = *this | bits; }
  HeapWord& operator&=(uint32_t bits) { return *this = *this & bits; }
  // Replaces `expected` with `desired` in one step; false when the word
  // held something else.
  bool Claim(uint32_t expected, uint32_t desired) {
    return __atomic_compare_exchange_n(&value_, &expected, desired, false, __ATOMIC_RELAXED,
                                       __ATOMIC_RELAXED);
  }

 private:
  uint32_t value_;
};

class HeapCore {
 public:
  // Chunk geometry.
  static constexpr uint32_t kChunkOverhead = 8;
  static constexpr uint32_t kMinChunkSize = 16;
  static constexpr uint32_t kAlignment = 16;
  static constexpr uint32_t kHeaderChunkSize = 480;
  static constexpr uint32_t kTopFootSize = 56;
  // Requests of this many bytes or more always fail.
  static constexpr uint64_t kMaxRequest = 0xFFFFFFC0u;
  // The owner word is the heap handle XOR this value.
  static constexpr uint32_t kOwnerMask = 0xDEADBEEF;
  // Head flag bits.
  static constexpr uint32_t kPrevInUse = 1;
  static constexpr uint32_t kInUse = 2;
  static constexpr uint32_t kGuardFlag = 4;
  static constexpr uint8_t kGuardFill = 0xAF;

  // The chunk size a request of `bytes` takes: (bytes + 23) & ~15, at least 16.
  static constexpr uint32_t ChunkSizeFor(uint64_t bytes) {
    const uint64_t padded = (bytes + kChunkOverhead + kAlignment - 1) & ~uint64_t{kAlignment - 1};
    return padded < kMinChunkSize ? kMinChunkSize : static_cast<uint32_t>(padded);
  }

  // Lays a core over [base, base + size): base is aligned up to 16 first.
  // Answers null when what is left is 536 bytes or less, or 4 GiB or more.
  static HeapCore* Create(void* base, size_t size);

  // Each answers null when nothing fits or the magic word does not match.
  // `owner` is the word written into each block's footer.
  inline void* Malloc(uint64_t bytes, uint32_t owner);
  // Malloc that fails rather than coalesce the kept-whole chunks first: a
  // failure costs little, and those chunks stay for their sizes (a run's
  // core, whose thread then looks elsewhere).
  inline void* TryMalloc(uint64_t bytes, uint32_t owner);
  void* Memalign(uint64_t alignment, uint64_t bytes, uint32_t owner);
  // `block` must have passed CheckBlock. Shrinks in place (a remainder of
  // 16 bytes or more is freed), grows in place into the top chunk when the
  // block is followed by it, else moves the contents to a new block and
  // frees the old one. Null (the old block untouched) when nothing fits.
  void* Realloc(void* block, uint64_t bytes, uint32_t owner);
  // `block` must have passed CheckBlock.
  void Free(void* block);
  // CheckBlock and Free in one pass over the block: false, and nothing
  // written, when the block fails the check.
  inline bool CheckAndFree(void* block, uint32_t owner);

  // True when `block` is an in-use block of this core, lying wholly inside
  // the range, whose guard bytes (when flagged) are intact, whose footer is
  // `owner` and whose core's magic word is the process's. Reads nothing
  // outside the range.
  bool CheckBlock(const void* block, uint32_t owner) const;

  // Bytes the caller may use in a block (chunk size - 8); the guard bytes,
  // when present, are the last of them.
  static uint32_t UsableSize(const void* block);
  // The footer word of a block: the owner word while it is in use. Reads the
  // block's head and the word behind its chunk; the caller must own it.
  static inline uint32_t FooterOf(const void* block);

  // Free bytes: every free chunk (kept whole or coalesced), the top chunk
  // and its 56-byte foot. Kept up to date by every operation.
  uint32_t FreeBytes() const { return free_bytes_ + recent_bytes_; }
  // The same figure found by walking every chunk of the range.
  uint32_t WalkFreeBytes() const;
  // Tests: checks every structural rule of the chunks, bins and trees;
  // answers null when all hold, else a short text naming the first broken
  // rule.
  const char* Validate() const;

  // Tests: overwrites the stored magic word.
  void SetMagicForTesting(uint32_t magic) { magic_ = magic; }

  // ---- For per-thread heaps (heap_thread_cache.h) ----
  // Under the lock: a run, one in-use chunk of at least `size` bytes (a
  // multiple of 16) whose block is aligned to `alignment` (a power of two)
  // and whose footer names no heap; null when nothing fits.
  void* TakeRun(uint32_t size, uint32_t alignment);
  // Under the lock: takes back the run whose block is `run`, over which a
  // core was laid (Create with the run's block as base): every free part of
  // that core, its header and its top included, becomes a free chunk of
  // this core, coalesced with its neighbours; its blocks in use stay where
  // they are, blocks of this core from now on. Reads that core only before
  // it writes anything.
  void AbsorbRun(void* run);
  // True when no block of the core is in use.
  bool IsUnused() const { return FreeBytes() == end_ - kFirstBlockChunkOffset; }
  // CheckAndFree that claims the block's footer in one step first: of two
  // threads freeing the same block at once, one frees it and the other
  // finds it refused.
  inline bool CheckClaimAndFree(void* block, uint32_t owner);
  // What the check without the lock reads of a core: its range and magic
  // word, which no operation changes (tests aside), copied once so that the
  // check does not wait for the core's own, often written, cache line.
  struct Bounds {
    const char* base;
    uint32_t end;
    uint32_t magic;
  };
  Bounds GetBounds() const { return {base_, end_, magic_}; }
  // Without the lock, by the block's owner: the block check, bounded by the
  // range instead of the top chunk; on success the chunk's size.
  static inline bool InspectOwned(const Bounds& bounds, const void* block, uint32_t owner,
                                  uint32_t* size);
  // Without the lock: a block that passed InspectOwned is claimed for a
  // later free when its footer still names `owner`; the block check
  // refuses it from now on. False when another thread claimed it first.
  static inline bool Claim(void* block, uint32_t size, uint32_t owner);

 private:
  // A chunk's words. fd and bk link free chunks of a bin; they overlay the
  // block's first bytes while it is in use.
  struct Chunk {
    HeapWord prev_foot;
    HeapWord head;
    uint32_t fd;
    uint32_t bk;
  };
  struct TreeChunk;

  static constexpr uint32_t kSizeMask = ~7u;
  static constexpr uint32_t kInUseBits = kPrevInUse | kInUse;
  // The first chunk (the header) starts 8 bytes into the aligned range, so
  // that the memory of every chunk is 16-byte aligned.
  static constexpr uint32_t kFirstChunkOffset = 8;
  static constexpr uint32_t kFirstBlockChunkOffset = kFirstChunkOffset + kHeaderChunkSize;
  // The footer of a chunk kept whole for reuse. It is no chunk size (not a
  // multiple of 16), and XOR 0xDEADBEEF it is handle 0, which no heap has.
  static constexpr uint32_t kRecentFooter = kOwnerMask;
  // The footer of a block claimed for a free that is still under way, and
  // of a run: handle 1, which no heap has either (handles below 1024 are
  // never given), and no chunk size.
  static constexpr uint32_t kClaimedFooter = kOwnerMask ^ 1u;
  static constexpr uint64_t kFillWord = 0xAFAFAFAFAFAFAFAFull;

  static constexpr uint32_t kSmallBinCount = 16;  // bin i holds chunks of 16 * i bytes
  static constexpr uint32_t kTreeBinCount = 32;
  static constexpr uint32_t kTreeBinShift = 8;
  static constexpr uint32_t kMinLargeSize = 1u << kTreeBinShift;
  // Kept-whole lists: list i holds chunks of 16 * (i + 1) bytes.
  static constexpr uint32_t kRecentListCount = 38;
  static constexpr uint32_t kMaxRecentSize = kRecentListCount * 16;
  // Kept-whole chunks an aligned request looks at for one already aligned.
  static constexpr uint32_t kAlignedLookups = 4;

  HeapCore() = default;

  // Offsets <-> addresses. Offset 0 is "none": the header occupies it.
  char* At(uint32_t offset) const { return base_ + offset; }
  Chunk* ChunkAt(uint32_t offset) const { return reinterpret_cast<Chunk*>(base_ + offset); }
  TreeChunk* TreeAt(uint32_t offset) const;
  uint32_t OffsetOf(const void* p) const {
    return static_cast<uint32_t>(static_cast<const char*>(p) - base_);
  }

  uint32_t SmallBinOffset(uint32_t index) const;
  static uint32_t TreeIndexFor(uint32_t size);
  static uint32_t LeftShiftForTreeIndex(uint32_t index);

  void InsertSmall(uint32_t p, uint32_t size);
  void UnlinkSmall(uint32_t p, uint32_t size);
  uint32_t UnlinkFirstSmall(uint32_t index);
  void InsertLarge(uint32_t p, uint32_t size);
  void UnlinkLarge(uint32_t p);
  void InsertChunk(uint32_t p, uint32_t size);
  void UnlinkChunk(uint32_t p, uint32_t size);
  void ReplaceDv(uint32_t p, uint32_t size);

  enum class Remainder { kToDv, kToBin };
  void TakeTreeChunk(uint32_t v, uint32_t nb, uint32_t rsize, Remainder remainder);
  uint32_t TreeMallocSmall(uint32_t nb);
  uint32_t TreeMallocLarge(uint32_t nb);
  // Takes a chunk of at least nb bytes; 0 when none. Footers get owner_.
  uint32_t AllocChunk(uint32_t nb);
  // The same without looking at the kept-whole lists first.
  uint32_t AllocChunkSlow(uint32_t nb);
  // What an allocation that nothing else serves does with the kept-whole
  // chunks: coalesces them and tries again, or fails.
  enum class Fallback { kCoalesceKept, kFail };
  inline void* MallocFrom(uint64_t bytes, uint32_t owner, Fallback fallback);
  // Malloc of a request of nb bytes that no kept-whole chunk serves.
  void* MallocSlow(uint64_t bytes, uint32_t nb, uint32_t owner, Fallback fallback);
  uint32_t AllocChunkFromBins(uint32_t nb);
  // Coalesces every kept-whole chunk into the bins.
  void FlushRecent();
  // Gives back an in-use chunk (its flags may be anything but in-use).
  void FreeChunk(uint32_t p);
  // Gives back the in-use chunk p of `size` bytes whose head is `head`:
  // kept whole when it is small enough and the lists have room, else
  // coalesced.
  inline void Release(uint32_t p, uint32_t size, uint32_t head);
  // The block check; on success the block's chunk, its size and its head.
  inline bool Inspect(const void* block, uint32_t owner, uint32_t* p, uint32_t* size,
                      uint32_t* head) const;

  void SetInUse(uint32_t p, uint32_t size);
  void SetInUseAndPrevInUse(uint32_t p, uint32_t size);
  void SetSizeAndPrevInUseOfInUse(uint32_t p, uint32_t size);
  void SetSizeAndPrevInUseOfFree(uint32_t p, uint32_t size);
  void SetFreeWithPrevInUse(uint32_t p, uint32_t size, uint32_t next);
  // The guard of a block handed out fresh (its contents are not the
  // caller's yet): the whole last line is written at once.
  inline void GuardFreshBlock(uint32_t p, uint32_t size, uint64_t bytes);
  // Its bytes alone, for a chunk whose head already carries the right flag;
  // answers k.
  static inline uint32_t WriteFreshGuard(char* end, uint32_t size, uint64_t bytes);
  // The guard of a block whose contents up to `bytes` must stay (a chunk
  // resized in place): only the guard bytes are written.
  void GuardKeptBlock(uint32_t p, uint64_t bytes);

  // Frees the region [p, p + size) of a run being taken back, first made
  // an in-use chunk whose previous-in-use bit is `prev_bits`.
  void ReleaseRegion(uint32_t p, uint32_t size, uint32_t prev_bits);

  const char* ValidateTree(uint32_t t, uint32_t index, uint32_t* count) const;

  // The process's magic word once HeapProcessMagic has run; creating a core
  // runs it, so a core's operations compare against this copy.
  static uint32_t process_magic_;
  friend uint32_t HeapProcessMagic();

  // What every operation touches comes first, on one cache line.
  char* base_ = nullptr;
  uint32_t magic_ = 0;
  HeapWord top_{};
  // Bytes held by the kept-whole lists, and how many they may hold.
  uint32_t recent_bytes_ = 0;
  uint32_t recent_budget_ = 0;
  // Free bytes outside the kept-whole lists.
  uint32_t free_bytes_ = 0;
  // The owner word of the operation under way, written into every footer.
  uint32_t owner_ = 0;
  uint32_t small_map_ = 0;
  uint32_t tree_map_ = 0;
  uint32_t dv_size_ = 0;
  uint32_t dv_ = 0;
  uint32_t top_size_ = 0;
  uint32_t end_ = 0;  // end of the range, past the top foot
  // Recently freed chunks, kept whole (still marked in use) in one LIFO list
  // per size, so that the next request of that size takes one back without
  // coalescing or splitting anything. Linked through fd.
  uint32_t recent_[kRecentListCount] = {};
  // Pseudo chunks: bin i's list head has its fd/bk at small_bins_[2i + 2..3].
  uint32_t small_bins_[(kSmallBinCount + 1) * 2] = {};
  uint32_t tree_bins_[kTreeBinCount] = {};
};

// ---- The common paths --------------------------------------------------------

inline bool HeapCore::Inspect(const void* block, uint32_t owner, uint32_t* p_out,
                              uint32_t* size_out, uint32_t* head_out) const {
  // The block must lie between the first block and the top chunk, on a
  // block boundary, before anything of it is read.
  const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(base_);
  if (offset < kFirstBlockChunkOffset + kChunkOverhead || offset >= top_ ||
      (offset & (kAlignment - 1)) != 0) {
    return false;
  }
  const uint32_t p = static_cast<uint32_t>(offset) - kChunkOverhead;
  // The chunk's words are found from the block itself, not from the base:
  // the loads of the head and the footer, most likely cache misses, can then
  // start before the core's own fields have been read.
  const char* chunk = static_cast<const char*>(block) - kChunkOverhead;
  const uint32_t head = reinterpret_cast<const Chunk*>(chunk)->head;
  const uint32_t size = head & kSizeMask;
  if ((head & kInUse) == 0 || size < kMinChunkSize || (size & (kAlignment - 1)) != 0 ||
      uint64_t{p} + size > top_) {
    return false;
  }
  // Guard, footer and magic word together: a block that passes them all
  // takes no branch that depends on its size.
  const char* end = chunk + size;
  const uint32_t footer = reinterpret_cast<const Chunk*>(end)->prev_foot;
  const bool guard_ok = (head & kGuardFlag) == 0 || HeapGuardIntact(end, size);
  if (!(guard_ok & (footer == owner) & (magic_ == process_magic_))) return false;
  *p_out = p;
  *size_out = size;
  *head_out = head;
  return true;
}

inline void HeapCore::Release(uint32_t p, uint32_t size, uint32_t head) {
  if (size <= kMaxRecentSize && recent_bytes_ + size <= recent_budget_) {
    // Kept whole for the next request of its size; the footer marks it
    // free, so that the block check refuses it from now on.
    Chunk* c = ChunkAt(p);
    uint32_t& list = recent_[(size >> 4) - 1];
    c->head = head & ~kGuardFlag;
    c->fd = list;
    list = p;
    ChunkAt(p + size)->prev_foot = kRecentFooter;
    recent_bytes_ += size;
    return;
  }
  FreeChunk(p);
}

inline bool HeapCore::CheckAndFree(void* block, uint32_t owner) {
  uint32_t p;
  uint32_t size;
  uint32_t head;
  if (!Inspect(block, owner, &p, &size, &head)) return false;
  Release(p, size, head);
  return true;
}

// The bytes in front of the guard are not the caller's yet, so the whole
// last line of the chunk takes fill and marker, whatever k is: no branch on
// the request's size. Only a 16-byte chunk, whose 8 usable bytes are all it
// has, gets the last word alone.
inline uint32_t HeapCore::WriteFreshGuard(char* end, uint32_t size, uint64_t bytes) {
  const uint32_t k = static_cast<uint32_t>((bytes + kChunkOverhead) & (kAlignment - 1));
  const uint64_t last = kFillWord ^ (uint64_t{kGuardFill ^ (0xF0 + k)} << 56);
  std::memcpy(end - 8, &last, sizeof last);
  if (size > kMinChunkSize) std::memcpy(end - 16, &kFillWord, sizeof kFillWord);
  return k;
}

inline void HeapCore::GuardFreshBlock(uint32_t p, uint32_t size, uint64_t bytes) {
  const uint32_t k = WriteFreshGuard(At(p + size), size, bytes);
  Chunk* c = ChunkAt(p);
  c->head = (c->head & ~kGuardFlag) | (k != 0 ? kGuardFlag : 0);
}

inline uint32_t HeapCore::FooterOf(const void* block) {
  const auto* c = reinterpret_cast<const Chunk*>(static_cast<const char*>(block) - kChunkOverhead);
  return reinterpret_cast<const Chunk*>(reinterpret_cast<const char*>(c) + (c->head & kSizeMask))
      ->prev_foot;
}

inline bool HeapCore::InspectOwned(const Bounds& bounds, const void* block, uint32_t owner,
                                   uint32_t* size_out) {
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(bounds.base);
  if (offset < kFirstBlockChunkOffset + kChunkOverhead || offset >= bounds.end ||
      (offset & (kAlignment - 1)) != 0) {
    return false;
  }
  const char* chunk = bounds.base + offset - kChunkOverhead;
  const uint32_t head = reinterpret_cast<const Chunk*>(chunk)->head;
  const uint32_t size = head & kSizeMask;
  if ((head & kInUse) == 0 || size < kMinChunkSize || (size & (kAlignment - 1)) != 0 ||
      offset - kChunkOverhead + size + sizeof(uint32_t) > bounds.end) {
    return false;
  }
  const char* end = chunk + size;
  const uint32_t footer = reinterpret_cast<const Chunk*>(end)->prev_foot;
  const bool guard_ok = (head & kGuardFlag) == 0 || HeapGuardIntact(end, size);
  if (!(guard_ok & (footer == owner) & (bounds.magic == process_magic_))) return false;
  *size_out = size;
  return true;
}

inline bool HeapCore::Claim(void* block, uint32_t size, uint32_t owner) {
  char* end = static_cast<char*>(block) - kChunkOverhead + size;
  return reinterpret_cast<Chunk*>(end)->prev_foot.Claim(owner, kClaimedFooter);
}

inline bool HeapCore::CheckClaimAndFree(void* block, uint32_t owner) {
  uint32_t p;
  uint32_t size;
  uint32_t head;
  if (!Inspect(block, owner, &p, &size, &head)) return false;
  if (!ChunkAt(p + size)->prev_foot.Claim(owner, kClaimedFooter)) return false;
  Release(p, size, head);
  return true;
}

inline void* HeapCore::Malloc(uint64_t bytes, uint32_t owner) {
  return MallocFrom(bytes, owner, Fallback::kCoalesceKept);
}

inline void* HeapCore::TryMalloc(uint64_t bytes, uint32_t owner) {
  return MallocFrom(bytes, owner, Fallback::kFail);
}

inline void* HeapCore::MallocFrom(uint64_t bytes, uint32_t owner, Fallback fallback) {
  if (magic_ != process_magic_ || bytes >= kMaxRequest) return nullptr;
  const uint32_t nb = ChunkSizeFor(bytes);
  if (nb <= kMaxRecentSize) {
    // The common case: a chunk of exactly this size freed a moment ago. It
    // is still marked in use: only its footer changes back to the owner.
    uint32_t& list = recent_[(nb >> 4) - 1];
    if (const uint32_t p = list; p != 0) {
      list = ChunkAt(p)->fd;
      recent_bytes_ -= nb;
      ChunkAt(p + nb)->prev_foot = owner;
      GuardFreshBlock(p, nb, bytes);
      return At(p) + kChunkOverhead;
    }
  }
  return MallocSlow(bytes, nb, owner, fallback);
}

}  // namespace qel
