// Request sweeps: a path run once for each of its heap requests, with that
// request failing (and, in a second run, every request from it on), so that
// every request the path makes is once the one that finds no room.
//
// The sweep first checks the hook itself: a plan that names a request must
// fail it (a hook that counts but fails nothing, or never counts, would let
// every sweep pass). The path then runs twice in the test's own process with
// nothing failing: it must succeed both times, the first run builds whatever
// the path sets up once per process, and the second counts the path's
// requests (R; every heap counts, heap_fault.h), gives the answer a success
// must make (swept_path.h) and must leave the global heap and the
// platform's memory blocks as it found them. A path that
// made no request fails the sweep, unless it says it makes none (and then
// it must make none). Then, for N = 1, 1 + step, ... and R, each plan runs
// in a child process forked from the test (so whatever the caller set up is
// there already, and a crash ends only the child). The child runs the path
// under the plan and checks that
// - the plan failed a request: a path that makes the same requests on every
//   run makes its Nth again, so a plan that failed nothing means the sweep
//   did not test what it names (a path whose requests vary says so, and
//   then fails when more than half of its plans failed nothing),
// - the path answered success or one of its out-of-memory codes, and a
//   success made the answer of the second run with nothing failing,
// - everything the path made is freed again: the global heap's free size and
//   the count of platform memory blocks after the path are no smaller and no
//   larger than those before (a path may give back what it found in use).
// A child that crashes, trips a sanitizer or an untested result (debug
// builds stop on a MustTest used untested), hangs or fails a check is a
// fault named by its N and plan, with the end of what the child printed.
// What a child prints is kept out of the test's output otherwise.
//
// What the hook cannot fail (the system allocator, libraries without
// allocation hooks) no sweep reaches (swept_path.h).
//
// The path must not depend on threads that the caller started before the
// sweep: a forked child has only the thread that forked it. Paths that
// start threads of their own (and join them) are fine; their requests count
// in the order they come, so a path whose threads race may number its
// requests differently from run to run, and says so (HeapRequests::kVarying).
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
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_fault.h"
#include "platform/sysmem/sysmem_testing.h"
#include "tests/support/heap/sweep_child.h"
#include "tests/support/heap/swept_path.h"

namespace qrt_test {

// The path's description and which plans it runs under.
struct RequestSweep : SweptPath {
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
  bool swept = false;      // the hook and the warm runs passed, and the children ran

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

// Empty when a request of `alloc` (the global heap's, unless a test plants
// another) fails under a plan that names it, else what happened. A hook that
// counts but fails nothing, one that is never armed, or a heap that no
// longer asks it would pass every path's sweep as one whose requests all
// found room.
inline std::string HookFault(void* (*alloc)(size_t) = &qel::GlobalAlloc,
                             void (*release)(void*) = &qel::GlobalFree) {
  qel::SetHeapFault({qel::HeapFaultMode::kOnce, 1});
  void* block = alloc(16);
  qel::ClearHeapFault();
  const uint64_t requests = qel::HeapFaultRequests();
  const uint64_t failures = qel::HeapFaultFailures();
  release(block);
  if (block == nullptr && failures == 1) return "";
  return "the heap hook does not fail the request a plan names: a request under \"request 1 "
         "alone\" was " +
         std::string(block == nullptr ? "refused" : "served") + ", with " +
         std::to_string(requests) + " counted and " + std::to_string(failures) + " failed";
}

[[noreturn]] inline void RunRequestChild(const RequestSweep& sweep, const qel::HeapFaultPlan& plan,
                                         int output, const std::string& expected) {
  (void)dup2(output, STDOUT_FILENO);
  (void)dup2(output, STDERR_FILENO);
  close(output);
  alarm(sweep.hang_seconds);
  const RequestState before = TakeRequestState();
  qel::SetHeapFault(plan);
  const int32_t rc = sweep.path();
  qel::ClearHeapFault();
  const uint64_t failed = qel::HeapFaultFailures();
  const uint64_t requests = qel::HeapFaultRequests();
  if (sweep.settle) sweep.settle();
  const RequestState after = TakeRequestState();
  int code = StatusOfRun(sweep, rc, expected);
  if (LeftInUse(before, after)) {
    std::fprintf(stderr,
                 "sweep: the path left %d bytes of the global heap and %d memory blocks in use\n",
                 static_cast<int>(before.free_bytes) - static_cast<int>(after.free_bytes),
                 after.blocks - before.blocks);
    code = kChildLeaked;
  }
  if (failed == 0 && (code == kChildSucceeded || code == kChildOutOfMemory)) {
    std::fprintf(stderr, "sweep: %s failed nothing: the path made %llu requests this time\n",
                 PlanName(plan).c_str(), static_cast<unsigned long long>(requests));
    code = kChildUnreached;
  }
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
  if (std::string hook = internal::HookFault(); !hook.empty()) {
    outcome.faults.push_back(std::move(hook));
    return outcome;
  }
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
  // The children start from where the second run left the process, so its
  // answer is theirs to make (the first may differ: it made what is made
  // once).
  const std::string expected = sweep.answer ? sweep.answer() : std::string();
  if (sweep.requests == HeapRequests::kNone) {
    if (outcome.requests != 0) {
      outcome.faults.push_back("the path says it makes no heap request, and made " +
                               std::to_string(outcome.requests));
    } else {
      outcome.swept = true;
    }
    return outcome;
  }
  if (outcome.requests == 0) {
    outcome.faults.push_back(
        "the path made no request of our heaps: there is nothing to fail (a path that makes "
        "none says so, HeapRequests::kNone)");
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
    const uint64_t failed = qel::HeapFaultFailures();
    if (sweep.settle) sweep.settle();
    const internal::RequestState after_plan = internal::TakeRequestState();
    const std::string difference =
        rc >= 0 && sweep.answer ? internal::AnswerDifference(expected, sweep.answer()) : "";
    std::fprintf(stderr, "request sweep: answered %08x%s%s, %llu requests failed, %s\n",
                 static_cast<uint32_t>(rc), difference.empty() ? "" : " with another answer: ",
                 difference.c_str(),
                 static_cast<unsigned long long>(failed),
                 internal::LeftInUse(before_plan, after_plan) ? "blocks left in use"
                                                              : "nothing left in use");
    outcome.runs = 1;
    outcome.unreached = failed == 0 ? 1 : 0;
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
  const bool varying = sweep.requests == HeapRequests::kVarying;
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
      if (child == 0) internal::RunRequestChild(sweep, plan, output, expected);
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
    const bool unreached = WIFEXITED(status) && WEXITSTATUS(status) == internal::kChildUnreached;
    if (unreached) ++outcome.unreached;
    const bool passed =
        (WIFEXITED(status) && (WEXITSTATUS(status) == internal::kChildSucceeded ||
                               WEXITSTATUS(status) == internal::kChildOutOfMemory)) ||
        (unreached && varying);
    if (!passed) {
      outcome.faults.push_back(internal::DescribeChild(internal::PlanName(child.plan), status));
      outcome.outputs.push_back(internal::ChildOutputTail(child.output));
    }
    close(child.output);
  }
  if (varying && outcome.unreached * 2 > outcome.runs) {
    outcome.faults.push_back(std::to_string(outcome.unreached) + " of " +
                             std::to_string(outcome.runs) +
                             " plans failed no request: more than half of the sweep tested "
                             "nothing");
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
  EXPECT_TRUE(outcome.swept && outcome.faults.empty())
      << (outcome.swept ? "" : "the sweep ran no plan; ") << outcome.faults.size()
      << " faults:\n"
      << outcome.Report();
  return outcome;
}

}  // namespace qrt_test
