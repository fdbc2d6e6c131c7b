// The request sweep itself: it reaches every request of a path and names the
// faults it is there to find, and it fails where it would have tested
// nothing (a path that makes no request of ours, a plan that fails nothing,
// a hook that fails nothing) or where a success under a fault made another
// answer.
#include "tests/support/heap/request_sweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "tests/framework/runtime/heap/copy_text_path.h"

namespace qrt_test {
namespace {

constexpr int32_t kNoMemory = -100;

// Three blocks, each tested; a failure frees what was made.
int32_t CleanPath() {
  void* a = qel::GlobalAlloc(100);
  void* b = a != nullptr ? qel::GlobalAlloc(200) : nullptr;
  void* c = b != nullptr ? qel::GlobalAlloc(300) : nullptr;
  const int32_t rc = c != nullptr ? 0 : kNoMemory;
  qel::GlobalFree(c);
  qel::GlobalFree(b);
  qel::GlobalFree(a);
  return rc;
}

TEST(RequestSweepTest, ACleanPathPassesAtEveryRequestUnderBothPlans) {
  RequestSweep sweep;
  sweep.path = &CleanPath;
  sweep.out_of_memory_codes = {kNoMemory};
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  EXPECT_TRUE(outcome.swept);
  EXPECT_EQ("", outcome.Report());
  EXPECT_EQ(3u, outcome.requests);
  EXPECT_EQ(6u, outcome.runs);
  EXPECT_EQ(0u, outcome.unreached);
}

TEST(RequestSweepTest, AStepSkipsRequestsButAlwaysRunsTheLast) {
  RequestSweep sweep;
  sweep.path = [] {
    int32_t rc = 0;
    for (int i = 0; i < 5 && rc == 0; ++i) {
      void* block = qel::GlobalAlloc(64);
      if (block == nullptr) rc = kNoMemory;
      qel::GlobalFree(block);
    }
    return rc;
  };
  sweep.out_of_memory_codes = {kNoMemory};
  sweep.step = 2;
  sweep.from_on = false;
  sweep.jobs = 2;
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  EXPECT_EQ("", outcome.Report());
  EXPECT_EQ(5u, outcome.requests);
  EXPECT_EQ(3u, outcome.runs);  // requests 1, 3 and 5
}

TEST(RequestSweepTest, ABlockLeftBehindAfterAFailureIsAFaultOfThatRequest) {
  RequestSweep sweep;
  sweep.path = [] {
    void* a = qel::GlobalAlloc(100);
    if (a == nullptr) return kNoMemory;
    void* b = qel::GlobalAlloc(200);
    if (b == nullptr) return kNoMemory;  // forgets a
    qel::GlobalFree(b);
    qel::GlobalFree(a);
    return 0;
  };
  sweep.out_of_memory_codes = {kNoMemory};
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  ASSERT_EQ(2u, outcome.faults.size()) << outcome.Report();
  EXPECT_EQ(0u, outcome.faults[0].rfind("request 2 alone: left blocks in use", 0));
  EXPECT_EQ(0u, outcome.faults[1].rfind("request 2 and on: left blocks in use", 0));
  EXPECT_NE(std::string::npos, outcome.outputs[0].find("left 112 bytes of the global heap"));
}

TEST(RequestSweepTest, ACodeOtherThanOutOfMemoryIsAFault) {
  RequestSweep sweep;
  sweep.path = [] {
    void* a = qel::GlobalAlloc(100);
    qel::GlobalFree(a);
    return a != nullptr ? 0 : -7;
  };
  sweep.out_of_memory_codes = {kNoMemory};
  sweep.from_on = false;
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  ASSERT_EQ(1u, outcome.faults.size()) << outcome.Report();
  EXPECT_EQ(0u, outcome.faults[0].rfind("request 1 alone: answered a code", 0));
  EXPECT_NE(std::string::npos, outcome.outputs[0].find("fffffff9"));
}

// The child's crash and what it printed are the test's to see; the test's
// own process goes on. What a crash prints depends on the build: a
// sanitizer's report, which ends in its summary line and can be longer than
// the tail kept, or, without one, only the line the path printed first.
TEST(RequestSweepTest, AnUntestedBlockThatCrashesIsAFaultWithTheChildsOutput) {
  RequestSweep sweep;
  sweep.path = [] {
    auto* bytes = static_cast<volatile char*>(qel::GlobalAlloc(32));
    if (bytes == nullptr) std::fprintf(stderr, "storing through the untested block\n");
    bytes[0] = 1;
    qel::GlobalFree(const_cast<char*>(bytes));
    return 0;
  };
  sweep.from_on = false;
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  ASSERT_EQ(1u, outcome.faults.size()) << outcome.Report();
  EXPECT_EQ(0u, outcome.faults[0].rfind("request 1 alone: ", 0));
  const std::string& output = outcome.outputs[0];
  EXPECT_TRUE(output.find("SUMMARY: ") != std::string::npos ||
              output.find("storing through the untested block") != std::string::npos)
      << output;
}

TEST(RequestSweepTest, APathThatFailsWithRoomToSpareIsNotSwept) {
  RequestSweep sweep;
  sweep.path = [] { return kNoMemory; };
  sweep.out_of_memory_codes = {kNoMemory};
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  EXPECT_FALSE(outcome.swept);
  EXPECT_EQ(0u, outcome.runs);
  EXPECT_EQ(1u, outcome.faults.size());
}


// ---- A sweep that tested nothing fails.

// A path that asks only the system allocator for memory: nothing the hook
// sees, so nothing a sweep could fail.
RequestSweep SystemAllocatorOnlySweep() {
  RequestSweep sweep;
  sweep.path = [] {
    std::vector<int> numbers(100, 1);
    const auto more = std::make_unique<int[]>(50);
    return numbers[0] + static_cast<int32_t>(more[0]) > 0 ? 0 : kNoMemory;
  };
  sweep.out_of_memory_codes = {kNoMemory};
  return sweep;
}

TEST(RequestSweepTest, APathThatMakesNoRequestOfOurHeapsFailsTheSweep) {
  EXPECT_NONFATAL_FAILURE(ExpectRequestSweepPasses(SystemAllocatorOnlySweep()),
                          "the path made no request of our heaps");
}

TEST(RequestSweepTest, APathThatSaysItMakesNoRequestPassesOnlyWhenItMakesNone) {
  RequestSweep none = SystemAllocatorOnlySweep();
  none.requests = HeapRequests::kNone;
  const RequestSweepOutcome outcome = RunRequestSweep(none);
  EXPECT_TRUE(outcome.swept);
  EXPECT_EQ("", outcome.Report());
  EXPECT_EQ(0u, outcome.requests);

  RequestSweep some;
  some.path = &CleanPath;
  some.out_of_memory_codes = {kNoMemory};
  some.requests = HeapRequests::kNone;
  const RequestSweepOutcome made = RunRequestSweep(some);
  EXPECT_FALSE(made.swept);
  EXPECT_NE(std::string::npos, made.Report().find("says it makes no heap request, and made 3"))
      << made.Report();
}

// Each call makes `requests(call)` requests, the call counted from the
// sweep's first run (the sweep's maker starts the count): the warm run is
// call 1, the counting run call 2 and every child call 3 (each is forked
// after the counting run).
int g_calls = 0;
int32_t RequestsByCall(int (*requests)(int)) {
  const int made = requests(++g_calls);
  int32_t rc = 0;
  for (int i = 0; i < made && rc == 0; ++i) {
    void* block = qel::GlobalAlloc(32);
    if (block == nullptr) rc = kNoMemory;
    qel::GlobalFree(block);
  }
  return rc;
}

// One request on every other run: the counting run's, never a child's.
RequestSweep EveryOtherRunSweep(HeapRequests requests) {
  g_calls = 0;
  RequestSweep sweep;
  sweep.path = [] { return RequestsByCall([](int call) { return call % 2 == 0 ? 1 : 0; }); };
  sweep.out_of_memory_codes = {kNoMemory};
  sweep.requests = requests;
  return sweep;
}

TEST(RequestSweepTest, APlanThatFailsNothingFailsTheSweepOfASteadyPath) {
  EXPECT_NONFATAL_FAILURE(ExpectRequestSweepPasses(EveryOtherRunSweep(HeapRequests::kSteady)),
                          "request 1 alone: failed no request");
}

TEST(RequestSweepTest, APathWhoseRequestsVaryFailsWhenMoreThanHalfItsPlansFailNothing) {
  EXPECT_NONFATAL_FAILURE(ExpectRequestSweepPasses(EveryOtherRunSweep(HeapRequests::kVarying)),
                          "2 of 2 plans failed no request");
  // Four requests in the counting run, three in each child: the plans of
  // the fourth (alone and on) fail nothing, two of eight.
  g_calls = 0;
  RequestSweep sweep;
  sweep.path = [] { return RequestsByCall([](int call) { return call <= 2 ? 4 : 3; }); };
  sweep.out_of_memory_codes = {kNoMemory};
  sweep.requests = HeapRequests::kVarying;
  const RequestSweepOutcome outcome = RunRequestSweep(sweep);
  EXPECT_EQ("", outcome.Report());
  EXPECT_EQ(8u, outcome.runs);
  EXPECT_EQ(2u, outcome.unreached);
}

// A hook that counts the requests but fails none: the path itself sets
// the plan to counting only, so that the children's plans are gone.
RequestSweep CountingHookSweep() {
  RequestSweep sweep;
  sweep.path = [] {
    qel::SetHeapFault({qel::HeapFaultMode::kCount, 0});
    return CleanPath();
  };
  sweep.out_of_memory_codes = {kNoMemory};
  return sweep;
}

// A hook never armed: the path clears the plan.
RequestSweep UnarmedHookSweep() {
  RequestSweep sweep;
  sweep.path = [] {
    qel::ClearHeapFault();
    return CleanPath();
  };
  sweep.out_of_memory_codes = {kNoMemory};
  return sweep;
}

TEST(RequestSweepTest, AHookThatFailsNothingFailsTheSweep) {
  EXPECT_NONFATAL_FAILURE(ExpectRequestSweepPasses(CountingHookSweep()),
                          "request 3 and on: failed no request");
  EXPECT_NONFATAL_FAILURE(ExpectRequestSweepPasses(UnarmedHookSweep()),
                          "the path made no request of our heaps");
}

// The sweep tries the hook before any path: an allocator that never asks
// it, or asks and serves the request all the same, is named.
TEST(RequestSweepTest, TheSweepChecksThatTheHookFailsWhatItIsTold) {
  EXPECT_EQ("", internal::HookFault());
  const std::string unasked = internal::HookFault(&std::malloc, &std::free);
  EXPECT_NE(std::string::npos, unasked.find("was served, with 0 counted and 0 failed")) << unasked;
  const std::string ignored = internal::HookFault(
      [](size_t size) {
        (void)qel::HeapRequestFails();
        return std::malloc(size);
      },
      &std::free);
  EXPECT_NE(std::string::npos, ignored.find("was served, with 1 counted and 1 failed")) << ignored;
}

// ---- A success under a fault makes what room to spare makes.

RequestSweep CopySweep(bool keeps_all) {
  RequestSweep sweep;
  sweep.path = [keeps_all] { return CopyText(keeps_all); };
  sweep.answer = [] { return CopiedText(); };
  return sweep;
}

TEST(RequestSweepTest, ASuccessUnderAFaultMustMakeTheAnswerOfRoomToSpare) {
  const RequestSweepOutcome kept = RunRequestSweep(CopySweep(true));
  EXPECT_EQ("", kept.Report());
  EXPECT_EQ(2u, kept.runs);

  const RequestSweepOutcome dropped = RunRequestSweep(CopySweep(false));
  ASSERT_EQ(2u, dropped.faults.size()) << dropped.Report();
  EXPECT_EQ("request 1 alone: succeeded with another answer than with room to spare",
            dropped.faults[0]);
  EXPECT_NE(std::string::npos,
            dropped.outputs[0].find("6 bytes where room to spare makes 21; from byte 6 on \"\" "
                                    "where room to spare makes \" of some length\""))
      << dropped.outputs[0];
}

}  // namespace
}  // namespace qrt_test
