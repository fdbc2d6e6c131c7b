// The results of the layout step: lines of glyph runs.
//
// A GlyphRun is a stretch of consecutive characters of one style that is
// drawn as one bitmap; a TextLine holds its runs in x order. Distances are
// layout units (pixels of the text surface before any condense scale), x to
// the right and y downward.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawobj/text/text_graphics_entry.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// Where a character sits: its pen x from its line's left edge, and its line.
struct CharPlacement {
  float x;
  uint32_t line;
};

class GlyphRun : public GlobalHeapObject {
 public:
  static constexpr uint8_t kEmoji = 0x01;     // one glyph of the emoji image font
  static constexpr uint8_t kEllipsis = 0x02;  // ends with three full stops

  GlyphRun() = default;
  virtual ~GlyphRun() = default;
  GlyphRun(const GlyphRun&) = delete;
  GlyphRun& operator=(const GlyphRun&) = delete;

  float width = 0.0f;     // extent by advances
  float height = 0.0f;    // line height of its font
  float bearing = 0.0f;   // offset of the image from the run's pen start
  float inkWidth = 0.0f;  // bitmap width in layout units: pixelWidth x scale
  float ascent = 0.0f;
  uint16_t pixelWidth = 0;
  uint16_t pixelHeight = 0;
  uint32_t first = 0;
  uint32_t count = 0;  // a line's last run counts the line feed or end position
  SharedRef<TextStyle> style;
  uint8_t flags = 0;
  TextGraphicsEntry* entry = nullptr;  // not owned: the TextGraphics' entry
  float scale = 1.0f;                  // the glyphs' surface scale
};

// trunc(v), made even by rounding an odd value up (line widths and the
// laid-out height are kept whole and even so that centring stays on whole
// pixels).
float WholeEven(float v);

// The bitmap side of `extent` layout units at surface scale `scale`:
// ceiling(extent / scale), held to 0..65535.
uint16_t PixelExtent(float extent, float scale);

class TextLine : public GlobalHeapObject {
 public:
  TextLine(float x, float y) : rect{x, y, 0.0f, 0.0f} {}
  // Deletes its runs.
  virtual ~TextLine();
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  // Appends a run whose first character lies at pen x `first_x`; the first
  // run, or one with a width, sets the line's width to first_x + width
  // (whole and even) and raises its height and ascent. kTextErrorNoMemory
  // when the run array cannot grow.
  [[nodiscard]] int32_t AddGlyphRun(GlyphRun* run, float first_x);
  // Width, height and ascent again from the remaining runs (the width not
  // made whole); `chars` gives the runs' first pen x.
  void Recompute(const CharPlacement* chars);
  // Removes and deletes the runs from `index` on.
  void TruncateRuns(size_t index);

  TextRect rect;
  float ascent = 0.0f;
  std::vector<GlyphRun*> runs;  // owned
};

}  // namespace qel
