// The environment's bookkeeping of focus, hits, touch watchers, touch
// regions and pending textures, as widgets leave it.
//
// FIXME: these hold nothing yet: the focus slots, the hit records, the
// watcher lists, the region table and the pending-texture lists are filled
// by the input routing, the focus and the texture operations, which bring
// the removals here along.
#include "framework/widget/environment/environment.h"

namespace qel::widget {

void Environment::ReleaseFocus(WidgetBase* widget) {}

void Environment::ForgetWidgetHits(WidgetBase* widget) {}

void Environment::ForgetFocusMove(int32_t slot, WidgetBase* widget) {}

int32_t Environment::AddTouchRegion(WidgetBase* widget) { return 0; }

void Environment::RemoveTouchRegion(WidgetBase* widget) {}

void Environment::RemoveTouchWatcher(WidgetBase* widget) {}

void Environment::RemovePendingTexturesOf(WidgetBase* widget) {}

}  // namespace qel::widget
