// Direct manipulation by touch: drags in a plane and along a line with
// snapping and limits, resizes and their sub-modes, two-pointer pinches and
// turns, the gestures re-posted to the ancestors, and the geometry they
// rest on. The screen's camera sits at z = 1000 looking down -z, so that a
// touch at (x, y) casts a ray through (x, y, 0).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/touch/manipulation_geometry.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::Near;

constexpr float kHalfTurn = 3.1415927f;

class ManipulationTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    camera = NewForTest<FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, kHalfTurn, 0.0f, 0.0f), 0, 0);
    // position_ was written directly, so the transform is marked dirty by hand; rays cast from a
    // stale camera transform would start in the wrong place.
    camera->MarkTransformDirty(kLocalDirty);
    page->camera = camera;
    widget->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
  }

  // This is the environment's own ray for panel 0, not a copy, so refreshing it is what moves the
  // finger for the widget's next step.
  TouchRay& Ray(int32_t pointer) { return environment->pointers_[0][pointer].ray; }
  // The pointer's ray through (x, y), as a touch there would cast it.
  void Point(WidgetBase* w, int32_t pointer, float x, float y) {
    TouchRay& ray = Ray(pointer);
    ray.x = x;
    ray.y = y;
    ASSERT_TRUE(w->RefreshTouchRay(&ray));
  }
  // A press of the pointer on w at (x, y): its capture and the hit the
  // touch delivery logs.
  CaptureEntry* Press(WidgetBase* w, int32_t pointer, float x, float y) {
    Point(w, pointer, x, y);
    EXPECT_EQ(0, w->CaptureTouch(0, pointer, 0));
    HitRecord h;
    const TouchRay& ray = Ray(pointer);
    // The ray is cut with the endless plane z = const through the widget, not with its box. A
    // press may therefore land outside the widget, as the one at (49, -30) does on a widget 50
    // high.
    EXPECT_EQ(1, w->IntersectRay(ray.origin, ray.point, w->GetWorldTranslation(),
                                 Vector4(0.0f, 0.0f, 1.0f, 0.0f), &h));
    h.faceNormal = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    h.widget = w;
    EXPECT_EQ(0, environment->RecordTouchHit(0, static_cast<uint32_t>(pointer), &h, 1));
    return w->capture_map_[pointer];
  }
  static WidgetEvent Gesture(uint32_t code, int32_t p0, int32_t p1 = 0) {
    return WidgetEvent::From(kEventGesture, nullptr, kEventPhaseRouted, code << 8, p0, p1, 0, 0);
  }
  // The re-posted events held for dispatch: their targets and vectors.
  struct Reposted {
    uint32_t code;
    WidgetBase* target;
    Vector4 v;
  };
  // Drains the queue from the back, so with several events the newest would come first; the tests
  // expect one at most. The vector travels as the bit patterns of three floats in the integer
  // parameters, hence the bit_cast, and the gesture code sits in bits 8 to 15 of the data.
  std::vector<Reposted> TakeReposted() {
    std::vector<Reposted> out;
    WidgetEvent e;
    while (environment->pending_events_.TakeBack(&e)) {
      out.push_back({(e.data >> 8) & 0xFF, e.target,
                     Vector4(std::bit_cast<float>(e.param[0]), std::bit_cast<float>(e.param[1]),
                             std::bit_cast<float>(e.param[2]), 0.0f)});
      EXPECT_EQ(kEventGesture, e.Code());
      EXPECT_EQ(4u, e.Phase());
      EXPECT_EQ(4u, e.Route());
    }
    return out;
  }

  FakeCamera* camera = nullptr;
};

