// One widget against hand-made rays: the vector helpers, the distance of a
// centre from a ray, the touch box with its faces, and the gates and hit
// modes of HitTest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/touch_area.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/event/widget_event.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakePage;
using testing::Near;
using testing::WidgetTest;

constexpr float kTolerance = 1e-3f;

// The w of 1 marks a position: TransformVector adds a matrix's translation to it, but not to a
// vector with w 0. Near looks at w too, so expected values must be of the right kind.
Vector4 Point(float x, float y, float z) { return Vector4(x, y, z, 1.0f); }

// The panel number sits above the fixed bits of the data word: panel 1 gives 0x1B0000. The gates
// test picks its panel this way.
WidgetEvent TouchEvent(uint32_t code, uint32_t panel = 0) {
  return WidgetEvent(code, kEventRouteScreens, kEventPhaseDirect, 0xB0000 | (panel << 20), 0, 0, 0,
                     0);
}

// The widget has no parent and starts unturned at the origin, so world and frame coordinates agree
// until a test moves it. Its box is centred there, with half extents 50, 25 and 5.
class HitTestTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    widget = UniqueForTest<WidgetBase>(nullptr);
    ASSERT_EQ(0, widget->SetSize(Vector4(100, 50, 10, 0)));
  }
  std::unique_ptr<WidgetBase> widget;
};

TEST_F(HitTestTest, VectorHelpers) {
  EXPECT_TRUE(Near(Vector4(0, 0, 1, 7), WidgetBase::Cross(Vector4(1, 0, 0, 7), Vector4(0, 1, 0, 3))))
      << "the cross product keeps a's w";
  EXPECT_TRUE(Near(Vector4(-3, 6, -3, 2), WidgetBase::Cross(Vector4(1, 2, 3, 2), Vector4(4, 5, 6, 9))));
  Matrix4 m = Matrix4::Identity();
  m.m[12] = 10.0f;
  EXPECT_TRUE(Near(Vector4(11, 2, 3, 1), WidgetBase::TransformVector(m, Vector4(1, 2, 3, 1))));
  EXPECT_TRUE(Near(Vector4(1, 2, 3, 0), WidgetBase::TransformVector(m, Vector4(1, 2, 3, 0))));

  struct Case {
    const char* name;
    Vector4 normal;
    // Nonzero makes PointPlaneDistance use the normal at its given length: (1, 2, 3) dot (0, 0, 2)
    // is 6, and 3 once divided by the length 2.
    int32_t normalised;
    float expected;
  };
  const Case kCases[] = {
      {"normalised here", Vector4(0, 0, 2, 0), 0, 3.0f},
      {"taken as given", Vector4(0, 0, 2, 0), 1, 6.0f},
      {"a zero normal stays zero", Vector4(0, 0, 0, 5), 0, 0.0f},
      {"slanted", Vector4(3, 4, 0, 0), 0, (3.0f * 1 + 4.0f * 2) / 5.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.expected,
                WidgetBase::PointPlaneDistance(Point(0, 0, 0), Point(1, 2, 3), c.normal, c.normalised),
                1e-5f);
  }
}

TEST_F(HitTestTest, RayCentreDistanceIsMinusTheDistanceFromTheLine) {
  HitRecord record;
  // The ray is parallel to z through (3, 4), so its foot point is (3, 4, 0), 5 from the centre.
  // The record gets that point with w 1 in the world but w 0 in the frame, where HitTestBox writes
  // w 1.
  const float d = widget->RayCentreDistance(Point(0, 0, 0), Point(3, 4, -100), Point(3, 4, 100),
                                            &record);
  EXPECT_NEAR(5.0f, std::fabs(d), 1e-4f);
  EXPECT_TRUE(Near(Point(3, 4, 0), record.worldPoint, kTolerance)) << "the foot point";
  EXPECT_TRUE(Near(Vector4(3, 4, 0, 0), record.framePoint, kTolerance));
  EXPECT_TRUE(Near(Vector4(100, 50, 10, 0), record.size));
  EXPECT_EQ(0, record.hit) << "the distance alone writes no hit";
  EXPECT_EQ(nullptr, record.widget);

  HitRecord untouched;
  untouched.hit = 7;
  EXPECT_EQ(0.0f, widget->RayCentreDistance(Point(0, 0, 0), Point(0, 0, -100), Point(0.05f, 0, 0),
                                            &untouched))
      << "a ray point on the centre gives 0";
  EXPECT_TRUE(Near(Point(0, 0, 0), untouched.worldPoint));
  EXPECT_EQ(7, untouched.hit);
}

