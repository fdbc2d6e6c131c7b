// BoxFreeLayouter: layout type 0 (and any type other than 1 and 2). It
// imposes the box's children alignment on each eligible child (a setting of
// 3 keeps the child's own) and leaves positions and sizes alone.
#pragma once

#include "framework/widget/classes/layouters/box_layouter.h"

namespace qel::widget {

class BoxFreeLayouter final : public BoxLayouter {
 public:
  using BoxLayouter::BoxLayouter;
  void Layout() override;
};

}  // namespace qel::widget
