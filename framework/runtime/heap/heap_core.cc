/*
 * Runs a boundary-tag allocator inside one range that also holds its own state; links are 32-bit
 * offsets from the base, with 0 for none. Allocation looks in the kept-whole lists, then in the
 * bins, tries and dv chunk, and last in the top. Freeing merges a chunk with its free neighbours,
 * so no two free chunks lie side by side; kept-whole chunks still read as in use until FlushRecent
 * frees them. Nothing here takes the heap's lock, so callers must serialise calls. owner_ must be
 * set before chunks are marked, because the marking helpers write it into footers.
 */
#include "framework/runtime/heap/heap_core.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/kernel/tov_kernel.h"

namespace qel {

uint32_t HeapCore::process_magic_ = 0;

uint32_t HeapProcessMagic() {
  // The first heap operation happens during the single-threaded static
  // initialisation; the guard of the local static covers any later race.
  static const uint32_t magic = [] {
    uint32_t value = tovKernelQueryE(4) ^ 0x55555555u;
    // Bit 3 set and the three bits below it clear keep the word from being 0, the value
    // process_magic_ has before this runs: a last hex digit of 5 becomes D, then 8.
    value |= 8u;
    value &= ~7u;
    HeapCore::process_magic_ = value;
    return value;
  }();
  return magic;
}

// A free chunk of 256 bytes or more. Chunks of equal size hang in a ring on
// fd/bk off the one that sits in the trie; only that one has a parent (the
// trie root's parent is its bin slot, so that "in the trie" is parent != 0).
struct HeapCore::TreeChunk {
  HeapWord prev_foot;
  HeapWord head;
  uint32_t fd;
  uint32_t bk;
  uint32_t child[2];
  uint32_t parent;
  uint32_t index;
};

// Create builds the core inside the header chunk, so a larger state would run into the chunks
// behind it.
static_assert(sizeof(HeapCore) <= HeapCore::kHeaderChunkSize - HeapCore::kChunkOverhead,
              "the core's state must fit its header chunk");

namespace {

// Smallest range that leaves a (possibly empty) top chunk.
constexpr uint32_t kMinRange = 8 + HeapCore::kHeaderChunkSize + HeapCore::kTopFootSize;

// The kept-whole lists hold at most this share of the range (as a shift),
// and never more than the cap.
constexpr uint32_t kRecentBudgetShift = 3;
constexpr uint32_t kRecentBudgetCap = 256 * 1024;

// Byte-exact guard fill of n <= 14 bytes, for a chunk whose bytes in front
// of the guard are the caller's: two overlapping word stores cover it.
void WriteFill(uint8_t* p, uint32_t n) {
  constexpr uint64_t kFill = 0xAFAFAFAFAFAFAFAFull;
  // For n = 11 the stores cover bytes 0 to 7 and 3 to 10; for n = 5, bytes 0 to 3 and 1 to 4.
  // Nothing outside the n bytes is touched, and n = 0 writes nothing.
  if (n >= 8) {
    std::memcpy(p, &kFill, 8);
    std::memcpy(p + n - 8, &kFill, 8);
  } else if (n >= 4) {
    std::memcpy(p, &kFill, 4);
    std::memcpy(p + n - 4, &kFill, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) p[i] = HeapCore::kGuardFill;
  }
}

}  // namespace

HeapCore::TreeChunk* HeapCore::TreeAt(uint32_t offset) const {
  return reinterpret_cast<TreeChunk*>(base_ + offset);
}

// Lets a bin's list head pass for a chunk whose fd and bk are words 2i + 2 and 2i + 3. The two
// words before them are the links of bin i - 1, so only fd and bk of a list head may be written.
uint32_t HeapCore::SmallBinOffset(uint32_t index) const {
  return OffsetOf(&small_bins_[index * 2]);
}

// Two bins per power of two: k is the top bit of x, and the size bit below it picks the half. x =
// 4 gives bin 4; x = 6 has the same k = 2 but the next bit set, which gives bin 5. Sizes with x
// above 0xFFFF share the last bin.
uint32_t HeapCore::TreeIndexFor(uint32_t size) {
  const uint32_t x = size >> kTreeBinShift;
  if (x == 0) return 0;
  if (x > 0xFFFF) return kTreeBinCount - 1;
  const uint32_t k = 31 - static_cast<uint32_t>(std::countl_zero(x));
  return (k << 1) + ((size >> (k + (kTreeBinShift - 1))) & 1);
}

// Shift that brings the highest size bit not already fixed by the bin up to bit 31, where the
// descent through the trie reads one bit per level. The last bin is open-ended, so nothing is
// skipped there.
uint32_t HeapCore::LeftShiftForTreeIndex(uint32_t index) {
  return index == kTreeBinCount - 1 ? 0 : 31 - ((index >> 1) + kTreeBinShift - 2);
}

// Builds the core in place; null when the range is too small for the header chunk and the top's
// foot, or too large for 32-bit offsets. A base of 0x1008 with size 0x1000 moves to 0x1010 and
// leaves 0xFF0 usable bytes.
HeapCore* HeapCore::Create(void* base, size_t size) {
  if (base == nullptr) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(base);
  const uintptr_t aligned = (raw + kAlignment - 1) & ~uintptr_t{kAlignment - 1};
  if (size < aligned - raw) return nullptr;
  const size_t usable = (size - (aligned - raw)) & ~size_t{kAlignment - 1};
  if (usable <= kMinRange - kFirstChunkOffset || usable > 0xFFFFFFF0u) return nullptr;

  char* range = reinterpret_cast<char*>(aligned);
  auto* core = new (range + kFirstChunkOffset + kChunkOverhead) HeapCore();
  core->base_ = range;
  core->magic_ = HeapProcessMagic();
  core->end_ = static_cast<uint32_t>(usable);
  // An eighth of the range up to the cap: 1 MiB allows 128 KiB, and from 2 MiB on it is 256 KiB.
  core->recent_budget_ = std::min(core->end_ >> kRecentBudgetShift, kRecentBudgetCap);
  // The header chunk reads as in use, so freeing the first block does not merge backwards into the
  // core's own state.
  core->ChunkAt(kFirstChunkOffset)->head = kHeaderChunkSize | kInUseBits;
  for (uint32_t i = 0; i < kSmallBinCount; ++i) {
    const uint32_t bin = core->SmallBinOffset(i);
    core->small_bins_[i * 2 + 2] = bin;
    core->small_bins_[i * 2 + 3] = bin;
  }
  core->top_ = kFirstBlockChunkOffset;
  core->top_size_ = core->end_ - kFirstBlockChunkOffset - kTopFootSize;
  // The fencepost first: with an empty top it shares the top's head word.
  core->ChunkAt(core->top_ + core->top_size_)->head = kTopFootSize;
  core->ChunkAt(core->top_)->head = core->top_size_ | kPrevInUse;
  // The foot counts as free although it cannot be allocated; WalkFreeBytes and Validate count it
  // the same way.
  core->free_bytes_ = core->top_size_ + kTopFootSize;
  return core;
}

// ---- Marking chunks --------------------------------------------------------

void HeapCore::SetInUse(uint32_t p, uint32_t size) {
  Chunk* c = ChunkAt(p);
  c->head = (c->head & kPrevInUse) | size | kInUse;
  Chunk* next = ChunkAt(p + size);
  next->head |= kPrevInUse;
  next->prev_foot = owner_;
}

// For a free chunk taken whole: what lies before a free chunk is in use, so the bit can be set
// without looking.
void HeapCore::SetInUseAndPrevInUse(uint32_t p, uint32_t size) {
  ChunkAt(p)->head = size | kInUseBits;
  Chunk* next = ChunkAt(p + size);
  next->head |= kPrevInUse;
  next->prev_foot = owner_;
}

// Leaves the next chunk's head alone, so the caller must write that head with its previous-in-use
// bit set, as the splits do for the remainder.
void HeapCore::SetSizeAndPrevInUseOfInUse(uint32_t p, uint32_t size) {
  ChunkAt(p)->head = size | kInUseBits;
  ChunkAt(p + size)->prev_foot = owner_;
}

// Repeats the size in the next chunk's prev_foot, where FreeChunk finds it to step back. The next
// chunk's previous-in-use bit is not touched and must be clear already, as it is behind space that
// was free before.
void HeapCore::SetSizeAndPrevInUseOfFree(uint32_t p, uint32_t size) {
  ChunkAt(p)->head = size | kPrevInUse;
  ChunkAt(p + size)->prev_foot = size;
}

void HeapCore::SetFreeWithPrevInUse(uint32_t p, uint32_t size, uint32_t next) {
  ChunkAt(next)->head &= ~kPrevInUse;
  SetSizeAndPrevInUseOfFree(p, size);
}

// Marks the padding at the end of a block whose contents must stay. k is how far the request
// reaches into its last 16 bytes: k = 12 leaves four bytes, three of fill and then 0xFC, so the
// last byte tells where the guard begins. With k = 0 there is no padding and the flag is dropped.
void HeapCore::GuardKeptBlock(uint32_t p, uint64_t bytes) {
  Chunk* c = ChunkAt(p);
  const uint32_t k = static_cast<uint32_t>((bytes + kChunkOverhead) & (kAlignment - 1));
  if (k == 0) {
    c->head &= ~kGuardFlag;
    return;
  }
  const uint32_t usable = (c->head & kSizeMask) - kChunkOverhead;
  auto* guard = reinterpret_cast<uint8_t*>(At(p) + kChunkOverhead + usable - (kAlignment - k));
  WriteFill(guard, kAlignment - 1 - k);
  guard[kAlignment - 1 - k] = static_cast<uint8_t>(0xF0 + k);
  c->head |= kGuardFlag;
}

// ---- Bins --------------------------------------------------------------------

void HeapCore::InsertSmall(uint32_t p, uint32_t size) {
  const uint32_t index = size >> 4;
  const uint32_t bin = SmallBinOffset(index);
  uint32_t first = bin;
  if ((small_map_ & (1u << index)) == 0) {
    small_map_ |= 1u << index;
  } else {
    first = ChunkAt(bin)->fd;
  }
  ChunkAt(bin)->fd = p;
  ChunkAt(first)->bk = p;
  Chunk* c = ChunkAt(p);
  c->fd = first;
  c->bk = bin;
}

void HeapCore::UnlinkSmall(uint32_t p, uint32_t size) {
  const Chunk* c = ChunkAt(p);
  const uint32_t fd = c->fd;
  const uint32_t bk = c->bk;
  // Both neighbours are the same only when they are the list head, which means the bin becomes
  // empty.
  if (fd == bk) small_map_ &= ~(1u << (size >> 4));
  ChunkAt(fd)->bk = bk;
  ChunkAt(bk)->fd = fd;
}

// The bin must not be empty, so callers test its map bit first. The chunk still reads as free, and
// they mark it.
uint32_t HeapCore::UnlinkFirstSmall(uint32_t index) {
  const uint32_t bin = SmallBinOffset(index);
  const uint32_t p = ChunkAt(bin)->fd;
  const uint32_t fd = ChunkAt(p)->fd;
  if (fd == bin) small_map_ &= ~(1u << index);
  ChunkAt(bin)->fd = fd;
  ChunkAt(fd)->bk = bin;
  return p;
}

// Descends by the size bits below those the bin fixes, one per level, until it meets an empty
// child place or a node of equal size. A node's own size is in no order with those below it.
void HeapCore::InsertLarge(uint32_t x, uint32_t size) {
  const uint32_t index = TreeIndexFor(size);
  uint32_t* slot = &tree_bins_[index];
  TreeChunk* xc = TreeAt(x);
  xc->index = index;
  // Cleared for ring members too: one that later takes a node's place is given only those children
  // that exist.
  xc->child[0] = 0;
  xc->child[1] = 0;
  if ((tree_map_ & (1u << index)) == 0) {
    tree_map_ |= 1u << index;
    *slot = x;
    xc->parent = OffsetOf(slot);
    xc->fd = x;
    xc->bk = x;
    return;
  }
  uint32_t t = *slot;
  uint32_t key = size << LeftShiftForTreeIndex(index);
  for (;;) {
    TreeChunk* tc = TreeAt(t);
    if ((tc->head & kSizeMask) != size) {
      uint32_t* child = &tc->child[(key >> 31) & 1];
      key <<= 1;
      if (*child != 0) {
        t = *child;
        continue;
      }
      *child = x;
      xc->parent = t;
      xc->fd = x;
      xc->bk = x;
      return;
    }
    // Same size: join the ring behind the node in the trie.
    const uint32_t fd = tc->fd;
    tc->fd = x;
    TreeAt(fd)->bk = x;
    xc->fd = fd;
    xc->bk = t;
    xc->parent = 0;
    return;
  }
}

// Puts r, a ring neighbour or a leaf from below, in the place of x and hands it the parent and
// children of x. Any leaf below will do, because every chunk under x shares the size bits that
// lead to x.
void HeapCore::UnlinkLarge(uint32_t x) {
  TreeChunk* xc = TreeAt(x);
  const uint32_t parent = xc->parent;
  uint32_t r;
  if (xc->bk != x) {
    // An equal-size neighbour takes the node's place.
    const uint32_t fd = xc->fd;
    r = xc->bk;
    TreeAt(fd)->bk = r;
    TreeAt(r)->fd = fd;
  } else {
    // The rightmost leaf below takes the node's place.
    uint32_t* rp = &xc->child[1];
    if ((r = *rp) != 0 || (r = *(rp = &xc->child[0])) != 0) {
      uint32_t* cp;
      while (*(cp = &TreeAt(r)->child[1]) != 0 || *(cp = &TreeAt(r)->child[0]) != 0) {
        r = *(rp = cp);
      }
      *rp = 0;
    }
  }
  if (parent == 0) return;  // a ring member outside the trie
  uint32_t* slot = &tree_bins_[xc->index];
  if (x == *slot) {
    *slot = r;
    if (r == 0) tree_map_ &= ~(1u << xc->index);
  } else {
    TreeChunk* pc = TreeAt(parent);
    if (pc->child[0] == x) {
      pc->child[0] = r;
    } else {
      pc->child[1] = r;
    }
  }
  if (r == 0) return;
  TreeChunk* rc = TreeAt(r);
  rc->parent = parent;
  // If r was a direct child of x, that link is already 0 here, so r does not become its own child.
  if (const uint32_t c0 = xc->child[0]; c0 != 0) {
    rc->child[0] = c0;
    TreeAt(c0)->parent = r;
  }
  if (const uint32_t c1 = xc->child[1]; c1 != 0) {
    rc->child[1] = c1;
    TreeAt(c1)->parent = r;
  }
}

void HeapCore::InsertChunk(uint32_t p, uint32_t size) {
  if (size < kMinLargeSize) {
    InsertSmall(p, size);
  } else {
    InsertLarge(p, size);
  }
}

void HeapCore::UnlinkChunk(uint32_t p, uint32_t size) {
  if (size < kMinLargeSize) {
    UnlinkSmall(p, size);
  } else {
    UnlinkLarge(p);
  }
}

// The displaced dv goes to a bin, since the chunk dv_ names is held in none. The new chunk must
// already be marked free.
void HeapCore::ReplaceDv(uint32_t p, uint32_t size) {
  if (dv_size_ != 0) InsertChunk(dv_, dv_size_);
  dv_size_ = size;
  dv_ = p;
}

// ---- Allocation --------------------------------------------------------------

namespace {

// At each fork the left side holds the smaller sizes, so the smallest chunk of a subtree lies
// somewhere on the path this gives; 0 ends it.
uint32_t LeftmostChild(const uint32_t child[2]) { return child[0] != 0 ? child[0] : child[1]; }

}  // namespace

// Takes tree chunk v for a request of nb bytes; a remainder of rsize bytes
// that makes a chunk of its own becomes the dv or goes to its bin.
void HeapCore::TakeTreeChunk(uint32_t v, uint32_t nb, uint32_t rsize, Remainder remainder) {
  UnlinkLarge(v);
  if (rsize < kMinChunkSize) {
    SetInUseAndPrevInUse(v, rsize + nb);
    return;
  }
  SetSizeAndPrevInUseOfInUse(v, nb);
  SetSizeAndPrevInUseOfFree(v + nb, rsize);
  if (remainder == Remainder::kToDv) {
    ReplaceDv(v + nb, rsize);
  } else {
    InsertChunk(v + nb, rsize);
  }
}

// A small request that no small bin serves: the smallest chunk of the first
// non-empty trie, its remainder becoming the dv.
uint32_t HeapCore::TreeMallocSmall(uint32_t nb) {
  // tree_map_ must not be 0. The lowest bin holds the smallest sizes, and nb is below that of any
  // tree chunk, so the subtractions do not wrap.
  const uint32_t index = static_cast<uint32_t>(std::countr_zero(tree_map_));
  uint32_t v = tree_bins_[index];
  uint32_t t = v;
  uint32_t rsize = (TreeAt(t)->head & kSizeMask) - nb;
  while ((t = LeftmostChild(TreeAt(t)->child)) != 0) {
    const uint32_t trem = (TreeAt(t)->head & kSizeMask) - nb;
    if (trem < rsize) {
      rsize = trem;
      v = t;
    }
  }
  TakeTreeChunk(v, nb, rsize, Remainder::kToDv);
  return v;
}

// A large request: the best fit in its own trie, else the smallest chunk of
// the next non-empty trie; used only when it fits better than the dv.
uint32_t HeapCore::TreeMallocLarge(uint32_t nb) {
  uint32_t v = 0;
  // A chunk smaller than nb gives a wrapped remainder of at least this value, so trem < rsize also
  // rejects chunks that are too small. For nb = 288, a chunk of 272 gives 0xFFFFFFF0 against the
  // starting 0xFFFFFEE0.
  uint32_t rsize = 0u - nb;  // larger than any remainder
  const uint32_t index = TreeIndexFor(nb);
  uint32_t t = tree_bins_[index];
  if (t != 0) {
    uint32_t size_bits = nb << LeftShiftForTreeIndex(index);
    uint32_t rst = 0;  // the deepest untaken right subtree
    for (;;) {
      const TreeChunk* tc = TreeAt(t);
      const uint32_t trem = (tc->head & kSizeMask) - nb;
      if (trem < rsize) {
        v = t;
        rsize = trem;
        if (rsize == 0) break;
      }
      const uint32_t rt = tc->child[1];
      t = tc->child[(size_bits >> 31) & 1];
      if (rt != 0 && rt != t) rst = rt;
      // The path for nb has ended. All sizes in rst exceed nb, and the deepest such subtree is the
      // closest, so the search for the smallest goes on there.
      if (t == 0) {
        t = rst;
        break;
      }
      size_bits <<= 1;
    }
  }
  if (t == 0 && v == 0) {
    // Keeps only the bins above index: index 3 clears bits 0 to 3. Any chunk there is large
    // enough.
    const uint32_t larger = tree_map_ & ~((2u << index) - 1);
    if (index < kTreeBinCount - 1 && larger != 0) {
      t = tree_bins_[std::countr_zero(larger)];
    }
  }
  while (t != 0) {
    const TreeChunk* tc = TreeAt(t);
    const uint32_t trem = (tc->head & kSizeMask) - nb;
    if (trem < rsize) {
      rsize = trem;
      v = t;
    }
    t = LeftmostChild(tc->child);
  }
  // If the dv is smaller than nb, the subtraction wraps to a large value and the tree chunk wins.
  // On a tie the dv wins; the 0 sends the caller on to it.
  if (v == 0 || rsize >= dv_size_ - nb) return 0;
  TakeTreeChunk(v, nb, rsize, Remainder::kToBin);
  return v;
}

// Small requests try the exact bin, the dv, a larger small bin, the smallest tree chunk and then
// the top; large ones take a tree chunk only when it fits better than the dv. The chunk comes back
// marked in use and may be larger than nb; 0 means no room.
uint32_t HeapCore::AllocChunkFromBins(uint32_t nb) {
  uint32_t p = 0;
  if (nb < kMinLargeSize) {
    const uint32_t index = nb >> 4;
    const uint32_t bits = small_map_ >> index;
    if ((bits & 1) != 0) {
      p = UnlinkFirstSmall(index);
      SetInUseAndPrevInUse(p, nb);
    } else if (nb > dv_size_) {
      if (bits != 0) {
        // A larger small chunk; bins are 16 apart, so the remainder is a
        // chunk of its own.
        const uint32_t i = static_cast<uint32_t>(std::countr_zero(small_map_ & (~0u << index)));
        p = UnlinkFirstSmall(i);
        // With nb = 48 and bin 5 the first one filled, an 80-byte chunk is taken and 32 bytes
        // remain.
        const uint32_t rsize = (i << 4) - nb;
        SetSizeAndPrevInUseOfInUse(p, nb);
        SetSizeAndPrevInUseOfFree(p + nb, rsize);
        ReplaceDv(p + nb, rsize);
      } else if (tree_map_ != 0) {
        p = TreeMallocSmall(nb);
      }
    }
  } else if (tree_map_ != 0) {
    p = TreeMallocLarge(nb);
  }

  if (p == 0) {
    if (nb <= dv_size_) {
      p = dv_;
      const uint32_t rsize = dv_size_ - nb;
      if (rsize >= kMinChunkSize) {
        dv_ = p + nb;
        dv_size_ = rsize;
        SetSizeAndPrevInUseOfFree(dv_, rsize);
        SetSizeAndPrevInUseOfInUse(p, nb);
      } else {
        const uint32_t whole = dv_size_;
        dv_size_ = 0;
        dv_ = 0;
        SetInUseAndPrevInUse(p, whole);
      }
    } else if (nb < top_size_) {
      // The test is strict, so the top does not become empty by an allocation.
      p = top_;
      top_size_ -= nb;
      top_ = p + nb;
      ChunkAt(top_)->head = top_size_ | kPrevInUse;
      SetSizeAndPrevInUseOfInUse(p, nb);
    } else {
      return 0;
    }
  }
  // The size comes from the head, not from nb, because a remainder too small to split went out
  // with the chunk.
  free_bytes_ -= ChunkAt(p)->head & kSizeMask;
  return p;
}

// List i holds chunks of exactly 16 * (i + 1) bytes, so nb = 48 looks in list 2. free_bytes_ does
// not change here, because a kept chunk is counted in recent_bytes_ instead.
uint32_t HeapCore::AllocChunk(uint32_t nb) {
  if (nb <= kMaxRecentSize) {
    const uint32_t index = (nb >> 4) - 1;
    if (const uint32_t p = recent_[index]; p != 0) {
      // Still marked in use: only its footer changes back to the owner.
      recent_[index] = ChunkAt(p)->fd;
      recent_bytes_ -= nb;
      ChunkAt(p + nb)->prev_foot = owner_;
      return p;
    }
  }
  return AllocChunkSlow(nb);
}

uint32_t HeapCore::AllocChunkSlow(uint32_t nb) {
  uint32_t p = AllocChunkFromBins(nb);
  if (p == 0 && recent_bytes_ != 0) {
    // What the kept-whole chunks hold may, coalesced, make room.
    FlushRecent();
    p = AllocChunkFromBins(nb);
  }
  return p;
}

// Bytes move from one count to the other: FreeChunk adds each size to free_bytes_, and
// recent_bytes_ ends at 0. Each link is read before FreeChunk, which may reuse that word for a
// bin.
void HeapCore::FlushRecent() {
  for (uint32_t index = 0; index < kRecentListCount; ++index) {
    while (const uint32_t p = recent_[index]) {
      recent_[index] = ChunkAt(p)->fd;
      FreeChunk(p);
    }
  }
  recent_bytes_ = 0;
}

void* HeapCore::MallocSlow(uint64_t bytes, uint32_t nb, uint32_t owner, Fallback fallback) {
  owner_ = owner;
  const uint32_t p = fallback == Fallback::kCoalesceKept ? AllocChunkSlow(nb) : AllocChunkFromBins(nb);
  if (p == 0) return nullptr;
  // A remainder too small to split off stays with the chunk.
  GuardFreshBlock(p, ChunkAt(p)->head & kSizeMask, bytes);
  return At(p) + kChunkOverhead;
}

void* HeapCore::Memalign(uint64_t alignment, uint64_t bytes, uint32_t owner) {
  if (alignment <= kAlignment) return Malloc(bytes, owner);
  if (magic_ != process_magic_) return nullptr;
  uint64_t align = alignment;
  if ((align & (align - 1)) != 0) {
    // An alignment of 48 becomes 64.
    align = 32;
    while (align < alignment) align <<= 1;
  }
  // An alignment beyond the range cannot be met, and the test keeps the cast to 32 bits below
  // exact.
  if (align > end_ || bytes >= kMaxRequest - align - kMinChunkSize) return nullptr;
  owner_ = owner;
  const uint32_t nb = ChunkSizeFor(bytes);
  const uint32_t a = static_cast<uint32_t>(align);
  if (nb <= kMaxRecentSize) {
    // A chunk of exactly the padded size, kept whole, whose block already
    // lies on the alignment (most often one freed by an aligned request):
    // taken as it is, with nothing to split off and nothing to coalesce.
    uint32_t* link = &recent_[(nb >> 4) - 1];
    for (uint32_t looked = 0; *link != 0 && looked < kAlignedLookups; ++looked) {
      const uint32_t q = *link;
      if (((reinterpret_cast<uintptr_t>(At(q)) + kChunkOverhead) & (a - 1)) == 0) {
        *link = ChunkAt(q)->fd;
        recent_bytes_ -= nb;
        ChunkAt(q + nb)->prev_foot = owner;
        GuardFreshBlock(q, nb, bytes);
        return At(q) + kChunkOverhead;
      }
      link = &ChunkAt(q)->fd;
    }
  }
  // Room for the chunk, the way to the next aligned place and a smallest chunk in front of it.
  uint32_t p = AllocChunk(ChunkSizeFor(uint64_t{nb} + a + kMinChunkSize - kChunkOverhead));
  if (p == 0) return nullptr;

  const uintptr_t mem = reinterpret_cast<uintptr_t>(At(p)) + kChunkOverhead;
  if ((mem & (a - 1)) != 0) {
    // The first aligned place that leaves a whole chunk in front.
    const uintptr_t aligned_mem = (mem + a - 1) & ~uintptr_t{a - 1};
    uint32_t pos = OffsetOf(reinterpret_cast<char*>(aligned_mem)) - kChunkOverhead;
    // A gap too small to be a chunk could not be freed, so the block moves up by one more
    // alignment.
    if (pos - p < kMinChunkSize) pos += a;
    const uint32_t lead = pos - p;
    const uint32_t rest = (ChunkAt(p)->head & kSizeMask) - lead;
    // Both parts must read as in-use chunks before FreeChunk, which looks at the neighbour's head
    // and then clears its previous-in-use bit. The lead's bytes return to the free count there.
    SetInUse(pos, rest);
    SetInUse(p, lead);
    FreeChunk(p);
    p = pos;
  }
  const uint32_t size = ChunkAt(p)->head & kSizeMask;
  // A tail of exactly the smallest chunk stays with the block; only a larger one is split off and
  // freed.
  if (size > nb + kMinChunkSize) {
    const uint32_t rsize = size - nb;
    SetInUse(p, nb);
    SetInUse(p + nb, rsize);
    FreeChunk(p + nb);
  }
  GuardFreshBlock(p, ChunkAt(p)->head & kSizeMask, bytes);
  return At(p) + kChunkOverhead;
}

// The block must have passed CheckBlock under the same lock, because its head is used unchecked.
// Tries to stay in place, then to grow into the top, then to move; if the move finds no room the
// old block is untouched.
void* HeapCore::Realloc(void* block, uint64_t bytes, uint32_t owner) {
  if (bytes >= kMaxRequest) return nullptr;
  owner_ = owner;
  const uint32_t nb = ChunkSizeFor(bytes);
  const uint32_t p = OffsetOf(block) - kChunkOverhead;
  const uint32_t old_size = ChunkAt(p)->head & kSizeMask;
  if (old_size >= nb) {
    const uint32_t rsize = old_size - nb;
    if (rsize >= kMinChunkSize) {
      SetInUse(p, nb);
      SetInUse(p + nb, rsize);
      FreeChunk(p + nb);
    } else {
      // Same size, but the footer is written again with owner_ and the old guard flag goes before
      // GuardKeptBlock sets the new guard.
      SetInUse(p, old_size);
    }
    GuardKeptBlock(p, bytes);
    return block;
  }
  if (p + old_size == top_ && old_size + top_size_ > nb) {
    // Growing a 64-byte chunk to 160 with a top of 400 leaves a top of 304 at p + 160 and takes 96
    // from the free count.
    const uint32_t new_top_size = old_size + top_size_ - nb;
    SetInUse(p, nb);
    top_ = p + nb;
    top_size_ = new_top_size;
    ChunkAt(top_)->head = new_top_size | kPrevInUse;
    free_bytes_ -= nb - old_size;
    GuardKeptBlock(p, bytes);
    return block;
  }
  void* moved = Malloc(bytes, owner);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min<uint64_t>(bytes, old_size - kChunkOverhead));
  FreeChunk(p);
  return moved;
}

