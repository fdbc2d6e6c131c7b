// TextGraphics: the drawn half of a text's drawing state and its draw.
//
// Update (on the main-loop thread, under the shared lock) deletes the
// entries marked removed, rebuilds the draw list, copies the changed window
// and scale and clips entries, caret and selection again, as the change
// flags say; until then the previous drawn state keeps being drawn. Draw
// (same thread, without the lock) sends, in this order: run backgrounds,
// the selection, each run's glyph image (shadow and emboss by its style)
// with its underline and strike line, then the caret. Everything is clipped
// to the visible window except underline and strike lines, which are
// dropped whole when their top lies outside the window's vertical extent.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawobj/text/text_graphics_base.h"

namespace qel {

class Drawer;

class TextGraphics final : public TextGraphicsBase {
 public:
  // The caret's width in text units.
  static constexpr float kCaretWidth = 3.0f;
  // The height of underline and strike lines.
  static constexpr float kLineHeight = 2.0f;

  explicit TextGraphics(RecursiveMutex* lock);
  ~TextGraphics() override;

  [[nodiscard]] int32_t Update() override;
  // `world` is the object's world matrix (column-major), `colour` its colour.
  [[nodiscard]] int32_t Draw(const float world[16], const float colour[4],
                             TextDrawSink* sink) override;
  // The same through the draw object's drawer (TextDrawerSink).
  [[nodiscard]] int32_t Draw(const float world[16], const float colour[4], Drawer* drawer);
  // A new entry, drawn from the next Update on. kTextErrorNoMemory when it
  // cannot be allocated.
  [[nodiscard]] int32_t AddEntry(const TextRect& rect, const SharedRef<TextStyle>* style,
                                 Surface* const* surface, TextGraphicsEntry** entry,
                                 float glyph_offset, float glyph_width) override;
  // Moves the entry and clips it again at once; no change flag.
  [[nodiscard]] int32_t SetEntryRect(TextGraphicsEntry* entry, const TextRect& rect) override;

  // The drawn state, for tests.
  const std::vector<TextGraphicsEntry*>& draw_list() const { return draw_list_; }
  TextRect DrawnWindow() const;
  const float* drawn_scale() const { return drawn_scale_; }
  const float* drawn_caret_pos() const { return drawn_caret_pos_; }
  float drawn_caret_height() const { return drawn_caret_height_; }
  const std::vector<TextRect>& drawn_selection() const { return drawn_selection_; }

  // The number of live TextGraphics.
  static uint32_t LiveCountForTesting();

 private:
  void Send(TextDrawSink* sink, const float text_matrix[16], TextQuad* quad) const;

  std::vector<TextGraphicsEntry*> draw_list_;  // not owned
  float drawn_visible_pos_[2] = {0.0f, 0.0f};
  float drawn_visible_size_[2] = {0.0f, 0.0f};
  float drawn_scale_[2] = {1.0f, 1.0f};
  float drawn_caret_pos_[2] = {0.0f, 0.0f};
  float drawn_caret_height_ = 0.0f;
  std::vector<TextRect> drawn_selection_;
};

}  // namespace qel
