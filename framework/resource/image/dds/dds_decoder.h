// DdsDecoder: DirectDraw Surface files (magic "DDS ", a 124-byte header, then
// the levels), used where they lie: uncompressed 32-, 24- and 8-bit layouts
// and DXT1, DXT3 and DXT5 blocks, a mipmap chain as levels. Cube maps are
// recognised by the header read but refused when decoding; volume textures
// are refused.
//
// A file must hold its whole header and every level it declares, and
// declare at most 16 levels; anything else is refused as broken data. Only
// from memory, through an in-place image source.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_decoder.h"

namespace qel {

// The parsed header.
struct DdsLayout {
  static constexpr uint32_t kMaxFaces = 6;
  static constexpr uint32_t kMaxLevels = 16;

  const uint8_t* data = nullptr;  // the file's first byte
  int32_t pixel_format = -1;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t level_count = 0;
  uint32_t face_count = 0;
  const uint8_t* levels[kMaxFaces][kMaxLevels] = {};
  int32_t error = 0;
};

// The pixel format of a header's pixel-format block (flags at 80, FourCC at
// 84, bit count at 88, masks at 92 to 104), or -1.
int32_t DdsPixelFormatToPixelFormat(const uint8_t* header);
// Bytes of one level of `format` at width x height (0 for other formats).
uint64_t DdsLevelByteSize(int32_t format, uint32_t width, uint32_t height);
// Fills `layout` from the file's bytes. A missing magic or a volume texture
// leaves the reset layout; an unsupported layout sets kImageErrorUnsupported,
// a file too short for its header or levels, or with more than 16 levels,
// kImageErrorBrokenData.
void ParseDdsHeader(const uint8_t* data, uint64_t size, DdsLayout* layout);

class DdsDecoder final : public ImageDecoder {
 public:
  DdsDecoder() = default;

  // Not from a file, and not decoded: false.
  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // Points level i of the pixel buffer at face 0's level i.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  // Fills the info and shapes the pixel buffer (levels x 1).
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

  const DdsLayout& Layout() const { return layout_; }

 private:
  bool Refused(int32_t code, const char* what);

  DdsLayout layout_;
};

}  // namespace qel
