// ScrollViewBase: the two scroll bars, their layout and their values.
#include <algorithm>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"

namespace qel::widget {
namespace {

// The fallback bar: a half-transparent black slider of at least 14 units
// on a clear track, 8 units thick.
constexpr float kDefaultBarThickness = 8.0f;
constexpr float kDefaultSliderLength = 14.0f;
constexpr char kHorizontalBarStyle[] = "_common_style_scrollbar_horizontal";

bool IsTouchBar(Scrollbar* bar) {
  return bar != nullptr && bar->IsKindOf(kScrollbarTouchTypeName) != 0;
}

void OnBarDraggedCallback(int32_t id, EventHandler* handler, WidgetEvent* event,
                          uintptr_t user_word) {
  // The user word is the view pointer ReplaceBar registered. The type test below is what makes the
  // cast to Scrollbar valid.
  auto* view = reinterpret_cast<ScrollViewBase*>(user_word);
  WidgetBase* w = handler != nullptr ? handler->AsWidget() : nullptr;
  if (view == nullptr || w == nullptr || w->IsKindOf(Scrollbar::StaticTypeName()) == 0) return;
  view->OnBarDragged(id, static_cast<Scrollbar*>(w), event);
}

// Replaces one bar field of a view.
void ReplaceBar(ScrollViewBase* view, Scrollbar** field, Scrollbar* bar) {
  if (Scrollbar* old = *field; old != nullptr) {
    if (IsTouchBar(old)) {
      (void)old->RemoveCallbackByFunction(kBarDraggedCallback, &OnBarDraggedCallback);
    }
    *field = nullptr;
    // The old bar is destroyed, not handed back. Its callback and the view's field are cleared
    // first, so nothing reached during destruction finds it through the view.
    old->Destroy();
  }
  *field = bar;
  if (bar == nullptr) return;
  if (bar->parent_ != view) (void)bar->SetParent(view, nullptr);
  if (IsTouchBar(bar)) {
    (void)bar->AddCallback(
        kBarDraggedCallback,
        MakeGlobal<EventFunctionCallback>(&OnBarDraggedCallback, reinterpret_cast<uintptr_t>(view),
                                          kCallbackOwned),
        0);
  }
}

// The bar the environment's widget-creation callback makes: the empty name,
// and for the horizontal bar the common horizontal style. A widget that is
// no scroll bar is let go and the view makes its own.
Scrollbar* CreateBarByCallback(ScrollViewBase* view, int32_t direction) {
  Environment* environment = view->environment_;
  if (environment == nullptr || environment->widget_creation_callback_.function == nullptr) {
    return nullptr;
  }
  const WidgetCreationCallback& callback = environment->widget_creation_callback_;
  const uint32_t name_id = HashIdFromString("");
  const uint32_t style_id = direction == 1 ? HashIdFromString(kHorizontalBarStyle) : 0;
  WidgetBase* made = callback.function(view, Scrollbar::StaticTypeName(), name_id, style_id,
                                       callback.context);
  // Null sends CreateDefaultBar on to build the fallback bar, the same as when no callback is
  // installed.
  if (made == nullptr) return nullptr;
  if (made->IsKindOf(Scrollbar::StaticTypeName()) == 0) {
    made->Destroy();
    return nullptr;
  }
  return static_cast<Scrollbar*>(made);
}

bool Differs(const Vector4& a, const Vector4& b) {
  return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

}  // namespace

// Direction 0 makes a vertical bar and 1 a horizontal one. The result is only returned, not stored
// in a view field, and may be null.
Scrollbar* ScrollViewBase::CreateDefaultBar(int32_t direction) {
  Scrollbar* bar = CreateBarByCallback(this, direction);
  float thickness = 0.0f;
  if (bar != nullptr) {
    if (const DrawObj* track = bar->GetDrawObj(0); track != nullptr) {
      RefPtr<Surface> texture;
      track->GetTexture(&texture, 0);
      // A vertical bar is as thick as its track texture is wide, a horizontal one as its texture
      // is high. A callback's bar without a track texture falls back to the default thickness.
      if (texture) thickness = direction == 0 ? texture->GetWidth() : texture->GetHeight();
    }
  } else {
    GlobalPtr<Scrollbar> made = MakeGlobal<Scrollbar>(this, 0x3);
    if (made == nullptr) return nullptr;  // the view goes on without the bar
    bar = made.Detach();
    (void)bar->SetPartColor(Vector4(0.0f, 0.0f, 0.0f, 0.5f), kBarPartSlider);
    (void)bar->SetPartColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f), kBarPartTrack);
    (void)bar->SetMinSize(kDefaultSliderLength);
  }
  if (thickness == 0.0f) thickness = kDefaultBarThickness;
  // The length along the scroll direction starts at 0; the presenter's LayoutBars sets it once the
  // bar is installed.
  const Vector4 size = direction == 0 ? Vector4(thickness, 0.0f, 0.0f, 0.0f)
                                      : Vector4(0.0f, thickness, 0.0f, 0.0f);
  (void)bar->SetSize(size);
  (void)bar->SetScrollType(direction == 0 ? 0 : 1);
  return bar;
}

