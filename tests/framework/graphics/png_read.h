// Reads a PNG file back as RGBA rows, for tests that look at shown frames.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::test {

struct PngPixels {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  // RGBA bytes as one word, red in the low byte.
  uint32_t At(uint32_t x, uint32_t y) const {
    uint32_t word = 0;
    std::memcpy(&word, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return word;
  }
};

inline PngPixels ReadPng(const std::string& path) {
  PngPixels result;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  image.format = PNG_FORMAT_RGBA;
  result.width = image.width;
  result.height = image.height;
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}

// The file that holds shown frame `number` (from 1) in a folder the
// display's PNG sink writes: the frame's own, or, as a frame that repeats
// the one before is counted but not written again, that of the last frame
// before it that changed the screen. Empty when there is none.
inline std::string ShownFramePath(const std::filesystem::path& folder, int number) {
  for (; number > 0; --number) {
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%05d.png", number);
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec)) return (folder / name).string();
  }
  return "";
}

// What shown frame `number` showed, read back (not ok when none was written).
inline PngPixels ReadShownFrame(const std::filesystem::path& folder, int number) {
  const std::string path = ShownFramePath(folder, number);
  return path.empty() ? PngPixels() : ReadPng(path);
}

}  // namespace qel::test
