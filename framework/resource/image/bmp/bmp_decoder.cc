/*
 * Decodes BMP images from a file or a memory block, either whole or row by row. Reading the header
 * fills the image info and picks the mode; the caller then provides the pixel memory and calls a
 * decode, or runs BeginRows, PrepareRows, ReadRow or SkipRow for the rows in file order,
 * FinishRows and EndRows. Header reading, whole decoding and the start of a row run each open
 * their own stream and parse the headers again, so the later steps compare the size with the info.
 * The mutex covers those three; the calls within a row run do not take it.
 */
#include "framework/resource/image/bmp/bmp_decoder.h"

#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/bmp/bmp_image_info.h"
#include "framework/resource/image/bmp/bmp_stream.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Shifting a 32-bit value by 32 or more is undefined in C++, so such a channel reads as 0.
inline uint32_t Channel(uint32_t pixel, const BmpChannelMask& m) {
  if (m.shift >= 32) return 0;
  return ((pixel & m.mask) >> m.shift) & m.value_mask;
}

// Widens an n-bit channel to 8 bits by repeating its bits from the top.
inline uint32_t Widen(uint32_t c, uint32_t n) {
  if (n == 0) return 0;
  // Wider channels keep their top eight bits: 1023 in 10 bits becomes 1023 >> 2 = 255.
  if (n >= 8) return (c >> (n - 8)) & 0xFF;
  uint32_t v = 0;
  // Example with n = 5 and c = 10110: the loop puts c at bit 3 (10110000) and leaves position at
  // -2, then the last step adds c >> 2 = 101, giving 10110101. Full scale stays full scale: 31
  // becomes 248 | 7 = 255.
  int32_t position = 8 - static_cast<int32_t>(n);
  while (position > 0) {
    v |= c << position;
    position -= static_cast<int32_t>(n);
  }
  v |= c >> -position;
  return v & 0xFF;
}

inline uint32_t Shifted(uint32_t value, uint32_t shift, bool left) {
  if (shift >= 32) return 0;
  return left ? value << shift : value >> shift;
}

// Builds the pixel byte by byte, lowest byte first, so neither the alignment of the row nor the
// byte order of the processor matters: the bytes 34 12 (hex) give 0x1234. At most 4 bytes fit.
inline uint32_t FilePixel(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

// Alpha is always opaque; a fourth byte in the file's pixel or colour entry does not reach the
// output.
inline void PutRgba(uint8_t* out, uint32_t r, uint32_t g, uint32_t b) {
  out[0] = static_cast<uint8_t>(r);
  out[1] = static_cast<uint8_t>(g);
  out[2] = static_cast<uint8_t>(b);
  out[3] = 255;
}

// Columns [first, first + count) of a 16-, 24- or 32-bit file row as 4-byte
// pixels.
void RowToRgba(const BmpHeaders& h, const uint8_t* row, int32_t first, int32_t count,
               uint8_t* out) {
  const uint32_t bytes = h.bit_count / 8u;
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* p = row + static_cast<uint64_t>(first + x) * bytes;
    // 24-bit pixels have the fixed byte order blue, green, red, so the masks are not consulted;
    // the 16- and 32-bit ones go through them.
    if (h.bit_count == 24) {
      PutRgba(out + 4 * static_cast<uint64_t>(x), p[2], p[1], p[0]);
      continue;
    }
    const uint32_t v = FilePixel(p, bytes);
    PutRgba(out + 4 * static_cast<uint64_t>(x), Widen(Channel(v, h.red), h.red.bits),
            Widen(Channel(v, h.green), h.green.bits), Widen(Channel(v, h.blue), h.blue.bits));
  }
}

