// BoxVerticalLayouter: layout type 1, a stack from top to bottom. Each
// eligible child is anchored to the box on y (anchor mode 4), aligned by its
// top edge (align y 2) and placed with that edge at the running value, which
// starts by the box's origin mode y (1: the total height, 2: 0, else half of
// it) and falls by the child's height and the space.
#pragma once

#include "framework/widget/classes/layouters/box_layouter.h"

namespace qel::widget {

class BoxVerticalLayouter final : public BoxLayouter {
 public:
  using BoxLayouter::BoxLayouter;
  void Layout() override;
};

}  // namespace qel::widget