TEST_F(ManipulationTest, ATouchRayRunsFromTheCameraThroughThePoint) {
  TouchRay ray;
  ray.x = 10.0f;
  ray.y = 20.0f;
  Matrix4 m = Matrix4::Identity();
  m.SetColumn(3, Vector4(1.0f, 2.0f, 3.0f, 1.0f));
  ray.Update(m, 5.0f);
  // In camera space the point is (-x, y, viewDistance): 1 - 10 = -9, 2 + 20 = 22, 3 + 5 = 8. The
  // mirrored x is why the fixture's camera is turned half round about y. That turn makes it look
  // down -z and brings screen x back to world +x.
  EXPECT_TRUE(Near(Vector4(-9.0f, 22.0f, 8.0f, 1.0f), ray.point));
  EXPECT_TRUE(Near(Vector4(1.0f, 2.0f, 3.0f, 1.0f), ray.origin));
  EXPECT_EQ(1, ray.valid);
  EXPECT_EQ(5.0f, ray.viewDistance);
  Point(widget, 0, 60.0f, 20.0f);
  EXPECT_TRUE(Near(Vector4(60.0f, 20.0f, 0.0f, 1.0f), Ray(0).point, 1e-3f));
}

TEST_F(ManipulationTest, DragInThePlaneSnapsAndStopsAtTheLimits) {
  struct Case {
    const char* name;
    uint8_t snap_x;
    float limit;  // 0: the default limits
    Vector4 position;
    int32_t result;
    Vector4 overshoot;
  };
  // The pointer goes from (30, 10) to (60, 20), so the widget should move by (30, 10). On a grid
  // of 7, x 30 becomes 4 * 7 = 28. With limits of 5 both axes stop there, and the overshoot is the
  // reached position minus the wanted one: (5 - 30, 5 - 10) = (-25, -5).
  const Case kCases[] = {
      {"follows the pointer", 0, 0.0f, Vector4(30, 10, 0, 1), 0, Vector4()},
      {"snaps x to 7, y and z to whole units", 7, 0.0f, Vector4(28, 10, 0, 1), 0, Vector4()},
      {"stops at the limits", 0, 5.0f, Vector4(5, 5, 0, 1), 1, Vector4(-25, -5, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase* w = NewForTest<WidgetBase>(page);
    w->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    w->SetTouchTrackMode(0x110);
    w->snap_grid_[0] = c.snap_x;
    if (c.limit > 0.0f) {
      w->one_pointer_limits_.reset(
          NewForTest<PointerLimits>(-c.limit, -c.limit, -c.limit, c.limit, c.limit, c.limit));
    }
    Press(w, 0, 30.0f, 10.0f);
    WidgetEvent start = Gesture(kGestureTrackStart, 0);
    (void)w->OnGesture(&start);
    ASSERT_NE(nullptr, w->first_manipulation_);
    EXPECT_TRUE(Near(Vector4(30, 10, 0, 1), w->first_manipulation_->hit.framePoint, 1e-3f));
    Point(w, 0, 60.0f, 20.0f);
    Vector4 out;
    // The guide plane has to be set before DragStep, which measures the pointer's movement in it;
    // a record whose mode gives no plane or axis makes DragStep return -1.
    ASSERT_EQ(0, w->UpdateDragPlane(0x110, w->first_manipulation_));
    EXPECT_EQ(c.result, w->DragStep(w->first_manipulation_, &out));
    EXPECT_TRUE(Near(c.position, w->position_, 1e-3f));
    EXPECT_TRUE(Near(c.overshoot, out, 1e-3f));
    // The gesture path gives the same and re-posts the overshoot.
    (void)w->ApplyPosition(Vector4(), 0, 0);
    // The widget was put back at the origin first, so this run through OnGesture has the same
    // distance to cover as the direct calls above. Unlike them it sends the overshoot on, to the
    // parent page.
    WidgetEvent move = Gesture(kGestureTrackMove, 0);
    (void)w->OnGesture(&move);
    EXPECT_TRUE(Near(c.position, w->position_, 1e-3f));
    const std::vector<Reposted> reposted = TakeReposted();
    ASSERT_EQ(c.result == 1 ? 1u : 0u, reposted.size());
    if (c.result == 1) {
      EXPECT_EQ(kGestureManipulation, reposted[0].code);
      EXPECT_EQ(page, reposted[0].target);
      EXPECT_TRUE(Near(c.overshoot, reposted[0].v, 1e-3f));
    }
    WidgetEvent end = Gesture(kGestureTrackEnd, 0);
    (void)w->OnGesture(&end);
    EXPECT_EQ(nullptr, w->first_manipulation_);
    // The logged hits name w as their widget, so the log is emptied before w is destroyed and
    // before the next case presses pointer 0 again.
    environment->hit_log_.clear();
    w->Destroy();
  }
}

TEST_F(ManipulationTest, ADragAlongTheParentsXAxisKeepsYAndZ) {
  widget->SetTouchTrackMode(0x120);
  CaptureEntry* entry = Press(widget, 0, 30.0f, 10.0f);
  ManipulationRecord* record = widget->BeginManipulation(entry);
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(0, widget->UpdateDragAxis(0x120, record));
  EXPECT_TRUE(Near(Vector4(1, 0, 0, 0), record->guideNormal));
  Point(widget, 0, 60.0f, 20.0f);
  EXPECT_EQ(0, widget->DragStep(record, nullptr));
  // The touch moved 30 in x and 10 in y. The axis lets the x part through and drops the y part; x
  // gets a lower bound rather than an exact value.
  EXPECT_GT(widget->position_.x, 25.0f);
  EXPECT_NEAR(0.0f, widget->position_.y, 1e-3f);
  EXPECT_NEAR(0.0f, widget->position_.z, 1e-3f);
}

TEST_F(ManipulationTest, ADragModeWithoutPlaneOrAxisDoesNotMove) {
  widget->SetTouchTrackMode(0x100);
  ManipulationRecord* record = widget->BeginManipulation(Press(widget, 0, 30.0f, 10.0f));
  ASSERT_NE(nullptr, record);
  Point(widget, 0, 60.0f, 20.0f);
  // Mode 0x100 chooses a drag but neither a plane nor an axis, so there is no guide to measure
  // against and the position must stay untouched.
  EXPECT_EQ(-1, widget->DragStep(record, nullptr));
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 1), widget->position_));
}

