/*
 * Sizes a box's children, then measures the placed group and fits the box and its origin to it.
 * Setters and changes to the child list only reset size states or mark the layouter pending; the
 * work follows in the frame. UpdateDrawObjs steps the size states without settling, and
 * AfterChildrenUpdate steps them again with settling. A layout pass opens with BeginLayoutPass,
 * may take sums from MeasureContent, and leaves its result to FinishLayout. The content size and
 * centre stored there feed the origin and anchor offsets, so they must be set before an offset is
 * computed.
 */
#include "framework/widget/classes/box/box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/animation_queue.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/draw_obj_hooks.h"
#include "framework/widget/classes/box/box_base_resource.h"
#include "framework/widget/classes/box/layout_box.h"
#include "framework/widget/classes/layouters/box_layouter.h"
#include "framework/widget/classes/plane/style_plane.h"

namespace qel::widget {
namespace {

// Event categories a box takes beside the widget's own.
constexpr uint32_t kBoxAcceptedCategories = 0xBF0 | 0xF000;
constexpr uint8_t kTouchHitNever = 2;

const WidgetClassDescription kBoxClass{
    kBoxTypeName,
    &Plane::Description(),
    &CreateWidgetOf<Box>,
    {&CreateRecordOf<BoxBaseResource>, &CreateRecordOf<LayoutBox>, nullptr, nullptr, nullptr}};

// Gives write access by index; an axis other than 0, 1 or 2 yields w.
float& Component(Vector4& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : axis == 2 ? v.z : v.w;
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

}  // namespace

const WidgetClassDescription& Box::Description() { return kBoxClass; }

Box::Box(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kBoxAcceptedCategories;
  touch_capture_policy_ = 0;
  child_hit_block_ = 0;
  // The box itself is never hit; its children are.
  pre_hit_mode_ = kTouchHitNever;
  post_hit_mode_ = kTouchHitNever;
  (void)SetOrigin(0, 0, 0);
  (void)SetAdjust(2, 2, 2);
  // The type field already says free, so it is the missing layouter that keeps SetLayoutType from
  // returning early here.
  SetLayoutType(kBoxLayoutFree);
  // Invisible until it first becomes ready.
  state_flags1_ &= static_cast<uint8_t>(~kFlag1ShownByTransition);
  (void)HideAnimated(1, 0.0f);
  Hide(nullptr, 0, nullptr, 0.0f);
}

Box::~Box() = default;

// The downcast relies on the slot holding nothing but what CreateBoxLayouter returned; without a
// layouter the result is null.
BoxLayouter* Box::layouter() const { return static_cast<BoxLayouter*>(layouter_function_.get()); }

// A box without a layouter reads as not pending, so the lack of one does not keep it from becoming
// ready.
bool Box::IsLayoutPending() const {
  return layouter_function_ != nullptr && (layouter_function_->state[0] & kLayoutPending) != 0;
}

void Box::MarkLayoutPending() {
  if (layouter_function_ != nullptr) layouter_function_->state[0] |= kLayoutPending;
}

bool Box::IsEligible(const WidgetBase* child) {
  return child != nullptr && (child->state_flags1_ & kFlag1LayoutExempt) == 0 &&
         !child->IsBeingDeleted();
}

// The sum belongs to the moment of collection: once a child is resized, pass_sum_ no longer
// matches the list.
void Box::CollectEligibleChildren() {
  eligible_.clear();
  Vector4 sum;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    if (!IsEligible(child)) continue;
    eligible_.push_back(child);
    sum = sum + child->size_;
  }
  pass_sum_ = sum;
}

// Outside a pass each call walks the children again and refills the same vector, so a reference
// from an earlier call changes with it.
const std::vector<WidgetBase*>& Box::EligibleChildren() {
  if (!pass_list_valid_) CollectEligibleChildren();
  return eligible_;
}

// Clearing placed_measured_ keeps FinishLayout from taking the bounds of an earlier pass for this
// one's.
void Box::BeginLayoutPass() {
  CollectEligibleChildren();
  pass_list_valid_ = true;
  placed_measured_ = false;
}

void Box::SetLayoutType(int32_t type) {
  if (type == layout_type_ && layouter_function_ != nullptr) return;
  // The old layouter goes first: without memory for the new one the box is
  // left without any and never arranges its children.
  layouter_function_.reset();
  layouter_function_.reset(CreateBoxLayouter(type, this));
  layout_type_ = type;
}

void Box::SetLayoutParams(const BoxLayoutParams& params) {
  if (params == params_) return;
  const BoxLayoutParams old = params_;
  params_ = params;
  MarkLayoutPending();
  (void)SetState(kWidgetStatePreparing, -1);
  // Children in mode 3 are sized from the margins and, on the stacking axis, from the space too,
  // so only such changes restart sizing. The boundary mode is ignored on the stacking axis because
  // GroupOffset uses the children's extent there whatever it says. Example: changing only the
  // space of a vertical box restarts y and leaves x alone.
  const bool space_changed = old.space != params.space;
  if (children_adjust_[0] == 3 &&
      (old.leftMargin != params.leftMargin || old.rightMargin != params.rightMargin ||
       (old.boundaryModeX != params.boundaryModeX && layout_type_ != kBoxLayoutHorizontal) ||
       (space_changed && layout_type_ == kBoxLayoutHorizontal))) {
    size_state_[0] = 0;
  }
  if (children_adjust_[1] == 3 &&
      (old.topMargin != params.topMargin || old.bottomMargin != params.bottomMargin ||
       (old.boundaryModeY != params.boundaryModeY && layout_type_ != kBoxLayoutVertical) ||
       (space_changed && layout_type_ == kBoxLayoutVertical))) {
    size_state_[1] = 0;
  }
}

void Box::SetChildrenAdjust(int32_t axis, int32_t mode, float size) {
  if (axis < 0 || axis > 1) return;
  bool changed = false;
  if (children_adjust_[axis] != mode) {
    children_adjust_[axis] = mode;
    changed = true;
  }
  // The size is kept in the other modes too, without a restart; a later switch to mode 2 restarts
  // the axis through the mode change.
  if (children_size_[axis] != size) {
    children_size_[axis] = size;
    changed = changed || mode == 2;
  }
  if (!changed) return;
  size_state_[axis] = 0;
  MarkLayoutPending();
  (void)SetState(kWidgetStatePreparing, -1);
}

// Null leaves the list as it is. A new list only adds marks: children marked through an earlier
// one stay layout-exempt.
void Box::SetExclusiveList(const char* names) {
  if (names == nullptr) return;
  // A list over 255 characters is cut, possibly inside a name, and strncpy then writes no
  // terminator, hence the next line.
  std::strncpy(exclusive_list_, names, kBoxExclusiveListMax);
  exclusive_list_[kBoxExclusiveListMax] = '\0';
  ApplyExclusiveList();
}

void Box::ApplyExclusiveList() {
  const char* p = exclusive_list_;
  // As large as the whole list, so a single name filling it still fits with its terminator.
  char name[kBoxExclusiveListMax + 1];
  while (*p != '\0') {
    while (IsSeparator(*p)) ++p;
    size_t n = 0;
    while (p[n] != '\0' && !IsSeparator(p[n])) ++n;
    // Only separators were left before the end of the list.
    if (n == 0) break;
    std::memcpy(name, p, n);
    name[n] = '\0';
    p += n;
    WidgetBase* child = FindChild(ResourceId(name), 2);
    // A name without a matching child is passed over but stays in exclusive_list_, so a later call
    // can still mark a child added since.
    if (child == nullptr || (child->state_flags1_ & kFlag1LayoutExempt) != 0) continue;
    child->state_flags1_ |= kFlag1LayoutExempt;
    MarkLayoutPending();
  }
}

// ---- State.

int32_t Box::GetState() {
  const int32_t state = Plane::GetState();
  if (state != kWidgetStateReady) return state;
  if (HasPreparingChild() || IsLayoutPending() || size_state_[0] != 3 || size_state_[1] != 3) {
    return kWidgetStatePreparing;
  }
  return kWidgetStateReady;
}

// The checks must run before the base call, while state_ still holds the old state: that is how a
// change to ready is told from a repeated ready. ShowAnimated runs only while the transition flag
// is clear, as the constructor left it, whereas Show runs on each such change.
int32_t Box::SetState(int32_t state, int32_t code) {
  if (state == kWidgetStateReady && state != state_ && state_ != kWidgetStateDestroyed &&
      show_when_ready_ != 0) {
    if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
      state_flags1_ |= kFlag1ShownByTransition;
      (void)ShowAnimated(1, 0.0f);
    }
    Show(nullptr, 0, nullptr, 0.0f);
  }
  return WidgetBase::SetState(state, code);
}

