/*
 * Checks TouchPanel from scripted touch reports through to the published tables: event states,
 * positions, slots, cancellation, velocity, sampling regions and platform failures. A frame lets
 * virtual time pass and calls Update, which turns the reports since the last read into at most one
 * event per slot; the current and previous tables then hold the result. TouchPanel's settings
 * outlive a test, so SetUp sets the screen, mapping, mode and callbacks again. Front positions
 * carry an edge correction that back positions lack, which is why expected front y values differ
 * from the script.
 */
#include "framework/runtime/input/touch_panel.h"

#include <string>
#include <vector>

#include "framework/runtime/input/input_result.h"
#include "framework/runtime/maths/rect.h"
#include "platform/input/tov_touch.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

class TouchPanelTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    // Some tests change the mapping and TearDown does not restore it, so it is set again here;
    // with these values one unit is one pixel.
    TouchPanel::SetScreenSize(960, 544);
    TouchPanel::SetScreenMapping(0, 0, 960, 544);
    ASSERT_EQ(0, TouchPanel::Init(0));
    (void)TouchPanel::SetCallback(kTouchPanelFront, nullptr);
    (void)TouchPanel::SetCallback(kTouchPanelBack, nullptr);
    ASSERT_EQ(0, TouchPanel::Enable(kTouchPanelFront));
    ASSERT_EQ(0, TouchPanel::Enable(kTouchPanelBack));
    // The first update sees the start of the report streams.
    Frame();
  }
  void TearDown() override {
    (void)TouchPanel::Disable(kTouchPanelFront);
    (void)TouchPanel::Disable(kTouchPanelBack);
    ScriptedInputTest::TearDown();
  }

  static void Frame(uint32_t us = kFrameUs) {
    Wait(us);
    EXPECT_EQ(0, TouchPanel::Update(nullptr, nullptr, nullptr, nullptr));
  }
  // Only for panels 0 and 1 and slots 0 to 7: GetTouch answers null beyond them, and this
  // dereferences it.
  static const TouchEvent& Touch(int32_t panel, int32_t slot) {
    return *TouchPanel::GetTouch(panel, slot);
  }
  // Runs frames until `until_us` after `origin`; answers the slot's states
  // with repeats folded.
  static std::vector<uint32_t> StatesUntil(uint64_t origin, uint64_t until_us, int32_t slot = 0) {
    std::vector<uint32_t> states;
    while (platform::Clock::NowUs() < origin + until_us) {
      Frame();
      const uint32_t state = Touch(kTouchPanelFront, slot).state;
      if (states.empty() || states.back() != state) states.push_back(state);
    }
    return states;
  }
};

TEST_F(TouchPanelTest, ATouchGoesDownMovesAndLiftsOnEitherPanel) {
  struct Case {
    const char* panel;
    int32_t index;
    int32_t y;  // the front panel's edge correction lifts positions by 10
  };
  for (const Case& c : {Case{"front", kTouchPanelFront, 190}, Case{"back", kTouchPanelBack, 200}}) {
    SCOPED_TRACE(c.panel);
    const std::string p = c.panel;
    // Frames at 16.7, 33.3, 50 and 66.7 ms meet nothing, the down, the move and the lift in turn.
    const uint64_t origin = Load("20ms touch " + p + " 1:100,200,60\n40ms touch " + p +
                                 " 1:110,200\n60ms touch " + p + "\n");
    Frame();
    EXPECT_EQ(kTouchStateNone, Touch(c.index, 0).state);
    Frame();
    const TouchEvent& down = Touch(c.index, 0);
    EXPECT_EQ(kTouchStateDown, down.state);
    EXPECT_EQ(origin + 20000, down.timeStamp);
    EXPECT_EQ(100, down.x);
    EXPECT_EQ(c.y, down.y);
    EXPECT_EQ(60u, down.force);
    EXPECT_EQ(-380, down.cx);
    // Centred units have their origin in the middle of the screen with y pointing up: cx = 100 -
    // 480 = -380, and for the front cy = 272 - 190 = 82.
    EXPECT_EQ(272 - c.y, down.cy);
    Frame();
    EXPECT_EQ(kTouchStateMove, Touch(c.index, 0).state);
    EXPECT_EQ(110, Touch(c.index, 0).x);
    EXPECT_EQ(kTouchStateDown, TouchPanel::GetPreviousTouch(c.index, 0)->state);
    Frame();
    EXPECT_EQ(kTouchStateUp, Touch(c.index, 0).state);
    // The lift report has no position, so the up event repeats the last one.
    EXPECT_EQ(110, Touch(c.index, 0).x);
    Frame();
    EXPECT_EQ(kTouchStateNone, Touch(c.index, 0).state);
    // The other panel saw nothing.
    EXPECT_EQ(kTouchStateNone, Touch(1 - c.index, 0).state);
  }
}

