// ImageStream: the encoded bytes of one image as the library-backed decoders
// read them, from a File region or from a memory block.
//
// Positions are relative to the image's start, whether the image starts a
// file or lies inside one at an offset: seeks add the offset, answers take it
// away, and the size is the image's own length. Nothing is read before the
// start or past the end of a memory block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class HeapAllocator;
class ImageBuffer;
class MemBuffer;
struct ImageEntry;

class ImageStream : public GlobalHeapObject {
 public:
  ImageStream() = default;
  ~ImageStream();
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // The image at `offset` in `file`; a `length` of 0 means up to the file's
  // end.
  void SetFile(const SharedRef<File>& file, uint64_t offset, uint32_t length);
  void SetMemory(const uint8_t* data, uint32_t size);
  // Forgets the source (the file reference and any loaded block go).
  void Clear();

  // Positions the stream at the image's start: a file is sought to 0 and
  // then to the offset. False when the file refuses.
  [[nodiscard]] bool Rewind();
  // Up to `count` bytes into `buffer`: the count read (0 at the end), or -1
  // when the file fails.
  int64_t Read(void* buffer, size_t count);
  // To `offset` from the image's start (origin 0), the current position (1)
  // or the image's end (2): the new position, or -1 when it would lie before
  // the start, past the end of a memory block, or the file refuses.
  int64_t Seek(int64_t offset, int32_t origin);
  // The image's length: the length given, else the file's size less the
  // offset (0 when the file cannot tell). The position does not move.
  uint64_t Size();

  // The whole image in memory: a memory block as it is, a file region read
  // into a block of `heap` (the global heap when null) that the stream keeps
  // until Clear. Null, with the position unchanged, when it cannot be had;
  // `no_memory` (when given) is then set if the heap had no room for it.
  const uint8_t* Load(HeapAllocator* heap, uint64_t* size, bool* no_memory = nullptr);

  bool IsMemory() const { return memory_ != nullptr; }
  bool HasSource() const { return memory_ != nullptr || static_cast<bool>(file_); }
  const uint8_t* MemoryData() const { return memory_; }
  uint64_t MemorySize() const { return memory_size_; }
  uint64_t Position() const { return position_; }

 private:
  SharedRef<File> file_;
  uint64_t offset_ = 0;
  uint32_t length_ = 0;
  const uint8_t* memory_ = nullptr;
  uint64_t memory_size_ = 0;
  uint64_t position_ = 0;
  uint8_t* loaded_ = nullptr;  // Owned: a file region read whole.
  uint64_t loaded_size_ = 0;
};

// A block of `size` bytes from `heap`, or from the global heap when it is
// null; null when the size does not fit 32 bits or the heap is exhausted.
// Free it with GlobalFree.
void* ImageAlloc(HeapAllocator* heap, uint64_t size);

// Whether `memory` has data and a size.
bool HasBytes(const SharedRef<MemBuffer>& memory);
// The buffer's only entry when it has exactly one, with data of at least
// `minimum` bytes; else null.
const ImageEntry* SingleEntry(const ImageBuffer* buffer, uint64_t minimum);

}  // namespace qel