// One whole file row in the output format the header chose.
void ConvertWholeRow(const BmpHeaders& h, const uint8_t* row, uint8_t* out) {
  const int32_t width = h.width;
  switch (h.bit_count) {
    case 1:
      // The file keeps the leftmost pixel in the highest bit, while the output packs two pixels a
      // byte with the left one in the low half. A file byte 10110000 begins with the pixels 1, 0,
      // 1, 1 and gives 0x01, 0x11.
      for (int32_t x = 0; x < width; x += 2) {
        const auto bit = [&](int32_t i) { return (row[i / 8] >> (7 - i % 8)) & 1; };
        // For an odd width the last byte's high half takes the next bit of
        // the same file byte.
        out[x / 2] = static_cast<uint8_t>(bit(x) | (bit(x + 1) << 4));
      }
      return;
    case 4:
      // Both sides hold two pixels a byte, but the left one moves from the high half to the low
      // half: 0x12 becomes 0x21.
      for (uint32_t j = 0; j < h.output_row_bytes; ++j) {
        out[j] = static_cast<uint8_t>((row[j] >> 4) | (row[j] << 4));
      }
      return;
    case 8:
      // Copies the width only, so padding at the end of the file row stays out of the packed
      // output.
      std::memcpy(out, row, static_cast<size_t>(width));
      return;
    case 16:
      if (h.output_format != PixelFormat::Rgba8888) {
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t p = FilePixel(row + 2 * static_cast<uint64_t>(x), 2);
          // Exchanges red and blue and leaves green in place. With masks 0xF800, 0x07E0 and 0x001F
          // and a red shift of 11, pure red 0xF800 becomes 0x001F and pure blue 0x001F becomes
          // 0xF800, before the filler bits are added. This relies on the blue mask starting at bit
          // 0.
          const uint32_t v = Shifted(p & h.red.mask, h.red.shift, false) |
                             Shifted(p & h.blue.mask, h.red.shift, true) | (p & h.green.mask) |
                             h.filler;
          out[2 * x] = static_cast<uint8_t>(v);
          out[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
        return;
      }
      RowToRgba(h, row, 0, width, out);
      return;
    default:
      RowToRgba(h, row, 0, width, out);
      return;
  }
}

// Tells whether ConvertWholeRow and RowToRgba can read the file's rows. Compression 3 passes for
// 16 and 32 bits only, the depths whose channels are taken through the header's masks.
bool RowRoutineExists(const BmpHeaders& h) {
  switch (h.bit_count) {
    case 1:
    case 4:
    case 8:
    case 24:
      return h.compression == 0;
    case 16:
    case 32:
      return h.compression == 0 || h.compression == 3;
    default:
      return false;
  }
}

void* Alloc(HeapAllocator* heap, uint32_t size) {
  return heap != nullptr ? heap->Alloc(size) : GlobalAlloc(size);
}

}  // namespace

bool BmpImageInfo::CheckSignature(const SharedRef<MemBuffer>& head) {
  return IsBmpSignature(head);
}

BmpDecoder::BmpDecoder() : mutex_(std::make_unique<Mutex>("TovQelImageBmpMutex")) {}

BmpDecoder::~BmpDecoder() {
  GlobalFree(row_buffer_);
  row_stream_.reset();
  mutex_.reset();
}

// Stores the code in both error records and answers false, so that a caller can return the result
// directly. Paths that return a plain false record nothing; after the reset at the start of a
// locked call the code then stays 0.
bool BmpDecoder::Failed(int32_t code) {
  SetImageError(code);
  SetError(code);
  return false;
}

bool BmpDecoder::Unsupported(const BmpHeaders& h) {
  tovKernelPrintf("[ERROR]BmpDecoder: %u bits with compression %u: %08x\n",
                  static_cast<unsigned>(h.bit_count), h.compression, kImageErrorUnsupported);
  return Failed(kImageErrorUnsupported);
}

bool BmpDecoder::NotTheImageRead(const BmpHeaders& h) {
  tovKernelPrintf("[ERROR]BmpDecoder: %d x %d is not the image whose header was read: %08x\n",
                  h.width, h.height, kImageErrorBrokenData);
  return Failed(kImageErrorBrokenData);
}

// Once this succeeds, the stream's Headers() can be used. The colour table is not read here;
// DecodeFrom does that.
bool BmpDecoder::OpenStream(BmpStream* stream) {
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  int32_t code = stream->Open();
  if (code == 0) code = stream->ParseHeaders();
  if (code != 0) return Failed(code);
  return true;
}

