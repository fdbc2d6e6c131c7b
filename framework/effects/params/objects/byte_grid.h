// ByteGrid: a view of a byte image of width x height, one byte per (x, y),
// row after row. It does not own the bytes. At checks its bounds in debug
// builds; callers stay within 0 <= x < width, 0 <= y < height.
#pragma once

#include <cassert>
#include <cstdint>

namespace qel {

struct ByteGrid {
  void Init(uint8_t* bytes, uint32_t w, uint32_t h) {
    data = bytes;
    width = w;
    height = h;
    count = w * h;
    last_column = w - 1;
    last_row = h - 1;
  }
  uint8_t* At(uint32_t x, uint32_t y) const {
    assert(x < width && y < height);
    return data + x + width * y;
  }

  uint8_t* data = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t count = 0;
  uint32_t last_column = 0;
  uint32_t last_row = 0;
};

}  // namespace qel
