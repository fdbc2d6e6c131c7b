/*
 * Checks how a widget's position, rotation, scale, anchor and align offset become its local and
 * world matrices, and how the setters queue animations, refuse calls and ask for layout. The
 * fixture gives a chain of page, parent and child. Tests that write fields directly have to call
 * MarkTransformDirty themselves, while the setters do their own marking. UpdateWorldMatrix or a
 * frame then rebuilds what is marked, and HandOverMatrices clears the flags that remain. Expected
 * matrices are built separately from T, S and Quaternion::ToMatrix. The last tests hold the cheap
 * rebuild after a move against a whole one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/vector_animation.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

// Matrices are stored column by column, so elements 12 to 14 are the fourth column, and T(a) *
// S(b) scales first and moves afterwards.
Matrix4 T(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

Matrix4 S(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m.m[0] = x;
  m.m[5] = y;
  m.m[10] = z;
  return m;
}

class TransformTest : public testing::PageTest {
 protected:
  // The base SetUp has to run first because it provides widget, which serves as the parent here.
  void SetUp() override {
    PageTest::SetUp();
    parent = widget;
    child = NewForTest<WidgetBase>(parent);
  }

  WidgetBase* parent = nullptr;
  WidgetBase* child = nullptr;
};

TEST_F(TransformTest, LocalMatrixIsTranslationRotationScale) {
  ASSERT_EQ(0, parent->SetPosition(Vector4(5, 6, 7, 1)));
  // Anchor 0, 0, 0 selects the parent's plain world matrix, so the expected world matrix is just
  // T(5, 6, 7) times the local one.
  ASSERT_EQ(0, child->SetAnchor(0, 0, 0));
  child->position_ = Vector4(10, 20, 30, 1);
  child->rotation_ = Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
  child->scale_ = Vector4(2, 3, 4, 0);
  child->MarkTransformDirty(kLocalDirty);
  (void)child->UpdateWorldMatrix();
  // The squares add up to 0.95, so the length is about 0.975 and the rotation given is not a unit
  // one. The update has to normalise it and write it back to rotation_, since the local matrix is
  // built from the unit quaternion.
  const float length = std::sqrt(0.01f + 0.04f + 0.09f + 0.81f);
  const Quaternion unit(0.1f / length, 0.2f / length, 0.3f / length, 0.9f / length);
  EXPECT_TRUE(Near(unit, child->rotation_, 1e-6f));
  const Matrix4 local = T(10, 20, 30) * Quaternion::ToMatrix(unit) * S(2, 3, 4);
  EXPECT_TRUE(Near(local, child->local_matrix_));
  EXPECT_TRUE(Near(T(5, 6, 7) * local, child->world_matrix_));
  EXPECT_EQ(0, child->transform_dirty_ & (kLocalDirty | kWorldDirty));
  // The rebuild clears both dirty bits but leaves kMatricesChanged set, which says that the new
  // matrices still have to be handed over.
  EXPECT_NE(0, child->transform_dirty_ & kMatricesChanged);
  child->HandOverMatrices();
  EXPECT_EQ(0, child->transform_dirty_);
}

// The rotation and scale part of the local matrix is kept while only the
// position changes; every other change, alone or mixed with a move in the
// same frame, must still show.
TEST_F(TransformTest, LocalMatrixFollowsEveryChangeMixedWithMoves) {
  ASSERT_EQ(0, child->SetAnchor(0, 0, 0));
  const Quaternion turn(0.0f, 0.0f, std::sin(0.4f), std::cos(0.4f));
  // Writes the fields past the setters, so the mark is made by hand; without it the update would
  // have no sign that rotation or scale changed.
  auto field = [&](const Quaternion& r, const Vector4& s) {
    child->rotation_ = r;
    child->scale_ = s;
    child->MarkTransformDirty(kLocalDirty);
  };
  auto move = [&](float x) { ASSERT_EQ(0, child->SetPosition(Vector4(x, 2, 3, 1))); };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps run on the same child in this order, each from the state the last one left. "moved
  // only" follows a turn on purpose: that is when a kept rotation and scale part can be reused.
  const Step steps[] = {
      {"turned and scaled", [&] { field(turn, Vector4(2, 3, 4, 0)); }},
      {"moved only", [&] { move(7); }},
      {"moved, then turned back", [&] { move(8); field(Quaternion(), Vector4(2, 3, 4, 0)); }},
      {"turned, then moved", [&] { field(turn, Vector4(2, 3, 4, 0)); move(9); }},
      {"moved, then rotated by the setter", [&] {
         move(10);
         ASSERT_EQ(0, child->ApplyRotation(Quaternion(), kChangeFromSetter | kChangeRotation));
       }},
      {"scaled by the setter, then moved", [&] {
         ASSERT_EQ(0, child->SetScale(Vector4(1, 1, 1, 0)));
         move(11);
       }},
      {"a rotation of length 2", [&] { field(Quaternion(0, 0, 0, 2), Vector4(1, 1, 1, 0)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    child->HandOverMatrices();
    // Read after the update because rotation_ is normalised in place: the last step writes 0, 0,
    // 0, 2 and finds 0, 0, 0, 1 here. The length check is needed since the expected matrix is
    // built from this same value.
    const Quaternion unit = child->rotation_;
    EXPECT_NEAR(1.0f, Dot(unit, unit), 1e-6f);
    const Vector4& p = child->position_;
    const Vector4& s = child->scale_;
    const Matrix4 local = T(p.x, p.y, p.z) * Quaternion::ToMatrix(unit) * S(s.x, s.y, s.z);
    EXPECT_TRUE(Near(local, child->local_matrix_));
    EXPECT_TRUE(Near(parent->world_matrix_ * local, child->world_matrix_));
  }
}

TEST_F(TransformTest, AnchorCasesChooseTheParentMatrix) {
  ASSERT_EQ(0, parent->SetPosition(Vector4(100, 0, 0, 1)));
  ASSERT_EQ(0, parent->SetSize(Vector4(40, 20, 0, 0)));
  parent->origin_offset_ = Vector4(1, 2, 3, 0);
  parent->MarkTransformDirty(kLocalDirty);
  ASSERT_EQ(0, child->SetPosition(Vector4(1, 1, 0, 1)));
  struct Case {
    const char* name;
    uint32_t x, y, z;
    Matrix4 parent_matrix;
  };
  // Traced for 1 2 0: mode 1 gives half the width, 20, and mode 2 gives minus half the height,
  // -10. The parent matrix takes that offset negated, so the child at 1, 1 ends at x = 100 - 20 +
  // 1 = 81 and y = 10 + 1 = 11.
  const Case kCases[] = {
      {"0 0 0: the parent's world matrix", 0, 0, 0, T(100, 0, 0)},
      {"4 4 4: the parent's origin-world matrix", 4, 4, 4, T(100, 0, 0) * T(-1, -2, -3)},
      {"4 5 4 under a parent that is not the screen: the grandparent's", 4, 5, 4,
       Matrix4::Identity()},
      {"1 2 0: the parent's world matrix less the anchor offset", 1, 2, 0,
       T(100, 0, 0) * T(-20, 10, 0)},
      {"4 1 0: the parent's origin and half its height", 4, 1, 0, T(100, 0, 0) * T(-1, -10, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, child->SetAnchor(c.x, c.y, c.z));
    child->MarkTransformDirty(kLocalDirty);
    (void)child->UpdateWorldMatrix();
    EXPECT_TRUE(Near(c.parent_matrix * T(1, 1, 0), child->world_matrix_));
  }
  // Mixed modes gather their offset per axis: the origin's 1 for x, half the height 20 for y,
  // nothing for z. With 4 on all three axes the origin-world matrix already holds the origin, so
  // the offset is zero and the origin is not counted twice.
  ASSERT_EQ(0, child->SetAnchor(4, 1, 0));
  EXPECT_TRUE(Near(Vector4(1, 10, 0, 0), child->anchor_offset_));
  ASSERT_EQ(0, child->SetAnchor(4, 4, 4));
  EXPECT_TRUE(Near(Vector4(), child->anchor_offset_));
  WidgetBase loose(nullptr);
  // Without a parent the anchor call fails and the modes stay as they were, which is why z reads 4
  // below and not the 1 asked for.
  EXPECT_EQ(-1, loose.SetAnchor(1, 1, 1));
  EXPECT_EQ(4u, loose.GetAnchor(nullptr, nullptr, nullptr));  // the z mode of 4, 4, 4
}

TEST_F(TransformTest, AMixedAnchorUnderTheScreenTakesNoParentMatrix) {
  // The page is moved by 50, 50 and turned 90 degrees, so any use of its matrix would show in the
  // parent's position. Only its rotation may come through, in world_rotation_.
  page->position_ = Vector4(50, 50, 0, 1);
  page->rotation_ = Quaternion(0, 0, 0.7071068f, 0.7071068f);
  page->MarkTransformDirty(kLocalDirty);
  ASSERT_EQ(0, parent->SetAnchor(4, 5, 4));
  ASSERT_EQ(0, parent->SetPosition(Vector4(3, 0, 0, 1)));
  (void)parent->UpdateWorldMatrix();
  EXPECT_TRUE(Near(T(3, 0, 0), parent->world_matrix_));
  EXPECT_TRUE(Near(page->world_rotation_, parent->world_rotation_));
}

TEST_F(TransformTest, MarkingStopsAtTheFirstMarkedWidget) {
  page->UpdateWorldMatrixRecursive();
  EXPECT_EQ(0, child->transform_dirty_ & kWorldDirty);
  // A local change also makes the widget's own world matrix stale. The child gets only the world
  // bit, because its local matrix does not depend on the parent.
  parent->MarkTransformDirty(kLocalDirty);
  EXPECT_EQ(kLocalDirty | kWorldDirty, parent->transform_dirty_ & 3);
  EXPECT_NE(0, child->transform_dirty_ & kWorldDirty);
  EXPECT_EQ(0, child->transform_dirty_ & kLocalDirty);
  // Handing over from the page works down the tree, so the child's flags are zero before the next
  // check.
  page->HandOverMatrices();
  EXPECT_EQ(0, child->transform_dirty_);
  child->MarkTransformDirty(kMatricesChanged);
  EXPECT_EQ(0, child->transform_dirty_) << "other masks do nothing";
}

TEST_F(TransformTest, AlignedPositionAndPointConversion) {
  ASSERT_EQ(0, child->SetAnchor(0, 0, 0));
  child->position_ = Vector4(10, 0, 0, 1);
  child->rotation_ = Quaternion(0, 0, 0.7071068f, 0.7071068f);
  child->align_offset_ = Vector4(1, 2, 0, 0);
  child->MarkTransformDirty(kLocalDirty);
  // The 90 degree turn makes the align offset (1, 2) into (-2, 1), and GetPosition takes that off
  // the stored position: 10 + 2 = 12 and 0 - 1 = -1.
  EXPECT_TRUE(Near(Vector4(12, -1, 0, 1), child->GetPosition(0)));
  WidgetBase* other = NewForTest<WidgetBase>(parent);
  ASSERT_EQ(0, other->SetAnchor(0, 0, 0));
  ASSERT_EQ(0, other->SetPosition(Vector4(0, 5, 0, 1)));
  // The point (3, 0, 0) turns into (0, 3, 0) and, added to (12, -1), gives (12, 2). The other
  // widget stands at y = 5 under the same parent, so in its space the result is (12, -3).
  EXPECT_TRUE(Near(Vector4(12, -3, 0, 1), child->GetPosition(0, other, Vector4(3, 0, 0, 0))));
  EXPECT_NE(nullptr, other->inverse_matrix_);
  // The placed position leaves the align offset out, so it equals the stored field.
  EXPECT_TRUE(Near(child->position_, child->GetPlacedPosition(0)));
}

TEST_F(TransformTest, GettersInModesReadTheQueuedEndValues) {
  ASSERT_EQ(0, child->SetSize(Vector4(1, 1, 0, 0)));
  ASSERT_EQ(0, child->SetSize(Vector4(10, 10, 0, 0), MakeTimer(100.0f)));
  ASSERT_EQ(0, child->SetSize(Vector4(20, 20, 0, 0), MakeTimer(100.0f)));
  // Mode 0 reads the value in force now, mode 1 the end of the last queued animation and mode 2
  // the end of the first.
  EXPECT_TRUE(Near(Vector4(1, 1, 0, 0), child->GetSize(0)));
  EXPECT_TRUE(Near(Vector4(20, 20, 0, 0), child->GetSize(1)));
  EXPECT_TRUE(Near(Vector4(20, 20, 0, 0), child->GetSize(7))) << "any other mode reads as 1";
  EXPECT_TRUE(Near(Vector4(10, 10, 0, 0), child->GetSize(2)));
  EXPECT_TRUE(Near(Vector4(1, 1, 1, 0), child->GetScale(1))) << "nothing queued: the stored value";
  ASSERT_EQ(0, child->SetPosition(Vector4(7, 8, 9, 1), MakeTimer(100.0f)));
  EXPECT_TRUE(Near(Vector4(7, 8, 9, 1), child->GetPosition(1)));
  EXPECT_TRUE(Near(Vector4(7, 8, 9, 1), child->GetPlacedPosition(2)));
  // At 60 frames a second this is 500 ms, longer than both 100 ms size animations one after the
  // other.
  frames->Run(30);
  EXPECT_TRUE(Near(Vector4(20, 20, 0, 0), child->GetSize(0)));
  EXPECT_TRUE(Near(Vector4(7, 8, 9, 1), child->GetPosition(0)));
}

TEST_F(TransformTest, SetterKeyWordsAndRefusal) {
  ASSERT_EQ(0, child->SetPosition(Vector4(1, 0, 0, 1), MakeTimer(100.0f), 0x0E010000));
  EXPECT_EQ(1u, child->animations_.count(static_cast<int32_t>(0x0E010000)));
  ASSERT_EQ(0, child->SetPosition(Vector4(1, 0, 0, 1), MakeTimer(100.0f), 0x2A));
  EXPECT_EQ(1u, child->animations_.count(0x2A)) << "bits 16-23 zero: the caller's own key";
  // The 0x99 in bits 16 to 23 gives way to the property's own 0x01, so the word becomes
  // 0x0E010000. No entry appears under the caller's word, and the animation joins the first one's
  // queue, which then counts 2.
  ASSERT_EQ(0, child->SetPosition(Vector4(1, 0, 0, 1), MakeTimer(100.0f), 0x0E990000));
  EXPECT_EQ(0u, child->animations_.count(static_cast<int32_t>(0x0E990000)));
  EXPECT_EQ(2u, child->animations_[static_cast<int32_t>(0x0E010000)]->queue[0]->count())
      << "bits 16-23 set: the property's key with the caller's flags";
  ManipulationRecord manipulation;
  // The record lives on the stack, so the child's pointer to it has to be cleared before the test
  // returns. While it is set, mode 0x10 makes the setters below refuse with -1, with or without a
  // timer; mode 0x1000 lets SetScale through.
  child->first_manipulation_ = &manipulation;
  child->one_pointer_mode_ = 0x10;
  EXPECT_EQ(-1, child->SetPosition(Vector4(9, 9, 9, 1), MakeTimer(100.0f)));
  EXPECT_EQ(-1, child->SetScale(Vector4(2, 2, 2, 0)));
  EXPECT_EQ(-1, child->SetAlignOffset(Vector4(2, 2, 2, 0)));
  child->one_pointer_mode_ = 0x1000;
  EXPECT_EQ(0, child->SetScale(Vector4(2, 2, 2, 0)));
  child->first_manipulation_ = nullptr;
}

TEST_F(TransformTest, EqualValuesChangeNothing) {
  parent->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(nullptr, 1));
  ASSERT_EQ(0, child->SetScale(Vector4(2, 2, 2, 0)));
  EXPECT_NE(0, parent->layouter_function_->state[0] & kLayoutPending);
  parent->layouter_function_->state[0] = 0;
  page->UpdateWorldMatrixRecursive();
  // Kept as a snapshot and not compared with zero, because a rebuild can leave kMatricesChanged
  // set. The scale that follows differs only in w, 7 against 0, and w does not count as a change.
  const uint8_t dirty = child->transform_dirty_;
  ASSERT_EQ(0, child->SetScale(Vector4(2, 2, 2, 7)));
  EXPECT_EQ(0, parent->layouter_function_->state[0]) << "no layout request";
  EXPECT_EQ(dirty, child->transform_dirty_) << "nothing marked";
}

TEST_F(TransformTest, ChangeMasksRequestLayoutByTheFilter) {
  parent->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(nullptr, 1));
  child->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(nullptr, 1));
  struct Case {
    uint32_t mask;
    bool parent_pending;
    bool own_pending;
  };
  // The low byte tells what changed and the next byte filters the request. With 01 in the low
  // byte, filter bit 01 asks for the parent's layout while 02, 04 or no bit ask for none; 02 in
  // the low byte brings in the widget's own layout too.
  constexpr Case kCases[] = {{0xFF01, true, false},  {0xFF02, true, true},
                             {0x0101, true, false},  {0x0201, false, false},
                             {0x0401, false, false}, {0x0001, false, false}};
  for (const Case& c : kCases) {
    parent->layouter_function_->state[0] = 0;
    child->layouter_function_->state[0] = 0;
    child->RequestLayoutForChange(c.mask);
    EXPECT_EQ(c.parent_pending, parent->layouter_function_->state[0] != 0) << std::hex << c.mask;
    EXPECT_EQ(c.own_pending, child->layouter_function_->state[0] != 0) << std::hex << c.mask;
  }
}

TEST_F(TransformTest, ResizingAnAlignedWidgetKeepsItsAlignPoint) {
  ASSERT_EQ(0, child->SetSize(Vector4(100, 40, 0, 0)));
  ASSERT_EQ(0, child->SetPosition(Vector4(10, 10, 0, 1)));
  ASSERT_EQ(0, child->SetAlign(1, 2, 0));
  ASSERT_EQ(0, child->SetSize(Vector4(60, 60, 0, 0)));
  // The offset follows the new size: half of 60 for x and minus half of 60 for y. GetPosition
  // takes the offset off, so for x to still read 10 the stored position has to become 10 + 30 =
  // 40.
  EXPECT_TRUE(Near(Vector4(30, -30, 0, 0), child->align_offset_));
  EXPECT_TRUE(Near(Vector4(10, 10, 0, 1), child->GetPosition(0)));
  // While an align-offset animation runs the resize retargets it instead.
  ASSERT_EQ(0, child->SetAlignOffset(Vector4(5, 5, 0, 0), MakeTimer(500.0f)));
  ASSERT_EQ(0, child->SetAlign(1, 1, 0, MakeTimer(500.0f)));
  const Vector4 stored = child->position_;
  ASSERT_EQ(0, child->SetSize(Vector4(80, 20, 0, 0)));
  // Mode 1 gives the end of the last queued animation: half of the new 80 by 20 is 40, 10. The
  // stored position stays put, as the running animation does the work.
  const Vector4* end = child->FindVectorEndValue(kKeyAlignOffset, 1);
  ASSERT_NE(nullptr, end);
  EXPECT_TRUE(Near(Vector4(40, 10, 0, 0), *end));
  EXPECT_TRUE(Near(stored, child->position_));
}

TEST_F(TransformTest, SetPositionNowTakesAPlacedPosition) {
  ASSERT_EQ(0, child->SetSize(Vector4(10, 10, 0, 0)));
  ASSERT_EQ(0, child->SetAlign(1, 1, 0));
  // The align offset is 5, 5 here, yet 3, 4 lands in position_ unchanged; an aligned position
  // would have been stored as 8, 9.
  ASSERT_EQ(0, child->SetPositionNow(Vector4(3, 4, 0, 1)));
  EXPECT_TRUE(Near(Vector4(3, 4, 0, 1), child->position_));
}

// A move alone rebuilds only the world matrix's fourth column, and only
// while the rest still holds: after the parent matrix was changed from
// outside and the widget marked, or after the widget left its screen, a
// move brings the whole product.
TEST_F(TransformTest, AMoveRebuildsTheWholeWorldMatrixWhereTheRestNoLongerHolds) {
  ASSERT_EQ(0, child->SetAnchor(0, 0, 0));
  (void)parent->ApplyRotation(Quaternion(0.0f, 0.0f, std::sin(0.3f), std::cos(0.3f)), 0);
  frames->Run(1);
  // A widget class's hand-over hook turning the parent's world matrix and
  // marking its children; the child then moves.
  ASSERT_EQ(0, child->SetPosition(Vector4(4, 0, 0, 1)));
  parent->world_matrix_ = Quaternion::ToMatrix(Quaternion(std::sin(0.7f), 0.0f, 0.0f, std::cos(0.7f)));
  // The move has already marked the child, so this second mark must not be dropped as a repeat. If
  // it were, only the fourth column would be rebuilt and the other three would still hold the old
  // parent rotation.
  child->MarkTransformDirty(kWorldDirty);
  (void)child->UpdateWorldMatrix();
  EXPECT_TRUE(Near(parent->world_matrix_ * child->local_matrix_, child->world_matrix_));
  // Out of its screen the widget's world matrix is its local one.
  auto* grandchild = NewForTest<WidgetBase>(child);
  // Gives the grandchild a world matrix made on the screen, so there is something stale to replace
  // once its branch is taken out.
  frames->Run(1);
  ASSERT_EQ(0, child->SetParent(nullptr, nullptr));
  ASSERT_EQ(0, grandchild->SetPosition(Vector4(1, 2, 3, 1)));
  (void)grandchild->UpdateWorldMatrix();
  EXPECT_TRUE(Near(grandchild->local_matrix_, grandchild->world_matrix_));
  EXPECT_TRUE(Near(grandchild->rotation_, grandchild->world_rotation_));
  // The child was taken out of the tree above, so the test has to delete it itself.
  delete child;
}

// A frame after moves rebuilds only what the moves changed (the world
// matrices' fourth columns); it must end with the matrices a whole rebuild
// gives. Two equal trees take the same changes, frame after frame; before
// each frame every widget of the second is marked for a whole rebuild of
// its world matrix.
TEST_F(TransformTest, FramesAfterMovesEndWhereWholeRebuildsEnd) {
  constexpr int kCount = 24;
  // The fixed seed makes a failing frame repeatable. The product wraps around in 32 bits, which is
  // defined for unsigned values.
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // Gives values from -range to range in steps of a thousandth of range: a draw of 500 with range
  // 50 gives 25 - 50 = -25.
  auto value = [&](float range) { return static_cast<float>(next(2001)) / 1000.0f * range - range; };
  WidgetBase* trees[2][kCount];
  for (int i = 0; i < kCount; ++i) {
    // The index is below i, so the parent already exists in both trees.
    const int parent_index = i == 0 ? -1 : static_cast<int>(next(static_cast<uint32_t>(i)));
    for (auto& tree : trees) tree[i] = NewForTest<WidgetBase>(parent_index < 0 ? page : tree[parent_index]);
  }
  constexpr uint32_t kModes[] = {0, 1, 2, 4, 5};
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    for (int change = 0; change < 6; ++change) {
      const int i = static_cast<int>(next(kCount));
      // Every third frame mixes all kinds of change. The two between draw only 0 or 1, both plain
      // moves, so that the fourth-column rebuild gets used.
      const uint32_t kind = next(frame % 3 == 0 ? 8 : 2);
      const Vector4 v(value(50), value(50), value(5), 1.0f);
      const float a = value(1.5f);
      const Quaternion q(0.0f, std::sin(a) * 0.3f, std::sin(a), std::cos(a));
      const uint32_t m[3] = {kModes[next(5)], kModes[next(5)], kModes[next(5)]};
      const int j = static_cast<int>(next(kCount));
      // All random numbers are drawn before this loop; drawing inside it would give the two trees
      // different changes.
      for (auto& tree : trees) {
        WidgetBase* w = tree[i];
        switch (kind) {
          case 0:
          case 1:
            ASSERT_EQ(0, w->SetPosition(v));
            break;
          case 2:
            (void)w->ApplyRotation(q, kChangeFromSetter | kChangeRotation);
            break;
          case 3:
            // With v.x and v.y within 50 of zero the factors stay between 0.5 and 1.5, so no scale
            // becomes zero or negative.
            ASSERT_EQ(0, w->SetScale(Vector4(1.0f + v.x / 100.0f, 1.0f, 1.0f - v.y / 100.0f, 0.0f)));
            break;
          case 4:
            (void)w->SetAnchor(m[0], m[1], m[2]);
            break;
          case 5:
            ASSERT_EQ(0, w->SetSize(Vector4(std::fabs(v.x), std::fabs(v.y), 0.0f, 0.0f)));
            break;
          case 6:
            (void)w->SetOrigin(m[0] % 3, m[1] % 3, m[2] % 3);
            (void)w->SetAlign(m[2] % 3, m[0] % 3, 0);
            break;
          default:
            // Under another widget of its tree, outside its own subtree.
            if (w->IsAncestorOf(tree[j], 0) == nullptr) {
              ASSERT_EQ(0, w->SetParent(tree[j], nullptr));
            }
            break;
        }
      }
    }
    for (WidgetBase* w : trees[1]) w->MarkTransformDirty(kWorldDirty);
    frames->Run(1);
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      for (int k = 0; k < 16; ++k) {
        // Compared exactly, not with Near: the short way has to give the same floats as the whole
        // product, and a tolerance could hide a small drift.
        ASSERT_EQ(trees[1][i]->world_matrix_.m[k], trees[0][i]->world_matrix_.m[k]) << k;
      }
      const Quaternion& whole = trees[1][i]->world_rotation_;
      const Quaternion& moved = trees[0][i]->world_rotation_;
      ASSERT_TRUE(whole.x == moved.x && whole.y == moved.y && whole.z == moved.z &&
                  whole.w == moved.w);
    }
  }
}

}  // namespace
}  // namespace qel::widget
