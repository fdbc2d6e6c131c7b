// TextBox: the optional scroll bars beside the text and the sizing of the
// text area between them. The horizontal bar lies under the text and the
// vertical bar right of it; the widget's size is the text area plus the
// bars plus the margins, and a hidden bar keeps its room.
#include <algorithm>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box.h"

namespace qel::widget {
namespace {

constexpr uint8_t kBarShownFlag = kFlag1ShownByTransition;
constexpr uint32_t kSizeChangeMask = 0xFF02;
constexpr int32_t kScrollTypeVertical = 0;
constexpr int32_t kScrollTypeHorizontal = 1;
constexpr uint32_t kShowMode = 2;

void HideBar(Scrollbar* bar) {
  bar->state_flags1_ &= static_cast<uint8_t>(~kBarShownFlag);
  (void)bar->HideAnimated(1, 0.0f);
  bar->Hide(nullptr, kShowMode, nullptr, 0.0f);
}

void ShowBar(Scrollbar* bar) {
  // The flag limits ShowAnimated to the change from hidden to shown, so repeated updates of a
  // visible bar do not start it again.
  if ((bar->state_flags1_ & kBarShownFlag) == 0) {
    bar->state_flags1_ |= kBarShownFlag;
    (void)bar->ShowAnimated(1, 0.0f);
  }
  bar->Show(nullptr, kShowMode, nullptr, 0.0f);
}

bool IsTouchBar(Scrollbar* bar) { return bar->IsKindOf(ScrollbarTouch::StaticTypeName()) != 0; }

// A touch bar's drag, for the text box in the callback's word.
void OnHorizontalBarDragged(int32_t, EventHandler*, WidgetEvent*, uintptr_t box) {
  // The word is the TextBox pointer that AttachBar registered with the callback.
  reinterpret_cast<TextBox*>(box)->OnHorizontalBarDrag();
}
void OnVerticalBarDragged(int32_t, EventHandler*, WidgetEvent*, uintptr_t box) {
  reinterpret_cast<TextBox*>(box)->OnVerticalBarDrag();
}

// Chooses by the slot's address, not by the bar in it. AttachBar and DetachBar must get the same
// function for the same slot, or the removal would not find what was added.
EventFunction DragFunctionFor(const TextBox* box, const Scrollbar* const* slot) {
  return slot == &box->horizontal_bar_ ? &OnHorizontalBarDragged : &OnVerticalBarDragged;
}

// Align mode 1 centres the text on that axis when the only bar is hidden;
// mode 2 moves it to the other side.
float AdjustForAlign(float d, int32_t align) {
  // For a hidden horizontal bar 20 high, d is 10: mode 1 gives 0, mode 2 gives -10, and other
  // modes keep 10.
  if (align == 1) return 0.0f;
  if (align == 2) return -d;
  return d;
}

}  // namespace

// Works inwards from the widget's size to the text area, the reverse of UpdateScrollBars.
void TextBox::ResizeDrawObjs() {
  const TextMargins m = Margins();
  if (background_plane_ != nullptr && !IsLayoutPending()) background_plane_->SetSize(size_);
  if (text_obj_ != nullptr) {
    float w = size_.x;
    float h = size_.y;
    // A bar at least as high as the widget is ignored, since subtracting it would leave no height
    // for the text; the width is treated alike.
    if (horizontal_bar_ != nullptr && horizontal_bar_->size_.y < size_.y) {
      h -= horizontal_bar_->size_.y;
    }
    if (vertical_bar_ != nullptr && vertical_bar_->size_.x < size_.x) w -= vertical_bar_->size_.x;
    // A 200 by 100 widget with a horizontal bar 10 high and margins of 5 on each side gives a text
    // area of 190 by 80.
    const float box[2] = {w - m.left - m.right, h - m.top - m.bottom};
    (void)Reprepare(text_obj_->SetVectorProperty(TextLayout::kSize, box));
  }
  if (glow_plane_ != nullptr) {
    glow_plane_->SetSize(size_);
    glow_plane_->SetColor(glow_plane_->GetColorVector());
  }
}

// Works outwards from the text area: it places and feeds the bars, takes the scroll position from
// them, shows those that are needed, and finally derives the widget's size and the text's place.
void TextBox::UpdateScrollBars() {
  if (text_obj_ == nullptr) return;
  const TextMargins m = Margins();
  float laid[2] = {0.0f, 0.0f};
  (void)text_obj_->GetLayoutSize(laid);
  const Vector2 b = TextBoxSize();
  const Vector2 hb = horizontal_bar_ != nullptr
                         ? Vector2(horizontal_bar_->size_.x, horizontal_bar_->size_.y)
                         : Vector2();
  const Vector2 vb =
      vertical_bar_ != nullptr ? Vector2(vertical_bar_->size_.x, vertical_bar_->size_.y) : Vector2();
  // Centre of the area inside the margins, with y pointing up. Margins of 10 left and 4 right move
  // it by +3; 6 at the top and 2 at the bottom move it by -2.
  const Vector2 o((m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f);
  // Shifts the text away from the bars by half their thickness. With a horizontal bar 20 high the
  // text rises by 10, so its lower edge meets the bar's upper edge.
  Vector2 d(-vb.x * 0.5f, hb.y * 0.5f);
  // A laid-out width of 300 in a view of 200 can scroll by 100; text that fits gives 0. OnDrag
  // clamps to these values.
  max_scroll_ = Vector2(std::max(laid[0] - b.x, 0.0f), std::max(laid[1] - b.y, 0.0f));
  int32_t align_x = 0;
  int32_t align_y = 0;
  (void)GetAttribute(TextLayout::kAlignX, &align_x);
  (void)GetAttribute(TextLayout::kAlignY, &align_y);
  Vector2 visible;
  (void)GetVectorAttribute(TextLayout::kVisiblePos, &visible);
  if (Scrollbar* bar = horizontal_bar_) {
    (void)bar->SetPosition(Vector4(o.x + d.x, o.y - b.y * 0.5f, 0.0f, 1.0f));
    (void)bar->SetSize(Vector4(b.x, hb.y, 0.0f, 0.0f));
    (void)bar->SetContentLength(laid[0]);
    (void)bar->SetViewLength(b.x);
    // Read after the bar has its new lengths. It goes to Text's SetVisiblePos directly, because
    // the box's override would write it back to the bars.
    visible.x = bar->GetScrollPosition();
    (void)Text::SetVisiblePos(visible);
    if (laid[0] > b.x) {
      ShowBar(bar);
    } else {
      HideBar(bar);
      // With both bars attached, the offset stays even when this one is hidden.
      if (vertical_bar_ == nullptr) d.y = AdjustForAlign(d.y, align_y);
    }
  }
  if (Scrollbar* bar = vertical_bar_) {
    (void)bar->SetPosition(Vector4(o.x + b.x * 0.5f, o.y + d.y, 0.0f, 1.0f));
    (void)bar->SetSize(Vector4(vb.x, b.y, 0.0f, 0.0f));
    (void)bar->SetContentLength(laid[1]);
    (void)bar->SetViewLength(b.y);
    // visible still holds the x taken from the horizontal bar, so this second call sets both axes
    // without losing the first.
    visible.y = bar->GetScrollPosition();
    (void)Text::SetVisiblePos(visible);
    if (laid[1] > b.y) {
      ShowBar(bar);
    } else {
      HideBar(bar);
      if (horizontal_bar_ == nullptr) d.x = AdjustForAlign(d.x, align_x);
    }
  }
  // A stored size that can never match makes the new one count as a change.
  size_ = Vector4(-1.0f, -1.0f, size_.z, size_.w);
  (void)ApplySize(Vector4(b.x + vb.x + m.left + m.right, b.y + hb.y + m.bottom + m.top, size_.z,
                          size_.w),
                  kSizeChangeMask, 0);
  // Comes last because hiding a lone bar may have changed d above.
  text_obj_->SetPos(Vector4(o.x + d.x, o.y + d.y, 0.0f, 1.0f));
}

int32_t TextBox::AttachBar(Scrollbar* bar, Scrollbar** slot, int32_t scroll_type) {
  if (text_obj_ == nullptr) return kTextWidgetNoObject;
  if (bar == nullptr) return kTextWidgetBadTarget;
  // A slot holds one bar, so the old one loses its drag callback and is hidden before being
  // replaced.
  if (*slot != nullptr) (void)DetachBar(slot);
  *slot = bar;
  // Starts hidden; UpdateScrollBars shows it if the text overflows.
  HideBar(bar);
  (void)bar->SetScrollType(scroll_type);
  // A touch bar can be dragged: its drags move the text. A plain bar only
  // shows the position.
  if (IsTouchBar(bar)) {
    (void)bar->AddCallback(
        kBarDraggedCallback,
        MakeGlobal<EventFunctionCallback>(DragFunctionFor(this, slot),
                                          reinterpret_cast<uintptr_t>(this), kCallbackOwned),
        0);
  }
  ResizeDrawObjs();
  // While layout is pending this is skipped, and the bar stays hidden until a later
  // UpdateScrollBars.
  if (!IsLayoutPending()) UpdateScrollBars();
  return kTextWidgetOk;
}

int32_t TextBox::DetachBar(Scrollbar** slot) {
  if (*slot == nullptr) return kTextWidgetAlreadyThere;
  // Must run while the slot still holds the bar. The bar itself is only hidden, not destroyed.
  if (IsTouchBar(*slot)) {
    (void)(*slot)->RemoveCallbackByFunction(kBarDraggedCallback, DragFunctionFor(this, slot));
  }
  HideBar(*slot);
  *slot = nullptr;
  // With the slot already empty, the text area is computed without this bar and gets its room
  // back.
  ResizeDrawObjs();
  return kTextWidgetOk;
}

int32_t TextBox::AttachHorizontalBar(Scrollbar* bar) {
  return AttachBar(bar, &horizontal_bar_, kScrollTypeHorizontal);
}
int32_t TextBox::AttachVerticalBar(Scrollbar* bar) {
  return AttachBar(bar, &vertical_bar_, kScrollTypeVertical);
}
int32_t TextBox::DetachHorizontalBar() { return DetachBar(&horizontal_bar_); }
int32_t TextBox::DetachVerticalBar() { return DetachBar(&vertical_bar_); }

void TextBox::OnHorizontalBarDrag() {
  if (horizontal_bar_ == nullptr) return;
  Vector2 visible;
  (void)GetVectorAttribute(TextLayout::kVisiblePos, &visible);
  // Only x is replaced, so the vertical position survives. Going straight to Text avoids setting
  // the position of the bar being dragged.
  visible.x = horizontal_bar_->GetScrollPosition();
  (void)Text::SetVisiblePos(visible);
}

void TextBox::OnVerticalBarDrag() {
  if (vertical_bar_ == nullptr) return;
  Vector2 visible;
  (void)GetVectorAttribute(TextLayout::kVisiblePos, &visible);
  visible.y = vertical_bar_->GetScrollPosition();
  (void)Text::SetVisiblePos(visible);
}

}  // namespace qel::widget
