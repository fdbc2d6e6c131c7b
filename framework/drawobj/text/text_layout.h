// TextLayout: the model behind every text object.
//
// How it works: the layout keeps the text with its style runs (TextStore),
// the layout parameters that the text object's properties set by id, the
// caret and the selection, and the results of the last layout pass:
// character placements and lines of glyph runs. It owns the TextGraphics
// that draws those results.
//
// Two threads use it. The thread that owns the widgets calls the setters
// and queries; the text thread runs Render, which copies the text and the
// parameters under the lock, computes without it and commits under it
// again. A 16-bit state word tells the text thread what is to be done:
//
//   0x0001 layout requested (lines broken again), 0x0002 position
//   requested (lines placed again), 0x0004 render requested (glyph runs
//   drawn again); 0x0010, 0x0020, 0x0040 the same steps taken over by a
//   running pass; 0x0100 the layout sits in the text queue; 0x0200 queued
//   and its pass not yet started; 0x0400 discard requested.
//
// Results are valid while neither 0x0002 nor 0x0020 is set, the line count
// while neither 0x0001 nor 0x0010 is: the passes write the results outside
// the lock, and this bit protocol keeps readers away from them meanwhile.
// The word changes only by atomic read-modify-writes, because the text
// queue changes its bits under its own mutex while setters and passes change
// the others under the layout lock.
//
// Setters answer the state word after marking (non-negative) on success, the
// unmarked word when nothing changed, or a negative code of text_result.h.
// Positions count UTF-16 code units.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/drawobj/text/text_layout_params.h"
#include "framework/drawobj/text/text_line.h"
#include "framework/drawobj/text/text_store.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class FontRasterizer;
class RecursiveMutex;
class TextGraphics;
class TextSurfaceCache;
struct GlyphMetrics;
struct FontMetrics;
struct LayoutPass;
struct LineBreaker;

struct TextGlyphInfo {
  virtual ~TextGlyphInfo() = default;
  float x = 0.0f;  // the character's pen x in box coordinates
  uint32_t line = 0;
};

struct TextLineInfo {
  virtual ~TextLineInfo() = default;
  TextRect rect;
  float descent = 0.0f;  // trunc(ascent x 0.15)
  float ascent = 0.0f;
  uint32_t first = 0;
  uint32_t count = 0;  // without a trailing line feed or end position
};

class TextLayout : public GlobalHeapObject {
 public:
  // State word.
  static constexpr uint16_t kRequestLayout = 0x0001;
  static constexpr uint16_t kRequestPosition = 0x0002;
  static constexpr uint16_t kRequestRender = 0x0004;
  static constexpr uint16_t kRequestMask = 0x0007;
  static constexpr uint16_t kRunningLayout = 0x0010;
  static constexpr uint16_t kRunningPosition = 0x0020;
  static constexpr uint16_t kRunningRender = 0x0040;
  static constexpr uint16_t kRunningMask = 0x0070;
  static constexpr uint16_t kQueued = 0x0100;
  static constexpr uint16_t kWaiting = 0x0200;
  static constexpr uint16_t kDiscard = 0x0400;
  // What marking each kind of work sets.
  static constexpr uint16_t kMarkLayout = 0x0007;
  static constexpr uint16_t kMarkPosition = 0x0006;
  static constexpr uint16_t kMarkRender = 0x0004;
  // Property ids.
  static constexpr int32_t kAlignX = 0;
  static constexpr int32_t kAlignY = 1;
  static constexpr int32_t kTextAlign = 2;
  static constexpr int32_t kMaxLineCount = 3;
  static constexpr int32_t kLineSpace = 4;
  static constexpr int32_t kLinePitch = 5;
  static constexpr int32_t kSize = 6;
  static constexpr int32_t kVisiblePos = 7;
  static constexpr int32_t kVisibleSize = 8;
  static constexpr int32_t kFirstFlag = 9;  // adjust_x; 9..17 follow the flag bits in order
  static constexpr int32_t kLastFlag = 17;
  // A pending segment never grows past this many layout units.
  static constexpr float kMaxSegmentWidth = 480.0f;

