/*
 * Stores changes to a text's parameters, styles, string and placeholder, and records in the state
 * word how much of the layout has to be redone. A setter holds the layout lock while it compares
 * and stores, then marks only the steps the change affects; the getters here take no lock. Changes
 * to the text store go through MarkStore, which turns the store's result into the setter's answer.
 * Discard clears everything at once when no pass is running, and otherwise leaves a bit for the
 * running pass.
 */
#include "framework/drawobj/text/text_layout.h"

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout_pass.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

namespace {

// What a change of each flag property marks (ids 9 to 17 in order).
constexpr uint16_t kFlagMarks[] = {
    TextLayout::kMarkPosition,  // adjust_x
    TextLayout::kMarkPosition,  // adjust_y
    TextLayout::kMarkRender,    // condense_x
    TextLayout::kMarkRender,    // condense_y
    TextLayout::kMarkLayout,    // word_wrap
    TextLayout::kMarkLayout,    // kinsoku
    TextLayout::kMarkLayout,    // ellipsis
    TextLayout::kMarkLayout,    // one glyph run per character
    TextLayout::kMarkRender,    // lay out without rendering (when cleared)
};

// Ids 9, 13 and 17 give 0x0001, 0x0010 and 0x0100. The id must have passed IsFlagId first, since
// an id below 9 would make the shift count negative.
uint16_t FlagBit(int32_t id) { return static_cast<uint16_t>(1u << (id - TextLayout::kFirstFlag)); }

bool IsFlagId(int32_t id) { return id >= TextLayout::kFirstFlag && id <= TextLayout::kLastFlag; }

// Shared by the vector setter and getter, so both accept the same ids; null means the id names no
// vector property.
float* VectorSlot(TextLayoutParams* params, int32_t id) {
  switch (id) {
    case TextLayout::kSize: return params->size;
    case TextLayout::kVisiblePos: return params->visible_pos;
    case TextLayout::kVisibleSize: return params->visible_size;
    default: return nullptr;
  }
}

}  // namespace

TextLayout::TextLayout(TextGraphics* graphics, RecursiveMutex* lock)
    : graphics_(graphics), lock_(lock) {}

// Takes no lock, so no pass may still be using the layout. The layout deletes its graphics and
// placeholder, but not the lock, which it shares.
TextLayout::~TextLayout() {
  GlobalFree(chars_);
  for (TextLine* line : lines_) delete line;
  delete placeholder_;
  delete graphics_;
}

uint16_t TextLayout::SetStateBits(uint16_t bits) {
  return state_.fetch_or(bits, std::memory_order_acq_rel);
}

uint16_t TextLayout::ClearStateBits(uint16_t bits) {
  return state_.fetch_and(static_cast<uint16_t>(~bits), std::memory_order_acq_rel);
}

// The word is read again after the bits are set, so the answer can also show bits that the text
// queue changed in between. A 16-bit word widened to int32_t cannot be negative and so cannot be
// mistaken for an error code.
int32_t TextLayout::Mark(uint16_t bits) {
  if (bits != 0) SetStateBits(bits);
  return GetState();
}

int32_t TextLayout::MarkStore(int32_t rc) {
  // Tested before the sign, because an unchanged store is a success for the caller: it gets the
  // current word and no work is marked.
  if (rc == kTextErrorUnchanged) return GetState();
  if (rc < 0) return rc;
  return Mark(kMarkLayout);
}

// ---- Properties ---------------------------------------------------------------------

int32_t TextLayout::SetIntProperty(int32_t id, int32_t value) {
  LayoutLockHold hold(lock_);
  int8_t* align = nullptr;
  switch (id) {
    case kAlignX: align = &params_.align_x; break;
    case kAlignY: align = &params_.align_y; break;
    case kTextAlign: align = &params_.text_align; break;
    case kMaxLineCount: {
      const auto lines = static_cast<uint16_t>(value);
      if (lines == params_.max_line_count) return GetState();
      params_.max_line_count = lines;
      return Mark(kMarkLayout);
    }
    default: return kTextErrorBadArgument;
  }
  // Narrowed before the comparison, so that the value compared is the one that would be stored.
  const auto stored = static_cast<int8_t>(value);
  if (stored == *align) return GetState();
  *align = stored;
  // Alignment moves finished lines without breaking them again, so the layout bit stays clear.
  return Mark(kMarkPosition);
}