bool BmpDecoder::FillInfo(const BmpHeaders& h, ImageInfo* info, ImageBuffer* pixels,
                          ImageBuffer* palette) {
  info->pixel_format = h.output_format;
  info->pixel_order = MemoryLayout::Linear;
  info->source_width = h.width;
  info->source_height = h.height;
  info->output_width = h.width;
  info->output_height = h.height;
  info->valid_rect = {0, 0, h.width, h.height};
  info->clip_rect = info->valid_rect;
  info->file_format = ImageFileFormat::Bmp;
  info->level_layout = 2;
  info->frame_type = 1;
  info->row_alignment = 1;
  info->row_count_alignment = 1;
  if (h.palette_entries != 0) {
    info->palette_format = PixelFormat::Rgba8888;
    info->palette_count = h.palette_entries;
  }
  output_row_bytes_ = h.output_row_bytes;
  // PrepareRows accepts Rgba8888 output only, so palette images and 16-bit output have to be
  // decoded whole.
  SetMode(h.output_format == PixelFormat::Rgba8888 ? DecodeMode::Rows : DecodeMode::Whole);
  // The info is complete by now, so a false answer from here on can come with a filled info.
  if (pixels == nullptr || !pixels->Init(1, 1)) return false;
  if (h.palette_entries != 0 && (palette == nullptr || !palette->Init(1, 1))) return false;
  return true;
}

bool BmpDecoder::ReadHeaderFrom(BmpStream* stream, ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  SetImageError(0);
  SetError(0);
  if (info == nullptr) return false;
  // Without a pixel buffer the header is still read and the info filled, but FillInfo then answers
  // false.
  heap_ = pixels != nullptr ? pixels->GetHeap() : nullptr;
  if (!OpenStream(stream)) return false;
  return FillInfo(stream->Headers(), info, pixels, palette);
}

bool BmpDecoder::ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette) {
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(file, offset);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return ReadHeaderFrom(stream.Get(), info, pixels, palette);
}

bool BmpDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette) {
  if (!memory) return false;
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(memory);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return ReadHeaderFrom(stream.Get(), info, pixels, palette);
}

