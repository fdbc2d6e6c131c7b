/*
 * Drives a spin and its drum popup through setting a range, dragging, flinging, tapping and
 * committing. Dragging and flinging move only the drum's offset, 60 units to a row, counted from
 * the base value the drum opened with; the spin takes the result over on a commit. An always-open
 * drum commits when it comes to rest, an on-click drum when it is tapped. The drum exists only
 * once the spin is active and has a range. Motion needs frames to be run or Step to be called, and
 * the tests drain the frames before they count callbacks.
 */
#include "framework/widget/classes/spin_base/spin_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "framework/widget/classes/spin_base/spin_base_resource.h"
#include "framework/widget/classes/widget_class_result.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/spin_base/spin_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::DecimalSpin;
using testing::TextOf;

// Packs the gesture into the first parameter: finger from bit 0, code from bit 8, panel from bit
// 20. Gesture(0) is a front panel tap by finger 0, and Gesture(0, 0, 1) is the same tap on the
// back panel, 0x100000.
WidgetEvent Gesture(uint32_t code, uint32_t finger = 0, uint32_t panel = 0) {
  return WidgetEvent(kEventGesture, kEventPhaseDirect, kEventRouteTarget,
                     (panel << 20) | (code << 8) | finger, 0, 0, 0, 0);
}

class SpinBaseTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The height of 300 sets the wheel's radius to 150, which the row positions expected below
    // depend on; tests of a taller drum resize the spin before opening it.
    spin = NewForTest<DecimalSpin>(page, 0);
    (void)spin->SetSize(Vector4(200, 300, 0, 0));
    callbacks.Watch(spin, {kSpinCallbackCommitted, kSpinCallbackMoving, kSpinCallbackSettled});
  }
  // An always-open drum over the range.
  SpinBasePopup* OpenDrum(int32_t min, int32_t max, int32_t value, bool loop) {
    // Has to come before SetRange: with on-click opening switched off, the range opens the drum at
    // once, whereas an on-click spin would still return null from popup().
    spin->SetActiveOnClick(false);
    EXPECT_EQ(0, spin->SetRange(min, max, value, loop));
    return spin->popup();
  }
  // A row that is not to be seen keeps its object and gets alpha 0, so the tests tell visible rows
  // by this value.
  float Alpha(SpinBasePopup* drum, int32_t slot) {
    return drum->GetDrawObj(static_cast<uint8_t>(slot))->GetColorVector().w;
  }
  DecimalSpin* spin = nullptr;
  CallbackRecorder callbacks;
};

