// TextGraphicsBase: the pending half of a text's drawing state, which the
// text thread (and the layout's setters on the main thread) change under the
// shared graphics lock: the entries of rendered glyph runs, the visible
// window, the scale, the caret and the selection, with a byte of change
// flags that tell TextGraphics::Update what to carry over to the drawn half.
// The appearance values (caret visibility and colours) are read directly by
// the draw and take no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawobj/text/text_graphics_entry.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class RecursiveMutex;
class Surface;
class TextDrawSink;
struct TextQuad;

class TextGraphicsBase : public GlobalHeapObject {
 public:
  // Change flags.
  static constexpr uint8_t kChangedEntries = 0x01;
  static constexpr uint8_t kChangedVisiblePos = 0x02;
  static constexpr uint8_t kChangedVisibleSize = 0x04;
  static constexpr uint8_t kChangedScale = 0x08;
  static constexpr uint8_t kClipEntries = 0x10;
  static constexpr uint8_t kClipCaret = 0x20;
  static constexpr uint8_t kClipSelection = 0x40;

  static constexpr uint32_t kDefaultCaretColor = 0xFF00F78C;
  static constexpr uint32_t kDefaultSelectionColor = 0x4D999999;

  // `lock` is the shared graphics lock (not owned); null takes no lock.
  explicit TextGraphicsBase(RecursiveMutex* lock);
  // Deletes every entry.
  virtual ~TextGraphicsBase();
  TextGraphicsBase(const TextGraphicsBase&) = delete;
  TextGraphicsBase& operator=(const TextGraphicsBase&) = delete;

  void Lock();
  void Unlock();

  // Each stores a new value (floats compared with ==) and then sets its
  // flags; an unchanged value sets none. 0.
  [[nodiscard]] int32_t SetVisiblePos(float x, float y);
  [[nodiscard]] int32_t SetVisibleSize(float width, float height);
  [[nodiscard]] int32_t SetScale(float x, float y);
  [[nodiscard]] int32_t SetCaret(float x, float y, float height);
  [[nodiscard]] int32_t SetSelectionRects(const TextRect* rects, int32_t count);
  // Marks the entry (or every entry) for deletion at the next Update, which
  // until then keeps drawing it.
  [[nodiscard]] int32_t InvalidateEntry(TextGraphicsEntry* entry);
  [[nodiscard]] int32_t InvalidateAll();

  void SetCaretVisible(uint8_t visible) { caret_visible_ = visible; }
  void GetCaretVisible(uint8_t* visible) const { *visible = caret_visible_; }
  // Components limited to 1.0, times 255, truncated (negatives and NaN 0).
  void SetCaretColor(const float colour[4]);
  void SetSelectionColor(const float colour[4]);
  void GetCaretColor(float colour[4]) const;

  [[nodiscard]] virtual int32_t Update() = 0;
  [[nodiscard]] virtual int32_t Draw(const float world[16], const float colour[4],
                                     TextDrawSink* sink) = 0;
  [[nodiscard]] virtual int32_t AddEntry(const TextRect& rect, const SharedRef<TextStyle>* style,
                                         Surface* const* surface, TextGraphicsEntry** entry,
                                         float glyph_offset, float glyph_width) = 0;
  [[nodiscard]] virtual int32_t SetEntryRect(TextGraphicsEntry* entry, const TextRect& rect) = 0;

  uint8_t changes() const { return changes_; }
  uint32_t entry_count() const { return entry_count_; }
  uint32_t caret_color() const { return caret_color_; }
  uint32_t selection_color() const { return selection_color_; }

 protected:
  std::vector<TextGraphicsEntry*> entries_;  // owned, in the order added
  uint32_t entry_count_ = 0;
  float visible_pos_[2] = {0.0f, 0.0f};
  float visible_size_[2] = {0.0f, 0.0f};
  float scale_[2] = {1.0f, 1.0f};
  float caret_pos_[2] = {0.0f, 0.0f};
  float caret_height_ = 0.0f;
  std::vector<TextRect> selection_rects_;
  uint8_t changes_ = 0;
  uint8_t caret_visible_ = 0;
  uint32_t caret_color_ = kDefaultCaretColor;
  uint32_t selection_color_ = kDefaultSelectionColor;
  RecursiveMutex* lock_;
};

}  // namespace qel
