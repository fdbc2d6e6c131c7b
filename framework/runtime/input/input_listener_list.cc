#include "framework/runtime/input/input_listener_list.h"

#include "framework/runtime/input/input_listener.h"

namespace qel {

InputListenerList::List::Link* InputListenerList::FindRegistered(const InputListener* listener) {
  for (List::Link* link = list_.First(); link != list_.End(); link = link->next) {
    const Entry& entry = List::ValueOf(link);
    if (entry.removed_at == 0 && entry.listener.Get() == listener) return link;
  }
  return list_.End();
}

bool InputListenerList::Remove(const SharedRef<InputListener>& listener) {
  List::Link* link = FindRegistered(listener.Get());
  if (link == list_.End()) return false;
  --registered_;
  if (walks_ != 0) {
    List::ValueOf(link).removed_at = ++removals_;
  } else {
    list_.Erase(link);
  }
  return true;
}

void InputListenerList::SweepRemoved() {
  removals_ = 0;
  // A listener's destructor may add or remove listeners: the walk for the
  // next marked node starts again after each release.
  for (;;) {
    List::Link* link = list_.First();
    while (link != list_.End() && List::ValueOf(link).removed_at == 0) link = link->next;
    if (link == list_.End()) return;
    SharedRef<InputListener> released = std::move(List::ValueOf(link).listener);
    list_.Erase(link);
  }
}

}  // namespace qel
