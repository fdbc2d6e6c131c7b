// A recording GPU device, a 4 MiB pool that does not abort when it runs out,
// and a maker of surfaces in it; every surface made must be gone at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

class SurfaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    region_.assign(4 << 20, 0);
    pool_ = UniqueForTest<SurfacePool>(region_.data(), 4 << 20, "TovQelTestPool", &no_abort_, 0);
    listed_before_ = Surface::ListedCountForTesting();
  }
  void TearDown() override { EXPECT_EQ(listed_before_, Surface::ListedCountForTesting()); }
  RefPtr<Surface> Make(int16_t w, int16_t h, int32_t format, int32_t layout, int32_t buffers = 1,
                       int32_t mips = 1) {
    return RefPtr<Surface>(NewForTest<Surface>(pool_.get(), w, h, format, layout, buffers, mips));
  }
  FakeGpuDevice gpu_;
  std::vector<uint8_t> region_;
  HeapAllocatorOptions no_abort_{{}, 1, 0, 0};
  std::unique_ptr<SurfacePool> pool_;
  size_t listed_before_ = 0;
};

}  // namespace qel::test
