// With QRT_GPU_DUMP_DIR set, read-backs are written there as PNG to look at.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qel::test {

// Writes one RGBA image as an 8-bit PNG through libpng, returning without effect when the variable
// is unset or the file cannot be opened. Rows go out from the top and must be tightly packed: with
// w = 64, row 2 starts at byte 2 * 64 * 4 = 512, so rgba needs w * h * 4 bytes.
inline void DumpPng(const std::string& name, uint32_t w, uint32_t h,
                    const std::vector<uint8_t>& rgba) {
  const char* dir = std::getenv("QRT_GPU_DUMP_DIR");
  if (dir == nullptr) return;
  FILE* file = std::fopen((std::string(dir) + "/" + name + ".png").c_str(), "wb");
  if (file == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < h; ++y) png_write_row(png, rgba.data() + size_t{y} * w * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

}  // namespace qel::test
