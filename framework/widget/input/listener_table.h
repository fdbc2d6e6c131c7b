// ListenerTable: the part of an input source that feeds its listeners. It
// has eight channels (a touch source's pointers, the pad source's ports);
// each holds the listeners attached to it under small integer keys. Once per
// frame, and again after each widget event that attached listeners, the
// table offers the frame's input to each channel's listeners from the
// largest key down; a listener answers with result bits that claim its
// channels, call the source's hook, or remove itself or the listeners before
// or after it. Removal during a pass only marks entries; the sweep at the
// start of that channel's next pass drops them. Main-loop thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/input/input_listener.h"
#include "framework/widget/input/listener_channel.h"
#include "framework/widget/input/update_node.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr int32_t kListenerChannels = 8;

// The index of the n-th (from 0) set bit of mask; -1 when there is none.
int32_t FindNthSetBit(uint32_t mask, int32_t n);

// The listeners' base by a name that stays unambiguous inside the table,
// which derives from the input manager's listener of the same name.
using Listener = InputListener;

class ListenerTable : public UpdateNode {
 public:
  explicit ListenerTable(int32_t device_kind, Environment* environment = nullptr);
  // Marks and sweeps every channel, then lets go of the owners.
  ~ListenerTable() override;

  void Reset() override { PollListeners(); }                                   // 2
  void Dispatch(const InputRecord* input, uint8_t only_pending) override {  // 4
    // Asked after every widget event; mostly no listener came meanwhile.
    if (only_pending != 0 && pending_channels_ == 0) return;
    DispatchChannels(input, only_pending);
  }
  // The source's hook; 0 here.
  virtual int32_t Hook(int32_t channel, uint32_t value) { return 0; }          // 5

  // 0; -1 for a bad channel or a key whose entry is live.
  [[nodiscard]] int32_t Add(int32_t channel, int32_t key, const SharedRef<Listener>& ref);
  // Marks the key's entry; 0 or -1. A listener id of 0 matches any.
  [[nodiscard]] int32_t Remove(int32_t channel, int32_t key, uintptr_t listener_id);
  SharedRef<Listener> Find(int32_t channel, int32_t key, uintptr_t listener_id);
  // Marks every entry of the channel (id 0) or those of that identity.
  int32_t RemoveAllOf(int32_t channel, uintptr_t listener_id);
  void SweepChannel(int32_t channel);
  void ResetChannel(int32_t channel);
  // The accumulated result bits | 1; 0 for a bad or empty channel.
  uint32_t DispatchChannel(const InputRecord* input, int32_t channel);
  void PollListeners();
  void ClearTargets();

  const ListenerChannel& channel(int32_t c) const { return channels_[c]; }
  const SharedRef<Listener>& channel_owner(int32_t c) const { return owners_[c]; }

  ListenerChannel channels_[kListenerChannels];
  SharedRef<Listener> owners_[kListenerChannels];
  uint32_t pending_channels_ = 0;
  Environment* environment_ = nullptr;
  WidgetBase* default_targets_[kListenerChannels] = {};

 private:
  void DispatchChannels(const InputRecord* input, uint8_t only_pending);
  void MarkAround(Listener* listener, uint32_t bits);
  // Lets go of an entry's reference; while a listener runs, the reference
  // is kept until its step is over (see DispatchChannel).
  void Release(SharedRef<Listener>* ref);
  [[gnu::noinline]] void ReleaseHeld();
  // Nothing for a sweep to drop: no entry marked or left, the owner still on.
  bool ChannelSwept(int32_t channel) const;
  void SweepEntries(int32_t channel);

  // A pass borrows each listener from its entry instead of taking a
  // reference of its own; a reference that an entry gives up while a step
  // runs (the entry replaced or swept) waits here until the step is over.
  int32_t steps_running_ = 0;
  std::vector<SharedRef<Listener>> held_;
};

}  // namespace qel::widget
