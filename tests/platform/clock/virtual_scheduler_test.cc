// The scheduled virtual run: wake order, time standing still while a thread
// works, and the runs that end by themselves. A scheduled run lasts as long
// as its process, so each case runs in a child process of its own (a death
// test, re-executed so that no thread of the parent is copied) and reports
// on stderr.
#include "platform/clock/virtual_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/host_thread.h"
#include "platform/clock/wait_queue.h"

namespace platform {
namespace {

class VirtualSchedulerTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Begins the run in the child; the limit comes from QRT_CLOCK_LIMIT.
void BeginRun(const char* limit_seconds = nullptr) {
  if (limit_seconds != nullptr) setenv("QRT_CLOCK_LIMIT", limit_seconds, 1);
  SetVirtualClockForTesting(true);
  Clock::StartScheduledRun();
}

// Ends the child with what it recorded.
[[noreturn]] void Report(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

std::string At(const char* name) {
  return std::string(name) + "@" + std::to_string(Clock::NowUs());
}

TEST_F(VirtualSchedulerTest, SleepersWakeByDeadlineThenInCreationOrder) {
  const auto child1 = [&] {
    BeginRun();
    std::string order;
    const char* names[] = {"A", "B", "C", "D"};
    const uint64_t delays[] = {3000, 1000, 1000, 2000};
    HostThread threads[4];
    for (int i = 0; i < 4; ++i) {
      threads[i].Start(names[i], [&order, &names, &delays, i] {
        Clock::Delay(delays[i]);
        order += At(names[i]) + " ";
      });
    }
    for (HostThread& thread : threads) thread.Join();
    Report(order + At("joined"));
  };
  EXPECT_EXIT(child1(), testing::ExitedWithCode(0), "^B@1000 C@1000 D@2000 A@3000 joined@3000\n$");
}

// A wake makes its thread ready at once, and ready threads run in the order
// they were woken, whatever order they were made in.
TEST_F(VirtualSchedulerTest, WokenThreadsRunInTheOrderOfTheirWakes) {
  const auto child2 = [&] {
    BeginRun();
    std::mutex mutex;
    WaitQueue queues[3];
    bool go[3] = {false, false, false};
    std::string order;
    HostThread threads[3];
    const char* names[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
      threads[i].Start(names[i], [&, i] {
        std::unique_lock<std::mutex> lock(mutex);
        queues[i].Wait(lock, {"its go"}, [&] { return go[i]; });
        order += std::string(names[i]) + " ";
      });
    }
    Clock::Delay(0);  // each runs up to its wait
    for (const int i : {2, 0, 1}) {
      std::lock_guard<std::mutex> lock(mutex);
      go[i] = true;
      queues[i].NotifyAll();
    }
    order += "main ";  // still this thread's turn: a wake only makes ready
    for (HostThread& thread : threads) thread.Join();
    Report(order);
  };
  EXPECT_EXIT(child2(), testing::ExitedWithCode(0), "^main third first second \n$");
}

// Work between waits takes no virtual time, and no other thread runs while
// one works: a ready thread waits for the worker's next wait.
TEST_F(VirtualSchedulerTest, WorkTakesNoTimeAndOnlyOneThreadRuns) {
  const auto child3 = [&] {
    BeginRun();
    Clock::Delay(500);
    bool other_ran = false;
    HostThread other;
    other.Start("other", [&] { other_ran = true; });
    const uint64_t before = Clock::NowUs();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < until) {
    }
    std::string record = std::to_string(Clock::NowUs() - before) +
                         (other_ran ? " the other ran" : " the other waited");
    other.Join();
    Report(record + (other_ran ? ", then ran" : ""));
  };
  EXPECT_EXIT(child3(), testing::ExitedWithCode(0), "^0 the other waited, then ran\n$");
}

// Timed waits on a queue end at their deadline in virtual time, or at the
// wake, whichever comes first.
TEST_F(VirtualSchedulerTest, TimedWaitsEndAtTheirDeadlineOrAtTheWake) {
  const auto child4 = [&] {
    BeginRun();
    std::mutex mutex;
    WaitQueue queue;
    bool flag = false;
    std::string record;
    HostThread setter;
    setter.Start("setter", [&] {
      Clock::Delay(7000);
      std::lock_guard<std::mutex> lock(mutex);
      flag = true;
      queue.NotifyAll();
    });
    std::unique_lock<std::mutex> lock(mutex);
    const bool first = queue.WaitFor(lock, 5000, {"a flag"}, [&] { return flag; });
    record += At(first ? "set" : "timed-out") + " ";
    const bool second = queue.WaitFor(lock, 5000, {"a flag"}, [&] { return flag; });
    record += At(second ? "set" : "timed-out");
    lock.unlock();
    setter.Join();
    Report(record);
  };
  EXPECT_EXIT(child4(), testing::ExitedWithCode(0), "^timed-out@5000 set@7000\n$");
}

TEST_F(VirtualSchedulerTest, ARunThatCanNeverGoOnSaysWhatEachThreadWaitsFor) {
  const auto child5 = [&] {
    BeginRun();
    Clock::Delay(250000);
    std::mutex mutex;
    WaitQueue queue;
    HostThread helper;
    helper.Start("helper", [&] {
      std::unique_lock<std::mutex> lock(mutex);
      queue.Wait(lock, {"a signal", "never"}, [] { return false; });
    });
    helper.Join();
  };
  EXPECT_EXIT(child5(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 0\\.250000 s: the run can never go "
              "on: every thread waits with "
              "no deadline; main waits for a thread's end \"helper\", helper "
              "waits for a signal "
              "\"never\"\n$");
}

TEST_F(VirtualSchedulerTest, ARunEndsAtItsLimitOfVirtualTime) {
  const auto child6 = [&] {
    BeginRun("2");
    for (;;) {
      Clock::Delay(300000);
      std::fprintf(stderr, "tick\n");  // not quiet: only the limit ends it
      NoteRunActivity();
    }
  };
  EXPECT_EXIT(child6(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "virtual clock: stopped at 1\\.800000 s: the run reached its "
              "limit of 2\\.000000 s of "
              "virtual time \\(QRT_CLOCK_LIMIT\\); main waits for a delay "
              "until 2\\.100000 s\n$");
}

// Nothing but a periodic tick, nothing printed, no input to come: the run
// can no longer change once that has lasted kQuietUs; input scripted for
// later puts it off until the input is over.
TEST_F(VirtualSchedulerTest, ARunWithOnlyTicksLeftEndsOnceItHasBeenQuietLongEnough) {
  const WaitLabel tick{"the vertical blank", nullptr, WaitKind::kTick};
  const auto child7 = [&] {
    BeginRun("1000");
    for (;;) Clock::Delay(1000000, tick);
  };
  EXPECT_EXIT(child7(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 74\\.000000 s: the run can no longer "
              "change: since 0\\.000000 s "
              "no thread's delay has ended \\(only periodic ticks and waits "
              "for other threads\\), nothing "
              "was printed or logged, and no input is left to come; main waits "
              "for the vertical blank "
              "until 75\\.000000 s\n$");
  const auto child8 = [&] {
    BeginRun("1000");
    NoteInputUntil(20000000);
    for (;;) Clock::Delay(1000000, tick);
  };
  EXPECT_EXIT(child8(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "stopped at 94\\.000000 s: the run can no longer change: since "
              "20\\.000000 s");
}

// Once a frame has been shown, a screen that shows nothing new ends the run
// kStillUs after the last sign of life instead of kQuietUs: here a
// countdown's ticks (activity every 100 ms for a minute) keep it going, and
// it ends 5 s after the last one. A run that never showed a frame keeps the
// long rule (above).
TEST_F(VirtualSchedulerTest, AStillScreenEndsTheRunSoonAfterTheLastSignOfLife) {
  const WaitLabel tick{"a countdown's tick", nullptr, WaitKind::kTick};
  const auto child11 = [&] {
    BeginRun("1000");
    NoteShownFrame(true);
    for (;;) {
      Clock::Delay(100000, tick);
      NoteShownFrame(false);
      if (Clock::NowUs() < 60000000) NoteRunActivity();
    }
  };
  EXPECT_EXIT(child11(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 64\\.800000 s: the run can no longer change: since "
              "59\\.900000 s the screen has shown no picture it had not shown before");
  // A new picture is a sign of life too.
  const auto child12 = [&] {
    BeginRun("1000");
    for (;;) {
      Clock::Delay(100000, tick);
      NoteShownFrame(Clock::NowUs() <= 3000000);
    }
  };
  EXPECT_EXIT(child12(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 7\\.900000 s: the run can no longer change: since "
              "3\\.000000 s the screen");
}

// A thread that holds the run while it blocks outside the platform's waits
// stops every other: the watchdog names it.
TEST_F(VirtualSchedulerTest, AThreadAsleepOutsideThePlatformsWaitsIsNamed) {
  const auto child9 = [&] {
    SetHangPatienceForTesting(1);
    BeginRun();
    HostThread waiting;
    waiting.Start("waiting", [] { Clock::Delay(1000); });
    std::this_thread::sleep_for(std::chrono::hours(1));
  };
  EXPECT_EXIT(child9(), testing::ExitedWithCode(kVirtualClockStopExitCode),
              "^virtual clock: stopped at 0\\.000000 s: main holds the run but has "
              "slept for 1 s of real "
              "time outside the platform's waits; main runs, waiting is ready\n$");
}

// While a member waits outside the platform (the network, a window system)
// the others run, and virtual time stands still until it is back.
TEST_F(VirtualSchedulerTest, AnOutsideWaitLetsTheOthersRunWhileTimeStandsStill) {
  const auto child10 = [&] {
    BeginRun();
    std::string record;
    std::mutex mutex;
    HostThread other;
    other.Start("other", [&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        record += At("other-ran") + " ";
      }
      Clock::Delay(1000);
      std::lock_guard<std::mutex> lock(mutex);
      record += At("other-woke") + " ";
    });
    {
      ScopedOutsideWait outside("a real moment");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      record += At("main-back") + " ";
    }
    other.Join();
    Report(record);
  };
  EXPECT_EXIT(child10(), testing::ExitedWithCode(0),
              "^other-ran@0 main-back@0 other-woke@1000 \n$");
}

}  // namespace
}  // namespace platform
