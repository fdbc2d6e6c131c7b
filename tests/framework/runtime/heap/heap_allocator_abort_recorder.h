// Installs an abort hook that counts its calls, for the scope of a test.
#pragma once

#include <atomic>

#include "framework/runtime/heap/heap_allocator_abort_hook.h"

namespace qel {

class ScopedAbortRecorder {
 public:
  ScopedAbortRecorder() {
    calls_.store(0);
    SetAbortHook(&Record);
  }
  ~ScopedAbortRecorder() { SetAbortHook(nullptr); }
  ScopedAbortRecorder(const ScopedAbortRecorder&) = delete;
  ScopedAbortRecorder& operator=(const ScopedAbortRecorder&) = delete;

  int calls() const { return calls_.load(); }

 private:
  static int32_t Record() {
    calls_.fetch_add(1);
    return 0;
  }
  static inline std::atomic<int> calls_{0};
};

}  // namespace qel
