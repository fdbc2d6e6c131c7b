#include "framework/runtime/input/input_listener_list.h"

#include "framework/runtime/input/input_listener.h"

namespace qel {

bool InputListenerList::Remove(const SharedRef<InputListener>& listener) {
  auto* link = list_.Find(listener);
  if (link == list_.End()) return false;
  list_.Erase(link);
  return true;
}

uint32_t InputListenerList::Snapshot(SharedRef<InputListener>* out, uint32_t room) {
  uint32_t n = 0;
  for (auto* link = list_.First(); link != list_.End() && n < room; link = link->next) {
    out[n++] = list_.ValueOf(link);
  }
  return n;
}

}  // namespace qel
