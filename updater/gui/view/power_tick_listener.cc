#include "updater/gui/view/power_tick_listener.h"

#include <memory>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/timer.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/base/widget_globals.h"
#include "platform/processmgr/tov_processmgr.h"

namespace updater::gui {
namespace {

PowerTickListener* g_listener = nullptr;

// Holds the call-list mutex for a scope.
class CallListLock {
 public:
  CallListLock() { CallListMutex().Lock(); }
  ~CallListLock() { CallListMutex().Unlock(); }
  CallListLock(const CallListLock&) = delete;
  CallListLock& operator=(const CallListLock&) = delete;
};

}  // namespace

qel::RecursiveMutex& CallListMutex() {
  static qel::RecursiveMutex mutex(kCallListMutexName);
  return mutex;
}

PowerTickListener::PowerTickListener()
    // Without room for its timer the listener is not ticked.
    : qel::TimerListener(qel::widget::TimerOrNone(qel::kCurveLinear, qel::kTimerModeLoop,
                                                  qel::kTimerRepeatForever, kTickDurationMs,
                                                  nullptr)) {
  sentinel_.previous = &sentinel_;
  sentinel_.next = &sentinel_;
}

PowerTickListener::~PowerTickListener() {
  if (qel::TimerList* list = qel::TimerList::Get()) list->Remove(this);
  Node* node = sentinel_.next;
  while (node != &sentinel_) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

void PowerTickListener::Add(TickCall call, uintptr_t argument) {
  Node* node = new Node;
  node->call = call;
  node->argument = argument;
  node->previous = sentinel_.previous;
  node->next = &sentinel_;
  sentinel_.previous->next = node;
  sentinel_.previous = node;
  ++count_;
}

bool PowerTickListener::Remove(TickCall call, uintptr_t argument) {
  for (Node* node = sentinel_.next; node != &sentinel_; node = node->next) {
    if (node->call != call || node->argument != argument) continue;
    if (node == cursor_) {
      // The walk goes on from the successor without stepping again.
      cursor_ = node->next;
      removed_ = true;
    }
    node->previous->next = node->next;
    node->next->previous = node->previous;
    delete node;
    --count_;
    return true;
  }
  return false;
}

void PowerTickListener::OnUpdate(uintptr_t, uintptr_t) {
  CallListLock lock;
  iterating_ = true;
  cursor_ = sentinel_.next;
  while (cursor_ != &sentinel_) {
    removed_ = false;
    Node* node = cursor_;
    node->call(node->argument);
    if (!removed_) cursor_ = cursor_->next;
  }
  cursor_ = nullptr;
  iterating_ = false;
}

bool AddTickCall(TickCall call, uintptr_t argument) {
  CallListLock lock;
  if (g_listener == nullptr) {
    auto listener = std::make_unique<PowerTickListener>();
    qel::TimerCallbackRecord record;
    record.Init(listener.get(), qel::kTimerCallbackAutoRewind, 0, 0);
    // A listener without its timer, or not on the timer list, is never
    // ticked: its calls would wait for ever.
    if (listener->timer() == nullptr || !qel::TimerList::Get()->Add(record)) return false;
    g_listener = listener.release();
  }
  g_listener->Add(call, argument);
  return true;
}

void RemoveTickCall(TickCall call, uintptr_t argument) {
  CallListLock lock;
  if (g_listener == nullptr || !g_listener->Remove(call, argument)) return;
  // The listener goes with its last call, but never from inside its own
  // walk: the timer list is still holding it then.
  if (g_listener->Count() == 0 && !g_listener->IsIterating()) {
    delete g_listener;
    g_listener = nullptr;
  }
}

PowerTickListener* GetPowerTickListener() { return g_listener; }

void KeepAwakeTick(uintptr_t) { (void)tovProcessKeepAwake(0); }

}  // namespace updater::gui
