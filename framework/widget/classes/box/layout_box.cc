/*
 * Carries a box's layout settings both ways between a parameter list and the widget.
 * BuildParamList ties each key to a field, Apply pushes the fields into the box through its
 * setters, and IsBound copies the box's current values back into the same fields. In each of the
 * three the layout hint's part runs first, and a negative result from it ends the call before the
 * box's part.
 */
#include "framework/widget/classes/box/layout_box.h"

#include "framework/widget/classes/box/box.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// The kind test has to precede the cast, as widget_ is only known as a WidgetBase. Null and
// widgets of another kind both give null, so callers need one test.
Box* AsBox(WidgetBase* widget) {
  return widget != nullptr && widget->IsKindOf(Box::StaticTypeName()) != 0
             ? static_cast<Box*>(widget)
             : nullptr;
}

}  // namespace

LayoutBox::LayoutBox() {
  for (int axis = 0; axis < 3; ++axis) {
    adjust_[axis] = 2;
    origin_[axis] = 0;
  }
}

int32_t LayoutBox::BuildParamList(uint32_t flags) {
  if (const int32_t result = LayoutHint::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  ParamList& list = *params_;
  list.Add("layout_type", &layout_type_, kParamInt);
  list.Add("min_size", &box_params_.minSize, kParamFloat4);
  list.Add("max_size", &box_params_.maxSize, kParamFloat4);
  list.Add("space_adjust", &box_params_.spaceAdjust, kParamInt);
  list.Add("space", &box_params_.space, kParamFloat);
  list.Add("top_margin", &box_params_.topMargin, kParamFloat);
  list.Add("bottom_margin", &box_params_.bottomMargin, kParamFloat);
  list.Add("left_margin", &box_params_.leftMargin, kParamFloat);
  list.Add("right_margin", &box_params_.rightMargin, kParamFloat);
  list.Add("children_align_x", &box_params_.childrenAlignX, kParamInt);
  list.Add("children_align_y", &box_params_.childrenAlignY, kParamInt);
  list.Add("children_adjust_x", &children_adjust_x_, kParamInt);
  list.Add("children_adjust_y", &children_adjust_y_, kParamInt);
  list.Add("children_width", &children_width_, kParamFloat);
  list.Add("children_height", &children_height_, kParamFloat);
  // The kind given must fit the field's width: the boundary modes are single bytes, and a
  // four-byte kind would reach past them.
  list.Add("boundary_mode_x", &box_params_.boundaryModeX, kParamBool);
  list.Add("boundary_mode_y", &box_params_.boundaryModeY, kParamBool);
  return kWidgetOk;
}

int32_t LayoutBox::Apply() {
  if (const int32_t result = LayoutHint::Apply(); result < 0) return result;
  Box* box = AsBox(widget_);
  if (box == nullptr) return kWidgetOk;
  box->SetLayoutType(layout_type_);
  box->SetLayoutParams(box_params_);
  box->SetChildrenAdjust(0, children_adjust_x_, children_width_);
  box->SetChildrenAdjust(1, children_adjust_y_, children_height_);
  return kWidgetOk;
}

// Despite its name this is no yes-or-no test: it overwrites the record and returns a status. Index
// 0 is x and 1 is y, matching the axis numbers Apply passes to SetChildrenAdjust.
int32_t LayoutBox::IsBound() {
  if (const int32_t result = LayoutHint::IsBound(); result < 0) return result;
  Box* box = AsBox(widget_);
  if (box == nullptr) return kWidgetOk;
  layout_type_ = box->layout_type_;
  box_params_ = box->params_;
  children_adjust_x_ = box->children_adjust_[0];
  children_adjust_y_ = box->children_adjust_[1];
  children_width_ = box->children_size_[0];
  children_height_ = box->children_size_[1];
  return kWidgetOk;
}

}  // namespace qel::widget
