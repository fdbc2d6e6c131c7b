#include "updater/engine/updater_log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"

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

}  // namespace
}  // namespace updater::test
