// PowerTickListener: a list of calls made on every pass of the framework's
// timer list, that is once a frame. Its timer repeats without end with a
// duration of 0.01 ms, so it fires on every pass. The graphical view keeps
// the unit awake through it.
//
// One instance, made by the first AddTickCall; the mutex
// "TovQelCallListListenerMutex" guards the list. A call may add further
// calls; a node removed while it is being called is skipped safely (the
// walk does not step past a node it no longer holds).
#pragma once

#include <cstdint>

#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/timer/timer_listener.h"

namespace updater::gui {

using TickCall = void (*)(uintptr_t argument);

inline constexpr char kCallListMutexName[] = "TovQelCallListListenerMutex";
inline constexpr float kTickDurationMs = 0.01f;

class PowerTickListener final : public qel::TimerListener {
 public:
  PowerTickListener();
  // Leaves the timer list and frees every node.
  ~PowerTickListener() override;

  // Appends a call at the tail.
  void Add(TickCall call, uintptr_t argument);
  // Removes the first node of that call and argument; false when none. Ours
  // (the program removes no call): it keeps a walk in progress safe.
  bool Remove(TickCall call, uintptr_t argument);
  // Every call in list order.
  void OnUpdate(uintptr_t a, uintptr_t b) override;

  uint32_t Count() const { return count_; }
  bool IsIterating() const { return iterating_; }

 private:
  struct Node {
    Node* previous = nullptr;
    Node* next = nullptr;
    TickCall call = nullptr;
    uintptr_t argument = 0;
  };

  Node sentinel_;
  Node* cursor_ = nullptr;
  bool removed_ = false;
  uint32_t count_ = 0;
  bool iterating_ = false;
};

// The call-list mutex (a recursive one: a call may add calls).
qel::RecursiveMutex& CallListMutex();
// Adds a call, making the listener (and adding it to the framework's timer
// list) when there is none; false when the listener could not be made or
// listed (the call is not added: it would never run).
[[nodiscard]] bool AddTickCall(TickCall call, uintptr_t argument);
// Ours: removes a call; when none is left the listener goes.
void RemoveTickCall(TickCall call, uintptr_t argument);
// The listener, or null.
PowerTickListener* GetPowerTickListener();
// tovProcessKeepAwake(0).
void KeepAwakeTick(uintptr_t argument);

}  // namespace updater::gui
