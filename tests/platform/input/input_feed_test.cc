/*
 * Checks which pad state the feed answers for a given moment, with input coming from a script
 * text, a script file, the QRT_INPUT variable, samples added live and a polled source. Script
 * times are offsets that the feed shifts by the moment of loading, so the tests keep that moment
 * as an origin and ask at origin plus an offset. The fixture runs on the virtual clock, which lets
 * them hit a change to the microsecond. The death test does without the fixture, since it needs a
 * process whose feed has not been used yet.
 */
#include "platform/input/input_feed.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/input/input_script.h"
#include "platform/input/tov_ctrl.h"
#include "platform/kernel/debug_capture.h"
#include "tests/platform/input/input_stand_in_support.h"
#include "tests/support/temp_path.h"

namespace platform {
namespace {

using InputFeedTest = InputStandInTest;

TEST_F(InputFeedTest, ScriptTimesCountFromTheMomentOfLoading) {
  // Moves the clock off its starting value, so script times taken as absolute would show. The
  // press at 10 ms is due at origin + 10000, and one microsecond earlier no button is held.
  Wait(123456);
  const uint64_t origin = Load("10ms pad up\n");
  EXPECT_EQ(0u, InputFeed::Get().PadAt(origin + 9999).buttons);
  EXPECT_EQ(kTovCtrlUp, InputFeed::Get().PadAt(origin + 10000).buttons);
}

TEST_F(InputFeedTest, ARefusedScriptLeavesTheFeedAsItWasAndIsLogged) {
  const uint64_t origin = Load("0 pad up\n");
  DebugCapture capture;
  std::string error;
  EXPECT_EQ(kInputScriptErrorSyntax, InputFeed::Get().LoadScript("0 pad up\n1 pad ??\n", &error));
  EXPECT_EQ("line 2: unknown button \"??\"", error);
  EXPECT_NE(std::string::npos, capture.Text().find("TovInput: input script refused: line 2"));
  EXPECT_EQ(kTovCtrlUp, InputFeed::Get().PadAt(origin).buttons);
}

TEST_F(InputFeedTest, ScriptFiles) {
  const std::string path = qrt_test::ProcessTempPath("input_feed_test.txt");
  {
    // The block closes the stream, which flushes the text to disk before the feed reads the file.
    std::ofstream file(path);
    file << "# a file\n5ms pad down\n";
  }
  ASSERT_EQ(0, InputFeed::Get().LoadScriptFile(path));
  // The virtual clock has not moved since the load, so the present is still the script's time 0.
  EXPECT_EQ(kTovCtrlDown, InputFeed::Get().PadAt(Clock::NowUs() + 5000).buttons);
  std::remove(path.c_str());
  DebugCapture capture;
  EXPECT_EQ(kInputScriptErrorFile, InputFeed::Get().LoadScriptFile(path));
  EXPECT_NE(std::string::npos, capture.Text().find("cannot read"));
}

TEST_F(InputFeedTest, LiveSamplesForgetStatesReplacedLongAgo) {
  InputFeed& feed = InputFeed::Get();
  // The loop covers 300 * 16667 us, about five seconds, with state i added at i * 16667 us.
  for (int i = 0; i < 300; ++i) {
    PadInput pad;
    pad.buttons = static_cast<uint32_t>(i);
    feed.Add(Clock::NowUs(), pad);
    Wait(16667);
  }
  const uint64_t now = Clock::NowUs();
  EXPECT_EQ(299u, feed.PadAt(now).buttons);
  // The loop waits once more after its last add, so 51 periods back is the moment at which state
  // 249 was added, which is 299 - 50. A state counts from its own microsecond on. Three seconds
  // back would be state 120 if the timeline were still whole.
  EXPECT_EQ(299u - 50, feed.PadAt(now - 51 * 16667).buttons);
  // Three seconds back the timeline has been cut: it reads as the default.
  EXPECT_EQ(0u, feed.PadAt(now - 3000000).buttons);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A fresh process reads QRT_INPUT on its first input call.
TEST(InputFeedEnvDeathTest, TheScriptThatQrtInputNamesIsLoadedOnFirstUse) {
  // In this style the child process runs the binary afresh instead of carrying on from a fork. A
  // forked child would inherit a feed that earlier tests have already used, and first use would be
  // over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string good = qrt_test::ProcessTempPath("input_env_good.txt");
  const std::string bad = qrt_test::ProcessTempPath("input_env_bad.txt");
  std::ofstream(good) << "10ms pad start\n";
  std::ofstream(bad) << "10ms pad start\nnot a line\n";
  // Called just inside the EXPECT_EXIT statements, so that the feed's first use happens in the
  // child.
  const auto held_after_10ms = [] {
    return InputFeed::Get().PadAt(Clock::NowUs() + 10000).buttons == kTovCtrlStart;
  };
  setenv("QRT_INPUT", good.c_str(), 1);
  EXPECT_EXIT(std::exit(held_after_10ms() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  // The first line of this script is good, yet the child exits with 1: one bad line refuses the
  // whole script, and start is never held.
  setenv("QRT_INPUT", bad.c_str(), 1);
  EXPECT_EXIT(std::exit(held_after_10ms() ? 0 : 1), ::testing::ExitedWithCode(1),
              "input script refused: line 2");
  unsetenv("QRT_INPUT");
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The poll function takes no argument, so its count has to live outside it. The test sets it to
// zero before hooking the function in.
int g_polls = 0;

// A live source, as a window would be: each poll turns what happened into
// samples at the present moment.
void PollLiveSource() {
  ++g_polls;
  PadInput pad;
  // The first poll reports no button and later ones report left, so a sample's buttons show
  // whether its read polled afresh.
  pad.buttons = g_polls >= 2 ? kTovCtrlLeft : 0;
  InputFeed::Get().Add(Clock::NowUs(), pad);
}

TEST_F(InputFeedTest, ALiveSourceIsPolledByEveryInputCall) {
  g_polls = 0;
  SetInputSourcePoll(&PollLiveSource);
  TovCtrlSample sample;
  ASSERT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(0u, sample.buttons);
  Wait(16667);
  ASSERT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(kTovCtrlLeft, sample.buttons);
  EXPECT_EQ(2, g_polls);
  // Once the source is taken out, a pump must leave the count at 2.
  SetInputSourcePoll(nullptr);
  PumpInput();
  EXPECT_EQ(2, g_polls);
}

}  // namespace
}  // namespace platform