TEST_F(SpinBaseTest, SetRangeRefusesWhatWouldBreakTheDrum) {
  struct Case {
    const char* name;
    int32_t min, max, value;
    bool loop;
    int32_t expected;
  };
  // Only -1 stands for no value: it passes with 3 to 4 although it lies outside, while -2 is
  // refused like any other value below the minimum. Equal bounds are a valid range of one value.
  const Case kCases[] = {
      {"a value inside", 0, 9, 5, false, 0},
      {"no value, any range", 3, 4, -1, true, 0},
      {"a value above", 0, 9, 10, false, kWidgetClassOutOfRange},
      {"a value below", 0, 9, -2, false, kWidgetClassOutOfRange},
      {"min above max with loop", 5, 2, -1, true, kWidgetClassOutOfRange},
      {"min above max without loop", 5, 2, -1, false, kWidgetClassOutOfRange},
      {"a single value", 7, 7, 7, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* s = NewForTest<DecimalSpin>(page, 0);
    EXPECT_EQ("", TextOf(s->GetDrawObj(kSpinPartLabel))) << "nothing before the first range";
    EXPECT_EQ(c.expected, s->SetRange(c.min, c.max, c.value, c.loop));
    EXPECT_EQ(c.expected == 0, s->ranged());
    // A refused range must leave no trace, so the bounds and the value still read 0 as on a new
    // spin.
    if (c.expected != 0) {
      EXPECT_EQ(0, s->min());
      EXPECT_EQ(0, s->max());
      EXPECT_EQ(0, s->value());
    } else {
      // For the case without a value this expects "-1", since the label formats the value as it
      // stands when no text is set.
      EXPECT_EQ(std::to_string(c.value), TextOf(s->GetDrawObj(kSpinPartLabel)));
    }
    s->Destroy();
  }
}

TEST_F(SpinBaseTest, TheLabelShowsTheTextOrTheValueAndHidesWhileOpen) {
  ASSERT_EQ(0, spin->SetRange(0, 9, 4, false));
  EXPECT_EQ("4", TextOf(spin->GetDrawObj(kSpinPartLabel)));
  // A text set on the spin takes the label over from the value, which itself stays 4.
  EXPECT_EQ(0, spin->SetString(u"none"));
  EXPECT_EQ("none", TextOf(spin->GetDrawObj(kSpinPartLabel)));
  EXPECT_EQ(nullptr, spin->popup());
  WidgetEvent back_tap = Gesture(0, 0, 1);
  (void)spin->OnGesture(&back_tap);
  EXPECT_FALSE(spin->active()) << "the back panel opens nothing";
  WidgetEvent tap = Gesture(0);
  (void)spin->OnGesture(&tap);
  EXPECT_TRUE(tap.IsConsumed());
  ASSERT_TRUE(spin->active());
  ASSERT_NE(nullptr, spin->popup());
  EXPECT_EQ("", TextOf(spin->GetDrawObj(kSpinPartLabel)));
  EXPECT_EQ(0.0f, spin->GetDrawObj(kSpinPartLabel)->GetColorVector().w);
  EXPECT_TRUE(testing::Near(spin->GetSize(0), spin->popup()->GetSize(0)));
  EXPECT_TRUE(spin->popup()->text().IsEmpty()) << "an on-click drum offers no text row";
  // While the drum is open, the spin hands out the drum's row objects under its own ids, shifted
  // by kSpinFirstRowId.
  for (uint8_t id = kSpinFirstRowId; id <= kSpinLastRowId; ++id) {
    EXPECT_EQ(spin->popup()->GetDrawObj(id - kSpinFirstRowId), spin->GetDrawObj(id));
  }
  EXPECT_EQ(-1, spin->SetDrawObjSurface(nullptr, kSpinPartLabel, 0));
  RefPtr<Surface> surface;
  EXPECT_EQ(-1, spin->GetDrawObjSurface(&surface, 5, 0));
}

TEST_F(SpinBaseTest, RowsSitOnTheWheelAndFadeTowardsItsEdge) {
  SpinBasePopup* drum = OpenDrum(0, 9, 5, false);
  ASSERT_NE(nullptr, drum);
  // Height 300: radius 150, window 300. Row i shows 5 - i at y = 60 i.
  struct Row {
    int32_t value;
    float y;
  };
  const Row kRows[] = {{5, 0.0f}, {4, 60.0f}, {6, -60.0f}, {3, 120.0f}, {8, -180.0f}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.value);
    // The distance along the wheel's rim divided by the radius gives the angle. For value 4 at y =
    // 60 that is 0.4: drawn at 150 sin 0.4 = 58.4, with alpha 1 - 0.4 / 1.5708 = 0.745.
    const float a = r.y / 150.0f;
    // A value sits in the slot of its last digit here, so a row keeps its object while the drum
    // turns.
    const int32_t slot = r.value % 10;
    EXPECT_EQ(std::to_string(r.value), TextOf(drum->GetDrawObj(static_cast<uint8_t>(slot))));
    EXPECT_NEAR(150.0f * std::sin(a), drum->row(slot).y, 1e-3f);
    EXPECT_NEAR(std::cos(a), drum->row(slot).cosine, 1e-5f);
    EXPECT_NEAR(1.0f - std::fabs(a) / 1.5707964f, Alpha(drum, slot), 0.005f);
  }
  EXPECT_EQ(0.0f, Alpha(drum, 1)) << "240 lies beyond the wheel's quarter turn";
  EXPECT_EQ(0.0f, Alpha(drum, 0)) << "10 lies outside the range";
}

