#include "framework/widget/classes/scrollbar/scrollbar.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

namespace {

const WidgetClassDescription kScrollbarClass{
    kScrollbarTypeName, nullptr, &CreateWidgetOf<Scrollbar>, {}};

}  // namespace

const WidgetClassDescription& Scrollbar::Description() { return kScrollbarClass; }

Scrollbar::Scrollbar(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kEventState;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  (void)AppendDrawObjEntry(this, new PlaneObj(kPlaneRenderState), 0);
  slider_ = new ScrollbarSlider(this);
}

int32_t Scrollbar::ApplyColor(const Vector4& colour) {
  const int32_t result = WidgetBase::ApplyColor(colour);
  if (slider_ != nullptr) (void)slider_->SetColor(colour);
  return result;
}

void Scrollbar::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  UpdateSlider(false);
}

WidgetBase* Scrollbar::ResolvePart(int32_t part) {
  if (part == kBarPartTrack) return this;
  if (part >= kBarPartSlider && part <= 3) return slider_;
  return nullptr;
}

int32_t Scrollbar::SetPartColor(const Vector4& colour, int32_t part) {
  WidgetBase* w = ResolvePart(part);
  if (w == nullptr || part > kBarPartSlider) return kWidgetRefused;
  const Vector4 c(std::min(colour.x, 1.0f), std::min(colour.y, 1.0f), std::min(colour.z, 1.0f),
                  std::min(colour.w, 1.0f));
  // The bar's own colour setter would recolour the slider too.
  return w == this ? WidgetBase::ApplyColor(c) : w->SetColor(c);
}

int32_t Scrollbar::GetPartColor(Vector4* colour, int32_t part) {
  WidgetBase* w = ResolvePart(part);
  if (w == nullptr || part > kBarPartSlider || colour == nullptr) return kWidgetRefused;
  *colour = w->GetColor();
  return kWidgetOk;
}

void Scrollbar::SetJetTailEnabled(bool on) { jet_tail_enabled_ = on; }

void Scrollbar::SetJetTailLength(float length) { jet_tail_length_ = length; }

int32_t Scrollbar::SetScrollType(int32_t type) {
  if (type < 0 || type > 1) return kBarArgumentOutOfRange;
  scroll_type_ = type;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetSliderSize(const Vector4& size) {
  slider_size_ = size;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetMinSize(float size) {
  min_size_ = size;
  UpdateSlider(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetContentLength(float length) {
  if (!(length > 0.0f)) return kBarArgumentOutOfRange;
  content_length_ = length;
  Recompute(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetViewLength(float length) {
  if (!(length > 0.0f)) return kBarArgumentOutOfRange;
  view_length_ = length;
  Recompute(false);
  return kWidgetOk;
}

int32_t Scrollbar::SetScrollPosition(float position, bool animate) {
  scroll_position_ = position;
  Recompute(animate);
  return kWidgetOk;
}

int32_t Scrollbar::SetAnimation(float time_ms, uint32_t curve) {
  if (!(time_ms > 0.0f)) return kBarArgumentOutOfRange;
  animation_time_ = time_ms;
  animation_curve_ = curve;
  return kWidgetOk;
}

float Scrollbar::BarLength() { return scroll_type_ == 0 ? size_.y : size_.x; }

void Scrollbar::Recompute(bool animate) {
  view_length_ = std::min(view_length_, content_length_);
  scroll_position_ = std::max(scroll_position_, 0.0f);
  scroll_position_ = std::min(scroll_position_, content_length_ - view_length_);
  effective_length_ = content_length_;
  slider_ratio_ = view_length_ / content_length_;
  position_ratio_ = scroll_position_ / content_length_;
  half_free_ratio_ = (1.0f - slider_ratio_) * 0.5f;
  UpdateSlider(animate);
}

void Scrollbar::ApplyMinSize() {
  if (!(min_size_ > 0.0f)) return;
  const float bar_length = BarLength();
  const float minimum = bar_length < 1.0f ? 0.0f : std::min(min_size_ / bar_length, 0.5f);
  if (!(minimum * content_length_ > view_length_)) return;
  effective_length_ = (content_length_ - view_length_) / (1.0f - minimum);
  slider_ratio_ = minimum;
  position_ratio_ = scroll_position_ / effective_length_;
  half_free_ratio_ = (1.0f - minimum) * 0.5f;
}

void Scrollbar::UpdateSlider(bool animate) {
  if (slider_ == nullptr) return;
  (void)slider_->FinishAnimation(kKeyPosition);
  ApplyMinSize();
  Vector4 size = slider_size_;
  const float bar_length = BarLength();
  if (scroll_type_ == 0) {
    size.y = bar_length * slider_ratio_;
  } else {
    size.x = bar_length * slider_ratio_;
  }
  if (size.x <= 0.0f) size.x = size_.x;
  if (size.y <= 0.0f) size.y = size_.y;
  if (size.z <= 0.0f) size.z = size_.z;
  Vector4 position = GetOriginOffset(0);
  if (scroll_type_ == 0) {
    position.y += size_.y * (half_free_ratio_ - position_ratio_);
  } else {
    position.x += size_.x * (position_ratio_ - half_free_ratio_);
  }
  position.w = 0.0f;
  if (animate) {
    std::unique_ptr<Timer> timer(
        new Timer(animation_curve_, kTimerModeOnce, kTimerRepeatForever, animation_time_, nullptr));
    (void)slider_->SetPosition(position, std::move(timer), kKeyPosition, 0.0f, 2);
  } else {
    (void)slider_->SetPosition(position);
  }
  (void)slider_->SetSize(size);
}

}  // namespace qel::widget
