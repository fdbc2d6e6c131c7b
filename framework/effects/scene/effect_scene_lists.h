// EffectSceneLists: the one schedule of every render pass of the effects and
// of the pages. It owns each pass linked into it and decides, frame by
// frame, which passes draw and in which order.
//
// How it works:
// - Every pass is on the list of all passes (its first link pair), in
//   creation order. Its second link pair puts it on the active, parked or
//   dead list, according to its state word (1, 2, 3); a new pass (0) is on
//   none of them.
// - Owners change only a pass's mode word. BeginFrame moves each pass whose
//   mode differs from its state to the list of its mode, frees the dead
//   ones, sorts the active list by order number (stable: equal numbers keep
//   the order in which they became active) and puts the cursor on its first
//   pass.
// - Render(pass) records the request and then draws the longest run of
//   requested passes that starts at the cursor. So passes draw strictly in
//   order-number order, each once every pass before it has been asked for
//   in this frame; an early request waits for the one that completes the
//   run before it.
// - EndFrame advances the frame number that the next BeginFrame stamps.
//
// A dead pass and, at the schedule's end, every pass still linked into it is
// destroyed with the records it still holds, so their bound arguments drop
// the references they hold.
//
// Main-loop thread only; nothing is locked.
#pragma once

#include <cstdint>

#include "framework/drawobj/pass/render_state.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectSceneLists : public GlobalHeapObject {
 public:
  // A pass's state and mode words.
  static constexpr uint32_t kNew = 0;
  static constexpr uint32_t kActive = 1;
  static constexpr uint32_t kParked = 2;
  static constexpr uint32_t kDead = 3;

  EffectSceneLists() = default;
  // Frees every pass still linked into the schedule, in creation order.
  ~EffectSceneLists();
  EffectSceneLists(const EffectSceneLists&) = delete;
  EffectSceneLists& operator=(const EffectSceneLists&) = delete;

  // A new pass linked into the schedule (state 0, mode 1); null without
  // memory. The schedule owns it: its owner sets its mode to 3 to have it
  // freed at the next frame start.
  RenderState* CreateState(const String& name, uint32_t order, uint32_t flags,
                           int32_t buffer_size = RenderState::kDefaultBufferSize);

  // The frame maintenance, once per drawn frame before any request.
  void BeginFrame();
  // A render request; a pass whose state is not 1 is ignored.
  void Render(RenderState* state);
  // The end of a drawn frame.
  void EndFrame() { ++frame_number_; }

  // What the schedule's readers and tests look at.
  RenderStateList* AllStates() { return &all_; }
  const RenderStateList& Active() const { return active_; }
  const RenderStateList& Parked() const { return parked_; }
  const RenderStateList& Dead() const { return dead_; }
  RenderState* Cursor() const { return cursor_; }
  int32_t FrameStamp() const { return frame_stamp_; }
  uint32_t FrameNumber() const { return frame_number_; }

  // A pass's request stamp and the order number it was sorted by this frame.
  static int32_t RequestStamp(const RenderState& state) { return state.word; }
  static uint32_t OrderCopy(const RenderState& state) { return state.scene_words[0]; }

 private:
  RenderStateList* ListOf(uint32_t state_word);
  static void Append(RenderStateList* list, RenderState* state);
  static void Remove(RenderStateList* list, RenderState* state);
  void SortActive();

  RenderStateList all_;
  RenderStateList active_;
  RenderStateList parked_;
  RenderStateList dead_;
  RenderState* cursor_ = nullptr;  // null: the end of the active list
  int32_t frame_stamp_ = -1;
  uint32_t frame_number_ = 0;
};

}  // namespace qel
