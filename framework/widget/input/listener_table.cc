/*
 * Keeps the listeners of each channel sorted by key and offers them the frame's input from the
 * largest key down. Removal has two stages: calls only mark an entry, and a later sweep erases it,
 * so a pass in progress keeps its position. References given up while a listener is running are
 * parked in held_ until the outermost step ends, which keeps that listener alive through its own
 * removal. A listener that captures becomes the owner of its free channels until they are reset or
 * it leaves them.
 */
#include "framework/widget/input/listener_table.h"

#include "framework/widget/event/listener_id_map.h"

namespace qel::widget {

// Counts n from 0: mask 0b10100 with n = 1 gives 4. Too few set bits, or a negative n, give -1.
int32_t FindNthSetBit(uint32_t mask, int32_t n) {
  int32_t seen = 0;
  for (int32_t bit = 0; bit < 32; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    if (seen++ == n) return bit;
  }
  return -1;
}

InputListener::~InputListener() {
  if (listener_id_ != 0) ListenerIdMap::Release(listener_id_);
}

uint32_t InputListener::Update(const InputRecord* input, int32_t channel) {
  previous_channel_mask_ = channel_mask_;
  return 0;
}

int32_t InputListener::LeaveChannel(int32_t channel) {
  // The range test comes first because HasChannel shifts by the channel, and a shift of 32 or more
  // is undefined.
  if (channel < 0 || channel >= 32 || !HasChannel(channel)) return -1;
  channel_mask_ &= ~(1u << channel);
  return --channel_count_;
}

void InputListener::BindListenerId(uintptr_t id) {
  if (id == listener_id_) return;
  if (listener_id_ != 0) ListenerIdMap::Release(listener_id_);
  ListenerIdMap::AddUse(id);
  listener_id_ = id;
}

ListenerTable::ListenerTable(int32_t device_kind, Environment* environment)
    : UpdateNode(device_kind), environment_(environment) {
  PollListeners();
}

ListenerTable::~ListenerTable() {
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    for (auto& [key, entry] : channels_[c]) {
      entry.marked = 1;
      // A listener that outlives its table must not reach it through owner
      // (a recognizer posts through it when destroyed).
      if (entry.listener->owner_ == this) entry.listener->owner_ = nullptr;
    }
    SweepChannel(c);
  }
  // The owner slots hold references of their own, so their listeners are detached too before the
  // last references go.
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    if (owners_[c].Get() != nullptr && owners_[c]->owner_ == this) owners_[c]->owner_ = nullptr;
  }
  for (int32_t c = kListenerChannels - 1; c >= 0; --c) owners_[c].Reset();
}

int32_t ListenerTable::Add(int32_t channel, int32_t key, const SharedRef<Listener>& ref) {
  if (channel < 0 || channel >= kListenerChannels || ref.Get() == nullptr) return -1;
  auto it = channels_[channel].find(key);
  if (it != channels_[channel].end()) {
    ListenerEntry& old = it->second;
    // A live entry keeps its key and the call fails. One that is marked, or whose listener left
    // the channel, gives way without waiting for a sweep.
    if (old.marked == 0 && old.listener.Get() != nullptr && old.listener->HasChannel(channel)) {
      return -1;
    }
    // Replaced in place: a pass walking this channel keeps its position.
    Release(&old.listener);
    old.listener = ref;
    old.marked = 0;
  } else {
    channels_[channel].emplace(key, ListenerEntry{ref, 0});
  }
  Listener* listener = ref.Get();
  listener->owner_ = this;
  // Counted only when the bit is new, so that channel_count_ stays equal to the number of set bits
  // in the mask.
  if (!listener->HasChannel(channel)) {
    listener->channel_mask_ |= 1u << channel;
    ++listener->channel_count_;
  }
  pending_channels_ |= 1u << channel;
  return 0;
}

