/*
 * Holds listener registrations in a ring closed by a sentinel and walks it once per pass,
 * evaluating each listener and rewinding it where asked. Add, Remove and Update share a recursive
 * mutex, so hooks can change the list during a walk. Remove tells the walk through cursor_ and
 * removed_ that its current node is gone. The process-wide list is created on demand under a mutex
 * of its own.
 */
#include "framework/runtime/timer/timer_list.h"

#include <mutex>

#include "framework/runtime/timer/timer.h"
#include "framework/runtime/timer/timer_listener.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

std::mutex g_global_guard;
TimerList* g_global = nullptr;

}  // namespace

void TimerCallbackRecord::Init(TimerListener* listenerValue, uint32_t flag, uintptr_t aValue,
                               uintptr_t bValue) {
  listener = listenerValue;
  a = aValue;
  b = bValue;
  flags = (flags & ~kTimerCallbackAutoRewind) | (flag & kTimerCallbackAutoRewind);
}

TimerList::TimerList() : mutex_("TovQelTimerListenerListMutex", 0) {
  // An empty list is the sentinel linked to itself, so Add and Unlink need no null checks.
  sentinel_.previous = &sentinel_;
  sentinel_.next = &sentinel_;
}

TimerList::~TimerList() {
  // The sentinel is a member and is not deleted. The listeners are borrowed, so just the nodes are
  // freed.
  Node* node = sentinel_.next;
  while (node != &sentinel_) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

TimerList* TimerList::Create() {
  std::lock_guard<std::mutex> guard(g_global_guard);
  if (g_global == nullptr) g_global = new TimerList();
  return g_global;
}

TimerList* TimerList::Get() { return Create(); }

// Pointers from Create or Get dangle after this; a later Get makes a new, empty list.
void TimerList::Destroy() {
  std::lock_guard<std::mutex> guard(g_global_guard);
  delete g_global;
  g_global = nullptr;
}

bool TimerList::Add(const TimerCallbackRecord& record) {
  ScopedLock<RecursiveMutex> lock(mutex_);
  // Allocated before any link changes, so a failure leaves the ring and the count as they were.
  GlobalPtr<Node> made = MakeGlobal<Node>();
  if (!made) {
    // The global heap is exhausted: the listener is not driven.
    tovKernelPrintf("[ERROR]TimerList::Add: no memory for a node\n");
    return false;
  }
  Node* node = made.Detach();
  node->listener = record.listener;
  node->a = record.a;
  node->b = record.b;
  node->flags = record.flags;
  node->previous = sentinel_.previous;
  node->next = &sentinel_;
  sentinel_.previous->next = node;
  sentinel_.previous = node;
  ++count_;
  return true;
}

// The caller holds the mutex and has already moved cursor_ off the node, which is freed here.
void TimerList::Unlink(Node* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  delete node;
  --count_;
}

void TimerList::Remove(TimerListener* listener) {
  ScopedLock<RecursiveMutex> lock(mutex_);
  Node* node = sentinel_.next;
  while (node != &sentinel_ && node->listener != listener) node = node->next;
  if (node == &sentinel_) return;
  // Outside a walk cursor_ is null and never matches. If the hook of A removes A and then B from
  // A, B, C, the cursor moves to B and then to C. Removing any other node needs no care, since the
  // walk reads the next link after the hooks.
  if (node == cursor_) {
    cursor_ = node->next;
    removed_ = true;
  }
  Unlink(node);
}

void TimerList::Update() {
  ScopedLock<RecursiveMutex> lock(mutex_);
  // A second walk from inside a hook would take over the cursor and leave
  // the outer walk on a freed node.
  if (updating_) return;
  updating_ = true;
  cursor_ = sentinel_.next;
  while (cursor_ != &sentinel_) {
    Node* node = cursor_;
    // The hooks may free node, so it must not be read again until removed_ has been checked.
    node->listener->Update(node->a, node->b);
    if (removed_) {
      // The node went away in its hooks; the cursor is already its successor.
      removed_ = false;
      continue;
    }
    if ((node->flags & kTimerCallbackAutoRewind) != 0) {
      const Timer* timer = node->listener->timer();
      // A held timer does not count as running, so it is rewound to idle too. An ended loop or
      // ping-pong with a restart to come is left for its own evaluation to restart.
      if (timer == nullptr || !timer->IsRunning()) node->listener->Rewind();
    }
    cursor_ = node->next;
  }
  cursor_ = nullptr;
  updating_ = false;
}

uint32_t TimerList::GetCount() {
  ScopedLock<RecursiveMutex> lock(mutex_);
  return count_;
}

}  // namespace qel
