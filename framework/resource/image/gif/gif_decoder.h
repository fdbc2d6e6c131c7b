// GifDecoder: the first frame of a GIF file over giflib, as Index8 with a
// 256-entry Rgba8888 palette (the frame's colour map, else the global one;
// entries past the map opaque black; the graphic control's transparent index
// with alpha 0). Pixels outside the frame hold the screen's background
// index. Decoded whole, so clipping and resizing happen afterwards.
//
// Header reads and decodes hold the decoder's lock "TovQelImageGifMutex" and
// open and close giflib within the call. Codes: kImageErrorUnsupported for a
// global colour map whose size does not match its depth, kImageErrorCancelled,
// kImageErrorSourceSeek; a header that giflib refuses leaves the general
// code of the opening routine, and a decode that fails otherwise (giflib's
// failures, a frame outside the screen, a graphic control block of another
// length) reads as kImageErrorBrokenData. Buffers of the wrong shape fail
// without a code.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"

namespace qel {

class ImageStream;
class Mutex;

class GifDecoder final : public ImageDecoder {
 public:
  GifDecoder();
  ~GifDecoder() override;
  // False when the heap had no room for the decoder's stream.
  bool IsWhole() const { return stream_ != nullptr; }

  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // False: GIF pixels are always decoded.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

 private:
  bool Position(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                const SharedRef<MemBuffer>& memory);
  bool ReadHeaderFrom(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette);
  bool DecodeFrom(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                  ImageCancelFunction cancel, void* cancel_argument);

  std::unique_ptr<ImageStream> stream_;
  std::unique_ptr<Mutex> mutex_;
};

}  // namespace qel
