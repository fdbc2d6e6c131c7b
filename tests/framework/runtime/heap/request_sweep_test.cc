// The request sweep itself: it reaches every request of a path and names the
// faults it is there to find.
#include "tests/support/heap/request_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "framework/runtime/heap/global_heap.h"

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

}  // namespace
}  // namespace qrt_test
