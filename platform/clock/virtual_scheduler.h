// The scheduler behind a scheduled virtual run (clock.h): a discrete-event
// clock over the program's threads.
//
// Exactly one member thread runs at a time: it holds the run token. It gives
// the token up only when it waits in one of the platform's waits (a delay, a
// mutex, a condition, a semaphore, an event flag, a thread's end, the
// display's vertical blank, an audio block), and the next thread to run is
// chosen by a fixed rule: the ready threads run in the order they were made
// ready, which is itself fixed since only one thread runs at a time. When
// none is ready, virtual time jumps to the earliest deadline and the threads
// due then become ready in the order (deadline, creation order). Work between
// waits takes no virtual time, so what a run does follows from its inputs
// alone, whatever the host's speed or load.
//
// Members are the thread that begins the run and every thread the platform
// starts after that (kernel threads and the platform's own workers, through
// HostThread). Other threads (a graphics driver's, a window system's, a
// network transfer's) never need the token; a member that waits for one of
// them says so with an outside wait, during which virtual time stands still.
//
// A run that can never go on (every member waits with no deadline), that can
// no longer change (for kQuietUs no delay that a thread chose has ended, only
// periodic ticks and time-outs of waits for other threads, nothing was
// printed or logged, and no input is left to come; or all that for kStillUs
// while the display showed no picture it had not shown before), or that
// passes its limit of virtual time (QRT_CLOCK_LIMIT) ends with one line
// on stderr saying so and what each thread waited for, and exit code
// kVirtualClockStopExitCode. A member that holds the token while it blocks
// outside the platform's waits would stop the run silently; a watchdog sees
// it (the holder asleep and no hand-over for kHangRealSeconds of real time,
// or no hand-over at all for kHoldRealSeconds) and ends the run the same
// way, naming the holder.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/wait_label.h"

namespace platform {

class VirtualScheduler {
 public:
  static constexpr uint64_t kNoDeadline = UINT64_MAX;
  // How long a run may print and log nothing, with no delay ending and no
  // input to come, before it counts as one that can no longer change. Longer
  // than any such stretch of a run that goes on by itself (a closing
  // dialog's countdown: 60.1 s).
  static constexpr uint64_t kQuietUs = 75'000'000;
  // The same for a run whose screen shows nothing new as well (it stands
  // still, or cycles through pictures it has shown before, as a focused
  // button's pulse does): with nothing else going on it waits for what no
  // one will give it (a dialog's "OK" with no input to come). Short, so that
  // such a run ends within seconds of real time and does not draw thousands
  // of frames of one picture; a stretch of an unchanging screen that ends
  // by itself goes on through delays, console lines or countdown ticks
  // (NoteRunActivity). Only once a frame has been shown.
  static constexpr uint64_t kStillUs = 5'000'000;
  // The limit of virtual time when QRT_CLOCK_LIMIT sets none: past twice the
  // longest run that ends by itself (a minute's countdown on a closing
  // dialog), and within about a minute of real time for a graphical run
  // that would go on for ever.
  static constexpr uint64_t kDefaultLimitUs = 120'000'000;
  static constexpr int kHangRealSeconds = 15;
  static constexpr int kHoldRealSeconds = 300;
  void SetHangPatience(int real_seconds) { hang_real_seconds_ = real_seconds; }
  // Runs before a run that the clock ends leaves the process (not after a
  // hang, where it might wait on the thread that hangs).
  void SetStopHook(void (*hook)()) { stop_hook_.store(hook, std::memory_order_release); }

  struct Member;

  // The members waiting on one object, in the order they began waiting.
  // Guarded by the scheduler.
  class WaitList {
   public:
    bool empty() const { return head_ == nullptr; }

   private:
    friend class VirtualScheduler;
    Member* head_ = nullptr;
    Member* tail_ = nullptr;
  };

  enum class WaitEnd { kWoken, kTimedOut, kNotNeeded };

  // Prepares a wait with the scheduler's lock held, once the caller is on
  // the wait list: answers false when the wait is not needed after all (the
  // caller's condition holds), true to go on waiting. A wait under the
  // caller's own lock lets go of it here, so that no wake-up is lost between
  // its last look and the wait.
  class WaitPrepare {
   public:
    virtual bool Prepare() = 0;

   protected:
    ~WaitPrepare() = default;
  };

