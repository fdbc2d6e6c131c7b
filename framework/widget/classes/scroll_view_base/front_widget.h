// FrontWidget: which of two widgets lies in front of the other in the widget
// tree. Nested scroll views use it to choose the view a touch belongs to.
#pragma once

#include "framework/widget/widget_forward.h"

namespace qel::widget {

// a and b are never null (a is the caller's current choice, b a new
// candidate); stop is their common ancestor or null. Answers a, b, or null
// when the tree does not decide:
// - chains from each widget up to (not including) stop, or to the root, are
//   compared from the outermost entry, over all but the deepest level of
//   the shorter chain;
// - at the first pair (p, q) that differs, the one that comes later among
//   the children of p's parent is drawn over the other and wins (a p that
//   comes first gives b, a q that comes first gives a, neither found b);
// - with no difference, the deeper widget wins; at equal depth null. The
//   deepest level of the shorter chain is never compared, so two children
//   of one parent, or a widget and itself, give null.
WidgetBase* FrontWidget(WidgetBase* a, WidgetBase* b, WidgetBase* stop);

}  // namespace qel::widget