TEST_F(TouchPanelTest, UpdatePublishesTheFourTables) {
  Load("0 touch front 1:100,100\n0 touch back 3:50,50\n");
  Wait();
  const TouchEvent* front = nullptr;
  const TouchEvent* back = nullptr;
  const TouchEvent* frontBefore = nullptr;
  const TouchEvent* backBefore = nullptr;
  ASSERT_EQ(0, TouchPanel::Update(&front, &back, &frontBefore, &backBefore));
  EXPECT_EQ(TouchPanel::GetTouch(0, 0), front);
  EXPECT_EQ(TouchPanel::GetTouch(1, 0), back);
  EXPECT_EQ(TouchPanel::GetPreviousTouch(0, 0), frontBefore);
  EXPECT_EQ(TouchPanel::GetPreviousTouch(1, 0), backBefore);
  EXPECT_EQ(kTouchStateDown, front[0].state);
  EXPECT_EQ(kTouchStateDown, back[0].state);
  EXPECT_EQ(nullptr, TouchPanel::GetTouch(2, 0));
  EXPECT_EQ(nullptr, TouchPanel::GetTouch(0, 8));
  EXPECT_EQ(nullptr, TouchPanel::GetPreviousTouch(-1, 0));
}

TEST_F(TouchPanelTest, DownAndUpWithinOneFrameShowInTwoFrames) {
  // Both reports fall between the frames at 16.7 and 33.3 ms. The down is shown first and the up
  // waits for the next frame, so a quick tap is not lost.
  Load("20ms touch front 1:300,300\n25ms touch front\n");
  Frame();
  Frame();
  EXPECT_EQ(kTouchStateDown, Touch(0, 0).state);
  Frame();
  EXPECT_EQ(kTouchStateUp, Touch(0, 0).state);
  Frame();
  EXPECT_EQ(kTouchStateNone, Touch(0, 0).state);
}

TEST_F(TouchPanelTest, NewTouchesTakeTheLowestFreeSlot) {
  Load("0 touch front 5:10,10 6:20,20\n20ms touch front 6:20,20\n40ms touch front 6:20,20 9:30,30\n");
  Frame();
  EXPECT_EQ(kTouchStateDown, Touch(0, 0).state);
  EXPECT_EQ(kTouchStateDown, Touch(0, 1).state);
  Frame();
  // Touch 5 is gone, but its slot still shows the up in this frame; touch 9 takes slot 0 in the
  // next one, while touch 6 keeps slot 1.
  EXPECT_EQ(kTouchStateUp, Touch(0, 0).state);
  EXPECT_EQ(kTouchStateMove, Touch(0, 1).state);
  Frame();
  EXPECT_EQ(kTouchStateDown, Touch(0, 0).state);
  EXPECT_EQ(30, Touch(0, 0).x);
}

TEST_F(TouchPanelTest, AnOverfullReportKeepsEightTouchesAndTheNinthMakesNoEvent) {
  platform::DebugCapture capture;
  Load("0 touch front 0:10,10 1:20,10 2:30,10 3:40,10 4:50,10 5:60,10 6:70,10 7:80,10 "
       "8:90,10\n");
  Frame();
  for (int slot = 0; slot < kTouchSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(kTouchStateDown, Touch(0, slot).state);
    EXPECT_EQ(10 * (slot + 1), Touch(0, slot).x);
  }
  EXPECT_NE(std::string::npos, capture.Text().find("report of 9 touches, kept 8"));
}