TEST_F(ManipulationTest, TheRootAndCameraPlanesAndTheRootAxes) {
  widget->SetTouchTrackMode(0x110);
  ManipulationRecord* record = widget->BeginManipulation(Press(widget, 0, 30.0f, 10.0f));
  ASSERT_NE(nullptr, record);
  // Lifting the hit to z 4 tells the guides apart: 0x111 keeps the root's normal and passes
  // through (0, 0, 4), the hit's height over the root's origin, while 0x112 passes through the hit
  // itself.
  record->hit.worldPoint = Vector4(30.0f, 10.0f, 4.0f, 1.0f);
  ASSERT_EQ(0, widget->UpdateDragPlane(0x111, record));
  EXPECT_TRUE(Near(Vector4(0, 0, 4, 1), record->guidePoint));
  EXPECT_TRUE(Near(Vector4(0, 0, 1, 0), record->guideNormal));
  ASSERT_EQ(0, widget->UpdateDragPlane(0x112, record));
  EXPECT_TRUE(Near(Vector4(30, 10, 4, 1), record->guidePoint));
  EXPECT_TRUE(Near(Vector4(0, 0, -1, 0), record->guideNormal, 1e-5f)) << "the camera's z axis";
  const Vector4 kRootAxes[] = {Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0)};
  for (uint16_t mode = 0x123; mode <= 0x125; ++mode) {
    ASSERT_EQ(0, widget->UpdateDragAxis(mode, record));
    EXPECT_TRUE(Near(kRootAxes[mode - 0x123], record->guideNormal));
    EXPECT_TRUE(Near(record->hit.worldPoint, record->guidePoint));
  }
  WidgetBase loose(nullptr);
  EXPECT_EQ(-1, loose.UpdateDragPlane(0x110, record)) << "no parent";
}

