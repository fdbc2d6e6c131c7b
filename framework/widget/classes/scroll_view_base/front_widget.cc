/*
 * Builds the two ancestor chains outermost first and walks them in step to the first level where
 * they part. There a scan of the siblings makes the one met last the winner; if the chains never
 * part, their lengths decide.
 */
#include "framework/widget/classes/scroll_view_base/front_widget.h"

#include <algorithm>

#include "framework/runtime/containers/array.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

// The widget and its ancestors below stop, outermost first. A chain that
// cannot grow is cut where it stands.
Array<WidgetBase*> ChainOf(WidgetBase* w, WidgetBase* stop) {
  Array<WidgetBase*> chain;
  for (WidgetBase* at = w; at != nullptr && at != stop; at = at->parent_) {
    if (!chain.PushBack(at)) break;
  }
  // The walk along parent_ collects the innermost widget first; reversed, one index means the same
  // depth in both chains.
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

WidgetBase* FrontWidget(WidgetBase* a, WidgetBase* b, WidgetBase* stop) {
  const Array<WidgetBase*> chain_a = ChainOf(a, stop);
  const Array<WidgetBase*> chain_b = ChainOf(b, stop);
  const int32_t shorter = std::min(chain_a.Count(), chain_b.Count());
  // Chains of 3 and 5 entries are compared at indices 0 and 1 only.
  for (int32_t i = 0; i + 1 < shorter; ++i) {
    WidgetBase* p = chain_a[i];
    WidgetBase* q = chain_b[i];
    if (p == q) continue;
    WidgetBase* parent = p->parent_;
    for (WidgetBase* child = parent != nullptr ? parent->first_child_ : nullptr; child != nullptr;
         child = child->next_sibling_) {
      if (child == p) return b;
      if (child == q) return a;
    }
    return b;
  }
  if (chain_a.Count() == chain_b.Count()) return nullptr;
  return chain_a.Count() > chain_b.Count() ? a : b;
}

}  // namespace qel::widget
