// ImageSource: what an Image decodes from.
//
// An image asks its source once to open (which creates the ImageInfo and
// shapes both buffers) and later, whenever it holds no decoded data and its
// pixels are wanted, to decode into those buffers at the info's output size,
// clip rectangle and scale mode. Implementations: the file, memory and
// in-place sources (which own a decoder) and the pixel converters (which read
// another image).
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class ImageBuffer;
class ImageInfo;

class ImageSource : public GlobalHeapObject {
 public:
  virtual ~ImageSource() = default;
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;

  // Reads the header of an image of `format`: creates the info (handed out
  // through `info`, owned by the caller from then on) and shapes both
  // buffers. False, with the reason in the last image error, when the data
  // cannot be an image of that format.
  [[nodiscard]] virtual bool Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                                  ImageBuffer* palette) = 0;
  // Allocates (or adopts) both buffers and fills them. `release` lets a
  // converter free its source image's data afterwards; the cancel pair may be
  // null. On failure the buffers hold nothing and the last image error says
  // why.
  [[nodiscard]] virtual bool Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                                    uint8_t release, ImageCancelFunction cancel,
                                    void* cancel_argument) = 0;
  // The source's own last error (its decoder's; 0 when there is none).
  virtual int32_t GetError() const = 0;
  // Stores the source's own error; false when there is nowhere to keep it.
  virtual bool SetError(int32_t code) = 0;

 protected:
  ImageSource() = default;
};

}  // namespace qel