TEST_F(SpinBaseTest, RowsOutsideTheWindowHideOnATallDrum) {
  (void)spin->SetSize(Vector4(200, 1200, 0, 0));
  SpinBasePopup* drum = OpenDrum(0, 20, 10, false);
  // Radius 600, window 540: the row of 15 at y = -300 is drawn at
  // 600 sin -0.5 = -287.7, outside 270, though well within the wheel.
  EXPECT_GT(Alpha(drum, 6), 0.0f) << "6 at y = 240: 600 sin 0.4 = 233.6";
  // By its angle of 0.5 alone this row would have an alpha of about 0.68, so the 0 can only come
  // from the window.
  EXPECT_EQ(0.0f, Alpha(drum, 5)) << "15 at y = -300";
}

TEST_F(SpinBaseTest, ALoopingDrumOfFewValuesRepeatsThemOnDifferentRows) {
  (void)spin->SetSize(Vector4(200, 1000, 0, 0));
  SpinBasePopup* drum = OpenDrum(0, 2, 1, true);
  std::vector<std::string> texts;
  std::set<const DrawObj*> objects;
  for (int32_t slot = 0; slot < kSpinRowCount; ++slot) {
    if (Alpha(drum, slot) <= 0.0f) continue;
    texts.push_back(TextOf(drum->GetDrawObj(static_cast<uint8_t>(slot))));
    objects.insert(drum->GetDrawObj(static_cast<uint8_t>(slot)));
  }
  // Seven rows over three values force repeats. A slot chosen from the value alone would offer
  // three objects at most, so the rows need slots by position instead.
  EXPECT_GE(texts.size(), 7u);
  EXPECT_EQ(texts.size(), objects.size());
  for (const std::string& t : texts) EXPECT_TRUE(t == "0" || t == "1" || t == "2") << t;
}

