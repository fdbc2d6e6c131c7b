#include "framework/drawobj/pass/render_state.h"

#include <cstring>

#include "framework/drawobj/pass/render_call_sort.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

size_t AlignUp(size_t value, size_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

RenderState* RenderState::Create(RenderStateList* list, const String& name, uint32_t order,
                                 uint32_t flags, int32_t buffer_size) {
  GlobalPtr<RenderState> made = MakeGlobal<RenderState>();
  if (made == nullptr) return nullptr;
  RenderState* pass = made.Detach();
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
  const bool linked = list->first == this || list_link.previous != nullptr;
  if (linked) RemoveRenderState(list, this, &RenderState::list_link);
}

void* RenderState::Reserve(size_t size, size_t alignment) {
  const size_t start = AlignUp(write_offset, alignment);
  if (buffer == nullptr || start > buffer_size || size > buffer_size - start) {
    ++dropped;
    if (!reported_full_) {
      reported_full_ = true;
      tovKernelPrintf("[WARNING]%s: %x\n", "RenderState::QueueCall: command buffer full",
                      write_offset);
    }
    return nullptr;
  }
  return buffer + start;
}

bool RenderState::Commit(uint32_t key1, uint32_t key2, BoundCall* record, size_t size,
                         size_t alignment) {
  if (!entries.PushBack(RenderStateEntry{key1, key2, record})) return false;
  record->flags = BoundCall::kQueued;
  const size_t start = AlignUp(write_offset, alignment);
  write_offset = static_cast<uint32_t>(start + size);
  return true;
}

void RenderState::Replay(int32_t frame) {
  if (state != 1 || entries.IsEmpty()) return;
  frame_stamps[0] = frame;
  if ((flags & kRenderStateNoSort) == 0) {
    SortRenderCallEntries(entries.begin(), entries.end());
  }
  QglContext* context = (flags & kRenderStateBracketScene) != 0 ? QglContext::Get() : nullptr;
  if (context != nullptr) context->BeginScene(0);
  // By index: a call may queue into this pass and move the entry list.
  const int32_t count = entries.Count();
  for (int32_t i = 0; i < count; ++i) {
    BoundCall* call = entries[i].call;
    (void)call->Invoke();
    call->flags = 0;
  }
  if (context != nullptr) context->EndScene(nullptr, 0);
  last_calls = static_cast<uint32_t>(count);
  last_bytes = write_offset;
  if ((flags & kRenderStateKeepCalls) == 0) DestroyCalls();
}

void RenderState::DestroyCalls() {
  for (RenderStateEntry& entry : entries) {
    if (entry.call != nullptr) entry.call->~BoundCall();
  }
  (void)entries.Resize(0);
  write_offset = 0;
  reported_full_ = false;  // a buffer that fills again next frame says so again
}

}  // namespace qel
