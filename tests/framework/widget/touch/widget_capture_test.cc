// Touch capture and gesture attachment: the tracking modes with their
// default limits, the capture policy of the gesture flags, captures and
// releases with their callbacks and queued events, the recognizers each
// capture attaches to the sources' channels, and the pad gestures.
#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/gesture/flick_recognizer.h"
#include "framework/widget/gesture/hold_recognizer.h"
#include "framework/widget/gesture/multi_flick_recognizer.h"
#include "framework/widget/gesture/pad_hold_recognizer.h"
#include "framework/widget/gesture/pad_tap_recognizer.h"
#include "framework/widget/gesture/tap_recognizer.h"
#include "framework/widget/gesture/touch_capture_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer_b.h"
#include "framework/widget/gesture/two_pointer_track_recognizer.h"
#include "framework/widget/input/listener_table.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::FakeCamera;
using testing::FakePage;

// A widget that notes the callbacks raised on it and its capture changes.
class Recorder : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  // Notes the id and then passes the event on, so the normal handling of the callback still takes
  // place.
  int32_t FireCallback(int32_t id, WidgetEvent* event) override {
    fired.push_back(id);
    return WidgetBase::FireCallback(id, event);
  }
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override {
    // With pointers 0 to 7 and notify 0 or 1 the parts never run into each other: panel 1, pointer
    // 6 without notice is 1060, and panel 0, pointer 6 with notice is 61.
    changes.push_back(panel * 1000 + pointer * 10 + notify);
  }
  std::vector<int32_t> fired;
  std::vector<int32_t> changes;  // panel * 1000 + pointer * 10 + notify
};

// A one-pointer mode sets flag 0x10 and a two-pointer mode adds 0x20. If no one-pointer mode is
// set, the two-pointer call also puts 0x1000 in its place, which makes no limits record of its
// own.
TEST(TrackingModeTest, ModesSetFlagBitsAndDefaultLimits) {
  struct Case {
    const char* name;
    uint16_t one;
    uint16_t two;
    uint16_t expected_one;
    uint32_t expected_flags;
    bool one_limits;
    float one_min[3];
    float one_max[3];
    bool two_limits;
  };
  const Case kCases[] = {
      {"drag", 0x110, 0, 0x110, 0x10, true, {-10000, -10000, -10000}, {10000, 10000, 10000}, false},
      {"resize", 0x200, 0, 0x200, 0x10, true, {20, 20, 0}, {1000, 1000, 1000}, false},
      {"pass on alone makes no limits", 0x1000, 0, 0x1000, 0x10, false, {}, {}, false},
      {"two pointers on no one-pointer mode", 0, 0x200, 0x1000, 0x30, false, {}, {}, true},
      {"two pointers keep a one-pointer mode", 0x120, 0x800, 0x120, 0x30, true,
       {-10000, -10000, -10000}, {10000, 10000, 10000}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase w(nullptr);
    // A zero in the table means the call is left out. Passing 0 would not be neutral, since it
    // clears the tracking modes.
    if (c.one != 0) w.SetTouchTrackMode(c.one);
    if (c.two != 0) w.SetTwoPointerMode(c.two);
    EXPECT_EQ(c.expected_one, w.one_pointer_mode_);
    EXPECT_EQ(c.expected_flags, w.gesture_flags_);
    ASSERT_EQ(c.one_limits, w.one_pointer_limits_ != nullptr);
    if (c.one_limits) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(c.one_min[axis], w.one_pointer_limits_->min[axis]);
        EXPECT_EQ(c.one_max[axis], w.one_pointer_limits_->max[axis]);
      }
    }
    ASSERT_EQ(c.two_limits, w.two_pointer_limits_ != nullptr);
    if (c.two_limits) {
      // The two-pointer defaults are those of the one-pointer resize mode: 20 to 1000 on the first
      // two axes and from 0 on the third.
      EXPECT_EQ(20.0f, w.two_pointer_limits_->min[0]);
      EXPECT_EQ(0.0f, w.two_pointer_limits_->min[2]);
      EXPECT_EQ(1000.0f, w.two_pointer_limits_->max[1]);
    }
  }
}

