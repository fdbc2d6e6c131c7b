/*
 * Extends Button with a plane part for a corner image, places the button by a layout number and
 * announces when its show and hide transitions have ended. The layout number combines a row of the
 * placement table with a flag that lowers the top left rows. Showing and hiding take the same
 * path: a transition is started, its duration arms a timed callback, and that callback fires the
 * class's own one with a word telling which of the two ended.
 */
#include "framework/widget/classes/corner_button/corner_button.h"

#include <numbers>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/widget/classes/button/button_parts.h"
#include "framework/widget/classes/corner_button/corner_button_records.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/transition/transition.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// These words travel with the timed callback and reach listeners in param[0] of the event.
constexpr uintptr_t kShown = 0;
constexpr uintptr_t kHidden = 1;

const WidgetClassDescription kCornerButtonClass{
    kCornerButtonTypeName,
    &Button::Description(),
    &CreateWidgetOf<CornerButton>,
    {&CreateRecordOf<CornerButtonBaseResource>, &CreateRecordOf<LayoutCornerButton>,
     &CreateRecordOf<StyleCornerButton>, &CreateRecordOf<HandlerCornerButton>, nullptr}};

// One row per value of the layout type's low three bits.
struct CornerPlacement {
  bool turn;
  Vector4 rotation;
  bool align;
  uint32_t align_x, align_y;
  Vector4 position;
};
// The index is masked with 7, so every layout type, even a negative one, lands on a row: 13 is 8 +
// 5 and takes row 5. The row order is therefore part of the layout type's meaning and must stay as
// it is.
const CornerPlacement kPlacements[8] = {
    {true, {kPi, 0, 0, 0}, true, 1, 2, {-480, 272, 0, 0}},   // top left, turned
    {true, {kPi, kPi, 0, 0}, true, 2, 2, {480, 272, 0, 0}},  // top right, turned
    {false, {}, true, 1, 1, {-480, -272, 0, 0}},             // bottom left
    {true, {0, kPi, 0, 0}, true, 2, 1, {480, -272, 0, 0}},   // bottom right, turned
    {false, {}, true, 1, 2, {-480, 272, 0, 0}},              // top left
    {false, {}, true, 2, 2, {480, 272, 0, 0}},               // top right
    {false, {}, false, 0, 0, {0, 0, 0, 0}},                  // nowhere: the centre
    {false, {}, true, 2, 1, {480, -272, 0, 0}},              // bottom right
};
// This bit lies outside the row mask, so 8 is row 0 lowered and 12 is row 4 lowered.
constexpr int32_t kLowerTop = 0x8;
constexpr float kLoweredTop = 240.0f;

}  // namespace

const WidgetClassDescription& CornerButton::Description() { return kCornerButtonClass; }

CornerButton::CornerButton(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // While the base constructors run, this class's overrides are not yet in effect, so the corner
  // part has to be made here. It exists before the style type is set.
  CreatePart(kCornerButtonPartCorner);
  SetStyleType(style_type());
}

void CornerButton::CreatePart(uint8_t slot_id) {
  if (slot_id != kCornerButtonPartCorner) {
    Button::CreatePart(slot_id);
    return;
  }
  // A repeated call keeps the present part instead of inserting a second one under the same slot
  // id.
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  (void)InsertOwnSizePlanePart(this, slot_id);
}

int32_t CornerButton::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  if (slot_id != kCornerButtonPartCorner) return ButtonBase::SetDrawObjSurface(surface, slot_id, index);
  DrawObj* part = WidgetBase::GetDrawObj(slot_id);
  // A corner part that is missing or is not a plane falls back to the base class's handling.
  if (part == nullptr || !part->IsKindOf(PlaneObj::kTypeName)) {
    return ButtonBase::SetDrawObjSurface(surface, slot_id, index);
  }
  part->SetTexture(RefPtr<Surface>(surface), 0);
  // The part takes the size of its texture: a surface of 64 by 32 gives (64, 32, 0, 0). The index
  // argument plays no role for this part, as the texture goes to index 0.
  part->SetSize(surface != nullptr ? Vector4(surface->GetWidth(), surface->GetHeight(), 0, 0)
                                   : Vector4());
  return kWidgetOk;
}

int32_t CornerButton::SetSurface(Surface* surface) {
  return SetDrawObjSurface(surface, kCornerButtonPartCorner, 0);
}

void CornerButton::SetLayoutType(int32_t layout_type) {
  layout_type_ = layout_type;
  const CornerPlacement& placement = kPlacements[layout_type & 7];
  if (placement.turn) {
    // Only these three planes are turned; the corner image keeps its rotation.
    for (uint8_t slot : {kButtonPartBackground, kButtonPartHighlight, kButtonPartGlow}) {
      DrawObj* part = WidgetBase::GetDrawObj(slot);
      if (part != nullptr && part->IsKindOf(PlaneObj::kTypeName)) part->SetRotation(placement.rotation);
    }
  }
  if (placement.align) (void)SetAlign(placement.align_x, placement.align_y, 0);
  Vector4 position = placement.position;
  const bool top_left = (layout_type & 7) == 0 || (layout_type & 7) == 4;
  // The flag counts for rows 0 and 4 alone: layout type 8 gives a y of 240 instead of 272, while 9
  // stays at 272.
  if (top_left && (layout_type & kLowerTop) != 0) position.y = kLoweredTop;
  (void)SetPosition(position);
  (void)SetSize(Vector4(kCornerButtonSide, kCornerButtonSide, 0.0f, 0.0f));
}

// The unnamed float is ignored, and the transition is started with 0.0f in its place. The answer
// is the duration StartIn reports.
float CornerButton::ShowAnimated(uint8_t immediate, float) {
  return ArmTransitionEnd(Transition::StartIn(this, kCornerButtonTransitionKind, 0, immediate, 0.0f),
                          kShown);
}

float CornerButton::HideAnimated(uint8_t immediate, float) {
  return ArmTransitionEnd(
      Transition::StartOut(this, kCornerButtonTransitionKind, 0, immediate, 0.0f), kHidden);
}

// Hands the duration back unchanged, so callers can return it directly. If the callback cannot be
// made, the transition still runs but its end is not announced.
float CornerButton::ArmTransitionEnd(float duration_ms, uintptr_t hidden) {
  GlobalPtr<EventFunctionCallback> made =
      MakeGlobal<EventFunctionCallback>(&TransitionEnded, hidden, kCallbackOwned);
  if (made != nullptr) {
    // Detach gives up ownership here, so the callback made with kCallbackOwned is not destroyed
    // when made goes out of scope.
    EventFunctionCallback* callback = made.Detach();
    (void)AddTimedCallback(kCornerButtonTransitionTimer, callback, duration_ms);
  }
  return duration_ms;
}

void CornerButton::TransitionEnded(int32_t, EventHandler* handler, WidgetEvent* event,
                                   uintptr_t user_word) {
  if (handler == nullptr || event == nullptr) return;
  // Reuses the timer's event: param[0] is overwritten with 0 after showing or 1 after hiding
  // before the event is passed on.
  event->param[0] = static_cast<uint32_t>(user_word);
  (void)handler->FireCallback(kCornerButtonCallbackTransitionEnded, event);
}

}  // namespace qel::widget