// ---- Release -------------------------------------------------------------------

void HeapCore::FreeChunk(uint32_t p) {
  // The chunk must read as in use and be off the kept-whole lists. It merges backwards, then
  // forwards, and ends in the top, in the dv or in a bin: 64 bytes between a free 48 and a free 32
  // become one binned chunk of 144 when neither neighbour is the top or the dv.
  uint32_t psize = ChunkAt(p)->head & kSizeMask;
  free_bytes_ += psize;
  const uint32_t next = p + psize;
  if ((ChunkAt(p)->head & kPrevInUse) == 0) {
    const uint32_t prev_size = ChunkAt(p)->prev_foot;
    p -= prev_size;
    psize += prev_size;
    if (p != dv_) {
      UnlinkChunk(p, prev_size);
    } else if ((ChunkAt(next)->head & kInUseBits) == kInUseBits) {
      dv_size_ = psize;
      SetFreeWithPrevInUse(p, psize, next);
      return;
    }
  }
  if ((ChunkAt(next)->head & kInUse) == 0) {
    if (next == top_) {
      top_size_ += psize;
      top_ = p;
      ChunkAt(p)->head = top_size_ | kPrevInUse;
      // A dv merged on the way is now part of the top, so dv_ must not name it any more.
      if (p == dv_) {
        dv_ = 0;
        dv_size_ = 0;
      }
      return;
    }
    if (next == dv_) {
      dv_size_ += psize;
      dv_ = p;
      SetSizeAndPrevInUseOfFree(p, dv_size_);
      return;
    }
    const uint32_t next_size = ChunkAt(next)->head & kSizeMask;
    psize += next_size;
    UnlinkChunk(next, next_size);
    // The chunk behind next already has its previous-in-use bit clear, because next was free; only
    // the new size and foot are written.
    SetSizeAndPrevInUseOfFree(p, psize);
    if (p == dv_) {
      dv_size_ = psize;
      return;
    }
  } else {
    SetFreeWithPrevInUse(p, psize, next);
  }
  InsertChunk(p, psize);
}

