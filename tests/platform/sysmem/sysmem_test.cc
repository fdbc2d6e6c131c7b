#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "tests/support/temp_unit.h"

namespace {

class SysmemTest : public testing::Test {
 protected:
  void SetUp() override { live_before_ = platform::SysmemLiveBlocks(); }
  void TearDown() override {
    platform::SysmemFailAllocation(0);
    EXPECT_EQ(live_before_, platform::SysmemLiveBlocks());
  }
  static void* Base(int32_t id) {
    void* base = nullptr;
    EXPECT_EQ(0, tovSysmemGetBlockBase(id, &base));
    return base;
  }
  int live_before_ = 0;
};

TEST_F(SysmemTest, BlocksAreAlignedAndZeroFilled) {
  for (const uint32_t size : {1u, 4096u, 5000u, 0xA00000u}) {
    SCOPED_TRACE(size);
    const int32_t id = tovSysmemAllocBlock("TovTestBlock", kTovMemTypeUserRw, size, nullptr);
    ASSERT_GT(id, 0);
    auto* base = static_cast<uint8_t*>(Base(id));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(base) % 4096);
    for (uint32_t i = 0; i < size; i += 997) ASSERT_EQ(0, base[i]) << i;
    EXPECT_EQ(0, base[size - 1]);
    std::memset(base, 0x5A, size);  // all of it is writable
    EXPECT_EQ(0, tovSysmemFreeBlock(id));
  }
}

TEST_F(SysmemTest, LargeBlocksWork) {
  const uint32_t size = 400u << 20;
  const int32_t id = tovSysmemAllocBlock("TovTestLarge", kTovMemTypeUserRwAlt, size, nullptr);
  ASSERT_GT(id, 0);
  auto* base = static_cast<uint8_t*>(Base(id));
  base[0] = 1;
  base[size - 1] = 2;
  EXPECT_EQ(0, base[size / 2]);
  EXPECT_EQ(0, tovSysmemFreeBlock(id));
}

TEST_F(SysmemTest, IdsAndArguments) {
  const int32_t a = tovSysmemAllocBlock("TovA", kTovMemTypeUserRw, 4096, nullptr);
  const int32_t b = tovSysmemAllocBlock("TovA", kTovMemTypeUserRw, 4096, nullptr);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(Base(a), Base(b));  // same name without the share bit: two blocks
  EXPECT_EQ(0, tovSysmemFreeBlock(a));
  EXPECT_EQ(kTovSysmemErrorIllegalId, tovSysmemFreeBlock(a));
  void* base = nullptr;
  EXPECT_EQ(kTovSysmemErrorIllegalId, tovSysmemGetBlockBase(a, &base));
  EXPECT_EQ(kTovSysmemErrorIllegalId, tovSysmemGetBlockBase(-1, &base));
  EXPECT_EQ(kTovSysmemErrorIllegalArg, tovSysmemGetBlockBase(b, nullptr));
  EXPECT_EQ(0, tovSysmemFreeBlock(b));
  EXPECT_EQ(kTovSysmemErrorIllegalArg,
            tovSysmemAllocBlock("TovZero", kTovMemTypeUserRw, 0, nullptr));
  const TovSysmemOptions tiny{4, 0, {}};
  EXPECT_EQ(kTovSysmemErrorIllegalArg,
            tovSysmemAllocBlock("TovTiny", kTovMemTypeUserRw, 4096, &tiny));
}

TEST_F(SysmemTest, ShareByNameAttachesTheExistingBlock) {
  const TovSysmemOptions own{20, kTovSysmemAttrPoolOffsets, {}};
  const TovSysmemOptions attach{20, kTovSysmemAttrOpenByName, {}};
  EXPECT_EQ(kTovSysmemErrorNoSuchBlock,
            tovSysmemAllocBlock("TovShared", kTovMemTypeUserRw, 8192, &attach));
  const int32_t owner = tovSysmemAllocBlock("TovShared", kTovMemTypeUserRw, 8192, &own);
  ASSERT_GT(owner, 0);
  static_cast<char*>(Base(owner))[100] = 'x';
  const int32_t attached = tovSysmemAllocBlock("TovShared", kTovMemTypeUserRw, 8192, &attach);
  ASSERT_GT(attached, 0);
  EXPECT_NE(owner, attached);
  EXPECT_EQ(Base(owner), Base(attached));
  // The memory lives until its last id is freed.
  EXPECT_EQ(0, tovSysmemFreeBlock(owner));
  EXPECT_EQ('x', static_cast<char*>(Base(attached))[100]);
  EXPECT_EQ(0, tovSysmemFreeBlock(attached));
  EXPECT_EQ(kTovSysmemErrorNoSuchBlock,
            tovSysmemAllocBlock("TovShared", kTovMemTypeUserRw, 8192, &attach));
}

TEST_F(SysmemTest, ArrangedFailureHitsTheNthAllocation) {
  platform::SysmemFailAllocation(2);
  const int32_t first = tovSysmemAllocBlock("TovF1", kTovMemTypeUserRw, 4096, nullptr);
  EXPECT_GT(first, 0);
  EXPECT_EQ(kTovSysmemErrorNoMemory,
            tovSysmemAllocBlock("TovF2", kTovMemTypeUserRw, 4096, nullptr));
  const int32_t third = tovSysmemAllocBlock("TovF3", kTovMemTypeUserRw, 4096, nullptr);
  EXPECT_GT(third, 0);
  EXPECT_EQ(live_before_ + 2, platform::SysmemLiveBlocks());
  EXPECT_EQ(0, tovSysmemFreeBlock(first));
  EXPECT_EQ(0, tovSysmemFreeBlock(third));

  platform::SysmemFailAllocation(1);
  platform::SysmemFailAllocation(0);  // cancelled
  const int32_t kept = tovSysmemAllocBlock("TovF4", kTovMemTypeUserRw, 4096, nullptr);
  EXPECT_GT(kept, 0);
  EXPECT_EQ(0, tovSysmemFreeBlock(kept));
}

TEST_F(SysmemTest, AUnitLineFailsTheNthCallOfItsName) {
  qrt_test::TempUnit unit(
      "fault.tovSysmemAllocBlock = 2:0x80020002\n"
      "fault.tovSysmemFreeBlock = 1:0x80020003\n");
  const int32_t id = tovSysmemAllocBlock("TovTestBlock", kTovMemTypeUserRw, 64, nullptr);
  ASSERT_GT(id, 0);
  EXPECT_EQ(kTovSysmemErrorNoMemory,
            tovSysmemAllocBlock("TovTestBlock", kTovMemTypeUserRw, 64, nullptr));
  EXPECT_EQ(kTovSysmemErrorIllegalId, tovSysmemFreeBlock(id)) << "the block stays";
  EXPECT_NE(nullptr, Base(id));
  EXPECT_EQ(0, tovSysmemFreeBlock(id));
}

}  // namespace
