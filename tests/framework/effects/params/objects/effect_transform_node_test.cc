/*
 * Feeds a motion record to a transform node and checks what the node keeps and what it derives.
 * OnInput copies the stamp, the flag and the rows as they are, then builds the node's matrix from
 * the record's matrix. A record without motion data leaves the node's matrix as it was.
 */
#include "framework/effects/params/objects/effect_transform_node.h"

#include <gtest/gtest.h>

#include "framework/runtime/input/input_record.h"

namespace qel {
namespace {

TEST(EffectTransformNodeTest, AFreshNodeHoldsTheIdentityAndAUnitRotation) {
  EffectTransformNode node;
  EXPECT_EQ(Matrix4::Identity(), node.GetMatrix());
  EXPECT_EQ(1, node.GetDirty());
  EXPECT_EQ(kInputDeviceNone, node.GetDeviceKind());
  const float* rotation = node.GetRow(EffectTransformNode::kRotation);
  EXPECT_EQ(1.0f, rotation[3]);
  EXPECT_EQ(0.0f, rotation[0]);
}

TEST(EffectTransformNodeTest, InputCopiesTheMotionRecordAndDerivesTheMatrix) {
  MotionState motion{};
  motion.stamp = 77;
  // Each entry gets its own number, 4 * row + column + 1, so an entry that ends up in the wrong
  // place can be traced back.
  for (int i = 0; i < 16; ++i) motion.matrix[i] = static_cast<float>(i + 1);  // row by row
  motion.orientation[1] = 0.5f;
  motion.basicOrientation[2] = -1.0f;
  motion.flag = 3;
  InputRecord record{};
  EffectTransformNode node;
  node.OnInput(record);  // no motion record: nothing changes
  EXPECT_EQ(Matrix4::Identity(), node.GetMatrix());
  record.motionCurrent = &motion;
  node.OnInput(record);
  EXPECT_EQ(77u, node.GetStamp());
  EXPECT_EQ(3, node.GetFlag());
  EXPECT_EQ(0.5f, node.GetRow(EffectTransformNode::kRotation)[1]);
  EXPECT_EQ(-1.0f, node.GetRow(EffectTransformNode::kBasic)[2]);
  // The copied row is the record's second row, 5 to 8, as it stands: the transposing below applies
  // to the derived matrix alone.
  EXPECT_EQ(5.0f, node.GetRow(EffectTransformNode::kMatrix1)[0]);
  // Transposed (row r = the record's column r), rows 1 and 2 exchanged, the
  // new row 1 negated.
  const float expected[4][4] = {
      {1, 5, 9, 13}, {-3, -7, -11, -15}, {2, 6, 10, 14}, {4, 8, 12, 16}};
  // For example, the record's column 2 is 3, 7, 11, 15; it ends up in row 1 with its signs turned.
  // Column 1, which is 2, 6, 10, 14, takes row 2 unchanged.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(expected[r][c], node.GetMatrix().At(r, c)) << r << c;
  }
  node.Invalidate();
  EXPECT_EQ(1, node.GetDirty());
}

}  // namespace
}  // namespace qel