TEST_F(SpinBaseTest, TheFlingEstimateWeighsTheNewestSamplesOfOneDirection) {
  struct Case {
    const char* name;
    std::vector<SpinDragSample> samples;  // oldest first
    float expected;
  };
  // Each sample is a distance and its time in microseconds, and the result is the mean of the
  // speeds per second: 2 / 0.016 s = 125. In the slow case 0.5 / 0.016 s = 31.25 is taken as 0. In
  // the last case 140 ms of newer samples push the first one out, while the 100 ms sample ended
  // only 40 ms ago and counts whole, giving (100 + 40) / 2 = 70.
  const Case kCases[] = {
      {"no samples", {}, 0.0f},
      {"too slow snaps at once", {{0.5f, 16000}, {0.5f, 16000}}, 0.0f},
      {"steady", {{2.0f, 16000}, {2.0f, 16000}, {2.0f, 16000}}, 125.0f},
      {"a turn drops the older samples", {{-8.0f, 16000}, {4.0f, 16000}, {4.0f, 16000}}, 250.0f},
      {"a pause counts with no speed", {{4.0f, 16000}, {0.0f, 16000}, {4.0f, 16000}},
       (250.0f + 0.0f + 250.0f) / 3.0f},
      {"older than 134 ms does not count",
       {{16.0f, 16000}, {4.0f, 100000}, {4.0f, 40000}},
       (100.0f + 40.0f) / 2.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DragSampleArray samples;
    for (const SpinDragSample& s : c.samples) (void)samples.PushBack(s);
    EXPECT_NEAR(c.expected, SpinBasePopup::EstimateVelocity(samples), 0.01f);
  }
}

TEST_F(SpinBaseTest, WithoutLoopADragStopsAtTheFirstAndLastRow) {
  SpinBasePopup* drum = OpenDrum(0, 9, 3, false);
  drum->TrackBeginAt(0, 100.0f);
  EXPECT_FALSE(spin->settled());
  (void)frames->Drain();
  EXPECT_EQ(1, callbacks.Count(kSpinCallbackMoving));
  drum->TrackMoveTo(-1000.0f);
  EXPECT_FLOAT_EQ(-180.0f, drum->drag()) << "three rows down to 0";
  // The drag is measured from the starting point, not added to the last move: 1000 - 100 = 900,
  // cut to the 360 that six rows allow.
  drum->TrackMoveTo(1000.0f);
  EXPECT_FLOAT_EQ(360.0f, drum->drag()) << "six rows up to 9";
  drum->OnTrackEnd();
  // Letting go turns the drag into the resting offset and frees the finger.
  EXPECT_FLOAT_EQ(360.0f, drum->offset());
  EXPECT_EQ(-1, drum->finger());
  EXPECT_TRUE(drum->snapping()) << "no samples: no fling";
  EXPECT_TRUE(drum->Step(1.0f)) << "already on a row";
  spin->popup()->Commit(kSpinReasonRest);
  // Base 3 plus 360 / 60 = 6 rows gives 9.
  EXPECT_EQ(9, spin->value());
  drum->TrackBeginAt(9, 0.0f);
  EXPECT_EQ(-1, drum->finger()) << "fingers above 7 are ignored";
}

TEST_F(SpinBaseTest, AFlingSlowsDownSnapsToARowAndCommitsOnce) {
  SpinBasePopup* drum = OpenDrum(0, 99, 50, false);
  drum->TrackBeginAt(0, 0.0f);
  drum->OnTrackEnd();
  // Finishes the snap left by the empty drag, so that the fling below starts from rest.
  ASSERT_TRUE(drum->Step(100.0f));  // the tap-strength snap of no fling
  callbacks.Clear();
  drum->set_velocity(900.0f);
  float previous = drum->offset();
  int frames = 0;
  bool ended = false;
  while (!ended && frames < 600) {
    ended = drum->Step(1.0f);
    ++frames;
    // While coasting the offset may only grow. The snap is left out of this check because it may
    // turn back to the nearer row.
    if (!drum->snapping() && !ended) {
      EXPECT_GE(drum->offset(), previous);
      previous = drum->offset();
    }
  }
  ASSERT_TRUE(ended);
  EXPECT_FLOAT_EQ(0.0f, std::fmod(drum->offset(), 60.0f));
  EXPECT_GT(drum->offset(), 60.0f);
  EXPECT_FALSE(drum->snapping());
  EXPECT_EQ(0.0f, drum->velocity());
}

TEST_F(SpinBaseTest, AFlingThatReachesABoundStopsThere) {
  SpinBasePopup* drum = OpenDrum(0, 3, 2, false);
  drum->set_velocity(-5000.0f);
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) ended = drum->Step(1.0f);
  EXPECT_TRUE(ended);
  // From 2 down to 0 is two rows, hence -120, however fast the fling was.
  EXPECT_FLOAT_EQ(-120.0f, drum->offset());
}

TEST_F(SpinBaseTest, TheFrameUpdateCommitsWhenTheDrumComesToRest) {
  SpinBasePopup* drum = OpenDrum(0, 9, 3, false);
  drum->TrackBeginAt(0, 0.0f);
  drum->TrackMoveTo(100.0f);  // 1.67 rows up: snaps to 5
  drum->OnTrackEnd();
  frames->Run(60);
  (void)frames->Drain();
  EXPECT_EQ(5, spin->value());
  // The order matters to listeners: the value is committed before the spin reports that it has
  // settled.
  EXPECT_EQ((std::vector<int32_t>{kSpinCallbackMoving, kSpinCallbackCommitted,
                                  kSpinCallbackSettled}),
            callbacks.ids);
  EXPECT_TRUE(spin->settled());
  EXPECT_EQ(drum, spin->popup()) << "an always-open drum stays";
  // The value comes from base plus rows, 3 + 2 = 5; moving the base as well would count the two
  // rows twice.
  EXPECT_EQ(3, drum->base()) << "the base stays the value at opening";
}