int32_t Box::RemoveChild(WidgetBase* child) {
  const int32_t result = WidgetBase::RemoveChild(child);
  if (result < 0) return result;
  // Other children's sizes may depend on the one removed, so sizing starts over. Axes in mode 0
  // are skipped because UpdateDrawObjs resets them itself. A failed removal has returned above and
  // restarts nothing.
  for (int axis = 0; axis < 2; ++axis) {
    if (children_adjust_[axis] != 0) size_state_[axis] = 0;
  }
  (void)SetState(kWidgetStatePreparing, -1);
  return result;
}

void Box::InsertChild(WidgetBase* child, WidgetBase* sibling) {
  WidgetBase::InsertChild(child, sibling);
  // The same restart as in RemoveChild, since the new child can alter the widest size or the room
  // to share.
  for (int axis = 0; axis < 2; ++axis) {
    if (children_adjust_[axis] != 0) size_state_[axis] = 0;
  }
  (void)SetState(kWidgetStatePreparing, -1);
}

// ---- Size.

int32_t Box::ApplySize(const Vector4& size, uint32_t mask, uint8_t record) {
  Vector4 clamped = size;
  for (int axis = 0; axis < 4; ++axis) {
    // The minimum is applied last and so wins a conflict: with minimum 50 and maximum 40, a size
    // of 45 becomes 40 and then 50.
    Component(clamped, axis) =
        std::max(params_.minSize[axis], std::min(params_.maxSize[axis], size[axis]));
  }
  return WidgetBase::ApplySize(clamped, mask, record);
}

