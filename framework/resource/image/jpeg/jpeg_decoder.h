// JpegDecoder: JPEG over libjpeg, decoded at a reduced scale where the output
// is smaller (1/2, 1/4 or 1/8, chosen by CalcOutputSize) and clipped while
// reading.
//
// Output: Rgba8888, alpha 255; grey images as grey, four-component images
// as (c x k / 255, m x k / 255, y x k / 255). Never in place nor row by row.
//
// Every interface call holds the decoder's lock "TovQelImageJpgMutex" and
// creates, uses and destroys its own libjpeg decompressor; libjpeg's fatal
// errors return through a long jump that lands inside the call, so no lock
// stays taken and the decompressor (with every block libjpeg took) is always
// destroyed. libjpeg's message codes map by name: an empty image, an
// unsupported frame type or an unknown marker is kImageErrorUnsupported,
// running out of memory kImageErrorNoMemory, anything else
// kImageErrorBrokenData. A source that cannot be positioned is
// kImageErrorSourceSeek, a cancel kImageErrorCancelled.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"

namespace qel {

class JpegImageInfo;
class Mutex;
struct JpegSession;

class JpegDecoder final : public ImageDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder() override;
  // False when the heap had no room for the decoder's session.
  bool IsWhole() const { return session_ != nullptr; }

  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // False: JPEG pixels are always decoded.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  // Chooses the scale of the next decodes (1, 2, 4 or 8) and the size they
  // give.
  [[nodiscard]] bool CalcOutputSize(int32_t source_width, int32_t source_height,
                                    const ImageRect& clip, int32_t requested_width,
                                    int32_t requested_height, int32_t* out_width,
                                    int32_t* out_height) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

  // The info the factory made with this decoder: header reads into it also
  // set its frame properties.
  void SetOwnInfo(JpegImageInfo* info) { own_info_ = info; }
  int32_t GetScaleDenominator() const { return scale_; }

  // The image error of a libjpeg message code.
  static int32_t MapJpegError(int32_t message_code);

 private:
  friend struct JpegSession;

  bool ReadHeaderFrom(ImageInfo* info, ImageBuffer* pixels);
  bool DecodeFrom(ImageInfo* info, ImageBuffer* pixels, ImageCancelFunction cancel,
                  void* cancel_argument);
  bool Position(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                const SharedRef<MemBuffer>& memory);
  bool Failed(int32_t code);

  std::unique_ptr<JpegSession> session_;
  int32_t scale_ = 1;
  JpegImageInfo* own_info_ = nullptr;  // Compared only, never followed.
  std::unique_ptr<Mutex> mutex_;
};

}  // namespace qel
