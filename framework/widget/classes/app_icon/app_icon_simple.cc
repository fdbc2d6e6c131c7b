#include "framework/widget/classes/app_icon/app_icon_simple.h"

#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/system_hooks.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/app_icon/app_icon_simple_resource.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/busy_state.h"
#include "framework/widget/classes/plane/plane_geometry.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kIconRenderState = 0x41;
// Blend mode 2, depth compare always.
constexpr uint32_t kHighlightRenderState = 0x12;
// White at alpha 0x80 (the half keeps the truncation from landing on 0x7F).
constexpr float kHighlightStartAlpha = 128.5f / 255.0f;
constexpr uint32_t kTapCategories = 0x20 | 0x40 | 0x80 | kEventFocus;
constexpr uint32_t kTapRecognizer = 0x1;
constexpr int32_t kMaskIndex = 1;

constexpr uint32_t kGestureTap = 0;
constexpr uint32_t kGestureTapCancelled = 1;
constexpr uint32_t kModeQueued = 0;
constexpr uint32_t kModeReplace = 2;

// The highlight's steps: alpha, milliseconds, curve code.
struct HighlightStep {
  float alpha;
  float duration_ms;
  uint32_t curve;
};
constexpr HighlightStep kHeld{0.95f, 150.0f, 21};
constexpr HighlightStep kLetGo{0.5f, 150.0f, 21};
constexpr HighlightStep kTapFlash{1.0f, 100.0f, 25};
constexpr HighlightStep kTapFade{0.5f, 250.0f, 11};
constexpr HighlightStep kCancelled{0.75f, 150.0f, 21};

const WidgetClassDescription kAppIconSimpleClass{
    kAppIconSimpleTypeName,
    nullptr,
    &CreateWidgetOf<AppIconSimple>,
    {&CreateRecordOf<AppIconSimpleResource>, nullptr, nullptr, nullptr, nullptr}};

// What every icon shares.
struct SharedIconTextures {
  int32_t icon_count = 0;
  RefPtr<Surface> mask;
  RefPtr<Surface> highlight;
};
SharedIconTextures& Shared() {
  static SharedIconTextures shared;
  return shared;
}

// The shared texture, fetched from the system resource when not held yet
// while an icon lives.
Surface* SharedTexture(RefPtr<Surface>& held, const char* name) {
  if (held.Get() == nullptr && Shared().icon_count > 0) {
    void* texture = nullptr;
    SystemHooks::GetTexture(&texture, ResourceId(name).id);
    // The hook hands over a reference of its own.
    held = RefPtr<Surface>::Adopt(static_cast<Surface*>(texture));
  }
  return held.Get();
}
Surface* MaskTexture() { return SharedTexture(Shared().mask, kIconMaskTextureName); }
Surface* HighlightTexture() {
  return SharedTexture(Shared().highlight, kIconHighlightTextureName);
}

PlaneObj* AppendPlane(WidgetBase* widget, uint32_t render_state, uint8_t slot_id) {
  return static_cast<PlaneObj*>(
      AppendDrawObjEntry(widget, MakeGlobal<PlaneObj>(render_state), slot_id));
}

}  // namespace

const WidgetClassDescription& AppIconSimple::Description() { return kAppIconSimpleClass; }

int32_t AppIconSimple::LiveIconCount() { return Shared().icon_count; }
bool AppIconSimple::HoldsSharedTextures() {
  return Shared().mask.Get() != nullptr || Shared().highlight.Get() != nullptr;
}

AppIconSimple::AppIconSimple(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  ++Shared().icon_count;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  icon_plane_ = AppendPlane(this, kIconRenderState, kAppIconPartIcon);
  highlight_plane_ = AppendPlane(this, kHighlightRenderState, kAppIconPartHighlight);
  if (highlight_plane_ != nullptr) {
    highlight_plane_->SetColor(Vector4(1.0f, 1.0f, 1.0f, kHighlightStartAlpha));
  }
  if (Surface* mask = MaskTexture(); mask != nullptr && icon_plane_ != nullptr) {
    icon_plane_->SetTexture(RefPtr<Surface>(mask), kMaskIndex);
  }
  if (highlight_plane_ != nullptr) {
    if (Surface* highlight = HighlightTexture()) {
      highlight_plane_->SetTexture(RefPtr<Surface>(highlight), 0);
    } else {
      highlight_plane_->SetVisibleWithoutRedraw(false);
    }
  }
}

AppIconSimple::~AppIconSimple() {
  (void)SetDrawObjSurface(nullptr, kAppIconPartIcon, 0);
  SharedIconTextures& shared = Shared();
  if (shared.icon_count > 0) --shared.icon_count;
  if (shared.icon_count == 0) {
    shared.mask = RefPtr<Surface>();
    shared.highlight = RefPtr<Surface>();
  }
}