void Box::ResizeDrawObjs() {
  // The plane takes the box's size without restarting its redraw countdown.
  DrawObjHooks::BeginSuppressRedraw();
  WidgetBase::ResizeDrawObjs();
  DrawObjHooks::EndSuppressRedraw();
  // Children in mode 3 were sized from the box's former size and must be filled again.
  for (int axis = 0; axis < 2; ++axis) {
    if (children_adjust_[axis] == 3) size_state_[axis] = 0;
  }
}

void Box::UpdateInnerSize(bool forced) {
  const float margins[2] = {params_.leftMargin + params_.rightMargin,
                            params_.topMargin + params_.bottomMargin};
  Vector4 inner = inner_size_;
  for (int axis = 0; axis < 2; ++axis) {
    const uint32_t mode = AdjustMode(axis);
    // Modes 2 and 3 are left to FitInnerToContent, which derives the inner size from the content.
    // In mode 0 a size of 100 with margins of 10 and 20 gives 70.
    if (mode == 0 || (mode == 1 && !forced)) Component(inner, axis) = size_[axis] - margins[axis];
  }
  // Without this return the box would be pending again after each update and could not settle.
  if (inner == inner_size_) return;
  inner_size_ = inner;
  MarkLayoutPending();
}

// ---- The frame.

void Box::UpdateDrawObjs() {
  Plane::UpdateDrawObjs();
  UpdateInnerSize(false);
  // Mode 0 steps from 0 to 3 at once, so clearing the state makes the call below run SizeChild on
  // the eligible children at every update. This is how children with adjust mode 1 keep following
  // the room the box gives them.
  for (int axis = 0; axis < 2; ++axis) {
    if (children_adjust_[axis] == 0) size_state_[axis] = 0;
  }
  UpdateChildSizes(false);
}

void Box::ApplyAdjust(WidgetBase* child) {
  // The box sizes the others itself.
  if (child != nullptr && (child->state_flags1_ & kFlag1LayoutExempt) != 0) {
    WidgetBase::ApplyAdjust(child);
  }
}

