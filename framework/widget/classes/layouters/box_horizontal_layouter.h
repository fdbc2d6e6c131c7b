// BoxHorizontalLayouter: layout type 2, a stack from left to right. Each
// eligible child is anchored to the box on x (anchor mode 4), aligned by its
// left edge (align x 1) and placed with that edge at the running value, which
// starts by the box's origin mode x (1: 0, 2: minus the total width, else
// minus half of it) and grows by the child's width and the space.
#pragma once

#include "framework/widget/classes/layouters/box_layouter.h"

namespace qel::widget {

class BoxHorizontalLayouter final : public BoxLayouter {
 public:
  using BoxLayouter::BoxLayouter;
  void Layout() override;
};

}  // namespace qel::widget
