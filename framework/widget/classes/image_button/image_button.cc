#include "framework/widget/classes/image_button/image_button.h"

#include <algorithm>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_parts.h"
#include "framework/widget/classes/image_button/image_button_records.h"

namespace qel::widget {
namespace {

constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;
constexpr int32_t kTextBox = 6;

const WidgetClassDescription kImageButtonClass{
    kImageButtonTypeName,
    &Button::Description(),
    &CreateWidgetOf<ImageButton>,
    {&CreateRecordOf<ImageButtonBaseResource>, nullptr, &CreateRecordOf<StyleImageButton>,
     &CreateRecordOf<HandlerImageButton>, nullptr}};

template <class Part>
Part* PartOf(WidgetBase* widget, uint8_t slot_id) {
  DrawObj* object = widget->GetDrawObj(slot_id);
  return object != nullptr && object->IsKindOf(Part::kTypeName) ? static_cast<Part*>(object)
                                                                 : nullptr;
}

float& Axis(Vector4& v, int axis) { return axis == 0 ? v.x : v.y; }

// Size and position of one part as the layout computes them.
struct PartBox {
  Vector4 size;
  Vector4 position;
};

}  // namespace

const WidgetClassDescription& ImageButton::Description() { return kImageButtonClass; }

ImageButton::ImageButton(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  if (creation_flags <= 0 || (creation_flags & 1) != 0) {
    CreatePart(kImageButtonPartBack);
    CreatePart(kImageButtonPartImage);
  }
  SetStyleType(style_type());
}

ImageButton::~ImageButton() = default;

void ImageButton::CreatePart(uint8_t slot_id) {
  if (slot_id != kImageButtonPartBack && slot_id != kImageButtonPartImage) {
    Button::CreatePart(slot_id);
    return;
  }
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  (void)InsertOwnSizePlanePart(this, slot_id);
}

int32_t ImageButton::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  if (slot_id == kImageButtonPartImage) image_texture_ = RefPtr<Surface>(surface);
  if (slot_id == kImageButtonPartBack) back_texture_ = RefPtr<Surface>(surface);
  return ButtonBase::SetDrawObjSurface(surface, slot_id, index);
}

int32_t ImageButton::SetSurface(Surface* surface) {
  return SetDrawObjSurface(surface, kImageButtonPartImage, 0);
}

int32_t ImageButton::LayoutContent() {
  const ButtonMargins m = LayoutBlockMargins(layout_record_);
  const Vector4& own = GetSize(0);
  Vector4 inner(std::max(0.0f, own.x - (m.left + m.right)),
                std::max(0.0f, own.y - (m.top + m.bottom)), std::max(0.0f, own.z),
                std::max(0.0f, own.w));
  Vector4 c((m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f, 0.0f, 0.0f);

  PlaneObj* back = PartOf<PlaneObj>(this, kImageButtonPartBack);
  PlaneObj* image = PartOf<PlaneObj>(this, kImageButtonPartImage);
  TextObj* label = PartOf<TextObj>(this, kButtonPartLabel);
  PartBox image_box;
  PartBox label_box;
  if (image != nullptr) image_box = PartBox{image->GetSize(), image->GetPos()};
  float text_box[2] = {0.0f, 0.0f};
  float laid[2] = {0.0f, 0.0f};
  uint8_t adjusts[2] = {0, 0};
  if (label != nullptr) {
    (void)label->GetVectorProperty(kTextBox, text_box);
    if (label->GetLayoutSize(laid) < 0) laid[0] = laid[1] = 0.0f;
    (void)label->GetBoolProperty(kTextAdjustX, &adjusts[0]);
    (void)label->GetBoolProperty(kTextAdjustY, &adjusts[1]);
    label_box = PartBox{Vector4(text_box[0], text_box[1], label->GetSize().z, label->GetSize().w),
                        label->GetPos()};
  }

  auto apply = [&]() {
    if (image != nullptr) {
      image->SetSize(image_box.size);
      image->SetPos(image_box.position);
      if (back != nullptr) {
        back->SetSize(image_box.size);
        back->SetPos(image_box.position);
      }
    }
    if (label != nullptr) {
      label->SetSize(label_box.size);
      label->SetPos(label_box.position);
    }
  };

  const int32_t types[2] = {layout_type_x_, layout_type_y_};
  for (int axis = 0; axis < 2; ++axis) {
    const uint32_t mode = AdjustMode(axis);
    const bool fixed = mode <= 1;
    const bool content = mode == 2 || mode == 3;
    if (fixed || content) {
      const int32_t type = types[axis] == 1 || types[axis] == 2 ? types[axis] : 0;
      const float text = label == nullptr ? 0.0f : adjusts[axis] != 0 ? laid[axis] : text_box[axis];
      float& image_size = Axis(image_box.size, axis);
      float& label_size = Axis(label_box.size, axis);
      const float centre = c[axis];
      if (type == 0) {
        if (fixed) {
          image_size = inner[axis];
          label_size = inner[axis];
        } else {
          label_size = text;
        }
        Axis(label_box.position, axis) = centre;
        if (image_size >= 0.0f) Axis(image_box.position, axis) = centre;
      } else {
        const float total = fixed ? inner[axis] : label_size + image_size + image_margin_;
        label_size = fixed ? total - (image_size + image_margin_) : text;
        // x runs from the left, y from the top: the image comes first in
        // reading order under type 1.
        const bool image_at_negative_end = (axis == 0) == (type == 1);
        const float image_sign = image_at_negative_end ? -1.0f : 1.0f;
        Axis(label_box.position, axis) = centre - image_sign * (total - label_size) * 0.5f;
        if (image_size >= 0.0f) {
          Axis(image_box.position, axis) = centre + image_sign * (total - image_size) * 0.5f;
        }
      }
    }
    apply();
  }
  return 1;
}

}  // namespace qel::widget
