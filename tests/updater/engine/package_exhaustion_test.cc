// The package walk and verify with the engine's memory on the global heap (as
// the program gives it) and the heap running out: at every budget, and with
// each of its requests failing in turn, the engine starts, walks the
// package's segment table and verifies it, or answers its out-of-memory
// code, and its end gives back every block.
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"

namespace updater::test {
namespace {

void* Alloc(size_t size, uint32_t) { return qel::GlobalAlloc(size); }
void Free(void* block, uint32_t) { qel::GlobalFree(block); }
void* Memalign(size_t alignment, size_t size) { return qel::GlobalMemalign(alignment, size); }
const AllocatorTable kGlobalHeapTable = {Alloc, Free, Memalign};

class PackageExhaustionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tools::ZepBuilder builder;
    builder.AddSegment(PlainPart(9, 1, 2, 3000));
    builder.AddSegment(PlainPart(9, 1, 1, 2000));
    builder.AddSegment(PlainPart(10, 1, 1, 1000));
    builder.AddSegment(PlainPart(1, 1, 1, 4000));
    WritePackage(builder);
  }

  int32_t WalkAndVerify() {
    int32_t rc = UpdaterCore::Init(&kGlobalHeapTable);
    if (rc != 0) return rc;
    PackageInfo info{};
    rc = UpdaterCore::GetPackageInfo(PackagePath(), &info);
    if (rc == 0) rc = UpdaterCore::VerifyPackage(PackagePath());
    const int32_t ended = UpdaterCore::Term(0);
    return rc != 0 ? rc : ended;
  }
};

TEST_F(PackageExhaustionTest, EveryBudgetWalksAndVerifiesOrAnswersNoMemory) {
  qrt_test::ExhaustionSweep sweep;
  sweep.path = [&] { return WalkAndVerify(); };
  sweep.out_of_memory_codes = {kEngineErrorNoMemory};
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(PackageExhaustionTest, EveryRequestThatFailsWalksAndVerifiesOrAnswersNoMemory) {
  qrt_test::RequestSweep sweep;
  sweep.path = [&] { return WalkAndVerify(); };
  sweep.out_of_memory_codes = {kEngineErrorNoMemory};
  const qrt_test::RequestSweepOutcome outcome = qrt_test::ExpectRequestSweepPasses(sweep);
  EXPECT_LT(10u, outcome.requests);
}

}  // namespace
}  // namespace updater::test