  // `graphics` is owned (may be null); `lock` is the shared layout lock
  // (null takes no lock).
  TextLayout(TextGraphics* graphics, RecursiveMutex* lock);
  virtual ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // ---- Properties by id --------------------------------------------------------------
  [[nodiscard]] int32_t SetIntProperty(int32_t id, int32_t value);
  [[nodiscard]] int32_t GetIntProperty(int32_t id, int32_t* value) const;
  [[nodiscard]] int32_t SetFloatProperty(int32_t id, float value);
  [[nodiscard]] int32_t GetFloatProperty(int32_t id, float* value) const;
  [[nodiscard]] int32_t SetVectorProperty(int32_t id, const float value[2]);
  [[nodiscard]] int32_t GetVectorProperty(int32_t id, float value[2]) const;
  [[nodiscard]] int32_t SetBoolProperty(int32_t id, uint8_t value);
  [[nodiscard]] int32_t GetBoolProperty(int32_t id, uint8_t* value) const;

  // ---- Styles over ranges and the text --------------------------------------------------
  [[nodiscard]] int32_t SetRangeFloatStyle(int32_t index, uint32_t pos, uint32_t count,
                                           float value);
  [[nodiscard]] int32_t SetRangeColorStyle(int32_t index, uint32_t pos, uint32_t count,
                                           const float colour[4]);
  [[nodiscard]] int32_t SetRangeFlagStyle(int32_t index, uint32_t pos, uint32_t count,
                                          uint8_t value);
  [[nodiscard]] int32_t SetRangeTextStyle(uint32_t pos, uint32_t count, const TextStyle& style);
  [[nodiscard]] int32_t GetRangeFloatStyle(int32_t index, uint32_t pos, float* value) const;
  [[nodiscard]] int32_t GetRangeColorStyle(int32_t index, uint32_t pos, float colour[4]) const;
  [[nodiscard]] int32_t GetRangeFlagStyle(int32_t index, uint32_t pos, uint8_t* value) const;
  [[nodiscard]] int32_t GetRangeTextStyle(uint32_t pos, TextStyle* style) const;

  // A change puts the caret at the new end and clears the selection.
  [[nodiscard]] int32_t SetString(const WString& string);
  // A change moves caret and selection with the text around them.
  [[nodiscard]] int32_t ReplaceString(uint32_t pos, uint32_t count, const WString& string);
  [[nodiscard]] int32_t GetString(WString* string) const;
  [[nodiscard]] int32_t GetLength(uint32_t* length) const;
  [[nodiscard]] int32_t GetStringData(const char16_t** data, uint32_t* length) const;
  // Laid out instead of the text while the text is empty, in the style of
  // the text's first run (taken once, when the placeholder is first made)
  // at half the font colour's opacity and without masking.
  [[nodiscard]] int32_t SetPlaceholder(const WString& string);

  TextGraphics* GetTextGraphics() const { return graphics_; }

  // ---- The state word -------------------------------------------------------------
  uint16_t GetState() const { return state_.load(std::memory_order_acquire); }
  // Atomic: the old word.
  uint16_t SetStateBits(uint16_t bits);
  uint16_t ClearStateBits(uint16_t bits);

  // Drops results and text now, or has the running pass drop them; clears
  // the request bits either way.
  void Discard();
  // Frees the results, empties the text (its one remaining run keeps the
  // last run's style) and marks every graphics entry for removal. Caret,
  // selection, parameters, placeholder and the state word stay.
  void Reset();

  // ---- The layout pass (text thread) ------------------------------------------------
  // One pass over the work requested. Null glyph sources are replaced for
  // the pass by CreateTextRasterizer and CreateEmojiFont. 0, or
  // kTextErrorNoMemory, kTextErrorDiscarded, or the code of a failed step;
  // a failed step drops the results but keeps the text.
  [[nodiscard]] int32_t Render(FontRasterizer* rasterizer, FontRasterizer* emoji,
                               TextSurfaceCache* cache);