void Box::AfterChildrenUpdate() {
  if (IsBeingDeleted()) return;
  // A preparing child may still change its size, so a finished mode 1 axis measures again. It can
  // reach state 1 but waits there until no child is preparing.
  if (HasPreparingChild()) {
    for (int axis = 0; axis < 2; ++axis) {
      if (size_state_[axis] == 3 && children_adjust_[axis] == 1) size_state_[axis] = 0;
    }
    MarkLayoutPending();
  }
  // Pending layout refreshes the sizes that depend on the room or on siblings. Mode 2 is left out
  // because its size is fixed, and mode 1 because only a preparing child restarts it here.
  if (IsLayoutPending()) {
    for (int axis = 0; axis < 2; ++axis) {
      const int32_t k = children_adjust_[axis];
      if (size_state_[axis] == 3 && (k == 0 || k == 3 || k == 4)) size_state_[axis] = 0;
    }
  }
  UpdateChildSizes(true);
}

// last_adjust_ starts as 2, 2, matching the SetAdjust call in the constructor, so a box that keeps
// those modes sees no change. Mode 3 restarts because SizeChild fills only while the box's own
// adjust mode is neither 2 nor 3.
void Box::CheckAdjustChange() {
  bool changed = false;
  for (int axis = 0; axis < 2; ++axis) {
    const uint8_t mode = static_cast<uint8_t>(AdjustMode(axis));
    if (mode == last_adjust_[axis]) continue;
    last_adjust_[axis] = mode;
    changed = true;
  }
  if (!changed) return;
  for (int axis = 0; axis < 2; ++axis) {
    if (children_adjust_[axis] == 3) size_state_[axis] = 0;
  }
  MarkLayoutPending();
}

// Mode 1 runs 0, 1, 2, 3: the first step is free, the other two each need a settling call with no
// child preparing. Mode 4 runs 0, 2, 3 and needs that for both steps. Modes 0, 2 and 3 finish at
// once, and an unknown mode keeps its state, so a box in one never gets from 0 to 3 and stays
// preparing.
int32_t Box::StepSizeState(int32_t s, int32_t k, bool settle, bool free) {
  const bool step = settle && free;
  switch (k) {
    case 0:
    case 2:
    case 3:
      return 3;
    case 1:
      if (s == 0) return 1;
      if ((s == 1 || s == 2) && step) return s + 1;
      return s;
    case 4:
      if (s == 0 && step) return 2;
      if (s == 2 && step) return 3;
      return s;
    default:
      return s;
  }
}

void Box::UpdateChildSizes(bool settle) {
  const bool free = !HasPreparingChild();
  int32_t next[2];
  for (int axis = 0; axis < 2; ++axis) {
    next[axis] = StepSizeState(size_state_[axis], children_adjust_[axis], settle, free);
  }
  // Sizing happens only on a step of at least one axis; a settled box stops here and leaves its
  // children alone.
  if (next[0] == size_state_[0] && next[1] == size_state_[1]) return;
  // The totals are complete before any child is resized, so all children are sized from the same
  // numbers. A filling child adds 0 to the extents, as its size is a result of them.
  ChildTotals totals;
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    if (!IsEligible(child)) continue;
    ++totals.count;
    for (int axis = 0; axis < 2; ++axis) {
      const bool fills = child->AdjustMode(axis) == 1 || children_adjust_[axis] == 3;
      if (fills) ++totals.fills[axis];
      const float extent = fills ? 0.0f : child->size_[axis];
      Component(totals.maxSize, axis) = std::max(totals.maxSize[axis], extent);
      Component(totals.sumSize, axis) += extent;
    }
  }
  int32_t modes[2];
  for (int axis = 0; axis < 2; ++axis) {
    // An axis that did not step passes mode 0, so a step on the other axis does not impose its
    // common size again.
    modes[axis] = next[axis] != size_state_[axis] ? children_adjust_[axis] : 0;
  }
  for (WidgetBase* child = first_child_; child != nullptr;) {
    // Sizing a child runs no callback that changes the list.
    WidgetBase* following = child->next_sibling_;
    if (IsEligible(child)) SizeChild(child, totals, modes);
    child = following;
  }
  // Stored only after the loop, because SizeChild reads the state being left to choose what to do.
  size_state_[0] = next[0];
  size_state_[1] = next[1];
}

