// Frames for the display's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/tov_display.h"

namespace platform {

// A frame of distinct pixels in a buffer whose rows are longer than the
// frame, as the text view's 480 of 512.
struct TestFrame {
  TestFrame(uint32_t width, uint32_t height, uint32_t pitch, uint8_t seed)
      : memory(static_cast<size_t>(pitch) * height * 4, 0xEE) {
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* pixel = &memory[(static_cast<size_t>(y) * pitch + x) * 4];
        pixel[0] = static_cast<uint8_t>(x * 37 + seed);
        pixel[1] = static_cast<uint8_t>(y * 53 + seed);
        pixel[2] = static_cast<uint8_t>(x * y + seed);
        pixel[3] = static_cast<uint8_t>(x * 11);  // varies, but must not show
      }
    }
    record.size = sizeof(record);
    record.base = memory.data();
    record.pitch = pitch;
    record.pixel_format = kTovDisplayPixelFormatA8B8G8R8;
    record.width = width;
    record.height = height;
  }
  const uint8_t* Pixel(uint32_t x, uint32_t y) const {
    return &memory[(static_cast<size_t>(y) * record.pitch + x) * 4];
  }
  std::vector<uint8_t> memory;
  TovDisplayFrameBuf record{};
};

}  // namespace platform
