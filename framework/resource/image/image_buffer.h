// ImageBuffer: the decoded data of one part of an image (its pixels or its
// palette) as a grid of (level, page) entries, entry (level, page) at index
// level + levels x page.
//
// States: stale (the initial state: no decoded data; entry sizes may be set)
// -> allocated (Allocate: every entry's block comes from the buffer's heap and
// is freed by Release) or adopted (Adopt: the entries point into memory the
// buffer does not own, such as an in-place image's file block) -> stale again
// after Release. The entry table itself lives until Destroy or destruction.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class HeapAllocator;
class ImageInfo;

class ImageBuffer {
 public:
  // Entry data comes from `heap`, or from the global heap when it is null.
  explicit ImageBuffer(HeapAllocator* heap = nullptr) : heap_(heap) {}
  ~ImageBuffer();
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  // Shapes the grid. False when a table already exists, when exactly one
  // count is 0, or when the table cannot be allocated (kImageErrorNoMemory).
  // (0, 0) is valid and makes no table.
  [[nodiscard]] bool Init(uint32_t levels, uint32_t pages);
  // Release, then the table goes: the buffer can be shaped again.
  void Destroy();

  void GetCounts(uint32_t* levels, uint32_t* pages) const;
  uint32_t GetLevelCount() const { return levels_; }
  uint32_t GetPageCount() const { return pages_; }
  // levels x pages.
  uint32_t GetEntryCount() const { return levels_ * pages_; }
  bool HasEntries() const { return entries_ != nullptr; }
  // Null past the end.
  ImageEntry* GetEntry(uint32_t index) const;
  // Null when either is negative or out of range.
  ImageEntry* GetEntryAt(int32_t level, int32_t page) const;
  // False when out of range.
  [[nodiscard]] bool SetEntrySize(int32_t level, int32_t page, uint32_t size);

  // Every entry's size := the info's byte size of its level. False, with
  // kImageErrorNoMemory, when one does not fit 32 bits.
  [[nodiscard]] bool SizeFromInfo(const ImageInfo& info);
  // Every entry's size := palette entry bytes x palette count (same rule).
  [[nodiscard]] bool SizeForPalette(const ImageInfo& info);

  // Only while stale (else false); with no entries true. Allocates every
  // entry's block; on the first failure sets kImageErrorNoMemory, frees what
  // it got and answers false, still stale.
  [[nodiscard]] bool Allocate();
  // Only while stale: the entries point at data that the buffer does not own.
  [[nodiscard]] bool Adopt();
  // Nothing while stale; frees the blocks when allocated, else only clears the
  // entries' pointers; then stale.
  void Release();
  // Releases its own data and table, takes the other's counts, heap and sizes,
  // and when the other holds data allocates and copies every entry's bytes.
  // False (stale, shaped like the other) when that allocation fails.
  [[nodiscard]] bool Assign(const ImageBuffer& other);

  HeapAllocator* GetHeap() const { return heap_; }
  void SetHeap(HeapAllocator* heap) { heap_ = heap; }
  bool IsAllocated() const { return allocated_ != 0; }
  bool IsStale() const { return stale_ != 0; }

 private:
  void* AllocBlock(uint32_t size) const;

  ImageEntry* entries_ = nullptr;
  HeapAllocator* heap_ = nullptr;  // Borrowed; null for the global heap.
  uint32_t levels_ = 0;
  uint32_t pages_ = 0;
  uint8_t allocated_ = 0;
  uint8_t stale_ = 1;
};

}  // namespace qel
