/*
 * Gives a plane a size taken from its children and an optional shadow. OnAdjustFrame measures the
 * children and hands on a size only when it differs, while GetState holds back the ready state as
 * long as children prepare. The style makes the shadow before the generic style runs, so that the
 * shadow's record has a draw object to act on.
 */
#include "framework/widget/classes/speech_balloon/speech_balloon.h"

#include <algorithm>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kAdjustToChildren = 2;
constexpr uint32_t kBalloonSizeChange = 0xFF02;

const WidgetClassDescription kSpeechBalloonClass{
    kSpeechBalloonTypeName,
    &Plane::Description(),
    &CreateWidgetOf<SpeechBalloon>,
    {nullptr, nullptr, &CreateRecordOf<StyleSpeechBalloon>, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& SpeechBalloon::Description() { return kSpeechBalloonClass; }

int32_t SpeechBalloon::GetState() {
  const int32_t state = Plane::GetState();
  // Only ready is replaced; every other state of the plane passes through unchanged.
  if (state == kWidgetStateReady && preparing_count_ > 0) return kWidgetStatePreparing;
  return state;
}

void SpeechBalloon::OnAdjustFrame() {
  Vector4 size = size_;
  const bool by_width = AdjustMode(0) == kAdjustToChildren;
  const bool by_height = AdjustMode(1) == kAdjustToChildren;
  // Starting from 0 lets the balloon shrink: at width 300 with children 120 and 180 wide it
  // becomes 180. An axis not in this mode keeps its present size.
  if (by_width) size.x = 0.0f;
  if (by_height) size.y = 0.0f;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    const Vector4& s = child->GetSize(0);
    if (by_width) size.x = std::max(size.x, s.x);
    if (by_height) size.y = std::max(size.y, s.y);
  }
  // An unchanged size ends here, so a balloon that already fits starts no further size change.
  if (size.x == size_.x && size.y == size_.y && size.z == size_.z && size.w == size_.w) return;
  (void)ApplySizeAdjusted(size, kBalloonSizeChange, 0);
}

void SpeechBalloon::CreateShadowPart() {
  if (WidgetBase::GetDrawObj(kBalloonShadowSlot) != nullptr) return;
  (void)InsertDrawObjPart(this, MakeGlobal<PlaneObj>(kBalloonShadowRenderState),
                          kBalloonShadowSlot);
  // The new object joins a widget that may already have its size, so sizes are handed out again.
  WidgetBase::ResizeDrawObjs();
}

StyleSpeechBalloon::StyleSpeechBalloon() {
  shadow_obj_.ResetDefaults();
  AddDrawObjRecord("shadow_obj", &shadow_obj_, kBalloonShadowSlot);
}

int32_t StyleSpeechBalloon::ApplyToWidget(WidgetBase* widget) {
  SpeechBalloon* balloon = SpeechBalloon::From(widget);
  // A part record carries an id when the style element defines it.
  if (balloon != nullptr && shadow_obj_.id_.id != 0) balloon->CreateShadowPart();
  return StylePlane::ApplyToWidget(widget);
}

}  // namespace qel::widget
