// TextBox: the caret's blink, the moves that restart it, and keeping the
// caret in view (following it, and scrolling by drags).
//
// The blink is four steps under key 0x1000F (shown 500 ms, fade out 100 ms,
// hidden 500 ms, fade in 100 ms), added with the key's loop bit so that it
// goes round while the caret shows. Following scrolls the text so that the
// caret sits 2 units inside the right (or bottom) edge when it left the
// view that way, and re-centres the view on it when it moved left of (or
// above) the centre.
#include <algorithm>
#include <memory>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"

namespace qel::widget {
namespace {

constexpr uint32_t kBlinkStepKey = 0x1001000F;
constexpr float kCaretShownMs = 500.0f;
constexpr float kCaretFadeMs = 100.0f;
constexpr float kCaretHiddenMs = 500.0f;
constexpr float kFollowMs = 100.0f;
// How far inside the far edge a caret that left the view comes to rest.
constexpr float kCaretEdgeInset = 2.0f;

std::unique_ptr<Timer> StepTimer(float ms) {
  return TimerOrNone(0, kTimerModeOnce, kTimerRepeatForever, ms, nullptr);
}

// The target of one axis: re-centre when the caret lies before the view's
// centre, else come just far enough to show it; never before -margin.
float FollowAxis(float current, float caret, float caret_end, float view, float margin) {
  float target = current;
  if (current > caret - view * 0.5f) {
    target = caret - view * 0.5f;
  } else if (current < caret_end - view) {
    target = caret_end - view;
  }
  return std::max(target, -margin);
}

}  // namespace

// ---- Blink ---------------------------------------------------------------------------

void TextBox::SetCaretAlpha(float alpha) {
  if (text_obj_ == nullptr) return;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (text_obj_->GetCaretColor(colour) < 0) return;
  colour[3] = alpha;
  (void)text_obj_->SetCaretColor(colour);
}

void TextBox::StartCaretBlink() {
  if (text_obj_ == nullptr) return;
  uint8_t visible = 0;
  if (text_obj_->GetCaretVisible(&visible) < 0 || visible == 0) return;
  if (FindAnimation(kTextBoxCaretBlinkKey) != nullptr) return;
  SetCaretAlpha(1.0f);
  struct Step {
    float ms;
    AnimationCallback function;
  };
  const Step steps[4] = {{kCaretShownMs, nullptr},
                         {kCaretFadeMs, &TextBox::CaretFadeOut},
                         {kCaretHiddenMs, nullptr},
                         {kCaretFadeMs, &TextBox::CaretFadeIn}};
  for (const Step& step : steps) {
    GlobalPtr<WidgetAnimation> made =
        MakeGlobal<WidgetAnimation>(StepTimer(step.ms), this, step.function, nullptr, 0);
    if (made == nullptr) return;
    WidgetAnimation* animation = made.Detach();
    (void)AddAnimation(kBlinkStepKey, animation, 0);
  }
}

void TextBox::CaretFadeOut(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                           uintptr_t) {
  if (TextBox* box = From(widget); box != nullptr && timer != nullptr) {
    box->SetCaretAlpha(1.0f - timer->value());
  }
}

void TextBox::CaretFadeIn(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                          uintptr_t) {
  if (TextBox* box = From(widget); box != nullptr && timer != nullptr) {
    box->SetCaretAlpha(timer->value());
  }
}

void TextBox::InterruptBlink() {
  if (text_obj_ == nullptr) return;
  uint8_t visible = 0;
  if (text_obj_->GetCaretVisible(&visible) < 0 || visible == 0) return;
  if (FindAnimation(kTextBoxCaretBlinkKey) == nullptr) return;
  (void)FinishAnimation(kTextBoxCaretBlinkKey);
  SetCaretAlpha(1.0f);
}

// ---- Caret moves ---------------------------------------------------------------------

void TextBox::AfterCaretMove(int32_t result, int32_t callback_id) {
  if (result >= 0) {
    if (FindAnimation(kTextBoxCaretFollowKey) != nullptr) {
      (void)FinishAnimation(kTextBoxCaretFollowKey);
    }
    if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->OnTextChanged(this);
    FireNotify(callback_id);
    FollowCaret();
  }
  StartCaretBlink();
}

int32_t TextBox::MoveCaretUp() {
  InterruptBlink();
  const int32_t result = Text::MoveCaretUp();
  AfterCaretMove(result, kTextBoxCallbackCaretUp);
  return result;
}

int32_t TextBox::MoveCaretDown() {
  InterruptBlink();
  const int32_t result = Text::MoveCaretDown();
  AfterCaretMove(result, kTextBoxCallbackCaretDown);
  return result;
}

int32_t TextBox::SetCaretFromPoint(const Vector2& point) {
  InterruptBlink();
  const int32_t result = Text::SetCaretFromPoint(point);
  AfterCaretMove(result, kTextBoxCallbackCaretFromPoint);
  return result;
}

int32_t TextBox::SetCaretPos(uint32_t pos) {
  InterruptBlink();
  const int32_t result = Text::SetCaretPos(pos);
  if (result >= 0) {
    if (FindAnimation(kTextBoxCaretFollowKey) != nullptr) {
      (void)FinishAnimation(kTextBoxCaretFollowKey);
    }
    FollowCaret();
  }
  StartCaretBlink();
  if (IsEditing() && ime_session_ != nullptr) (void)ime_session_->OnTextChanged(this);
  return result;
}

int32_t TextBox::MoveCaretLeft() {
  uint32_t pos = 0;
  if (const int32_t result = GetCaretPos(&pos); result < 0) return result;
  if (pos == 0) return kTextWidgetOk;
  const int32_t result = SetCaretPos(pos - 1);
  FireNotify(kTextBoxCallbackCaretLeft);
  return result;
}

int32_t TextBox::MoveCaretRight() {
  uint32_t pos = 0;
  uint32_t length = 0;
  if (const int32_t result = GetCaretPos(&pos); result < 0) return result;
  if (const int32_t result = GetLength(&length); result < 0) return result;
  if (pos >= length) return kTextWidgetOk;
  const int32_t result = SetCaretPos(pos + 1);
  FireNotify(kTextBoxCallbackCaretRight);
  return result;
}

int32_t TextBox::SetCaretVisible(bool on) {
  InterruptBlink();
  const int32_t result = Text::SetCaretVisible(on);
  StartCaretBlink();
  return result;
}

int32_t TextBox::SetSelection(uint32_t start, uint32_t count) {
  const int32_t result = Text::SetSelection(start, count);
  // A drag extends a selection that exists.
  if (count != 0) {
    interaction_ |= kTextDragExtends;
  } else {
    interaction_ &= ~kTextDragExtends;
  }
  return result;
}

// ---- Following the caret -------------------------------------------------------------

void TextBox::FollowCaret() {
  if (text_obj_ == nullptr || FindAnimation(kTextBoxCaretFollowKey) != nullptr) return;
  uint32_t pos = 0;
  TextGlyphInfo glyph;
  TextLineInfo line;
  if (GetCaretPos(&pos) < 0 || GetGlyphInfo(pos, &glyph) < 0 ||
      GetLineInfo(glyph.line, &line) < 0) {
    return;
  }
  Vector2 p;
  (void)GetVectorAttribute(TextLayout::kVisiblePos, &p);
  visible_copy_ = p;
  Vector2 view = TextBoxSize();
  float top = 0.0f;
  float left = 0.0f;
  if (scroll_view_ != nullptr) {
    (void)GetVectorAttribute(TextLayout::kVisibleSize, &view);
    top = Margins().top;
    left = Margins().left;
  }
  const Vector2 t(FollowAxis(p.x, glyph.x, glyph.x + kCaretEdgeInset, view.x, left),
                  FollowAxis(p.y, line.rect.y, line.rect.y + line.rect.height, view.y, top));
  if (t.x == p.x && t.y == p.y) return;
  if (scroll_view_ == nullptr) {
    // The follow target lives where auto scroll keeps its distance: a box
    // never auto-scrolls while it is edited.
    auto_scroll_distance_ = t;
    (void)AddAnimation(kTextBoxCaretFollowKey,
                       MakeGlobal<WidgetAnimation>(StepTimer(kFollowMs), this,
                                                   &TextBox::CaretScrollStep, nullptr, 0),
                       0);
    return;
  }
  Vector4 q;
  if (WidgetBase* container = scroll_view_->GetChildContainer()) {
    q = GetPlacedPosition(0, container);
  }
  const Vector2 target(q.x + t.x + left - (size_.x - view.x) * 0.5f,
                       q.y - (t.y + top - (size_.y - view.y) * 0.5f));
  scroll_view_->ScrollTo(target, StepTimer(kFollowMs), 1, 1);
}

void TextBox::CaretScrollStep(Timer* timer, WidgetAnimation*, WidgetBase* widget, uintptr_t,
                              uintptr_t) {
  TextBox* box = From(widget);
  if (box == nullptr || timer == nullptr) return;
  const float t = timer->value();
  const Vector2 p = box->visible_copy_;
  const Vector2 target = box->auto_scroll_distance_;
  (void)box->SetVisiblePos(Vector2(p.x + (target.x - p.x) * t, p.y + (target.y - p.y) * t));
}

// ---- Dragging and the visible position ---------------------------------------------------

int32_t TextBox::OnDrag(const Vector2& point) {
  if (!IsEditing()) {
    // The anchor stays where the drag began, so the further the finger is
    // from it, the faster the text scrolls.
    Vector2 current;
    (void)GetVectorAttribute(TextLayout::kVisiblePos, &current);
    const Vector2 v(
        std::clamp(current.x + selection_anchor_.x - point.x, 0.0f, std::max(max_scroll_.x, 0.0f)),
        std::clamp(current.y + selection_anchor_.y - point.y, 0.0f, std::max(max_scroll_.y, 0.0f)));
    (void)SetVisiblePos(v);
    return kTextWidgetOk;
  }
  (void)SetCaretFromPoint(point);
  return Text::OnDrag(point);
}

int32_t TextBox::SetVisiblePos(const Vector2& offset) {
  if (horizontal_bar_ != nullptr) (void)horizontal_bar_->SetScrollPosition(offset.x, false);
  if (vertical_bar_ != nullptr) (void)vertical_bar_->SetScrollPosition(offset.y, false);
  return Text::SetVisiblePos(offset);
}

}  // namespace qel::widget