// Checks the caller's buffers before touching the stream, then the reopened headers against those
// buffers, then writes the palette and finally the rows. The pixel memory must already be
// allocated: an entry without data is refused.
bool BmpDecoder::DecodeFrom(BmpStream* stream, ImageInfo* info, ImageBuffer* pixels,
                            ImageBuffer* palette, ImageCancelFunction cancel,
                            void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  SetImageError(0);
  SetError(0);
  if (info == nullptr || pixels == nullptr) return false;
  ImageEntry* out = pixels->GetEntryCount() == 1 ? pixels->GetEntry(0) : nullptr;
  if (out == nullptr || out->data == nullptr) return false;
  ImageEntry* palette_out = nullptr;
  if (info->palette_count != 0) {
    palette_out = palette != nullptr && palette->GetEntryCount() == 1 ? palette->GetEntry(0)
                                                                      : nullptr;
    if (palette_out == nullptr || palette_out->data == nullptr ||
        uint64_t{palette_out->size} < uint64_t{4} * info->palette_count) {
      return false;
    }
  }
  heap_ = pixels->GetHeap();
  if (!OpenStream(stream)) return false;
  // These headers were parsed just now, while info comes from an earlier header read.
  const BmpHeaders& h = stream->Headers();
  // The rows written are the ones the headers give, packed: the file must
  // still be the image whose header sized the buffer, and the buffer hold
  // them.
  if (h.width != info->output_width || h.height != info->output_height) {
    return NotTheImageRead(h);
  }
  // The product is formed in 64 bits so that a large image cannot wrap around to a small size and
  // pass.
  if (uint64_t{out->size} < static_cast<uint64_t>(h.height) * h.output_row_bytes) {
    return Failed(kImageErrorBrokenData);
  }
  if (h.bit_count <= 8) {
    // Null here means that info promised no palette although the file now has palette pixels.
    if (palette_out == nullptr) return false;
    // The table has to be read before the move to the pixel data, because the row loop reads on
    // from wherever the stream stands.
    int32_t code = stream->ReadColourTable(heap_);
    if (code == 0) code = stream->SeekToPixelData();
    if (code != 0) return Failed(code);
    const uint32_t count = stream->ColourCount();
    // The earlier check used the count in info; the table just read may hold more colours, and the
    // next loop writes all of them.
    if (uint64_t{palette_out->size} < uint64_t{4} * count) {
      tovKernelPrintf("[ERROR]BmpDecoder: %u colours for a palette of %u bytes: %08x\n", count,
                      palette_out->size, kImageErrorBrokenData);
      return Failed(kImageErrorBrokenData);
    }
    const uint8_t* table = stream->ColourTable();
    for (uint32_t i = 0; i < count; ++i) {
      PutRgba(palette_out->data + 4 * i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    }
    // Entries beyond the file's table become opaque black, so a pixel index past the table still
    // finds a defined colour. With 16 colours read and a palette of 256, these are entries 16 to
    // 255.
    for (uint32_t i = count; i < info->palette_count; ++i) {
      PutRgba(palette_out->data + 4 * i, 0, 0, 0);
    }
  }
  // Such a file reads its headers (24 bits with masks, say), but no row
  // routine converts it: the caller is told it is unsupported.
  if (!RowRoutineExists(h)) return Unsupported(h);
  // An image without rows is a success; its palette, if it has one, is already written.
  if (h.height == 0) return true;
  // One buffer of a full file row is reused for all rows.
  uint8_t* row = static_cast<uint8_t*>(Alloc(heap_, h.file_row_bytes));
  if (row == nullptr) return Failed(kImageErrorNoMemory);
  for (int32_t i = 0; i < h.height; ++i) {
    // Asked once before each row, so a cancel takes effect within one row. Rows already converted
    // stay in the output.
    if (cancel != nullptr && cancel(cancel_argument) != 0) {
      GlobalFree(row);
      return Failed(kImageErrorCancelled);
    }
    if (stream->Read(row, h.file_row_bytes) != h.file_row_bytes) {
      GlobalFree(row);
      tovKernelPrintf("[ERROR]BmpDecoder: short row %d: %08x\n", i, kImageErrorBrokenData);
      return Failed(kImageErrorBrokenData);
    }
    // Unless the headers say top-down, the file's first row is the bottom one: with a height of
    // 100, row 0 of the file goes to output row 99.
    const int32_t y = h.top_down ? i : h.height - 1 - i;
    ConvertWholeRow(h, row, out->data + static_cast<uint64_t>(y) * h.output_row_bytes);
  }
  GlobalFree(row);
  return true;
}

bool BmpDecoder::Decode(const SharedRef<File>& file, uint64_t offset, uint32_t, ImageInfo* info,
                        ImageBuffer* pixels, ImageBuffer* palette, ImageCancelFunction cancel,
                        void* cancel_argument) {
  if (!file) return false;
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(file, offset);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return DecodeFrom(stream.Get(), info, pixels, palette, cancel, cancel_argument);
}

bool BmpDecoder::DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                  ImageBuffer* pixels, ImageBuffer* palette,
                                  ImageCancelFunction cancel, void* cancel_argument) {
  if (!memory || memory->ConstData() == nullptr || memory->Size() == 0) return false;
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(memory);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return DecodeFrom(stream.Get(), info, pixels, palette, cancel, cancel_argument);
}

// Decoding within the source block is not offered; no error code is recorded.
bool BmpDecoder::DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                               ImageBuffer*) {
  return false;
}

// Drops the stream of an earlier run first and keeps the new one only after its headers have
// parsed. A non-null row_stream_ therefore means usable headers, and after a failure the row calls
// answer false.
bool BmpDecoder::BeginRowsFrom(std::unique_ptr<BmpStream> stream) {
  ScopedLock<Mutex> hold(*mutex_);
  SetImageError(0);
  SetError(0);
  row_stream_.reset();
  if (!OpenStream(stream.get())) return false;
  row_stream_ = std::move(stream);
  return true;
}

bool BmpDecoder::BeginRows(const SharedRef<File>& file, uint64_t offset, uint32_t, ImageInfo*) {
  if (!file) return false;
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(file, offset);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return BeginRowsFrom(stream.Take());
}