void HeapCore::Free(void* block) {
  const uint32_t p = OffsetOf(block) - kChunkOverhead;
  const uint32_t head = ChunkAt(p)->head;
  Release(p, head & kSizeMask, head);
}

// ---- Per-thread heaps ------------------------------------------------------------

void* HeapCore::TakeRun(uint32_t size, uint32_t alignment) {
  // A request that fills the chunk to its last line: no guard.
  return Memalign(alignment, size - kChunkOverhead, kClaimedFooter);
}

// prev_bits is kPrevInUse or 0. With 0, FreeChunk steps back by the size in prev_foot, so that
// word must be valid.
void HeapCore::ReleaseRegion(uint32_t p, uint32_t size, uint32_t prev_bits) {
  // An in-use chunk as FreeChunk expects one: its neighbour behind it says
  // so too (inside the run that neighbour followed a free chunk).
  ChunkAt(p)->head = size | kInUse | prev_bits;
  ChunkAt(p + size)->head |= kPrevInUse;
  FreeChunk(p);
}

// Turns a run back into chunks of this core. Live blocks stay where they are, since sizes in heads
// mean the same to both cores; each free stretch between them is released as one chunk, and the
// inner links are dropped. A run of state, live block, kept chunk and top gives two releases: the
// head with the state, then everything from the kept chunk to the end. With no live block, one
// release covers the whole run.
void HeapCore::AbsorbRun(void* run) {
  constexpr uint32_t kNone = 0;
  // The run's core counts from the run's block; this core from its base.
  const uint32_t shift = OffsetOf(run);
  const uint32_t p0 = shift - kChunkOverhead;
  const uint32_t run_end = p0 + (ChunkAt(p0)->head & kSizeMask);
  const auto* inner = reinterpret_cast<const HeapCore*>(static_cast<const char*>(run) +
                                                        kFirstChunkOffset + kChunkOverhead);
  const uint32_t inner_top = shift + inner->top_;
  // From here on the inner core is only chunks: its state lies in the first
  // region freed below.
  uint32_t start = p0;  // the free region being gathered, from the run's head on
  // Only the first region can have a free chunk before it; later ones follow a live block.
  uint32_t prev_bits = ChunkAt(p0)->head & kPrevInUse;
  for (uint32_t q = shift + kFirstBlockChunkOffset; q < inner_top;) {
    const uint32_t head = ChunkAt(q)->head;
    const uint32_t size = head & kSizeMask;
    // Kept-whole chunks are free ones still marked in use.
    const bool free = (head & kInUse) == 0 || ChunkAt(q + size)->prev_foot == kRecentFooter;
    if (free) {
      if (start == kNone) {
        start = q;
        prev_bits = kPrevInUse;
      }
    } else if (start != kNone) {
      ReleaseRegion(start, q - start, prev_bits);
      start = kNone;
    }
    q += size;
  }
  if (start == kNone) {
    start = inner_top;
    prev_bits = kPrevInUse;
  }
  // The top, its foot and what lies behind the inner core's range.
  ReleaseRegion(start, run_end - start, prev_bits);
}