TEST_F(ManipulationTest, AResizeFollowsTheGrabbedPoint) {
  struct Case {
    const char* name;
    float x;
    float y;
    Vector4 size;
    int32_t result;
  };
  // The base is the start size minus twice the grabbed point: (100 - 60, 50 - 20) = (40, 30). The
  // new size adds twice the pointer's position: at (60, 20) it is (40 + 120, 30 + 40) = (160, 70).
  // Past the centre the pointer counts as negative, so x comes to 40 - 40 = 0, is raised to the
  // minimum of 20, and the step returns 1.
  const Case kCases[] = {
      {"outwards", 60.0f, 20.0f, Vector4(160, 70, 0, 0), 0},
      {"inwards", 10.0f, 5.0f, Vector4(60, 40, 0, 0), 0},
      {"across the centre: x stops at its minimum", -20.0f, 20.0f, Vector4(20, 70, 0, 0), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase* w = NewForTest<WidgetBase>(page);
    w->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    w->SetTouchTrackMode(0x200);
    ManipulationRecord* record = w->BeginManipulation(Press(w, 0, 30.0f, 10.0f));
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(Near(Vector4(40, 30, 0, 0), record->guideNormal, 1e-3f)) << "the base";
    Point(w, 0, c.x, c.y);
    EXPECT_EQ(c.result, w->ResizeStep(record));
    EXPECT_TRUE(Near(c.size, w->size_, 1e-3f));
    environment->hit_log_.clear();
    w->Destroy();
  }
}

TEST_F(ManipulationTest, TheResizeGrabStaysInsideTheBox) {
  widget->SetTouchTrackMode(0x200);
  // The press lies below the widget's edge at y -25, yet the grab is pulled in to 0.475 * 100 =
  // 47.5 and 0.475 * 50 = 23.75. Size minus twice the grab then leaves a base of (5, 2.5), still
  // above zero.
  ManipulationRecord* record = widget->BeginManipulation(Press(widget, 0, 49.0f, -30.0f));
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(Near(Vector4(47.5f, -23.75f, 0, 1), record->hit.framePoint, 1e-3f))
      << "0.475 of the extent on each side";
}

TEST_F(ManipulationTest, AnAxisWithAnAlignModeResizesFromOneSide) {
  widget->mode_word_ |= 1u << 8;  // align mode 1 on x
  widget->SetTouchTrackMode(0x200);
  ManipulationRecord* record = widget->BeginManipulation(Press(widget, 0, 30.0f, 10.0f));
  ASSERT_NE(nullptr, record);
  // The base is fixed by hand so that the two factors can be read off the result: a centred axis
  // grows on both sides and counts the pointer twice, an aligned one counts it once.
  record->guideNormal = Vector4(40.0f, 30.0f, 0.0f, 0.0f);
  Point(widget, 0, 60.0f, 20.0f);
  ASSERT_GE(widget->ResizeStep(record), 0);
  // The step leaves the point it measured in guidePoint. The x expectation is taken from there,
  // while y follows directly as 30 + 2 * 20 = 70.
  const Vector4 g = record->guidePoint;
  EXPECT_NEAR(40.0f + std::fabs(g.x), widget->size_.x, 1e-3f) << "factor 1 on x";
  EXPECT_NEAR(70.0f, widget->size_.y, 1e-3f) << "factor 2 on y";
}

TEST_F(ManipulationTest, ResizeSubModes) {
  struct Case {
    uint16_t mode;
    Vector4 size;
  };
  // The pointer at (30, 10) adds (60, 20) to the base, so the free result is (160, 70, 7). 0x201,
  // 0x202 and 0x203 take x, y or z from it, 0x204 takes x and y, and the other axes keep the start
  // size. 0x206 scales the whole start size by the largest ratio, 160 / 100 = 1.6, to (160, 80,
  // 14.4). 0x20F acts like 0x200 and takes the three axes.
  const Case kCases[] = {{0x201, Vector4(160, 50, 9, 0)}, {0x202, Vector4(100, 70, 9, 0)},
                         {0x203, Vector4(100, 50, 7, 0)}, {0x204, Vector4(160, 70, 9, 0)},
                         {0x206, Vector4(160, 80, 14.4f, 0)}, {0x200, Vector4(160, 70, 7, 0)},
                         {0x20F, Vector4(160, 70, 7, 0)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    WidgetBase* w = NewForTest<WidgetBase>(page);
    w->size_ = Vector4(100.0f, 50.0f, 9.0f, 0.0f);
    w->SetTouchTrackMode(c.mode);
    ManipulationRecord* record = w->BeginManipulation(Press(w, 0, 10.0f, 5.0f));
    ASSERT_NE(nullptr, record);
    // The start size (100, 50, 9) and a base that makes n = (160, 70, 7).
    record->hit.size = Vector4(100.0f, 50.0f, 9.0f, 0.0f);
    record->guideNormal = Vector4(100.0f, 50.0f, 7.0f, 0.0f);
    Point(w, 0, 30.0f, 10.0f);
    EXPECT_EQ(0, w->ResizeStep(record));
    EXPECT_TRUE(Near(c.size, w->size_, 1e-3f));
    environment->hit_log_.clear();
    w->Destroy();
  }
}

// Two pointers grabbed at frame points (0, 0, 0) and (100, 0, 0).
class TwoPointerTest : public ManipulationTest {
 protected:
  // The order matters: the first press fills first_manipulation_, and the second BeginManipulation
  // on the same widget creates the two-pointer state.
  void Begin(WidgetBase* w, int32_t first, int32_t second, float x0 = 0.0f, float x1 = 100.0f) {
    CaptureEntry* a = Press(w, first, x0, 0.0f);
    ASSERT_NE(nullptr, w->BeginManipulation(a));
    CaptureEntry* b = Press(w, second, x1, 0.0f);
    ASSERT_NE(nullptr, w->BeginManipulation(b));
    ASSERT_NE(nullptr, w->two_pointer_state_);
  }
  // Both rays are refreshed before the plane is updated and the step taken, so that the step does
  // not mix one finger's new place with the other's old one. It moves pointers 0 and 1, whatever
  // numbers Begin was given.
  int32_t Move(WidgetBase* w, float ax, float ay, float bx, float by, Vector4* out = nullptr) {
    Point(w, 0, ax, ay);
    Point(w, 1, bx, by);
    EXPECT_EQ(0, w->UpdateTwoPointerPlane(w->first_manipulation_, w->second_manipulation_));
    return w->TwoPointerStep(w->first_manipulation_, w->second_manipulation_, out);
  }
};

TEST_F(TwoPointerTest, APinchScalesWithinTheLimitsAndKeepsTheGrabsUnderTheFingers) {
  struct Case {
    const char* name;
    float a;
    float b;
    Vector4 size;
    Vector4 position;
  };
  // Sizes come from the start, a distance of 100 and a size of (100, 50), not from the row before.
  // Fingers 200 apart give factor 2, and position -50 puts the grabs at -50 and 150. Factor 20 is
  // cut to 10 by the limit of 1000, and 0.1 is raised to 0.4 so that y reaches 20. Where a limit
  // acts, the midpoints are matched instead: 50 - 0.4 * 50 = 30.
  const Case kCases[] = {
      {"twice as far apart", -50.0f, 150.0f, Vector4(200, 100, 0, 0), Vector4(-50, 0, 0, 1)},
      {"beyond the maximum: divided by the largest ratio", -500.0f, 1500.0f,
       Vector4(1000, 500, 0, 0), Vector4(0, 0, 0, 1)},
      {"below the minimum: y reaches 20", 45.0f, 55.0f, Vector4(40, 20, 0, 0),
       Vector4(30, 0, 0, 1)},
  };
  widget->SetTouchTrackMode(0x110);
  widget->SetTwoPointerMode(0x200);
  Begin(widget, 0, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, Move(widget, c.a, 0.0f, c.b, 0.0f));
    EXPECT_TRUE(Near(c.size, widget->size_, 1e-2f));
    EXPECT_TRUE(Near(c.position, widget->position_, 1e-2f));
  }
}

TEST_F(TwoPointerTest, TheTurnOfThePairTurnsTheWidgetOnlyInATurningMode) {
  struct Case {
    uint16_t mode;
    Vector4 euler;
    Vector4 position;
  };
  // The fingers end at (0, 0) and (0, 100), a quarter turn at the same distance. Turned by 0x400,
  // the widget has both grabs under the fingers without moving. Under 0x200 it stays upright and
  // only the midpoints can meet: (0, 50) - (50, 0) = (-50, 50).
  const Case kCases[] = {{0x400, Vector4(0, 0, 1.5707964f, 0), Vector4(0, 0, 0, 1)},
                         {0x200, Vector4(0, 0, 0, 0), Vector4(-50, 50, 0, 1)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    WidgetBase* w = NewForTest<WidgetBase>(page);
    w->SetTouchTrackMode(0x110);
    w->SetTwoPointerMode(0x200);  // the size limits
    w->SetTwoPointerMode(c.mode);
    w->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    Begin(w, 0, 1);
    EXPECT_EQ(0, Move(w, 0.0f, 0.0f, 0.0f, 100.0f));
    EXPECT_TRUE(Near(c.euler, w->euler_angles_, 1e-4f));
    EXPECT_TRUE(Near(c.position, w->position_, 1e-2f));
    EXPECT_TRUE(Near(Vector4(100, 50, 0, 0), w->size_, 1e-2f)) << "the distance stayed";
    environment->hit_log_.clear();
    w->Destroy();
  }
}

TEST_F(TwoPointerTest, AWidgetThatOnlyPassesDragsOnRepostsTheMovement) {
  widget->SetTwoPointerMode(0x200);
  ASSERT_EQ(0x1000, widget->one_pointer_mode_);
  ASSERT_EQ(nullptr, widget->one_pointer_limits_);
  Begin(widget, 0, 1);
  Point(widget, 0, -50.0f, 0.0f);
  Point(widget, 1, 150.0f, 0.0f);
  WidgetEvent move = Gesture(kGestureTwoPointerMove, 0, 1);
  (void)widget->OnGesture(&move);
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 1), widget->position_));
  EXPECT_TRUE(Near(Vector4(200, 100, 0, 0), widget->size_, 1e-2f)) << "the size still follows";
  const std::vector<Reposted> reposted = TakeReposted();
  ASSERT_EQ(1u, reposted.size());
  EXPECT_EQ(kGestureTwoPointerManipulation, reposted[0].code);
  // The pinch would have moved the widget to x -50. As the position is held at 0, the overshoot is
  // reached minus wanted, 0 - (-50) = 50, the same sign rule as for a one-pointer drag.
  EXPECT_TRUE(Near(Vector4(50, 0, 0, 0), reposted[0].v, 1e-2f));
}