// Only marks the entry. An id of 0 matches whichever listener holds the key; another id must
// match, which protects a successor under the same key.
int32_t ListenerTable::Remove(int32_t channel, int32_t key, uintptr_t listener_id) {
  if (channel < 0 || channel >= kListenerChannels) return -1;
  auto it = channels_[channel].find(key);
  if (it == channels_[channel].end()) return -1;
  if (listener_id != 0 && it->second.listener->listener_id_ != listener_id) return -1;
  it->second.marked = 1;
  return 0;
}

// An entry marked for removal is still found until a sweep erases it.
SharedRef<Listener> ListenerTable::Find(int32_t channel, int32_t key, uintptr_t listener_id) {
  if (channel < 0 || channel >= kListenerChannels || key < 0) return nullptr;
  auto it = channels_[channel].find(key);
  if (it == channels_[channel].end()) return nullptr;
  if (listener_id != 0 && it->second.listener->listener_id_ != listener_id) return nullptr;
  return it->second.listener;
}

int32_t ListenerTable::RemoveAllOf(int32_t channel, uintptr_t listener_id) {
  if (channel < 0 || channel >= kListenerChannels) return -1;
  for (auto& [key, entry] : channels_[channel]) {
    if (listener_id == 0 || entry.listener->listener_id_ == listener_id) entry.marked = 1;
  }
  return 0;
}

// A read-only test that spares a channel with nothing to drop the erasing pass.
bool ListenerTable::ChannelSwept(int32_t channel) const {
  for (const auto& [key, entry] : channels_[channel]) {
    if (entry.marked != 0 || !entry.listener->HasChannel(channel)) return false;
  }
  const Listener* owner = owners_[channel].Get();
  return owner == nullptr || owner->HasChannel(channel);
}

void ListenerTable::SweepChannel(int32_t channel) {
  if (channel < 0 || channel >= kListenerChannels || ChannelSwept(channel)) return;
  SweepEntries(channel);
}

void ListenerTable::SweepEntries(int32_t channel) {
  ListenerChannel& entries = channels_[channel];
  for (auto it = entries.begin(); it != entries.end();) {
    Listener* listener = it->second.listener.Get();
    if (it->second.marked != 0) {
      // Leaving clears the channel bit, and the owner check after the loop relies on it: a marked
      // listener that held the capture loses it in the same sweep.
      if (listener->HasChannel(channel)) (void)listener->LeaveChannel(channel);
    } else if (listener->HasChannel(channel)) {
      ++it;
      continue;
    }
    // Release goes before the erase, which would otherwise destroy a listener that may be in the
    // middle of its own Update.
    Release(&it->second.listener);
    it = entries.erase(it);
  }
  if (owners_[channel].Get() != nullptr && !owners_[channel]->HasChannel(channel)) {
    owners_[channel].Reset();
  }
}

void ListenerTable::ResetChannel(int32_t channel) {
  if (channel < 0 || channel >= kListenerChannels || channels_[channel].empty()) return;
  ListenerChannel& entries = channels_[channel];
  // By index: a listener's preparation may add to the table.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].second.listener->PrepareFrame();
  owners_[channel].Reset();
}

// Works in each channel that holds the listener. With keys 10, 20 and 30 and the listener at 20,
// the After bit marks 10 and the Before bit marks 30, as passes run downwards.
void ListenerTable::MarkAround(Listener* listener, uint32_t bits) {
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    ListenerChannel& map = channels_[c];
    auto self = map.end();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (it->second.listener.Get() == listener) {
        self = it;
        break;
      }
    }
    if (self == map.end()) continue;
    if ((bits & kListenerRemoveSelf) != 0) self->second.marked = 1;
    // Smaller keys are offered the input after this listener.
    if ((bits & kListenerRemoveAfter) != 0) {
      for (auto it = map.begin(); it != self; ++it) it->second.marked = 1;
    }
    if ((bits & kListenerRemoveBefore) != 0) {
      for (auto it = std::next(self); it != map.end(); ++it) it->second.marked = 1;
    }
  }
}

void ListenerTable::Release(SharedRef<Listener>* ref) {
  if (steps_running_ != 0 && ref->Get() != nullptr) {
    held_.push_back(std::move(*ref));
  } else {
    ref->Reset();
  }
}