TEST_F(TouchPanelTest, WithoutNewReportsHeldTouchesStayHeld) {
  platform::SetTouchReportPeriodForTesting(10000000);
  Load("10ms touch front 1:200,100\n");
  Frame();
  EXPECT_EQ(kTouchStateDown, Touch(0, 0).state);
  Frame();
  Frame();
  // Only the one report: it is processed again, a move at the last position.
  EXPECT_EQ(kTouchStateMove, Touch(0, 0).state);
  EXPECT_EQ(200, Touch(0, 0).x);
  // A read without any report makes no event, but the touch stays tracked.
  ASSERT_EQ(0, TouchPanel::Disable(kTouchPanelFront));
  Frame();
  EXPECT_EQ(kTouchStateNone, Touch(0, 0).state);
  ASSERT_EQ(0, TouchPanel::Enable(kTouchPanelFront));
  // The touch comes back as a move, not a down, which shows that its slot was kept while the panel
  // was off.
  Frame();
  EXPECT_EQ(kTouchStateMove, Touch(0, 0).state);
}

TEST_F(TouchPanelTest, AStreamInterruptedForAQuarterSecondCancelsItsTouchesOnce) {
  // The stream is off from 40 to 290 ms, a gap of 250 ms. Touch 1 is reported again after it, yet
  // gives no second down; the last down belongs to touch 2 at 450 ms.
  const uint64_t origin = Load(
      "20ms touch front 1:100,100\n40ms touch front off\n290ms touch front 1:100,100\n"
      "400ms touch front\n450ms touch front 2:50,50\n");
  EXPECT_EQ((std::vector<uint32_t>{kTouchStateNone, kTouchStateDown, kTouchStateMove,
                                   kTouchStateCancel, kTouchStateNone, kTouchStateDown}),
            StatesUntil(origin, 450001));
}

TEST_F(TouchPanelTest, SuppressionCancelsEveryNewTouchUntilItEnds) {
  TouchPanel::BeginSuppress(kTouchPanelFront);
  const uint64_t origin = Load(
      "20ms touch front 1:100,100\n100ms touch front\n150ms touch front 2:100,100\n"
      "250ms touch front\n300ms touch front 3:100,100\n");
  // Stops at about 200 ms, while touch 2 is held. Ending the suppression then does not revive it:
  // it stays at none, and touch 3 is the first to go down.
  std::vector<uint32_t> states = StatesUntil(origin, 200000);
  TouchPanel::EndSuppress(kTouchPanelFront);
  TouchPanel::EndSuppress(kTouchPanelFront);  // never more ends than begins
  // Each run folds repeats only within itself, and both can meet at the same state, so the seam is
  // folded here as well.
  for (uint32_t state : StatesUntil(origin, 300001)) {
    if (states.back() != state) states.push_back(state);
  }
  EXPECT_EQ((std::vector<uint32_t>{kTouchStateNone, kTouchStateCancel, kTouchStateNone,
                                   kTouchStateCancel, kTouchStateNone, kTouchStateDown}),
            states);
}

TEST_F(TouchPanelTest, TouchesJudgedAccidentalOrCancelledOnRequestReportOneCancel) {
  // The last field of the first line marks the touch as accidental: one cancel, then none until
  // another touch comes.
  const uint64_t origin = Load(
      "20ms touch front 1:100,100,128,1\n60ms touch front\n100ms touch front 2:100,100\n");
  EXPECT_EQ((std::vector<uint32_t>{kTouchStateNone, kTouchStateCancel, kTouchStateNone,
                                   kTouchStateDown}),
            StatesUntil(origin, 100001));
  Frame();
  EXPECT_EQ(kTouchStateMove, Touch(0, 0).state);
  // Answers how many touches were cancelled, 0 for an unknown panel. The cancel itself shows with
  // the next frame, and the touch stays silent afterwards although it is still held.
  EXPECT_EQ(1u, TouchPanel::CancelTouches(kTouchPanelFront, 1));
  EXPECT_EQ(0u, TouchPanel::CancelTouches(2, 1));
  Frame();
  EXPECT_EQ(kTouchStateCancel, Touch(0, 0).state);
  Frame();
  EXPECT_EQ(kTouchStateNone, Touch(0, 0).state);
}

