/*
 * Runs the threads of a scheduled run one at a time by passing a single token, running_, under
 * mutex_. A member that waits, yields or goes outside gives up the token and calls DispatchLocked,
 * which picks the next ready member or, with none ready, moves virtual time to the earliest
 * deadline. A wake only moves a member to the ready queue; it continues when its turn comes. Begin
 * has to come first, on the thread that becomes the first member. A separate host thread watches
 * for a holder that does not hand on, and both it and the dispatcher can end the process.
 */
#include "platform/clock/virtual_scheduler.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/clock/clock_internal.h"

namespace platform {

// One thread's record, guarded by mutex_. A ready member is in ready_; a waiting one is in
// sleepers_ if it has a deadline and in a wait list if it waits on one. Its own thread frees it in
// Leave, or Unregister does when the thread could not be started.
struct VirtualScheduler::Member {
  enum class State : uint8_t { kReady, kRunning, kWaiting, kOutside };

  uint64_t order = 0;  // creation order
  std::string name;
  pid_t tid = 0;
  std::condition_variable turn;  // the token came (running_ is this member)
  State state = State::kReady;
  uint64_t deadline = kNoDeadline;
  WaitLabel label;
  char object[40] = {};  // the waited-for object's name, kept for the reports
  bool woken = false;    // the last wait ended by a wake, not by its deadline
  WaitList* list = nullptr;
  Member* prev = nullptr;
  Member* next = nullptr;
};

namespace {

// Goes true in Begin and stays true until the process ends.
std::atomic<bool> g_active{false};
// Null on a thread that takes no part in the run.
thread_local VirtualScheduler::Member* t_member = nullptr;

// The fraction is padded to six digits: 1000005 gives "1.000005".
std::string Seconds(uint64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(us / 1000000),
                static_cast<unsigned long long>(us % 1000000));
  return text;
}

// The scheduling state letter of a host thread ("R" running, "S" asleep,
// ...), from /proc; '?' when it cannot be read.
char HostThreadState(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The thread's name stands in parentheses and may itself hold ')' or blanks, so the last ')' is
  // the one that counts: "12 (a) b) S 1" gives 'S'.
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// A wait whose condition needs no check: the sleep of a delay.
struct NoPrepare final : VirtualScheduler::WaitPrepare {
  bool Prepare() override { return true; }
};

}  // namespace

bool VirtualScheduler::ByDeadline::operator()(const Member* a, const Member* b) const {
  // Creation order breaks ties, so members with equal deadlines stay distinct and come due in the
  // same order in every run.
  return a->deadline != b->deadline ? a->deadline < b->deadline : a->order < b->order;
}

VirtualScheduler& VirtualScheduler::Get() {
  // Never destroyed, so threads still running while the process exits can go on using it.
  static VirtualScheduler* const scheduler = new VirtualScheduler();
  return *scheduler;
}

bool VirtualScheduler::Active() { return g_active.load(std::memory_order_acquire); }

bool VirtualScheduler::IsMember() { return t_member != nullptr; }

uint64_t VirtualScheduler::NowUs() const { return VirtualTime().load(std::memory_order_acquire); }

void VirtualScheduler::Begin(uint64_t limit_us) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (Active()) return;
  auto* first = new Member();
  first->order = next_order_++;
  first->name = "main";
  first->tid = static_cast<pid_t>(syscall(SYS_gettid));
  first->state = Member::State::kRunning;
  members_.push_back(first);
  running_ = first;
  t_member = first;
  limit_us_ = limit_us;
  last_activity_us_.store(NowUs(), std::memory_order_relaxed);
  last_delay_end_us_ = NowUs();
  g_active.store(true, std::memory_order_release);
  // The watcher is no member: it sleeps in real time and never holds the token.
  std::thread([this] { Watch(); }).detach();
}

// Runs on the creating thread, so a new member's order and its place in ready_ do not depend on
// when the host starts its thread. A creator outside the run gets null, and its thread stays
// outside too.
VirtualScheduler::Member* VirtualScheduler::Register(const char* name) {
  if (!Active() || t_member == nullptr) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  auto* member = new Member();
  member->order = next_order_++;
  member->name = name != nullptr && name[0] != '\0' ? name : "thread";
  members_.push_back(member);
  ready_.push_back(member);
  return member;
}

void VirtualScheduler::Unregister(Member* member) {
  if (member == nullptr) return;
  std::unique_lock<std::mutex> lock(mutex_);
  std::erase(ready_, member);
  std::erase(members_, member);
  // A token held by a member whose thread never started would be lost, so it is passed on.
  if (running_ == member) {
    running_ = nullptr;
    DispatchLocked();
  }
  delete member;
}

