// ListenerIdMap: the registry of identities (widget addresses) that input
// listeners report to, each with a use count. A widget's identity is erased
// when the widget is destroyed, so a listener can tell that its widget is
// gone. Main-loop thread only; emptied at process exit.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ListenerIdMap {
 public:
  // Adds id with count 1 unless present (a present id keeps its count).
  static void Register(uintptr_t id);
  // Counts one use more, registering id with count 1 when absent.
  static void AddUse(uintptr_t id);
  // One use less; the id is erased at 0.
  static void Release(uintptr_t id);
  // Erases id whatever its count.
  static void Erase(uintptr_t id);
  static void Erase(WidgetBase* widget) { Erase(reinterpret_cast<uintptr_t>(widget)); }
  static uint8_t Contains(uintptr_t id);
  // The use count (0 when absent).
  static int32_t UseCount(uintptr_t id);
  // Changes whenever an id comes or goes, so that an answer of Contains can
  // be kept until then.
  static uint64_t Generation() { return generation_; }

 private:
  static inline uint64_t generation_ = 1;
};

}  // namespace qel::widget
