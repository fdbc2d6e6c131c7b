/*
 * Builds a declared material set and checks its count of values and one default.
 */
#include "framework/effects/params/psets/groups/material_group.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(MaterialGroupTest, Smoke) {
  MaterialValues values(true);
  EXPECT_EQ(10, values.ValueCount());
  EXPECT_FLOAT_EQ(0.4f, values.diffuse_coeff.Value());
}

}  // namespace
}  // namespace qel