TEST_F(TwoPointerTest, ASecondWidgetCannotTakeTheStateMidGesture) {
  widget->SetTouchTrackMode(0x110);
  widget->SetTwoPointerMode(0x200);
  Begin(widget, 0, 1);
  WidgetBase* other = NewForTest<WidgetBase>(page);
  other->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
  other->SetTouchTrackMode(0x110);
  other->SetTwoPointerMode(0x200);
  ASSERT_NE(nullptr, other->BeginManipulation(Press(other, 2, 0.0f, 0.0f)));
  const Vector4 start = environment->two_pointer_state_.startVector;
  // The environment holds one two-pointer state for its widgets. While the first widget owns it,
  // another may still drag with one pointer, but its second record is refused and the running
  // gesture's start vector must survive.
  EXPECT_EQ(nullptr, other->BeginManipulation(Press(other, 3, 50.0f, 0.0f)));
  EXPECT_EQ(nullptr, other->two_pointer_state_);
  EXPECT_EQ(widget, environment->two_pointer_state_.widget);
  EXPECT_TRUE(Near(start, environment->two_pointer_state_.startVector));
  EXPECT_EQ(0, Move(widget, -50.0f, 0.0f, 150.0f, 0.0f));
  EXPECT_TRUE(Near(Vector4(200, 100, 0, 0), widget->size_, 1e-2f));
}