int32_t AppIconSimple::GetState() { return StateOnceLoaded(this); }

void AppIconSimple::ResizeDrawObjs() {
  if (icon_plane_ == nullptr) return;
  const PartGeometry g = FollowWidgetSize(this, *icon_plane_);
  for (PlaneObj* plane : {icon_plane_, highlight_plane_}) {
    if (plane == nullptr) continue;
    plane->SetSize(g.size);
    plane->SetPos(g.position);
  }
}

void AppIconSimple::UpdateDrawObjs() {
  if (icon_plane_ != nullptr && icon_plane_->GetRedrawCountdown() != 0) OnAdjustFrame();
  WidgetBase::UpdateDrawObjs();
}

void AppIconSimple::OnAdjustFrame() {
  if (icon_plane_ != nullptr) AdjustWidgetToContent(this, *icon_plane_);
}

int32_t AppIconSimple::SetDrawObjSurface(Surface* surface, uint8_t, uint8_t index) {
  texture_ = RefPtr<Surface>(surface);
  if (icon_plane_ != nullptr) icon_plane_->SetTexture(texture_, index);
  (void)SetState(kWidgetStatePreparing, -1);
  return kWidgetOk;
}

int32_t AppIconSimple::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t, uint8_t) {
  if (out != nullptr) *out = texture_;
  return kWidgetOk;
}

void AppIconSimple::SetAppearance(int32_t mode) {
  if (icon_plane_ == nullptr) return;
  switch (mode) {
    case 0:
    case 3:
      icon_plane_->SetVisible(true);
      icon_plane_->SetTexture(RefPtr<Surface>(MaskTexture()), kMaskIndex);
      if (highlight_plane_ != nullptr) {
        RefPtr<Surface> shown;
        highlight_plane_->GetTexture(&shown, 0);
        highlight_plane_->SetVisible(mode == 0 && shown.Get() != nullptr);
      }
      break;
    case 2:
      icon_plane_->SetVisible(true);
      icon_plane_->SetTexture(RefPtr<Surface>(), kMaskIndex);
      if (highlight_plane_ != nullptr) highlight_plane_->SetVisible(false);
      break;
    default:
      break;
  }
}

void AppIconSimple::SetEnableTap(bool on) {
  if (on) {
    if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
    accepted_mask_ |= kTapCategories;
    SetGestureFlags(gesture_flags_ | kTapRecognizer, 0);
    state_flags2_ |= kFlag2GesturesInArea;
    tap_enabled_ = 1;
    return;
  }
  accepted_mask_ &= ~kTapCategories;
  SetGestureFlags(gesture_flags_ & ~kTapRecognizer, 0);
  state_flags2_ &= static_cast<uint8_t>(~kFlag2GesturesInArea);
  tap_enabled_ = 0;
  (void)ReleaseAllCaptures(0);
}

void AppIconSimple::AnimateHighlight(float alpha, float duration_ms, uint32_t curve,
                                     uint32_t mode) {
  auto timer = TimerOrNone(curve, kTimerModeOnce, kTimerRepeatForever, duration_ms, nullptr);
  (void)AnimateDrawObj(kAppIconPartHighlight, kDrawObjKeyColour,
                       Vector4(1.0f, 1.0f, 1.0f, alpha), std::move(timer), mode);
}

void AppIconSimple::OnTouchCaptureChanged(int32_t, int32_t, uint8_t) {
  (void)FinishAnimation(kDrawObjKeyColour + kAppIconPartHighlight);
  const HighlightStep& step = capture_map_.empty() ? kLetGo : kHeld;
  AnimateHighlight(step.alpha, step.duration_ms, step.curve, kModeReplace);
}

int32_t AppIconSimple::OnGesture(WidgetEvent* event) {
  if (tap_enabled_ == 0) return kWidgetOk;
  switch ((event->data >> 8) & 0xFF) {
    case kGestureTap:
      (void)FireCallback(kAppIconCallbackTap, event);
      (void)FinishAnimation(kDrawObjKeyColour + kAppIconPartHighlight);
      AnimateHighlight(kTapFlash.alpha, kTapFlash.duration_ms, kTapFlash.curve, kModeReplace);
      AnimateHighlight(kTapFade.alpha, kTapFade.duration_ms, kTapFade.curve, kModeQueued);
      event->MarkConsumed();
      break;
    case kGestureTapCancelled:
      (void)FinishAnimation(kDrawObjKeyColour + kAppIconPartHighlight);
      AnimateHighlight(kCancelled.alpha, kCancelled.duration_ms, kCancelled.curve, kModeReplace);
      event->MarkConsumed();
      break;
    default:
      break;
  }
  return kWidgetOk;
}

}  // namespace qel::widget
