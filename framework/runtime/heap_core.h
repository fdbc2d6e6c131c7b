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
// A freed chunk under 256 bytes is first kept whole in a short list of its
// size (up to 64 per size), still marked in use but with a footer that marks
// it free, and serves the next request of exactly that size; only when that
// list is full, or when nothing else fits, does it coalesce with its
// neighbours. Free chunks under 256 bytes sit in exact-size bins (one per 16
// bytes);
// larger ones sit in 32 size-range bins, each a bitwise trie on the size, so
// the best fit is found in a few steps. The most recently split remainder is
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
// The core has no lock: its HeapAllocator serialises every call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

// The process-wide magic word, fixed at the first heap operation: a value
// that differs between runs, with bit value 8 set and the low three bits
// cleared. Every core stores it and refuses to work when its copy differs.
uint32_t HeapProcessMagic();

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
  void* Malloc(uint64_t bytes, uint32_t owner);
  void* Memalign(uint64_t alignment, uint64_t bytes, uint32_t owner);
  // `block` must have passed CheckBlock. Shrinks in place (a remainder of
  // 16 bytes or more is freed), grows in place into the top chunk when the
  // block is followed by it, else moves the contents to a new block and
  // frees the old one. Null (the old block untouched) when nothing fits.
  void* Realloc(void* block, uint64_t bytes, uint32_t owner);
  // `block` must have passed CheckBlock.
  void Free(void* block);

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
  static uint32_t FooterOf(const void* block);

  // Free bytes: every free chunk, the top chunk and its 56-byte foot. Kept
  // up to date by every operation.
  uint32_t FreeBytes() const { return free_bytes_; }
  // The same figure found by walking every chunk of the range.
  uint32_t WalkFreeBytes() const;
  // Tests: checks every structural rule of the chunks, bins and trees;
  // answers null when all hold, else a short text naming the first broken
  // rule.
  const char* Validate() const;

  // Tests: overwrites the stored magic word.
  void SetMagicForTesting(uint32_t magic) { magic_ = magic; }

 private:
  struct Chunk;
  struct TreeChunk;

  static constexpr uint32_t kSmallBinCount = 16;  // bin i holds chunks of 16 * i bytes
  static constexpr uint32_t kTreeBinCount = 32;
  static constexpr uint32_t kTreeBinShift = 8;
  static constexpr uint32_t kMinLargeSize = 1u << kTreeBinShift;

  HeapCore() = default;

  // Offsets <-> addresses. Offset 0 is "none": the header occupies it.
  char* At(uint32_t offset) const { return base_ + offset; }
  Chunk* ChunkAt(uint32_t offset) const;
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
  uint32_t AllocChunkFromBins(uint32_t nb);
  // Coalesces every recently freed small chunk into the bins.
  void FlushRecent();
  // Gives back an in-use chunk (its flags may be anything but in-use).
  void FreeChunk(uint32_t p);

  void SetInUse(uint32_t p, uint32_t size);
  void SetInUseAndPrevInUse(uint32_t p, uint32_t size);
  void SetSizeAndPrevInUseOfInUse(uint32_t p, uint32_t size);
  void SetSizeAndPrevInUseOfFree(uint32_t p, uint32_t size);
  void SetFreeWithPrevInUse(uint32_t p, uint32_t size, uint32_t next);
  // Writes the owner footer of every chunk handed out and the guard bytes.
  void FinishBlock(uint32_t p, uint64_t bytes);

  const char* ValidateTree(uint32_t t, uint32_t index, uint32_t* count) const;

  uint32_t magic_ = 0;
  uint32_t small_map_ = 0;
  uint32_t tree_map_ = 0;
  uint32_t dv_size_ = 0;
  uint32_t top_size_ = 0;
  uint32_t dv_ = 0;
  uint32_t top_ = 0;
  uint32_t first_ = 0;  // the header chunk
  uint32_t end_ = 0;    // end of the range, past the top foot
  uint32_t free_bytes_ = 0;
  // The owner word of the operation under way, written into every footer.
  uint32_t owner_ = 0;
  // Pseudo chunks: bin i's list head has its fd/bk at small_bins_[2i + 2..3].
  uint32_t small_bins_[(kSmallBinCount + 1) * 2] = {};
  uint32_t tree_bins_[kTreeBinCount] = {};
  // Recently freed small chunks, kept whole (still marked in use) in one
  // LIFO list per size, so that the next request of that size takes one
  // back without coalescing or splitting anything. Linked through fd.
  uint32_t recent_[kSmallBinCount] = {};
  uint8_t recent_count_[kSmallBinCount] = {};
  uint32_t recent_total_ = 0;
  char* base_ = nullptr;
};

}  // namespace qel
