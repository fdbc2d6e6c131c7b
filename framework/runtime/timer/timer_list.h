// TimerList: advances every registered timer listener once per pass of the
// framework main loop.
//
// A circular doubly linked list with a sentinel, under the recursive mutex
// "TovQelTimerListenerListMutex". Listener hooks run with the mutex held, so
// a hook may add or remove listeners (itself included) on the same thread:
// removing the node being processed moves the walk on to its successor, and
// nodes appended during a walk are visited in the same walk. Adds and removes
// from other threads wait for the walk to finish.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

// Bit 0 of a registration's flags: rewind the listener's timer whenever it
// is no longer running, so that it runs again on the next pass.
inline constexpr uint32_t kTimerCallbackAutoRewind = 0x1;

struct TimerCallbackRecord {
  TimerListener* listener = nullptr;  // borrowed; must outlive its registration
  uintptr_t a = 0;
  uintptr_t b = 0;
  uint32_t flags = 0;

  // Only bit 0 of flag is taken; the other flag bits keep their value.
  void Init(TimerListener* listenerValue, uint32_t flag, uintptr_t aValue, uintptr_t bValue);
};

class TimerList {
 public:
  TimerList();
  ~TimerList();
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;

  // The process-wide list: Create makes it (once; later calls answer the
  // same list), Get answers it and makes it on first use, Destroy frees it
  // with every node (framework teardown).
  static TimerList* Create();
  static TimerList* Get();
  static void Destroy();

  // Appends a copy of the record; the same listener may be added twice.
  // Without room on the global heap nothing is added (and a line is
  // logged): false then.
  bool Add(const TimerCallbackRecord& record);
  // Removes the first registration of the listener; nothing when none.
  void Remove(TimerListener* listener);
  // One pass: TimerListener::Update of every registration in order, then an
  // auto-rewind where asked for. A walk started from inside a hook does
  // nothing (the outer walk goes on).
  void Update();

  uint32_t GetCount();

 private:
  struct Node : GlobalHeapObject {
    Node* previous = nullptr;
    Node* next = nullptr;
    TimerListener* listener = nullptr;
    uintptr_t a = 0;
    uintptr_t b = 0;
    uint32_t flags = 0;
  };

  void Unlink(Node* node);

  Node sentinel_;
  uint32_t count_ = 0;
  Node* cursor_ = nullptr;  // the node being processed by Update
  bool removed_ = false;    // the cursor's node went away during its hooks
  bool updating_ = false;
  RecursiveMutex mutex_;
};

}  // namespace qel
