// Records of the environment's input, focus and touch bookkeeping. The
// routing, hit testing, capture and manipulation operations give them their
// content; the environment holds them from construction.
#pragma once

#include <cstdint>
#include <deque>
#include <list>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// The result of a hit test: where the ray met the widget, in three frames,
// with the widget's transform at that moment. Copied whole.
struct HitRecord {
  Vector4 worldPoint{};
  Vector4 framePoint{};
  Vector4 parentPoint{};
  Vector4 faceNormal{};
  Vector4 worldTranslation{};
  Quaternion worldRotation{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 size{};
  Vector4 alignOffset{};
  int32_t hit = 0;
  int32_t panel = 0;
  int32_t pointer = 0;
  WidgetBase* widget = nullptr;
};

// The ray of one pointer of one panel, as the last touch dispatch built it
// from the screen's camera.
struct TouchRay {
  int32_t panel = 0;
  int32_t pointer = 0;
  uint32_t subCode = 0;
  uint8_t valid = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float viewDistance = 0.0f;
  Vector4 origin{};
  Vector4 point{};
  Vector4 cameraAxes[3] = {};
  Vector4 originAgain{};

  // From the camera's world matrix M and view distance d: the point
  // M * (-x, y, d, 1), the origin M's translation; the ray becomes valid
  // and keeps M.
  void Update(const Matrix4& camera_world, float view_distance);
};

// A touch capture of one pointer; free while owner is none.
struct CaptureEntry {
  int32_t panel = -1;
  int32_t pointer = -1;
  WidgetBase* owner = nullptr;
  TouchRay* touchRecord = nullptr;
};

// The state of a one-pointer manipulation of one pointer.
struct ManipulationRecord {
  int32_t panel = -1;
  int32_t pointer = -1;
  WidgetBase* owner = nullptr;
  CaptureEntry* capture = nullptr;
  HitRecord hit{};
  Vector4 guideNormal{0.0f, 0.0f, 1.0f, 0.0f};
  Vector4 guidePoint{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 next{};
  Vector4 last{10.0f, 10.0f, 10.0f, 0.0f};
};

// The two-pointer manipulation, held by one widget at a time; the step
// marker is reset after every frame's matrix hand-over of that widget. The
// start values are those of the moment the second pointer joined.
struct TwoPointerState {
  WidgetBase* widget = nullptr;
  uint8_t stepMarker = 0;
  Vector4 startVector{};      // second grab minus first, in the parent's space
  Vector4 startAxis{};        // the widget's local z axis
  Vector4 startEuler{};       // the widget's Euler rotation
  Vector4 startFrameEuler{};  // of the frame that startAxis and startVector span
  Vector4 startSize{};
};

// A widget that hears of touches outside it. key = layer * 65536 +
// screenIndex * 256 + subOrder orders the watchers.
struct WatchEntry {
  WidgetBase* widget = nullptr;
  uint32_t passThrough = 0;
  int32_t layer = 0;
  int32_t screenIndex = 0;
  int32_t subOrder = 255;
  uint32_t key = 0;
};

// One pad-direction move of the focus.
struct FocusMove {
  WidgetBase* from = nullptr;
  WidgetBase* to = nullptr;
  uint32_t direction = 0;
};

inline constexpr int32_t kFocusHistorySize = 5;
inline constexpr uint8_t kHighlightEnabled = 0x01;

// Focus and highlight of one screen slot.
struct FocusSlot {
  WidgetBase* highlight = nullptr;
  WidgetBase* focus = nullptr;
  Vector4 lastPosition{};
  Vector4 lastSize{};
  uint8_t flags = 0;
  FocusMove history[kFocusHistorySize] = {};
  int32_t historyCount = 0;

  // Drops the oldest move when full; a move to the same widget is ignored.
  void PushMove(WidgetBase* from, WidgetBase* to, uint32_t direction);
  // Forgets the newest move that names the widget and every older one (all
  // of them for none).
  void ForgetMoves(WidgetBase* widget);
  // Clears highlightEnabled and fades the plane out, white and opaque.
  void HideHighlight();
};

// Events held back for a later point of the frame's dispatch. They are
// taken from the back: PushBack makes an event the next one, PushFront puts
// it after every event already held.
class PendingEventList {
 public:
  void PushFront(const WidgetEvent& event) { events_.push_front(event); }
  void PushBack(const WidgetEvent& event) { events_.push_back(event); }
  void Push(const WidgetEvent& event) { PushFront(event); }
  // Takes the back event; false when empty.
  bool TakeBack(WidgetEvent* out) {
    if (events_.empty()) return false;
    *out = events_.back();
    events_.pop_back();
    return true;
  }
  // Destroys every held event without delivering it.
  void Clear() {
    // Asked after every consumed event; mostly nothing is held.
    if (!events_.empty()) events_.clear();
  }
  // Drops the events aimed at the widget.
  void RemoveTargeted(const WidgetBase* target) {
    std::erase_if(events_, [target](const WidgetEvent& event) { return event.target == target; });
  }
  uint32_t Count() const { return static_cast<uint32_t>(events_.size()); }
  bool IsEmpty() const { return events_.empty(); }
  std::deque<WidgetEvent>& events() { return events_; }

 private:
  // A deque, not a list: an event that passes through costs no node of
  // its own.
  std::deque<WidgetEvent> events_;
};

}  // namespace qel::widget
