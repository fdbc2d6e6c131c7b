// Records of the environment's input, focus and touch bookkeeping. The
// routing, hit testing, capture and manipulation operations give them their
// content; the environment holds them from construction.
#pragma once

#include <cstdint>
#include <list>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// The ray of one pointer of one panel.
struct TouchRay {
  int32_t panel = 0;
  int32_t pointer = 0;
  Vector4 origin{};
  Vector4 direction{};
};

// The widget a pointer was found on, and where.
struct HitRecord {
  WidgetBase* widget = nullptr;
  Vector4 point{};
  float distance = 0.0f;
  uint32_t flags = 0;
};

// A touch capture of one pointer; free while widget is none.
struct CaptureEntry {
  WidgetBase* widget = nullptr;
  uint32_t flags = 0;
};

// The state of a one-pointer manipulation of one pointer.
struct ManipulationRecord {
  WidgetBase* widget = nullptr;
  uint32_t flags = 0;
};

// The two-pointer manipulation; the step marker is reset after every frame's
// matrix hand-over of the widget that holds it.
struct TwoPointerState {
  WidgetBase* widget = nullptr;
  uint8_t stepMarker = 0;
};

// A widget that hears of touches outside it, with its pass-through word.
struct WatchEntry {
  WidgetBase* widget = nullptr;
  uint32_t passThrough = 0;
};

// Focus and highlight of one screen slot.
struct FocusSlot {
  WidgetBase* focus = nullptr;
  WidgetBase* highlight = nullptr;
};

// Events held back for a later point of the frame's dispatch.
class PendingEventList {
 public:
  void Push(const WidgetEvent& event) { events_.push_back(event); }
  // Destroys every held event without delivering it.
  void Clear() { events_.clear(); }
  uint32_t Count() const { return static_cast<uint32_t>(events_.size()); }
  std::list<WidgetEvent>& events() { return events_; }

 private:
  std::list<WidgetEvent> events_;
};

}  // namespace qel::widget
