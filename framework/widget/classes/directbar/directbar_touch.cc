// The direct bar's touch handling: one finger at a time. A press opens the
// bar and highlights the item under it, moving along the bar highlights the
// item under the finger in the balloon, and the release chooses it. A
// finger that has left the widget still selects within the hit margin of
// the bar's x position.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "framework/widget/classes/directbar/directbar_parts.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

constexpr uint32_t kPanelPress = 0x41;
constexpr uint32_t kPanelRelease = 0x42;
constexpr uint32_t kPanelMove = 0x43;
constexpr uint32_t kPanelEnter = 0x44;
constexpr uint32_t kPanelLeave = 0x45;
constexpr int32_t kPointers = 8;

constexpr uint32_t kCurveLinear = 0;
constexpr uint32_t kCurveEaseOut = 0x15;
constexpr uint32_t kModeFlush = 1;
constexpr uint32_t kModeReplace = 2;
constexpr float kBalloonFadeMs = 60.0f;
constexpr float kTextFadeMs = 40.0f;
constexpr float kClearFadeMs = 200.0f;
// 2 + 108 x 0.7 + 20.
constexpr float kBalloonTextX = 97.6f;

// The pointer index is the low byte of the event data, so it can be as high as 255 and needs a
// range check before it indexes the pointer records.
int32_t PointerOf(const WidgetEvent* event) { return static_cast<int32_t>(event->data & 0xFF); }


}  // namespace

// The key is the combined one that FinishAnimation() takes, property plus slot. AnimateDrawObj()
// wants the two apart, hence the subtraction. Only the opacity changes; the rest of the part's
// current colour is kept.
void Directbar::FadePart(uint8_t slot, uint32_t key, float alpha, float ms, uint32_t mode) {
  DrawObj* part = WidgetBase::GetDrawObj(slot);
  if (part == nullptr) return;
  Vector4 colour = part->GetColorVector();
  colour.w = alpha;
  (void)AnimateDrawObj(slot, key - slot, colour,
                       TimerOrNone(kCurveLinear, 0, kTimerRepeatForever, ms, nullptr), mode);
}

// Returns the width inside the margins in x and the height of one item's band in y. It divides by
// the item count, so ItemIndexAt() rules out zero before calling it.
Vector2 Directbar::GetListMetrics() const {
  const float pitch = (size_.y - 2.0f * kDirectbarListMargin) / static_cast<float>(item_count_);
  return Vector2(size_.x - 2.0f * kDirectbarListMargin, pitch);
}

// Maps a height, measured upwards from the bar's centre, to an item counted from the top. With 400
// units inside the margins and four items, the pitch is 100: y = 50 gives (200 - 50) / 100 = 1.5,
// item 1, and y = -250 gives 4.5, held to item 3. The result is -1 only without items.
int32_t Directbar::ItemIndexAt(float y) const {
  if (item_count_ == 0) return -1;
  const float pitch = GetListMetrics().y;
  float v = ((size_.y - 2.0f * kDirectbarListMargin) * 0.5f - y) / pitch;
  // NaN (a zero-height bar) and anything above the first band give item 0.
  if (!(v >= 0.0f)) v = 0.0f;
  // The limit comes before the cast because converting a float too large for the integer type is
  // undefined.
  v = std::min(v, static_cast<float>(item_count_ - 1));
  return static_cast<int32_t>(v);
}

// Intersects the pointer's ray with the plane z = 0. The point is written only on success, so
// callers must test the result before they read it.
bool Directbar::PointerPoint(int32_t pointer, Vector4* point) {
  if (environment_ == nullptr || pointer < 0 || pointer >= kPointers) return false;
  const TouchRay& ray = environment_->pointers_[0][pointer].ray;
  HitRecord hit;
  if (IntersectRay(ray.origin, ray.point, Vector4(0.0f, 0.0f, 0.0f, 1.0f),
                   Vector4(0.0f, 0.0f, 1.0f, 0.0f), &hit) != 1) {
    return false;
  }
  *point = hit.parentPoint;
  return true;
}

