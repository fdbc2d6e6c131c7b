// Exhaustion sweeps: a path run with the global heap filled but for a budget,
// at every budget from 0 up to the first at which the path succeeds.
//
// Each budget runs in a child process forked from the test (so whatever the
// caller set up before the sweep is there already, and a crash ends only the
// child): the child fills the global heap but for `budget` bytes in one
// piece, runs the path, and checks that
// - the path answered success or one of the codes it may answer when memory
//   runs out,
// - everything the path made is freed again: the heap's free size after the
//   path equals the free size before it.
// A child that crashes, trips a sanitizer, hangs or fails a check is a fault
// named by its budget. Before the sweep the path runs once in the test's own
// process with the heap as it is: it must succeed there, which also builds
// whatever the path sets up once per process (so the children's counts are
// not disturbed by it), and a second run must leave the free size as it was.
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
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "tests/support/heap/sweep_child.h"

namespace qrt_test {

struct ExhaustionSweep {
  // What the path answers: 0 (or any non-negative value) for success, else
  // its result code.
  std::function<int32_t()> path;
  // The codes the path may answer when memory runs out.
  std::vector<int32_t> out_of_memory_codes;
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

[[noreturn]] inline void RunChild(const ExhaustionSweep& sweep, uint32_t budget) {
  alarm(sweep.hang_seconds);
  int code = kChildSucceeded;
  // The free size drains the per-thread caches, the dead threads' too, so
  // that the fill takes their blocks as well.
  (void)FreeSize();
  {
    qel::GlobalHeapFill fill(budget);
    if (!fill.HasRoom()) _exit(kChildNoRoom);
    const uint32_t before = FreeSize();
    const int32_t rc = sweep.path();
    const uint32_t after = FreeSize();
    code = StatusOfAnswer(rc, sweep.out_of_memory_codes);
    if (after != before) {
      std::fprintf(stderr, "sweep: budget %u left %d bytes of the global heap allocated\n", budget,
                   static_cast<int>(before) - static_cast<int>(after));
      code = kChildLeaked;
    }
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
  if (warm < 0) {
    outcome.faults.push_back("the path fails with the heap as it is");
    return outcome;
  }
  const uint32_t before = internal::FreeSize();
  const int32_t again = sweep.path();
  const auto kept = static_cast<int64_t>(before) - internal::FreeSize();
  if (again < 0 || kept != 0) {
    outcome.faults.push_back("a second run with the heap as it is answered " +
                             std::to_string(again) + " and left " + std::to_string(kept) +
                             " bytes allocated");
    return outcome;
  }
  std::fflush(nullptr);
  for (uint32_t budget = 0; budget <= sweep.limit; budget += sweep.step) {
    const pid_t child = fork();
    if (child < 0) {
      outcome.faults.push_back("fork failed");
      return outcome;
    }
    if (child == 0) internal::RunChild(sweep, budget);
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
