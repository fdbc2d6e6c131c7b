/*
 * Puts tables of script texts through the parser and checks the samples of the good ones and the
 * code and message of the bad ones. Sample times are microseconds from the start of the script; no
 * clock or feed takes part. Each table row gets a fresh InputScript, so no state carries from one
 * row to the next. The last test reuses one object on purpose, to see what a failed parse does to
 * earlier samples.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input/tov_bt.h"
#include "platform/input/tov_ctrl.h"

namespace platform {
namespace {

// Answers a reference into the sample, valid as long as the script's sample list is. A sample of
// another device makes std::get throw.
template <typename T>
const T& ValueOf(const InputSample& sample) {
  return std::get<T>(sample.value);
}

struct GoodCase {
  const char* name;
  const char* script;
  // Called after a successful parse. It returns void because the ASSERT macros leave the function
  // they stand in, which here keeps a check from indexing a list that is too short.
  std::function<void(const std::vector<InputSample>&)> check;
};

TEST(InputScriptTest, GoodScripts) {
  const GoodCase cases[] = {
      {"comments and blank lines give nothing", "# only a comment\n\n   \t\n",
       [](const auto& s) { EXPECT_TRUE(s.empty()); }},
      {"time units and bare milliseconds",
       "16667us pad\n0.25s pad\n300 pad\n1s pad\n",
       [](const auto& s) {
         ASSERT_EQ(4u, s.size());
         // A number without a unit is in milliseconds, so 300 gives 300000 us, and fractions are
         // allowed: 0.25s gives 250000 us.
         EXPECT_EQ(16667u, s[0].time_us);
         EXPECT_EQ(250000u, s[1].time_us);
         EXPECT_EQ(300000u, s[2].time_us);
         EXPECT_EQ(1000000u, s[3].time_us);
       }},
      {"relative times count from the previous line",
       "100ms pad\n+16ms pad\n+0.5ms pad  # trailing comment\n",
       [](const auto& s) {
         ASSERT_EQ(3u, s.size());
         // A plus sign adds to the time of the line before, itself relative or not: 100 + 16 = 116
         // ms, then + 0.5 = 116.5 ms.
         EXPECT_EQ(116000u, s[1].time_us);
         EXPECT_EQ(116500u, s[2].time_us);
       }},
      {"buttons by name and by bits, sticks carry over",
       "0 pad face1 up lx=10 ry=255\n10ms pad 0x4000 vol-\n20ms pad\n",
       [](const auto& s) {
         ASSERT_EQ(3u, s.size());
         const PadInput& a = ValueOf<PadInput>(s[0]);
         EXPECT_EQ(kTovCtrlFace1 | kTovCtrlUp, a.buttons);
         EXPECT_EQ(10, a.lx);
         // No line sets ly, so it rests at the centre, 128.
         EXPECT_EQ(128, a.ly);
         EXPECT_EQ(255, a.ry);
         const PadInput& b = ValueOf<PadInput>(s[1]);
         // A pad line states the whole set of held buttons: face1 and up are gone because this
         // line does not repeat them. Sticks work the other way and keep their value until a line
         // changes it, so lx is still 10. Names and bit values may be mixed in one line.
         EXPECT_EQ(kTovCtrlFace2 | kTovCtrlVolumeDown, b.buttons);
         EXPECT_EQ(10, b.lx);
         EXPECT_EQ(0u, ValueOf<PadInput>(s[2]).buttons);
         EXPECT_EQ(255, ValueOf<PadInput>(s[2]).ry);
       }},
      {"touches with force and info, lifts and interruptions",
       "0 touch front 1:0,0 7:959,543,90,-3\n5ms touch back\n6ms touch back off\n",
       [](const auto& s) {
         ASSERT_EQ(3u, s.size());
         const TouchInput& t = ValueOf<TouchInput>(s[0]);
         EXPECT_EQ(0, t.panel);
         EXPECT_TRUE(t.reporting);
         ASSERT_EQ(2u, t.touches.size());
         EXPECT_EQ(1, t.touches[0].id);
         // A touch written without a force gets 128.
         EXPECT_EQ(128, t.touches[0].force);
         EXPECT_EQ(959, t.touches[1].x);
         EXPECT_EQ(543, t.touches[1].y);
         EXPECT_EQ(90, t.touches[1].force);
         EXPECT_EQ(-3, t.touches[1].info);
         // A panel with no touches after it means that all fingers have lifted. The word off is
         // different: the panel itself stops reporting.
         EXPECT_EQ(1, ValueOf<TouchInput>(s[1]).panel);
         EXPECT_TRUE(ValueOf<TouchInput>(s[1]).touches.empty());
         EXPECT_FALSE(ValueOf<TouchInput>(s[2]).reporting);
       }},
      {"motion values carry over",
       "0 motion accel=0.5,-1,0 flag=7\n1ms motion quat=0,0,0.7071,0.7071\n",
       [](const auto& s) {
         ASSERT_EQ(2u, s.size());
         const MotionInput& b = ValueOf<MotionInput>(s[1]);
         // The second line gives just quat, so the acceleration and flag come from the first.
         EXPECT_FLOAT_EQ(0.5f, b.acceleration[0]);
         EXPECT_EQ(7, b.flag);
         EXPECT_FLOAT_EQ(0.7071f, b.orientation[2]);
       }},
      {"remote keys: press, release, tap and raw events",
       "0 remote press play\n1 remote release 0x4C\n2 remote tap ffwd\n3 remote event 12 0x1C4\n",
       [](const auto& s) {
         // Four lines make five samples, because a tap becomes a press and a release at the same
         // time. The raw event is therefore at index 4.
         ASSERT_EQ(5u, s.size());
         EXPECT_EQ(kTovBtKeyPlay, ValueOf<RemoteInput>(s[0]).code);
         EXPECT_EQ(kTovBtEventPassThrough, ValueOf<RemoteInput>(s[0]).type);
         // A release is the key's code with the released bit added.
         EXPECT_EQ(0x4Cu | kTovBtKeyReleased, ValueOf<RemoteInput>(s[1]).code);
         EXPECT_EQ(kTovBtKeyFastForward, ValueOf<RemoteInput>(s[2]).code);
         EXPECT_EQ(kTovBtKeyFastForward | kTovBtKeyReleased, ValueOf<RemoteInput>(s[3]).code);
         EXPECT_EQ(s[2].time_us, s[3].time_us);
         EXPECT_EQ(12, ValueOf<RemoteInput>(s[4]).type);
         EXPECT_EQ(0x1C4u, ValueOf<RemoteInput>(s[4]).code);
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputScript script;
    std::string error;
    ASSERT_EQ(kInputScriptOk, script.Parse(c.script, &error)) << error;
    c.check(script.samples());
  }
}

struct BadCase {
  const char* script;
  int32_t code;
  const char* message;
};

TEST(InputScriptTest, BadLinesAreRefusedWithTheirLineAndReason) {
  // The syntax code is for what cannot be read, the range code for what reads well but breaks a
  // limit. So -5ms is a bad time, while 5ms after a line at 10ms is out of range for going back.
  // The long touch line uses ids 0 to 16, which makes 17 touches against a limit of 16. A touch id
  // given twice counts as syntax, and nan is not accepted as a number.
  const BadCase cases[] = {
      {"pad", kInputScriptErrorSyntax, "line 1: want TIME DEVICE"},
      {"0 pad\nsoon pad", kInputScriptErrorSyntax, "line 2: bad time \"soon\""},
      {"-5ms pad", kInputScriptErrorSyntax, "bad time"},
      {"10ms pad\n5ms pad", kInputScriptErrorRange, "line 2: time goes back"},
      {"2000000s pad", kInputScriptErrorRange, "time too large"},
      {"0 keyboard a", kInputScriptErrorSyntax, "unknown device \"keyboard\""},
      {"0 pad jump", kInputScriptErrorSyntax, "unknown button \"jump\""},
      {"0 pad lx=256", kInputScriptErrorRange, "lx 256 outside 0..255"},
      {"0 pad tilt=3", kInputScriptErrorSyntax, "unknown pad value"},
      {"0 touch side 1:1,1", kInputScriptErrorSyntax, "touch wants a panel"},
      {"0 touch front 1:960,0", kInputScriptErrorRange, "x 960 outside 0..959"},
      {"0 touch front 1:5", kInputScriptErrorSyntax, "bad touch"},
      {"0 touch front 1-5,5", kInputScriptErrorSyntax, "bad touch"},
      {"0 touch front 1:5,5,300", kInputScriptErrorRange, "force 300"},
      {"0 touch front 1:5,5 1:6,6", kInputScriptErrorSyntax, "touch id 1 twice"},
      {"0 touch front 0:1,1 1:1,1 2:1,1 3:1,1 4:1,1 5:1,1 6:1,1 7:1,1 8:1,1 9:1,1 10:1,1 "
       "11:1,1 12:1,1 13:1,1 14:1,1 15:1,1 16:1,1",
       kInputScriptErrorRange, "more than 16 touches"},
      {"0 motion accel=1,2", kInputScriptErrorSyntax, "bad motion value"},
      {"0 motion accel=1,2,nan", kInputScriptErrorSyntax, "bad motion value"},
      {"0 motion spin=1,2,3", kInputScriptErrorSyntax, "unknown motion value"},
      {"0 remote press eject", kInputScriptErrorSyntax, "unknown remote key"},
      {"0 remote press 0x80", kInputScriptErrorRange, "key code"},
      {"0 remote hold play", kInputScriptErrorSyntax, "remote wants"},
      {"0 remote event 256 1", kInputScriptErrorRange, "event type"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.script);
    InputScript script;
    std::string error;
    EXPECT_EQ(c.code, script.Parse(c.script, &error));
    // Looks for a fragment, so the line number is checked in those rows whose message includes it.
    EXPECT_NE(std::string::npos, error.find(c.message)) << error;
  }
}

TEST(InputScriptTest, AFailedParseKeepsNoSamples) {
  InputScript script;
  ASSERT_EQ(kInputScriptOk, script.Parse("0 pad up\n"));
  ASSERT_EQ(1u, script.samples().size());
  // The failure comes on the second line. Neither the good first line nor the sample from the
  // earlier parse may remain, so a caller cannot play half a script.
  EXPECT_EQ(kInputScriptErrorSyntax, script.Parse("0 pad up\n1 pad wat\n"));
  EXPECT_TRUE(script.samples().empty());
}

}  // namespace
}  // namespace platform
