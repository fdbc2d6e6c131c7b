// Request sweeps: a path run once for each of its heap requests, with that
// request failing (and, in a second run, every request from it on), so that
// every request the path makes is once the one that finds no room.
//
// The path first runs twice in the test's own process with nothing failing:
// it must succeed both times, the first run builds whatever the path sets up
// once per process, and the second counts the path's requests (R; every heap
// counts, heap_fault.h) and must leave the global heap and the platform's
// memory blocks as it found them. Then, for N = 1, 1 + step, ... and R, each
// plan runs in a child process forked from the test (so whatever the caller
// set up is there already, and a crash ends only the child). The child runs
// the path under the plan and checks that
// - the path answered success or one of its out-of-memory codes,
// - everything the path made is freed again: the global heap's free size and
//   the count of platform memory blocks after the path are no smaller and no
//   larger than those before (a path may give back what it found in use).
// A child that crashes, trips a sanitizer or an untested result (debug
// builds stop on a MustTest used untested), hangs or fails a check is a
// fault named by its N and plan, with the end of what the child printed.
// What a child prints is kept out of the test's output otherwise.
//
// The path must not depend on threads that the caller started before the
// sweep: a forked child has only the thread that forked it. Paths that
// start threads of their own (and join them) are fine; their requests count
// in the order they come, so a path whose threads race may number its
// requests differently from run to run (a plan that failed nothing is
// counted in the outcome, not taken as a fault).
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_fault.h"
#include "platform/sysmem/sysmem_testing.h"
#include "tests/support/heap/sweep_child.h"

namespace qrt_test {

struct RequestSweep {
  // What the path answers: 0 (or any non-negative value) for success, else
  // its result code.
  std::function<int32_t()> path;
  // The codes the path may answer when a request found no room.
  std::vector<int32_t> out_of_memory_codes;
  // Runs after the path with the plan cleared, before the blocks in use are
  // counted (null: nothing): a path whose tear-down goes on over later
  // frames finishes it here, as it would once memory is back. What is still
  // in use after it is left behind for good.
  std::function<void()> settle;
  // The plans each N runs under: the Nth request alone, and every request
  // from the Nth on.
  bool once = true;
  bool from_on = true;
  // N goes up by this from one run to the next (1: every request); the last
  // request always runs.
  uint64_t step = 1;
  // Children that run at the same time.
  unsigned jobs = 1;
  // A child that runs longer than this has hung (a safety net only).
  unsigned hang_seconds = 120;
};

struct RequestSweepOutcome {
  // One line per fault: the plan and what went wrong.
  std::vector<std::string> faults;
  // For each fault, the end of what its child printed.
  std::vector<std::string> outputs;
  uint64_t requests = 0;   // the path's request count, R
  uint64_t runs = 0;       // children run
  uint64_t unreached = 0;  // children whose plan failed no request
  bool swept = false;      // the warm runs passed and the children ran

