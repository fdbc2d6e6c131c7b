/*
 * Drives BtRemote with scripted key events and checks the words of key bits it publishes frame by
 * frame. Each frame advances time by about 16.7 ms, pumps the platform so that due events are
 * announced, and calls Update, which hands out the current and the previous word. GetState is
 * checked beside them because it still reports a held key that the published word hides. The
 * fixture starts the remote in mode 0 before each test and stops it afterwards, so a test may
 * leave it started or stopped.
 */
#include "framework/runtime/input/bt_remote.h"

#include <vector>

#include "framework/runtime/input/input_result.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/input/tov_bt.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

class BtRemoteTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    // Mode 0 ignores the foreground. The mode 1 test calls Init again on the remote that is
    // already started here.
    BtRemote::Init(0);
    ASSERT_EQ(0, BtRemote::Start());
  }
  void TearDown() override {
    (void)BtRemote::Stop();
    // The mode 0 foreground test ends in the background, so the foreground is given back here for
    // whatever runs next.
    platform::SetAppForegroundForTesting(true);
    ScriptedInputTest::TearDown();
  }
  // One frame: time passes, the link delivers what is due, the update.
  static uint32_t Frame() {
    Wait();
    platform::PumpInput();
    const uint32_t* current = nullptr;
    const uint32_t* previous = nullptr;
    BtRemote::Update(&current, &previous);
    return *current;
  }
  // Collects values, not the pointers Update hands back, so later frames cannot change what was
  // already gathered.
  static std::vector<uint32_t> Frames(int n) {
    std::vector<uint32_t> published;
    for (int i = 0; i < n; ++i) published.push_back(Frame());
    return published;
  }
};

TEST_F(BtRemoteTest, StartAndStopRegisterTheReadCallback) {
  uint32_t a = 0, b = 0;
  EXPECT_NE(0, platform::BtCallbackForTesting(&a, &b));
  EXPECT_EQ(0x2000u, a);
  EXPECT_EQ(0x2000u, b);
  EXPECT_EQ(kBtRemoteAlreadyStarted, BtRemote::Start());
  ASSERT_EQ(0, BtRemote::Stop());
  EXPECT_EQ(0, platform::BtCallbackForTesting());
  EXPECT_EQ(kBtRemoteNotStarted, BtRemote::Stop());
  // A failed registration leaves nothing behind: the next start works.
  platform::FailInputCall("tovBtRegisterCallback", 1, kTovBtErrorAlreadyRegistered);
  EXPECT_EQ(kTovBtErrorAlreadyRegistered, BtRemote::Start());
  EXPECT_EQ(kBtRemoteNotStarted, BtRemote::Stop());
  ASSERT_EQ(0, BtRemote::Start());
  // A failed unregistration keeps the callback.
  platform::FailInputCall("tovBtUnregisterCallback", 1, -5);
  EXPECT_EQ(-5, BtRemote::Stop());
  // The failed Stop left the remote started, so Start is refused and TearDown can try to stop it
  // again.
  EXPECT_EQ(kBtRemoteAlreadyStarted, BtRemote::Start());
}

// Press and release both arrive between the frames at 16.7 and 33.3 ms. The bit is still published
// once, at 33.3 ms, and is gone at 50 ms; applying the release at once would lose the tap.
TEST_F(BtRemoteTest, ATapBetweenTwoFramesShowsForExactlyOneFrame) {
  Load("20ms remote tap play\n");
  EXPECT_EQ((std::vector<uint32_t>{0, kRemotePlay, 0, 0}), Frames(4));
}

// Frames fall at 16.7, 33.3, 50, 66.7, 83.3 and 100 ms. The fourth is the first after the 60 ms
// press and shows both keys; the fifth follows the 70 ms release and shows backward alone.
TEST_F(BtRemoteTest, AHeldKeyShowsUntilItsRelease) {
  Load("20ms remote press forward\n60ms remote press backward\n70ms remote release forward\n"
       "90ms remote release backward\n");
  EXPECT_EQ((std::vector<uint32_t>{0, kRemoteForward, kRemoteForward,
                                   kRemoteForward | kRemoteBackward, kRemoteBackward, 0, 0}),
            Frames(7));
}