float Box::FillExtent(WidgetBase* child, int axis, const ChildTotals& totals,
                      const Vector4& position) {
  const int32_t stacking = axis == 0 ? kBoxLayoutHorizontal : kBoxLayoutVertical;
  if (layout_type_ == stacking) {
    const float room = inner_size_[axis] - totals.sumSize[axis];
    if (totals.fills[axis] < 1) return room;
    // The room left by the fixed children, less the gaps, is shared equally. With an inner size of
    // 100, a fixed child of 40, two filling ones and a space of 5: (60 - 10) / 2 = 25 each.
    return (room - params_.space * static_cast<float>(totals.count - 1)) /
           static_cast<float>(totals.fills[axis]);
  }
  // Off the stacking axis the child grows from its position to the box's edges inside the margins.
  // With size 100, low margin 10, anchor and position 0, the edges are -40 and 50: align mode 0
  // gives 80, the largest centred extent, mode 1 gives 50 and mode 2 gives 40. A position beyond
  // an edge can give a negative extent, which SizeChild raises to 0.
  const Vector4 anchor =
      child->AnchorMode(axis) == 4 ? origin_offset_ : child->GetAnchorOffset(0);
  const float low_margin = axis == 0 ? params_.leftMargin : params_.bottomMargin;
  const float high_margin = axis == 0 ? params_.rightMargin : params_.topMargin;
  const float low = anchor[axis] - size_[axis] * 0.5f + low_margin;
  const float high = anchor[axis] + size_[axis] * 0.5f - high_margin;
  const float p = position[axis];
  switch (child->AlignMode(axis)) {
    case 0:
      return 2.0f * std::min(p - low, high - p);
    case 1:
      return high - p;
    case 2:
      return p - low;
    default:
      return size_[axis];
  }
}

// Works on copies of the child's size and adjust modes and writes them back only where they
// differ, so a child that already fits is not touched.
void Box::SizeChild(WidgetBase* child, const ChildTotals& totals, const int32_t modes[2]) {
  Vector4 size = child->size_;
  const Vector4 position = child->GetPosition(0);
  uint32_t adjust[3] = {child->AdjustMode(0), child->AdjustMode(1), child->AdjustMode(2)};
  for (int axis = 0; axis < 2; ++axis) {
    const uint32_t own = child->AdjustMode(axis);
    bool fill = false;
    // A child with adjust mode 1 is not given the common size; it is handled by the fill rule
    // further down.
    if (own != 1) {
      switch (modes[axis]) {
        case 1:
          // Leaving state 0, the child is set to fit its own content; leaving state 1, once no
          // child is preparing, it gets the widest of those measured sizes as a fixed size.
          // Leaving state 2 changes nothing here.
          if (size_state_[axis] == 0) {
            adjust[axis] = 2;
          } else if (size_state_[axis] == 1) {
            Component(size, axis) = totals.maxSize[axis];
            adjust[axis] = 0;
          }
          break;
        case 2:
          Component(size, axis) = children_size_[axis];
          adjust[axis] = 0;
          break;
        case 3:
          // A box that takes its size from its content has no room of its own to hand out, so the
          // child keeps its size.
          if (AdjustMode(axis) != 2 && AdjustMode(axis) != 3) {
            adjust[axis] = 1;
            fill = true;
          }
          break;
        case 4:
          if (size_state_[axis] == 0) {
            Component(size, axis) = totals.maxSize[axis];
            adjust[axis] = 0;
          }
          break;
        default:
          break;
      }
    }
    const int32_t stacking = axis == 0 ? kBoxLayoutHorizontal : kBoxLayoutVertical;
    bool compute = fill;
    if (own == 1) {
      // When the box fits its content, a filling child needs some other child to set the extent.
      // If all of them fill, or they are stacked on this axis, nothing does, and the child keeps
      // its size.
      const bool fits_content = AdjustMode(axis) == 2;
      const bool all_fill = totals.fills[axis] == totals.count;
      compute = !(fits_content && (all_fill || layout_type_ == stacking));
    }
    // Under spaceAdjust the leftover room becomes the space between the children in
    // MeasureContent, so it cannot be given to a child as well.
    if (layout_type_ == stacking && params_.spaceAdjust == 1) compute = false;
    if (compute) Component(size, axis) = FillExtent(child, axis, totals, position);
  }
  if (adjust[0] != child->AdjustMode(0) || adjust[1] != child->AdjustMode(1)) {
    (void)child->SetAdjust(adjust[0], adjust[1], adjust[2]);
  }
  for (int axis = 0; axis < 4; ++axis) Component(size, axis) = std::max(0.0f, size[axis]);
  if (!(size == child->size_)) {
    (void)child->ApplySize(size, kChangeFromSetter | kChangeSize, 0);
  }
}

