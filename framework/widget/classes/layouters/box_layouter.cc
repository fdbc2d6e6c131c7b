#include "framework/widget/classes/layouters/box_layouter.h"

#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/layouters/box_free_layouter.h"
#include "framework/widget/classes/layouters/box_horizontal_layouter.h"
#include "framework/widget/classes/layouters/box_vertical_layouter.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

BoxLayouter::BoxLayouter(WidgetBase* owner)
    : SimpleFunctionCallback(nullptr, reinterpret_cast<uintptr_t>(owner)) {
  state[0] = kLayoutPending;
  state[1] = 0;
  stateFlags &= static_cast<uint8_t>(~(kLayoutTransitionStarted | kLayoutTransitionEnded));
}

int32_t BoxLayouter::Update() {
  if (!IsPending()) return kWidgetOk;
  WidgetBase* widget = owner();
  if (widget == nullptr) return kWidgetOk;
  (void)widget->SetState(kWidgetStatePreparing, -1);
  box_ = widget->IsKindOf(Box::StaticTypeName()) != 0 ? static_cast<Box*>(widget) : nullptr;
  if (box_ == nullptr || box_->HasPreparingChild()) return kWidgetOk;
  box_->ApplyExclusiveList();
  box_->BeginLayoutPass();
  Layout();
  box_->FinishLayout();
  box_->EndLayoutPass();
  state[0] &= static_cast<uint8_t>(~kLayoutPending);
  return kWidgetOk;
}

void BoxLayouter::LayoutStack(int axis) {
  Box& box = *box_;
  const Vector4 total = box.MeasureContent(true);
  const float extent = axis == 0 ? total.x : total.y;
  const uint32_t origin = box.OriginMode(axis);
  // Vertical stacks run downwards from the top edge, horizontal ones to the
  // right from the left edge.
  float cursor;
  if (axis == 1) {
    cursor = origin == 1 ? extent : origin == 2 ? 0.0f : extent * 0.5f;
  } else {
    cursor = origin == 1 ? 0.0f : origin == 2 ? -extent : -extent * 0.5f;
  }
  const int32_t across = axis == 1 ? box.params_.childrenAlignX : box.params_.childrenAlignY;
  // The placed group is measured child by child as it is placed (a placed
  // child is not touched again by the pass), unless a placement function
  // places them: FinishLayout measures then.
  const int stacking_axis = box.StackingAxis();
  bool measure = true;
  Lanes minimum;
  Lanes maximum;
  Box::StartBounds(minimum, maximum);
  for (WidgetBase* child : box.EligibleChildren()) {
    if (child->AnchorMode(axis) != 4) {
      uint32_t anchor[3] = {child->AnchorMode(0), child->AnchorMode(1), child->AnchorMode(2)};
      anchor[axis] = 4;
      (void)child->SetAnchor(anchor[0], anchor[1], anchor[2]);
    }
    const int other = 1 - axis;
    const uint32_t other_align = child->AlignMode(other);
    const uint32_t wanted_other =
        across == kKeepChildAlign ? other_align : static_cast<uint32_t>(across);
    // The stacking edge: the top (align 2) of a vertical stack, the left
    // (align 1) of a horizontal one.
    const uint32_t wanted_edge = axis == 1 ? 2 : 1;
    if (other_align != wanted_other || child->AlignMode(axis) != wanted_edge) {
      uint32_t align[3] = {child->AlignMode(0), child->AlignMode(1), child->AlignMode(2)};
      align[other] = wanted_other;
      align[axis] = wanted_edge;
      (void)child->SetAlign(align[0], align[1], align[2]);
    }
    // GetPosition(0), written out: the stored position less the layout
    // offset, which the position setter adds again.
    const Vector4 offset = child->LayoutOffset();
    Vector4 position = child->position_ - offset;
    if (axis == 0) {
      position.x = cursor;
    } else {
      position.y = cursor;
    }
    if (box.placement_function_ != nullptr) {
      measure = false;
      box.placement_function_(&box, child);
    } else {
      child->ApplyPositionWithOffset(position, offset, kChangeFromSetter | kChangePosition);
      if (measure) Box::MeasurePlaced(child, stacking_axis, minimum, maximum);
    }
    const float step = child->size_[axis] + box.params_.space;
    cursor = axis == 1 ? cursor - step : cursor + step;
  }
  if (measure) box.SetPlacedBounds(minimum, maximum);
}

BoxLayouter* CreateBoxLayouter(int32_t layout_type, Box* box) {
  GlobalPtr<BoxLayouter> made;
  switch (layout_type) {
    case kBoxLayoutVertical:
      made = MakeGlobal<BoxVerticalLayouter>(box);
      break;
    case kBoxLayoutHorizontal:
      made = MakeGlobal<BoxHorizontalLayouter>(box);
      break;
    default:
      made = MakeGlobal<BoxFreeLayouter>(box);
      break;
  }
  return made ? made.Detach() : nullptr;
}

}  // namespace qel::widget