void ScrollViewBase::SetVerticalBar(Scrollbar* bar) {
  ReplaceBar(this, &vertical_bar_, bar);
  UpdateBarLayout();
  UpdateBarValues();
}

void ScrollViewBase::SetHorizontalBar(Scrollbar* bar) {
  ReplaceBar(this, &horizontal_bar_, bar);
  UpdateBarLayout();
  UpdateBarValues();
}

void ScrollViewBase::SetBarPresenter(std::unique_ptr<ScrollBarPresenter> presenter) {
  // A new presenter starts without the view's numbers, so layout and values are both pushed to it.
  // A null presenter turns both updates into no-ops.
  bar_presenter_ = std::move(presenter);
  UpdateBarLayout();
  UpdateBarValues();
}

void ScrollViewBase::SetVerticalBarMargin(const Vector4& margin) {
  // An unchanged margin costs no layout pass.
  if (!Differs(margin, vertical_bar_margin_)) return;
  vertical_bar_margin_ = margin;
  UpdateBarLayout();
}

void ScrollViewBase::SetHorizontalBarMargin(const Vector4& margin) {
  if (!Differs(margin, horizontal_bar_margin_)) return;
  horizontal_bar_margin_ = margin;
  UpdateBarLayout();
}

void ScrollViewBase::GetBarLayout(BarLayout* layout) {
  if (layout == nullptr) return;
  layout->horizontalBar = horizontal_bar_;
  layout->verticalBar = vertical_bar_;
  layout->viewportSize = viewport_size_;
  // The insets are ordered left, top, right, bottom, while the layout wants the two ends of each
  // bar first. So x and z go to the horizontal bar, y and w to the vertical one, and the third
  // margin component keeps the distance from the edge.
  layout->horizontalMargins =
      horizontal_bar_margin_ + Vector4(effective_insets_.x, effective_insets_.z, 0.0f, 0.0f);
  layout->verticalMargins =
      vertical_bar_margin_ + Vector4(effective_insets_.y, effective_insets_.w, 0.0f, 0.0f);
  layout->horizontalActive = (scroll_axes_ & kAxisX) != 0 ? 1 : 0;
  layout->verticalActive = (scroll_axes_ & kAxisY) != 0 ? 1 : 0;
}

void ScrollViewBase::UpdateBarLayout() {
  if (bar_presenter_ == nullptr) return;
  BarLayout layout;
  GetBarLayout(&layout);
  bar_presenter_->LayoutBars(layout);
}

