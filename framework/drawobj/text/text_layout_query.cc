// Queries on the results of the last pass, the caret and the selection.
// They run on the thread that owns the widgets and read results that the
// text thread writes outside the lock: the state word, checked first, keeps
// them away while a placement is pending or running.
#include <cmath>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_layout_pass.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

// Covers the line feed, and also the value 0, which GetLineInfo uses for a position beyond the
// text.
bool IsControl(char16_t c) { return c < 0x0020 || (c >= 0x007F && c <= 0x009F); }

// A line's extent in positions: [first, end).
uint32_t LineFirst(const TextLine& line) { return line.runs.empty() ? 0 : line.runs[0]->first; }
// Relies on the runs being in text order, so that the last one ends the line. A line without runs
// gives 0 for both ends, an empty extent.
uint32_t LineEnd(const TextLine& line) {
  if (line.runs.empty()) return 0;
  const GlyphRun& last = *line.runs.back();
  return last.first + last.count;
}

}  // namespace

// Null stands both for an index out of range and for an empty slot, so callers need one test.
const TextLine* TextLayout::LineAt(uint32_t index) const {
  return index < lines_.size() ? lines_[index] : nullptr;
}

int32_t TextLayout::GetLayoutSize(float* width, float* height) const {
  if (!ResultsValid()) return kTextErrorNoResults;
  if (width != nullptr) *width = laid_width_;
  if (height != nullptr) *height = laid_height_;
  return kTextOk;
}

// On an axis that adjusts to the text the size is the laid one, otherwise the one set as a
// property.
int32_t TextLayout::GetSize(float* width, float* height) const {
  if (!ResultsValid()) return kTextErrorNoResults;
  if (width != nullptr) {
    *width = params_.Has(TextLayoutParams::kAdjustX) ? laid_width_ : params_.size[0];
  }
  if (height != nullptr) {
    *height = params_.Has(TextLayoutParams::kAdjustY) ? laid_height_ : params_.size[1];
  }
  return kTextOk;
}

int32_t TextLayout::GetLineCount(uint32_t* count) const {
  // Tests only the layout bits, requested and running: placing lines again does not change how
  // many there are, so the count stays readable while a position step is pending.
  if ((GetState() & 0x0011) != 0) return kTextErrorNoResults;
  if (count == nullptr) return kTextErrorBadArgument;
  *count = static_cast<uint32_t>(lines_.size());
  return kTextOk;
}

int32_t TextLayout::GetGlyphInfo(uint32_t pos, TextGlyphInfo* info) const {
  if (!ResultsValid()) return kTextErrorNoResults;
  if (info == nullptr || pos >= char_count_) return kTextErrorBadArgument;
  const TextLine* line = LineAt(chars_[pos].line);
  if (line == nullptr) return kTextErrorBadArgument;
  // Placements are relative to their line, so a line at x 20 with a character at 15 gives 35.
  info->x = line->rect.x + chars_[pos].x;
  info->line = chars_[pos].line;
  return kTextOk;
}

int32_t TextLayout::GetLineInfo(uint32_t index, TextLineInfo* info) const {
  if (!ResultsValid()) return kTextErrorNoResults;
  const TextLine* line = LineAt(index);
  if (info == nullptr || line == nullptr) return kTextErrorBadArgument;
  info->rect = line->rect;
  info->ascent = line->ascent;
  // An ascent of 30 gives 4.5, cut to 4.
  info->descent = std::trunc(line->ascent * 0.15f);
  info->first = LineFirst(*line);
  info->count = 0;
  if (!line->runs.empty()) {
    const uint32_t end = LineEnd(*line);
    info->count = end - info->first;
    const WString& laid = LaidStore().GetString();
    const uint32_t closing = end - 1;
    // The bound lets through the end position, one past the last unit. A line covering "ab" and a
    // line feed spans [0, 3); position 2 is a control character, so the count drops from 3 to 2.
    const char16_t c = closing <= laid.Length() ? laid.Data()[closing] : 0;
    if (info->count > 0 && IsControl(c)) --info->count;
  }
  return kTextOk;
}

uint32_t TextLayout::LineFromY(float y) const {
  uint32_t best = 0;
  float best_distance = 0.0f;
  bool have_best = false;
  for (uint32_t i = 0; i < lines_.size(); ++i) {
    const TextLine* line = lines_[i];
    if (line == nullptr) continue;
    const float d = std::fabs(line->rect.y + line->rect.height * 0.5f - y);
    if (have_best && d > best_distance) break;
    if (!have_best || d <= best_distance) {
      best = i;
      best_distance = d;
      have_best = true;
    }
  }
  return best;
}

