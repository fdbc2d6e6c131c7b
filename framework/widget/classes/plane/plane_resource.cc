#include "framework/widget/classes/plane/plane_resource.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint8_t kTouchHitNever = 2;
constexpr uint8_t kTouchHitTested = 0;

}  // namespace

int32_t PlaneResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("hit_ignore", &hit_ignore_, kParamInt);
  return kWidgetOk;
}

int32_t PlaneResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  if (hit_ignore_ == 1) {
    widget_->pre_hit_mode_ = kTouchHitNever;
    widget_->post_hit_mode_ = kTouchHitNever;
  } else if (hit_ignore_ == 0) {
    widget_->pre_hit_mode_ = kTouchHitTested;
    widget_->post_hit_mode_ = kTouchHitTested;
  }
  return kWidgetOk;
}

int32_t PlaneResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  const uint8_t mode = widget_->pre_hit_mode_;
  hit_ignore_ = mode == kTouchHitNever ? 1 : mode == kTouchHitTested ? 0 : kRecordValueUnset;
  return kWidgetOk;
}

}  // namespace qel::widget
