/*
 * Delegates the whole pass to the inherited LayoutStack, with 1 as argument.
 */
#include "framework/widget/classes/layouters/box_vertical_layouter.h"

namespace qel::widget {

void BoxVerticalLayouter::Layout() { LayoutStack(1); }

}  // namespace qel::widget