uint32_t TextLayout::PosFromX(float x, uint32_t index, bool allow_end) const {
  const TextLine* line = LineAt(index);
  // While the text is empty the lines may belong to the placeholder, whose positions mean nothing
  // in the text, so the answer is 0.
  if (LaidStore().GetLength() == 0 || text_.GetLength() == 0 || line == nullptr) return 0;
  const uint32_t first = LineFirst(*line);
  const uint32_t end = std::min(LineEnd(*line), char_count_);
  uint32_t best = 0;
  float best_distance = 0.0f;
  for (uint32_t p = first; p < end; ++p) {
    const float d = std::fabs(line->rect.x + chars_[p].x - x);
    // Pen positions are taken to grow along the line, so the first larger distance ends the
    // search. With pens at 0, 10 and 20, x 14 gives the second character, and x 15, a tie, gives
    // the third.
    if (p > first && d > best_distance) break;
    best = p;
    best_distance = d;
  }
  // Lets a selection take in the last character: with the last pen at 20 and the right edge at 30,
  // x 28 is nearer to the edge and gives the line's end.
  if (allow_end && std::fabs(line->rect.x + line->rect.width - x) < best_distance) {
    return LineEnd(*line);
  }
  return best;
}

int32_t TextLayout::GetPosFromPoint(const float point[2], uint32_t* pos) const {
  if (!ResultsValid()) return kTextErrorNoResults;
  if (point == nullptr || pos == nullptr) return kTextErrorBadArgument;
  *pos = PosFromX(point[0], LineFromY(point[1]), false);
  return kTextOk;
}

int32_t TextLayout::SetCaretFromPoint(const float point[2]) {
  uint32_t pos = 0;
  if (const int32_t rc = GetPosFromPoint(point, &pos); rc < 0) return rc;
  if (pos != caret_) {
    caret_ = pos;
    UpdateCaretRect();
  }
  return kTextOk;
}

int32_t TextLayout::SetSelectionFromPoints(const float a[2], const float b[2]) {
  if (!ResultsValid()) return kTextErrorNoResults;
  if (a == nullptr || b == nullptr) return kTextErrorBadArgument;
  // An empty text has nothing to select; the stored selection is left as it is.
  if (text_.GetLength() == 0) return kTextOk;
  const uint32_t pa = PosFromX(a[0], LineFromY(a[1]), true);
  const uint32_t pb = PosFromX(b[0], LineFromY(b[1]), true);
  // Ordering the two ends makes the direction of the drag irrelevant: positions 7 and 3 give start
  // 3 and length 4.
  selection_start_ = std::min(pa, pb);
  selection_length_ = std::max(pa, pb) - selection_start_;
  UpdateSelectionRects();
  return kTextOk;
}

// The caret can lie outside the results, since SetCaretPos stores any position. The signed 64-bit
// type holds every line index as well as the -1.
int64_t TextLayout::CheckedCaretLine() const {
  if (caret_ >= char_count_) return -1;
  const uint32_t line = chars_[caret_].line;
  if (LineAt(line) == nullptr) return -1;
  return line;
}

int32_t TextLayout::MoveCaretTo(uint32_t pos) {
  if (pos != caret_) {
    caret_ = pos;
    UpdateCaretRect();
  }
  return kTextOk;
}

int32_t TextLayout::MoveCaretUp() {
  if (!ResultsValid()) return kTextErrorNoResults;
  const int64_t line = CheckedCaretLine();
  if (line < 0) return kTextErrorBadArgument;
  if (line == 0) return kTextOk;
  // The target column is the caret's present pen x. No earlier column is remembered, so passing
  // through a short line can change the column for the moves that follow.
  const float x = lines_[line]->rect.x + chars_[caret_].x;
  return MoveCaretTo(PosFromX(x, static_cast<uint32_t>(line - 1), false));
}

int32_t TextLayout::MoveCaretDown() {
  if (!ResultsValid()) return kTextErrorNoResults;
  const int64_t line = CheckedCaretLine();
  if (line < 0) return kTextErrorBadArgument;
  if (line + 1 >= static_cast<int64_t>(lines_.size())) return kTextOk;
  const float x = lines_[line]->rect.x + chars_[caret_].x;
  return MoveCaretTo(PosFromX(x, static_cast<uint32_t>(line + 1), false));
}