// The dispatcher may pick this member before its host thread gets here. The token is then already
// its own, and WaitForTurnLocked returns at once.
void VirtualScheduler::Enter(Member* member) {
  std::unique_lock<std::mutex> lock(mutex_);
  t_member = member;
  member->tid = static_cast<pid_t>(syscall(SYS_gettid));
  WaitForTurnLocked(lock, member);
}

void VirtualScheduler::Leave() {
  Member* self = t_member;
  if (self == nullptr) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // Goes before the dispatch, because a stop there reports on every record in members_.
  std::erase(members_, self);
  t_member = nullptr;
  if (running_ == self) {
    running_ = nullptr;
    DispatchLocked();
  }
  delete self;
}

// Waiting releases mutex_, which lets the holder work. The loop tests running_ itself, so a
// spurious wakeup does no harm.
void VirtualScheduler::WaitForTurnLocked(std::unique_lock<std::mutex>& lock, Member* self) {
  while (running_ != self) self->turn.wait(lock);
}

void VirtualScheduler::RunLocked(Member* member) {
  running_ = member;
  member->state = Member::State::kRunning;
  // Counts even when the same member gets the token again, which shows the watcher that the run
  // moves.
  ++handovers_;
  member->turn.notify_one();
}

// Without a neighbour on one side, the list's own head_ or tail_ is patched instead. Taking B out
// of A, B, C links A and C; taking A out makes B the head. A plain sleeper is in no list and is
// left alone.
void VirtualScheduler::UnlinkLocked(Member* member) {
  WaitList* list = member->list;
  if (list == nullptr) return;
  (member->prev != nullptr ? member->prev->next : list->head_) = member->next;
  (member->next != nullptr ? member->next->prev : list->tail_) = member->prev;
  member->prev = member->next = nullptr;
  member->list = nullptr;
}

// Wakes and expired deadlines both end a wait here. The member leaves sleepers_ and its wait list
// together, so a woken member cannot time out later and a timed-out one cannot use up a wake.
void VirtualScheduler::MakeReadyLocked(Member* member, bool woken) {
  // The deadline is part of the sort key, so the member has to come out before the deadline is
  // reset.
  if (member->deadline != kNoDeadline) sleepers_.erase(member);
  UnlinkLocked(member);
  member->deadline = kNoDeadline;
  member->woken = woken;
  member->state = Member::State::kReady;
  ready_.push_back(member);
}

// Call with running_ null. Ready members go first, in the order they were queued. Moving the time
// only refills ready_, and the next pass of the loop hands over the token.
void VirtualScheduler::DispatchLocked() {
  for (;;) {
    if (!ready_.empty()) {
      Member* next = ready_.front();
      ready_.pop_front();
      RunLocked(next);
      return;
    }
    // A member waits outside: it comes back by itself, and time stands still
    // until it does.
    if (outside_ > 0) return;
    // StopLocked does not return, so the code below can count on a sleeper.
    if (sleepers_.empty()) {
      StopLocked("the run can never go on: every thread waits with no deadline");
    }
    const uint64_t at = (*sleepers_.begin())->deadline;
    // The time about to be jumped to is tested, so a deadline exactly at the limit still comes
    // due.
    if (at > limit_us_) {
      StopLocked("the run reached its limit of " + Seconds(limit_us_) +
                 " s of virtual time (QRT_CLOCK_LIMIT)");
    }
    // The latest sign of life counts. With output at 10 s, a delay that ended at 12 s and input
    // until 5 s, this is 12 s, and a jump to 12 s + kQuietUs or beyond ends the run.
    const uint64_t quiet_from =
        std::max({last_activity_us_.load(std::memory_order_relaxed), last_delay_end_us_,
                  input_until_us_.load(std::memory_order_relaxed)});
    if (!live_input_.load(std::memory_order_relaxed)) {
      if (at >= quiet_from + kQuietUs) {
        StopLocked("the run can no longer change: since " + Seconds(quiet_from) +
                   " s no thread's delay has ended (only periodic ticks and waits for other "
                   "threads), nothing was printed or logged, and no input is left to come");
      }
      // New pictures push back only this second check, which applies once a frame has been shown.
      const uint64_t still_from =
          std::max(quiet_from, last_frame_change_us_.load(std::memory_order_relaxed));
      if (frame_shown_.load(std::memory_order_relaxed) && at >= still_from + kStillUs) {
        StopLocked("the run can no longer change: since " + Seconds(still_from) +
                   " s the screen has shown no picture it had not shown before, no thread's "
                   "delay has ended (only periodic ticks and waits for other threads), nothing "
                   "was printed or logged, and no input is left to come");
      }
    }
    VirtualTime().store(at, std::memory_order_release);
    // Everyone due at this time becomes ready before anyone runs, in creation order.
    while (!sleepers_.empty() && (*sleepers_.begin())->deadline <= at) {
      Member* due = *sleepers_.begin();
      // Only the end of a real delay counts as life; a time-out on an object does not renew the
      // quiet period.
      if (due->label.kind == WaitKind::kDelay) last_delay_end_us_ = at;
      MakeReadyLocked(due, /*woken=*/false);
    }
  }
}