TEST_F(TouchPanelTest, EdgeCorrectionNearTheFrontPanelsBottom) {
  struct Case {
    const char* line;
    int32_t panel;
    int32_t x, y, cy;
  };
  // The lift is a full 10 up to y 480 and then shrinks over the next 64 rows. At 543 it is 10 x (1
  // - 63 / 64) = 0.16, so 542.84 is cut to 542 and cy is 272 - 542 = -270. The back panel keeps
  // 500.
  const Case cases[] = {
      // 500 - 10 x (1 - (500 - 480) / 64) = 493.125
      {"touch front 1:959,500", 0, 959, 493, -221},
      {"touch front 1:0,100", 0, 0, 90, 182},
      {"touch front 1:10,479", 0, 10, 469, -197},
      {"touch front 1:10,543", 0, 10, 542, -270},
      {"touch back 1:10,500", 1, 10, 500, -228},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Load(std::string("0 ") + c.line + "\n20ms touch " + (c.panel == 0 ? "front" : "back") + "\n");
    Frame();
    EXPECT_EQ(c.x, Touch(c.panel, 0).x);
    EXPECT_EQ(c.y, Touch(c.panel, 0).y);
    EXPECT_EQ(c.cy, Touch(c.panel, 0).cy);
    // Two more frames show the up and then free the slot, so the next case starts in slot 0 with a
    // down.
    Frame();
    Frame();
  }
}

TEST_F(TouchPanelTest, CentredUnitsFollowTheScreenMapping) {
  TouchPanel::SetScreenMapping(0, 0, 1920, 1088);
  int32_t sx = 0, sy = 0;
  TouchPanel::GetScreenScale(&sx, &sy);
  EXPECT_EQ(2, sx);
  EXPECT_EQ(2, sy);
  Load("0 touch back 1:490,262\n");
  Frame();
  EXPECT_EQ(20, Touch(1, 0).cx);
  EXPECT_EQ(20, Touch(1, 0).cy);
  // A mapping without a scale is refused; the last one stays.
  platform::DebugCapture capture;
  // From 480 to 960 are 480 units for 960 pixels, which as a whole-number scale is 0. The empty
  // screen size is refused too.
  TouchPanel::SetScreenMapping(480, 0, 960, 544);
  TouchPanel::SetScreenSize(0, 0);
  TouchPanel::GetScreenScale(&sx, &sy);
  EXPECT_EQ(2, sx);
  uint32_t w = 0, h = 0;
  TouchPanel::GetScreenSize(&w, &h);
  EXPECT_EQ(960u, w);
  EXPECT_EQ(544u, h);
  EXPECT_NE(std::string::npos, capture.Text().find("TouchPanel::SetScreenMapping"));
}

// A touch moving faster and faster: x = 100 + j^2 at j x 16 ms.
std::string AcceleratingTouch() {
  std::string script;
  for (int j = 0; j <= 13; ++j) {
    script += std::to_string(j * 16) + "ms touch front 1:" + std::to_string(100 + j * j) + ",300\n";
  }
  return script;
}