int32_t TextLayout::MoveCaretLeft() {
  if (!ResultsValid()) return kTextErrorNoResults;
  const int64_t line = CheckedCaretLine();
  if (line < 0) return kTextErrorBadArgument;
  // At the start of a line the caret goes to the last position of the line above: with lines [0,
  // 5) and [5, 9), it moves from 5 to 4.
  if (caret_ > LineFirst(*lines_[line])) return MoveCaretTo(caret_ - 1);
  if (line == 0) return kTextOk;
  const TextLine* previous = lines_[line - 1];
  return MoveCaretTo(previous != nullptr ? LineEnd(*previous) - 1 : caret_);
}

int32_t TextLayout::MoveCaretRight() {
  if (!ResultsValid()) return kTextErrorNoResults;
  const int64_t line = CheckedCaretLine();
  if (line < 0) return kTextErrorBadArgument;
  const TextLine& here = *lines_[line];
  // The mirror of MoveCaretLeft: from 4, the last position of [0, 5), the caret goes to 5 on the
  // next line. At the last position of the last line it stays and the call still succeeds.
  if (!here.runs.empty() && caret_ + 1 < LineEnd(here)) return MoveCaretTo(caret_ + 1);
  const TextLine* next = LineAt(static_cast<uint32_t>(line + 1));
  if (next != nullptr) return MoveCaretTo(LineFirst(*next));
  return kTextOk;
}

int32_t TextLayout::SetCaretPos(uint32_t pos) {
  LayoutLockHold hold(lock_);
  // Stored before the results are checked, so the new position is kept even when the call answers
  // kTextErrorNoResults; only the caret's rectangle is then not updated.
  caret_ = pos;
  if (!ResultsValid()) return kTextErrorNoResults;
  UpdateCaretRect();
  return kTextOk;
}

int32_t TextLayout::GetCaretPos(uint32_t* pos) const {
  if (pos == nullptr) return kTextErrorBadArgument;
  *pos = caret_;
  return kTextOk;
}

int32_t TextLayout::SetSelection(uint32_t start, uint32_t length) {
  LayoutLockHold hold(lock_);
  // As with the caret, the selection is kept even if no valid results exist to draw it from.
  selection_start_ = start;
  selection_length_ = length;
  if (!ResultsValid()) return kTextErrorNoResults;
  UpdateSelectionRects();
  return kTextOk;
}

int32_t TextLayout::GetSelection(uint32_t* start, uint32_t* length) const {
  if (start == nullptr || length == nullptr) return kTextErrorBadArgument;
  *start = selection_start_;
  *length = selection_length_;
  return kTextOk;
}

void TextLayout::UpdateCaretRect() {
  if (graphics_ == nullptr) return;
  const int64_t line = CheckedCaretLine();
  // A caret outside the results gets a rectangle of zero height in place of its old one.
  if (line < 0) {
    (void)graphics_->SetCaret(0.0f, 0.0f, 0.0f);
    return;
  }
  const TextLine& here = *lines_[line];
  (void)graphics_->SetCaret(here.rect.x + chars_[caret_].x, here.rect.y, here.rect.height);
}

void TextLayout::UpdateSelectionRects() {
  if (graphics_ == nullptr) return;
  std::vector<TextRect> rects;
  const uint64_t s = selection_start_;
  const uint64_t e = s + selection_length_;
  // The end is exclusive but its placement is read too, so it must also have an entry in chars_.
  // If either end is out of range, the empty list passed below replaces the old rectangles.
  if (s < char_count_ && e < char_count_) {
    const uint32_t ls = chars_[s].line;
    const uint32_t le = chars_[e].line;
    if (ls <= le && le < lines_.size()) {
      for (uint32_t l = ls; l <= le; ++l) {
        if (lines_[l] == nullptr) continue;
        TextRect r = lines_[l]->rect;
        // The last line's width is set before the first line's start is taken off, so that a
        // selection within one line works: from x 10 to x 40 it gives 40 - 10 = 30. Over several
        // lines, the first runs to its right edge and those between are covered whole.
        if (l == le) r.width = chars_[e].x;
        if (l == ls) {
          r.x += chars_[s].x;
          r.width -= chars_[s].x;
        }
        // Drops empty pieces, such as a selection of length 0 or a last line on which nothing is
        // selected.
        if (r.width > 0.0f && r.height > 0.0f) rects.push_back(r);
      }
    }
  }
  (void)graphics_->SetSelectionRects(rects.data(), static_cast<int32_t>(rects.size()));
}

}  // namespace qel
