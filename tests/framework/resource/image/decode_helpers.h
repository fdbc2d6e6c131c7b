// What the decoder tests share: decoding an image from memory or from a File
// with the image core and copying its pixels and palette out, running a
// command-line tool, and reading the files such tools write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/image/fake_sized_file.h"
#include "tests/support/temp_folder.h"

namespace qel::testing {

struct Decoded {
  bool opened = false;
  bool ok = false;
  int32_t error = 0;
  int32_t format = -1;
  int32_t palette_format = -1;
  int32_t width = 0;
  int32_t height = 0;
  uint64_t pitch = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
};

using ImageSetup = std::function<void(Image*)>;

inline Decoded CopyOut(const SharedRef<Image>& image, const ImageSetup& setup) {
  Decoded d;
  if (!image) {
    d.error = GetImageError();
    return d;
  }
  d.opened = true;
  if (setup) setup(image.Get());
  d.format = image->GetPixelFormat();
  d.palette_format = image->GetPaletteFormat();
  image->GetOutputSize(&d.width, &d.height);
  d.pitch = image->GetRowPitch(0);
  // Only the decode's own code counts, not one an earlier call left.
  SetImageError(kImageOk);
  const ImageEntry pixels = image->GetPixels();
  d.error = GetImageError();
  if (pixels.data == nullptr) return d;
  d.ok = true;
  d.pixels.assign(pixels.data, pixels.data + pixels.size);
  const ImageEntry palette = image->GetPalette();
  if (palette.data != nullptr) d.palette.assign(palette.data, palette.data + palette.size);
  return d;
}

inline Decoded DecodeMemory(const std::vector<uint8_t>& bytes, const ImageSetup& setup = {},
                            int32_t format = 0) {
  if (bytes.empty()) return {};
  return CopyOut(Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                         nullptr, format),
                 setup);
}

// Through a File: the image at `offset` of a file that holds `prefix` bytes
// of other data before it.
inline Decoded DecodeFile(const std::vector<uint8_t>& bytes, const ImageSetup& setup = {},
                          uint32_t prefix = 0, int32_t format = 0) {
  std::vector<uint8_t> file_bytes(prefix, 0xA5);
  file_bytes.insert(file_bytes.end(), bytes.begin(), bytes.end());
  SharedRef<FakeSizedFile> file = SharedForTest<FakeSizedFile>(file_bytes);
  return CopyOut(Image::CreateFromFile(file, nullptr, format, prefix,
                                       static_cast<uint32_t>(bytes.size())),
                 setup);
}

// An image that opens but whose decode fails with `code`; the decode for
// further checks.
inline Decoded ExpectDecodeFails(int32_t code, const std::vector<uint8_t>& bytes,
                                 const ImageSetup& setup = {}) {
  const Decoded d = DecodeMemory(bytes, setup);
  EXPECT_TRUE(d.opened);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(code, d.error);
  return d;
}

inline uint32_t PixelAt(const Decoded& d, int32_t x, int32_t y) {
  const size_t at = static_cast<size_t>(y) * d.pitch + 4 * static_cast<size_t>(x);
  return uint32_t{d.pixels[at]} | (uint32_t{d.pixels[at + 1]} << 8) |
         (uint32_t{d.pixels[at + 2]} << 16) | (uint32_t{d.pixels[at + 3]} << 24);
}

// A temporary folder removed at the end of the scope.
using TempFolder = qrt_test::TempFolder;

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether `tool` is on the path.
inline bool HaveTool(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace qel::testing
