/*
 * Builds a button from a background plane, a text label, a highlight and a glow, and keeps label
 * and button sized to each other. The constructor creates the parts and then installs the layouter
 * for the style type. LayoutLabel fits the label into the button's size less the margins, whereas
 * AdjustSize goes the other way and fits the button to its parts and children. State changes go
 * through the button base first and then drive the background's frame strip.
 */
#include "framework/widget/classes/button/button.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/button/button_fit.h"
#include "framework/widget/classes/button/button_frame_strip.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_layouters.h"
#include "framework/widget/classes/button/button_parts.h"
#include "framework/widget/classes/button/style_button.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kLabelEntryBits = kDrawObjEntryOwnSize;  // 5: keeps its own size
constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;
constexpr int32_t kTextBox = 6;

// "button_base": the button's attribute record, whose text reference
// "label" names the label (slot id 1).
class ButtonBaseResource : public ButtonBaseBaseResource {
 public:
  ButtonBaseResource() { string_refs_.push_back(SlotReference{"label", kButtonPartLabel, {}}); }
  const char* GetTypeName() const override { return kButtonBaseResourceTypeName; }
};

// "handler_button": the names of the button base's handler, nothing more.
class HandlerButton : public HandlerButtonBase {
 public:
  const char* GetTypeName() const override { return kHandlerButtonTypeName; }
};

const WidgetClassDescription kButtonClass{
    kButtonTypeName,
    &ButtonBase::Description(),
    &CreateWidgetOf<Button>,
    {&CreateRecordOf<ButtonBaseResource>, nullptr, &CreateRecordOf<StyleButton>,
     &CreateRecordOf<HandlerButton>, nullptr}};

