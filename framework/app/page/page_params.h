// The options of opening and closing a plugin page, and the init-callback
// table that pages and templates hand down to the widgets they build.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/resource_id.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/event/event_callback.h"

namespace qel::app {

// One entry of an init-callback table: the widget of that id gets the
// function (with the user word) as its "on_init" callback. A table ends at
// the first entry whose id is 0; a table whose first id is 0 counts as none.
struct InitCallbackEntry {
  ResourceId widgetId;
  widget::EventFunction function = nullptr;
  uintptr_t userWord = 0;
};

// Open option bit 0: an empty page under the caller's id instead of one
// built from the container's "pagetable".
inline constexpr uint32_t kPageOpenEmpty = 1u << 0;

inline constexpr float kPageDefaultFadeMs = 200.0f;

struct PageOpenParam {
  uint32_t reserved[2] = {0, 0};  // read by no page operation
  int32_t drawPriority = -1;      // negative: the plugin's default
  uint32_t options = 0;
  const InitCallbackEntry* initCallbacks = nullptr;
  uint8_t fade = 0;
  float fadeTimeMs = kPageDefaultFadeMs;
  int32_t transition = 0;  // 0 none; 1 to 4
  // Its duration counts towards the page's busy time; the page operation
  // takes it and deletes it.
  std::unique_ptr<Timer> extraTimer;
};

struct PageCloseParam {
  uint8_t fade = 0;
  float fadeTimeMs = kPageDefaultFadeMs;
  int32_t transition = 0;
  std::unique_ptr<Timer> extraTimer;
};

}  // namespace qel::app
