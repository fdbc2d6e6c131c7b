// What a thread waits for, as the virtual clock's rules and reports see it
// (virtual_scheduler.h).
#pragma once

#include <cstdint>

namespace platform {

enum class WaitKind : uint8_t {
  kDelay,   // a delay the thread chose: its own schedule, which may change the run
  kTick,    // a periodic wait that comes whatever the program does (vertical blank, audio block)
  kObject,  // a wait for another thread (a mutex, a condition, a queue), maybe with a time-out
};

// A fixed text ("a semaphore") and, for a named object, its name.
struct WaitLabel {
  const char* what = "a delay";
  const char* name = nullptr;
  WaitKind kind = WaitKind::kDelay;
};

}  // namespace platform