// Compares exactly and ignores w; LayoutLabel uses it to skip SetPos when nothing moved.
bool SameXyz(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

const WidgetClassDescription& Button::Description() { return kButtonClass; }

Button::Button(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  // Parts are made for zero, negative or odd flags: 0, -1 and 3 create them, 2 does not.
  if (creation_flags <= 0 || (creation_flags & 1) != 0) {
    (void)draw_objects_.Reserve(4);
    CreatePart(kButtonPartBackground);
    CreatePart(kButtonPartLabel);
    CreatePart(kButtonPartHighlight);
    CreatePart(kButtonPartGlow);
    // Must follow the glow's creation, which selects the glow as highlight part; this undoes that,
    // so a new button starts with none selected.
    SetHighlightPart(kNoHighlightPart);
  }
  ApplyStyleType(style_type_);
}

Button::~Button() = default;

void Button::CreatePart(uint8_t slot_id) {
  // An occupied slot is left alone, so asking again for an existing part changes nothing.
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  GlobalPtr<DrawObj> made;
  uint32_t low_bits = kDrawObjEntryDefault;
  switch (slot_id) {
    case kButtonPartBackground:
    case kButtonPartHighlight:
      made = MakeGlobal<PlaneObj>(kButtonPartRenderState);
      break;
    case kButtonPartGlow:
      made = MakeGlobal<PlaneObj>(kButtonGlowRenderState);
      break;
    case kButtonPartLabel:
      made = MakeGlobal<TextObj>(kButtonPartRenderState);
      low_bits = kLabelEntryBits;
      break;
    default:
      ButtonBase::CreatePart(slot_id);
      return;
  }
  // A part whose allocation fails is left out.
  DrawObj* object = InsertDrawObjPart(this, std::move(made), slot_id, low_bits);
  if (object == nullptr) return;
  if (slot_id == kButtonPartHighlight) {
    object->SetVisible(false);
  } else if (slot_id == kButtonPartGlow) {
    // A glow created after construction becomes the highlight part at once; it stays hidden until
    // something shows it.
    SetHighlightPart(kButtonPartGlow);
    object->SetVisible(false);
  }
}

int32_t Button::SetSurface(Surface* surface) {
  return SetDrawObjSurface(surface, kButtonPartBackground, 0);
}

void Button::ApplyStyleType(int32_t style_type) {
  InstallButtonLayouter<ButtonRelayoutCallback>(this, style_type);
}

int32_t Button::LayoutLabel() {
  DrawObj* object = WidgetBase::GetDrawObj(kButtonPartLabel);
  if (object == nullptr || !object->IsKindOf(TextObj::kTypeName)) return 0;
  auto* label = static_cast<TextObj*>(object);
  const ButtonMargins m = LayoutBlockMargins(layout_record_);
  uint8_t adjust_x = 0;
  uint8_t adjust_y = 0;
  (void)label->GetBoolProperty(kTextAdjustX, &adjust_x);
  (void)label->GetBoolProperty(kTextAdjustY, &adjust_y);
  float laid[2] = {0.0f, 0.0f};
  if ((adjust_x != 0 && AdjustMode(0) == 2) || (adjust_y != 0 && AdjustMode(1) == 2)) {
    // The text is measured only if an axis in mode 2 will use the result. A failure returns 0
    // before the label has been touched.
    if (label->GetLayoutSize(laid) < 0) return 0;
  }
  Vector4 s(size_.x - (m.left + m.right), size_.y - (m.top + m.bottom), size_.z, size_.w);
  // A text object keeps its size as its layout's box.
  float own[2] = {0.0f, 0.0f};
  (void)label->GetVectorProperty(kTextBox, own);
  // In mode 2 the axis ignores the button's size: the label takes its measured text size if the
  // text adjusts itself on that axis, otherwise the size it already has.
  if (AdjustMode(0) == 2) s.x = adjust_x != 0 ? laid[0] : own[0];
  if (AdjustMode(1) == 2) s.y = adjust_y != 0 ? laid[1] : own[1];
  if (AdjustMode(2) == 2) s.z = 0.0f;
  // Margins wider than the button would give a negative size, so each component stops at 0.
  s = Vector4(std::max(s.x, 0.0f), std::max(s.y, 0.0f), std::max(s.z, 0.0f), std::max(s.w, 0.0f));
  if (s.x != own[0] || s.y != own[1] || s.z != label->GetSize().z) label->SetSize(s);

  Vector4 p;
  // Unequal margins shift the label's centre by half their difference. With width 200, left 20 and
  // right 10, the label is 170 wide and sits at x = 5. In mode 2 the margins do not move it.
  if (s.x != 0.0f && AdjustMode(0) <= 1) p.x = (m.left - m.right) * 0.5f;
  if (s.y != 0.0f && AdjustMode(1) <= 1) p.y = (m.bottom - m.top) * 0.5f;
  TextLineInfo line;
  // Asked for after SetSize, since the size is the box the text is laid out in. The correction is
  // cut to whole units toward zero: ascent 18, descent 5 and height 30 give -3.5, applied as -3.
  if (label->GetLineInfo(0, &line) >= 0) {
    p.y += std::trunc((line.ascent + line.descent - line.rect.height) * 0.5f);
  }
  if (!SameXyz(p, label->GetPos())) label->SetPos(p);
  return 1;
}

void Button::AdjustSize() {
  if (AdjustMode(0) == 0 && AdjustMode(1) == 0 && AdjustMode(2) == 0) return;
  ButtonContentBox parts = ButtonContentBox::Empty();
  for (const DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    // A part that takes its size from the button would feed the current size back into the fit, so
    // such parts are skipped, as are hidden ones.
    if ((entry.flags & kDrawObjEntryTakesSize) != 0 || object == nullptr || !object->IsVisible()) {
      continue;
    }
    parts.Add(object->GetPos(), object->GetSize());
  }
  // Margins widen the box around the parts only; the children's box below goes in as measured, and
  // hidden children count too.
  if (layout_record_ != nullptr) parts.Widen(LayoutBlockMargins(layout_record_));
  ButtonContentBox children = ButtonContentBox::Empty();
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    children.Add(child->GetPosition(0), child->GetSize(0));
  }
  FitButtonToContents(this, {ButtonContentSize(this, parts), ButtonContentSize(this, children)});
}

void Button::PlayFrames(bool forward) {
  PlayButtonFrameStrip(this, kButtonPartBackground, frame_count_, frame_time_, forward);
}

uint32_t Button::SetButtonState(uint32_t state) {
  // Read before the base call, which replaces it. The frames follow the state the base returns,
  // not the one requested.
  const uint32_t old = button_state();
  const uint32_t now = ButtonBase::SetButtonState(state);
  FollowButtonStateWithFrames(old, now, kButtonPressed, [this](bool forward) { PlayFrames(forward); });
  return now;
}

}  // namespace qel::widget
