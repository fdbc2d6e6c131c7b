// TiffDecoder: TIFF over libtiff.
//
// Outputs: grey, RGB, YCbCr, CIE Lab, LogL/LogLuv and CMYK images come out as
// Rgba8888 through libtiff's RGBA interface, strip by strip or tile by tile;
// 4-bit palette images as Index4 (the first pixel of a byte in its low
// nibble) with 16 entries and 8-bit ones as Index8 with 256, read raw.
// Palettes are Rgba8888. Images up to 16383 pixels a side. Rgba8888 strip
// images decode row by row (a strip decoded only when the clip reaches it);
// palette and tiled images whole.
//
// An image may lie inside its file at an offset: libtiff sees positions and
// the size of the image itself. libtiff's errors and warnings go to the
// debug print, per handle, and one allocation of libtiff's is capped.
//
// Whole-image operations, header reads and row-mode openings hold the
// decoder's lock "TovQelImageTifMutex"; the rest of a row-mode run is driven
// by one thread. Codes: kImageErrorUnsupported (photometric, sample count,
// palette depth, size, strip or tile size), kImageErrorCancelled,
// kImageErrorNoMemory, kImageErrorSourceSeek; a decode or row run that
// libtiff fails reads as kImageErrorBrokenData, or as kImageErrorNoMemory when
// a file region it needed whole found no room, and so does a file that is no
// longer the image whose header was read.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"

typedef struct tiff TIFF;

namespace qel {

class HeapAllocator;
class ImageStream;
class Mutex;

// What libtiff reads through: the image's stream, whether a file region
// may be loaded whole when libtiff asks to map it, and whether that load
// found no room (libtiff then fails the read, which is no fault of the data).
struct TiffSource {
  ImageStream* stream = nullptr;
  HeapAllocator* heap = nullptr;
  bool load_file = false;
  bool out_of_memory = false;
};

class TiffDecoder final : public ImageDecoder {
 public:
  static constexpr uint32_t kMaxSide = 16383;
  static constexpr uint32_t kMaxRowsPerStrip = 16383;
  static constexpr uint32_t kMaxTileSide = 1024;

  TiffDecoder();
  ~TiffDecoder() override;
  // False when the heap had no room for the decoder's streams.
  bool IsWhole() const { return stream_ != nullptr && row_stream_ != nullptr; }

  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // False: TIFF pixels are always decoded.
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
  [[nodiscard]] bool FinishRows() override;
  bool SupportsRows() override { return true; }
  [[nodiscard]] bool ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) override;
  // Passes over a strip that lies wholly above the clip without decoding it.
  [[nodiscard]] bool SkipRow() override;

  // How many strips row mode has decoded since PrepareRows.
  uint32_t GetStripsDecoded() const { return strips_decoded_; }

 private:
  bool Failed(int32_t code);
  // A decode's answer; a failure without a code reads as broken data, or
  // as out of memory when `source` could not be loaded for want of room.
  bool Finished(bool ok, const TiffSource& source);
  // Opens libtiff over `stream`, positioned at the image's start; null on
  // failure (with kImageErrorSourceSeek when the file refuses).
  TIFF* Open(ImageStream* stream, const SharedRef<File>& file, uint64_t offset, uint32_t length,
             const SharedRef<MemBuffer>& memory);
  TIFF* OpenLibrary(TiffSource* source);
  bool ReadHeaderFrom(TIFF* tif, ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette);
  bool DecodeFrom(TIFF* tif, ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                  ImageCancelFunction cancel, void* cancel_argument);
  bool BeginRowsFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                     const SharedRef<MemBuffer>& memory);
  // Decodes strip `strip` of row mode into the strip buffer.
  bool DecodeRowStrip(uint32_t strip);
  // Moves to the next strip of row mode, decoding it when `decode`.
  bool NextRowStrip(bool decode);

  std::unique_ptr<ImageStream> stream_;
  std::unique_ptr<ImageStream> row_stream_;
  // What libtiff's handles read through (one for whole-image calls, one for
  // row mode).
  TiffSource whole_source_;
  TiffSource row_source_;
  TIFF* rows_ = nullptr;
  uint32_t strip_count_ = 0;
  uint32_t rows_left_ = 0;      // rows of the cached strip not yet consumed
  uint32_t next_strip_ = 0;
  uint32_t rows_per_strip_ = 0;
  uint32_t last_strip_rows_ = 0;
  uint32_t cached_rows_ = 0;    // rows of the cached strip
  bool cached_decoded_ = false;
  uint32_t strips_decoded_ = 0;
  uint32_t* strip_buffer_ = nullptr;
  uint32_t clip_top_ = 0;
  uint32_t row_bytes_ = 0;
  uint32_t image_width_ = 0;
  uint32_t image_height_ = 0;
  HeapAllocator* heap_ = nullptr;  // Borrowed: the pixel buffer's heap.
  std::unique_ptr<Mutex> mutex_;
};

}  // namespace qel