void ScrollViewBase::UpdateBarValues() {
  if (bar_presenter_ == nullptr || content_parent_ == nullptr) return;
  const Vector2 c = ContentPosition();
  const Vector4 visible = viewport_rect_ - Vector4(c.x, c.y, c.x, c.y);
  const Vector4& b = content_bounds_;
  // The union of content and visible area keeps the position from going negative when the content
  // is pulled past an end. With a viewport from 150 down to -150 and content from 150 to -650, a
  // content y of 100 gives position 100 of total 800. A content y of -50 gives position 0 of total
  // 850.
  const Vector4 u(std::min(b.x, visible.x), std::max(b.y, visible.y), std::max(b.z, visible.z),
                  std::min(b.w, visible.w));
  BarValues v;
  v.horizontalBar = horizontal_bar_;
  v.verticalBar = vertical_bar_;
  v.position = Vector2(visible.x - u.x, u.y - visible.y);
  v.total = Vector2(u.z - u.x, u.y - u.w);
  v.visible = viewport_size_;
  // A fade time within one frame means the bar should not linger, so motion does not keep it
  // visible either.
  const bool quick = bar_fadeout_time_ > 0.0f && bar_fadeout_time_ <= FramePeriod;
  const Vector4 target = content_parent_->GetPosition(1);
  // A container whose target differs from its present position is still being animated.
  bool moving = target.x != c.x || target.y != c.y;
  const ScrollDragTracker& tracker = ScrollDragTracker::Get();
  // A finger that holds the chain's outermost view counts as motion for each view in the chain,
  // even while it rests, until the release begins.
  if (!moving && tracker.state != DragState::kReleasing && tracker.InChain(this)) {
    const ScrollViewBase* outer = tracker.chain.front().view;
    moving = outer->CaptureCount() != 0;
  }
  v.keepVisible = moving && !quick ? 1 : 0;
  v.fadeDelay = bar_fadeout_time_;
  v.hideFirst = 0;
  // Runs once, when the content first overflows on either axis. A fade time of 200 ms becomes 4000
  // ms, and UpdateBar does not let later value changes shorten what is left of it.
  if (bars_first_show_ != 0 && (v.total.x > v.visible.x || v.total.y > v.visible.y)) {
    bars_first_show_ = 0;
    v.hideFirst = 1;
    if (!quick) v.fadeDelay = bar_fadeout_time_ * 20.0f;
  }
  bar_presenter_->ApplyBarValues(v);
}

void ScrollViewBase::OnBarDragged(int32_t id, Scrollbar* bar, WidgetEvent* event) {
  if (bar == nullptr) return;
  const float v = bar->GetScrollPosition();
  Vector2 p = ContentPosition();
  // Inverse of the position computed in UpdateBarValues. With a height of 300, a content top of
  // 150 and a bar value of 100, the content y becomes 150 - 150 + 100 = 100. Horizontally the
  // content moves against the bar value, hence the minus sign.
  if (bar->scroll_type() == 0) {
    p.y = size_.y * 0.5f - content_bounds_.y + v;
  } else if (bar->scroll_type() == 1) {
    p.x = -content_bounds_.x - size_.x * 0.5f - v;
  }
  SetContentPosition(p, nullptr);
}

void ScrollViewBase::UpdateBarSpeed(uint32_t axes) {
  if (bar_presenter_ == nullptr) return;
  const ScrollTuningTable& t = ScrollTuningTable::Get();
  const Vector2 maximum(t.frontMaxSpeed[0] * t.FrontUnit(), t.frontMaxSpeed[1] * t.FrontUnit());
  const float frame_time = ScrollFrameTime();
  // Also turns away a NaN, and keeps the division below from a zero frame time.
  if (!(frame_time > 0.0f)) return;
  // Movement since the last notified position, as a speed. Moving 8 units in 0.016 s is 500 units
  // per second, a ratio of 0.5 against a maximum of 1000.
  const Vector2 speed = (ContentPosition() - last_notified_position_) * (1.0f / frame_time);
  const Vector2 ratio(std::clamp(speed.x / maximum.x, -1.0f, 1.0f),
                      std::clamp(speed.y / maximum.y, -1.0f, 1.0f));
  if ((axes & kAxisX) != 0) bar_presenter_->SetBarDragScale(horizontal_bar_, ratio.x);
  // The vertical bar's position grows with the content's y, but the horizontal one's falls with
  // its x. Negating y gives both bars the same sign: positive while the scroll position decreases.
  if ((axes & kAxisY) != 0) bar_presenter_->SetBarDragScale(vertical_bar_, -ratio.y);
}

}  // namespace qel::widget