// Highlights one item: the balloon and its text fade in, and depending on bit 1 of the type word
// either the balloon moves beside the item or the item's line is marked in the label. It sends no
// callback; the callers do that where one is due. An index out of range changes nothing.
void Directbar::SelectItem(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= items_.size()) return;
  const float w = size_.x;
  const float h = size_.y;
  const float pitch = GetListMetrics().y;
  // The centre of the item's band, lowered by 5, then held within limits that follow the bar's
  // height: a bar 488 high allows -210 to 200. Below a height of 78 the lower limit exceeds the
  // upper one, and the upper, tested last, wins.
  float y = h * 0.5f - (static_cast<float>(index) + 0.5f) * pitch - kDirectbarListMargin - 5.0f;
  const float low = -((h - 88.0f) * 0.5f) - 10.0f;
  const float high = (h - 88.0f) * 0.5f;
  if (y < low) y = low;
  if (y > high) y = high;
  const bool mirrored = (type_word_ & 1) != 0;
  // The balloon stands on the opposite side to the one the labels slide to when closing: for a bar
  // 60 wide, x is 80, or -80 with bit 0 set.
  const float balloon_x = mirrored ? -(w + 20.0f) : w + 20.0f;
  const float text_x = mirrored ? -kBalloonTextX : kBalloonTextX;

  DrawObj* balloon = WidgetBase::GetDrawObj(kDirectbarPartBalloon);
  if (balloon != nullptr) {
    (void)FinishAnimation(kDirectbarBalloonColourKey);
    FadePart(kDirectbarPartBalloon, kDirectbarBalloonColourKey, 1.0f, kBalloonFadeMs,
             kModeReplace);
  }
  if ((type_word_ & 2) == 0) {
    if (balloon != nullptr) {
      (void)FinishAnimation(kDirectbarBalloonPositionKey);
      balloon->SetSize(Vector4(kDirectbarBalloonSize, kDirectbarBalloonSize, 0.0f, 0.0f));
      (void)AnimateDrawObj(
          kDirectbarPartBalloon, kDrawObjKeyPosition, Vector4(balloon_x, y, 0.0f, 0.0f),
          TimerOrNone(kCurveEaseOut, 0, kTimerRepeatForever, kBalloonFadeMs, nullptr),
          kModeReplace);
    }
  } else if (TextObj* label = DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartLabel))) {
    const float selection[4] = {0.5f, 0.8f, 1.0f, 0.8f};
    (void)label->SetSelectionColor(selection);
    // Finds the item's first character by skipping one line feed per item before it, which works
    // because the label holds one item a line. In "AB\nCDE\nF", item 1 starts after the feed at 2,
    // so the selection is offset 3, length 3.
    uint32_t start = 0;
    for (int32_t line = 0; line < index; ++line) {
      const int32_t feed = label_text_.Find(u"\n", start, 1);
      if (feed < 0) break;
      start = static_cast<uint32_t>(feed) + 1;
    }
    (void)label->SetSelection(start, items_[static_cast<size_t>(index)].Length());
  }
  if (DrawObj* text = WidgetBase::GetDrawObj(kDirectbarPartBalloonText)) {
    (void)FinishAnimation(kDirectbarTextPositionKey);
    (void)FinishAnimation(kDirectbarTextColourKey);
    (void)SetDrawObjString(items_[static_cast<size_t>(index)].Data(), kDirectbarPartBalloonText);
    text->SetPos(Vector4(text_x, y + 4.0f, 0.0f, 0.0f));
    // The opacity drops to 0 before the fade is set up, so each new text fades in from nothing
    // instead of carrying on from the last one's opacity.
    Vector4 colour = text->GetColorVector();
    colour.w = 0.0f;
    text->SetColor(colour);
    FadePart(kDirectbarPartBalloonText, kDirectbarTextColourKey, 1.0f, kTextFadeMs, kModeReplace);
  }
  highlighted_item_ = index;
}