int32_t TextLayout::GetIntProperty(int32_t id, int32_t* value) const {
  if (value == nullptr) return kTextErrorBadArgument;
  switch (id) {
    case kAlignX: *value = params_.align_x; return kTextOk;
    case kAlignY: *value = params_.align_y; return kTextOk;
    case kTextAlign: *value = params_.text_align; return kTextOk;
    case kMaxLineCount: *value = params_.max_line_count; return kTextOk;
    default: return kTextErrorBadArgument;
  }
}

int32_t TextLayout::SetFloatProperty(int32_t id, float value) {
  LayoutLockHold hold(lock_);
  float* slot = id == kLineSpace ? &params_.line_space
                : id == kLinePitch ? &params_.line_pitch
                                   : nullptr;
  if (slot == nullptr) return kTextErrorBadArgument;
  if (*slot == value) return GetState();
  *slot = value;
  return Mark(kMarkLayout);
}

int32_t TextLayout::GetFloatProperty(int32_t id, float* value) const {
  if (value == nullptr) return kTextErrorBadArgument;
  if (id == kLineSpace) {
    *value = params_.line_space;
  } else if (id == kLinePitch) {
    *value = params_.line_pitch;
  } else {
    return kTextErrorBadArgument;
  }
  return kTextOk;
}

int32_t TextLayout::SetVectorProperty(int32_t id, const float value[2]) {
  LayoutLockHold hold(lock_);
  float* slot = VectorSlot(&params_, id);
  if (slot == nullptr || value == nullptr) return kTextErrorBadArgument;
  const bool changed_x = slot[0] != value[0];
  const bool changed_y = slot[1] != value[1];
  // The size is stored before deciding what to mark, so it is kept even when the text adjusts to
  // its content and nothing needs redoing. With kAdjustX set, a change of width alone marks
  // nothing, but the new width counts once the flag is cleared.
  if (id == kSize) {
    slot[0] = value[0];
    slot[1] = value[1];
    // A size only moves the text on an axis that does not adjust to it.
    if ((changed_x && !params_.Has(TextLayoutParams::kAdjustX)) ||
        (changed_y && !params_.Has(TextLayoutParams::kAdjustY))) {
      // Wrapping and the ellipsis depend on the box, so they need the lines broken again; without
      // them a new size only shifts the lines.
      const bool rebreak = params_.Has(TextLayoutParams::kWordWrap) ||
                           params_.Has(TextLayoutParams::kEllipsis);
      return Mark(rebreak ? kMarkLayout : kMarkPosition);
    }
    return GetState();
  }
  if (!changed_x && !changed_y) return GetState();
  slot[0] = value[0];
  slot[1] = value[1];
  // A scroll reaches the graphics at once; the render mark below then has the glyph runs drawn
  // again for the new window.
  if (id == kVisiblePos) {
    // Without graphics there is nothing to scroll.
    if (graphics_ == nullptr) return GetState();
    (void)graphics_->SetVisiblePos(value[0], value[1]);
    (void)graphics_->Update();
  }
  return Mark(kMarkRender);
}

int32_t TextLayout::GetVectorProperty(int32_t id, float value[2]) const {
  // The cast only lets both directions share VectorSlot; nothing is written through the pointer
  // here.
  const float* slot = VectorSlot(const_cast<TextLayoutParams*>(&params_), id);
  if (slot == nullptr || value == nullptr) return kTextErrorBadArgument;
  value[0] = slot[0];
  value[1] = slot[1];
  return kTextOk;
}