  // ---- Results, caret and selection ------------------------------------------------
  [[nodiscard]] int32_t GetLayoutSize(float* width, float* height) const;
  [[nodiscard]] int32_t GetSize(float* width, float* height) const;
  [[nodiscard]] int32_t GetLineCount(uint32_t* count) const;
  [[nodiscard]] int32_t GetGlyphInfo(uint32_t pos, TextGlyphInfo* info) const;
  [[nodiscard]] int32_t GetLineInfo(uint32_t index, TextLineInfo* info) const;
  [[nodiscard]] int32_t GetPosFromPoint(const float point[2], uint32_t* pos) const;
  [[nodiscard]] int32_t SetCaretFromPoint(const float point[2]);
  [[nodiscard]] int32_t SetSelectionFromPoints(const float a[2], const float b[2]);
  [[nodiscard]] int32_t MoveCaretUp();
  [[nodiscard]] int32_t MoveCaretDown();
  [[nodiscard]] int32_t MoveCaretLeft();
  [[nodiscard]] int32_t MoveCaretRight();
  [[nodiscard]] int32_t SetCaretPos(uint32_t pos);
  [[nodiscard]] int32_t GetCaretPos(uint32_t* pos) const;
  [[nodiscard]] int32_t SetSelection(uint32_t start, uint32_t length);
  [[nodiscard]] int32_t GetSelection(uint32_t* start, uint32_t* length) const;

  // ---- For tests and the fuzz target ------------------------------------------------
  const TextLayoutParams& params() const { return params_; }
  const TextStore& text() const { return text_; }
  const TextStore* placeholder() const { return placeholder_; }
  const std::vector<TextLine*>& lines() const { return lines_; }
  const CharPlacement* chars() const { return chars_; }
  uint32_t char_count() const { return char_count_; }
  float laid_width() const { return laid_width_; }
  float laid_height() const { return laid_height_; }

 private:
  // A setter's answer: the word after marking `bits` (none when 0).
  int32_t Mark(uint16_t bits);
  int32_t MarkStore(int32_t rc);
  bool Discarding() const { return (GetState() & kDiscard) != 0; }
  bool ResultsValid() const { return (GetState() & 0x0022) == 0; }
  // Frees placements and lines, and marks every graphics entry for removal.
  void DropResults();
  // The text being laid out: the placeholder while one exists and the text
  // is empty.
  const TextStore& LaidStore() const;
  const TextLine* LineAt(uint32_t index) const;

  // Layout pass steps (text_line_layout.cc).
  [[nodiscard]] int32_t BreakLines(LayoutPass& pass);
  [[nodiscard]] int32_t MeasureChar(LayoutPass& pass, LineBreaker& b, char16_t c, float pen_x,
                                    GlyphMetrics* glyph, bool* emoji) const;
  static bool IsBreakAfter(char16_t c, bool kinsoku);
  bool BreakAllowedAfter(const LayoutPass& pass, uint32_t pos) const;
  void WrapBack(LayoutPass& pass, LineBreaker& b);
  bool BreakInRuns(LayoutPass& pass, LineBreaker& b);
  [[nodiscard]] int32_t EmitGlyphRun(LayoutPass& pass, LineBreaker& b, bool emoji);
  [[nodiscard]] int32_t EllipsizeLine(LayoutPass& pass, uint32_t index);
  [[nodiscard]] int32_t PositionLines(LayoutPass& pass);
  // Render step (text_layout_render.cc).
  [[nodiscard]] int32_t RenderRuns(LayoutPass& pass);
  [[nodiscard]] int32_t RenderLine(LayoutPass& pass, TextLine* line, const TextRect& window);

  // Queries (text_layout_query.cc).
  uint32_t LineFromY(float y) const;
  uint32_t PosFromX(float x, uint32_t line, bool allow_end) const;
  [[nodiscard]] int32_t MoveCaretTo(uint32_t pos);
  // The caret's line, or -1 when the caret is outside the results.
  int64_t CheckedCaretLine() const;
  void UpdateCaretRect();
  void UpdateSelectionRects();

  TextLayoutParams params_;
  TextStore text_;
  TextStore* placeholder_ = nullptr;  // owned
  TextGraphics* graphics_;            // owned
  uint32_t caret_ = 0;
  uint32_t selection_start_ = 0;
  uint32_t selection_length_ = 0;
  float laid_width_ = 0.0f;
  float laid_height_ = 0.0f;
  std::atomic<uint16_t> state_{0};
  CharPlacement* chars_ = nullptr;  // char_count_ entries, global heap
  uint32_t char_count_ = 0;
  std::vector<TextLine*> lines_;  // owned
  RecursiveMutex* lock_;
};

}  // namespace qel
