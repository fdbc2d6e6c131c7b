/*
 * Replays, sorts and empties a render pass, and keeps passes in doubly linked lists. Calls reach
 * the entry list through the class's QueueCall template; Replay sorts that list, invokes the
 * records in order and, unless the pass keeps them, ends in DestroyCalls, which rewinds the buffer
 * for the next round of queuing. Entries hold only keys and a pointer, so sorting moves them while
 * the records stay where they were built. The list functions take a pointer to the link member,
 * which lets one pass sit in two lists at once.
 */
#include "framework/drawobj/pass/render_state.h"

#include <cstring>

#include "framework/drawobj/pass/render_call_sort.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

RenderState* RenderState::Create(RenderStateList* list, const String& name, uint32_t order,
                                 uint32_t flags, int32_t buffer_size) {
  GlobalPtr<RenderState> made = MakeGlobal<RenderState>();
  if (made == nullptr) return nullptr;
  RenderState* pass = made.Detach();
  // A zero or negative size gives a pass without a buffer, for which Reserve refuses every record.
  const uint32_t size = buffer_size > 0 ? static_cast<uint32_t>(buffer_size) : 0;
  if (size > 0) {
    // Records are placed at 16-byte offsets from a 16-byte boundary.
    pass->buffer = static_cast<uint8_t*>(GlobalMemalign(kRecordAlignment, size));
    if (pass->buffer == nullptr) {
      delete pass;
      return nullptr;
    }
    std::memset(pass->buffer, 0, size);
  }
  pass->buffer_size = size;
  pass->buffer_capacity = size;
  pass->name = name;
  pass->flags = flags;
  if (list != nullptr) pass->LinkAtEnd(list);
  pass->order = order;
  return pass;
}

RenderState::~RenderState() {
  DestroyCalls();
  GlobalFree(buffer);
}

void AppendRenderState(RenderStateList* list, RenderState* state,
                       RenderStateLink RenderState::*link) {
  (state->*link).previous = list->last;
  (state->*link).next = nullptr;
  if (list->last != nullptr) {
    (list->last->*link).next = state;
  } else {
    list->first = state;
  }
  list->last = state;
}

void RemoveRenderState(RenderStateList* list, RenderState* state,
                       RenderStateLink RenderState::*link) {
  // `state` has to be in this list: with both of its links null, the branches below would set
  // first and last to null and so empty the list.
  RenderStateLink& own = state->*link;
  if (own.previous != nullptr) {
    (own.previous->*link).next = own.next;
  } else {
    list->first = own.next;
  }
  if (own.next != nullptr) {
    (own.next->*link).previous = own.previous;
  } else {
    list->last = own.previous;
  }
  own = RenderStateLink();
}

void RenderState::LinkAtEnd(RenderStateList* list) {
  AppendRenderState(list, this, &RenderState::list_link);
}

void RenderState::Unlink(RenderStateList* list) {
  // The first pass of a list has no previous link and is recognised by `first`, a later one by its
  // link. The link does not say which list it belongs to, so `list` must be the one the pass was
  // linked into.
  const bool linked = list->first == this || list_link.previous != nullptr;
  if (linked) RemoveRenderState(list, this, &RenderState::list_link);
}

void RenderState::NoteFull() {
  ++dropped;
  if (!reported_full_) {
    reported_full_ = true;
    tovKernelPrintf("[WARNING]%s: %x\n", "RenderState::QueueCall: command buffer full",
                    write_offset);
  }
}

bool RenderState::GrowEntries() { return entries.Reserve(entries.Capacity() + kArrayGrowthStep); }