  // Every fault's line, and what the first few children printed.
  std::string Report() const {
    constexpr size_t kShown = 4;
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    for (size_t i = 0; i < faults.size() && i < kShown; ++i) {
      if (i < outputs.size() && !outputs[i].empty()) {
        text += "--- " + faults[i] + ", its output ends:\n" + outputs[i];
      }
    }
    return text;
  }
};

namespace internal {

struct RequestState {
  uint32_t free_bytes;
  int blocks;
};

inline RequestState TakeRequestState() {
  // The free size drains the per-thread caches, the dead threads' too.
  return {qel::GetGlobalHeap()->GetFreeSize(), platform::SysmemLiveBlocks()};
}

// More in use after the path than before it. A path may give back memory
// that it found in use (a cache it empties, a spare block it could not make
// again): that is no block left behind.
inline bool LeftInUse(const RequestState& before, const RequestState& after) {
  return after.free_bytes < before.free_bytes || after.blocks > before.blocks;
}

inline std::string PlanName(const qel::HeapFaultPlan& plan) {
  return "request " + std::to_string(plan.nth) +
         (plan.mode == qel::HeapFaultMode::kFromOn ? " and on" : " alone");
}

[[noreturn]] inline void RunRequestChild(const RequestSweep& sweep, const qel::HeapFaultPlan& plan,
                                         int output) {
  (void)dup2(output, STDOUT_FILENO);
  (void)dup2(output, STDERR_FILENO);
  close(output);
  alarm(sweep.hang_seconds);
  const RequestState before = TakeRequestState();
  qel::SetHeapFault(plan);
  const int32_t rc = sweep.path();
  qel::ClearHeapFault();
  const uint64_t failed = qel::HeapFaultFailures();
  if (sweep.settle) sweep.settle();
  const RequestState after = TakeRequestState();
  int code = StatusOfAnswer(rc, sweep.out_of_memory_codes);
  if (LeftInUse(before, after)) {
    std::fprintf(stderr,
                 "sweep: the path left %d bytes of the global heap and %d memory blocks in use\n",
                 static_cast<int>(before.free_bytes) - static_cast<int>(after.free_bytes),
                 after.blocks - before.blocks);
    code = kChildLeaked;
  }
  if (failed == 0 && code != kChildOtherCode && code != kChildLeaked) code = kChildUnreached;
  std::fflush(nullptr);
  _exit(code);
}

// The last lines of what a child printed.
inline std::string ChildOutputTail(int output) {
  constexpr off_t kTail = 1500;
  const off_t size = lseek(output, 0, SEEK_END);
  if (size <= 0) return "";
  const off_t from = size > kTail ? size - kTail : 0;
  std::string text(static_cast<size_t>(size - from), '\0');
  const ssize_t got = pread(output, text.data(), text.size(), from);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (from > 0) {
    const size_t line = text.find('\n');
    text = "...\n" + (line == std::string::npos ? text : text.substr(line + 1));
  }
  return text;
}

}  // namespace internal

// Runs the sweep; the outcome lists every fault.
//
// To look into one fault, QRT_SWEEP_PLAN=N (or N+ for "and on") runs only
// that plan, after the warm runs, in the test's own process, where a
// debugger can follow it and its output shows.
inline RequestSweepOutcome RunRequestSweep(const RequestSweep& sweep) {
  RequestSweepOutcome outcome;
  const auto started = std::chrono::steady_clock::now();
  const int32_t warm = sweep.path();
  if (sweep.settle) sweep.settle();
  if (warm < 0) {
    outcome.faults.push_back("the path fails with nothing failing: " + std::to_string(warm));
    return outcome;
  }
  const internal::RequestState before = internal::TakeRequestState();
  int32_t again = 0;
  {
    qel::SetHeapFault({qel::HeapFaultMode::kCount, 0});
    again = sweep.path();
    qel::ClearHeapFault();
    outcome.requests = qel::HeapFaultRequests();
    if (sweep.settle) sweep.settle();
  }
  const internal::RequestState after = internal::TakeRequestState();
  if (again < 0 || after.free_bytes != before.free_bytes || after.blocks != before.blocks) {
    outcome.faults.push_back(
        "a second run with nothing failing answered " + std::to_string(again) + " and left " +
        std::to_string(static_cast<int64_t>(before.free_bytes) - after.free_bytes) +
        " bytes and " + std::to_string(after.blocks - before.blocks) + " memory blocks in use");
    return outcome;
  }

  if (const char* only = std::getenv("QRT_SWEEP_PLAN")) {
    qel::HeapFaultPlan plan;
    if (!qel::ParseHeapFault(only, &plan)) {
      outcome.faults.push_back(std::string("QRT_SWEEP_PLAN=") + only + " is no plan (N or N+)");
      return outcome;
    }
    std::fprintf(stderr, "request sweep: %llu requests; %s in this process\n",
                 static_cast<unsigned long long>(outcome.requests),
                 internal::PlanName(plan).c_str());
    const internal::RequestState before_plan = internal::TakeRequestState();
    qel::SetHeapFault(plan);
    const int32_t rc = sweep.path();
    qel::ClearHeapFault();
    if (sweep.settle) sweep.settle();
    const internal::RequestState after_plan = internal::TakeRequestState();
    std::fprintf(stderr, "request sweep: answered %08x, %llu requests failed, %s\n",
                 static_cast<uint32_t>(rc),
                 static_cast<unsigned long long>(qel::HeapFaultFailures()),
                 internal::LeftInUse(before_plan, after_plan) ? "blocks left in use"
                                                              : "nothing left in use");
    outcome.runs = 1;
    outcome.swept = true;
    return outcome;
  }

  std::vector<qel::HeapFaultPlan> plans;
  const uint64_t step = sweep.step == 0 ? 1 : sweep.step;
  for (uint64_t n = 1; n <= outcome.requests; n += step) {
    const uint64_t nth = n + step > outcome.requests ? outcome.requests : n;
    if (sweep.once) plans.push_back({qel::HeapFaultMode::kOnce, nth});
    if (sweep.from_on) plans.push_back({qel::HeapFaultMode::kFromOn, nth});
    if (nth == outcome.requests) break;
  }

  struct Child {
    qel::HeapFaultPlan plan;
    int output;
  };
  std::fprintf(stderr, "request sweep: %llu requests, %zu runs to go\n",
               static_cast<unsigned long long>(outcome.requests), plans.size());
  std::map<pid_t, Child> running;
  size_t next = 0;
  const unsigned jobs = sweep.jobs == 0 ? 1 : sweep.jobs;
  std::fflush(nullptr);
  while (next < plans.size() || !running.empty()) {
    while (next < plans.size() && running.size() < jobs) {
      const qel::HeapFaultPlan plan = plans[next++];
      const int output = memfd_create("sweep-child", 0);
      if (output < 0) {
        outcome.faults.push_back("no file for a child's output");
        next = plans.size();
        break;
      }
      const pid_t child = fork();
      if (child < 0) {
        close(output);
        outcome.faults.push_back("fork failed");
        next = plans.size();
        break;
      }
      if (child == 0) internal::RunRequestChild(sweep, plan, output);
      running[child] = {plan, output};
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended < 0) {
      if (errno == EINTR) continue;
      outcome.faults.push_back("waitpid failed");
      break;
    }
    auto found = running.find(ended);
    if (found == running.end()) continue;
    const Child child = found->second;
    running.erase(found);
    ++outcome.runs;
    const bool passed =
        WIFEXITED(status) && (WEXITSTATUS(status) == internal::kChildSucceeded ||
                              WEXITSTATUS(status) == internal::kChildOutOfMemory ||
                              WEXITSTATUS(status) == internal::kChildUnreached);
    if (WIFEXITED(status) && WEXITSTATUS(status) == internal::kChildUnreached) {
      ++outcome.unreached;
    }
    if (!passed) {
      outcome.faults.push_back(internal::DescribeChild(internal::PlanName(child.plan), status));
      outcome.outputs.push_back(internal::ChildOutputTail(child.output));
    }
    close(child.output);
  }
  outcome.swept = true;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr,
               "request sweep: %llu requests, %llu runs (step %llu), %llu failed no request, "
               "%zu faults, %.1f s\n",
               static_cast<unsigned long long>(outcome.requests),
               static_cast<unsigned long long>(outcome.runs), static_cast<unsigned long long>(step),
               static_cast<unsigned long long>(outcome.unreached), outcome.faults.size(), seconds);
  return outcome;
}

// Runs the sweep and fails the calling test with every fault it found.
inline RequestSweepOutcome ExpectRequestSweepPasses(const RequestSweep& sweep) {
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  EXPECT_TRUE(outcome.swept);
  EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults:\n" << outcome.Report();
  return outcome;
}

}  // namespace qrt_test
