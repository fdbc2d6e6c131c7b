#include "framework/widget/classes/plane_button/plane_button.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/widget/classes/button/button_fit.h"
#include "framework/widget/classes/button/button_frame_strip.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_layouters.h"
#include "framework/widget/classes/button/button_parts.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/plane/plane_geometry.h"
#include "framework/widget/classes/plane_button/style_plane_button.h"

namespace qel::widget {
namespace {

// The attribute record: the button base's "enable" and nothing more.
class PlaneButtonBaseResource : public ButtonBaseBaseResource {
 public:
  const char* GetTypeName() const override { return kPlaneButtonBaseResourceTypeName; }
};

class HandlerPlaneButton : public HandlerButtonBase {
 public:
  const char* GetTypeName() const override { return kHandlerPlaneButtonTypeName; }
};

// Places the image until that succeeds; a layouter whose owner is no
// plane button has nothing to do.
class PlaneButtonRelayoutCallback final : public ButtonLayouterBase {
 public:
  using ButtonLayouterBase::ButtonLayouterBase;

 protected:
  int32_t Relayout() override {
    PlaneButton* button = PlaneButton::From(owner());
    if (button == nullptr) return 1;
    DrawObj::BeginSuppressRedraw();
    const int32_t placed = button->LayoutImage();
    DrawObj::EndSuppressRedraw();
    return placed;
  }
};

const WidgetClassDescription kPlaneButtonClass{
    kPlaneButtonTypeName,
    &ButtonBase::Description(),
    &CreateWidgetOf<PlaneButton>,
    {&CreateRecordOf<PlaneButtonBaseResource>, nullptr, &CreateRecordOf<StylePlaneButton>,
     &CreateRecordOf<HandlerPlaneButton>, nullptr}};

PlaneObj* PlanePart(WidgetBase* widget, uint8_t slot_id) {
  DrawObj* object = widget->GetDrawObj(slot_id);
  return object != nullptr && object->IsKindOf(PlaneObj::kTypeName) ? static_cast<PlaneObj*>(object)
                                                                     : nullptr;
}

}  // namespace

const WidgetClassDescription& PlaneButton::Description() { return kPlaneButtonClass; }

PlaneButton::PlaneButton(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  (void)draw_objects_.Reserve(2);
  if (creation_flags <= 0 || (creation_flags & 1) != 0) {
    CreatePart(kPlaneButtonPartImage);
    CreatePart(kPlaneButtonPartGlow);
    SetHighlightPart(kNoHighlightPart);
  }
  ApplyStyleType(style_type_);
}

PlaneButton::~PlaneButton() = default;

void PlaneButton::CreatePart(uint8_t slot_id) {
  if (slot_id != kPlaneButtonPartImage && slot_id != kPlaneButtonPartGlow) {
    ButtonBase::CreatePart(slot_id);
    return;
  }
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  const uint32_t low_bits =
      slot_id == kPlaneButtonPartImage ? kDrawObjEntryOwnSize : kDrawObjEntryDefault;
  DrawObj* object =
      InsertDrawObjPart(this, MakeGlobal<PlaneObj>(kPlaneButtonPartRenderState), slot_id, low_bits);
  // A part whose allocation fails is left out.
  if (object == nullptr) return;
  if (slot_id == kPlaneButtonPartGlow) {
    SetHighlightPart(kPlaneButtonPartGlow);
    object->SetVisible(false);
  }
}

int32_t PlaneButton::SetSurface(Surface* surface) {
  return SetDrawObjSurface(surface, kPlaneButtonPartImage, 0);
}

void PlaneButton::ApplyStyleType(int32_t style_type) {
  InstallButtonLayouter<PlaneButtonRelayoutCallback>(this, style_type);
}

int32_t PlaneButton::LayoutImage() {
  PlaneObj* image = PlanePart(this, kPlaneButtonPartImage);
  if (image == nullptr) return 0;
  const PartGeometry g = FollowWidgetSize(this, *image);
  const Vector4& size = g.size;
  const Vector4& position = g.position;
  image->SetSize(size);
  image->SetPos(position);
  if (PlaneObj* glow = PlanePart(this, kPlaneButtonPartGlow)) {
    glow->SetSize(size);
    glow->SetPos(position);
  }
  return 1;
}

void PlaneButton::AdjustSize() {
  if (AdjustMode(0) == 0 && AdjustMode(1) == 0 && AdjustMode(2) == 0) return;
  ButtonContentBox parts = ButtonContentBox::AtOrigin();
  for (const DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    if ((entry.flags & kDrawObjEntryTakesSize) != 0 || object == nullptr || !object->IsVisible()) {
      continue;
    }
    Vector4 low;
    Vector4 high;
    object->GetBounds(&low, &high);
    parts.AddCorners(low, high);
  }
  if (layout_record_ != nullptr) parts.Widen(LayoutBlockMargins(layout_record_));
  FitButtonToContents(this, {ButtonContentSize(this, parts)});
}

void PlaneButton::PlayFrames(bool forward) {
  PlayButtonFrameStrip(this, kPlaneButtonPartImage, frame_count_, frame_time_, forward);
}

uint32_t PlaneButton::SetButtonState(uint32_t state) {
  const uint32_t old = button_state();
  const uint32_t now = ButtonBase::SetButtonState(state);
  FollowButtonStateWithFrames(old, now, kButtonPressed,
                              [this](bool forward) { PlayFrames(forward); });
  return now;
}

}  // namespace qel::widget
