// PngDecoder: PNG over libpng.
//
// Outputs: grey, grey with alpha, RGB and RGBA of 8 or 16 bits come out as
// Rgba8888 (16 bits cut to 8, grey spread to three channels, a filler of 255
// where the file has no alpha); palette images of 1 bit, and interlaced ones
// of 2 and 4 bits, as Index8 with 256 entries; other palette images of 2 and
// 4 bits as Index4 (the first pixel of a byte in its low nibble) with 16
// entries; palette images of 8 bits as Index8. Palettes are Rgba8888, the
// tRNS alphas over their first entries. Non-interlaced Rgba8888 images decode
// row by row; the others whole.
//
// Whole-image operations, header reads and row-mode openings hold the
// decoder's lock "TovQelImagePngMutex"; the rest of a row-mode run is driven
// by one thread. libpng's failures come back from its long jump inside the
// guarded calls of PngReader, so no lock stays taken and nothing stays
// allocated. Codes: kImageErrorSourceSeek, kImageErrorBrokenData (libpng
// failed: bad, short or damaged data, a first chunk other than IHDR),
// kImageErrorUnsupported (colour type, depth, palette size, or a size whose
// buffers do not fit 32 bits), kImageErrorCancelled, kImageErrorNoMemory
// (our buffers, or libpng's own memory, which it takes from the heap of the
// pixel buffer). Every failure of a decode leaves its code.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"

namespace qel {

class HeapAllocator;
class ImageStream;
class Mutex;
struct PngReader;

class PngDecoder final : public ImageDecoder {
 public:
  PngDecoder();
  ~PngDecoder() override;

  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // False: PNG pixels are always decoded.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

  [[nodiscard]] bool BeginRows(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                               ImageInfo* info) override;
  [[nodiscard]] bool BeginRowsFromMemory(const SharedRef<MemBuffer>& memory,
                                         ImageInfo* info) override;
  [[nodiscard]] bool EndRows() override;
  [[nodiscard]] bool PrepareRows(ImageInfo* info, ImageBuffer* pixels, uint32_t* row_bytes,
                                 uint8_t* top_down) override;
  // Reads the rows left and the end of the file.
  [[nodiscard]] bool FinishRows() override;
  bool SupportsRows() override { return true; }
  [[nodiscard]] bool ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) override;
  [[nodiscard]] bool SkipRow() override;

  uint32_t GetTransformFlags() const { return transform_flags_; }

 private:
  bool Failed(int32_t code);
  // A libpng call of `reader` failed: out of memory when libpng found no
  // room, else broken data.
  bool LibpngFailed(const PngReader& reader);
  // The file read now gives another size than the header read did: the
  // file changed behind the image; broken data.
  bool NotTheImageRead(const PngReader& reader);
  // A reader over the file region or the memory; null (with the code
  // recorded) when it cannot be made.
  std::unique_ptr<PngReader> OpenReader(const SharedRef<File>& file, uint64_t offset,
                                        uint32_t length, const SharedRef<MemBuffer>& memory);
  bool ReadHeaderFrom(std::unique_ptr<PngReader> reader, ImageInfo* info, ImageBuffer* pixels,
                      ImageBuffer* palette);
  bool DecodeFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                  const SharedRef<MemBuffer>& memory, ImageInfo* info, ImageBuffer* pixels,
                  ImageBuffer* palette, ImageCancelFunction cancel, void* cancel_argument);
  bool DecodeRows(PngReader* reader, ImageInfo* info, uint8_t* out, uint64_t out_size,
                  ImageCancelFunction cancel, void* cancel_argument);
  bool BeginRowsFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                     const SharedRef<MemBuffer>& memory);

  uint32_t transform_flags_ = 0;
  uint32_t row_bytes_ = 0;
  std::unique_ptr<PngReader> rows_;
  ImageRect rows_clip_;
  std::unique_ptr<Mutex> mutex_;
  HeapAllocator* heap_ = nullptr;  // Borrowed: the pixel buffer's heap.
};

}  // namespace qel
