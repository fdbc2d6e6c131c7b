// Box ("box"): the layout container, a plane that arranges its children.
//
// How it works:
// - Arranging. A layouter object, installed as the box's per-frame update
//   callback, places the children: freely (layout type 0 and any other
//   value), in a vertical stack (1) or in a horizontal stack (2). It runs
//   while its pending flag is set and no child is preparing; afterwards
//   FinishLayout measures the placed children, fits the inner area, clamps
//   the box's size between its minimum and maximum (with its margins) and
//   moves its origin so that the group sits where the origin modes say.
// - Child sizing. Per axis a child-size mode (childrenAdjust): 0 each
//   child's own size, 1 all take the widest once they have measured their
//   own content, 2 all take childrenWidth / childrenHeight, 3 all fill the
//   inner area, 4 all take the widest at once. Each axis steps through the
//   size states 0..3 over the frames (see StepSizeState); a child whose
//   adjust mode is 1 (sized by its parent) fills the room left for it.
// - Showing. A box is hidden until it first becomes ready and shows itself
//   on every change of its state to 0: ready means its plane is ready, no
//   child is preparing, the layouter is not pending and both size states
//   are 3.
// Layout-exempt children (creation-flag bit 1, or named by the attribute
// record's "exclusive_list") are neither sized, placed nor measured; the
// widget core sizes them as any parent would. Main-loop thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/widget/classes/box/box_layout_params.h"
#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

class Box;
class BoxLayouter;

inline constexpr char kBoxTypeName[] = "box";
// Layout types.
inline constexpr int32_t kBoxLayoutFree = 0;
inline constexpr int32_t kBoxLayoutVertical = 1;
inline constexpr int32_t kBoxLayoutHorizontal = 2;
// The layout-exempt flag of stateFlags1 (creation-flag bit 1).
inline constexpr uint8_t kFlag1LayoutExempt = 0x02;
// The longest exclusive list a box keeps.
inline constexpr int32_t kBoxExclusiveListMax = 255;

// Places one child instead of a stacking layouter: (box, child).
using BoxPlacementFunction = void (*)(Box* box, WidgetBase* child);

class Box : public WidgetClass<Box, Plane> {
 public:
  Box(WidgetBase* parent, int32_t creation_flags);
  ~Box() override;

  static const char* StaticTypeName() { return kBoxTypeName; }
  static const WidgetClassDescription& Description();

  // ---- Overridden slots.
  int32_t GetState() override;                                        // 27
  int32_t SetState(int32_t state, int32_t code) override;             // 28
  int32_t RemoveChild(WidgetBase* child) override;                    // 31
  void InsertChild(WidgetBase* child, WidgetBase* sibling) override;  // 32
  // Clamped to [minSize, maxSize] per component, minSize winning.
  int32_t ApplySize(const Vector4& size, uint32_t mask, uint8_t record) override;  // 38
  void ResizeDrawObjs() override;                                     // 39
  void UpdateDrawObjs() override;                                     // 40
  void OnFrame() override { AfterChildrenUpdate(); }                  // 41
  Vector4 ComputeOriginOffset(const Vector4& size, const Vector4& previous, uint32_t x,
                              uint32_t y, uint32_t z) override;  // 49
  Vector4 ComputeAnchorOffset(const Vector4& size, const Vector4& previous, uint32_t x,
                              uint32_t y, uint32_t z) override;  // 52
  void OnAdjustFrame() override { CheckAdjustChange(); }              // 56
  void ApplyAdjust(WidgetBase* child) override;                       // 57

  // ---- Configuration.
  // Installs the layouter of that type (a new one, pending) unless the type
  // is the current one and a layouter exists.
  void SetLayoutType(int32_t type);
  // When any value differs: stores them all, makes the layouter pending and
  // prepares the box; on axes with child-size mode 3 the sizing restarts
  // when what bounds the filled room changed.
  void SetLayoutParams(const BoxLayoutParams& params);
  // A new mode or (in mode 2) a new child size restarts the axis's sizing.
  void SetChildrenAdjust(int32_t axis, int32_t mode, float size);
  // Keeps the names (at most 255 characters, separated by commas, blanks
  // or tabs) and marks the direct children they name as layout-exempt.
  void SetExclusiveList(const char* names);
  // Marks the direct children that the kept names name (each only once);
  // the layouter becomes pending when one is marked.
  void ApplyExclusiveList();

  // ---- The frame's steps and the layouter's helpers.
  // Inner size = size minus margins on axes whose adjust mode is 0 (or 1
  // when not forced); a change makes the layouter pending.
  void UpdateInnerSize(bool forced);
  void UpdateChildSizes(bool settle);
  void AfterChildrenUpdate();
  void CheckAdjustChange();
  // The eligible children's summed size, with the space between them on
  // the stacking axis (recomputed first under spaceAdjust). `pass_start`:
  // the caller is a pass's layouter, before it has changed anything, so the
  // sizes summed as the pass's list was collected still hold.
  Vector4 MeasureContent(bool pass_start = false);
  void FinishLayout();
  void FitInnerToContent();

