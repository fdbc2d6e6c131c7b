// PikDecoder: reads the first picture of a PIK file (its first image block
// and first palette block) and points the image's entries at their data where
// it lies. It works only from memory, through an in-place image source; its
// decode mode stays Whole. Broken data of any kind (chunks outside their
// parent or shorter than a header, payloads, tables or entries outside the
// data, shapes that no longer match the info) fails with
// kImageErrorBrokenData.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_decoder.h"

namespace qel {

class PikDecoder final : public ImageDecoder {
 public:
  PikDecoder() = default;

  // Not from a file: false.
  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  // Not decoded, only pointed into: false.
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // The entries of both buffers (already sized from the info) get their
  // data pointers into `memory`.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  // Fills the info and shapes both buffers.
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

  // Where the first picture's first image and palette block payloads start
  // (0 when missing); false when the chunk tree is broken.
  static bool FindBlocks(const uint8_t* data, uint32_t size, uint32_t* image_payload,
                         uint32_t* palette_payload);

 private:
  bool Broken(const char* what);
  // A buffer shape the decoder could not set: out of memory when the
  // buffer's entry table found no room, else broken data.
  bool ShapeFailed(const char* what);
};

}  // namespace qel
