// The main-thread call queue: any thread posts a named call, and the
// framework main loop runs every queued call once per pass, on its own thread,
// first in first out.
//
// The queue's mutex ("TovQelMainThreadCallQueue") guards the list only; it is
// never held while a call runs, so a call may post further calls, and a call
// posted during a drain (by a running call or by another thread) runs in the
// same drain, after the calls already queued.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/string/string.h"

namespace qel {

// A posted call; its result is dropped.
using MainThreadCallFunction = int32_t (*)(uintptr_t argument);

class MainThreadCallQueue {
 public:
  MainThreadCallQueue();
  // Calls still queued are not run.
  ~MainThreadCallQueue();
  MainThreadCallQueue(const MainThreadCallQueue&) = delete;
  MainThreadCallQueue& operator=(const MainThreadCallQueue&) = delete;

  // The process's queue, made by a static initialiser (or on first use) and
  // ended by an exit action.
  static MainThreadCallQueue& Get();

  // Appends a call; callable from any thread. The name is copied and serves
  // only to tell calls apart. A null function, or no room on the heap, drops
  // the call with a log line: false then.
  bool Post(const char* name, MainThreadCallFunction function, uintptr_t argument);

  // Runs every queued call in order, on the calling (main-loop) thread.
  void Drain();

  // The number of queued calls.
  uint32_t Count();

 private:
  struct CallRecord {
    String name;
    MainThreadCallFunction function;
    uintptr_t argument;
  };

  Mutex mutex_;
  LinkedList<CallRecord> calls_;
};

}  // namespace qel
