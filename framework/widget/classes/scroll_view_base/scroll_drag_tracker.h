// ScrollDragTracker: the one object every scroll view shares to follow a
// finger across nested scroll views.
//
// How it works: a press on the innermost scroll view under the finger makes
// the chain (that view and its scroll-view ancestors, the outermost first)
// and records where the finger started (state 1, pressed). Movement past
// the start distance decides the axes and starts the drag (state 2); each
// step then hands the finger's movement to the chain from the innermost
// view outward, and one sample per frame records what was used. The
// release (state 3) hands the release velocity to the chain and ends the
// touch on every view, innermost first; the tracker is then idle (state 0).
// Recognizer-driven and rear-panel drags go through the same steps with
// `external` set. The tracker also keeps the list of live scroll views and
// the snap-point id counter. Main-loop thread only; no locks.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/scroll_view_base/scroll_records.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {

class ScrollViewBase;
class ScrollViewPassListener;

inline constexpr int32_t kDragSampleLimit = 7;
// A glide caught by a press continues as a drag above this squared speed.
inline constexpr float kCatchGlideSpeedSquared = 200000.0f;
// A finger resting this long after the press stops moving content.
inline constexpr uint64_t kRestingStopUs = 67000;
// The axis-unlock factor falls from 1.4 to 0.6 over this time.
inline constexpr uint64_t kAxisUnlockRampUs = 134000;
// The listener key of the tracker's own flick recognizer.
inline constexpr int32_t kScrollFlickListenerKey = 21;

enum class DragState : uint32_t { kIdle = 0, kPressed = 1, kDragging = 2, kReleasing = 3 };

struct ChainEntry {
  ScrollViewBase* view = nullptr;
  int32_t snapId = -1;
};

class ScrollDragTracker {
 public:
  static ScrollDragTracker& Get();

  // ---- Press, begin, refresh and release.
  int32_t OnPress(ScrollViewBase* view, int32_t pointer);
  void BuildChain(ScrollViewBase* view);
  void Begin();
  void AttachRecognizer(uint32_t axes);
  void RemoveListener();
  void Refresh(ScrollViewBase* view);
  void End();
  void RemoveView(ScrollViewBase* view);
  uint32_t ChainOverflowAxes() const;
  uint32_t UnionScrollAxes() const;
  bool CanStartDrag() const;
  bool PressWasOnBar() const;
  bool ChainHasCapture() const;
  bool InChain(const ScrollViewBase* view) const;

  // ---- Drag steps.
  bool IsDragThresholdPassed();
  void DecideAxes(const Vector2& delta, bool rear);
  void Step(const Vector2& delta);
  void PollPointer();
  bool TryCapture(ScrollViewBase* view);
  bool TryStartDrag(ScrollViewBase* view);
  // The release velocity of the samples, units per second.
  Vector2 ReleaseVelocity() const;
  void AddSample(const DragSample& sample);

  // ---- Recognizer-driven and rear-panel drags.
  void StartExternalDrag(uint32_t axes, const Vector2& v, float decay_ms);
  void ExternalStep(const Vector2& requested);
  void BeginRearTouch(ScrollViewBase* view, int32_t pointer);
  void BeginRearFlick(uint32_t axes, ScrollViewBase* view, const Vector2& v, float decay_ms);
  void BeginRearDrag(ScrollViewBase* view);
  Vector2 GetRearTrackDelta();
  // The live scroll view a rear-panel touch on `view` scrolls.
  ScrollViewBase* RearTarget(ScrollViewBase* view);

  // ---- The live views and the pass listener.
  void AddView(ScrollViewBase* view);
  void RemoveLiveView(ScrollViewBase* view);
  const std::vector<ScrollViewBase*>& views() const { return views_; }
  bool HasPassListener() const { return pass_listener_.Get() != nullptr; }
  uint32_t NextSnapId() { return snap_id_counter_++; }

  // Back to a fresh tracker (tests), keeping the snap id counter so that
  // ids stay unique in the process.
  void ResetForTesting();

  // ---- Fields, in their order.
  std::vector<ChainEntry> chain;
  uint32_t snap_id_counter_ = 0;
  std::vector<DragSample> samples;
  uint64_t lastSampleTime = 0;
  uint64_t pressTime = 0;
  std::vector<ScrollViewBase*> views_;
  SharedRef<ScrollViewPassListener> pass_listener_;
  Vector2 pressPoint;
  Vector2 lastPoint;
  uint8_t direct = 0;
  uint8_t external = 0;
  uint8_t rearDriven = 0;
  uint8_t listenerRemovalPending = 0;
  DragState state = DragState::kIdle;
  Vector2 flingVelocity;
  float flingDuration = 0.0f;
  uint64_t flingStart = 0;
  uint64_t lastVelocityEventTime = 0;
  uint32_t axisMode = 0;

 private:
  ScrollDragTracker();
  ScrollViewBase* Outer() const { return chain.empty() ? nullptr : chain.front().view; }
  void StopChainMotion(bool keep_own_animations);
};

// The frame time in microseconds and the frame's time step in seconds
// (the nominal frame time times the display frames the frame spans).
uint64_t ScrollNow();
float ScrollFrameTime();

// v reduced to the axes of mask.
Vector2 MaskAxes(const Vector2& v, uint32_t mask);

}  // namespace qel::widget
