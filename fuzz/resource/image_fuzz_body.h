// What the image decoder fuzz targets share. Input: an 8-byte control head
// (scale mode, clip x, y, width, height, output width, output height, and a
// flags byte whose bit 0 reads the image through a File), then the encoded
// image. Each run reads the header, decodes the whole picture, then decodes a
// clipped, scaled picture. Nothing may crash, overrun or hang; every failed
// open and every failed decode leaves its own code (the last error is cleared
// before each call, so a code left by an earlier call cannot stand in for
// it); pixels handed out cover the rows they claim.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/resource/file/memory_file.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline qel::SharedRef<qel::Image> OpenImage(const std::vector<uint8_t>& bytes, int32_t format,
                                            bool through_file) {
  const auto size = static_cast<uint32_t>(bytes.size());
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  if (!through_file) return qel::Image::CreateFromMemory(bytes.data(), size, nullptr, format);
  const qel::SharedRef<qel::File> file = qel::MemoryFile::Create(bytes.data(), size);
  if (!file) return {};
  return qel::Image::CreateFromFile(file, nullptr, format, 0, size);
}

inline void CheckPixels(const qel::SharedRef<qel::Image>& image) {
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  const qel::ImageEntry pixels = image->GetPixels();
  if (pixels.data == nullptr) {
    Check(qel::GetImageError() != 0);
    return;
  }
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  Check(uint64_t{pixels.size} >= image->GetRowPitch(0) * static_cast<uint64_t>(h));
}

// The run described above, for an image of `format`.
inline int FuzzImage(const uint8_t* data, size_t size, int32_t format) {
  if (size < 8) return 0;
  const uint8_t* head = data;
  // The image gets a block of its own, so that reads past it are caught.
  const std::vector<uint8_t> bytes(data + 8, data + size);
  if (bytes.empty()) return 0;
  const bool through_file = (head[7] & 1) != 0;
  {
    qel::SharedRef<qel::Image> image = OpenImage(bytes, format, through_file);
    if (!image) {
      Check(qel::GetImageError() != 0);
      return 0;
    }
    CheckPixels(image);
  }
  qel::SharedRef<qel::Image> image = OpenImage(bytes, format, through_file);
  if (!image) return 0;
  static_cast<void>(image->SetClipRect(head[1] % 64, head[2] % 64, head[3] % 64 + 1,
                                       head[4] % 64 + 1));
  static_cast<void>(image->SetOutputSize(head[5] % 64 + 1, head[6] % 64 + 1, head[0] % 9));
  CheckPixels(image);
  return 0;
}

}  // namespace fuzz
