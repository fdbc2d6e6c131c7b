/*
 * Collects changes to a text's window, scale, caret, selection and entries for a later update.
 * Setters compare under the lock and set flags only for real differences, so repeating a value
 * costs no new clipping. Entries are only marked here, while colours are packed and stored without
 * lock or flag.
 */
#include "framework/drawobj/text/text_graphics_base.h"

#include "framework/drawobj/text/text_colour.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

// Holds the (optional) shared graphics lock for a scope.
class GraphicsLock {
 public:
  explicit GraphicsLock(TextGraphicsBase* graphics) : graphics_(graphics) { graphics_->Lock(); }
  ~GraphicsLock() { graphics_->Unlock(); }
  GraphicsLock(const GraphicsLock&) = delete;
  GraphicsLock& operator=(const GraphicsLock&) = delete;

 private:
  TextGraphicsBase* graphics_;
};

bool SetPair(float pair[2], float x, float y) {
  // NaN never equals itself, so a NaN coordinate counts as a change on every call.
  if (pair[0] == x && pair[1] == y) return false;
  pair[0] = x;
  pair[1] = y;
  return true;
}

}  // namespace

TextGraphicsBase::TextGraphicsBase(RecursiveMutex* lock) : lock_(lock) {}

TextGraphicsBase::~TextGraphicsBase() {
  // Includes entries marked removed that no Update has deleted yet.
  for (TextGraphicsEntry* entry : entries_) delete entry;
}

void TextGraphicsBase::Lock() {
  if (lock_ != nullptr) lock_->Lock();
}

void TextGraphicsBase::Unlock() {
  if (lock_ != nullptr) lock_->Unlock();
}

int32_t TextGraphicsBase::SetVisiblePos(float x, float y) {
  GraphicsLock lock(this);
  if (SetPair(visible_pos_, x, y)) {
    // Entries, caret and selection are all clipped to the window, so moving it makes all three
    // stale.
    changes_ |= kChangedVisiblePos | kClipEntries | kClipCaret | kClipSelection;
  }
  return kTextOk;
}

int32_t TextGraphicsBase::SetVisibleSize(float width, float height) {
  GraphicsLock lock(this);
  if (SetPair(visible_size_, width, height)) {
    changes_ |= kChangedVisibleSize | kClipEntries | kClipCaret | kClipSelection;
  }
  return kTextOk;
}

int32_t TextGraphicsBase::SetScale(float x, float y) {
  GraphicsLock lock(this);
  // No clip flag is needed: clipping works in text coordinates, before the scale applies.
  if (SetPair(scale_, x, y)) changes_ |= kChangedScale;
  return kTextOk;
}

int32_t TextGraphicsBase::SetCaret(float x, float y, float height) {
  GraphicsLock lock(this);
  // Called first and kept in a variable, so the position is stored whether or not the height
  // differs.
  const bool moved = SetPair(caret_pos_, x, y);
  if (moved || caret_height_ != height) {
    caret_height_ = height;
    changes_ |= kClipCaret;
  }
  return kTextOk;
}

int32_t TextGraphicsBase::SetSelectionRects(const TextRect* rects, int32_t count) {
  GraphicsLock lock(this);
  // Null rects or a count of 0 or less mean an empty selection, which clears the stored one.
  const size_t n = (rects != nullptr && count > 0) ? static_cast<size_t>(count) : 0;
  bool differs = n != selection_rects_.size();
  // Runs only when the sizes match, so the index is valid in both lists.
  for (size_t i = 0; !differs && i < n; ++i) differs = !(rects[i] == selection_rects_[i]);
  if (differs) {
    selection_rects_.assign(rects, rects + n);
    changes_ |= kClipSelection;
  }
  return kTextOk;
}

int32_t TextGraphicsBase::InvalidateEntry(TextGraphicsEntry* entry) {
  GraphicsLock lock(this);
  if (entry != nullptr && entry->removed == 0) {
    // Not deleted here, because the draw list may still point to it. A second call finds the mark
    // and sets no flags.
    entry->removed = 1;
    changes_ |= kChangedEntries | kClipEntries;
  }
  return kTextOk;
}

int32_t TextGraphicsBase::InvalidateAll() {
  GraphicsLock lock(this);
  for (TextGraphicsEntry* entry : entries_) {
    if (entry->removed == 0) {
      entry->removed = 1;
      // Set inside the loop, so nothing is flagged when no entry was left to mark.
      changes_ |= kChangedEntries | kClipEntries;
    }
  }
  return kTextOk;
}

void TextGraphicsBase::SetCaretColor(const float colour[4]) {
  caret_color_ = PackTextColour(colour);
}

void TextGraphicsBase::SetSelectionColor(const float colour[4]) {
  selection_color_ = PackTextColour(colour);
}

void TextGraphicsBase::GetCaretColor(float colour[4]) const {
  for (int i = 0; i < 4; ++i) {
    // Red comes from the lowest byte: the default colour's 0x8C is 140, giving about 0.549.
    colour[i] = static_cast<float>((caret_color_ >> (8 * i)) & 0xFF) / 255.0f;
  }
}

}  // namespace qel
