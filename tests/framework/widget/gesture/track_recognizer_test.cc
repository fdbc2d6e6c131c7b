// The pointer-set layer and the one- and two-pointer tracking recognizers,
// with touches scripted through the real panels and the front touch
// source's table. A tracking recognizer sits on the channels of the
// pointers its widget holds, from the frame each went down (one attached
// to a pointer that is not touching gives up at once). So the tests do what
// the environment does after delivering the touch that was captured: add
// the recognizer to the channel and run the table's pass for new listeners.
#include <gtest/gtest.h>

#include <bit>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/gesture/hold_recognizer.h"
#include "framework/widget/gesture/tap_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer.h"
#include "framework/widget/gesture/two_pointer_track_recognizer.h"
#include "framework/widget/input/listener_table.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"

namespace qel::widget {
namespace {

using testing::Capturer;
using testing::Gesture;
using testing::GestureTest;


class TrackTest : public GestureTest {
 protected:
  // The codes posted, repeats of one code folded into one.
  std::vector<uint32_t> FoldedCodes() const {
    // Folds neighbours only: start, move, move, end becomes start, move, end, while a code that
    // comes back after another one is listed again. Tests can so compare the order of codes
    // without counting frames.
    std::vector<uint32_t> out;
    for (const Gesture& g : gestures) {
      if (out.empty() || out.back() != g.code) out.push_back(g.code);
    }
    return out;
  }
  // The table's pass for listeners added since its last one.
  void PassForNewListeners() {
    // The 1 limits the pass to channels with a newly added listener, so the others do not get a
    // second step in this frame. TakeEvents then brings the posted gestures into the list, and a
    // test can check them straight after the call.
    front().Dispatch(&InputManager::GetRecord(), 1);
    TakeEvents();
  }
  void JoinChannel(const SharedRef<Listener>& ref, int32_t channel, int32_t key) {
    ASSERT_EQ(0, front().Add(channel, key, ref));
    PassForNewListeners();
  }
  // A one-pointer recognizer on the pointer, in this frame.
  SharedRef<Listener> Track(int32_t pointer, float threshold) {
    auto ref = Attach(front(), pointer, kTrackListenerKey,
                      NewForTest<TouchTrackRecognizer>(0, pointer, id()));
    // Set before the pass, because that pass gives the recognizer its first Update; a threshold
    // changed afterwards would come too late for the frame of the press.
    static_cast<TouchTrackRecognizer*>(ref.Get())->params_.startThreshold = threshold;
    PassForNewListeners();
    return ref;
  }
  SharedRef<Listener> MakeCapturer() {
    return SharedRef<Listener>(SharedRef<Capturer>::Adopt(NewForTest<Capturer>(id())));
  }
};

TEST_F(TrackTest, PointersStayThenTheLowestNewJoinThenTheHighestGo) {
  struct Case {
    const char* name;
    int32_t max;
    uint32_t tracked;
    uint32_t channels;
    uint32_t previous_channels;
    uint32_t expected;
  };
  // Pointers already tracked and still among the channels keep their place, then free places go to
  // the lowest new bits. With max 2, tracked bit 4 and channels 0, 4 and 6, bit 4 stays, bit 0
  // takes the free place and bit 6 is left out. Two tracked bits under max 1 lose the higher one,
  // so 2 and 6 become 2.
  constexpr Case kCases[] = {
      {"a followed pointer stays", 1, 1u << 3, 1u << 1 | 1u << 3, 0, 1u << 3},
      {"the lowest new one joins", 1, 0, 1u << 1 | 1u << 2 | 1u << 5, 0, 1u << 1},
      {"a pointer that left is replaced", 1, 1u << 1, 1u << 2 | 1u << 5, 1u << 1, 1u << 2},
      {"two: one stays, the lowest joins", 2, 1u << 4, 1u << 0 | 1u << 4 | 1u << 6, 1u << 4,
       1u << 0 | 1u << 4},
      {"two: both stay", 2, 1u << 3 | 1u << 5, 1u << 1 | 1u << 3 | 1u << 5, 0, 1u << 3 | 1u << 5},
      {"too many: the highest goes", 1, 1u << 2 | 1u << 6, 1u << 2 | 1u << 6, 0, 1u << 2},
      {"channels as before change nothing", 1, 1u << 7, 1u << 1, 1u << 1, 1u << 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TouchTrackRecognizer one(0, 0, id());
    TwoPointerTrackRecognizer two(0, 0, id());
    MultiPointerRecognizer& r = c.max == 1 ? static_cast<MultiPointerRecognizer&>(one) : two;
    r.tracked_mask_ = c.tracked;
    r.channel_mask_ = c.channels;
    r.previous_channel_mask_ = c.previous_channels;
    // The answer is the number of tracked pointers after the change. In the last case the channels
    // equal the previous ones, so bit 7 stays tracked although it is not among them, and the
    // answer is still 1.
    EXPECT_EQ(std::popcount(c.expected), r.SetPointerMask(c.channels));
    EXPECT_EQ(c.expected, r.tracked_mask_);
  }
}

TEST_F(TrackTest, FurtherUpdatesOfAFrameAnswerTheFramesResult) {
  TouchTrackRecognizer track(0, 0, id());
  // A count of 1 stands for a frame whose work is done. A recognizer on several channels is
  // offered the input once per channel, so the later calls must repeat the stored answer and not
  // move its state again; a null record is enough for that. PrepareFrame opens the next frame by
  // setting the count to 0.
  track.step_count_ = 1;
  track.last_result_ = kGestureClaim;
  EXPECT_EQ(kGestureClaim, track.Update(nullptr, 3));
  EXPECT_EQ(2u, track.step_count_);
  EXPECT_EQ(0u, track.tracked_mask_) << "no work done";
  track.PrepareFrame();
  EXPECT_EQ(0u, track.step_count_);
}

struct StartCase {
  const char* name;
  float threshold;  // units of 8.75 pixels: 1.6 is 14 pixels
  const char* script;
  std::vector<uint32_t> codes;
  uint32_t start_ms;
};

class TrackStartTest : public TrackTest, public ::testing::WithParamInterface<StartCase> {};

// From 490 to 503 is 13 pixels, short of 14; 504 makes exactly 14, and the start is posted in the
// frame at 100 ms. The lift at 200 ms then gives the end, but a track that did not start posts no
// end either.
TEST_P(TrackStartTest, StartsOnceThePointerMovedTheThresholdInclusive) {
  const StartCase& c = GetParam();
  Script(c.script);
  RunUntil(30);  // the press
  auto ref = Track(0, c.threshold);
  RunUntil(300);
  EXPECT_EQ(c.codes, FoldedCodes());
  if (!gestures.empty()) {
    EXPECT_EQ(c.start_ms, gestures.front().at_ms);
  }
  for (const Gesture& g : gestures) {
    EXPECT_EQ(0, g.x) << "the pointer index";
    EXPECT_EQ(0u, g.index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TrackStartTest,
    ::testing::Values(
        StartCase{"exactly the threshold", 1.6f,
                  "20ms touch front 1:490,200\n60ms touch front 1:503,200\n"
                  "100ms touch front 1:504,200\n200ms touch front\n",
                  {kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd}, 100},
        StartCase{"short of the threshold", 1.6f,
                  "20ms touch front 1:490,200\n60ms touch front 1:503,200\n200ms touch front\n", {},
                  0},
        StartCase{"a threshold of 0 starts on the first frame after the press", 0.0f,
                  "20ms touch front 1:490,200\n200ms touch front\n",
                  {kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd}, 50},
        StartCase{"released before it starts", 0.0f,
                  "20ms touch front 1:490,200\n25ms touch front\n", {}, 0}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
      return testing::CaseName(info.param.name);
    });

TEST_F(TrackTest, ClaimingThePointerRemovesItsTapAndHold) {
  Script("20ms touch front 1:490,200\n90ms touch front\n");
  RunUntil(30);
  auto tap = Attach(front(), 0, kTapListenerKey, NewForTest<TapRecognizer>(0, 0, id()));
  auto hold = Attach(front(), 0, kHoldListenerKey, NewForTest<HoldRecognizer>(0, 0, id()));
  auto track = Track(0, 0.0f);
  RunUntil(70);
  ASSERT_EQ((std::vector<uint32_t>{kGestureTrackStart, kGestureTrackMove}), FoldedCodes());
  ASSERT_EQ(1u, front().channel(0).size());
  EXPECT_EQ(kTrackListenerKey, front().channel(0).begin()->first);
  RunUntil(400);
  EXPECT_EQ((std::vector<uint32_t>{kGestureTrackStart, kGestureTrackMove, kGestureTrackEnd}),
            FoldedCodes())
      << "no tap and no hold";
}

// Touch n of the script has pointer index n - 1, and the others keep theirs when one is lifted.
// The recognizer sits on pointers 1, 2 and 5 and follows 1, the lowest. When touch 2 goes at 190
// ms, pointer 2 takes over with Resumed, and there is no end and no new start.
TEST_F(TrackTest, WhenTheFollowedPointerEndsTheNextIsFollowedAtOnce) {
  Script(
      "20ms touch front 1:100,100 2:200,100 3:300,100 4:400,100 5:500,100 6:600,100\n"
      "190ms touch front 1:100,100 3:300,100 4:400,100 5:500,100 6:600,100\n");
  RunUntil(30);
  auto ref = Attach(front(), 1, kTrackListenerKey, NewForTest<TouchTrackRecognizer>(0, 1, id()));
  static_cast<TouchTrackRecognizer*>(ref.Get())->params_.startThreshold = 0.0f;
  ASSERT_EQ(0, front().Add(2, kTrackListenerKey, ref));
  ASSERT_EQ(0, front().Add(5, kTrackListenerKey, ref));
  PassForNewListeners();
  RunUntil(230);
  std::vector<std::pair<uint32_t, int32_t>> around;
  for (const Gesture& g : gestures) {
    // Frames are 1/60 s apart, so the window opens with the one at 183 ms, the last before the
    // lift. It still reports pointer 1; the 200 ms frame posts both Resumed and a move for pointer
    // 2.
    if (g.at_ms >= 183) around.emplace_back(g.code, g.x);
  }
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {kGestureTrackMove, 1}, {kGestureTrackResumed, 2}, {kGestureTrackMove, 2},
      {kGestureTrackMove, 2}, {kGestureTrackMove, 2}};
  EXPECT_EQ(expected, around);
  EXPECT_EQ(1u << 2, static_cast<TouchTrackRecognizer*>(ref.Get())->tracked_mask_);
  EXPECT_EQ(1u << 2 | 1u << 5, ref->channel_mask_) << "the ended pointer's channel was left";
}

TEST_F(TrackTest, ACaptureByAnotherListenerSuspendsTracking) {
  Script("20ms touch front 1:490,200\n400ms touch front\n");
  RunUntil(30);
  auto ref = Track(0, 0.0f);
  auto capturer = MakeCapturer();
  auto* c = static_cast<Capturer*>(capturer.Get());
  RunUntil(100);
  ASSERT_EQ(0, front().Add(0, kTouchCaptureListenerKey, capturer));
  RunUntil(200);
  EXPECT_EQ(3, static_cast<TouchTrackRecognizer*>(ref.Get())->state_);
  EXPECT_EQ(1, static_cast<TouchTrackRecognizer*>(ref.Get())->captured_by_other_);
  c->capturing = false;
  RunUntil(300);
  c->capturing = true;
  // The touch is lifted at 400 ms during the second capture, so the end follows the suspension
  // directly, without a resume between them.
  RunUntil(450);
  EXPECT_EQ((std::vector<uint32_t>{kGestureTrackStart, kGestureTrackMove, kGestureTrackSuspended,
                                   kGestureTrackResumed, kGestureTrackMove, kGestureTrackSuspended,
                                   kGestureTrackEnd}),
            FoldedCodes());
  // Counted on the raw list, because FoldedCodes would hide a suspension posted again in each
  // captured frame.
  int suspended = 0;
  for (const Gesture& g : gestures) suspended += g.code == kGestureTrackSuspended ? 1 : 0;
  EXPECT_EQ(2, suspended) << "once per capture";
}

TEST_F(TrackTest, AStartedTrackIsEndedByTheDestructor) {
  struct Case {
    const char* name;
    bool captured;
    std::vector<uint32_t> codes;
  };
  const Case kCases[] = {{"tracking", false, {kGestureTrackEnd}},
                         {"tracking while captured", true,
                          {kGestureTrackSuspended, kGestureTrackEnd}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Script("20ms touch front 1:490,200\n");
    RunUntil(30);
    auto ref = Track(0, 0.0f);
    RunUntil(100);
    ASSERT_EQ(2, static_cast<TouchTrackRecognizer*>(ref.Get())->state_);
    gestures.clear();
    auto capturer = MakeCapturer();
    // The owner is written straight into the table and no frame runs afterwards, so the recognizer
    // has no Update in which to notice the capture. Its destructor has to look, and posts
    // Suspended before End.
    if (c.captured) front().owners_[0] = capturer;
    ref.Reset();
    // RemoveAllOf marks the entry and the sweep drops it; with the test's own reference already
    // reset, the destructor runs inside SweepChannel and its events wait for TakeEvents.
    ASSERT_EQ(0, front().RemoveAllOf(0, 0));
    front().SweepChannel(0);  // the table's reference is the last
    TakeEvents();
    EXPECT_EQ(c.codes, FoldedCodes());
    front().owners_[0].Reset();
    Script("0 touch front\n");
    RunUntil(50);
    gestures.clear();
  }
}

TEST_F(TrackTest, TwoPointersStartTogetherAndEndWhenOneGoes) {
  Script(
      "20ms touch front 1:100,100\n100ms touch front 1:100,100 2:300,100\n"
      "190ms touch front 2:300,100\n255ms touch front 2:300,100 3:500,100\n350ms touch front\n");
  RunUntil(30);
  auto ref =
      Attach(front(), 0, kTwoPointerListenerKey, NewForTest<TwoPointerTrackRecognizer>(0, 0, id()));
  auto* two = static_cast<TwoPointerTrackRecognizer*>(ref.Get());
  PassForNewListeners();
  RunUntil(90);
  EXPECT_TRUE(gestures.empty()) << "one pointer posts nothing";
  EXPECT_EQ(1, two->state_);
  RunUntil(110);
  // The second pointer went down at 100 ms, but the recognizer is not on its channel until this
  // call. The start is posted within the same frame and carries both indices, one in x and one in
  // y.
  JoinChannel(ref, 1, kTwoPointerListenerKey);
  ASSERT_FALSE(gestures.empty());
  EXPECT_EQ(kGestureTwoPointerStart, gestures.back().code);
  EXPECT_EQ(0, gestures.back().x);
  EXPECT_EQ(1, gestures.back().y);
  RunUntil(150);
  EXPECT_EQ(ref.Get(), front().channel_owner(0).Get()) << "it holds both channels";
  EXPECT_EQ(ref.Get(), front().channel_owner(1).Get());
  RunUntil(200);
  EXPECT_EQ(kGestureTwoPointerEnd, gestures.back().code) << "the first pointer was lifted";
  EXPECT_EQ(0, gestures.back().x) << "the indices before the change";
  EXPECT_EQ(1, gestures.back().y);
  EXPECT_EQ(1, two->state_) << "waits for a second pointer";
  RunUntil(270);
  // Touch 3 takes the index the lifted first touch left free, hence channel 0. The recognizer
  // stayed on channel 1 meanwhile, so joining is enough for a second start without a new object.
  JoinChannel(ref, 0, kTwoPointerListenerKey);
  RunUntil(400);
  EXPECT_EQ((std::vector<uint32_t>{kGestureTwoPointerStart, kGestureTwoPointerMove,
                                   kGestureTwoPointerEnd, kGestureTwoPointerStart,
                                   kGestureTwoPointerMove, kGestureTwoPointerEnd}),
            FoldedCodes());
  EXPECT_EQ(0, two->state_);
  EXPECT_EQ(0, ref->channel_count_);
}

// Pointers 0 and 1 are followed and pointer 2 waits on its channel as a spare. That spare is the
// difference from the test above: when touch 2 is lifted the pair becomes 0 and 2 and the track
// resumes, where without one it would end.
TEST_F(TrackTest, AReplacedPointerOrAnEndedCaptureResumesTwoPointerTracking) {
  Script(
      "20ms touch front 1:100,100 2:300,100 3:500,100\n"
      "100ms touch front 1:100,100 3:500,100\n");
  RunUntil(30);
  auto ref =
      Attach(front(), 0, kTwoPointerListenerKey, NewForTest<TwoPointerTrackRecognizer>(0, 0, id()));
  ASSERT_EQ(0, front().Add(1, kTwoPointerListenerKey, ref));
  ASSERT_EQ(0, front().Add(2, kTwoPointerListenerKey, ref));
  PassForNewListeners();
  auto capturer = MakeCapturer();
  RunUntil(80);
  ASSERT_EQ((std::vector<uint32_t>{kGestureTwoPointerStart, kGestureTwoPointerMove}), FoldedCodes());
  gestures.clear();
  RunUntil(100);  // the frame that sees the second pointer lifted
  ASSERT_EQ(2u, gestures.size());
  EXPECT_EQ(kGestureTwoPointerResumed, gestures[0].code);
  EXPECT_EQ(kGestureTwoPointerMove, gestures[1].code);
  EXPECT_EQ(0, gestures[1].x);
  EXPECT_EQ(2, gestures[1].y) << "the third pointer took the place of the second";
  gestures.clear();
  // Tracking holds every channel it sits on from its first channel's pass,
  // so another capture must come before it there: a larger key on channel 0.
  ASSERT_EQ(0, front().Add(0, kTouchCaptureListenerKey, capturer));
  RunUntil(150);
  static_cast<Capturer*>(capturer.Get())->capturing = false;
  RunUntil(190);
  EXPECT_EQ((std::vector<uint32_t>{kGestureTwoPointerSuspended, kGestureTwoPointerResumed,
                                   kGestureTwoPointerMove}),
            FoldedCodes());
  gestures.clear();
  ref.Reset();
  // The table may hold the recognizer on more than one channel, so all three are marked and swept
  // before its destructor can be relied on. The capturer no longer captures, so End comes alone,
  // without a Suspended before it.
  for (int32_t c = 0; c < 3; ++c) {
    ASSERT_EQ(0, front().RemoveAllOf(c, 0));
    front().SweepChannel(c);
  }
  TakeEvents();
  EXPECT_EQ(std::vector<uint32_t>{kGestureTwoPointerEnd}, FoldedCodes()) << "the destructor ends it";
}

}  // namespace
}  // namespace qel::widget
