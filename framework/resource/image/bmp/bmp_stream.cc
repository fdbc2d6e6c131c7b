/*
 * Reads a BMP from a file region or a memory block, turns its headers into a checked BmpHeaders
 * record and hands out the raw bytes after it. A run goes in stream order: Open, ParseHeaders,
 * ReadColourTable for images of up to 8 bits, SeekToPixelData, then Read for the rows. Each step
 * starts where the one before left the stream, so the colour table has to be read straight after
 * the headers. Both sources share Read and SeekTo, whose positions count from the start of the
 * image. Failures are logged and returned as codes, with 0 for success.
 */
#include "framework/resource/image/bmp/bmp_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Sizes the decoder computes are held to 2^31, so that no product of them
// overflows and every byte count fits a signed read count.
constexpr uint64_t kSizeLimit = uint64_t{1} << 31;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Splits a mask into shift and width. 0x07E0 gives shift 5, bits 6 and value_mask 63. Only the
// lowest run of one bits counts, so one bits above a gap are left out of bits and value_mask. The
// loop tests against 32 before shifting, and value_mask is built in 64 bits, because a full 32-bit
// mask would otherwise shift by the whole width of the type.
BmpChannelMask MakeMask(uint32_t mask) {
  BmpChannelMask m;
  m.mask = mask;
  if (mask == 0) return m;  // shift 32, no bits: the channel reads as 0
  m.shift = static_cast<uint32_t>(__builtin_ctz(mask));
  uint32_t bits = 0;
  while (m.shift + bits < 32 && ((mask >> (m.shift + bits)) & 1) != 0) ++bits;
  m.bits = bits;
  m.value_mask = static_cast<uint32_t>((uint64_t{1} << bits) - 1);
  return m;
}

int32_t Fail(const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]BmpStream: %s: %08x\n", what, code);
  return code;
}

}  // namespace

BmpStream::BmpStream(SharedRef<File> file, uint64_t base) : file_(std::move(file)), base_(base) {}

BmpStream::BmpStream(SharedRef<MemBuffer> memory) : memory_(std::move(memory)) {}

BmpStream::~BmpStream() { GlobalFree(colour_table_); }

int32_t BmpStream::Open() {
  if (memory_) {
    position_ = 0;
    return 0;
  }
  if (!file_) return Fail("no source", kImageErrorSourceSeek);
  const int64_t size = file_->GetSize();
  file_size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
  if (file_->Seek(0, kFileSeekSet) < 0) return Fail("seek to 0", kImageErrorSourceSeek);
  if (base_ != 0 && file_->Seek(static_cast<int64_t>(base_), kFileSeekSet) < 0) {
    return Fail("seek to the image", kImageErrorSourceSeek);
  }
  return 0;
}

