// Surfaces on the real GPU stand-in: its GL context for the suite, a pool over
// graphics memory for each test, and the write-notice check switched on.
#pragma once

#include <memory>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/platform/gpu/gpu_fixture.h"

namespace qel::test {

class GlSurfaceFixture : public platform::test::GpuContextTest {
 protected:
  void SetUp() override {
    GpuContextTest::SetUp();
    platform::SetGpuCheckForTesting(true);
    memory_ = GraphMem::Alloc(0, kPoolBytes, "TovQelTestSurfaces", nullptr);
    ASSERT_NE(nullptr, memory_);
    pool_ = UniqueForTest<SurfacePool>(memory_, kPoolBytes, "TovQelTestPool", nullptr, 0);
  }
  void TearDown() override {
    pool_ = nullptr;
    GraphMem::Free(0, memory_);
    platform::SetGpuCheckForTesting(false);
    GpuContextTest::TearDown();
  }

  static constexpr uint32_t kPoolBytes = 16 << 20;
  void* memory_ = nullptr;
  std::unique_ptr<SurfacePool> pool_;
};

}  // namespace qel::test
