/*
 * Checks animations of a widget's draw objects and the lists that hold one value per display
 * orientation. A test puts draw objects into numbered slots, starts an animation through the
 * widget, and lets the page's frame loop run before it reads the object back. Animations are filed
 * under the property key plus the slot number, so one property can run on several slots at once.
 * Without a timer a change applies at once; with one it takes effect as frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/animation/frame_animation.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

// Length of one frame in milliseconds, used to turn a count of frames back into time.
constexpr float kFrameMs = 1000.0f / 60.0f;

class DrawObjAnimationTest : public testing::PageTest {
 protected:
  // Creates a draw object and files it under the slot, which the entry keeps above its three
  // lowest bits. Inserting at the lower bound keeps the entries sorted. The returned pointer owns
  // nothing and relies on the reference held by the entry.
  template <typename T>
  T* Add(uint8_t slot) {
    SharedRef<T> object = SharedForTest<T>(0x1u);
    EXPECT_LE(0, widget->draw_objects_.Insert(widget->LowerBoundDrawObjEntry(slot),
                                              DrawObjEntry{object, uint32_t{slot} << 3}));
    return object.Get();
  }
  // A plane without a region of its own shows the whole texture, so null reads as origin 0, 0 and
  // size 1, 1.
  static Vector4 Region(const PlaneObj* plane) {
    const float* r = plane->GetTexRegion();
    return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  }
  // The frame a region of a 4 x 2 atlas shows.
  static int Frame(const Vector4& region) {
    // Rounding absorbs float error in the cell origin. An origin of 0.75, 0.5 gives 3 + 4 * 1 = 7,
    // the last cell.
    return static_cast<int>(std::lround(region.x * 4.0f)) +
           4 * static_cast<int>(std::lround(region.y * 2.0f));
  }
};

// 800 ms is 48 frames, or six for each of the eight cells, and the 50 passes go a little beyond
// the end. The second case runs the cells backwards.
TEST_F(DrawObjAnimationTest, FramesStepThroughTheCellsAndEndOnTheLast) {
  struct Case {
    int first;
    int last;
  };
  for (const Case c : {Case{0, 7}, Case{7, 0}}) {
    PlaneObj* plane = Add<PlaneObj>(1);
    ASSERT_EQ(kWidgetOk,
              widget->AnimateTextureFrames(1, 4, 2, 0.0f, c.first, c.last, MakeTimer(800.0f), 0));
    std::vector<int> shown;
    for (int i = 0; i < 50; ++i) {
      frames->Run();
      shown.push_back(Frame(Region(plane)));
    }
    // Each frame for about 100 ms (six frames of the loop), in order.
    std::vector<int> expected_order;
    // Both ends belong to the sequence, so the last cell is pushed before the loop is left.
    for (int f = c.first;; f += c.first < c.last ? 1 : -1) {
      expected_order.push_back(f);
      if (f == c.last) break;
    }
    std::vector<int> order;
    for (int f : shown) {
      if (order.empty() || order.back() != f) order.push_back(f);
    }
    EXPECT_EQ(expected_order, order);
    EXPECT_EQ(c.last, shown.back());
    int run = 0;
    // The second cell is measured because it has a cell before and after it. The final one stays
    // on screen once the animation is over and would count too long.
    for (int f : shown) run += f == expected_order[1] ? 1 : 0;
    EXPECT_NEAR(100.0f, run * kFrameMs, kFrameMs + 0.5f);
    EXPECT_EQ(nullptr, widget->FindAnimation(kDrawObjKeyFrames + 1));
    // Empties the slots so that the next case can add a new plane to slot 1.
    widget->draw_objects_.Destroy();
  }
}

TEST_F(DrawObjAnimationTest, FramesWithoutATimerStopTheRunningOnesAndShowTheLast) {
  PlaneObj* plane = Add<PlaneObj>(2);
  ASSERT_EQ(kWidgetOk, widget->AnimateTextureFrames(2, 4, 2, 0.0f, 0, 7, MakeTimer(800.0f), 0));
  frames->Run(5);
  ASSERT_EQ(kWidgetOk, widget->AnimateTextureFrames(2, 4, 2, 0.0f, 0, 6, nullptr, 0));
  EXPECT_EQ(6, Frame(Region(plane)));
  // The first animation had 43 of its 48 frames left, so 60 more would show it moving the region
  // if it were still alive.
  frames->Run(60);
  EXPECT_EQ(6, Frame(Region(plane))) << "it stays";
}

TEST_F(DrawObjAnimationTest, FramesNeedAPlaneAndTakeSaneCounts) {
  Add<DrawObj>(0);
  PlaneObj* plane = Add<PlaneObj>(3);
  EXPECT_EQ(kWidgetRefused, widget->AnimateTextureFrames(0, 2, 2, 0.0f, 0, 3, nullptr, 0));
  EXPECT_EQ(kWidgetRefused, widget->AnimateTextureFrames(9, 2, 2, 0.0f, 0, 3, nullptr, 0));
  // Column and row counts below 1 are raised to 1. The single cell is then the whole texture, even
  // though the last frame is 5.
  ASSERT_EQ(kWidgetOk, widget->AnimateTextureFrames(3, 0, -2, 0.0f, 0, 5, nullptr, 0));
  EXPECT_TRUE(Near(Vector4(0.0f, 0.0f, 1.0f, 1.0f), Region(plane))) << "one cell";
  ASSERT_EQ(kWidgetOk, widget->AnimateTextureFrames(3, 4, 2, 0.0f, -3, -1, nullptr, 0));
  EXPECT_EQ(0, Frame(Region(plane))) << "negative frames count as 0";
  FrameAnimation animation(MakeTimer(100.0f), widget, SharedRef<DrawObj>(), 4, 2, -5, 3, nullptr, 0);
  EXPECT_EQ(0, animation.firstFrame);
  // The span counts both end cells and carries the direction: 0 to 3 gives 4 and 3 to 0 gives -4.
  // Equal ends give 0, meaning nothing to step through.
  EXPECT_EQ(4, animation.span);
  FrameAnimation down(MakeTimer(100.0f), widget, SharedRef<DrawObj>(), 4, 2, 3, 0, nullptr, 0);
  EXPECT_EQ(-4, down.span);
  FrameAnimation still(MakeTimer(100.0f), widget, SharedRef<DrawObj>(), 4, 2, 2, 2, nullptr, 0);
  EXPECT_EQ(0, still.span);
  EXPECT_EQ(0.25f, still.cellWidth);
}

// Replacing the object takes it out of the slot while two animations of 12 frames still write to
// it. They must keep it alive themselves, because the release list is emptied before the first
// frame runs.
TEST_F(DrawObjAnimationTest, AReplacedDrawObjectIsStillAliveForItsAnimations) {
  Add<PlaneObj>(1);
  ASSERT_EQ(kWidgetOk, widget->AnimateTextureFrames(1, 4, 2, 0.0f, 0, 7, MakeTimer(200.0f), 0));
  ASSERT_EQ(kWidgetOk, widget->AnimateDrawObj(1, kDrawObjKeyColour, Vector4(1, 0, 0, 1),
                                              MakeTimer(200.0f), 0));
  (void)widget->SetDrawObj(SharedForTest<PlaneObj>(0x1u), 1);
  WidgetGlobals::DeferredReleases().clear();  // the frame's release list is emptied
  frames->Run(20);                            // the animations write the old plane
  EXPECT_EQ(nullptr, widget->FindAnimation(kDrawObjKeyColour + 1));
}

TEST_F(DrawObjAnimationTest, DrawObjectPropertiesAnimateToTheirTargets) {
  struct Case {
    uint32_t key;
    Vector4 target;
  };
  const Case cases[] = {
      {kDrawObjKeyPosition, {10.0f, 20.0f, 30.0f, 1.0f}},
      {kDrawObjKeySize, {40.0f, 50.0f, 0.0f, 0.0f}},
      {kDrawObjKeyColour, {1.0f, 0.0f, 0.0f, 1.0f}},
      {kDrawObjKeyRotation, {0.0f, 1.0f, 0.0f, 0.0f}},
      {kDrawObjKeyTexRegion, {0.5f, 0.0f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    PlaneObj* plane = Add<PlaneObj>(4);
    ASSERT_EQ(kWidgetOk, widget->AnimateDrawObj(4, c.key, c.target, MakeTimer(100.0f), 0));
    const AnimationEntry* entry = widget->FindAnimation(c.key + 4);
    ASSERT_NE(nullptr, entry) << "under the key plus the slot";
    // 100 ms is six frames, so eight passes bring the property to rest on its target.
    frames->Run(8);
    Vector4 value;
    switch (c.key) {
      case kDrawObjKeyPosition:
        value = Vector4(plane->GetPos().x, plane->GetPos().y, plane->GetPos().z, 1.0f);
        break;
      case kDrawObjKeySize:
        value = plane->GetSize();
        break;
      case kDrawObjKeyColour:
        // The colour is stored packed, with full red and alpha filling the two outer bytes. It is
        // checked here, and value is set to the target so that the shared comparison below also
        // holds.
        EXPECT_EQ(0xFF0000FFu, plane->GetColor());
        value = c.target;
        break;
      case kDrawObjKeyRotation:
        ASSERT_NE(nullptr, plane->GetRotation());
        value = Vector4(plane->GetRotation()->x, plane->GetRotation()->y,
                        plane->GetRotation()->z, 0.0f);
        break;
      default:
        value = Region(plane);
        break;
    }
    EXPECT_TRUE(Near(c.target, value, 1e-4f)) << std::hex << c.key;
    widget->draw_objects_.Destroy();
  }
}

// A key is accepted only if the slot is filled and its object has the property. The bits of a hold
// mask in the top byte do not count as part of the property.
TEST_F(DrawObjAnimationTest, KeysAndClassesThatDoNotFitAreRefused) {
  Add<DrawObj>(0);
  Add<PlaneObj>(1);
  struct Case {
    uint8_t slot;
    uint32_t key;
    int32_t result;
  };
  const Case cases[] = {
      {5, kDrawObjKeyColour, kWidgetRefused},     // no draw object
      {0, kDrawObjKeyTexRegion, kWidgetRefused},  // no plane
      {0, kDrawObjKeyPanel, kWidgetRefused},      // no panel
      {1, kDrawObjKeyPanel, kWidgetRefused},
      {1, kDrawObjKeyFrames, kWidgetRefused},  // frames have their own call
      {1, 0x20800, kWidgetRefused},
      {0, kDrawObjKeyColour | 0x01000000u, kWidgetOk},  // a hold mask rides along
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, widget->AnimateDrawObj(c.slot, c.key, Vector4(), MakeTimer(50.0f), 0))
        << std::hex << c.key;
  }
}

// FinishAnimation is given a slot and touches that entry alone, while StopAnimation with the bare
// key finds the entry of slot 2 as well. Both animations last 30 frames, so neither could have
// ended by itself within these few.
TEST_F(DrawObjAnimationTest, StoppingByKeyReachesEverySlotFinishingOneSlot) {
  Add<PlaneObj>(1);
  Add<PlaneObj>(2);
  for (uint8_t slot : {1, 2}) {
    ASSERT_EQ(kWidgetOk, widget->AnimateDrawObj(slot, kDrawObjKeyColour, Vector4(0, 0, 0, 1),
                                                MakeTimer(500.0f), 0));
  }
  frames->Run();
  ASSERT_EQ(kWidgetOk, widget->FinishAnimation(1, kDrawObjKeyColour));
  frames->Run(2);
  EXPECT_EQ(nullptr, widget->FindAnimation(kDrawObjKeyColour + 1));
  EXPECT_NE(nullptr, widget->FindAnimation(kDrawObjKeyColour + 2));
  EXPECT_LT(0, widget->StopAnimation(kDrawObjKeyColour));
  frames->Run();
  EXPECT_EQ(nullptr, widget->FindAnimation(kDrawObjKeyColour + 2));
}

// ---- Per-orientation values.

class OrientationValuesTest : public testing::PageTest {
 protected:
  // The base set-up comes first because its widget is written right after it.
  void SetUp() override {
    PageTest::SetUp();
    widget->orientation_ = 1;
  }
  // Records for display modes 1 and 2.
  std::vector<OrientationRecord> records{{1, 0.5f, 0.25f, 0.0f}, {2, 0.75f, 1.0f, 0.0f}};
};

// The record is chosen by its display mode and not by its index: orientation 1 picks the first
// record, 0.5 and 0.25, while index 1 would give 0.75 and 1. The whole list is stored all the
// same.
TEST_F(OrientationValuesTest, WithoutATimerTheCurrentRecordAppliesAtOnce) {
  for (uint32_t key : {kKeyPosition, kKeySize, kKeyEuler}) {
    int32_t result = kWidgetRefused;
    if (key == kKeyPosition) result = widget->SetOrientationPositions(records.data(), 2);
    if (key == kKeySize) result = widget->SetOrientationSizes(records.data(), 2);
    if (key == kKeyEuler) result = widget->SetOrientationRotations(records.data(), 2, 0);
    ASSERT_EQ(kWidgetOk, result) << key;
    const OrientationList* list = widget->OrientationListOf(key);
    ASSERT_EQ(2, list->count) << key;
    EXPECT_EQ(0.75f, list->records[1].x);
  }
  EXPECT_TRUE(Near(Vector4(0.5f, 0.25f, 0.0f, 1.0f), widget->GetPosition(0)));
  EXPECT_TRUE(Near(Vector4(0.5f, 0.25f, 0.0f, 0.0f), widget->GetSize(0)));
  EXPECT_TRUE(Near(Vector4(0.5f, 0.25f, 0.0f, 0.0f), widget->GetRotation(0), 1e-4f));
}

TEST_F(OrientationValuesTest, WithATimerTheListIsInstalledAndTheWidgetMoves) {
  ASSERT_EQ(kWidgetOk, widget->SetOrientationPositions(records.data(), 2, MakeTimer(100.0f)));
  EXPECT_EQ(0, widget->orientation_positions_.count) << "installed on the first frame";
  frames->Run();
  EXPECT_EQ(2, widget->orientation_positions_.count);
  // Together with the frame above this makes nine, past the six that the timer needs.
  frames->Run(8);
  EXPECT_TRUE(Near(Vector4(0.5f, 0.25f, 0.0f, 1.0f), widget->GetPosition(0), 1e-3f));
}

TEST_F(OrientationValuesTest, ListsAreRefusedWhenTheyCannotBeHeld) {
  EXPECT_EQ(kWidgetRefused, widget->SetOrientationPositions(nullptr, 2));
  // The count is held in one byte, so 255 is the largest list. 256 would become 0 if it were cut,
  // and the list would seem empty.
  std::vector<OrientationRecord> many(256, OrientationRecord{1, 5.0f, 5.0f, 5.0f});
  EXPECT_EQ(kWidgetRefused, widget->SetOrientationSizes(many.data(), 256));
  EXPECT_EQ(kWidgetRefused, widget->SetOrientationPositions(many.data(), 256, MakeTimer(50.0f)));
  EXPECT_EQ(kWidgetRefused, widget->StoreOrientationRotations(many.data(), 256));
  EXPECT_EQ(0, widget->orientation_rotations_.count) << "never cut to the low byte";
  EXPECT_EQ(kWidgetOk, widget->StoreOrientationRotations(many.data(), 255));
  EXPECT_EQ(255, widget->orientation_rotations_.count);
  // Scale has no list per orientation, so there is nowhere to store the records.
  EXPECT_EQ(kWidgetRefused, widget->StoreOrientationRecords(kKeyScale, records.data(), 2));
  // The refused call with a timer must not leave an animation waiting that would install the list
  // later.
  EXPECT_TRUE(widget->animations_.empty());
}

}  // namespace
}  // namespace qel::widget