TEST_F(TouchPanelTest, VelocityOverAWindowOfTheHistory) {
  platform::SetTouchReportPeriodForTesting(16000);
  Load(AcceleratingTouch());
  for (int j = 1; j <= 13; ++j) Frame(16000);
  // The speed is the distance to the first sample at least as old as the window, or else to the
  // oldest, divided by that sample's real age. For 100 ms that is j = 6: (269 - 136) / 112 =
  // 1.1875 pixels per millisecond.
  struct Case {
    uint64_t windowMs;
    float expected;
  };
  // The first frame shows the down; the second the move collapsed from two
  // reports; so the stored samples are j = 2..13.
  const Case cases[] = {
      {100, (269.0f - 136.0f) / 112.0f},  // the sample 112 ms old
      {20, (269.0f - 221.0f) / 32.0f},
      {1000, (269.0f - 104.0f) / 176.0f},  // the oldest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowMs);
    float vx = -1, vy = -1;
    ASSERT_EQ(0, TouchPanel::GetVelocity(0, 0, c.windowMs, &vx, &vy));
    EXPECT_FLOAT_EQ(c.expected, vx);
    EXPECT_FLOAT_EQ(0.0f, vy);
    ASSERT_EQ(0, TouchPanel::GetVelocityCentred(0, 0, c.windowMs, &vx, &vy));
    EXPECT_FLOAT_EQ(c.expected, vx);
  }
  float vx = 0, vy = 0;
  EXPECT_EQ(-1, TouchPanel::GetVelocity(2, 0, 50, &vx, &vy));
  EXPECT_EQ(-1, TouchPanel::GetVelocity(0, 8, 50, &vx, &vy));
  ASSERT_EQ(0, TouchPanel::GetVelocity(0, 1, 50, &vx, &vy));  // no history
  EXPECT_EQ(0.0f, vx);
}

TEST_F(TouchPanelTest, VelocityAcrossTheScreensTopEdgeIsNotWrapped) {
  platform::SetTouchReportPeriodForTesting(16000);
  // The sample at j = 2 has y = 6 - 10 = -4 and the newest 28 - 10 = 18, so the speed is 22 / 176
  // = 0.125, which comes out only if negative positions keep their sign.
  std::string script;
  // y from 2 down the screen by 2 per 16 ms; corrected by -10, so the first
  // positions lie above the screen.
  for (int j = 0; j <= 13; ++j) {
    script += std::to_string(j * 16) + "ms touch front 1:300," + std::to_string(2 + 2 * j) + "\n";
  }
  Load(script);
  for (int j = 1; j <= 13; ++j) Frame(16000);
  float vx = 0, vy = 0;
  ASSERT_EQ(0, TouchPanel::GetVelocity(0, 0, 1000, &vx, &vy));
  EXPECT_FLOAT_EQ(2.0f / 16.0f, vy);
  ASSERT_EQ(0, TouchPanel::GetVelocityCentred(0, 0, 1000, &vx, &vy));
  // Centred y points up, so moving down the screen is negative.
  EXPECT_FLOAT_EQ(-2.0f / 16.0f, vy);
}

