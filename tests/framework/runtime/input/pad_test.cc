/*
 * Feeds Pad with scripted button reports and checks the buttons it publishes, along with masking,
 * suspension, the face button assignment and the platform calls of the modes. Frame advances the
 * virtual clock by 16667 us and then updates, so a script line is seen by the first frame after
 * its time; the expected lists are worked out from that. Pad keeps its state between calls without
 * an object, so SetUp initialises it and clears the callback and the call log before each test.
 */
#include "framework/runtime/input/pad.h"

#include <vector>

#include "platform/input/tov_ctrl.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

std::vector<uint32_t> g_calls;

int32_t RecordCall(const PadState* state) {
  g_calls.push_back(state->buttons);
  return 0;
}

class PadTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    ASSERT_EQ(0, Pad::Init(0));
    (void)Pad::SetCallback(nullptr);
    g_calls.clear();
  }
  void TearDown() override {
    (void)Pad::SetCallback(nullptr);
    ScriptedInputTest::TearDown();
  }
  // One frame: time passes, then the update; answers the published buttons.
  static uint32_t Frame() {
    Wait();
    const PadState* current = nullptr;
    const PadState* previous = nullptr;
    EXPECT_EQ(0, Pad::Update(&current, &previous));
    // The marker stands for an update that published no state, which avoids reading through a null
    // pointer.
    return current != nullptr ? current->buttons : 0xDEAD;
  }
};

TEST_F(PadTest, PlatformBitsMapToFrameworkBits) {
  struct Case {
    const char* buttons;
    uint32_t expected;
  };
  const Case cases[] = {
      {"up", kPadUp},          {"down", kPadDown},         {"left", kPadLeft},
      {"right", kPadRight},    {"face1", kPadSwappableFirst}, {"face2", kPadSwappableSecond},
      {"face3", kPadFaceThird}, {"face4", kPadFaceFourth}, {"select", kPadSelect},
      {"start", kPadStart},    {"l", kPadLeftShoulder},    {"r", kPadRightShoulder},
      {"home", kPadHome},      {"vol+", kPadVolumeUp},     {"vol-", kPadVolumeDown},
      {"up face4", kPadUp | kPadFaceFourth},  // two at once give both
      {"0x400000", 0},  // a platform bit without a row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    // Each load starts a new script whose time 0 is now, so the frame 16.7 ms later sees this
    // case's buttons.
    Load(std::string("0 pad ") + c.buttons + "\n");
    EXPECT_EQ(c.expected, Frame());
  }
}

TEST_F(PadTest, StatesAndSticksOfTwoFrames) {
  Load("0 pad face3 lx=1 ly=2 rx=3 ry=4\n20ms pad face3 down\n");
  Wait();
  const PadState* current = nullptr;
  const PadState* previous = nullptr;
  ASSERT_EQ(0, Pad::Update(&current, &previous));
  EXPECT_EQ(kPadFaceThird, current->buttons);
  EXPECT_EQ(1, current->leftX);
  EXPECT_EQ(4, current->rightY);
  // The stamp is the time of the reading, not the script line's time 0.
  EXPECT_EQ(platform::Clock::NowUs(), current->timeStamp);
  Wait();
  ASSERT_EQ(0, Pad::Update(&current, &previous));
  EXPECT_EQ(kPadFaceThird | kPadDown, current->buttons);
  EXPECT_EQ(kPadFaceThird, previous->buttons);
}

TEST_F(PadTest, AHeldButtonStaysPublishedAndTheCallbackRunsWhileAnyIsDown) {
  (void)Pad::SetCallback(&RecordCall);
  // Frames fall at 16.7, 33.3, 50, 66.7 and 83.3 ms and so on; the button is down from 30 to 80
  // ms, so the second to fourth frames see it.
  Load("0 pad\n30ms pad up\n80ms pad\n");
  std::vector<uint32_t> published;
  for (int i = 0; i < 7; ++i) published.push_back(Frame());
  EXPECT_EQ((std::vector<uint32_t>{0, kPadUp, kPadUp, kPadUp, 0, 0, 0}), published);
  // Called for the three held frames and the release; never while idle.
  EXPECT_EQ((std::vector<uint32_t>{kPadUp, kPadUp, kPadUp, 0}), g_calls);
}