void RenderState::Replay(int32_t frame) {
  if (state != 1 || entries.IsEmpty()) return;
  frame_stamps[0] = frame;
  if ((flags & kRenderStateNoSort) == 0) SortEntries();
  QglContext* context = (flags & kRenderStateBracketScene) != 0 ? QglContext::Get() : nullptr;
  if (context != nullptr) context->BeginScene(0);
  // By index: a call may queue into this pass and move the entry list.
  const int32_t count = entries.Count();
  replaying_ = true;
  skip_below_ = 0;
  for (int32_t i = 0; i < count; ++i) {
    BoundCall* call = entries[i].call;
    // Keys compare as one 64-bit number with key 1 on top. After SkipReplayBelow(2, 0), an entry
    // (1, 0xFFFFFFFF) is passed over, while (2, 0) is not below the limit, so it clears the limit
    // and runs.
    if (skip_below_ != 0) {
      const uint64_t key = (uint64_t{entries[i].key1} << 32) | entries[i].key2;
      if (key < skip_below_) {
        call->flags = 0;
        continue;
      }
      skip_below_ = 0;
    }
    (void)call->Invoke();
    call->flags = 0;
  }
  replaying_ = false;
  skip_below_ = 0;
  if (context != nullptr) context->EndScene(nullptr, 0);
  last_calls = static_cast<uint32_t>(count);
  // Has to be read before DestroyCalls, which sets the write offset to 0.
  last_bytes = write_offset;
  if ((flags & kRenderStateKeepCalls) == 0) DestroyCalls();
}

void RenderState::SkipReplayBelow(uint32_t key1, uint32_t key2) {
  if (replaying_) skip_below_ = (uint64_t{key1} << 32) | key2;
}

void RenderState::SortEntries() {
  const int32_t count = entries.Count();
  if (count > kRenderCallOrderMost) {
    SortRenderCallEntries(entries.begin(), entries.end());
    return;
  }
  if (count < 2) return;
  // Copies of the calls as queued (no initialisers: a pass of a few entries
  // does not clear the whole array).
  BoundCall* calls[kRenderCallOrderMost];
  uint64_t keys[kRenderCallOrderMost];
  // Equal counts keep last[k] within the stored keys, and `&&` stops further reads once a key
  // differs.
  bool same = sorted_keys_.Count() == count;
  const uint64_t* last = sorted_keys_.Data();
  for (int32_t k = 0; k < count; ++k) {
    calls[k] = entries[k].call;
    keys[k] = (uint64_t{entries[k].key1} << 32) | entries[k].key2;
    same = same && keys[k] == last[k];
  }
  uint16_t fresh[kRenderCallOrderMost];
  const uint16_t* order = sorted_order_.Data();
  if (!same) {
    SortRenderCallOrder(keys, fresh, count);
    order = fresh;
    // Kept for the next frame when the arrays can hold them.
    if (sorted_keys_.Resize(count) && sorted_order_.Resize(count)) {
      for (int32_t k = 0; k < count; ++k) {
        sorted_keys_[k] = keys[k];
        sorted_order_[k] = fresh[k];
      }
    } else {
      // With no stored keys, the next sort of two or more entries cannot match and works out its
      // order afresh. This one still has its order in `fresh`.
      sorted_keys_.Clear();
    }
  }
  RenderStateEntry* out = entries.Data();
  for (int32_t k = 0; k < count; ++k) {
    // order[k] is a position in the copies: for keys 5, 3, 4 the order is 1, 2, 0, so out[0] takes
    // call 1. Reading `entries` here would meet slots already overwritten.
    const uint64_t key = keys[order[k]];
    out[k] = RenderStateEntry{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key),
                              calls[order[k]]};
  }
}

void RenderState::DestroyCalls() {
  if (records_to_destroy_ != 0) {
    for (RenderStateEntry& entry : entries) {
      if (entry.call != nullptr) entry.call->~BoundCall();
    }
    records_to_destroy_ = 0;
  }
  // Emptied, its block kept: a pass refilled every frame does not
  // re-allocate its list every frame.
  entries.Clear();
  write_offset = 0;
  reported_full_ = false;  // a buffer that fills again next frame says so again
}

}  // namespace qel
