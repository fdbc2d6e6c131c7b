// PngReader: one open libpng read over an image stream, with libpng's memory
// on the decoder's heap. Internal to the PNG decoder.
//
// libpng reports failures by a long jump to the read record's jump buffer;
// the guarded calls below each arm it and answer false when it fires. They
// hold no object with a destructor, so the jump skips nothing that needs
// running, and whatever libpng allocated is freed by Destroy.
#pragma once

#include <png.h>

#include <cstdint>

#include "framework/resource/image/source/image_stream.h"

namespace qel {

class HeapAllocator;

// Follows the chunk layout of the bytes libpng reads, however it splits its
// reads, until the image data starts. libpng cuts a palette to the colours the
// bit depth can index while it reads the chunk, so the count the file itself
// declares is only to be had from the chunk's length. libpng also takes
// unknown ancillary chunks (a damaged one is dropped with a warning) before
// the header chunk, which a PNG must begin with; the scanner sees that too.
class PngChunkScanner {
 public:
  void Consume(const uint8_t* data, size_t count);
  // The colours the first PLTE chunk declares (its length over 3); -1 when
  // there is none before the image data.
  int64_t declared_palette_colours() const { return declared_palette_colours_; }
  // False once a first chunk other than IHDR has been read.
  bool header_first() const { return header_first_; }

 private:
  uint64_t skip_ = 8;  // bytes up to the next chunk header; the signature first
  uint8_t header_[8] = {};
  uint32_t header_fill_ = 0;
  uint32_t chunks_ = 0;  // chunk headers read so far
  bool done_ = false;    // the image data has started
  bool header_first_ = true;
  int64_t declared_palette_colours_ = -1;
};

struct PngReader : GlobalHeapObject {
  ImageStream stream;
  PngChunkScanner chunks;
  png_structp read = nullptr;
  png_infop info = nullptr;
  png_infop end_info = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t bit_depth = 0;
  int32_t colour_type = 0;
  int32_t interlace = 0;
  png_colorp palette = nullptr;
  int32_t palette_count = 0;      // the colours `palette` holds
  int64_t declared_palette = -1;  // the colours the file's PLTE chunk declares; -1 for none
  uint8_t* row_buffer = nullptr;  // rows of row mode, or the packed rows of a decode
  uint32_t rows_read = 0;
  bool created = false;
  bool info_read = false;
  bool failed = false;
  // libpng asked for memory and found none (it then fails, or for some
  // ancillary data goes on without).
  bool out_of_memory = false;
  HeapAllocator* heap = nullptr;  // Borrowed; null for the global heap.

  // Makes the libpng records over the stream, which the caller has set and
  // positioned. False (and the reader failed) when libpng cannot be set up.
  // libpng's memory comes from `reader_heap` (the global heap when null).
  bool Create(HeapAllocator* reader_heap);
  // Frees the row buffer and the libpng records.
  void Destroy();

  // Reads the chunks up to the image data, once: size, depth, colour type,
  // interlacing and palette.
  bool ReadInfo();
  bool ApplyTransforms(uint32_t flags);
  // Starts reading the image; the size of the rows libpng will write, with
  // the transforms applied, goes to `row_bytes`. `passes` (when given) gets the interlace pass count.
  bool StartImage(uint32_t* row_bytes, int32_t* passes);
  bool ReadRow(uint8_t* row);
  bool ReadEnd();
  // The tRNS alphas, when the chunk is there.
  bool GetTransparency(png_bytep* alphas, int32_t* count);
};

// Bits of the libpng transforms the header read chooses, applied in this
// order.
struct PngTransform {
  enum : uint32_t {
    kStripAlpha = 1,
    kPacking = 2,
    kFillerAfter = 4,
    kStrip16 = 8,
    kGreyToRgb = 16,
    kExpand = 32,
  };
};

}  // namespace qel
