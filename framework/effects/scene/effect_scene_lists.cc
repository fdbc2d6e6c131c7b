#include "framework/effects/scene/effect_scene_lists.h"

namespace qel {

EffectSceneLists::~EffectSceneLists() {
  RenderState* state = all_.first;
  while (state != nullptr) {
    RenderState* next = state->list_link.next;
    delete state;  // runs the destroy of every record it still holds
    state = next;
  }
  all_ = active_ = parked_ = dead_ = RenderStateList();
  cursor_ = nullptr;
}

RenderState* EffectSceneLists::CreateState(const String& name, uint32_t order, uint32_t flags,
                                           int32_t buffer_size) {
  return RenderState::Create(&all_, name, order, flags, buffer_size);
}

RenderStateList* EffectSceneLists::ListOf(uint32_t state_word) {
  switch (state_word) {
    case kActive:
      return &active_;
    case kParked:
      return &parked_;
    case kDead:
      return &dead_;
    default:
      return nullptr;
  }
}

void EffectSceneLists::Append(RenderStateList* list, RenderState* state) {
  AppendRenderState(list, state, &RenderState::scene_link);
}

void EffectSceneLists::Remove(RenderStateList* list, RenderState* state) {
  RemoveRenderState(list, state, &RenderState::scene_link);
}

void EffectSceneLists::BeginFrame() {
  frame_stamp_ = static_cast<int32_t>(frame_number_);
  for (RenderState* state = all_.first; state != nullptr; state = state->list_link.next) {
    state->scene_words[0] = state->order;
    if (state->mode == state->state) continue;
    RenderStateList* to = ListOf(state->mode);
    if (to == nullptr) continue;  // not a mode a pass can take
    if (RenderStateList* from = ListOf(state->state); from != nullptr) Remove(from, state);
    Append(to, state);
    state->state = state->mode;
  }
  while (RenderState* state = dead_.first) {
    Remove(&dead_, state);
    state->Unlink(&all_);
    delete state;
  }
  SortActive();
  cursor_ = active_.first;
}

void EffectSceneLists::SortActive() {
  // A stable insertion sort by the order copy: a pass moves before its
  // predecessor only while its copy is strictly smaller.
  RenderState* state = active_.first != nullptr ? active_.first->scene_link.next : nullptr;
  while (state != nullptr) {
    RenderState* next = state->scene_link.next;
    RenderState* before = state->scene_link.previous;
    const uint32_t key = OrderCopy(*state);
    if (OrderCopy(*before) > key) {
      while (before != nullptr && OrderCopy(*before) > key) before = before->scene_link.previous;
      Remove(&active_, state);
      // Put it after `before` (at the front when there is none).
      RenderState* after = before != nullptr ? before->scene_link.next : active_.first;
      state->scene_link.previous = before;
      state->scene_link.next = after;
      if (before != nullptr) {
        before->scene_link.next = state;
      } else {
        active_.first = state;
      }
      after->scene_link.previous = state;  // `after` exists: it was moved past
    }
    state = next;
  }
}

void EffectSceneLists::Render(RenderState* state) {
  if (state == nullptr || state->state != kActive) return;
  state->word = frame_stamp_;
  // The run: every requested pass from the cursor on. The cursor moves past
  // a pass before it draws, so a call that itself asks for a render never
  // draws that pass twice.
  while (cursor_ != nullptr && RequestStamp(*cursor_) == frame_stamp_) {
    RenderState* pass = cursor_;
    cursor_ = pass->scene_link.next;
    pass->Replay(frame_stamp_);
  }
}

}  // namespace qel
