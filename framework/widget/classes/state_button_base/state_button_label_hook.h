// The state button's label hook: the layouter object the label part comes
// with. Every update it compares the owner's adjust modes x and y with
// those it saw last and becomes dirty when they changed; while dirty it
// places the label (StateButtonBase::LayoutLabel) inside a redraw
// suppression bracket, so that what moves is redrawn once, and stays dirty
// until the label could be placed (its text laid out).
#pragma once

#include <cstdint>

#include "framework/widget/event/layout_pass.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class StateButtonBase;

class StateButtonLabelHook final : public LayouterObject {
 public:
  explicit StateButtonLabelHook(StateButtonBase* owner);
  int32_t Invoke() override;

  bool dirty() const { return (state & 1) != 0; }
  // Set when the hook was made, cleared by every update.
  bool fresh() const { return fresh_ != 0; }

 private:
  StateButtonBase* owner_;  // the button that holds this hook
  uint16_t fresh_ = 1;
  uint32_t seen_x_ = 0;
  uint32_t seen_y_ = 0;
};

}  // namespace qel::widget
