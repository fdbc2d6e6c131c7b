/*
 * Serves the encoded bytes of one image from a memory block or a file region through the same
 * read, seek, size and load calls. Each of these looks at the memory block first and turns to the
 * file only without one, and setting either source drops the other. position_ counts from the
 * image's start and is where memory reads copy from; file reads go on from the File's own
 * position, so a Rewind or Seek has to come before the first of them. The block that Load reads is
 * owned here and lasts until Clear or the destructor.
 */
#include "framework/resource/image/source/image_stream.h"

#include <algorithm>
#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {

void ImageStream::SetFile(const SharedRef<File>& file, uint64_t offset, uint32_t length) {
  // Clearing first also drops a block loaded from the earlier source; Load would otherwise hand
  // out the old bytes.
  Clear();
  file_ = file;
  offset_ = offset;
  length_ = length;
}

void ImageStream::SetMemory(const uint8_t* data, uint32_t size) {
  Clear();
  memory_ = data;
  memory_size_ = data != nullptr ? size : 0;
}

ImageStream::~ImageStream() { GlobalFree(loaded_); }

void ImageStream::Clear() {
  GlobalFree(loaded_);
  loaded_ = nullptr;
  loaded_size_ = 0;
  file_ = SharedRef<File>();
  offset_ = 0;
  length_ = 0;
  memory_ = nullptr;
  memory_size_ = 0;
  position_ = 0;
}

bool ImageStream::Rewind() {
  position_ = 0;
  if (memory_ != nullptr) return true;
  if (!file_) return false;
  if (file_->Seek(0, kFileSeekSet) < 0) return false;
  return offset_ == 0 || file_->Seek(static_cast<int64_t>(offset_), kFileSeekSet) >= 0;
}

int64_t ImageStream::Read(void* buffer, size_t count) {
  if (buffer == nullptr) return -1;
  if (memory_ != nullptr) {
    // The inner minimum keeps the subtraction from wrapping. With 100 bytes, position 90 and a
    // count of 20, 10 bytes are left and copied.
    const uint64_t left = memory_size_ - std::min(position_, memory_size_);
    const auto n = static_cast<size_t>(std::min<uint64_t>(count, left));
    if (n != 0) std::memcpy(buffer, memory_ + position_, n);
    position_ += n;
    return static_cast<int64_t>(n);
  }
  if (!file_) return -1;
  // A file region ends at its length, even where the file goes on.
  if (length_ != 0) count = static_cast<size_t>(std::min<uint64_t>(count, length_ - std::min<uint64_t>(position_, length_)));
  size_t done = 0;
  while (done < count) {
    // File::Read answers in 32 signed bits, so one call asks for at most 1 GiB, a count that still
    // fits.
    const auto piece = static_cast<uint32_t>(std::min<size_t>(count - done, size_t{1} << 30));
    const int32_t got = file_->Read(static_cast<uint8_t*>(buffer) + done, piece);
    if (got < 0) return done != 0 ? static_cast<int64_t>(done) : -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  position_ += done;
  return static_cast<int64_t>(done);
}

int64_t ImageStream::Seek(int64_t offset, int32_t origin) {
  int64_t base = 0;
  if (origin == kFileSeekCur) {
    base = static_cast<int64_t>(position_);
  } else if (origin == kFileSeekEnd) {
    base = static_cast<int64_t>(Size());
  } else if (origin != kFileSeekSet) {
    return -1;
  }
  // The first test keeps the sum from overflowing. From position 10, an offset of -4 gives 6, and
  // -11 is refused.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  const int64_t target = base + offset;
  if (memory_ != nullptr) {
    if (static_cast<uint64_t>(target) > memory_size_) return -1;
    position_ = static_cast<uint64_t>(target);
    return target;
  }
  if (!file_ || static_cast<uint64_t>(target) > UINT64_MAX - offset_) return -1;
  // An image at offset 4096 sought to 100 puts the file at 4196, while the answer stays 100.
  const uint64_t absolute = offset_ + static_cast<uint64_t>(target);
  if (absolute > static_cast<uint64_t>(INT64_MAX)) return -1;
  const int64_t at = file_->Seek(static_cast<int64_t>(absolute), kFileSeekSet);
  if (at < 0) return -1;
  position_ = static_cast<uint64_t>(target);
  return target;
}

uint64_t ImageStream::Size() {
  if (memory_ != nullptr) return memory_size_;
  if (!file_) return 0;
  if (length_ != 0) return length_;
  const int64_t size = file_->GetSize();
  if (size < 0 || static_cast<uint64_t>(size) < offset_) return 0;
  return static_cast<uint64_t>(size) - offset_;
}

const uint8_t* ImageStream::Load(HeapAllocator* heap, uint64_t* size, bool* no_memory) {
  if (memory_ != nullptr) {
    *size = memory_size_;
    return memory_;
  }
  if (loaded_ != nullptr) {
    *size = loaded_size_;
    return loaded_;
  }
  const uint64_t bytes = Size();
  if (bytes == 0 || !file_) return nullptr;
  auto* block = static_cast<uint8_t*>(ImageAlloc(heap, bytes));
  if (block == nullptr) {
    if (no_memory != nullptr) *no_memory = true;
    return nullptr;
  }
  // Reading the whole image moves the position, so it is put back afterwards. A failure to do so
  // drops the block as well.
  const uint64_t kept = position_;
  const bool read = Seek(0, kFileSeekSet) == 0 &&
                    Read(block, static_cast<size_t>(bytes)) == static_cast<int64_t>(bytes);
  if (Seek(static_cast<int64_t>(kept), kFileSeekSet) < 0 || !read) {
    GlobalFree(block);
    return nullptr;
  }
  loaded_ = block;
  loaded_size_ = bytes;
  *size = bytes;
  return loaded_;
}

void* ImageAlloc(HeapAllocator* heap, uint64_t size) {
  if (size > UINT32_MAX) return nullptr;
  return heap != nullptr ? heap->Alloc(static_cast<size_t>(size)) : GlobalAlloc(static_cast<size_t>(size));
}

bool HasBytes(const SharedRef<MemBuffer>& memory) {
  return memory && memory->ConstData() != nullptr && memory->Size() != 0;
}

const ImageEntry* SingleEntry(const ImageBuffer* buffer, uint64_t minimum) {
  if (buffer == nullptr || buffer->GetEntryCount() != 1) return nullptr;
  const ImageEntry* entry = buffer->GetEntry(0);
  if (entry == nullptr || entry->data == nullptr || entry->size < minimum) return nullptr;
  return entry;
}

}  // namespace qel
