/*
 * Opens libpng over an image stream and wraps its steps in calls that return false where libpng
 * would jump out. A read goes Create, ReadInfo, ApplyTransforms, StartImage, then ReadRow for the
 * rows and ReadEnd. The bytes libpng asks for come through PngStreamRead, which also feeds the
 * chunk scanner, so facts about the file's layout gather while libpng parses. The reader itself is
 * libpng's memory and stream pointer, which lets the callbacks record what happened on it.
 */
#include "framework/resource/image/png/png_reader.h"

#include <csetjmp>
#include <cstring>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// libpng's memory pointer is the reader, so that a request the heap cannot
// meet is remembered: libpng reports it as a failure like any other.
png_voidp PngAlloc(png_structp png, png_alloc_size_t size) {
  auto* reader = static_cast<PngReader*>(png_get_mem_ptr(png));
  if (reader == nullptr) return nullptr;
  void* block = reader->heap != nullptr ? reader->heap->Alloc(size) : GlobalAlloc(size);
  if (block == nullptr) reader->out_of_memory = true;
  return block;
}

void PngFree(png_structp, png_voidp block) { GlobalFree(block); }

// libpng's messages go to the debug print; an error then jumps back to the
// guarded call that is running.
[[noreturn]] void PngErrorExit(png_structp png, png_const_charp message) {
  tovKernelPrintf("[ERROR]PngDecoder: %s\n", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message) {
  tovKernelPrintf("[WARNING]PngDecoder: %s: %x\n", message != nullptr ? message : "", 0u);
}

void PngStreamRead(png_structp png, png_bytep data, size_t count) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  // libpng expects the callback to fill the whole request, so a short read has to end in
  // png_error, which does not return.
  if (reader == nullptr || reader->stream.Read(data, count) != static_cast<int64_t>(count)) {
    png_error(png, "unexpected end of data");
  }
  reader->chunks.Consume(data, count);
  if (!reader->chunks.header_first()) png_error(png, "the first chunk is not IHDR");
}

}  // namespace

// State is kept between calls, so a chunk header may arrive in pieces. A usual file skips 8
// signature bytes, collects 8 header bytes (length 13, IHDR), then skips 13 + 4 bytes to reach the
// next header.
void PngChunkScanner::Consume(const uint8_t* data, size_t count) {
  while (count != 0 && !done_) {
    if (skip_ != 0) {
      const uint64_t step = skip_ < count ? skip_ : count;
      skip_ -= step;
      data += step;
      count -= static_cast<size_t>(step);
      continue;
    }
    header_[header_fill_++] = *data++;
    --count;
    if (header_fill_ < sizeof(header_)) continue;
    header_fill_ = 0;
    const uint32_t length = uint32_t{header_[0]} << 24 | uint32_t{header_[1]} << 16 |
                            uint32_t{header_[2]} << 8 | header_[3];
    const uint8_t* type = header_ + 4;
    if (chunks_++ == 0 && std::memcmp(type, "IHDR", 4) != 0) header_first_ = false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      // Later calls return at once, so image data is not scanned.
      done_ = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0 && declared_palette_colours_ < 0) {
      // Three bytes a colour: a length of 768 declares 256 colours. The test for a negative count
      // keeps the first PLTE's value.
      declared_palette_colours_ = length / 3;
    }
    // Widened to 64 bits because a damaged length near 4 GB plus 4 would wrap in 32.
    skip_ = uint64_t{length} + 4;  // the data and its CRC
  }
}

bool PngReader::Create(HeapAllocator* reader_heap) {
  // Set before libpng is called, since creating the read record already allocates through
  // PngAlloc.
  heap = reader_heap;
  read = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning,
                                  this, PngAlloc, PngFree);
  if (read != nullptr) {
    png_set_mem_fn(read, this, PngAlloc, PngFree);
    info = png_create_info_struct(read);
    end_info = png_create_info_struct(read);
  }
  if (read == nullptr || info == nullptr || end_info == nullptr) {
    failed = true;
    Destroy();
    return false;
  }
  png_set_read_status_fn(read, nullptr);
  png_set_read_fn(read, this, PngStreamRead);
  created = true;
  return true;
}

