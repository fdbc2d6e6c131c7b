#include "framework/runtime/thread/thread_options.h"

namespace qel {
namespace {

// Constant-initialised: valid before any static initialiser runs. The
// framework replaces them once, at start-up, before it creates threads.
ThreadPriorities g_default_priorities;
ThreadOptions g_default_options;

}  // namespace

void SetDefaultThreadPriorities(const ThreadPriorities& priorities) {
  g_default_priorities = priorities;
}

const ThreadPriorities& GetDefaultThreadPriorities() { return g_default_priorities; }

const ThreadOptions& GetDefaultThreadOptions() { return g_default_options; }

void SetDefaultThreadOptions(const ThreadOptions& options) { g_default_options = options; }

}  // namespace qel