// The caller must be the member that holds the token. It joins the list before Prepare runs, so a
// wake from another thread after that finds it there. Prepare runs under mutex_ and must not call
// methods that lock it. If it answers false, the link is undone and the caller keeps its turn.
VirtualScheduler::WaitEnd VirtualScheduler::Wait(WaitList* list, uint64_t deadline_us,
                                                 const WaitLabel& label, WaitPrepare& prepare) {
  Member* self = t_member;
  std::unique_lock<std::mutex> lock(mutex_);
  if (list != nullptr) {
    self->list = list;
    self->prev = list->tail_;
    self->next = nullptr;
    (list->tail_ != nullptr ? list->tail_->next : list->head_) = self;
    list->tail_ = self;
  }
  if (!prepare.Prepare()) {
    UnlinkLocked(self);
    return WaitEnd::kNotNeeded;
  }
  self->label = label;
  if (label.name != nullptr) {
    // Copied for later reports; names are cut to 39 characters.
    std::snprintf(self->object, sizeof self->object, "%s", label.name);
  } else {
    self->object[0] = '\0';
  }
  self->state = Member::State::kWaiting;
  self->woken = false;
  self->deadline = deadline_us;
  if (deadline_us != kNoDeadline) sleepers_.insert(self);
  running_ = nullptr;
  // May choose the caller itself: a lone member sleeping until 5 s moves the time to 5 s, gets the
  // token back, and the wait below returns at once.
  DispatchLocked();
  WaitForTurnLocked(lock, self);
  return self->woken ? WaitEnd::kWoken : WaitEnd::kTimedOut;
}

void VirtualScheduler::SleepUntil(uint64_t deadline_us, const WaitLabel& label) {
  NoPrepare prepare;
  (void)Wait(nullptr, deadline_us, label, prepare);
}

// Goes to the back of the queue: with B and C ready, both get a turn first. With nobody ready the
// caller continues at once, and time does not move.
void VirtualScheduler::Yield() {
  Member* self = t_member;
  std::unique_lock<std::mutex> lock(mutex_);
  self->state = Member::State::kReady;
  ready_.push_back(self);
  running_ = nullptr;
  DispatchLocked();
  WaitForTurnLocked(lock, self);
}

void VirtualScheduler::WakeOne(WaitList& list) {
  std::unique_lock<std::mutex> lock(mutex_);
  WakeOneLocked(list);
}

void VirtualScheduler::WakeOneLocked(WaitList& list) {
  if (list.head_ == nullptr) return;
  MakeReadyLocked(list.head_, /*woken=*/true);
  // A running holder keeps its turn. With no holder, the run was parked on a member outside, and
  // the wake has to restart it.
  if (running_ == nullptr) DispatchLocked();
}

// Members become ready in the order in which they joined the list.
void VirtualScheduler::WakeAll(WaitList& list) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (list.head_ == nullptr) return;
  while (list.head_ != nullptr) MakeReadyLocked(list.head_, /*woken=*/true);
  if (running_ == nullptr) DispatchLocked();
}

void VirtualScheduler::BeginOutsideWait(const WaitLabel& label) {
  Member* self = t_member;
  std::unique_lock<std::mutex> lock(mutex_);
  self->label = label;
  self->object[0] = '\0';
  self->state = Member::State::kOutside;
  // Must precede the dispatch, which would otherwise move the time or stop the run while this
  // member is still due back.
  ++outside_;
  running_ = nullptr;
  DispatchLocked();
}

// Coming back gives no right to the token: the member queues behind those already ready and blocks
// until its turn.
void VirtualScheduler::EndOutsideWait() {
  Member* self = t_member;
  std::unique_lock<std::mutex> lock(mutex_);
  --outside_;
  self->state = Member::State::kReady;
  ready_.push_back(self);
  if (running_ == nullptr) DispatchLocked();
  WaitForTurnLocked(lock, self);
}

void VirtualScheduler::NoteActivity() {
  last_activity_us_.store(NowUs(), std::memory_order_relaxed);
}

