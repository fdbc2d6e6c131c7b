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