// A widget that the frame's walks passed by (plain, nothing to do) gets
// its two-pointer state's step marker reset by the next hand-over.
TEST_F(TwoPointerTest, TheHandOverResetsTheStepMarkerOfAWidgetTheWalksPassedBy) {
  widget->SetTouchTrackMode(0x110);
  widget->SetTwoPointerMode(0x200);
  frames->Run(2);
  // This is the precondition of the test: if the widget were not clean, a walk could visit it and
  // reset the marker, and the hand-over would not be shown to do it.
  ASSERT_EQ(kWalkClean, widget->walk_clean_);
  Begin(widget, 0, 1);
  environment->two_pointer_state_.stepMarker = 1;
  frames->Run(1);
  EXPECT_EQ(0, environment->two_pointer_state_.stepMarker);
}

TEST_F(TwoPointerTest, EndingEitherRecordLeavesTheOtherDragging) {
  struct Case {
    const char* name;
    bool end_first;
    int32_t remaining_pointer;
  };
  constexpr Case kCases[] = {{"the second ends", false, 0}, {"the first ends", true, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase* w = NewForTest<WidgetBase>(page);
    w->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    w->SetTouchTrackMode(0x110);
    w->SetTwoPointerMode(0x200);
    Begin(w, 0, 1);
    ASSERT_EQ(0, w->EndManipulation(c.end_first ? w->first_manipulation_ : w->second_manipulation_));
    EXPECT_EQ(nullptr, w->second_manipulation_);
    EXPECT_EQ(nullptr, w->two_pointer_state_);
    // The shared state must be released as soon as one record ends, or it would go on blocking
    // other widgets from starting a pinch.
    EXPECT_EQ(nullptr, environment->two_pointer_state_.widget);
    ASSERT_NE(nullptr, w->first_manipulation_);
    // The record that remains moves into the first slot: after pointer 0 ends, first_manipulation_
    // belongs to pointer 1.
    EXPECT_EQ(c.remaining_pointer, w->first_manipulation_->pointer);
    EXPECT_EQ(-1, w->EndManipulation(&environment->pointers_[1][0].manipulation))
        << "not one of its records";
    // The two-pointer end code also clears a single remaining record.
    WidgetEvent end = Gesture(kGestureTwoPointerEnd, 0, 1);
    (void)w->OnGesture(&end);
    EXPECT_EQ(nullptr, w->first_manipulation_);
    environment->hit_log_.clear();
    w->Destroy();
  }
}

TEST_F(TwoPointerTest, GestureCodesStartSuspendResumeAndEnd) {
  widget->SetTouchTrackMode(0x110);
  widget->SetTwoPointerMode(0x200);
  (void)Press(widget, 0, 0.0f, 0.0f);
  (void)Press(widget, 1, 100.0f, 0.0f);
  struct Step {
    uint32_t code;
    int32_t p0;
    int32_t p1;
    bool first;
    bool second;
    int32_t first_pointer;
  };
  // The steps build on one another, so their order counts. Suspending drops the record, and
  // resuming starts one for the pointer named in p0, which need not be the earlier one. p0 also
  // decides which pointer comes first in a pair: 0, 1 puts pointer 0 first, and resuming with 1, 0
  // swaps them.
  constexpr Step kSteps[] = {
      {kGestureTrackStart, 0, 0, true, false, 0},
      {kGestureTrackSuspended, 0, 0, false, false, -1},
      {kGestureTrackResumed, 1, 0, true, false, 1},
      {kGestureTwoPointerStart, 0, 1, true, true, 0},
      {kGestureTrackSuspended, 0, 0, true, true, 0},  // two pointers: no effect
      {kGestureTrackResumed, 1, 0, true, true, 0},    // nor here
      {kGestureTwoPointerResumed, 1, 0, true, true, 1},
      {kGestureTwoPointerEnd, 0, 1, false, false, -1},
      {kGestureTrackMove, 0, 0, false, false, -1},  // nothing to move
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.code);
    WidgetEvent e = Gesture(s.code, s.p0, s.p1);
    (void)widget->OnGesture(&e);
    EXPECT_EQ(s.first, widget->first_manipulation_ != nullptr);
    EXPECT_EQ(s.second, widget->second_manipulation_ != nullptr);
    // The two-pointer state exists exactly as long as the second record does.
    EXPECT_EQ(s.second, widget->two_pointer_state_ != nullptr);
    if (s.first) {
      EXPECT_EQ(s.first_pointer, widget->first_manipulation_->pointer);
    }
  }
}

