#include "framework/widget/event/listener_id_map.h"

namespace qel::widget {

// FIXME: the registry is filled by the listener tables; until they exist no
// widget has an identity to forget.
void ListenerIdMap::Erase(WidgetBase* widget) {}

}  // namespace qel::widget
