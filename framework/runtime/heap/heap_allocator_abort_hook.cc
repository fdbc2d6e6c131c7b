/*
 * Keeps the process's abort hook in one atomic pointer that is never null, so that CallAbortHook
 * can call it without a test.
 */
#include "framework/runtime/heap/heap_allocator_abort_hook.h"

#include <atomic>

namespace qel {
namespace {

std::atomic<AbortHook> g_abort_hook{&AbortStub};

}  // namespace

int32_t AbortStub() { return 0; }

void SetAbortHook(AbortHook hook) {
  g_abort_hook.store(hook != nullptr ? hook : &AbortStub, std::memory_order_release);
}

AbortHook GetAbortHook() { return g_abort_hook.load(std::memory_order_acquire); }

int32_t CallAbortHook() { return GetAbortHook()(); }

}  // namespace qel
