// How widget classes reach the common resource's strings (the framework
// object's GetCommonString). The application layer installs the hook when
// its common resource is loaded; until then every string is empty.
// Installed once during start-up and read on the main-loop thread.
#pragma once

#include "framework/resource/resource_id.h"

namespace qel::widget {

// The zero-terminated 16-bit text of the id, or null for none.
using CommonStringHook = const char16_t* (*)(const ResourceId& id);

class CommonStrings {
 public:
  // Null removes the hook.
  static void SetHook(CommonStringHook hook);
  // The hook's text, or the empty text without a hook or a text.
  static const char16_t* Get(const ResourceId& id);
};

}  // namespace qel::widget