TEST(ManipulationGeometryTest, ClosestPointsOfLines) {
  struct Case {
    const char* name;
    Vector4 p1, d1, p2, d2;
    Vector4 on1, on2;
    float distance;
  };
  // Directions need not be unit vectors, and the lines run both ways from their points: the skew
  // pair meets at parameter -2 of the second line, (5, 2 - 2, 3). Parallel lines have no unique
  // closest pair, so the given points are returned in place of a division by zero.
  const Case kCases[] = {
      {"skew", Vector4(0, 0, 0, 1), Vector4(1, 0, 0, 0), Vector4(5, 2, 3, 1), Vector4(0, 1, 0, 0),
       Vector4(5, 0, 0, 1), Vector4(5, 0, 3, 1), 3.0f},
      {"parallel: the given points", Vector4(0, 0, 0, 1), Vector4(1, 0, 0, 0), Vector4(0, 4, 0, 1),
       Vector4(2, 0, 0, 0), Vector4(0, 0, 0, 1), Vector4(0, 4, 0, 1), 4.0f},
      {"crossing", Vector4(-1, 0, 0, 1), Vector4(2, 0, 0, 0), Vector4(0, -3, 0, 1),
       Vector4(0, 1, 0, 0), Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 1), 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Vector4 on1;
    Vector4 on2;
    EXPECT_NEAR(c.distance, ClosestPointsOfLines(c.p1, c.d1, c.p2, c.d2, &on1, &on2), 1e-5f);
    EXPECT_TRUE(Near(c.on1, on1));
    EXPECT_TRUE(Near(c.on2, on2));
    EXPECT_NEAR(c.distance, ClosestPointsOfLines(c.p1, c.d1, c.p2, c.d2, nullptr, nullptr), 1e-5f);
  }
}