// Pointers are cleared and `created` drops, so the guarded calls answer false afterwards instead
// of touching freed records.
void PngReader::Destroy() {
  GlobalFree(row_buffer);
  row_buffer = nullptr;
  if (read != nullptr) {
    png_destroy_read_struct(&read, info != nullptr ? &info : nullptr,
                            end_info != nullptr ? &end_info : nullptr);
  }
  read = nullptr;
  info = nullptr;
  end_info = nullptr;
  created = false;
}

bool PngReader::ReadInfo() {
  if (!created) return false;
  if (info_read) return true;
  // Armed anew in every guarded call: a jump buffer is dead once the function that filled it
  // returns. The failure branch reads members, not locals changed since.
  if (setjmp(png_jmpbuf(read)) != 0) {
    failed = true;
    return false;
  }
  png_read_info(read, info);
  png_uint_32 w = 0;
  png_uint_32 h = 0;
  int depth = 0;
  int colour = 0;
  int interlace_type = 0;
  png_get_IHDR(read, info, &w, &h, &depth, &colour, &interlace_type, nullptr, nullptr);
  width = w;
  height = h;
  bit_depth = depth;
  colour_type = colour;
  interlace = interlace_type;
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(read, info, &colours, &count) != 0) {
    // This array belongs to libpng and goes away with Destroy.
    palette = colours;
    palette_count = count;
  }
  // png_read_info stops at the image data, so the scanner's count is final here.
  declared_palette = chunks.declared_palette_colours();
  info_read = true;
  return true;
}

// Registers the transforms; rows change when they are read. Call it after ReadInfo and before
// StartImage. Flags 28 (4 + 8 + 16) turn a 16-bit grey pixel into four bytes: the grey three
// times, then 255.
bool PngReader::ApplyTransforms(uint32_t flags) {
  if (!created) return false;
  if (setjmp(png_jmpbuf(read)) != 0) return false;
  if ((flags & PngTransform::kStripAlpha) != 0) png_set_strip_alpha(read);
  if ((flags & PngTransform::kPacking) != 0) png_set_packing(read);
  if ((flags & PngTransform::kFillerAfter) != 0) png_set_filler(read, 0xFF, PNG_FILLER_AFTER);
  if ((flags & PngTransform::kStrip16) != 0) png_set_strip_16(read);
  if ((flags & PngTransform::kGreyToRgb) != 0) png_set_gray_to_rgb(read);
  if ((flags & PngTransform::kExpand) != 0) png_set_expand(read);
  return true;
}

bool PngReader::StartImage(uint32_t* row_bytes, int32_t* passes) {
  if (!created) return false;
  if (setjmp(png_jmpbuf(read)) != 0) return false;
  // Must precede the update below, which fixes the row layout. The result is 7 for an interlaced
  // image, whose rows are then read once per pass, and 1 otherwise.
  const int pass_count = png_set_interlace_handling(read);
  // Starts the image like png_start_read_image, and also brings the info's
  // row size up to date with the transforms.
  png_read_update_info(read, info);
  const size_t bytes = png_get_rowbytes(read, info);
  if (bytes > UINT32_MAX) return false;
  *row_bytes = static_cast<uint32_t>(bytes);
  if (passes != nullptr) *passes = pass_count;
  return true;
}

bool PngReader::ReadRow(uint8_t* row) {
  if (!created) return false;
  if (setjmp(png_jmpbuf(read)) != 0) return false;
  png_read_row(read, row, nullptr);
  // Counts after the read, so a row that failed is left out; with interlacing, each pass adds its
  // rows.
  ++rows_read;
  return true;
}

bool PngReader::ReadEnd() {
  if (!created) return false;
  if (setjmp(png_jmpbuf(read)) != 0) return false;
  png_read_end(read, end_info);
  return true;
}

bool PngReader::GetTransparency(png_bytep* alphas, int32_t* count) {
  if (!created) return false;
  int n = 0;
  png_bytep trans = nullptr;
  // For images without a palette, tRNS holds one colour and libpng gives no alpha array, so the
  // null test turns them away. The array stays libpng's.
  if (png_get_tRNS(read, info, &trans, &n, nullptr) == 0 || trans == nullptr) return false;
  *alphas = trans;
  *count = n;
  return true;
}

}  // namespace qel