// ---- After a layout pass.

Vector4 Box::MeasureContent(bool pass_start) {
  // Forced here, which leaves the inner size alone on axes with adjust mode 1.
  UpdateInnerSize(true);
  // Outside a pass the list is collected now, and its sum with it.
  const bool collected = pass_start || !pass_list_valid_;
  const std::vector<WidgetBase*>& children = EligibleChildren();
  const int32_t n = static_cast<int32_t>(children.size());
  Vector4 sum;
  if (collected) {
    sum = pass_sum_;
  } else {
    for (WidgetBase* child : children) sum = sum + child->size_;
  }
  // Spreads the children over the inner size: with 100 inside and three children summing to 70,
  // the space is 30 / 2 = 15, and negative if they need more than 100. It replaces params_.space,
  // the value SetLayoutParams compares with later. Adjust modes 2 and 3 are excluded because their
  // inner size comes from the content, and a single child has no gap to divide by.
  if (params_.spaceAdjust == 1 && n > 1) {
    const float gaps = static_cast<float>(n - 1);
    if (layout_type_ == kBoxLayoutHorizontal && AdjustMode(0) <= 1) {
      params_.space = std::floor((inner_size_.x - sum.x) / gaps);
    } else if (layout_type_ == kBoxLayoutVertical && AdjustMode(1) <= 1) {
      params_.space = std::floor((inner_size_.y - sum.y) / gaps);
    }
  }
  if (n > 1) {
    const float gaps = params_.space * static_cast<float>(n - 1);
    if (layout_type_ == kBoxLayoutHorizontal) sum.x += gaps;
    if (layout_type_ == kBoxLayoutVertical) sum.y += gaps;
  }
  return sum;
}

void Box::FinishLayout() {
  Vector4 minimum = placed_min_;
  Vector4 maximum = placed_max_;
  const std::vector<WidgetBase*>& children = EligibleChildren();
  const size_t n = children.size();
  // Bounds handed over through SetPlacedBounds save this walk; otherwise they are measured from
  // the children's positions now.
  if (!placed_measured_) {
    Lanes low;
    Lanes high;
    StartBounds(low, high);
    const int stacking_axis = StackingAxis();
    for (WidgetBase* child : children) MeasurePlaced(child, stacking_axis, low, high);
    StoreVector(minimum, low);
    StoreVector(maximum, high);
  }
  // With no children the bounds are still the inverted starting values, whose difference means
  // nothing. Otherwise bounds of -30 and 50 give size 80 and centre 10.
  if (n == 0) {
    content_size_ = Vector4();
    content_centre_ = Vector4();
  } else {
    content_size_ = maximum - minimum;
    content_centre_ = (maximum + minimum) * 0.5f;
  }
  // The order matters from here on: the inner size needs the content size, the box's size needs
  // the inner size, and the origin needs the size just applied.
  FitInnerToContent();
  const Vector4 margins(params_.leftMargin + params_.rightMargin,
                        params_.topMargin + params_.bottomMargin, 0.0f, 0.0f);
  Vector4 size;
  for (int axis = 0; axis < 4; ++axis) {
    // The limits apply to the whole size, so the margins come off them first and are added back
    // after. With maximum 200, margins of 20 and an inner size of 300, 180 is taken and the size
    // is 200.
    const float bounded = std::max(params_.minSize[axis] - margins[axis],
                                   std::min(params_.maxSize[axis] - margins[axis],
                                            inner_size_[axis]));
    Component(size, axis) = std::max(0.0f, bounded + margins[axis]);
  }
  if (!(size == size_)) (void)ApplySizeAdjusted(size, kChangeFromSetter | kChangeSize, 0);
  const Vector4 origin =
      ComputeOriginOffset(size_, origin_offset_, OriginMode(0), OriginMode(1), OriginMode(2));
  AnimationEntry* entry = FindAnimation(kKeyOriginOffset);
  WidgetAnimation* running =
      entry != nullptr && entry->queue[0] != nullptr ? entry->queue[0]->Back() : nullptr;
  // A vector animation at the back of the queue is given the new target, so it ends at the right
  // origin instead of being cut short by a jump.
  if (running != nullptr && running->kind == kAnimationVector) {
    static_cast<VectorAnimation*>(running)->target = origin;
  } else {
    origin_offset_ = origin;
    MarkTransformDirty(kWorldDirty);
  }
}

