// The reading side of one BMP decode run: the source (a File region or a
// memory block), the headers as parsed, the colour table and the channel
// masks. Internal to the BMP decoder.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class HeapAllocator;
class MemBuffer;

struct BmpChannelMask {
  uint32_t mask = 0;
  uint32_t shift = 32;  // trailing zero bits; 32 for an empty mask
  uint32_t bits = 0;    // the run of one bits from the shift
  uint32_t value_mask = 0;
};

// Everything the decoder takes from the headers.
struct BmpHeaders {
  // File header.
  uint32_t file_size = 0;
  uint32_t data_offset = 0;
  // Info header.
  uint32_t header_size = 0;
  int32_t width = 0;
  int32_t height = 0;  // made positive; see top_down
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint64_t image_size = 0;
  uint32_t colors_used = 0;
  // Masks of 16- and 32-bit images.
  BmpChannelMask red;
  BmpChannelMask green;
  BmpChannelMask blue;
  uint32_t filler = 0;
  bool top_down = false;
  // The output the header chooses.
  int32_t output_format = -1;
  uint32_t output_row_bytes = 0;
  uint32_t palette_entries = 0;
  uint32_t file_row_bytes = 0;
};

class BmpStream : public GlobalHeapObject {
 public:
  // A stream over `file` from `base` on; Open positions it.
  BmpStream(SharedRef<File> file, uint64_t base);
  // A stream over a memory block.
  explicit BmpStream(SharedRef<MemBuffer> memory);
  ~BmpStream();
  BmpStream(const BmpStream&) = delete;
  BmpStream& operator=(const BmpStream&) = delete;

  // Positions a file stream at its base; 0 or kImageErrorSourceSeek.
  [[nodiscard]] int32_t Open();
  // Reads and checks both headers and the masks, and chooses the output; 0 or
  // the failure's code.
  [[nodiscard]] int32_t ParseHeaders();
  // Reads the colour table into the stream (0 or a code).
  [[nodiscard]] int32_t ReadColourTable(HeapAllocator* heap);
  // Positions the stream at the pixel data offset, when the file gives one.
  [[nodiscard]] int32_t SeekToPixelData();

  // At most `count` bytes; the count read.
  uint32_t Read(void* buffer, uint32_t count);
  // To `position` bytes after the base; false past a memory block's end or
  // when the file refuses.
  [[nodiscard]] bool SeekTo(uint64_t position);

  const BmpHeaders& Headers() const { return headers_; }
  const uint8_t* ColourTable() const { return colour_table_; }
  uint32_t ColourCount() const { return colour_count_; }

 private:
  SharedRef<File> file_;
  uint64_t file_size_ = 0;
  uint64_t base_ = 0;
  SharedRef<MemBuffer> memory_;
  uint32_t position_ = 0;
  BmpHeaders headers_;
  uint8_t* colour_table_ = nullptr;
  uint16_t colour_count_ = 0;
};

}  // namespace qel