TEST_F(HitTestTest, TouchBoxFacesAndMisses) {
  struct Case {
    const char* name;
    Vector4 size;
    Vector4 origin;
    Vector4 point;
    // 1: a face was hit. 0: the line and the box are separated. -1: they meet, but no face lies
    // within reach. A caller testing for nonzero would take -1 for a hit.
    int32_t result;
    Vector4 frame;
    Vector4 normal;
  };
  const Vector4 box(100, 50, 10, 0);
  const Vector4 flat(100, 50, 0, 0);
  // The ray is origin + t * (point - origin), and a hit may lie past the second point, up to t 5.
  // From z -100 to 100 the face at z -5 is met at t = 95 / 200 = 0.475, so x = 10 + 3 * 0.475 =
  // 11.425. With the second point at z -90 the same face needs t = 9.5 and is refused; at z -80 it
  // needs 4.75 and counts. A flat box reports +z from both sides.
  const Case kCases[] = {
      {"the front face at t 0.475", box, Point(10, 5, -100), Point(13, 4, 100), 1,
       Point(11.425f, 4.525f, -5), Vector4(0, 0, -1, 0)},
      {"the face beyond t 5", box, Point(10, 5, -100), Point(13, 4, -90), -1, {}, {}},
      {"the face at t 4.75", box, Point(10, 5, -100), Point(13, 4, -80), 1,
       Point(24.25f, 0.25f, -5), Vector4(0, 0, -1, 0)},
      {"parallel to the z axis through the centre", box, Point(0, 0, -100), Point(0, 0, 100), 0, {},
       {}},
      {"just off the axis", box, Point(0.001f, 0, -100), Point(0, 0, 100), 1,
       Point(0.000525f, 0, -5), Vector4(0, 0, -1, 0)},
      {"from behind", box, Point(10, 5, 100), Point(13, 4, -100), 1, Point(11.425f, 4.525f, 5),
       Vector4(0, 0, 1, 0)},
      {"beside the box", box, Point(80, 5, -100), Point(83, 4, 100), 0, {}, {}},
      {"the side face x", box, Point(-200, 3, 1), Point(200, 4, 2), 1, Point(-50, 3.375f, 1.375f),
       Vector4(-1, 0, 0, 0)},
      {"a flat box from the front", flat, Point(10, 5, -100), Point(13, 4, 100), 1,
       Point(11.5f, 4.5f, 0), Vector4(0, 0, 1, 0)},
      {"a flat box from behind", flat, Point(10, 5, 100), Point(13, 4, -100), 1,
       Point(11.5f, 4.5f, 0), Vector4(0, 0, 1, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HitRecord record;
    record.hit = 9;
    EXPECT_EQ(c.result, widget->HitTestBox(c.size, c.origin, c.point, &record));
    // With no record there is no search for a face, so the -1 case answers 1 here: its line does
    // cross the box, only too far along.
    EXPECT_EQ(c.result != 0 ? 1 : 0, widget->HitTestBox(c.size, c.origin, c.point, nullptr))
        << "without a record only the separation test answers";
    if (c.result == 1) {
      EXPECT_TRUE(Near(c.frame, record.framePoint, kTolerance));
      EXPECT_TRUE(Near(c.frame, record.worldPoint, kTolerance)) << "unturned at the origin";
      EXPECT_TRUE(Near(c.normal, record.faceNormal));
      EXPECT_EQ(1, record.hit);
    } else {
      EXPECT_EQ(9, record.hit) << "a miss writes nothing";
    }
  }
}

TEST_F(HitTestTest, TheBoxTurnsAndMovesWithTheWidget) {
  // A quarter turn about z: the box's x runs along the world's y.
  const float s = std::sqrt(0.5f);
  (void)widget->ApplyRotation(Quaternion(0, 0, s, s), 0);
  ASSERT_EQ(0, widget->SetPosition(Point(200, 0, 0)));
  const Vector4 t = widget->GetWorldTranslation();
  HitRecord record;
  ASSERT_EQ(1, widget->HitTestBox(Vector4(100, 50, 10, 0), t + Vector4(20, 40, -100, 0),
                                  t + Vector4(21, 41, 100, 0), &record));
  // At t 0.475 the ray is at (20.475, 40.475) from the widget. Undoing the quarter turn maps (x,
  // y) to (y, -x), which gives (40.475, -20.475).
  EXPECT_TRUE(Near(Vector4(40.475f, -20.475f, -5, 1), record.framePoint, kTolerance));
  EXPECT_TRUE(Near(t + Vector4(20.475f, 40.475f, -5, 0), record.worldPoint, kTolerance));
  EXPECT_TRUE(Near(Vector4(0, 0, -1, 0), record.faceNormal));
  EXPECT_TRUE(Near(t, record.worldTranslation));
  EXPECT_TRUE(Near(Quaternion(0, 0, s, s), record.worldRotation));
  // Unturned, (20, -40) lay inside; turned it is outside the 50-high box.
  EXPECT_LE(widget->HitTestBox(Vector4(100, 50, 10, 0), t + Vector4(40, 20, -100, 0),
                               t + Vector4(41, 21, 100, 0), &record),
            0);

  // The touch area's offset moves the box within the widget's frame.
  widget->touch_area_.reset(NewForTest<TouchArea>());
  // The box now spans y 75 to 125 in the widget's frame. The ray's (-99.525, 40.475) turns back to
  // (40.475, 99.525): the frame point is measured from the widget's centre, not from the shifted
  // box's.
  widget->touch_area_->offset = Vector4(0, 100, 0, 0);
  EXPECT_EQ(1, widget->HitTestBox(Vector4(100, 50, 10, 0), t + Vector4(-100, 40, -100, 0),
                                  t + Vector4(-99, 41, 100, 0), &record));
  EXPECT_TRUE(Near(Vector4(40.475f, 99.525f, -5, 1), record.framePoint, kTolerance));
  widget->touch_area_.reset();
}

TEST_F(HitTestTest, SphereModeHitsWithinTheHalfDiagonal) {
  WidgetEvent down = TouchEvent(0x21);
  HitRecord record;
  // The half diagonal of (100, 50, 10) is 56.12; (60, 30) lies 67.08 away.
  EXPECT_EQ(0, widget->HitTest(1, &down, 0xFFF0, Point(60, 30, 100), Point(60, 30, -100), &record));
  EXPECT_EQ(nullptr, record.widget);
  EXPECT_EQ(0, record.hit);
  EXPECT_EQ(1, widget->HitTest(1, &down, 0xFFF0, Point(10, 5, 100), Point(10, 5, -100), &record));
  EXPECT_EQ(widget.get(), record.widget);
  EXPECT_EQ(1, record.hit);
  EXPECT_TRUE(Near(Point(10, 5, 0), record.worldPoint, kTolerance)) << "the foot point";
  // A third result, 2, means that the geometry was hit but the mask refused the event, so nonzero
  // alone does not mean an accepted hit.
  EXPECT_EQ(2, widget->HitTest(1, &down, 0x0F00, Point(10, 5, 100), Point(10, 5, -100), &record))
      << "a category the mask does not accept";
  // (35, 35) is inside the sphere but outside the box.
  EXPECT_EQ(1, widget->HitTest(1, &down, 0xFFF0, Point(35, 35, 100), Point(35, 35, -100), nullptr));
  // Mode 0 tests the box, and y 35 is past its half height of 25, although (35, 35) at 49.5 from
  // the centre passed the sphere. The miss clears the widget left by the earlier hit.
  EXPECT_EQ(0, widget->HitTest(0, &down, 0xFFF0, Point(36, 36, 100), Point(35, 35, -100), &record));
  EXPECT_EQ(nullptr, record.widget);
  WidgetEvent panel = TouchEvent(0x41);
  // HitTest takes the ray's second point before its origin, the reverse of HitTestBox. This ray
  // therefore starts at z -100 and repeats the first box case, meeting the face at z -5.
  EXPECT_EQ(1, widget->HitTest(0, &panel, 0xFFF0, Point(13, 4, 100), Point(10, 5, -100), &record));
  EXPECT_TRUE(Near(Point(11.425f, 4.525f, -5), record.framePoint, kTolerance));
}

TEST_F(HitTestTest, GatesComeBeforeAnyGeometry) {
  struct Case {
    const char* name;
    std::function<void(WidgetBase*)> arrange;
    uint8_t mode;
    uint32_t panel;
    int32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The ratio passes from 0.95 inclusive. Ordered comparisons with NaN are false, so the gate must
  // accept on ratio >= 0.95; refusing on ratio < 0.95 would let NaN through. The rear panel starts
  // disabled, so its off row needs no setup.
  const Case kCases[] = {
      {"tested", [](WidgetBase*) {}, 0, 0, 1},
      {"mode 2 is never hit", [](WidgetBase*) {}, 2, 0, 0},
      {"mode 3 is never hit", [](WidgetBase*) {}, 3, 0, 0},
      {"shown at 0.94", [](WidgetBase* w) { w->cumulative_show_ratio_ = 0.94f; }, 0, 0, 0},
      {"shown at 0.95", [](WidgetBase* w) { w->cumulative_show_ratio_ = 0.95f; }, 0, 0, 1},
      {"a show ratio that is no number", [=](WidgetBase* w) { w->cumulative_show_ratio_ = nan; }, 0,
       0, 0},
      {"not reachable", [](WidgetBase* w) { w->SetInputReachable(0); }, 0, 0, 0},
      {"marked for deletion", [](WidgetBase* w) { w->state_flags2_ |= kFlag2MarkedForDeletion; }, 0,
       0, 0},
      {"suspended", [](WidgetBase* w) { w->state_flags2_ |= kFlag2Suspended; }, 0, 0, 0},
      {"waiting for children", [](WidgetBase* w) { w->state_flags2_ |= kFlag2WaitsForChildren; }, 0,
       0, 0},
      {"input locked", [](WidgetBase* w) { w->input_lock_count_ = 1; }, 0, 0, 0},
      {"front panel off", [](WidgetBase* w) { w->SetFrontTouchEnabled(0); }, 0, 0, 0},
      {"rear panel off", [](WidgetBase*) {}, 0, 1, 0},
      {"rear panel on", [](WidgetBase* w) { w->SetRearTouchEnabled(1); }, 0, 1, 1},
      {"another panel has no gate", [](WidgetBase* w) { w->SetFrontTouchEnabled(0); }, 0, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase w(nullptr);
    // A fresh widget for each row keeps one row's flags out of the next. The ray is the one that
    // hits in the first row, so a 0 comes from the gate.
    ASSERT_EQ(0, w.SetSize(Vector4(100, 50, 10, 0)));
    c.arrange(&w);
    WidgetEvent event = TouchEvent(0x41, c.panel);
    HitRecord record;
    record.hit = 5;
    EXPECT_EQ(c.expected, w.HitTest(c.mode, &event, 0xFFF0, Point(13, 4, 100), Point(10, 5, -100),
                                     &record));
    // A gate returns before the record is touched, whereas a geometric miss clears its widget.
    // After a 0 the record may thus still hold old contents.
    if (c.expected == 0) {
      EXPECT_EQ(5, record.hit) << "a gate leaves the record alone";
    }
  }
}

TEST_F(HitTestTest, TheTouchAreaOffsetMovesTheSphere) {
  widget->touch_area_.reset(NewForTest<TouchArea>());
  widget->touch_area_->offset = Vector4(200, 0, 0, 0);
  WidgetEvent down = TouchEvent(0x21);
  // The sphere's centre is now (200, 0, 0): (210, 5) is 11.2 away, within 56.12, while (10, 5) is
  // 190 away.
  EXPECT_EQ(1, widget->HitTest(1, &down, 0xFFF0, Point(210, 5, 100), Point(210, 5, -100), nullptr));
  EXPECT_EQ(0, widget->HitTest(1, &down, 0xFFF0, Point(10, 5, 100), Point(10, 5, -100), nullptr));
  widget->touch_area_.reset();
}

class PageOverrideTest : public testing::PageTest {};

TEST_F(PageOverrideTest, APageInMode2MakesEveryWidgetBoxTestedForAnyTouch) {
  ASSERT_EQ(0, widget->SetSize(Vector4(100, 50, 10, 0)));
  // An empty mask and hit mode 2 would each keep the touch from being accepted, so the 1 in the
  // loop shows that the override passes over both.
  widget->accepted_mask_ = 0;
  EXPECT_EQ(2, widget->pre_hit_mode_);
  EXPECT_EQ(2, widget->post_hit_mode_);
  WidgetEvent down = TouchEvent(0x21);
  HitRecord record;
  EXPECT_EQ(0, widget->HitTest(widget->post_hit_mode_, &down, widget->accepted_mask_,
                               Point(13, 4, 100), Point(10, 5, -100), &record));
  for (int32_t mode : {2, 3}) {
    SCOPED_TRACE(mode);
    page->page_mode = mode;
    EXPECT_TRUE(widget->HasPageOverride());
    EXPECT_EQ(1, widget->HitTest(widget->post_hit_mode_, &down, widget->accepted_mask_,
                                 Point(13, 4, 100), Point(10, 5, -100), &record));
    EXPECT_TRUE(Near(Vector4(0, 0, -1, 0), record.faceNormal)) << "the box test ran";
  }
  // The page is still in mode 3 from the last pass, so the override needs the widget's own flag as
  // well as the page's mode.
  widget->state_flags1_ &= static_cast<uint8_t>(~kFlag1PageOverride);
  EXPECT_FALSE(widget->HasPageOverride());
  EXPECT_EQ(0, widget->HitTest(widget->post_hit_mode_, &down, widget->accepted_mask_,
                               Point(13, 4, 100), Point(10, 5, -100), &record));
}

}  // namespace
}  // namespace qel::widget