int32_t TextLayout::SetBoolProperty(int32_t id, uint8_t value) {
  LayoutLockHold hold(lock_);
  if (!IsFlagId(id)) return kTextErrorBadArgument;
  const uint16_t bit = FlagBit(id);
  const bool on = value != 0;
  if (params_.Has(bit) == on) return GetState();
  params_.flags = static_cast<uint16_t>(on ? params_.flags | bit : params_.flags & ~bit);
  // Switching rendering off leaves nothing to redo. Switching it back on clears the bit and falls
  // through to a render mark, since passes may have skipped drawing meanwhile.
  if (bit == TextLayoutParams::kNoRender && on) return GetState();
  // The table is indexed from the first flag: word wrap, id 13, reads entry 4 and marks a full
  // layout.
  return Mark(kFlagMarks[id - kFirstFlag]);
}

int32_t TextLayout::GetBoolProperty(int32_t id, uint8_t* value) const {
  if (!IsFlagId(id) || value == nullptr) return kTextErrorBadArgument;
  *value = params_.Has(FlagBit(id)) ? 1 : 0;
  return kTextOk;
}

// ---- Styles and text ----------------------------------------------------------------

int32_t TextLayout::SetRangeFloatStyle(int32_t index, uint32_t pos, uint32_t count, float value) {
  LayoutLockHold hold(lock_);
  return MarkStore(text_.SetRangeFloat(index, pos, count, value));
}

int32_t TextLayout::SetRangeColorStyle(int32_t index, uint32_t pos, uint32_t count,
                                       const float colour[4]) {
  if (colour == nullptr) return kTextErrorBadArgument;
  LayoutLockHold hold(lock_);
  // A colour goes through MarkStore like the other styles, so it marks a full layout and not just
  // a render.
  return MarkStore(text_.SetRangeColor(index, pos, count, colour));
}

int32_t TextLayout::SetRangeFlagStyle(int32_t index, uint32_t pos, uint32_t count,
                                      uint8_t value) {
  LayoutLockHold hold(lock_);
  return MarkStore(text_.SetRangeFlag(index, pos, count, value));
}

int32_t TextLayout::SetRangeTextStyle(uint32_t pos, uint32_t count, const TextStyle& style) {
  LayoutLockHold hold(lock_);
  return MarkStore(text_.SetRangeStyle(pos, count, style));
}

int32_t TextLayout::GetRangeFloatStyle(int32_t index, uint32_t pos, float* value) const {
  return text_.GetFloatAt(index, pos, value);
}

int32_t TextLayout::GetRangeColorStyle(int32_t index, uint32_t pos, float colour[4]) const {
  return text_.GetColorAt(index, pos, colour);
}

int32_t TextLayout::GetRangeFlagStyle(int32_t index, uint32_t pos, uint8_t* value) const {
  return text_.GetFlagAt(index, pos, value);
}

int32_t TextLayout::GetRangeTextStyle(uint32_t pos, TextStyle* style) const {
  return text_.GetStyleAt(pos, style);
}

int32_t TextLayout::SetString(const WString& string) {
  LayoutLockHold hold(lock_);
  const int32_t rc = text_.SetString(string);
  // An unchanged or refused string leaves here, before the caret and the selection are touched.
  if (rc != kTextOk) return MarkStore(rc);
  caret_ = text_.GetLength();
  selection_start_ = 0;
  selection_length_ = 0;
  return Mark(kMarkLayout);
}

int32_t TextLayout::ReplaceString(uint32_t pos, uint32_t count, const WString& string) {
  LayoutLockHold hold(lock_);
  const int32_t rc = text_.ReplaceString(pos, count, string);
  if (rc != kTextOk) return MarkStore(rc);
  const uint64_t n = string.Length();
  // Summed in 64 bits, so a large count cannot wrap the end round to a small position.
  const uint64_t end = uint64_t{pos} + count;
  // A caret behind the replaced range shifts by the difference in length, and one inside it lands
  // after the new text. With 5 units put in place of [2, 5), a caret at 10 moves to 12 and one at
  // 4 moves to 7. A caret before the range stays.
  if (pos <= caret_) {
    caret_ = static_cast<uint32_t>(end < caret_ ? caret_ - count + n : pos + n);
  }
  // Inserted text never widens a selection.
  const uint64_t start = selection_start_;
  const uint64_t stop = start + selection_length_;
  // Counts the selected units left of the range plus those right of it. Selection [4, 10) with [6,
  // 8) replaced keeps 2 + 2 = 4. When the range lies wholly outside the selection the sum is at
  // least the old length, for example 8 for [0, 2), and the test below leaves the length alone.
  const uint64_t kept = (start < pos ? pos - start : 0) + (end < stop ? stop - end : 0);
  if (kept < selection_length_) selection_length_ = static_cast<uint32_t>(kept);
  // The start follows the caret's rule, so a start inside the replaced range moves behind the
  // inserted text.
  if (pos <= selection_start_) {
    selection_start_ =
        static_cast<uint32_t>(end < selection_start_ ? selection_start_ - count + n : pos + n);
  }
  return Mark(kMarkLayout);
}