// The list is moved out before any reference is dropped, so a destructor that calls back into the
// table cannot change the vector being walked.
void ListenerTable::ReleaseHeld() {
  // In the order the entries gave them up, as a sweep outside a step would.
  std::vector<SharedRef<Listener>> held = std::move(held_);
  held_.clear();
  for (SharedRef<Listener>& ref : held) ref.Reset();
}

uint32_t ListenerTable::DispatchChannel(const InputRecord* input, int32_t channel) {
  if (channel < 0 || channel >= kListenerChannels) return 0;
  if (!ChannelSwept(channel)) SweepEntries(channel);
  ListenerChannel& entries = channels_[channel];
  if (entries.empty()) return 0;
  uint32_t result = 0;
  // From the largest key down, by index; when the listener that ran added
  // or swept entries, the walk goes on below the key it stood at, as a walk
  // over a key-ordered tree would.
  uint32_t layout = entries.layout();
  for (size_t next = entries.size(); next > 0;) {
    ListenerChannel::Item& item = entries[next - 1];
    // The key, listener and block are copied out because Update may insert or erase entries, which
    // leaves item dangling.
    const int32_t key = item.first;
    // Borrowed for the step: the entry's reference keeps the listener alive,
    // and one the entry gives up meanwhile is held until the step is over.
    Listener* const listener = item.second.listener.Get();
    SharedControlBlock* const block = item.second.listener.ControlBlock();
    ++steps_running_;
    if (listener->paused_ == 0) result |= listener->Update(input, channel);
    if ((result & kListenerCallHook) != 0) {
      (void)Hook(channel, 0);
      result &= ~kListenerCallHook;
    }
    if ((result & kListenerCapture) != 0) {
      for (int32_t k = 0; k < listener->channel_count_; ++k) {
        const int32_t c = FindNthSetBit(listener->channel_mask_, k);
        // The first to capture wins: a channel that already has an owner keeps it, so larger keys
        // take precedence.
        if (c >= 0 && c < kListenerChannels && owners_[c].Get() == nullptr) {
          block->AddUse();
          owners_[c] = SharedRef<Listener>::AdoptBlock(listener, block);
        }
      }
      // The result accumulates over the pass, so each action bit is cleared once served; otherwise
      // the next listener would appear to have asked for it.
      result &= ~kListenerCapture;
    }
    const uint32_t removal = result & 0x70;
    if (removal != 0) {
      MarkAround(listener, removal);
      result &= ~0x70u;
    }
    if (--steps_running_ == 0 && !held_.empty()) ReleaseHeld();
    // The entries below are marked but not yet erased, and the walk does not test marks, so it has
    // to stop here.
    if ((removal & kListenerRemoveAfter) != 0) break;
    if (entries.layout() == layout) {
      --next;
    } else {
      layout = entries.layout();
      // LowerBound counts the keys below this one. If the listener at 20 among 10, 20 and 30 adds
      // 15, it gives 2 and 15 runs next; had it added 25, it gives 1 and 10 runs next.
      next = entries.LowerBound(key);
    }
  }
  return result | kListenerHandled;
}

// With only_pending set, the channels are reset and just those that received an Add since the last
// dispatch run. Otherwise all run and the reset is left to the caller.
void ListenerTable::DispatchChannels(const InputRecord* input, uint8_t only_pending) {
  if (only_pending != 0) {
    for (int32_t c = 0; c < kListenerChannels; ++c) ResetChannel(c);
  }
  const uint32_t pending = pending_channels_;
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    if (only_pending != 0 && (pending & (1u << c)) == 0) continue;
    (void)DispatchChannel(input, c);
  }
  pending_channels_ = 0;
}

// Walks by pointer, so a Poll must not add to or erase from the channel being walked.
void ListenerTable::PollListeners() {
  for (auto& map : channels_) {
    for (auto& [key, entry] : map) entry.listener->Poll();
  }
}

void ListenerTable::ClearTargets() {
  for (WidgetBase*& target : default_targets_) target = nullptr;
}

}  // namespace qel::widget
