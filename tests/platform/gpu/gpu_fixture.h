// A GL context of the GPU stand-in for one test suite, on llvmpipe so that
// every machine renders alike, and mapped memory to put texels in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gpu/tov_rvx.h"

namespace platform::test {

class GpuContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ASSERT_EQ(0, tovRvxInitialize());
    TovRvxContextParams params{};
    ASSERT_EQ(0, tovRvxCreateContext(&params, &context_));
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(0, tovRvxDestroyContext(context_));
    EXPECT_EQ(0, tovRvxTerminate());
    context_ = nullptr;
  }

  void SetUp() override {
    memory_.assign(kMemoryBytes, 0);
    ASSERT_EQ(0, tovRvxMapMemory(memory_.data(), kMemoryBytes, 3));
  }
  void TearDown() override { EXPECT_EQ(0, tovRvxUnmapMemory(memory_.data())); }

  uint8_t* Memory() { return memory_.data(); }

  static constexpr uint32_t kMemoryBytes = 1u << 20;
  static inline TovRvxContext* context_ = nullptr;
  std::vector<uint8_t> memory_;
  alignas(16) uint8_t record_[kTovRvxTextureRecordSize] = {};
};

}  // namespace platform::test
