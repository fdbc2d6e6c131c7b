// BoxLayouter: the arranging half of a box, installed as the box's
// per-frame update callback. While its pending flag (bit 0 of its first
// state byte; set at creation and by whatever changes the arrangement) is
// set, each frame it prepares its owner and, once the owner is a box none
// of whose children is preparing, marks the children the box's exclusive
// list names, runs Layout, lets the box finish (FinishLayout) and clears
// the flag; otherwise the flag stays for the next frame. One class per
// layout type: free (0 and any other value), vertical (1), horizontal (2).
#pragma once

#include <cstdint>

#include "framework/widget/event/function_holders.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class Box;

class BoxLayouter : public SimpleFunctionCallback {
 public:
  explicit BoxLayouter(WidgetBase* owner);
  ~BoxLayouter() override = default;

  // The per-frame entry: Update, with the orientation state bits left for
  // the owner's layout to read.
  int32_t Invoke(uintptr_t argument) override { return Update(); }
  // 0 always.
  int32_t Update();
  virtual void Layout() = 0;

  bool IsPending() const { return (state[0] & kLayoutPending) != 0; }
  WidgetBase* owner() const { return reinterpret_cast<WidgetBase*>(userWord); }

 protected:
  // The stack along x (0) or y (1): the stacking layouters' one walk.
  void LayoutStack(int axis);

  // The owner as a box, set by each Update; none when it is no box.
  Box* box_ = nullptr;
};

// The layouter of that layout type for the box, pending; none when the
// allocation fails.
BoxLayouter* CreateBoxLayouter(int32_t layout_type, Box* box);

}  // namespace qel::widget