void Box::FitInnerToContent() {
  uint32_t ax = AdjustMode(0);
  uint32_t ay = AdjustMode(1);
  // Mode 3 derives one axis from the other, so with both in it neither could lead, and both fit
  // the content instead.
  if (ax == 3 && ay == 3) ax = ay = 2;
  if (ax == 2) inner_size_.x = content_size_.x;
  if (ay == 2) inner_size_.y = content_size_.y;
  // Keeps the content's proportions: content 200 by 100 with an inner height of 50 gives a width
  // of 100. The mode 2 axes are set first because this reads the other axis; a zero extent would
  // divide by zero, so the size stays.
  if (ax == 3 && content_size_.y != 0.0f) {
    inner_size_.x = content_size_.x * inner_size_.y / content_size_.y;
  }
  if (ay == 3 && content_size_.x != 0.0f) {
    inner_size_.y = inner_size_.x * content_size_.y / content_size_.x;
  }
}

float Box::OffsetAlong(int axis, float size, float previous, uint32_t mode, bool boundary) const {
  const float inner = size - (axis == 0 ? params_.leftMargin + params_.rightMargin
                                        : params_.topMargin + params_.bottomMargin);
  float extent = content_size_[axis];
  float centre = content_centre_[axis];
  // Without a boundary the group counts as a point, so its extent does not reduce the shift.
  if (!boundary) {
    extent = 0.0f;
    centre = mode == 3 ? previous : 0.0f;
  }
  float shift = 0.0f;
  // Moves the group's edge to the inner area's edge. Size 120, left margin 5, right margin 15,
  // extent 60 and centre 4 in mode 1 give 4 + 20 + 5 = 29; other modes than 1 and 2 add no shift.
  if (mode == 1) shift = (inner - extent) * 0.5f;
  if (mode == 2) shift = (extent - inner) * 0.5f;
  // The signs differ between the axes because y grows towards the top margin while x grows away
  // from the left one.
  const float margin = axis == 0 ? (params_.rightMargin - params_.leftMargin) * 0.5f
                                 : (params_.topMargin - params_.bottomMargin) * 0.5f;
  return centre + shift + margin;
}

Vector4 Box::GroupOffset(const Vector4& size, const Vector4& previous, uint32_t x, uint32_t y,
                         bool anchor_form) const {
  const uint32_t modes[2] = {x, y};
  const uint8_t boundaries[2] = {params_.boundaryModeX, params_.boundaryModeY};
  Vector4 result(0.0f, 0.0f, content_centre_.z, content_centre_.w);
  for (int axis = 0; axis < 2; ++axis) {
    const int32_t stacking = axis == 0 ? kBoxLayoutHorizontal : kBoxLayoutVertical;
    // A child placed by the layouter (anchor mode 4) follows the box's
    // origin mode; any other anchor mode ignores the children's extent.
    const bool placed = !anchor_form || modes[axis] == 4;
    const bool boundary = placed && (layout_type_ == stacking || boundaries[axis] != 0);
    const uint32_t mode = anchor_form && placed ? OriginMode(axis) : modes[axis];
    Component(result, axis) = OffsetAlong(axis, size[axis], previous[axis], mode, boundary);
  }
  return result;
}

Vector4 Box::ComputeOriginOffset(const Vector4& size, const Vector4& previous, uint32_t x,
                                 uint32_t y, uint32_t z) {
  return GroupOffset(size, previous, x, y, false);
}

// On an axis with anchor mode 4 this gives the same value as ComputeOriginOffset called with the
// box's own origin mode.
Vector4 Box::ComputeAnchorOffset(const Vector4& size, const Vector4& previous, uint32_t x,
                                 uint32_t y, uint32_t z) {
  return GroupOffset(size, previous, x, y, true);
}

}  // namespace qel::widget
