#include "framework/effects/layer/angular_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel {
namespace {

TEST(AngularMapTest, LookupTexelsOfA64Map) {
  struct Case {
    int32_t i, j;
    uint32_t u8, v8;
  };
  const Case cases[] = {{0, 0, 177, 43},   {31, 31, 126, 133}, {32, 32, 128, 121},
                        {48, 32, 170, 123}, {63, 63, 77, 211},  {63, 0, 77, 43},
                        {0, 63, 177, 211}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    const uint32_t texel = AngularLookupTexel(c.i, c.j, 64, 64, 1.0f);
    EXPECT_EQ(texel & 0xFF, c.u8);
    EXPECT_EQ((texel >> 8) & 0xFF, c.v8);
    EXPECT_EQ(texel >> 16, 0u);
  }
}

TEST(AngularMapTest, PolesOfA65Map) {
  // Column 32 of a 65 x 65 map, rows 16 and 48, look along -y and +y: the
  // middle of the screen's bottom and top edges.
  EXPECT_EQ(AngularLookupTexel(32, 16, 65, 65, 1.0f), 127u | (255u << 8));
  EXPECT_EQ(AngularLookupTexel(32, 48, 65, 65, 1.0f), 127u | (0u << 8));
}

TEST(AngularMapTest, CurveWeightBlendsStraightAndSmooth) {
  // With weight 0 V is the straight polar angle; the texel next to the
  // -y pole is then further from the edge than with the smoothstep.
  const uint32_t smooth = (AngularLookupTexel(32, 17, 65, 65, 1.0f) >> 8) & 0xFF;
  const uint32_t straight = (AngularLookupTexel(32, 17, 65, 65, 0.0f) >> 8) & 0xFF;
  EXPECT_GT(smooth, straight);
}

TEST(AngularMapTest, PolarAnglesOfTheCentreAndTheRim) {
  const PolarAngles centre = AngularMapPolar(0.5f, 0.5f);
  EXPECT_EQ(centre.phi, 0.0f);
  const PolarAngles rim = AngularMapPolar(1.0f, 0.5f);
  EXPECT_NEAR(rim.phi, 3.1415927f, 1e-6f);
  EXPECT_NEAR(rim.theta, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace qel
