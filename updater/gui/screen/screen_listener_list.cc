/*
 * Keeps borrowed listener pointers and notifies them in the order they were added.
 */
#include "updater/gui/screen/screen_listener_list.h"

#include <algorithm>

namespace updater::gui {

void ScreenListenerList::Append(ScreenListener* listener) {
  // Duplicates are kept: a listener added twice is told twice and needs two Remove calls.
  if (listener != nullptr) listeners_.push_back(listener);
}

bool ScreenListenerList::Remove(ScreenListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void ScreenListenerList::Notify(int32_t value, const qel::ResourceId& id) {
  // A listener removed during the walk is still called from the copy, so it must stay alive until
  // the walk ends.
  const std::vector<ScreenListener*> copy = listeners_;
  for (ScreenListener* listener : copy) listener->OnNotify(this, value, id);
}

}  // namespace updater::gui