TEST(TrackingModeTest, ClearingTheOnePointerModeClearsBothAndExistingLimitsStay) {
  WidgetBase w(nullptr);
  // This also sets the one-pointer mode to 0x1000, so the clearing call below has both modes and
  // both flag bits to undo.
  w.SetTwoPointerMode(0x200);
  w.SetTouchTrackMode(0);
  EXPECT_EQ(0, w.one_pointer_mode_);
  EXPECT_EQ(0, w.two_pointer_mode_);
  EXPECT_EQ(0u, w.gesture_flags_ & 0x30);
  w.SetTouchTrackMode(0x200);
  // 77 is neither the resize default of 1000 nor the drag default of 10000, so it shows whether
  // the next mode change rewrote the record.
  w.one_pointer_limits_->max[0] = 77.0f;
  w.SetTouchTrackMode(0x110);
  EXPECT_EQ(77.0f, w.one_pointer_limits_->max[0]) << "a record made once is kept";
}

TEST(TrackingModeTest, TurningTwoPointerModeWritesTheSizeFromTheLimits) {
  WidgetBase w(nullptr);
  w.size_ = Vector4(5, 5, 5, 0);
  // Mode 0x400 takes the size from the maximum limits but does not make the record. Without one,
  // the old size of 5 is overwritten with zeros.
  w.SetTwoPointerMode(0x400);
  EXPECT_TRUE(testing::Near(Vector4(0, 0, 0, 0), w.size_)) << "no limits record yet";
  // Mode 0x200 makes the record with its maximum of 1000 on each axis, and the second 0x400 then
  // copies that into the size.
  w.SetTwoPointerMode(0x200);
  w.SetTwoPointerMode(0x400);
  EXPECT_TRUE(testing::Near(Vector4(1000, 1000, 1000, 0), w.size_));
}

TEST(TrackingModeTest, GestureFlagsSetTheCapturePolicyWhenAsked) {
  struct Case {
    const char* name;
    uint8_t policy;
    uint32_t flags;
    uint8_t set_policy;
    uint8_t expected;
  };
  constexpr Case kCases[] = {
      {"flags make policy 0 into 1", 0, 0x11, 1, 1},
      {"flags keep policy 2", 2, 0x11, 1, 2},
      {"no flags clear any policy", 3, 0, 1, 0},
      {"without set_policy nothing changes", 0, 0x11, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase w(nullptr);
    // A flag that is in none of the cases, so the check below proves that the flags are replaced
    // and not merged: 0x04 has to be gone.
    w.gesture_flags_ = 0x04;
    w.touch_capture_policy_ = c.policy;
    w.SetGestureFlags(c.flags, c.set_policy);
    EXPECT_EQ(c.flags, w.gesture_flags_);
    EXPECT_EQ(c.expected, w.touch_capture_policy_);
  }
}

// Two sibling widgets on one page compete for the pointers. A test sets gesture flags where it
// wants recognizers attached; a capture alone needs none.
class CaptureTest : public testing::GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    page = NewForTest<FakePage>(environment.get());
    camera = NewForTest<FakeCamera>(page);
    page->camera = camera;
    a = NewForTest<Recorder>(page);
    b = NewForTest<Recorder>(page);
    (void)Queued();  // their state events
  }
  void TearDown() override {
    delete page;
    GestureTest::TearDown();
  }
  ListenerTable& rear() { return *environment->TouchSource(1); }
  // Treats an entry that is marked for removal as absent. Marked entries stay in the channel until
  // it is swept, so a plain lookup would still find them. The pointer returned carries no
  // reference and is good only while something else holds the listener.
  InputListener* On(ListenerTable& table, int32_t channel, int32_t key) {
    auto it = table.channel(channel).find(key);
    return it == table.channel(channel).end() || it->second.marked != 0
               ? nullptr
               : it->second.listener.Get();
  }
  // The queued events' codes, taken from the queue.
  std::vector<uint32_t> Queued() {
    // Empties the queue, so each call reports only what was queued since the one before. SetUp
    // calls it for that effect alone.
    std::vector<uint32_t> codes;
    WidgetEvent e;
    while (environment->event_queue().Pop(&e) == 0) codes.push_back(e.Code());
    return codes;
  }

  FakePage* page = nullptr;
  FakeCamera* camera = nullptr;
  Recorder* a = nullptr;
  Recorder* b = nullptr;
};

