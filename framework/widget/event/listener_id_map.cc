#include "framework/widget/event/listener_id_map.h"

#include <map>

namespace qel::widget {
namespace {

std::map<uintptr_t, int32_t>& Map() {
  static std::map<uintptr_t, int32_t> map;
  return map;
}

}  // namespace

void ListenerIdMap::Register(uintptr_t id) {
  if (Map().try_emplace(id, 1).second) ++generation_;
}

void ListenerIdMap::AddUse(uintptr_t id) {
  auto [it, inserted] = Map().try_emplace(id, 1);
  if (inserted) {
    ++generation_;
  } else {
    ++it->second;
  }
}

void ListenerIdMap::Release(uintptr_t id) {
  auto it = Map().find(id);
  if (it == Map().end()) return;
  if (--it->second <= 0) {
    Map().erase(it);
    ++generation_;
  }
}

void ListenerIdMap::Erase(uintptr_t id) {
  if (Map().erase(id) != 0) ++generation_;
}

uint8_t ListenerIdMap::Contains(uintptr_t id) { return Map().contains(id) ? 1 : 0; }

int32_t ListenerIdMap::UseCount(uintptr_t id) {
  auto it = Map().find(id);
  return it == Map().end() ? 0 : it->second;
}

}  // namespace qel::widget
