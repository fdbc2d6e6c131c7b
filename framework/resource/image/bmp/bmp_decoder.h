// BmpDecoder: Windows device-independent bitmaps (a 14-byte file header, an
// info header of 40 bytes or a longer version, an optional colour table or
// channel masks, rows padded to four bytes, bottom-up or top-down).
//
// Outputs: 1- and 4-bit images give Index4 with 16 palette entries, 8-bit
// Index8 with 256, 16-bit Rgb565, Rgba5551 or Rgba4444 by their masks (or
// Rgba8888 for other masks), 24- and 32-bit Rgba8888 (the file's alpha is not
// used); palettes are Rgba8888. Output rows are packed and top-down. Images
// whose output is Rgba8888 decode row by row (so they can be clipped and
// scaled while reading); the others whole.
//
// Whole-image decodes, header reads and row-mode openings hold the decoder's
// lock; the rest of a row-mode run is driven by one thread. Every failure
// records its code as the last image error and as the decoder's error.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"

namespace qel {

class BmpStream;
class HeapAllocator;
class Mutex;
struct BmpHeaders;

class BmpDecoder final : public ImageDecoder {
 public:
  BmpDecoder();
  ~BmpDecoder() override;

  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // BMP pixels always need converting: false.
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
  // Closes the run's stream; true.
  [[nodiscard]] bool EndRows() override;
  // Takes 16-bit (compression 0 or 3), 24-bit (0) and 32-bit (0 or 3) images
  // whose output is Rgba8888; another compression is kImageErrorUnsupported.
  [[nodiscard]] bool PrepareRows(ImageInfo* info, ImageBuffer* pixels, uint32_t* row_bytes,
                                 uint8_t* top_down) override;
  // Frees the row buffer; true.
  [[nodiscard]] bool FinishRows() override;
  bool SupportsRows() override { return true; }
  [[nodiscard]] bool ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) override;
  [[nodiscard]] bool SkipRow() override;

 private:
  bool Failed(int32_t code);
  // A bit count and compression that no row routine converts: logged, and
  // kImageErrorUnsupported.
  bool Unsupported(const BmpHeaders& headers);
  // The file read now gives another size than the header read did: the
  // file changed behind the image; kImageErrorBrokenData.
  bool NotTheImageRead(const BmpHeaders& headers);
  // Opens `stream` and parses its headers; false with the code recorded.
  bool OpenStream(BmpStream* stream);
  bool FillInfo(const BmpHeaders& headers, ImageInfo* info, ImageBuffer* pixels,
                ImageBuffer* palette);
  bool ReadHeaderFrom(BmpStream* stream, ImageInfo* info, ImageBuffer* pixels,
                      ImageBuffer* palette);
  bool DecodeFrom(BmpStream* stream, ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                  ImageCancelFunction cancel, void* cancel_argument);
  bool BeginRowsFrom(std::unique_ptr<BmpStream> stream);

  uint32_t output_row_bytes_ = 0;
  std::unique_ptr<BmpStream> row_stream_;
  uint8_t* row_buffer_ = nullptr;
  uint32_t row_buffer_size_ = 0;
  HeapAllocator* heap_ = nullptr;  // Borrowed: the pixel buffer's heap.
  std::unique_ptr<Mutex> mutex_;
};

}  // namespace qel