// ---- Checks ----------------------------------------------------------------------

bool HeapCore::CheckBlock(const void* block, uint32_t owner) const {
  uint32_t p;
  uint32_t size;
  uint32_t head;
  return Inspect(block, owner, &p, &size, &head);
}

// Counts guard and spare bytes as well, so it can exceed the size asked for.
uint32_t HeapCore::UsableSize(const void* block) {
  const auto* c = reinterpret_cast<const Chunk*>(static_cast<const char*>(block) - kChunkOverhead);
  return (c->head & kSizeMask) - kChunkOverhead;
}

// Recounts from the chunk heads, without the running free count. A size of 0 would make the walk
// stand still, so it ends it.
uint32_t HeapCore::WalkFreeBytes() const {
  uint64_t total = uint64_t{top_size_} + kTopFootSize;
  for (uint32_t q = kFirstChunkOffset; q < top_;) {
    const uint32_t head = ChunkAt(q)->head;
    const uint32_t size = head & kSizeMask;
    if (size == 0) break;
    if ((head & kInUse) == 0 || ChunkAt(q + size)->prev_foot == kRecentFooter) total += size;
    q += size;
  }
  return static_cast<uint32_t>(total);
}

// Checks one node, its ring and the subtrees below, and adds every chunk seen to *count, which
// Validate compares with its own walk. Answers the first mismatch as text, or null.
const char* HeapCore::ValidateTree(uint32_t t, uint32_t index, uint32_t* count) const {
  const TreeChunk* tc = TreeAt(t);
  const uint32_t size = tc->head & kSizeMask;
  if (tc->index != index || TreeIndexFor(size) != index) return "tree chunk in the wrong bin";
  if ((tc->head & kInUse) != 0) return "tree chunk marked in use";
  // The ring of equal sizes.
  uint32_t u = t;
  do {
    const TreeChunk* uc = TreeAt(u);
    if ((uc->head & kSizeMask) != size) return "ring member of another size";
    if (TreeAt(uc->fd)->bk != u || TreeAt(uc->bk)->fd != u) return "broken ring link";
    if (u != t && uc->parent != 0) return "ring member with a parent";
    ++*count;
    u = uc->fd;
  } while (u != t);
  for (int side = 0; side < 2; ++side) {
    const uint32_t c = tc->child[side];
    if (c == 0) continue;
    const TreeChunk* cc = TreeAt(c);
    if (cc->parent != t) return "child whose parent is not its node";
    if (const char* error = ValidateTree(c, index, count)) return error;
  }
  return nullptr;
}