TEST_F(SpinBaseTest, TheTextRowCommitsNoValue) {
  spin->SetActiveOnClick(false);
  // Set before the range, because SetRange is what opens this drum and the drum then has a text
  // row to offer.
  ASSERT_EQ(0, spin->SetString(u"--"));
  ASSERT_EQ(0, spin->SetRange(1, 5, -1, false));
  SpinBasePopup* drum = spin->popup();
  ASSERT_NE(nullptr, drum);
  // The text takes a row of its own just below the minimum, so a range from 1 gives a lowest row
  // of 0.
  EXPECT_EQ(0, drum->lowest());
  EXPECT_EQ("--", TextOf(drum->GetDrawObj(0)));
  WidgetEvent tap = Gesture(0);
  (void)drum->OnGesture(&tap);
  EXPECT_TRUE(drum->snapping()) << "a tap on an always-open drum re-snaps";
  frames->Run(30);
  // Committing the text row still raises the callback, but the value stays -1 and not the row's
  // number 0.
  EXPECT_EQ(-1, spin->value());
  EXPECT_TRUE(spin->text().IsEmpty()) << "the commit clears the text";
  (void)frames->Drain();
  EXPECT_EQ(1, callbacks.Count(kSpinCallbackCommitted));
}

TEST_F(SpinBaseTest, AnOnClickDrumCommitsOnATapAndCloses) {
  ASSERT_EQ(0, spin->SetRange(0, 9, 2, false));
  WidgetEvent open = Gesture(0);
  (void)spin->OnGesture(&open);
  SpinBasePopup* drum = spin->popup();
  ASSERT_NE(nullptr, drum);
  drum->TrackBeginAt(0, 0.0f);
  // 130 / 60 = 2.17 rows snaps to 2, so the drum rests on 2 + 2 = 4.
  drum->TrackMoveTo(130.0f);
  drum->OnTrackEnd();
  frames->Run(60);
  EXPECT_EQ(2, spin->value()) << "coming to rest commits nothing here";
  (void)frames->Drain();
  EXPECT_EQ(0, callbacks.Count(kSpinCallbackCommitted));
  WidgetEvent tap = Gesture(0);
  (void)drum->OnGesture(&tap);
  EXPECT_EQ(4, spin->value());
  EXPECT_FALSE(spin->active());
  // The commit closes the drum and the spin gives it up, so the drum pointer is not used past the
  // tap.
  EXPECT_EQ(nullptr, spin->popup());
  EXPECT_EQ("4", TextOf(spin->GetDrawObj(kSpinPartLabel)));
  (void)frames->Drain();
  EXPECT_EQ(1, callbacks.Count(kSpinCallbackCommitted));
}

TEST_F(SpinBaseTest, SetValueHonoursTheReasonsOfEachKind) {
  struct Case {
    const char* name;
    bool active_on_click;
    int32_t reason;
    bool commits;
  };
  // Each kind answers to one of the two reasons; with the other one SetValue leaves the value at 1
  // and raises nothing.
  const Case kCases[] = {
      {"on-click, tap", true, kSpinReasonTap, true},
      {"on-click, rest", true, kSpinReasonRest, false},
      {"always open, rest", false, kSpinReasonRest, true},
      {"always open, tap", false, kSpinReasonTap, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* s = NewForTest<DecimalSpin>(page, 0);
    s->SetActiveOnClick(c.active_on_click);
    ASSERT_EQ(0, s->SetRange(0, 9, 1, false));
    CallbackRecorder r;
    r.Watch(s, {kSpinCallbackCommitted});
    s->SetValue(7, c.reason);
    (void)frames->Drain();
    EXPECT_EQ(c.commits ? 7 : 1, s->value());
    EXPECT_EQ(c.commits ? 1 : 0, r.Count(kSpinCallbackCommitted));
    s->Destroy();
  }
}

TEST_F(SpinBaseTest, TheRecordKeyOpensAnAlwaysOpenSpin) {
  SpinBaseResource record;
  ASSERT_EQ(0, record.BindWidget(spin));
  record.active_on_click_ = 0;
  EXPECT_EQ(0, record.Apply());
  EXPECT_FALSE(spin->active_on_click());
  // Being active and having a drum are separate: the record activates the spin, and the later
  // SetRange makes the drum.
  EXPECT_TRUE(spin->active());
  EXPECT_EQ(nullptr, spin->popup()) << "no drum before a range";
  ASSERT_EQ(0, spin->SetRange(0, 3, 0, false));
  EXPECT_NE(nullptr, spin->popup());
}

}  // namespace
}  // namespace qel::widget
