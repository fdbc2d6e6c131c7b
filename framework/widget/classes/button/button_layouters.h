// The two relayout callbacks a button installs by its style type. Once a
// frame the widget update runs the callback: when the widget's adjust modes
// differ from those it saw last it becomes dirty, and while dirty it runs
// its relayout until that succeeds. The widget core marks it dirty too (state bit
// 0) whenever it applies a new size or widget state, and the button reads
// as preparing while it is dirty.
//
// ButtonIdleCallback (style type 0) succeeds at once: the label keeps the
// size and position it has. ButtonRelayoutCallback places the label
// (Button::LayoutLabel) of an owner that is a button (any other owner is
// done at once) and stays dirty until that succeeds, so the label is placed
// again every frame until its text is laid out.
#pragma once

#include <cstdint>

#include "framework/widget/event/layout_pass.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {

inline constexpr uint32_t kLayouterDirty = 0x1;

class ButtonLayouterBase : public LayouterObject {
 public:
  explicit ButtonLayouterBase(WidgetBase* owner) : owner_(owner) { state = kLayouterDirty; }
  int32_t Invoke() final;

  bool dirty() const { return (state & kLayouterDirty) != 0; }
  // Set when the layouter was made, cleared by every run.
  bool changed() const { return changed_ != 0; }

 protected:
  // Non-zero when done.
  virtual int32_t Relayout() = 0;
  WidgetBase* owner() const { return owner_; }

 private:
  WidgetBase* owner_;  // the widget that holds this layouter
  uint32_t seen_[3] = {0, 0, 0};
  uint16_t changed_ = 1;
};

class ButtonIdleCallback final : public ButtonLayouterBase {
 public:
  using ButtonLayouterBase::ButtonLayouterBase;

 protected:
  int32_t Relayout() override { return 1; }
};

// Gives the owner the layouter of its style type: the idle one for 0, else
// the placing kind. A layouter that cannot be made leaves the old one.
template <class PlacingLayouter>
void InstallButtonLayouter(WidgetBase* owner, int32_t style_type) {
  GlobalPtr<LayouterObject> made =
      style_type == 0 ? GlobalPtr<LayouterObject>(MakeGlobal<ButtonIdleCallback>(owner))
                      : GlobalPtr<LayouterObject>(MakeGlobal<PlacingLayouter>(owner));
  if (made != nullptr) owner->layouter_object_ = made.Take();
}

class ButtonRelayoutCallback final : public ButtonLayouterBase {
 public:
  using ButtonLayouterBase::ButtonLayouterBase;

 protected:
  int32_t Relayout() override;
};

}  // namespace qel::widget