// Changes nothing. It walks all chunks in address order, then the bins and tries, then the
// kept-whole lists, and the counts from the first walk must match the others. Answers the first
// broken rule as text, or null.
const char* HeapCore::Validate() const {
  if (magic_ != process_magic_) return "wrong magic word";
  if (ChunkAt(top_)->head != (top_size_ | kPrevInUse)) return "top head does not match its size";
  if (uint64_t{top_} + top_size_ + kTopFootSize != end_) return "top does not reach the end";
  // Walk every chunk.
  uint32_t free_chunks = 0;
  uint32_t recent_chunks = 0;
  bool prev_free = false;
  bool dv_seen = dv_ == 0;
  uint64_t free_total = uint64_t{top_size_} + kTopFootSize;
  uint32_t q = kFirstChunkOffset;
  while (q < top_) {
    const Chunk* c = ChunkAt(q);
    const uint32_t size = c->head & kSizeMask;
    if (size < kMinChunkSize || (size & (kAlignment - 1)) != 0) return "bad chunk size";
    if (q + size > top_) return "chunk runs past the top";
    const Chunk* next = ChunkAt(q + size);
    const bool in_use = (c->head & kInUse) != 0;
    // The bit must be the opposite of prev_free, so equal values are the error. The header chunk
    // has the bit set, which matches the initial false.
    if (((c->head & kPrevInUse) != 0) == prev_free) return "previous-in-use bit is wrong";
    if (in_use && next->prev_foot == kRecentFooter) {
      ++recent_chunks;
      free_total += size;
    }
    if (!in_use) {
      if (prev_free) return "two free chunks side by side";
      if (next->prev_foot != size) return "free chunk foot does not hold its size";
      if ((c->head & kGuardFlag) != 0) return "free chunk with the guard flag";
      if (q == dv_) {
        dv_seen = true;
        if (size != dv_size_) return "dv size is wrong";
      } else {
        ++free_chunks;
      }
      free_total += size;
    }
    prev_free = !in_use;
    q += size;
  }
  if (q != top_) return "walk missed the top";
  if (prev_free) return "free chunk before the top";
  if (!dv_seen) return "dv is not a free chunk";
  if (free_total != FreeBytes()) return "free byte count is wrong";
  // Every free chunk but the dv sits in exactly the bin of its size.
  uint32_t binned = 0;
  for (uint32_t i = 0; i < kSmallBinCount; ++i) {
    const uint32_t bin = SmallBinOffset(i);
    const bool marked = (small_map_ & (1u << i)) != 0;
    if (marked != (ChunkAt(bin)->fd != bin)) return "small map bit does not match its bin";
    for (uint32_t u = ChunkAt(bin)->fd; u != bin; u = ChunkAt(u)->fd) {
      const Chunk* uc = ChunkAt(u);
      if ((uc->head & kSizeMask) != i * 16) return "small chunk in the wrong bin";
      if ((uc->head & kInUse) != 0) return "small binned chunk marked in use";
      if (ChunkAt(uc->fd)->bk != u) return "broken small bin link";
      if (u == dv_) return "dv sits in a bin";
      // The count from the walk is the bound, so a list that loops ends here instead of running
      // for ever.
      if (++binned > free_chunks) return "small bin loops";
    }
  }
  for (uint32_t i = 0; i < kTreeBinCount; ++i) {
    const uint32_t root = tree_bins_[i];
    const bool marked = (tree_map_ & (1u << i)) != 0;
    if (marked != (root != 0)) return "tree map bit does not match its bin";
    if (root == 0) continue;
    if (TreeAt(root)->parent != OffsetOf(&tree_bins_[i])) return "tree root's parent is not its bin";
    if (const char* error = ValidateTree(root, i, &binned)) return error;
  }
  if (binned != free_chunks) return "free chunks and binned chunks differ";
  uint32_t listed = 0;
  uint64_t listed_bytes = 0;
  for (uint32_t i = 0; i < kRecentListCount; ++i) {
    const uint32_t size = (i + 1) * 16;
    for (uint32_t u = recent_[i]; u != 0; u = ChunkAt(u)->fd) {
      const Chunk* uc = ChunkAt(u);
      if ((uc->head & kSizeMask) != size) return "recent chunk in the wrong list";
      if ((uc->head & kInUse) == 0) return "recent chunk not marked in use";
      if ((uc->head & kGuardFlag) != 0) return "recent chunk with the guard flag";
      if (ChunkAt(u + size)->prev_foot != kRecentFooter) return "recent chunk without its mark";
      if (++listed > recent_chunks) return "recent list loops";
      listed_bytes += size;
    }
  }
  if (listed != recent_chunks) return "recent chunks and lists differ";
  if (listed_bytes != recent_bytes_) return "recent byte count is wrong";
  if (recent_bytes_ > recent_budget_) return "recent lists over their budget";
  return nullptr;
}

}  // namespace qel