int32_t TextLayout::GetString(WString* string) const {
  if (string == nullptr) return kTextErrorBadArgument;
  *string = text_.GetString();
  // A copy whose length differs from the store's is reported as a failed allocation.
  return string->Length() == text_.GetLength() ? kTextOk : kTextErrorNoMemory;
}

int32_t TextLayout::GetLength(uint32_t* length) const {
  if (length == nullptr) return kTextErrorBadArgument;
  *length = text_.GetLength();
  return kTextOk;
}

int32_t TextLayout::GetStringData(const char16_t** data, uint32_t* length) const {
  if (data == nullptr || length == nullptr) return kTextErrorBadArgument;
  *data = text_.GetStringData();
  *length = text_.GetLength();
  return kTextOk;
}

int32_t TextLayout::SetPlaceholder(const WString& string) {
  LayoutLockHold hold(lock_);
  if (placeholder_ == nullptr) {
    // With no placeholder yet, an empty string needs none, so nothing is allocated or marked.
    if (string.IsEmpty()) return kTextOk;
    TextStyle style = text_.run_count() > 0 ? text_.GetRuns().front()->style : TextStyle();
    float colour[4];
    (void)style.GetColor(TextStyle::kFontColor, colour);
    // Halves the alpha of the copied style only: 0.8 becomes 0.4, and the text's own run keeps its
    // colour.
    colour[3] *= 0.5f;
    (void)style.SetColor(TextStyle::kFontColor, colour);
    (void)style.SetFlag(TextStyle::kMask, 0);
    GlobalPtr<TextStore> made_placeholder = MakeGlobal<TextStore>(style);
    placeholder_ = made_placeholder ? made_placeholder.Detach() : nullptr;
    // A store without a single run counts as a failed allocation. It is deleted and the pointer
    // cleared, so that a later call tries again from the start.
    if (placeholder_ != nullptr && placeholder_->run_count() == 0) {
      delete placeholder_;
      placeholder_ = nullptr;
    }
    if (placeholder_ == nullptr) return kTextErrorNoMemory;
  }
  // Marks a layout whenever the placeholder changes, even while the text is not empty and the
  // placeholder is not the one laid out.
  return MarkStore(placeholder_->SetString(string));
}

const TextStore& TextLayout::LaidStore() const {
  return placeholder_ != nullptr && text_.GetLength() == 0 ? *placeholder_ : text_;
}

// ---- Discard and reset --------------------------------------------------------------

void TextLayout::Discard() {
  LayoutLockHold hold(lock_);
  // A running pass writes the results outside the lock, so holding the lock does not make them
  // free to delete. The discard bit leaves that to the pass.
  if ((GetState() & kRunningMask) == 0) {
    Reset();
  } else {
    SetStateBits(kDiscard);
  }
  // Only the request bits go; kQueued and kWaiting stay, because they belong to the text queue.
  ClearStateBits(kRequestMask);
}

void TextLayout::DropResults() {
  GlobalFree(chars_);
  // The pointer and count are reset together, since the queries check positions against
  // char_count_ before reading chars_.
  chars_ = nullptr;
  char_count_ = 0;
  for (TextLine* line : lines_) delete line;
  lines_.clear();
  laid_width_ = 0.0f;
  laid_height_ = 0.0f;
  if (graphics_ != nullptr) (void)graphics_->InvalidateAll();
}

// Empties the store directly, because the layout's own SetString would also mark a layout and move
// the caret.
void TextLayout::Reset() {
  DropResults();
  (void)text_.SetString(WString());
}

}  // namespace qel