  // The process's scheduler (never destroyed).
  static VirtualScheduler& Get();
  // Whether a scheduled run has begun; from then on it lasts as long as the
  // process.
  static bool Active();
  // Whether the calling thread is a member of the run.
  static bool IsMember();

  // Begins the run with the calling thread as its first member, holding the
  // token. `limit_us`: the limit of virtual time. Once per process.
  void Begin(uint64_t limit_us);

  // Registers a thread that is about to start: the creating member calls
  // it, so members are numbered in the order the program starts them. The
  // new member is ready at once and takes its turn in order. Null when no
  // run has begun or the caller is no member (the new thread then takes no
  // part either).
  Member* Register(const char* name);
  // Drops a member whose thread could not be started.
  void Unregister(Member* member);
  // The new thread's first call: waits for its first turn.
  void Enter(Member* member);
  // The member's last call: passes the token on for good and forgets the
  // member.
  void Leave();

  // Waits until woken through `list` (when not null), or until the deadline
  // on the virtual clock. The caller must be a member.
  WaitEnd Wait(WaitList* list, uint64_t deadline_us, const WaitLabel& label,
               WaitPrepare& prepare);
  // Sleeps until the deadline.
  void SleepUntil(uint64_t deadline_us, const WaitLabel& label);
  // Lets every ready thread run once before the caller goes on.
  void Yield();

  // Wakes the longest waiting member on the list, or every one, in order.
  // Any thread may call these.
  void WakeOne(WaitList& list);
  void WakeAll(WaitList& list);
  // The same with the scheduler's lock held through LockForWake, for a
  // caller that must change its own state in the same step.
  void WakeOneLocked(WaitList& list);
  std::unique_lock<std::mutex> LockForWake() { return std::unique_lock<std::mutex>(mutex_); }

  // A member about to block outside the platform's waits (on another
  // process, the network, a window system) gives up its turn; virtual time
  // stands still until it comes back with EndOutsideWait.
  void BeginOutsideWait(const WaitLabel& label);
  void EndOutsideWait();

  // What a run does that shows outside it: a console line, a service log
  // line. Any thread.
  void NoteActivity();
  // Input is scripted up to this time; `live`: a source may add input at any
  // moment (a window).
  void NoteInputUntil(uint64_t time_us);
  void NoteLiveInput();
  // Whether input noted so far may still come after `now_us`.
  bool InputLeftAfter(uint64_t now_us) const;
  // The display showed a frame; `new_picture`: one it had not shown before
  // (the first frame always is).
  void NoteShownFrame(bool new_picture);

  // The virtual time in microseconds.
  uint64_t NowUs() const;

 private:
  VirtualScheduler() = default;

  // Runs the next thread, jumping time when none is ready; ends the run when
  // none can run ever again. The token must be free.
  void DispatchLocked();
  void RunLocked(Member* member);
  void MakeReadyLocked(Member* member, bool woken);
  void WaitForTurnLocked(std::unique_lock<std::mutex>& lock, Member* self);
  void UnlinkLocked(Member* member);
  [[noreturn]] void StopLocked(const std::string& why);
  std::string WaitsLocked() const;
  void Watch();

  struct ByDeadline {
    bool operator()(const Member* a, const Member* b) const;
  };

  mutable std::mutex mutex_;
  Member* running_ = nullptr;
  std::deque<Member*> ready_;
  std::set<Member*, ByDeadline> sleepers_;
  std::vector<Member*> members_;  // in creation order
  uint64_t next_order_ = 0;
  int outside_ = 0;               // members in an outside wait
  uint64_t handovers_ = 0;        // for the watchdog
  uint64_t limit_us_ = kDefaultLimitUs;
  int hang_real_seconds_ = kHangRealSeconds;
  std::atomic<void (*)()> stop_hook_{nullptr};
  // For the quiet rule, in virtual time: the last activity, the last end of
  // a delay, the end of the scripted input.
  std::atomic<uint64_t> last_activity_us_{0};
  uint64_t last_delay_end_us_ = 0;
  std::atomic<uint64_t> input_until_us_{0};
  std::atomic<bool> live_input_{false};
  // For the still rule: whether a frame was shown, and when the last new
  // picture was.
  std::atomic<bool> frame_shown_{false};
  std::atomic<uint64_t> last_frame_change_us_{0};
};

}  // namespace platform