TEST(ManipulationGeometryTest, LookRotationMatrixAndTheTurnOrder) {
  Vector4 forward(0.0f, 0.0f, 2.0f, 7.0f);
  Vector4 up(0.0f, 3.0f, 0.0f, 7.0f);
  Matrix4 m;
  // Both vectors are normalised, so lengths 2 and 3 still give the identity for +z forward and +y
  // up. They are passed by reference and changed, so a caller that needs w must keep a copy.
  LookRotationMatrix(forward, up, &m);
  EXPECT_EQ(0.0f, forward.w) << "w cleared in place";
  EXPECT_EQ(0.0f, up.w);
  EXPECT_TRUE(m == Matrix4::Identity());
  Vector4 none;
  Vector4 along(1.0f, 0.0f, 0.0f, 0.0f);
  LookRotationMatrix(none, along, &m);
  for (float v : m.m) EXPECT_FALSE(std::isnan(v)) << "no length normalises as length 1";
  // Rz(e.z) Rx(e.x) Ry(e.y): the y turn acts first.
  const Matrix4 r = RotationZXY(Vector4(1.5707964f, 1.5707964f, 0.0f, 0.0f));
  // The y turn leaves (0, 1, 0) alone, then the x turn takes it to (0, 0, 1). In the other order x
  // would take it to +z first and y on to (1, 0, 0), so this vector tells the two orders apart.
  EXPECT_TRUE(Near(Vector4(0, 0, 1, 0), r.Transform(Vector4(0, 1, 0, 0)), 1e-5f));
}

}  // namespace
}  // namespace qel::widget