// Removes the highlight in the way the balloon type calls for: types 0 and 1 vanish at once, while
// 2 and 3 lose the label's selection colour and fade out over 200 ms. Higher types are left alone.
// highlighted_item_ is not touched, so a caller that wants the same item to count as new again has
// to reset it.
void Directbar::ClearSelection() {
  const uint32_t balloon_type = type_word_ & 0xF;
  if (balloon_type <= 1) {
    for (uint8_t slot : {kDirectbarPartBalloon, kDirectbarPartBalloonText}) {
      (void)FinishAnimation(slot == kDirectbarPartBalloon ? kDirectbarBalloonColourKey
                                                          : kDirectbarTextColourKey);
      if (DrawObj* part = WidgetBase::GetDrawObj(slot)) {
        Vector4 colour = part->GetColorVector();
        colour.w = 0.0f;
        part->SetColor(colour);
      }
    }
  } else if (balloon_type <= 3) {
    if (TextObj* label = DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartLabel))) {
      const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
      (void)label->SetSelectionColor(clear);
    }
    (void)FinishAnimation(kDirectbarBalloonColourKey);
    FadePart(kDirectbarPartBalloon, kDirectbarBalloonColourKey, 0.0f, kClearFadeMs, kModeFlush);
    (void)FinishAnimation(kDirectbarTextColourKey);
    if (DirectbarTextPart(WidgetBase::GetDrawObj(kDirectbarPartBalloonText)) != nullptr) {
      FadePart(kDirectbarPartBalloonText, kDirectbarTextColourKey, 0.0f, kClearFadeMs,
               kModeFlush);
    }
  }
}

// The bar acts first, so the base class sees an event that may already be marked consumed. The
// base gets the event in every case, null included.
int32_t Directbar::OnPanelTouch(WidgetEvent* event) {
  if (event != nullptr) HandleBarTouch(event, event->Code());
  return WidgetBase::OnPanelTouch(event);
}

// Dispatches on the state. A press leads from closed or open to tracking, leaving leads to
// tracking outside, entering leads back, and a release in either tracking state returns to the
// rest state. A hidden bar ignores touches.
void Directbar::HandleBarTouch(WidgetEvent* event, uint32_t code) {
  // Without items there is nothing to choose, and pointer indexes past the
  // environment's records have no touch point.
  if (item_count_ == 0 || PointerOf(event) >= kPointers) return;
  switch (bar_state_) {
    case kDirectbarOpen:
      OnTouchOpenOrClosed(event, code, false);
      break;
    case kDirectbarTracking:
      OnTouchTracking(event, code);
      break;
    case kDirectbarTrackingOutside:
      OnTouchOutside(event, code);
      break;
    case kDirectbarClosed:
      OnTouchOpenOrClosed(event, code, true);
      break;
    default:
      break;
  }
}

void Directbar::OnTouchOpenOrClosed(WidgetEvent* event, uint32_t code, bool closed) {
  // A second finger is ignored for as long as one is tracked.
  if (code != kPanelPress || tracked_pointer_ >= 0) return;
  const int32_t pointer = PointerOf(event);
  tracked_pointer_ = pointer;
  // Sent before the move, so the receiver still finds the bar closed. A press on a bar that is
  // already open sends nothing.
  if (closed) Notify(kDirectbarPressCallback, 0);
  MoveToState(kDirectbarTracking);
  Vector4 point;
  // Without a touch point the height counts as 0, the bar's centre: with four items that selects
  // item 2. The first highlight is not reported; only a later move to another item is.
  SelectItem(ItemIndexAt(PointerPoint(pointer, &point) ? point.y : 0.0f));
  event->MarkConsumed();
}