TEST_F(BtRemoteTest, EveryKeyOfTheTable) {
  struct Case {
    const char* key;
    uint32_t bit;
  };
  // The last case is a code that belongs to no key and must publish no bit.
  const Case cases[] = {{"play", kRemotePlay},       {"stop", kRemoteStop},
                        {"pause", kRemotePause},     {"forward", kRemoteForward},
                        {"backward", kRemoteBackward}, {"ffwd", kRemoteFastForward},
                        {"rewind", kRemoteRewind},   {"0x41", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Load(std::string("0 remote press ") + c.key + "\n20ms remote release " + c.key + "\n");
    EXPECT_EQ(c.bit, Frame());
    Frame();
    EXPECT_EQ(0u, Frame());
  }
}

// A release of a key that is up sets the bit, and it stays set at 33.3 ms with no new event. The
// release at 40 ms then finds it set and clears it for the frame at 50 ms.
TEST_F(BtRemoteTest, AReleaseOfAKeyNotDownSetsItsBit) {
  Load("0 remote release stop\n40ms remote release stop\n");
  EXPECT_EQ((std::vector<uint32_t>{kRemoteStop, kRemoteStop, 0}), Frames(3));
}

TEST_F(BtRemoteTest, EventsOfOtherTypesAreIgnored) {
  Load("0 remote event 12 0x44\n0 remote event 13 0x145\n");
  // Bit 0x100 of a code takes part in the comparison: 0x145 is no key.
  EXPECT_EQ((std::vector<uint32_t>{0, 0}), Frames(2));
}

TEST_F(BtRemoteTest, AKeyHeldWhileSuspendedStaysHiddenUntilReleased) {
  Load("0 remote press pause\n60ms remote release pause\n90ms remote press pause\n");
  EXPECT_EQ(kRemotePause, Frame());
  BtRemote::Suspend();
  EXPECT_EQ(0u, Frame());
  BtRemote::Resume();
  // Resuming twice after one Suspend must not uncover the held key.
  BtRemote::Resume();
  EXPECT_EQ(0u, Frame());
  EXPECT_EQ(kRemotePause, BtRemote::GetState());
  EXPECT_EQ(0u, Frame());  // 66.7 ms: released
  EXPECT_EQ(0u, BtRemote::GetState());
  EXPECT_EQ(0u, Frame());
  EXPECT_EQ(kRemotePause, Frame());  // 100 ms: pressed again
}

TEST_F(BtRemoteTest, InModeOneLosingTheForegroundMasksHeldKeys) {
  BtRemote::Init(1);
  Load("0 remote press play\n60ms remote release play\n100ms remote press play\n");
  EXPECT_EQ(kRemotePlay, Frame());
  platform::SetAppForegroundForTesting(false);
  EXPECT_EQ(0u, Frame());
  platform::SetAppForegroundForTesting(true);
  EXPECT_EQ(0u, Frame());  // still held: still hidden
  EXPECT_EQ(0u, Frame());  // released
  EXPECT_EQ(0u, BtRemote::GetState());
  // The second press is due at 100 ms, right at the sixth frame, so the check waits for the
  // seventh.
  Frame();
  Frame();
  EXPECT_EQ(kRemotePlay, Frame());
}

TEST_F(BtRemoteTest, InModeZeroTheForegroundIsNotAsked) {
  Load("0 remote press play\n");
  platform::SetAppForegroundForTesting(false);
  EXPECT_EQ((std::vector<uint32_t>{kRemotePlay, kRemotePlay}), Frames(2));
}

TEST_F(BtRemoteTest, TheReadLoopEndsWhenTheLinkKeepsAskingToReadAgain) {
  Load("0 remote tap play\n");
  // The fault stays armed until it is cleared. Without a bound on its retries, Update would not
  // return from the next frame.
  platform::FailInputCall("tovBtReadEvent", 1, kTovBtErrorReadAgain, -1);
  EXPECT_EQ(0u, Frame());  // ended, with nothing read
  platform::ClearInputFaults();
  Load("0 remote tap stop\n");
  // The next notification reads what the failed reads left, and the new tap.
  EXPECT_EQ(kRemotePlay | kRemoteStop, Frame());
}

TEST_F(BtRemoteTest, AFullBatchIsFollowedByAnotherRead) {
  // All five presses are due in the same frame. If reading stopped after one full batch, the keys
  // beyond it would be missing from the word.
  Load("0 remote press play\n0 remote press stop\n0 remote press pause\n"
       "0 remote press rewind\n0 remote press ffwd\n");
  EXPECT_EQ(kRemotePlay | kRemoteStop | kRemotePause | kRemoteRewind | kRemoteFastForward,
            Frame());
}

TEST_F(BtRemoteTest, PublishedWordsOfTwoFrames) {
  Load("0 remote press play\n20ms remote press stop\n");
  Frame();
  // The second frame is written out because Frame returns the current word only.
  Wait();
  platform::PumpInput();
  const uint32_t* current = nullptr;
  const uint32_t* previous = nullptr;
  BtRemote::Update(&current, &previous);
  EXPECT_EQ(kRemotePlay | kRemoteStop, *current);
  EXPECT_EQ(kRemotePlay, *previous);
  // Callers may pass null for both words.
  BtRemote::Update(nullptr, nullptr);
}

}  // namespace
}  // namespace qel
