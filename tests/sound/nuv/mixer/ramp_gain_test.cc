/*
 * Checks RampGain, which scales a block by a gain moving from a current to a target level and
 * either overwrites or adds to the destination. Expected restates the rule one sample at a time as
 * a reference. Simple cases are checked against numbers written by hand, the constant levels
 * against both, and the wider mix of ramps and lengths against the reference alone.
 */
#include "sound/nuv/mixer/ramp_gain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace nuv {
namespace {

// The routine's rule written out sample by sample, in 64-bit arithmetic.
std::vector<int32_t> Expected(const std::vector<int32_t>& destination,
                              const std::vector<int32_t>& source, int32_t current, int32_t target,
                              RampMode mode) {
  const int64_t n = static_cast<int64_t>(source.size());
  std::vector<int32_t> out = destination;
  // The step is a 16.16 fixed-point number, cut toward zero: 0 to 4096 over 256 samples gives 16
  // << 16. The shift is done unsigned because a wide difference does not fit and must wrap. With
  // differing levels the source must not be empty, since the step divides by its length.
  const int32_t step =
      current == target
          ? 0
          : static_cast<int32_t>(
                static_cast<int32_t>(static_cast<uint32_t>(target - current) << 16) / n);
  for (int64_t i = 0; i < n; ++i) {
    const int32_t accumulator = static_cast<int32_t>((static_cast<uint32_t>(current) << 16) +
                                                     static_cast<uint32_t>(step * i));
    // The shift drops the fraction, so from 100 to 101 over 3 samples the gain stays 100
    // throughout.
    const int32_t gain = current == target ? target : accumulator >> 16;
    // The product needs 64 bits before the shift; the cast then keeps the low 32 bits and does not
    // saturate. INT32_MAX at gain 8192 thus becomes -2.
    const int32_t product = static_cast<int32_t>((static_cast<int64_t>(source[i]) * gain) >> 12);
    out[i] =
        mode == RampMode::kWrite
            ? product
            : static_cast<int32_t>(static_cast<uint32_t>(out[i]) + static_cast<uint32_t>(product));
  }
  return out;
}

TEST(RampGainTest, RisingFromSilenceToUnity) {
  const std::vector<int32_t> source(256, 4096);
  std::vector<int32_t> destination(256, -1);
  RampGain(destination.data(), source.data(), 256, 0, 4096, RampMode::kWrite);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(16 * i, destination[i]) << i;
  EXPECT_EQ(4080, destination[255]);
}

TEST(RampGainTest, ConstantLevels) {
  struct Case {
    const char* name;
    int32_t level;
    RampMode mode;
    std::vector<int32_t> expected;
  };
  const std::vector<int32_t> source = {1000, -1000, 7, INT32_MAX};
  const std::vector<int32_t> before = {5, 5, 5, 5};
  const Case cases[] = {
      {"zero writes zeros", 0, RampMode::kWrite, {0, 0, 0, 0}},
      {"zero adds nothing", 0, RampMode::kAdd, {5, 5, 5, 5}},
      {"unity copies", 4096, RampMode::kWrite, {1000, -1000, 7, INT32_MAX}},
      {"unity adds, wrapping", 4096, RampMode::kAdd, {1005, -995, 12, INT32_MIN + 4}},
      {"half", 2048, RampMode::kWrite, {500, -500, 3, 1073741823}},
      {"negative", -4096, RampMode::kWrite, {-1000, 1000, -7, -INT32_MAX}},
      {"above unity keeps the low 32 bits", 8192, RampMode::kWrite, {2000, -2000, 14, -2}},
      {"odd level truncates toward minus infinity",
       4095,
       RampMode::kAdd,
       {5 + 999, 5 - 1000, 5 + 6, 5 + 2146959359}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> destination = before;
    RampGain(destination.data(), source.data(), 4, c.level, c.level, c.mode);
    EXPECT_EQ(c.expected, destination);
    // Comparing with the reference as well ties it to the handwritten numbers, which the ramp test
    // below depends on.
    EXPECT_EQ(Expected(before, source, c.level, c.level, c.mode), destination);
  }
}

TEST(RampGainTest, RampsAgreeWithTheRule) {
  struct Case {
    int32_t current;
    int32_t target;
    uint32_t n;
  };
  const Case cases[] = {{-32768, -32768, 16}, {32767, 32767, 16}, {-5, -5, 9},
                        {0, 4096, 256},       {4096, 0, 256},     {4096, 2048, 232},
                        {-32768, 32767, 256}, {32767, -32768, 7}, {100, 101, 3},
                        {0, 4096, 1},         {-4096, 4096, 1024}};
  for (RampMode mode : {RampMode::kWrite, RampMode::kAdd}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " over " << c.n);
      std::vector<int32_t> source(c.n);
      std::vector<int32_t> destination(c.n);
      for (uint32_t i = 0; i < c.n; ++i) {
        source[i] = static_cast<int32_t>(i * 7919u % 65536u) - 32768;
        // Samples past 16 bits and the two extremes below make the product and the sum wrap, so
        // both sides must agree on the overflow as well.
        if (i % 5 == 1) source[i] = static_cast<int32_t>(i * 2654435761u);  // full 32-bit range
        if (i == 2) source[i] = INT32_MIN;
        if (i == 3) source[i] = INT32_MAX;
        destination[i] = static_cast<int32_t>(i) - 50;
      }
      // The reference has to run first, because RampGain changes the destination in place and add
      // mode needs the old values.
      const std::vector<int32_t> expected =
          Expected(destination, source, c.current, c.target, mode);
      RampGain(destination.data(), source.data(), c.n, c.current, c.target, mode);
      EXPECT_EQ(expected, destination);
    }
  }
}

TEST(RampGainTest, TheLastSampleIsAboutOneStepShortOfTheTarget) {
  const std::vector<int32_t> source(256, 4096);
  std::vector<int32_t> destination(256);
  RampGain(destination.data(), source.data(), 256, 4096, 0, RampMode::kWrite);
  EXPECT_EQ(4096, destination[0]);
  // The gain here is 4096 - 16 * 255 = 16. The target itself is first reached by a following block
  // that starts from it.
  EXPECT_EQ(16, destination[255]);
}

TEST(RampGainTest, EmptyBlockDoesNothing) {
  int32_t destination = 9;
  const int32_t source = 4;
  // The levels differ, so a step worked out as in Expected would divide by zero; a length of 0
  // must leave the destination alone.
  RampGain(&destination, &source, 0, 0, 4096, RampMode::kWrite);
  EXPECT_EQ(9, destination);
}

}  // namespace
}  // namespace nuv