// A short count means the end of the data or a read error; the two are not told apart, so callers
// compare the result with what they asked for.
uint32_t BmpStream::Read(void* buffer, uint32_t count) {
  if (memory_) {
    // Cannot wrap: Read and SeekTo both keep position_ at or below the block's size.
    const uint32_t left = memory_->Size() - position_;
    const uint32_t n = std::min(count, left);
    if (n != 0) std::memcpy(buffer, memory_->ConstData() + position_, n);
    position_ += n;
    return n;
  }
  uint32_t done = 0;
  while (done < count) {
    // The file's Read reports its count as int32_t, so a request is cut into pieces of at most
    // 2^30 bytes. A piece may come back short; the loop goes on until nothing more arrives.
    const uint32_t piece = std::min<uint32_t>(count - done, 1u << 30);
    const int32_t n = file_->Read(static_cast<uint8_t*>(buffer) + done, piece);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

bool BmpStream::SeekTo(uint64_t position) {
  if (memory_) {
    // A position equal to the size is accepted; the next Read then returns 0.
    if (position > memory_->Size()) return false;
    position_ = static_cast<uint32_t>(position);
    return true;
  }
  const uint64_t target = base_ + position;
  // The first test catches a sum that wrapped past 64 bits, the second a target that the signed
  // seek offset cannot hold.
  if (target < base_ || target > uint64_t{INT64_MAX}) return false;
  return file_->Seek(static_cast<int64_t>(target), kFileSeekSet) >= 0;
}

// Expects the stream at the start of the image. On success it stands behind the info header, or
// behind the three masks that follow a 40-byte one, which is where a colour table begins.
int32_t BmpStream::ParseHeaders() {
  BmpHeaders& h = headers_;
  uint8_t file_header[14];
  if (Read(file_header, sizeof(file_header)) != sizeof(file_header)) {
    return Fail("short file header", kImageErrorBrokenData);
  }
  h.file_size = Get32(file_header + 2);
  h.data_offset = Get32(file_header + 10);
  uint8_t info[40];
  if (Read(info, sizeof(info)) != sizeof(info)) {
    return Fail("short info header", kImageErrorBrokenData);
  }
  h.header_size = Get32(info);
  h.width = static_cast<int32_t>(Get32(info + 4));
  const auto height = static_cast<int32_t>(Get32(info + 8));
  h.planes = Get16(info + 12);
  h.bit_count = Get16(info + 14);
  h.compression = Get32(info + 16);
  h.colors_used = Get32(info + 32);
  // Bit counts of 16 and more are taken only without a colour table. Which bit counts are
  // supported at all is settled by the switch further down.
  if (h.header_size < 40 || h.planes != 1 || (h.bit_count >= 16 && h.colors_used >= 1)) {
    return Fail("header not supported", kImageErrorUnsupported);
  }
  // No picture has a width below 1, and the most negative height has no
  // positive counterpart.
  if (h.width <= 0 || height == INT32_MIN) {
    return Fail("size not supported", kImageErrorUnsupported);
  }
  h.top_down = height < 0;
  h.height = height < 0 ? -height : height;
  const uint64_t width = static_cast<uint64_t>(h.width);
  const uint64_t rows = static_cast<uint64_t>(h.height);
  const uint64_t row_bits = width * h.bit_count;
  if (row_bits >= kSizeLimit) return Fail("row too long", kImageErrorUnsupported);
  // Bits are rounded up to bytes, then to a multiple of four: 5 pixels of 24 bits are 120 bits, 15
  // bytes, and so a row of 16.
  const uint64_t file_row = ((row_bits + 7) / 8 + 3) / 4 * 4;
  if (file_row * rows >= kSizeLimit) return Fail("image too large", kImageErrorUnsupported);
  h.file_row_bytes = static_cast<uint32_t>(file_row);
  // Computed from the row size; the size field in the info header is not used.
  if (h.compression == 0 || h.compression == 3) h.image_size = file_row * rows;

  if (h.bit_count == 16 || h.bit_count == 32) {
    if (h.compression == 3) {
      // The masks follow the first 40 header bytes both behind a short header and inside a longer
      // one, so one read serves both layouts.
      uint8_t masks[12] = {};
      const uint32_t n = Read(masks, sizeof(masks));
      // A short read leaves the masks it did not reach 0.
      const uint32_t red = n >= 4 ? Get32(masks) : 0;
      const uint32_t green = n >= 8 ? Get32(masks + 4) : 0;
      const uint32_t blue = n >= 12 ? Get32(masks + 8) : 0;
      h.red = MakeMask(red);
      h.green = MakeMask(green);
      h.blue = MakeMask(blue);
      h.filler = ~(red | green | blue);
    } else if (h.bit_count == 16) {
      h.red = MakeMask(0x7C00);
      h.green = MakeMask(0x03E0);
      h.blue = MakeMask(0x001F);
      h.filler = 0x8000;
    } else {
      h.red = MakeMask(0x00FF0000);
      h.green = MakeMask(0x0000FF00);
      h.blue = MakeMask(0x000000FF);
      h.filler = 0;
    }
  }
  // A longer header has only been read in part; this skips the rest of it, counted from the start
  // of the image.
  if (h.header_size != 40 && !SeekTo(uint64_t{14} + h.header_size)) {
    return Fail("header runs past the data", kImageErrorBrokenData);
  }

  switch (h.bit_count) {
    case 1:
    case 4:
      h.output_format = PixelFormat::Index4;
      h.palette_entries = 16;
      // Two pixels to a byte, also for 1-bit input: 5 pixels take 3 bytes.
      h.output_row_bytes = static_cast<uint32_t>((width + 1) / 2);
      break;
    case 8:
      h.output_format = PixelFormat::Index8;
      h.palette_entries = 256;
      h.output_row_bytes = static_cast<uint32_t>(width);
      break;
    case 16: {
      const uint32_t r = h.red.bits;
      const uint32_t g = h.green.bits;
      const uint32_t b = h.blue.bits;
      if (h.compression != 3) {
        h.output_format = PixelFormat::Rgba5551;
      } else if (r == 5 && g == 6 && b == 5) {
        h.output_format = PixelFormat::Rgb565;
      } else if (r == 5 && g == 5 && b == 5) {
        h.output_format = PixelFormat::Rgba5551;
      } else if (r == 4 && g == 4 && b == 4) {
        h.output_format = PixelFormat::Rgba4444;
      } else {
        h.output_format = PixelFormat::Rgba8888;
      }
      h.output_row_bytes =
          static_cast<uint32_t>((h.output_format == PixelFormat::Rgba8888 ? 4 : 2) * width);
      break;
    }
    case 24:
    case 32:
      h.output_format = PixelFormat::Rgba8888;
      h.output_row_bytes = static_cast<uint32_t>(4 * width);
      break;
    default:
      return Fail("bit count not supported", kImageErrorUnsupported);
  }
  // Checked apart from the file size because output can be larger than input: a row of 64 one-bit
  // pixels takes 8 bytes in the file and 32 as Index4.
  if (uint64_t{h.output_row_bytes} * rows >= kSizeLimit) {
    return Fail("output too large", kImageErrorUnsupported);
  }
  return 0;
}

int32_t BmpStream::ReadColourTable(HeapAllocator* heap) {
  const BmpHeaders& h = headers_;
  if (h.compression != 0 || h.bit_count > 8) {
    return Fail("colour table of a compressed or deep image", kImageErrorUnsupported);
  }
  // A colors_used of 0 stands for the full table, 16 entries at 4 bits.
  const uint32_t count = h.colors_used != 0 ? h.colors_used : (1u << h.bit_count);
  // The table's count is a 16-bit figure of 4-byte entries; the same count
  // serves reading and converting.
  colour_count_ = static_cast<uint16_t>(count % 16384);
  const uint32_t bytes = uint32_t{colour_count_} * 4;
  // Drops the table of an earlier call. After a short read the new one stays with the stream,
  // until the next call or the destructor frees it.
  GlobalFree(colour_table_);
  colour_table_ = static_cast<uint8_t*>(heap != nullptr ? heap->Alloc(bytes + 4)
                                                          : GlobalAlloc(bytes + 4));
  if (colour_table_ == nullptr) return Fail("no memory for the colour table", kImageErrorNoMemory);
  if (Read(colour_table_, bytes) != bytes) {
    return Fail("short colour table", kImageErrorBrokenData);
  }
  return 0;
}

int32_t BmpStream::SeekToPixelData() {
  // An offset of 0 leaves the stream where it stands, directly behind whatever was read last.
  if (headers_.data_offset != 0 && !SeekTo(headers_.data_offset)) {
    return Fail("pixel data offset past the data", kImageErrorSourceSeek);
  }
  return 0;
}

}  // namespace qel
