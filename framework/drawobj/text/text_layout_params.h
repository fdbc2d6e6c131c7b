// The layout parameters of a text, which the "textobj" properties set by id.
#pragma once

#include <cstdint>

namespace qel {

// Alignments: 0 start (left or top), 1 centre, 2 end; other values act
// like 0.
struct TextLayoutParams {
  static constexpr uint16_t kAdjustX = 0x0001;
  static constexpr uint16_t kAdjustY = 0x0002;
  static constexpr uint16_t kCondenseX = 0x0004;
  static constexpr uint16_t kCondenseY = 0x0008;
  static constexpr uint16_t kWordWrap = 0x0010;
  static constexpr uint16_t kKinsoku = 0x0020;
  static constexpr uint16_t kEllipsis = 0x0040;
  static constexpr uint16_t kRunPerChar = 0x0080;  // every character a glyph run of its own
  static constexpr uint16_t kNoRender = 0x0100;    // lay out without rendering

  virtual ~TextLayoutParams() = default;

  bool Has(uint16_t flag) const { return (flags & flag) != 0; }

  int8_t align_x = 0;
  int8_t align_y = 0;
  int8_t text_align = 0;
  uint16_t flags = kKinsoku;
  uint16_t max_line_count = 0;  // 0: no limit
  float line_space = 0.0f;      // added between lines when line_pitch is 0
  float line_pitch = 0.0f;      // top to top, when not 0
  float size[2] = {0.0f, 0.0f};
  float visible_pos[2] = {0.0f, 0.0f};
  float visible_size[2] = {0.0f, 0.0f};  // 0 or less: the box's size on that axis
};

}  // namespace qel