TEST_F(TouchPanelTest, AFailedReadKeepsTheTablesAndLosesNoQueuedEvent) {
  Load("20ms touch front 1:100,100\n");
  Frame();
  // The front panel's read works, the back panel's fails.
  platform::FailInputCall("tovTouchReadRawA", 2, -42);
  Wait();
  // The front read had already taken the down before the back read failed. The event stays queued
  // and shows in the next good frame, while the tables are left as they were.
  EXPECT_EQ(-42, TouchPanel::Update(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(kTouchStateNone, Touch(0, 0).state);
  EXPECT_EQ(kTouchStateNone, TouchPanel::GetPreviousTouch(0, 0)->state);
  Frame();
  EXPECT_EQ(kTouchStateDown, Touch(0, 0).state);
}

TEST_F(TouchPanelTest, IsIdleWatchesTheFrontPanelOnly) {
  Load("0 touch back 1:10,10\n20ms touch front 1:10,10\n");
  Frame();
  EXPECT_EQ(1, TouchPanel::IsIdle(kTouchPanelFront));
  // A touch is down on the back panel, yet asking about that panel still answers idle.
  EXPECT_EQ(1, TouchPanel::IsIdle(kTouchPanelBack));
  Frame();
  EXPECT_EQ(0, TouchPanel::IsIdle(kTouchPanelFront));
  Frame();
  EXPECT_EQ(0, TouchPanel::IsIdle(kTouchPanelFront));  // a move
}

int32_t g_callbackCalls = 0;
int32_t CountCalls(const TouchEvent*) {
  ++g_callbackCalls;
  return 0;
}

TEST_F(TouchPanelTest, TheFrameCallbackSeesEachUpdatedTable) {
  g_callbackCalls = 0;
  EXPECT_EQ(nullptr, TouchPanel::SetCallback(kTouchPanelBack, &CountCalls));
  EXPECT_EQ(nullptr, TouchPanel::SetCallback(2, &CountCalls));
  Frame();
  Frame();
  EXPECT_EQ(2, g_callbackCalls);
  // Takes the callback out again, since TearDown does not; the answer is the one being replaced.
  EXPECT_EQ(&CountCalls, TouchPanel::SetCallback(kTouchPanelBack, nullptr));
}

TEST_F(TouchPanelTest, SamplingRegionsInCentredUnits) {
  struct Case {
    const char* name;
    Rect rect;
    bool set;
    TovTouchRegion expected;
  };
  // A Rect is given by its centre and size, and the platform counts two units per pixel from the
  // top left. The third case starts at 480 - 100 = 380, giving left = (380 + 480) x 2 = 1720; its
  // right half is cut off, so 100 pixels remain, 200 units.
  const Case cases[] = {
      {"the whole screen", Rect(0, 0, 960, 544), true, {0, 0, 1920, 1088}},
      {"the top left quarter", Rect(-240, 136, 480, 272), true, {0, 0, 960, 544}},
      {"cut at the right edge", Rect(480, 0, 200, 100), true, {1920 - 200, 544 - 100, 200, 200}},
      {"beside the screen", Rect(2000, 0, 100, 100), false, {}},
  };
  int32_t region = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, TouchPanel::SetRegion(kTouchPanelBack, region, c.rect));
    const platform::TouchPanelRecordForTesting record = platform::TouchPanelRecord(1);
    // Region n here is the platform's region n + 1, since region 0 there is the whole panel.
    EXPECT_EQ(c.set, (record.regions_set & (1u << (region + 1))) != 0);
    if (c.set) {
      const TovTouchRegion& r = record.region[region + 1];
      EXPECT_EQ(c.expected.left, r.left);
      EXPECT_EQ(c.expected.top, r.top);
      EXPECT_EQ(c.expected.width, r.width);
      EXPECT_EQ(c.expected.height, r.height);
    }
    ++region;
  }
  Frame();
  // Each configured region (cleared ones too) joins the read mask.
  EXPECT_EQ(1u | 0x1Eu, platform::TouchPanelRecord(1).last_read_mask);

  EXPECT_EQ(kTouchInvalidPanel, TouchPanel::SetRegion(2, 0, Rect(0, 0, 1, 1)));
  EXPECT_EQ(kTouchInvalidRegion, TouchPanel::SetRegion(0, 6, Rect(0, 0, 1, 1)));
  EXPECT_EQ(kTouchInvalidRegion, TouchPanel::EnableRegion(0, -1, true));
  EXPECT_EQ(kTouchInvalidPanel, TouchPanel::SetHold(5, true));
}

TEST_F(TouchPanelTest, RegionsSampleOnlyWhileTheWholePanelIsNotHeld) {
  ASSERT_EQ(0, TouchPanel::EnableRegion(kTouchPanelFront, 2, true));
  EXPECT_NE(0u, platform::TouchPanelRecord(0).sampling & (1u << 3));
  ASSERT_EQ(0, TouchPanel::SetHold(kTouchPanelFront, true));
  // Enabling succeeds during the hold, but bit 4 does not start sampling.
  ASSERT_EQ(0, TouchPanel::EnableRegion(kTouchPanelFront, 3, true));
  EXPECT_EQ(0u, platform::TouchPanelRecord(0).sampling & (1u << 4));
  ASSERT_EQ(0, TouchPanel::SetHold(kTouchPanelFront, false));
  EXPECT_EQ(0u, platform::TouchPanelRecord(0).sampling & 1u);
}