// Only ever moves forward: notes of 8 s and then 5 s leave 8 s. The loop retries when another
// thread stores in between.
void VirtualScheduler::NoteInputUntil(uint64_t time_us) {
  uint64_t seen = input_until_us_.load(std::memory_order_relaxed);
  while (seen < time_us &&
         !input_until_us_.compare_exchange_weak(seen, time_us, std::memory_order_relaxed)) {
  }
}

void VirtualScheduler::NoteLiveInput() { live_input_.store(true, std::memory_order_relaxed); }

bool VirtualScheduler::InputLeftAfter(uint64_t now_us) const {
  return live_input_.load(std::memory_order_relaxed) ||
         input_until_us_.load(std::memory_order_relaxed) > now_us;
}

// A repeated picture leaves the time of the last change alone but still turns the still-screen
// check on.
void VirtualScheduler::NoteShownFrame(bool new_picture) {
  if (new_picture) last_frame_change_us_.store(NowUs(), std::memory_order_relaxed);
  frame_shown_.store(true, std::memory_order_relaxed);
}

// Builds a report such as: main waits for a thread's end "worker", worker is ready.
std::string VirtualScheduler::WaitsLocked() const {
  std::string text;
  for (const Member* m : members_) {
    if (!text.empty()) text += ", ";
    text += m->name + " ";
    switch (m->state) {
      case Member::State::kRunning: text += "runs"; break;
      case Member::State::kReady: text += "is ready"; break;
      case Member::State::kOutside: text += "waits outside the platform for "; break;
      case Member::State::kWaiting: text += "waits for "; break;
    }
    if (m->state == Member::State::kWaiting || m->state == Member::State::kOutside) {
      text += m->label.what;
      if (m->object[0] != '\0') text += std::string(" \"") + m->object + "\"";
      if (m->deadline != kNoDeadline) text += " until " + Seconds(m->deadline) + " s";
    }
  }
  return text;
}

// Does not return and keeps mutex_ to the end, so no member gets another turn. The hook must
// therefore not wait or wake through the scheduler.
void VirtualScheduler::StopLocked(const std::string& why) {
  const std::string line = "virtual clock: stopped at " + Seconds(NowUs()) + " s: " + why +
                           "; " + WaitsLocked() + "\n";
  // What the program still holds for its files and standard streams comes
  // first. (The other members wait here, none inside the streams.)
  if (void (*hook)() = stop_hook_.load(std::memory_order_acquire)) hook();
  std::fflush(nullptr);
  (void)!write(STDERR_FILENO, line.data(), line.size());
  // Skips destructors and exit handlers, which is why the hook and the flush come first.
  _exit(kVirtualClockStopExitCode);
}

void VirtualScheduler::Watch() {
  constexpr auto kLook = std::chrono::milliseconds(250);
  // Four looks make a second, so a patience of 10 s needs 40 sleeping looks in a row. It is read
  // once, when the watcher starts.
  const int looks_asleep = hang_real_seconds_ * 4;
  constexpr int kLooksHeld = kHoldRealSeconds * 4;
  uint64_t seen = 0;
  int asleep = 0;
  int held = 0;
  for (;;) {
    std::this_thread::sleep_for(kLook);
    std::unique_lock<std::mutex> lock(mutex_);
    // A new handover, or no holder at all, starts both counts afresh.
    if (handovers_ != seen || running_ == nullptr) {
      seen = handovers_;
      asleep = held = 0;
      continue;
    }
    // The holder computing shows as running now and then; one that sleeps at
    // every look has blocked outside the platform's waits, and nothing else
    // can run. One that computes for minutes without a wait spins on
    // something that only another thread could change.
    asleep = HostThreadState(running_->tid) == 'S' ? asleep + 1 : 0;
    // Counts whether the holder sleeps or computes, while a single look that finds it not asleep
    // resets the other count.
    ++held;
    std::string why;
    if (asleep >= looks_asleep) {
      why = " holds the run but has slept for " + std::to_string(hang_real_seconds_) +
            " s of real time outside the platform's waits";
    } else if (held >= kLooksHeld) {
      why = " has held the run for " + std::to_string(kHoldRealSeconds) +
            " s of real time without a wait";
    } else {
      continue;
    }
    const std::string line = "virtual clock: stopped at " + Seconds(NowUs()) + " s: " +
                             running_->name + why + "; " + WaitsLocked() + "\n";
    // The holder may be stuck inside a standard stream: no flushing here.
    (void)!write(STDERR_FILENO, line.data(), line.size());
    _exit(kVirtualClockStopExitCode);
  }
}

}  // namespace platform
