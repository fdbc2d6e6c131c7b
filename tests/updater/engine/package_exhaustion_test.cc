// The package walk and verify with the engine's memory on the global heap (as
// the program gives it) and the heap running out: at every budget, and with
// each of its requests failing in turn, the engine starts, walks the
// package's segment table and verifies it, or answers its out-of-memory
// code, and its end gives back every block; a verify that succeeds asked the
// service what a verify with room to spare asks.
#include <gtest/gtest.h>

#include <string>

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
    service_.ResetScript();
    int32_t rc = UpdaterCore::Init(&kGlobalHeapTable);
    if (rc != 0) return rc;
    PackageInfo info{};
    rc = UpdaterCore::GetPackageInfo(PackagePath(), &info);
    if (rc == 0) rc = UpdaterCore::VerifyPackage(PackagePath());
    const int32_t ended = UpdaterCore::Term(0);
    verified_ = "times " + std::to_string(info.verifyMs) + " " + std::to_string(info.writeMs) + "\n";
    return rc != 0 ? rc : ended;
  }

  // What the verify asked of the service: each request's kind, step,
  // length, mode, bytes and result.
  std::string Requests() const {
    std::string text = verified_;
    for (const FakeRequest& request : service_.Requests()) {
      text += std::to_string(static_cast<int>(request.kind)) + " " +
              std::to_string(request.step) + " " + std::to_string(request.length) + " " +
              std::to_string(request.mode) + " " + std::to_string(request.result) + " " +
              std::string(request.bytes.begin(), request.bytes.end()) + "\n";
    }
    return text;
  }

  qrt_test::SweptPath WalkAndVerifyPath() {
    qrt_test::SweptPath path;
    path.path = [this] { return WalkAndVerify(); };
    path.out_of_memory_codes = {kEngineErrorNoMemory};
    path.answer = [this] { return Requests(); };
    return path;
  }

  std::string verified_;
};

TEST_F(PackageExhaustionTest, EveryBudgetWalksAndVerifiesOrAnswersNoMemory) {
  qrt_test::ExhaustionSweep sweep{WalkAndVerifyPath()};
  sweep.step = 1024;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(PackageExhaustionTest, EveryRequestThatFailsWalksAndVerifiesOrAnswersNoMemory) {
  qrt_test::RequestSweep sweep{WalkAndVerifyPath()};
  const qrt_test::RequestSweepOutcome outcome = qrt_test::ExpectRequestSweepPasses(sweep);
  EXPECT_LT(10u, outcome.requests);
}

}  // namespace
}  // namespace updater::test
