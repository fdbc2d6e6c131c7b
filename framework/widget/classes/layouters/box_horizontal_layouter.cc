#include "framework/widget/classes/layouters/box_horizontal_layouter.h"

namespace qel::widget {

void BoxHorizontalLayouter::Layout() { LayoutStack(0); }

}  // namespace qel::widget
