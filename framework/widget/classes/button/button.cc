#include "framework/widget/classes/button/button.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_layouters.h"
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
constexpr uint32_t kFramesMode = 1;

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

bool SameXyz(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

float& Axis(Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The union of boxes (position ± size / 2, fourth components 0).
struct Box {
  Vector4 minimum{9.2e18f, 9.2e18f, 9.2e18f, 0.0f};
  Vector4 maximum{-9.2e18f, -9.2e18f, -9.2e18f, 0.0f};

  void Add(const Vector4& position, const Vector4& size) {
    for (int axis = 0; axis < 3; ++axis) {
      const float p = position[axis];
      const float half = size[axis] * 0.5f;
      Axis(minimum, axis) = std::min(minimum[axis], p - half);
      Axis(maximum, axis) = std::max(maximum[axis], p + half);
    }
  }
};

}  // namespace

const WidgetClassDescription& Button::Description() { return kButtonClass; }

Button::Button(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  if (creation_flags <= 0 || (creation_flags & 1) != 0) {
    (void)draw_objects_.Reserve(4);
    CreatePart(kButtonPartBackground);
    CreatePart(kButtonPartLabel);
    CreatePart(kButtonPartHighlight);
    CreatePart(kButtonPartGlow);
    SetHighlightPart(kNoHighlightPart);
  }
  ApplyStyleType(style_type_);
}

Button::~Button() = default;

void Button::CreatePart(uint8_t slot_id) {
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  DrawObj* object = nullptr;
  uint32_t low_bits = kDrawObjEntryDefault;
  switch (slot_id) {
    case kButtonPartBackground:
    case kButtonPartHighlight:
      object = new PlaneObj(kButtonPartRenderState);
      break;
    case kButtonPartGlow:
      object = new PlaneObj(kButtonGlowRenderState);
      break;
    case kButtonPartLabel:
      object = new TextObj(kButtonPartRenderState);
      low_bits = kLabelEntryBits;
      break;
    default:
      ButtonBase::CreatePart(slot_id);
      return;
  }
  // A part whose allocation fails is left out.
  if (InsertDrawObjPart(this, object, slot_id, low_bits) == nullptr) return;
  if (slot_id == kButtonPartHighlight) {
    object->SetVisible(false);
  } else if (slot_id == kButtonPartGlow) {
    SetHighlightPart(kButtonPartGlow);
    object->SetVisible(false);
  }
}

int32_t Button::SetSurface(Surface* surface) {
  return SetDrawObjSurface(surface, kButtonPartBackground, 0);
}

void Button::SetStyleType(int32_t style_type) {
  style_type_ = style_type;
  ApplyStyleType(style_type);
}

void Button::ApplyStyleType(int32_t style_type) {
  std::unique_ptr<LayouterObject> layouter;
  if (style_type == 0) {
    layouter.reset(new ButtonIdleCallback(this));
  } else {
    layouter.reset(new ButtonRelayoutCallback(this));
  }
  if (layouter == nullptr) return;
  layouter_object_ = std::move(layouter);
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
    if (label->GetLayoutSize(laid) < 0) return 0;
  }
  Vector4 s(size_.x - (m.left + m.right), size_.y - (m.top + m.bottom), size_.z, size_.w);
  // A text object keeps its size as its layout's box.
  float own[2] = {0.0f, 0.0f};
  (void)label->GetVectorProperty(kTextBox, own);
  if (AdjustMode(0) == 2) s.x = adjust_x != 0 ? laid[0] : own[0];
  if (AdjustMode(1) == 2) s.y = adjust_y != 0 ? laid[1] : own[1];
  if (AdjustMode(2) == 2) s.z = 0.0f;
  s = Vector4(std::max(s.x, 0.0f), std::max(s.y, 0.0f), std::max(s.z, 0.0f), std::max(s.w, 0.0f));
  if (s.x != own[0] || s.y != own[1] || s.z != label->GetSize().z) label->SetSize(s);

  Vector4 p;
  if (s.x != 0.0f && AdjustMode(0) <= 1) p.x = (m.left - m.right) * 0.5f;
  if (s.y != 0.0f && AdjustMode(1) <= 1) p.y = (m.bottom - m.top) * 0.5f;
  TextLineInfo line;
  if (label->GetLineInfo(0, &line) >= 0) {
    p.y += std::trunc((line.ascent + line.descent - line.rect.height) * 0.5f);
  }
  if (!SameXyz(p, label->GetPos())) label->SetPos(p);
  return 1;
}

void Button::AdjustSize() {
  if (AdjustMode(0) == 0 && AdjustMode(1) == 0 && AdjustMode(2) == 0) return;
  const ButtonMargins m = LayoutBlockMargins(layout_record_);
  Box parts;
  for (const DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    if ((entry.flags & kDrawObjEntryTakesSize) != 0 || object == nullptr || !object->IsVisible()) {
      continue;
    }
    parts.Add(object->GetPos(), object->GetSize());
  }
  if (layout_record_ != nullptr) {
    parts.minimum.x -= m.left;
    parts.maximum.x += m.right;
    parts.minimum.y -= m.bottom;
    parts.maximum.y += m.top;
  }
  Box children;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    children.Add(child->GetPosition(0), child->GetSize(0));
  }
  auto content = [this](const Box& box) {
    // An empty box's corners make its extent hugely negative, so that it
    // adds nothing.
    Vector4 c = size_;
    for (int axis = 0; axis < 3; ++axis) {
      const uint32_t mode = AdjustMode(axis);
      if (mode != 2 && mode != 3) continue;
      const float extent = box.maximum[axis] - box.minimum[axis];
      const float centre = (box.maximum[axis] + box.minimum[axis]) * 0.5f;
      Axis(c, axis) = axis < 2 ? extent + std::fabs(2.0f * centre) : extent;
    }
    return c;
  };
  const Vector4 a = content(parts);
  const Vector4 b = content(children);
  const Vector4 minimum = LayoutBlockMinimumSize(layout_record_);
  Vector4 wanted(0.0f, 0.0f, 0.0f, std::max(0.0f, std::max(a.w, b.w)));
  for (int axis = 0; axis < 3; ++axis) {
    const float least = AdjustMode(axis) != 0 ? minimum[axis] : 0.0f;
    Axis(wanted, axis) = std::max(least, std::max(a[axis], b[axis]));
  }
  if (wanted.x == size_.x && wanted.y == size_.y && wanted.z == size_.z && wanted.w == size_.w) {
    return;
  }
  (void)ApplySizeAdjusted(wanted, kChangeFromSetter | kChangeSize, 0);
}

void Button::PlayFrames(bool forward) {
  const int32_t n = frame_count_;
  if (n <= 0) return;
  const int32_t from = forward ? 0 : n - 1;
  const int32_t to = forward ? n - 1 : 0;
  const float duration = frame_time_ * static_cast<float>(n);
  std::unique_ptr<Timer> timer;
  if (duration > 0.0f) {
    timer = std::make_unique<Timer>(0, kTimerModeOnce, kTimerRepeatForever, duration, nullptr);
  }
  (void)AnimateTextureFrames(kButtonPartBackground, 1, n, 0.0f, from, to, std::move(timer),
                             kFramesMode);
}

uint32_t Button::SetButtonState(uint32_t state) {
  const uint32_t old = button_state();
  const uint32_t now = ButtonBase::SetButtonState(state);
  if (now != old) {
    if (now == kButtonPressed) {
      PlayFrames(true);
    } else if (old == kButtonPressed) {
      PlayFrames(false);
    }
  }
  return now;
}

}  // namespace qel::widget