bool BmpDecoder::BeginRowsFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo*) {
  if (!memory) return false;
  GlobalPtr<BmpStream> stream = MakeGlobal<BmpStream>(memory);
  if (stream == nullptr) return Failed(kImageErrorNoMemory);
  return BeginRowsFrom(stream.Take());
}

// Releases the stream only; the row buffer belongs to FinishRows.
bool BmpDecoder::EndRows() {
  row_stream_.reset();
  return true;
}

// Needs a successful BeginRows. Checks that the run fits the info, sets up the buffer for one file
// row and tells the caller the size and order of the rows that ReadRow will deliver.
bool BmpDecoder::PrepareRows(ImageInfo* info, ImageBuffer* pixels, uint32_t* row_bytes,
                             uint8_t* top_down) {
  if (row_stream_ == nullptr || info == nullptr || pixels == nullptr ||
      pixels->GetEntryCount() != 1 || info->pixel_format != PixelFormat::Rgba8888) {
    return false;
  }
  const BmpHeaders& h = row_stream_->Headers();
  // Rows are 16, 24 or 32 bits; a compression their routine does not read
  // is the file's, not the caller's.
  if (h.bit_count < 16 || !RowRoutineExists(h)) return Unsupported(h);
  // The rows are read from the file as it is now: it must still be the
  // image whose header sized the run.
  if (h.width != info->source_width || h.height != info->source_height) {
    return NotTheImageRead(h);
  }
  heap_ = pixels->GetHeap();
  // A second preparation without FinishRows in between would otherwise leak the earlier buffer.
  GlobalFree(row_buffer_);
  row_buffer_ = static_cast<uint8_t*>(Alloc(heap_, h.file_row_bytes));
  row_buffer_size_ = h.file_row_bytes;
  if (row_buffer_ == nullptr) return Failed(kImageErrorNoMemory);
  if (info->output_width < 1 || info->output_height < 1) return false;
  // Counts the output width, not the source width, since ReadRow may deliver a clipped part: 640
  // pixels take 2560 bytes.
  if (row_bytes != nullptr) *row_bytes = 4 * static_cast<uint32_t>(info->output_width);
  // ReadRow delivers rows in file order and does not flip them, so the caller needs this to place
  // them.
  if (top_down != nullptr) *top_down = h.top_down ? 1 : 0;
  return true;
}

bool BmpDecoder::FinishRows() {
  GlobalFree(row_buffer_);
  row_buffer_ = nullptr;
  row_buffer_size_ = 0;
  return true;
}

// Reads the next file row and converts the clip's columns. The clip's rows are not considered: the
// caller passes over unwanted ones with SkipRow.
bool BmpDecoder::ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) {
  if (row_stream_ == nullptr || row_buffer_ == nullptr || row == nullptr) return false;
  // The column test below subtracts instead of adding x and width, which could overflow. In a row
  // of 100 pixels, a clip at 90 with width 20 is refused because 90 > 80.
  const BmpHeaders& h = row_stream_->Headers();
  // Only columns of the file row, and only as many pixels as the row holds.
  if (clip.x < 0 || clip.width < 1 || clip.x > h.width - clip.width ||
      uint64_t{4} * static_cast<uint64_t>(clip.width) > row_size) {
    return false;
  }
  // The whole file row is read even for a narrow clip, which leaves the stream at the start of the
  // next row.
  if (row_stream_->Read(row_buffer_, row_buffer_size_) != row_buffer_size_) {
    return Failed(kImageErrorBrokenData);
  }
  RowToRgba(h, row_buffer_, clip.x, clip.width, row);
  return true;
}

// Moves on by reading a row rather than seeking, so a file that ends too early is noticed here as
// well.
bool BmpDecoder::SkipRow() {
  if (row_stream_ == nullptr || row_buffer_ == nullptr) return false;
  if (row_stream_->Read(row_buffer_, row_buffer_size_) != row_buffer_size_) {
    return Failed(kImageErrorBrokenData);
  }
  return true;
}

}  // namespace qel
