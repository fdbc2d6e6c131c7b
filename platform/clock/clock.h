// The one clock of the platform layer. Every delay and time-out of the
// platform's waits (wait_queue.h), the process clock and the real-time clock
// read it.
//
// QRT_CLOCK=real, the default: host time; a wait sleeps as long as it says.
//
// QRT_CLOCK=virtual: time starts at 0 and moves only when the program waits.
// The program begins a scheduled run on its main thread first thing
// (StartScheduledRun): a discrete-event clock over its threads
// (virtual_scheduler.h). One thread runs at a time, time stands still while
// any can run and jumps to the earliest deadline when none can, so a run is
// the same on every machine and under any load, and a run that can no
// longer go on ends by itself. A process that never begins one (a test
// program whose own threads wait on each other) has the free virtual clock:
// a delay advances the time by its length at once, and a timed wait that no
// one ends within a short real moment advances it to the wait's deadline;
// threads then run side by side as on the real clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock/wait_label.h"

namespace platform {

// The exit code of a scheduled virtual run that the clock ends: it can never
// go on, can no longer change, or reached its limit (virtual_scheduler.h).
inline constexpr int kVirtualClockStopExitCode = 124;

// Whether a QRT_CLOCK value names a clock: "real", "virtual", or empty for
// the default (real).
bool IsClockSetting(std::string_view value);
// Whether a QRT_CLOCK_LIMIT value is a limit: a whole number of seconds from
// 1, or empty for the default.
bool IsClockLimitSetting(std::string_view value);

class Clock {
 public:
  static constexpr uint64_t kNoDeadline = UINT64_MAX;

  // Microseconds since the clock started (the process clock).
  static uint64_t NowUs();
  static bool IsVirtual();
  // Whether the calling thread takes part in a scheduled virtual run: its
  // waits hand the run on in a fixed order, and its work takes no time.
  static bool IsScheduled();
  // On the virtual clock, begins the scheduled run with the calling thread
  // as its first member, its limit of virtual time from QRT_CLOCK_LIMIT. Once,
  // before the program starts a thread. Nothing on the real clock.
  static void StartScheduledRun();

  // Suspends the caller for the given time; 0 lets the others run first.
  static void Delay(uint64_t microseconds, const WaitLabel& label = WaitLabel{});
  // The deadline `timeout_us` from now (kNoDeadline past the end of time).
  static uint64_t DeadlineAfter(uint64_t timeout_us);

  // For a timed wait outside a scheduled run (wait_queue.h, a futex word):
  // how long to sleep in host time for a time-out, and what a sleep that
  // passed without the wait being over does (the free virtual clock moves
  // to the wait's deadline).
  static uint64_t HostWaitUs(uint64_t timeout_us);
  static void HostWaitTimedOut(uint64_t deadline_us);

  // Wall-clock time in microseconds since 1970-01-01 UTC. Virtual: a fixed
  // start (2026-01-01 00:00:00 UTC) plus the virtual process time.
  static uint64_t WallUs();
};

// What a scheduled run counts as its progress (virtual_scheduler.h): a
// console line, a service log line, a tick of a countdown that ends the run
// by itself.
void NoteRunActivity();
// Input scripted up to that time may still come; a live source may bring
// input at any time.
void NoteInputUntil(uint64_t time_us);
void NoteLiveInput();
// Whether input noted so far may still come from now on, on either clock: a
// live source, or scripted input after now.
bool IsInputLeftToCome();
// The display showed a frame; `new_picture`: one it has not shown before. A
// scheduled run whose screen shows nothing new with nothing else going on
// can no longer change (virtual_scheduler.h).
void NoteShownFrame(bool new_picture);

// Called once before a scheduled run that the clock ends leaves the process
// (a sink writes out what it holds). One hook, set by the layer above.
void SetRunStopHook(void (*hook)());

// While it lives, a member of a scheduled run that blocks on something
// outside the platform's waits (the network, a window system's thread, a
// thread of no run) has given up its turn, and virtual time stands still.
// Nothing elsewhere.
class ScopedOutsideWait {
 public:
  explicit ScopedOutsideWait(const char* what);
  ~ScopedOutsideWait();
  ScopedOutsideWait(const ScopedOutsideWait&) = delete;
  ScopedOutsideWait& operator=(const ScopedOutsideWait&) = delete;

 private:
  bool member_;
};

}  // namespace platform
