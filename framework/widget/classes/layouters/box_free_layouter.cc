#include "framework/widget/classes/layouters/box_free_layouter.h"

#include "framework/widget/classes/box/box.h"

namespace qel::widget {

void BoxFreeLayouter::Layout() {
  Box& box = *box_;
  for (WidgetBase* child : box.EligibleChildren()) {
    uint32_t align[3] = {child->AlignMode(0), child->AlignMode(1), child->AlignMode(2)};
    if (box.params_.childrenAlignX != kKeepChildAlign) {
      align[0] = static_cast<uint32_t>(box.params_.childrenAlignX);
    }
    if (box.params_.childrenAlignY != kKeepChildAlign) {
      align[1] = static_cast<uint32_t>(box.params_.childrenAlignY);
    }
    (void)child->SetAlign(align[0], align[1], align[2]);
  }
}

}  // namespace qel::widget