TEST_F(TouchPanelTest, PanelMetricsAndEdgeMargins) {
  float metrics[6] = {};
  TouchPanel::GetPanelMetrics(kTouchPanelFront, metrics);
  EXPECT_FLOAT_EQ(17.5f * 960.0f / 1920.0f, metrics[0]);
  EXPECT_FLOAT_EQ(metrics[0], metrics[1]);
  EXPECT_FLOAT_EQ(0.0f, metrics[2]);
  EXPECT_FLOAT_EQ(959.0f, metrics[4]);  // 1919 x 960 / 1920 = 959.5
  EXPECT_FLOAT_EQ(543.0f, metrics[5]);
  float untouched[6] = {7, 7, 7, 7, 7, 7};
  TouchPanel::GetReport(2, untouched);
  EXPECT_FLOAT_EQ(7.0f, untouched[0]);

  TouchPanel::SetScreenMapping(0, 0, 960, 1088);
  float margins[4] = {};
  TouchPanel::GetEdgeMargins(kTouchPanelFront, margins);
  EXPECT_FLOAT_EQ(40.0f, margins[0]);
  EXPECT_FLOAT_EQ(160.0f, margins[1]);
  EXPECT_FLOAT_EQ(0.0f, margins[2]);
  EXPECT_FLOAT_EQ(20.0f, margins[3]);
  TouchPanel::GetTouchMargins(kTouchPanelBack, margins);
  EXPECT_FLOAT_EQ(0.0f, margins[1]);
  TouchPanel::GetEdgeMargins(kTouchPanelFront, nullptr);
}

TEST_F(TouchPanelTest, InitStopsAtTheFirstPlatformFailure) {
  // Init asks for panel info more than once; the second call fails and its code comes straight
  // back.
  platform::FailInputCall("tovTouchGetPanelInfo", 2, -21);
  EXPECT_EQ(-21, TouchPanel::Init(0));
  platform::FailInputCall("tovTouchSetSamplingState", 1, -22);
  EXPECT_EQ(-22, TouchPanel::Init(0));
  // Mode 2 reads with B and a mask with bit 7; Term toggles it back.
  ASSERT_EQ(0, TouchPanel::Init(2));
  Frame();
  EXPECT_EQ(0x81u, platform::TouchPanelRecord(0).last_read_mask);
  platform::FailInputCall("tovTouchReadRawB", 1, -23);
  Wait();
  EXPECT_EQ(-23, TouchPanel::Update(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, TouchPanel::Term());
  Frame();
  EXPECT_EQ(0x1u, platform::TouchPanelRecord(0).last_read_mask);
  // Term dropped bit 7 from the mask but left the mode number at 2; SetMode answers the number it
  // replaces.
  EXPECT_EQ(2, TouchPanel::SetMode(0, 0));
  EXPECT_EQ(0, TouchPanel::SetMode(3, 1));
  EXPECT_EQ(kTouchInvalidPanel, TouchPanel::Enable(2));
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST_F(TouchPanelTest, AStreamThatOutrunsTheFramesLosesOnlyItsOldestEvents) {
  // About 16 reports with two events each arrive per frame, and a frame shows one event per slot,
  // so the backlog grows until the queue is full.
  platform::SetTouchReportPeriodForTesting(1000);
  std::string script;
  // Every millisecond another touch id: an up and a down for slot 0 each.
  for (int t = 0; t < 120; ++t) {
    script += std::to_string(t) + "ms touch front " + std::to_string(1 + t % 2) + ":100,100\n";
  }
  Load(script);
  platform::DebugCapture capture;
  for (int i = 0; i < 10; ++i) {
    Frame();
    const uint32_t state = Touch(0, 0).state;
    // A down or an up in each frame shows that the backlog outlasts the script, which ends before
    // 120 ms while the frames run to 167 ms.
    EXPECT_TRUE(state == kTouchStateDown || state == kTouchStateUp) << state;
  }
  EXPECT_NE(std::string::npos, capture.Text().find("queues full"));
}

}  // namespace
}  // namespace qel
