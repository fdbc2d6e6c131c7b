/*
 * Samples touch records for the recognizers, measures time and distance, and posts what they find
 * as events. The listener table calls PrepareFrame and then Update, which runs the derived Step; a
 * step compares its sample with its limits and calls Emit, which packs the data word and hands it
 * to PostGestureEvent. The touch distance unit is one value shared by the recognizers, so
 * SquaredUnits has a real scale only once a recognizer has been constructed.
 */
#include "framework/widget/gesture/gesture_recognizer.h"

#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/listener_id_map.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {
namespace {

constexpr float kUnitUnread = -1.0f;
// The largest float below 2^32: elapsed times beyond it (some 49 days) are
// held there rather than converted out of range.
constexpr float kLongestElapsed = 4294967040.0f;

float g_touch_distance_unit = kUnitUnread;

}  // namespace

// The fraction is dropped: 500900 us gives 500, so a limit of 500 tested with > is not passed yet.
// The early return also keeps the unsigned subtraction from wrapping.
uint32_t ElapsedMilliseconds(uint64_t now_us, uint64_t start_us) {
  if (now_us <= start_us) return 0;
  const float ms = static_cast<float>(now_us - start_us) / 1000000.0f * 1000.0f;
  if (!(ms < kLongestElapsed)) return static_cast<uint32_t>(kLongestElapsed);
  return static_cast<uint32_t>(ms);
}

bool GestureAreaHolds(const Rect& area, int32_t x, int32_t y) {
  const Vector4 edges = area.GetEdges();  // max y, min x, min y, max x
  // Only the height is tested. An area without one holds nothing, which leaves
  // HoldRecognizer::HasMoved to its tolerance circle alone.
  if (!(edges.x - edges.z > 0.0f)) return false;
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  return !(fy > edges.x || fy < edges.z || fx < edges.y || fx > edges.w);
}

int32_t PostGestureEvent(const InputListener& listener, int32_t index, uint32_t data, uint32_t x,
                         uint32_t y, uint32_t a, uint32_t b, bool front) {
  const ListenerTable* table = listener.owner_;
  if (table == nullptr || table->environment_ == nullptr) return -1;
  WidgetBase* target = nullptr;
  // The id is an address, so it is used as a pointer only after the map confirms that the widget
  // still exists.
  if (listener.listener_id_ != 0 && ListenerIdMap::Contains(listener.listener_id_) != 0) {
    target = reinterpret_cast<WidgetBase*>(listener.listener_id_);
  } else if (index >= 0 && index < kListenerChannels) {
    target = table->default_targets_[index];
  }
  if (target == nullptr) return -1;
  const WidgetEvent event =
      WidgetEvent::From(kEventGesture, target, kEventPhaseRouted, data, x, y, a, b);
  WidgetEventQueue& queue = table->environment_->event_queue();
  return (front ? queue.PostFront(event) : queue.Post(event)) < 0 ? -1 : 0;
}

GestureRecognizer::GestureRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id)
    : pointer_index_(pointer_index), panel_(panel) {
  if (g_touch_distance_unit < 0.0f) {
    float report[6] = {};
    TouchPanel::GetReport(kTouchPanelFront, report);
    g_touch_distance_unit = report[0];
  }
  BindListenerId(listener_id);
}

float GestureRecognizer::TouchDistanceUnit() { return g_touch_distance_unit; }

void GestureRecognizer::ResetTouchDistanceUnitForTesting() { g_touch_distance_unit = kUnitUnread; }

void GestureRecognizer::PrepareFrame() {
  InputListener::PrepareFrame();
  step_count_ = 0;
}

uint32_t GestureRecognizer::Update(const InputRecord* input, int32_t channel) {
  // The count rises after the step, so a step sees how many ran before it this frame.
  const uint32_t result = Step(channel);
  ++step_count_;
  return result;
}

int32_t GestureRecognizer::Emit(uint32_t code, int32_t x, int32_t y, uint32_t a, uint32_t b,
                                bool front) {
  // Pointer 2, code 10 and panel 1 give 0x100A02. The masks keep a negative index from spilling
  // into the code bits.
  const uint32_t data = (static_cast<uint32_t>(pointer_index_) & 0xFF) | (code & 0xFF) << 8 |
                        (static_cast<uint32_t>(panel_) & 0xF) << 20;
  return PostGestureEvent(*this, pointer_index_, data, static_cast<uint32_t>(x),
                          static_cast<uint32_t>(y), a, b, front);
}

GestureRecognizer::Sample GestureRecognizer::SampleOf(const TouchEvent* record) {
  if (record == nullptr) return Sample{kTouchStateNone, 0, 0, GetSystemTimeBase()};
  return Sample{record->state, record->cx, record->cy, record->timeStamp};
}

float GestureRecognizer::SquaredDistance(int32_t x, int32_t y, int32_t x0, int32_t y0) {
  // Widened first, because the difference of two int32_t values can overflow.
  const auto dx = static_cast<float>(static_cast<int64_t>(x) - x0);
  const auto dy = static_cast<float>(static_cast<int64_t>(y) - y0);
  return dx * dx + dy * dy;
}

float GestureRecognizer::SquaredUnits(float units) {
  const float r = units * g_touch_distance_unit;
  return r * r;
}

}  // namespace qel::widget