TEST_F(CaptureTest, TheFirstPointerGetsEveryRecognizerLaterOnesOnlyTracking) {
  // 0x01 asks for a single tap and 0x10 for tracking.
  a->gesture_flags_ = 0x11;
  ASSERT_EQ(0, a->CaptureTouch(0, 3, 0));
  InputListener* tap = On(front(), 3, kTapListenerKey);
  InputListener* track = On(front(), 3, kTrackListenerKey);
  ASSERT_NE(nullptr, tap);
  ASSERT_NE(nullptr, track);
  EXPECT_EQ(1u, static_cast<TapRecognizer*>(tap)->wanted_taps_);
  // The widget already holds pointer 3, so pointer 5 gets no tap recognizer. Tracking is attached
  // again because one recognizer follows all of the widget's pointers.
  ASSERT_EQ(0, a->CaptureTouch(0, 5, 0));
  EXPECT_EQ(nullptr, On(front(), 5, kTapListenerKey));
  EXPECT_EQ(track, On(front(), 5, kTrackListenerKey)) << "the same shared recognizer";
  EXPECT_EQ(2u, a->capture_map_.size());
  EXPECT_EQ(a, environment->capture(0, 5).owner);
}

TEST_F(CaptureTest, TrackingStartsAtOnceWithoutTapsOrHolds) {
  struct Case {
    uint32_t flags;
    float threshold;
  };
  // With tracking alone the threshold is 0 and the first movement starts a track. As soon as a
  // hold (0x14) or a tap (0x11) is wanted too, the finger must first move 2.3, which leaves room
  // for the other gesture.
  constexpr Case kCases[] = {{0x10, 0.0f}, {0x14, 2.3f}, {0x11, 2.3f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    Recorder w(page);
    w.gesture_flags_ = c.flags;
    ASSERT_EQ(0, w.CaptureTouch(0, 1, 0));
    auto* track = static_cast<TouchTrackRecognizer*>(On(front(), 1, kTrackListenerKey));
    ASSERT_NE(nullptr, track);
    EXPECT_EQ(c.threshold, track->params_.startThreshold);
    // Released with notice, so the listeners are marked, and then swept. The next pass uses the
    // same channel with a new widget and must not find this one's entries.
    ASSERT_EQ(0, w.ReleaseTouchCapture(0, 1, 1));
    front().SweepChannel(1);
  }
}

TEST_F(CaptureTest, ARearCaptureAttachesNothing) {
  // All eight low flags are set, so the empty channels show that the panel, and not a missing
  // flag, is what stops the recognizers.
  a->gesture_flags_ = 0xFF;
  ASSERT_EQ(0, a->CaptureTouch(1, 2, 0));
  for (int32_t c = 0; c < 8; ++c) EXPECT_TRUE(rear().channel(c).empty());
  EXPECT_EQ(a, environment->capture(1, 2).owner);
}

TEST_F(CaptureTest, CaptureAndReleaseRaiseTheirCallbacksAtOnceAndQueueTheirEvents) {
  ASSERT_EQ(0, a->CaptureTouch(0, 4, 0));
  // The callback has been raised by the time the capture returns, while the event waits in the
  // queue. The change value 40 stands for panel 0, pointer 4, without notice.
  EXPECT_EQ((std::vector<int32_t>{0x20040007}), a->fired);
  EXPECT_EQ((std::vector<int32_t>{40}), a->changes);
  EXPECT_EQ((std::vector<uint32_t>{0x801}), Queued());
  // Capturing a pointer the widget already holds succeeds but raises and queues nothing, so a
  // caller may repeat it.
  ASSERT_EQ(0, a->CaptureTouch(0, 4, 0)) << "already held";
  EXPECT_EQ(1u, a->fired.size()) << "no second callback";
  EXPECT_TRUE(Queued().empty());
  ASSERT_EQ(0, a->ReleaseTouchCapture(0, 4, 0));
  EXPECT_EQ((std::vector<int32_t>{0x20040007, 0x20040008}), a->fired);
  EXPECT_EQ((std::vector<int32_t>{40, 40}), a->changes);
  EXPECT_EQ((std::vector<uint32_t>{0x802}), Queued());
  EXPECT_EQ(nullptr, environment->capture(0, 4).owner);
  EXPECT_EQ(-1, a->ReleaseTouchCapture(0, 4, 0)) << "not held any more";
  // The valid ranges are panels 0 and 1 and pointers 0 to 7; the values tried here are the first
  // ones past each end.
  EXPECT_EQ(-1, a->CaptureTouch(2, 0, 0)) << "no such panel";
  EXPECT_EQ(-1, a->CaptureTouch(0, 8, 0)) << "no such pointer";
  WidgetBase loose(nullptr);
  EXPECT_EQ(-1, loose.CaptureTouch(0, 0, 0)) << "no environment";
}

TEST_F(CaptureTest, ANotifiedReleaseMarksThePointersListenersAndNotesIt) {
  // Tap, hold and tracking together; the hold and the track are looked at below.
  a->gesture_flags_ = 0x15;
  ASSERT_EQ(0, a->CaptureTouch(0, 2, 0));
  ASSERT_NE(nullptr, On(front(), 2, kHoldListenerKey));
  ASSERT_EQ(0, a->ReleaseTouchCapture(0, 2, 1));
  EXPECT_EQ(nullptr, On(front(), 2, kHoldListenerKey));
  EXPECT_EQ(nullptr, On(front(), 2, kTrackListenerKey));
  // Pointer 2 with notice gives 2 * 10 + 1 = 21.
  EXPECT_EQ(21, a->changes.back());
}

TEST_F(CaptureTest, AnotherWidgetsCaptureTakesThePointer) {
  // Only the first widget wants a tap. The second has no gesture flags, so an empty tap key after
  // its capture means the first one's listener was removed and none took its place.
  a->gesture_flags_ = 0x01;
  ASSERT_EQ(0, a->CaptureTouch(0, 1, 0));
  ASSERT_EQ(0, b->CaptureTouch(0, 1, 0));
  EXPECT_EQ(b, environment->capture(0, 1).owner);
  EXPECT_TRUE(a->capture_map_.empty());
  // The loser is told through the normal release callback, though it never asked for the release
  // itself.
  EXPECT_EQ(0x20040008, a->fired.back());
  EXPECT_EQ(nullptr, On(front(), 1, kTapListenerKey)) << "a's tap went with its capture";
}

TEST_F(CaptureTest, AnExclusiveCaptureReleasesThePanelsOtherPointers) {
  ASSERT_EQ(0, b->CaptureTouch(0, 0, 0));
  ASSERT_EQ(0, b->CaptureTouch(0, 6, 0));
  ASSERT_EQ(0, b->CaptureTouch(1, 6, 0));
  // The last argument makes the capture exclusive on its panel.
  ASSERT_EQ(0, a->CaptureTouch(0, 3, 1));
  EXPECT_EQ(nullptr, environment->capture(0, 0).owner);
  EXPECT_EQ(nullptr, environment->capture(0, 6).owner);
  EXPECT_EQ(b, environment->capture(1, 6).owner) << "the other panel keeps its captures";
  // The first three values are the captures 0, 60 and 1060. Then come the two releases on panel 0,
  // each with the notify digit set: 1 for pointer 0 and 61 for pointer 6.
  EXPECT_EQ((std::vector<int32_t>{0, 60, 1060, 1, 61}), b->changes) << "released with notice";
}

TEST_F(CaptureTest, ReleaseAllCapturesAndDetachingReleaseEverything) {
  // With nothing captured the call reports -1, so a caller can tell an idle widget from one that
  // let go of something.
  EXPECT_EQ(-1, a->ReleaseAllCaptures(0));
  ASSERT_EQ(0, a->CaptureTouch(0, 0, 0));
  ASSERT_EQ(0, a->CaptureTouch(1, 7, 0));
  EXPECT_EQ(0, a->ReleaseAllCaptures(0));
  EXPECT_TRUE(a->capture_map_.empty());
  ASSERT_EQ(0, a->CaptureTouch(0, 2, 0));
  // Both ways for a widget to end have to clear the environment's capture entry, which otherwise
  // would go on pointing at it: Destroy here, and plain deletion below.
  a->Destroy();
  EXPECT_EQ(nullptr, environment->capture(0, 2).owner) << "a destroyed widget holds nothing";
  ASSERT_EQ(0, b->CaptureTouch(0, 3, 0));
  delete b;
  // The fixture's pointer is cleared because the widget behind it is gone.
  b = nullptr;
  EXPECT_EQ(nullptr, environment->capture(0, 3).owner) << "nor does one deleted at once";
}

TEST_F(CaptureTest, CaptureWithAModeThatCannotStartReleasesAgain) {
  a->SetTouchTrackMode(0x110);
  // The pointer's manipulation record is still in use by b when a takes it.
  ASSERT_EQ(0, b->CaptureTouch(0, 5, 0));
  // Keeps the manipulation record of pointer 5 busy, so the capture below can take the pointer but
  // cannot start its track.
  ASSERT_NE(nullptr, environment->AcquireManipulation(&environment->capture(0, 5)));
  // The capture is made first and undone after the failure, which is why both callbacks are seen.
  // The mode is not undone: the new one stays in force and the previous one stays in the saved
  // field.
  EXPECT_EQ(-1, a->CaptureTouchWithMode(0, 5, 0x120));
  EXPECT_EQ(0x120, a->one_pointer_mode_) << "the new mode stays";
  EXPECT_EQ(0x110, a->saved_one_pointer_mode_) << "the previous one is kept";
  EXPECT_EQ(nullptr, environment->capture(0, 5).owner);
  EXPECT_EQ((std::vector<int32_t>{0x20040007, 0x20040008}), a->fired);
}

TEST_F(CaptureTest, DropTouchEndsTheManipulationOrTheCapture) {
  a->SetTouchTrackMode(0x110);
  // The temporary mode 0x120 replaces 0x110, which is put aside until the manipulation ends.
  ASSERT_EQ(0, a->CaptureTouchWithMode(0, 2, 0x120));
  ASSERT_NE(nullptr, a->first_manipulation_);
  // With 0 as the last argument only the manipulation ends and the widget goes on holding the
  // pointer. With 1, further down, the capture itself is released.
  EXPECT_EQ(0, a->DropTouch(0, 2, 0));
  EXPECT_EQ(nullptr, a->first_manipulation_);
  EXPECT_EQ(0x110, a->one_pointer_mode_) << "the saved mode is back";
  // -1 means that no mode is saved. 0 would not do as the mark, since it is itself a mode: no
  // tracking.
  EXPECT_EQ(-1, a->saved_one_pointer_mode_);
  EXPECT_EQ(a, environment->capture(0, 2).owner) << "the capture stays";
  EXPECT_EQ(-1, a->DropTouch(0, 2, 0)) << "no manipulation left";
  EXPECT_EQ(0, a->DropTouch(0, 2, 1));
  EXPECT_EQ(nullptr, environment->capture(0, 2).owner);
  EXPECT_EQ(-1, a->DropTouch(0, 2, 1));
}

TEST_F(CaptureTest, TheAttachSettingsOfEachKind) {
  struct Case {
    uint32_t flags;
    uint32_t wanted_taps;
    uint8_t repeat;
    uint32_t hold_ms;
  };
  // Taps use 0x01 for one and 0x02 for two; holds use 0x04 for a single hold at 500 ms and 0x08
  // for a repeating one at 300 ms. When both bits of a pair are set the higher one decides, so
  // 0x03 wants two taps and 0x0C repeats.
  constexpr Case kCases[] = {
      {0x01 | 0x04, 1, 0, 500}, {0x02 | 0x08, 2, 1, 300}, {0x03 | 0x0C, 2, 1, 300}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    Recorder w(page);
    auto tap = w.AttachTapRecognizer(0, 6, c.flags, nullptr);
    auto hold = w.AttachHoldRecognizer(0, 6, c.flags, nullptr);
    ASSERT_NE(nullptr, tap.Get());
    ASSERT_NE(nullptr, hold.Get());
    EXPECT_EQ(c.wanted_taps, static_cast<TapRecognizer*>(tap.Get())->wanted_taps_);
    EXPECT_EQ(c.repeat, static_cast<HoldRecognizer*>(hold.Get())->repeat_);
    EXPECT_EQ(c.hold_ms, static_cast<HoldRecognizer*>(hold.Get())->params_.holdTime);
    // A second attach by the same widget gives back the recognizer already there and makes no new
    // one.
    EXPECT_EQ(tap.Get(), w.AttachTapRecognizer(0, 6, c.flags, nullptr).Get()) << "found again";
    // Listeners are filed under their widget's address, and the next pass may build its widget at
    // the same one. Marking and sweeping keeps it from finding these again.
    w.RemoveTouchListeners(0, 6, 0xFF);
    front().SweepChannel(6);
  }
}

TEST_F(CaptureTest, ARecognizerAttachesUnderItsKeyOnlyOncePerChannel) {
  // Another widget's listener holds the key on the channel: nothing attaches.
  auto other = Attach(front(), 4, kTapListenerKey,
                      NewForTest<TapRecognizer>(0, 4, reinterpret_cast<uintptr_t>(b)));
  // The key is taken by an owner other than this widget, so the answer is an empty reference; the
  // other's recognizer is not handed out.
  EXPECT_EQ(nullptr, a->AttachTapRecognizer(0, 4, 0x01, nullptr).Get());
  EXPECT_EQ(nullptr, a->AttachTapRecognizer(2, 4, 0x01, nullptr).Get()) << "no such panel";
}

TEST_F(CaptureTest, FlickRecognizersGetTheCamerasViewOrTheGivenArea) {
  auto front_flick = a->AttachFlickRecognizer(0, 1, 0x40, nullptr);
  auto* f = static_cast<FlickRecognizer*>(front_flick.Get());
  ASSERT_NE(nullptr, f);
  // No area was given, so the view of 960 x 544 is used. With an area, as for the rear panel
  // below, its own width of 30 is taken.
  EXPECT_EQ(960.0f, f->params_.area.GetWidth());
  EXPECT_EQ(544.0f, f->params_.area.GetHeight());
  EXPECT_EQ(2, f->params_.axisMode);
  EXPECT_EQ(2.3f, f->params_.sampleStep) << "0 takes the default";
  EXPECT_EQ(80.0f, f->params_.longFlingParam);
  EXPECT_EQ(500.0f, f->params_.longFlingSpeed);
  EXPECT_NE(front_flick.Get(), a->AttachFlickRecognizer(0, 2, 0x40, nullptr).Get())
      << "one per pointer on the front panel";
  const Rect area(10, 20, 30, 40);
  auto rear1 = a->AttachFlickRecognizer(1, 1, 0x40, &area);
  auto rear2 = a->AttachFlickRecognizer(1, 6, 0x40, &area);
  ASSERT_NE(nullptr, rear1.Get());
  EXPECT_EQ(rear1.Get(), rear2.Get()) << "one shared on the rear panel";
  // The shared rear recognizer is of another class than the front one, and its settings are read
  // back through a copy.
  FlickParams configured;
  static_cast<MultiFlickRecognizer*>(rear1.Get())->GetFlickParams(&configured);
  EXPECT_EQ(30.0f, configured.area.GetWidth());
  EXPECT_EQ(8.0f, configured.sampleStep) << "the multi-pointer default";
  EXPECT_EQ(250.0f, configured.flingSpeed);
}

TEST_F(CaptureTest, TrackingAndCaptureRecognizersByPanel) {
  // The panel decides the class: the front gets TouchTrackRecognizer and the rear
  // TouchTrackRecognizerB. The casts give null for a wrong class.
  auto front_track = a->AttachTouchTrackRecognizer(0, 0, 0x10, nullptr);
  auto rear_track = a->AttachTouchTrackRecognizer(1, 0, 0x10, nullptr);
  EXPECT_NE(nullptr, dynamic_cast<TouchTrackRecognizer*>(front_track.Get()));
  EXPECT_NE(nullptr, dynamic_cast<TouchTrackRecognizerB*>(rear_track.Get()));
  // On the rear panel one tracking recognizer serves every pointer tried, so pointer 3 gets the
  // one made for pointer 0.
  EXPECT_EQ(rear_track.Get(), a->AttachTouchTrackRecognizer(1, 3, 0x10, nullptr).Get());
  auto c0 = a->AttachTouchCaptureRecognizer(0, 0, 0x80, nullptr);
  auto c1 = a->AttachTouchCaptureRecognizer(0, 1, 0x80, nullptr);
  EXPECT_NE(c0.Get(), c1.Get()) << "one per pointer on the front panel";
  auto r0 = a->AttachTouchCaptureRecognizer(1, 0, 0x80, nullptr);
  EXPECT_EQ(r0.Get(), a->AttachTouchCaptureRecognizer(1, 5, 0x80, nullptr).Get());
  // A gesture of two pointers needs one recognizer that sees both, so it is shared between
  // pointers even on the front panel.
  auto two = a->AttachTwoPointerTrackRecognizer(0, 0, 0x20, nullptr);
  EXPECT_EQ(two.Get(), a->AttachTwoPointerTrackRecognizer(0, 4, 0x20, nullptr).Get());
}

// With the global heap exhausted no recognizer can be made: every attach
// answers an empty reference and adds nothing (the track recognizer was
// written to unchecked, and a pad recognizer polled unchecked), and a
// capture goes on without its recognizers.
TEST_F(CaptureTest, WithTheHeapExhaustedNoRecognizerIsAttachedAndNothingCrashes) {
  a->SetGestureFlags(0x01 | 0x04 | 0x10 | 0x20 | 0x40, 1);
  {
    // Declared before the fill and therefore destroyed after it: the recorder is in place for as
    // long as the heap is full.
    ScopedAbortRecorder aborts;
    GlobalHeapFill fill;
    struct Case {
      const char* name;
      SharedRef<InputListener> (*attach)(WidgetBase* w);
    };
    // Each entry attaches one kind, so a failure names the kind at fault. The two panels have
    // separate tracking entries because they make different classes.
    const Case kCases[] = {
        {"tap", [](WidgetBase* w) { return w->AttachTapRecognizer(0, 6, 0x01, nullptr); }},
        {"hold", [](WidgetBase* w) { return w->AttachHoldRecognizer(0, 6, 0x04, nullptr); }},
        {"front track",
         [](WidgetBase* w) { return w->AttachTouchTrackRecognizer(0, 6, 0x10, nullptr); }},
        {"rear track",
         [](WidgetBase* w) { return w->AttachTouchTrackRecognizer(1, 6, 0x10, nullptr); }},
        {"two pointers",
         [](WidgetBase* w) { return w->AttachTwoPointerTrackRecognizer(0, 6, 0x20, nullptr); }},
        {"flick", [](WidgetBase* w) { return w->AttachFlickRecognizer(0, 6, 0x40, nullptr); }},
        {"capture",
         [](WidgetBase* w) { return w->AttachTouchCaptureRecognizer(0, 6, 0x80, nullptr); }},
        {"pad tap", [](WidgetBase* w) { return w->AttachPadTapRecognizer(0, 0x01); }},
        {"pad hold", [](WidgetBase* w) { return w->AttachPadHoldRecognizer(0, 0x04); }},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(nullptr, c.attach(a).Get());
    }
    (void)a->CaptureTouch(0, 7, 0);
    // Capturing runs the normal attach path with the tracking flag set, and has to get through it
    // with nothing attached.
    EXPECT_EQ(nullptr, On(front(), 7, kTrackListenerKey));
    (void)a->ReleaseTouchCapture(0, 7, 0);
  }
  // The inner scope has ended, so the heap has room again. The same widget, channel and kind now
  // work, which shows that the failures left nothing behind to block the key.
  EXPECT_NE(nullptr, a->AttachTouchTrackRecognizer(0, 6, 0x10, nullptr).Get())
      << "with room again the recognizer is made";
}

TEST_F(CaptureTest, AttachWithParametersFindsTheKeyOfTheHighestFlag) {
  struct Case {
    uint32_t flags;
    int32_t key;
  };
  // Every flag set here but the last has a lower bit beside the deciding one. 0x41, for instance,
  // holds flick and tap and must answer with the flick recognizer.
  constexpr Case kCases[] = {{0x80 | 0x01, kTouchCaptureListenerKey}, {0x41, kFlickListenerKey},
                             {0x21, kTwoPointerListenerKey},         {0x11, kTrackListenerKey},
                             {0x05, kHoldListenerKey},                {0x02, kTapListenerKey}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    Recorder w(page);
    TapParams params;
    params.tolerance = 3.0f;
    auto ref = w.AttachRecognizersWithParams(0, 7, c.flags, &params);
    ASSERT_NE(nullptr, ref.Get());
    EXPECT_EQ(ref.Get(), On(front(), 7, c.key));
    if (c.key == kTapListenerKey) {
      EXPECT_EQ(3.0f, static_cast<TapRecognizer*>(ref.Get())->params_.tolerance);
    }
    // Removes this widget's listeners from all eight channels by its address before it goes out of
    // scope; the sweep then clears channel 7 for the next pass.
    for (int32_t ch = 0; ch < 8; ++ch) (void)front().RemoveAllOf(ch, reinterpret_cast<uintptr_t>(&w));
    front().SweepChannel(7);
  }
  // No flag means no key to look up, so the reference is empty.
  EXPECT_EQ(nullptr, a->AttachRecognizersWithParams(0, 7, 0, nullptr).Get()) << "key 0";
}

TEST_F(CaptureTest, RemoveTouchListenersNeverRemovesTheCaptureRecognizer) {
  a->AttachRecognizers(0, 3, 0xFF);
  // A mask of just the capture flag is ignored, so nothing may be marked afterwards.
  a->RemoveTouchListeners(0, 3, 0x80);
  // Eight flags give six entries, since the two tap flags share one key and so do the two hold
  // flags.
  EXPECT_EQ(6u, front().channel(3).size());
  for (const auto& [key, entry] : front().channel(3)) EXPECT_EQ(0, entry.marked) << key;
  // The full mask marks the others but still passes over the capture recognizer.
  a->RemoveTouchListeners(0, 3, 0xFF);
  EXPECT_NE(nullptr, On(front(), 3, kTouchCaptureListenerKey));
  EXPECT_EQ(nullptr, On(front(), 3, kTrackListenerKey));
  EXPECT_EQ(nullptr, On(front(), 3, kFlickListenerKey));
  a->RemoveTouchListeners(0, 8, 0xFF);  // no such pointer: nothing
}

TEST_F(CaptureTest, PadGesturesAttachOnThePadSource) {
  // The pad has its own source, but the flags mean the same as for touch: a double tap, and a
  // single hold of 500 ms.
  a->StartPadGestures(0, 0x02 | 0x04);
  InputListener* tap = On(pad(), 0, kTapListenerKey);
  InputListener* hold = On(pad(), 0, kHoldListenerKey);
  ASSERT_NE(nullptr, tap);
  ASSERT_NE(nullptr, hold);
  EXPECT_EQ(2u, static_cast<PadTapRecognizer*>(tap)->wanted_taps_);
  EXPECT_EQ(0, static_cast<PadHoldRecognizer*>(hold)->repeat_);
  EXPECT_EQ(500u, static_cast<PadHoldRecognizer*>(hold)->params_.holdTime);
  EXPECT_EQ(0x74u, static_cast<PadHoldRecognizer*>(hold)->params_.finalResult);
  // The key is already held by this widget's recognizer, so that one is set up anew in place: it
  // now repeats, and its time drops from 500 to 300 ms.
  a->StartPadGestures(0, 0x08);
  EXPECT_EQ(hold, On(pad(), 0, kHoldListenerKey));
  EXPECT_EQ(1, static_cast<PadHoldRecognizer*>(hold)->repeat_);
  EXPECT_EQ(300u, static_cast<PadHoldRecognizer*>(hold)->params_.holdTime);
  // The mask names both hold flags and no tap flag, so only the hold key is marked and the tap
  // recognizer stays attached.
  a->RemovePadListeners(0, 0x0C);
  EXPECT_EQ(nullptr, On(pad(), 0, kHoldListenerKey));
  EXPECT_EQ(tap, On(pad(), 0, kTapListenerKey));
  a->RemovePadListeners(0, 0x03);
  EXPECT_EQ(nullptr, On(pad(), 0, kTapListenerKey));
}

}  // namespace
}  // namespace qel::widget