void Directbar::OnTouchTracking(WidgetEvent* event, uint32_t code) {
  const int32_t pointer = PointerOf(event);
  if (pointer != tracked_pointer_) return;
  Vector4 point;
  // Taken before the switch, since a release moves the bar before it works out the item.
  const bool has_point = PointerPoint(pointer, &point);
  switch (code) {
    case kPanelRelease: {
      MoveToState(RestState());
      // The choice comes from the release point and not from highlighted_item_, so it is right
      // even if no move event came before it.
      const int32_t index = ItemIndexAt(has_point ? point.y : 0.0f);
      ClearSelection();
      Notify(kDirectbarChosenCallback, static_cast<uint32_t>(index));
      // Needed when the rest state is open: AnimateToState() clears the tracked pointer only on
      // closing, and a stale one would block the next press.
      tracked_pointer_ = -1;
      event->MarkConsumed();
      break;
    }
    case kPanelMove: {
      const int32_t index = ItemIndexAt(has_point ? point.y : 0.0f);
      if (index != highlighted_item_) {
        SelectItem(index);
        Notify(kDirectbarHighlightCallback, static_cast<uint32_t>(index));
      }
      event->MarkConsumed();
      break;
    }
    case kPanelLeave:
      // The highlight stays as it is; the next event outside decides whether the finger is still
      // near enough to keep it.
      MoveToState(kDirectbarTrackingOutside);
      Notify(kDirectbarLeftCallback, 0);
      event->MarkConsumed();
      break;
    default:
      break;
  }
}

void Directbar::OnTouchOutside(WidgetEvent* event, uint32_t code) {
  const int32_t pointer = PointerOf(event);
  if (pointer != tracked_pointer_) return;
  const float h = size_.y;
  Vector4 point;
  bool inside = false;
  int32_t index = -1;
  if (PointerPoint(pointer, &point)) {
    // Nearness is measured from the bar's x position and has to be less than the margin: with a
    // margin of 30 and the bar at 100, x = 71 counts and x = 130 does not. The height must lie
    // strictly between the top and bottom edges.
    const float dx = std::fabs(point.x - position_.x);
    const float dy = h * 0.5f - point.y;
    inside = dx < hit_margin_ && dy > 0.0f && dy < h;
    if (inside) {
      // The bands here divide the full height, without the list margins: 400 high with four items,
      // y = 50 gives 150 / 100, item 1. The minimum guards against the division rounding up to the
      // item count near the bottom edge.
      index = std::min(static_cast<int32_t>(dy / (h / static_cast<float>(item_count_))),
                       static_cast<int32_t>(item_count_) - 1);
    }
  }
  // Runs for every event of the tracked pointer, also when no touch point was found. Resetting the
  // highlighted item makes a return to the same item select and report it again.
  if (!inside) {
    ClearSelection();
    highlighted_item_ = -1;
  }
  switch (code) {
    case kPanelRelease:
      MoveToState(RestState());
      ClearSelection();
      if (inside) {
        Notify(kDirectbarChosenCallback, static_cast<uint32_t>(index));
      } else {
        Notify(kDirectbarCancelCallback, 0);
      }
      tracked_pointer_ = -1;
      highlighted_item_ = -1;
      event->MarkConsumed();
      break;
    case kPanelMove:
      if (inside && index != highlighted_item_) {
        SelectItem(index);
        Notify(kDirectbarHighlightCallback, static_cast<uint32_t>(index));
      }
      event->MarkConsumed();
      break;
    case kPanelEnter:
      // Entering selects nothing by itself; the next move in the tracking state does.
      MoveToState(kDirectbarTracking);
      event->MarkConsumed();
      break;
    default:
      break;
  }
}

void Directbar::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {
  WidgetBase::OnTouchCaptureChanged(panel, pointer, notify);
  // A bar already at rest has finished its touch, so losing the capture afterwards must not report
  // a cancel. A capture still held means the touch goes on.
  if (!capture_map_.empty() || bar_state_ == RestState()) return;
  Notify(kDirectbarCancelCallback, 0);
  // Tested again because the cancel callback may have moved the bar itself.
  if (bar_state_ != RestState()) MoveToState(RestState());
}

}  // namespace qel::widget
