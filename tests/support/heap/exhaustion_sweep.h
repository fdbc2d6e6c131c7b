// Exhaustion sweeps: a path run with the global heap filled but for a budget,
// at every budget from 0 up to the first at which the path succeeds.
//
// Each budget runs in a child process forked from the test (so whatever the
// caller set up before the sweep is there already, and a crash ends only the
// child): the child fills the global heap but for `budget` bytes in one
// piece, runs the path, gives the heap back, settles the path and checks
// that
// - the path answered success or one of the codes it may answer when memory
//   runs out, and a success made what it makes with room to spare (the
//   path's answer, swept_path.h),
// - everything the path made is freed again: the heap's free size after the
//   path equals the free size before it.
// A child that crashes, trips a sanitizer, hangs or fails a check is a fault
// named by its budget. Before the sweep the path runs once in the test's own
// process with the heap as it is: it must succeed there, which also builds
// whatever the path sets up once per process (so the children's counts are
// not disturbed by it), and a second run must leave the free size as it was;
// its answer is the one the children must make.
//
// The budget sweep fills the global heap only: memory of other heaps and of
// the system allocator is not short in it (swept_path.h).
//
// The path must not depend on threads that the caller started before the
// sweep: a forked child has only the thread that forked it. Paths that
// start threads of their own (and join them) are fine.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "tests/support/heap/sweep_child.h"
#include "tests/support/heap/swept_path.h"

namespace qrt_test {

// The path's description and how its budgets go.
struct ExhaustionSweep : SweptPath {
  // Bytes added to the budget from one run to the next.
  uint32_t step = 1024;
  // The sweep stops here even without a success (a fault of its own).
  uint32_t limit = 4u << 20;
  // A child that runs longer than this has hung (a safety net only: a run
  // takes a fraction of it).
  unsigned hang_seconds = 120;
};

struct SweepOutcome {
  std::vector<std::string> faults;
  uint32_t budgets = 0;        // budgets run in children
  uint32_t first_success = 0;  // the budget of the first success
  bool succeeded = false;

  std::string Report() const {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
  }
};

namespace internal {

inline uint32_t FreeSize() { return qel::GetGlobalHeap()->GetFreeSize(); }

[[noreturn]] inline void RunChild(const ExhaustionSweep& sweep, uint32_t budget,
                                 const std::string& expected) {
  alarm(sweep.hang_seconds);
  // The free size drains the per-thread caches, the dead threads' too, so
  // that the fill takes their blocks as well.
  const uint32_t before = FreeSize();
  int32_t rc = 0;
  {
    qel::GlobalHeapFill fill(budget);
    if (!fill.HasRoom()) _exit(kChildNoRoom);
    rc = sweep.path();
  }
  if (sweep.settle) sweep.settle();
  const uint32_t after = FreeSize();
  int code = StatusOfRun(sweep, rc, expected);
  if (after != before) {
    std::fprintf(stderr, "sweep: budget %u left %d bytes of the global heap allocated\n", budget,
                 static_cast<int>(before) - static_cast<int>(after));
    code = kChildLeaked;
  }
  std::fflush(nullptr);
  _exit(code);
}

inline std::string DescribeChild(uint32_t budget, int status) {
  return DescribeChild("budget " + std::to_string(budget), status);
}

}  // namespace internal

// Runs the sweep; the outcome lists every fault.
inline SweepOutcome RunExhaustionSweep(const ExhaustionSweep& sweep) {
  SweepOutcome outcome;
  const int32_t warm = sweep.path();
  if (sweep.settle) sweep.settle();
  if (warm < 0) {
    outcome.faults.push_back("the path fails with the heap as it is");
    return outcome;
  }
  const uint32_t before = internal::FreeSize();
  const int32_t again = sweep.path();
  if (sweep.settle) sweep.settle();
  const auto kept = static_cast<int64_t>(before) - internal::FreeSize();
  if (again < 0 || kept != 0) {
    outcome.faults.push_back("a second run with the heap as it is answered " +
                             std::to_string(again) + " and left " + std::to_string(kept) +
                             " bytes allocated");
    return outcome;
  }
  // The children start from where the second run left the process, so its
  // answer is theirs to make (the first may differ: it made what is made
  // once).
  const std::string expected = sweep.answer ? sweep.answer() : std::string();
  std::fflush(nullptr);
  for (uint32_t budget = 0; budget <= sweep.limit; budget += sweep.step) {
    const pid_t child = fork();
    if (child < 0) {
      outcome.faults.push_back("fork failed");
      return outcome;
    }
    if (child == 0) internal::RunChild(sweep, budget, expected);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ++outcome.budgets;
    if (WIFEXITED(status) && WEXITSTATUS(status) == internal::kChildSucceeded) {
      outcome.succeeded = true;
      outcome.first_success = budget;
      std::fprintf(stderr, "sweep: %u budgets, the first success at %u bytes\n", outcome.budgets,
                   budget);
      return outcome;
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == internal::kChildOutOfMemory)) {
      outcome.faults.push_back(internal::DescribeChild(budget, status));
      if (WIFEXITED(status) && WEXITSTATUS(status) == internal::kChildNoRoom) return outcome;
    }
  }
  outcome.faults.push_back("no success up to the limit");
  return outcome;
}

// Runs the sweep and fails the calling test with every fault it found.
inline SweepOutcome ExpectSweepPasses(const ExhaustionSweep& sweep) {
  const SweepOutcome outcome = RunExhaustionSweep(sweep);
  EXPECT_TRUE(outcome.succeeded) << outcome.budgets << " budgets";
  EXPECT_EQ("", outcome.Report());
  return outcome;
}

}  // namespace qrt_test
