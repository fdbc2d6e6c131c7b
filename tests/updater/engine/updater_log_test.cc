#include "updater/engine/updater_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/debug_capture.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/file_write_failure.h"

namespace updater::test {
namespace {

using UpdaterLogTest = EngineTest;

TEST_F(UpdaterLogTest, FailureLinesReadAsOneLineInTwoPieces) {
  UpdaterLog::Error("0x%08x (%d) : %x\n", kSourceZepController, 99, 0x800F0216u);
  UpdaterLog::Error("0x%08x (%d) : %s %o : %x\n", kSourcePackageRuns, 1860, "ud0:/a", 0, 0x80010002u);
  UpdaterLog::Error("0x%08x (%d) : %lld : %lld\n", kSourceZepController, 997, 0LL, -22LL);
  EXPECT_EQ(
      "ERROR : 0xbefcec95 (99) : 800f0216\n"
      "ERROR : 0xf1080714 (1860) : ud0:/a 0 : 80010002\n"
      "ERROR : 0xbefcec95 (997) : 0 : -22\n",
      LogText());
}

TEST_F(UpdaterLogTest, LogFailureWritesTheSourceAndLineBeforeTheValues) {
  LogFailure(kSourceZepController, 99, " : %x\n", 0x800F0216u);
  LogFailure(kSourcePackageRuns, 1911, "\n");
  // The FAT image writer's lines carry a result code where the id stands.
  LogFailure(kEngineErrorFatNoType, 2395, " : %u\n", 7u);
  EXPECT_EQ(
      "ERROR : 0xbefcec95 (99) : 800f0216\n"
      "ERROR : 0xf1080714 (1911)\n"
      "ERROR : 0x80180770 (2395) : 7\n",
      LogText());
}

TEST_F(UpdaterLogTest, ALongFailureDetailIsCutAt2047Characters) {
  const std::string long_value(3000, 'x');
  LogFailure(kSourceImageWriter, 1682, " : %s\n", long_value.c_str());
  const std::string prefix = "0xa5370423 (1682) : ";
  EXPECT_EQ("ERROR : " + prefix + std::string(2047 - prefix.size(), 'x'), LogText());
}

TEST_F(UpdaterLogTest, OpeningTwiceKeepsTheFirstLog) {
  EXPECT_EQ(kEngineErrorBadState, UpdaterLog::Open());
  EXPECT_EQ(0, UpdaterLog::Printf("still here\n"));
  EXPECT_EQ("ERROR : 0xfce75563 (888) : 1\nstill here\n", LogText());
}

TEST_F(UpdaterLogTest, ClosingTwiceIsRefusedAndLaterLinesAreDropped) {
  EXPECT_EQ(0, UpdaterLog::Close());
  EXPECT_EQ(kEngineErrorBadState, UpdaterLog::Close());
  EXPECT_EQ(0, UpdaterLog::Printf("after the close\n"));
  EXPECT_EQ("", LogText());
}

TEST_F(UpdaterLogTest, ALongLineIsCutAt2047Characters) {
  const std::string long_line(3000, 'x');
  EXPECT_EQ(0, UpdaterLog::Printf("%s", long_line.c_str()));
  EXPECT_EQ(std::string(2047, 'x'), LogText());
}

TEST_F(UpdaterLogTest, EachStartTruncatesTheLog) {
  EXPECT_EQ(0, UpdaterLog::Printf("first run\n"));
  EXPECT_EQ(0, UpdaterLog::Close());
  EXPECT_EQ(0, UpdaterLog::Open());
  EXPECT_EQ(0, UpdaterLog::Printf("second run\n"));
  EXPECT_EQ("second run\n", LogText());
}

// A lost line fails no caller, but the log keeps its first failure for the
// end of the run and names itself on the console, once: it cannot hold the
// failure itself.
TEST_F(UpdaterLogTest, TheFirstFailureIsKeptAndNamesTheFileOnce) {
  struct Case {
    const char* name;
    platform::UnitCall call;
    int32_t expected;
  };
  const Case kCases[] = {
      {"the log cannot be created", platform::UnitCall::tovIoOpen, kEngineErrorLogOpen},
      {"a line is lost", platform::UnitCall::tovIoWrite, kEngineErrorLogWrite},
      {"the close fails", platform::UnitCall::tovIoClose, kEngineErrorLogClose},
  };
  constexpr int32_t kNoSpace = static_cast<int32_t>(0x8001001C);
  const std::string line =
      "[ERROR]cannot write ud0:/QRT2UPDATE/updater.log: No space left on device (8001001c)\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new log starts clean.
    if (UpdaterLog::GetState() == UpdaterLog::kOpen) {
      EXPECT_EQ(0, UpdaterLog::Close());
    }
    EXPECT_EQ(0, UpdaterLog::Open());
    EXPECT_EQ(0, UpdaterLog::FirstFailure());
    platform::DebugCapture console;
    switch (c.call) {
      case platform::UnitCall::tovIoOpen:
        EXPECT_EQ(0, UpdaterLog::Close());
        platform::ArrangeUnitCallFault(c.call, 1, kNoSpace);
        EXPECT_EQ(kEngineErrorLogOpen, UpdaterLog::Open());
        break;
      case platform::UnitCall::tovIoWrite:
        platform::ArrangeUnitCallFault(c.call, 1, kNoSpace, 2);
        EXPECT_EQ(kEngineErrorLogWrite, UpdaterLog::Printf("lost\n"));
        EXPECT_EQ(kEngineErrorLogWrite, UpdaterLog::Printf("lost too\n"));
        break;
      default:
        platform::ArrangeUnitCallFault(c.call, 1, kNoSpace);
        EXPECT_EQ(kEngineErrorLogClose, UpdaterLog::Close());
        break;
    }
    platform::ClearArrangedUnitCallFaults();
    EXPECT_EQ(c.expected, UpdaterLog::FirstFailure());
    const std::string text = console.Text();
    const size_t at = text.find(line);
    EXPECT_NE(std::string::npos, at) << text;
    EXPECT_EQ(std::string::npos, text.find(line, at + 1)) << "one line\n" << text;
  }
}

TEST(FileErrorTextTest, TheSystemsReasonOfAFileCallsAnswer) {
  EXPECT_STREQ("Permission denied", FileErrorText(static_cast<int32_t>(0x8001000D)));
  EXPECT_STREQ("No space left on device", FileErrorText(static_cast<int32_t>(0x8001001C)));
  EXPECT_STREQ("the write came back short", FileErrorText(2));
  EXPECT_STREQ("failed", FileErrorText(static_cast<int32_t>(0x800F0205)));
  EXPECT_STREQ("failed", FileErrorText(static_cast<int32_t>(0x80010000)));
}

}  // namespace
}  // namespace updater::test
