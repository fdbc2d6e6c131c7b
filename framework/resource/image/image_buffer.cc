/*
 * Keeps a table of entries for a grid of levels and pages and tracks who owns the data they point
 * to. Init makes the table, the sizing methods fill in byte counts, and then Allocate obtains
 * blocks or Adopt records that the pointers are borrowed. Both need stale_ set and clear it;
 * Release sets it again and reads allocated_ to decide whether to free.
 */
#include "framework/resource/image/image_buffer.h"

#include <cstring>

#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {

ImageBuffer::~ImageBuffer() { Destroy(); }

void ImageBuffer::Destroy() {
  // Must come first: Release walks entries_ using the counts that are cleared below.
  Release();
  GlobalFree(entries_);
  entries_ = nullptr;
  levels_ = 0;
  pages_ = 0;
}

bool ImageBuffer::Init(uint32_t levels, uint32_t pages) {
  if (entries_ != nullptr) return false;
  if ((levels == 0) != (pages == 0)) return false;
  if (levels != 0) {
    uint32_t count = 0;
    // GetEntryCount multiplies unchecked, so a wrapping product is refused here: 65536 x 65536
    // would give 0. The second test keeps the table's byte size within 32 bits.
    if (__builtin_mul_overflow(levels, pages, &count) ||
        count > UINT32_MAX / sizeof(ImageEntry)) {
      SetImageError(kImageErrorNoMemory);
      return false;
    }
    // Zeroed, so an entry has null data and size 0 until it is sized and filled.
    entries_ = static_cast<ImageEntry*>(GlobalCalloc(count, sizeof(ImageEntry)));
    if (entries_ == nullptr) {
      SetImageError(kImageErrorNoMemory);
      return false;
    }
  }
  levels_ = levels;
  pages_ = pages;
  allocated_ = 0;
  stale_ = 1;
  return true;
}

void ImageBuffer::GetCounts(uint32_t* levels, uint32_t* pages) const {
  if (levels != nullptr) *levels = levels_;
  if (pages != nullptr) *pages = pages_;
}

ImageEntry* ImageBuffer::GetEntry(uint32_t index) const {
  if (entries_ == nullptr || index >= GetEntryCount()) return nullptr;
  return &entries_[index];
}

ImageEntry* ImageBuffer::GetEntryAt(int32_t level, int32_t page) const {
  if (level < 0 || page < 0) return nullptr;
  if (static_cast<uint32_t>(level) >= levels_ || static_cast<uint32_t>(page) >= pages_) {
    return nullptr;
  }
  // Pages follow one another, each holding its full run of levels: with 3 levels, level 1 of page
  // 1 is index 1 + 3 x 1 = 4.
  return GetEntry(static_cast<uint32_t>(level) + levels_ * static_cast<uint32_t>(page));
}

bool ImageBuffer::SetEntrySize(int32_t level, int32_t page, uint32_t size) {
  ImageEntry* entry = GetEntryAt(level, page);
  if (entry == nullptr) return false;
  entry->size = size;
  return true;
}

bool ImageBuffer::SizeFromInfo(const ImageInfo& info) {
  for (uint32_t level = 0; level < levels_; ++level) {
    const uint64_t size = info.GetLevelByteSize(static_cast<int32_t>(level));
    // On this failure the levels before this one already have their new sizes.
    if (size > UINT32_MAX) {
      SetImageError(kImageErrorNoMemory);
      return false;
    }
    for (uint32_t page = 0; page < pages_; ++page) {
      entries_[level + levels_ * page].size = static_cast<uint32_t>(size);
    }
  }
  return true;
}

bool ImageBuffer::SizeForPalette(const ImageInfo& info) {
  // Widened before multiplying, so the product cannot wrap in 32 bits ahead of the range check.
  const uint64_t size =
      static_cast<uint64_t>(info.GetPaletteEntryBytes()) * uint64_t{info.palette_count};
  if (size > UINT32_MAX) {
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  for (uint32_t i = 0; i < GetEntryCount(); ++i) entries_[i].size = static_cast<uint32_t>(size);
  return true;
}

void* ImageBuffer::AllocBlock(uint32_t size) const {
  return heap_ != nullptr ? heap_->Alloc(size) : GlobalAlloc(size);
}

bool ImageBuffer::Allocate() {
  if (stale_ == 0) return false;
  const uint32_t count = GetEntryCount();
  for (uint32_t i = 0; i < count; ++i) {
    entries_[i].data = static_cast<uint8_t*>(AllocBlock(entries_[i].size));
    if (entries_[i].data == nullptr) {
      SetImageError(kImageErrorNoMemory);
      // Entry i is already null, so only the blocks before it go back. stale_ is still 1, which
      // lets Allocate be called again.
      for (uint32_t j = 0; j < i; ++j) {
        GlobalFree(entries_[j].data);
        entries_[j].data = nullptr;
      }
      return false;
    }
  }
  allocated_ = 1;
  stale_ = 0;
  return true;
}

// Changes only the flags; the caller sets the pointers through the entries.
bool ImageBuffer::Adopt() {
  if (stale_ == 0) return false;
  allocated_ = 0;
  stale_ = 0;
  return true;
}

void ImageBuffer::Release() {
  if (stale_ != 0) return;
  const uint32_t count = GetEntryCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (allocated_ != 0) GlobalFree(entries_[i].data);
    entries_[i].data = nullptr;
  }
  allocated_ = 0;
  stale_ = 1;
}

bool ImageBuffer::Assign(const ImageBuffer& other) {
  if (&other == this) return true;
  Destroy();
  // Set before Allocate, which draws the copy's blocks from heap_.
  heap_ = other.heap_;
  if (!Init(other.levels_, other.pages_)) return false;
  const uint32_t count = GetEntryCount();
  for (uint32_t i = 0; i < count; ++i) entries_[i].size = other.entries_[i].size;
  // A stale source passes on only its shape and sizes. Data that the source merely adopted is
  // still copied into blocks this buffer owns.
  if (other.stale_ != 0) return true;
  if (!Allocate()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (other.entries_[i].data != nullptr && entries_[i].size != 0) {
      std::memcpy(entries_[i].data, other.entries_[i].data, entries_[i].size);
    }
  }
  return true;
}

}  // namespace qel
