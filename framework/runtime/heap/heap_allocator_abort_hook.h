// The process abort hook: what the framework calls where a failure is fatal
// (a heap out of memory, a damaged block, a module that does not load).
//
// The runtime's hook is AbortStub, which returns at once, and every caller
// goes on safely after it returns: a heap answers null, a damaged block is
// left alone. A program may install a hook that stops the process.
#pragma once

#include <cstdint>

namespace qel {

using AbortHook = int32_t (*)();

// The runtime's hook: does nothing and returns 0.
[[nodiscard]] int32_t AbortStub();

// Installs the hook; null restores AbortStub. Safe from any thread.
void SetAbortHook(AbortHook hook);
AbortHook GetAbortHook();

// Calls the installed hook and answers its result.
[[nodiscard]] int32_t CallAbortHook();

}  // namespace qel