  // Neither missing, layout-exempt nor being deleted.
  static bool IsEligible(const WidgetBase* child);
  // The eligible children in list order: the layout pass's list while a
  // pass runs (the layouter collects it once for its three walks), else
  // collected now.
  const std::vector<WidgetBase*>& EligibleChildren();
  // Brackets one layout pass: its list is collected once and kept until
  // the pass ends.
  void BeginLayoutPass();
  void EndLayoutPass() {
    pass_list_valid_ = false;
    placed_measured_ = false;
  }
  // The stacking axis of the layout type: x (0), y (1) or none (-1).
  int StackingAxis() const {
    return layout_type_ == kBoxLayoutHorizontal ? 0 : layout_type_ == kBoxLayoutVertical ? 1 : -1;
  }
  // The bounds FinishLayout widens from: empty.
  static void StartBounds(Lanes& minimum, Lanes& maximum) {
    minimum = Lanes{kBoxMaxExtent, kBoxMaxExtent, kBoxMaxExtent, 0.0f};
    maximum = Lanes{-kBoxMaxExtent, -kBoxMaxExtent, -kBoxMaxExtent, 0.0f};
  }
  // Widens the bounds by one placed child: its extent on the stacking axis
  // and on each other axis it is anchored to the box on (there its
  // position alone when the box sizes it on that axis: MeasurePlacedByAxis,
  // which the lanes' measure hands such a child to).
  static void MeasurePlaced(WidgetBase* child, int stacking_axis, Lanes& minimum,
                            Lanes& maximum) {
    LaneMask take = {0, 0, 0, 0};
    bool own_position = false;
    for (int axis = 0; axis < 3; ++axis) {
      const bool stacking = axis == stacking_axis;
      if (!stacking && child->AnchorMode(axis) != 4) continue;
      take[axis] = -1;
      own_position = own_position || (!stacking && child->AdjustMode(axis) == 1);
    }
    if (own_position) {
      MeasurePlacedByAxis(child, stacking_axis, minimum, maximum);
      return;
    }
    // GetPlacedPosition(0) is the stored position; each lane computes what
    // the axis-by-axis measure computes.
    const Lanes placed = LoadVector(child->position_);
    const Lanes half = LoadVector(child->size_) * 0.5f;
    const Lanes low = placed - half;
    const Lanes high = placed + half;
    // std::min(minimum, low) and std::max(maximum, high), on the taken lanes.
    minimum = SelectLanes((low < minimum) & take, low, minimum);
    maximum = SelectLanes((maximum < high) & take, high, maximum);
  }
  static void MeasurePlacedByAxis(WidgetBase* child, int stacking_axis, Lanes& minimum,
                                  Lanes& maximum) {
    const Vector4& placed = child->position_;
    for (int axis = 0; axis < 3; ++axis) {
      const bool stacking = axis == stacking_axis;
      if (!stacking && child->AnchorMode(axis) != 4) continue;
      float low = placed[axis] - child->size_[axis] * 0.5f;
      float high = placed[axis] + child->size_[axis] * 0.5f;
      if (!stacking && child->AdjustMode(axis) == 1) low = high = child->GetPosition(0)[axis];
      minimum[axis] = std::min(minimum[axis], low);
      maximum[axis] = std::max(maximum[axis], high);
    }
  }
  // Hands FinishLayout the bounds a stacking pass measured as it placed
  // the pass's children, so that it need not walk them again.
  void SetPlacedBounds(Lanes minimum, Lanes maximum) {
    if (!pass_list_valid_) return;
    StoreVector(placed_min_, minimum);
    StoreVector(placed_max_, maximum);
    placed_measured_ = true;
  }
  bool HasPreparingChild() const { return preparing_count_ > 0; }
  bool IsLayoutPending() const;
  void MarkLayoutPending();
  // The next size state of an axis from state s, child-size mode k and the
  // settle flag, with `free` when no child is preparing.
  static int32_t StepSizeState(int32_t s, int32_t k, bool settle, bool free);
  BoxLayouter* layouter() const;

  // ---- Fields.
  int32_t layout_type_ = kBoxLayoutFree;
  BoxLayoutParams params_;
  int32_t children_adjust_[2] = {0, 0};
  float children_size_[2] = {0.0f, 0.0f};
  Vector4 inner_size_{};
  Vector4 content_size_{};
  Vector4 content_centre_{};
  int32_t size_state_[2] = {0, 0};
  uint8_t last_adjust_[2] = {2, 2};
  uint8_t show_when_ready_ = 1;
  BoxPlacementFunction placement_function_ = nullptr;
  char exclusive_list_[kBoxExclusiveListMax + 1] = {};

 private:
  void CollectEligibleChildren();

  std::vector<WidgetBase*> eligible_;
  bool pass_list_valid_ = false;
  // The summed size of the children, added up as the list is collected.
  Vector4 pass_sum_{};
  // The placed group's bounds, when the pass's layouter measured them.
  Vector4 placed_min_{};
  Vector4 placed_max_{};
  bool placed_measured_ = false;

  // SizeChild for both axes, mode 0 on an axis whose state did not change.
  struct ChildTotals {
    int32_t count = 0;
    int32_t fills[2] = {0, 0};
    Vector4 maxSize{};
    Vector4 sumSize{};
  };
  void SizeChild(WidgetBase* child, const ChildTotals& totals, const int32_t modes[2]);
  float FillExtent(WidgetBase* child, int axis, const ChildTotals& totals, const Vector4& position);
  // The origin or anchor offset along one axis, from the box's measure.
  float OffsetAlong(int axis, float size, float previous, uint32_t mode, bool boundary) const;
  // Slots 49 (anchor_form false) and 52 over x and y; z and w are the
  // content centre's.
  Vector4 GroupOffset(const Vector4& size, const Vector4& previous, uint32_t x, uint32_t y,
                      bool anchor_form) const;
};

}  // namespace qel::widget