TEST_F(PadTest, AButtonHeldAcrossASuspensionStaysHiddenUntilPressedAgain) {
  // The sixth frame falls at 6 x 16667 = 100002 us, just past the release at 100 ms, and the
  // eighth at 133 ms sees the new press.
  Load("0 pad face1\n100ms pad\n120ms pad face1\n");
  std::vector<uint32_t> published{Frame()};
  Pad::Suspend();  // a page loads
  published.push_back(Frame());
  Pad::Resume();
  for (int i = 0; i < 3; ++i) published.push_back(Frame());
  EXPECT_EQ(kPadSwappableFirst, Pad::GetMaskedButtons());
  published.push_back(Frame());  // 100 ms: released
  EXPECT_EQ(0u, Pad::GetMaskedButtons());
  published.push_back(Frame());
  published.push_back(Frame());  // 133 ms: pressed again
  EXPECT_EQ((std::vector<uint32_t>{kPadSwappableFirst, 0, 0, 0, 0, 0, 0, kPadSwappableFirst}),
            published);
}

TEST_F(PadTest, AMaskedButtonHidesUntilReleaseAndHoldsBackTheAssignmentSwap) {
  Load("0 pad face1\n60ms pad\n120ms pad face2\n");
  EXPECT_EQ(kPadSwappableFirst, Frame());
  Pad::MaskButtons(kPadSwappableFirst);
  // The answer is the assignment in force before the call; 0 again further down shows that the
  // swap is still pending while the masked button is held.
  EXPECT_EQ(0, Pad::SetButtonAssignment(1));
  EXPECT_EQ(0u, Frame());
  EXPECT_EQ(0u, Frame());  // 50 ms: still held, still hidden
  EXPECT_EQ(0, Pad::SetButtonAssignment(1));  // the swap waits
  EXPECT_EQ(0u, Frame());  // 66.7 ms: released, and the swap is made
  EXPECT_EQ(0u, Pad::GetMaskedButtons());
  EXPECT_EQ(1, Pad::SetButtonAssignment(1));
  EXPECT_EQ(0u, Frame());
  EXPECT_EQ(0u, Frame());
  EXPECT_EQ(0u, Frame());
  // 133 ms: with assignment 1 the platform's second face button sets the
  // first swappable bit.
  EXPECT_EQ(kPadSwappableFirst, Frame());
}

TEST_F(PadTest, TheAssignmentDecidesWhichFaceButtonIsTheFirst) {
  struct Case {
    int32_t assignment;
    const char* button;
    uint32_t expected;
  };
  const Case cases[] = {{0, "face1", kPadSwappableFirst}, {0, "face2", kPadSwappableSecond},
                        {1, "face1", kPadSwappableSecond}, {1, "face2", kPadSwappableFirst},
                        {7, "face2", kPadSwappableFirst}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.assignment) + " " + c.button);
    ASSERT_EQ(0, Pad::Init(0));
    Load("0 pad\n");
    (void)Pad::SetButtonAssignment(c.assignment);
    // This idle frame has no button down, so the change of assignment is in force before the press
    // is read.
    Frame();
    Load(std::string("0 pad ") + c.button + "\n");
    EXPECT_EQ(c.expected, Frame());
  }
}

TEST_F(PadTest, AFailedReadKeepsTheCurrentState) {
  Load("0 pad up\n20ms pad down\n");
  EXPECT_EQ(kPadUp, Frame());
  // The down report of 20 ms is missed at 33.3 ms, so both states still show kPadUp; the next
  // frame reads it.
  platform::FailInputCall("tovCtrlReadSamplesExtB", 1, -77);
  Wait();
  const PadState* current = nullptr;
  const PadState* previous = nullptr;
  EXPECT_EQ(-77, Pad::Update(&current, &previous));
  EXPECT_EQ(kPadUp, current->buttons);
  EXPECT_EQ(kPadUp, previous->buttons);
  EXPECT_EQ(kPadDown, Frame());
}

TEST_F(PadTest, ModesChooseThePlatformCalls) {
  // Mode 2 reads through the A call and sets the sampling mode with B.
  platform::FailInputCall("tovCtrlSetSamplingModeB", 1, -3);
  // The forced failure covers one call, so the same Init succeeds right after.
  EXPECT_EQ(-3, Pad::Init(2));
  ASSERT_EQ(0, Pad::Init(2));
  EXPECT_EQ(kTovCtrlModeAnalog, platform::CtrlSamplingModeForTesting());
  platform::FailInputCall("tovCtrlReadSamplesExtA", 1, -4);
  EXPECT_EQ(-4, Pad::Update(nullptr, nullptr));
  // Answers the replaced mode. Mode 0 then reads through another platform call, and Term puts
  // sampling back to digital.
  EXPECT_EQ(2, Pad::SetMode(0));
  EXPECT_EQ(0, Pad::Update(nullptr, nullptr));
  EXPECT_EQ(0, Pad::Term());
  EXPECT_EQ(kTovCtrlModeDigital, platform::CtrlSamplingModeForTesting());
}

}  // namespace
}  // namespace qel
