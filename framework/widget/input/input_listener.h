// InputListener: what a listener table offers the frame's input to (the
// gesture recognizers and the other per-pointer listeners). A listener sits
// on one or more channels of one table (channelMask, channelCount) and names
// the identity it reports to (listenerId, counted in ListenerIdMap), so that
// it can tell when its widget is gone.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/input/input_record.h"
#include "framework/widget/event/listener_id_map.h"

namespace qel::widget {

class ListenerTable;
class GestureParams;

// Result bits of Update, OR-ed over one channel pass.
inline constexpr uint32_t kListenerHandled = 0x01;
inline constexpr uint32_t kListenerCapture = 0x02;
inline constexpr uint32_t kListenerCallHook = 0x04;
inline constexpr uint32_t kListenerRemoveSelf = 0x10;
inline constexpr uint32_t kListenerRemoveAfter = 0x20;
inline constexpr uint32_t kListenerRemoveBefore = 0x40;

class InputListener : public GlobalHeapObject {
 public:
  InputListener() = default;
  InputListener(const InputListener&) = delete;
  InputListener& operator=(const InputListener&) = delete;
  // Gives up the listener's identity.
  virtual ~InputListener();                                           // 0, 1
  virtual void Poll() {}  // 2
  // A listener whose identity is gone (its widget was destroyed) leaves
  // every channel, so that the table drops it at its next sweep.
  virtual void PrepareFrame() {  // 3
    if (IdentityRegistered()) return;
    channel_mask_ = 0;
    channel_count_ = 0;
  }
  // Notes the channels the listener sat on; answers 0.
  virtual uint32_t Update(const InputRecord* input, int32_t channel);  // 4
  virtual void SetParameters(const GestureParams* params) {}          // 5

  // Leaves a channel: the new channelCount, or -1 when the listener sits on
  // no channel or not on this one.
  int32_t LeaveChannel(int32_t channel);
  // Counts one use of id (registering it) in place of the current one.
  void BindListenerId(uintptr_t id);
  bool HasChannel(int32_t channel) const {
    return channel_count_ != 0 && (channel_mask_ & (1u << channel)) != 0;
  }
  // ListenerIdMap::Contains(listenerId), asked again only when an id came
  // or went since the last answer (every frame asks it of every listener).
  bool IdentityRegistered() {
    const uint64_t generation = ListenerIdMap::Generation();
    if (generation != checked_generation_ || listener_id_ != checked_id_) {
      registered_ = ListenerIdMap::Contains(listener_id_) != 0;
      checked_generation_ = generation;
      checked_id_ = listener_id_;
    }
    return registered_;
  }

  ListenerTable* owner_ = nullptr;  // the table it was last added to
  uint8_t paused_ = 0;
  uint32_t channel_mask_ = 0;
  // The channel mask as the last Update saw it.
  uint32_t previous_channel_mask_ = 0;
  int32_t channel_count_ = 0;
  uintptr_t listener_id_ = 0;

 private:
  uint64_t checked_generation_ = 0;
  uintptr_t checked_id_ = 0;
  bool registered_ = false;
};

}  // namespace qel::widget
