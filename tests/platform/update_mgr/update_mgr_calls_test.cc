// The update service's answers that come straight from unit.conf, its
// reports, log lines and call faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/update_mgr/tov_update_mgr.h"
#include "platform/update_mgr/update_mgr_testing.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using qrt_test::TempUnit;

TEST(UpdateMgrCallsTest, SystemValuesFromTheUnitAndTheirDefaults) {
  struct Case {
    const char* name;
    const char* conf;
    uint32_t number;
    uint32_t expected;
  };
  const Case cases[] = {
      {"firmware default", "", 1, 0x03600011},
      {"firmware", "firmware_version = 0x00996000\n", 1, 0x00996000},
      {"sc default", "", 8, 0},
      {"sc", "sc_version = 42\n", 8, 42},
      {"mfg default", "", 23, 0},
      {"mfg", "mfg_image_version = 0x1234\n", 23, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(c.conf);
    TovUpdateMgrValueRecord value{{8, 0xDEAD}};
    ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetValue(c.number, &value));
    EXPECT_EQ(c.expected, value.w[1]);
    EXPECT_EQ(8u, value.w[0]) << "the first word is the caller's";
  }
}

TEST(UpdateMgrCallsTest, ValuesAreReadAgainForEveryCall) {
  TempUnit unit("firmware_version = 0x01000000\n");
  TovUpdateMgrValueRecord value{};
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetValue(1, &value));
  EXPECT_EQ(0x01000000u, value.w[1]);
  unit.WriteConf("firmware_version = 0x02000000\n");
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetValue(1, &value));
  EXPECT_EQ(0x02000000u, value.w[1]);
}

TEST(UpdateMgrCallsTest, UnknownValueNumbersAndNullRecordsAreRefused) {
  TempUnit unit;
  TovUpdateMgrValueRecord value{{0, 7}};
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrGetValue(2, &value));
  EXPECT_EQ(7u, value.w[1]);
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrGetValue(1, nullptr));
  EXPECT_EQ((std::vector<std::string>{"tovUpdateMgrGetValue 0x2 {0x0,0x7} -> 0x800f0216",
                                      "tovUpdateMgrGetValue 0x1 null -> 0x800f0216"}),
            unit.LogLines());
}

TEST(UpdateMgrCallsTest, UpdateModeIsReadAndWrittenBackInPlace) {
  TempUnit unit(
      "# a test unit\n"
      "firmware_version = 0x03600011\n"
      "update_mode = 0x21  # the mode byte\n"
      "language = 1\n");
  uint32_t mode = 0xFFFFFFFF;
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetUpdateMode(&mode));
  EXPECT_EQ(0x21u, mode);

  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrSetUpdateMode(0x3));
  EXPECT_EQ(
      "# a test unit\n"
      "firmware_version = 0x03600011\n"
      "update_mode = 0x03  # the mode byte\n"
      "language = 1\n",
      unit.ReadFile("unit.conf"));
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetUpdateMode(&mode));
  EXPECT_EQ(0x03u, mode);

  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSetUpdateMode(0x100));
  EXPECT_EQ((std::vector<std::string>{"tovUpdateMgrGetUpdateMode 0x21 -> 0x0",
                                      "tovUpdateMgrSetUpdateMode 0x3 -> 0x0",
                                      "tovUpdateMgrGetUpdateMode 0x3 -> 0x0",
                                      "tovUpdateMgrSetUpdateMode 0x100 -> 0x800f0216"}),
            unit.LogLines());
}

TEST(UpdateMgrCallsTest, UpdateModeDefaultsAndIsAddedWhenMissing) {
  TempUnit unit("language = 1\n");
  uint32_t mode = 0;
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrGetUpdateMode(&mode));
  EXPECT_EQ(0xFFu, mode);
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrSetUpdateMode(0x10));
  EXPECT_EQ("language = 1\nupdate_mode = 0x10\n", unit.ReadFile("unit.conf"));
}

TEST(UpdateMgrCallsTest, CheckAAnswersReleaseCheckModeAndKeepsThePowerLock) {
  TempUnit unit("release_check = 1\n");
  EXPECT_EQ(kTovUpdateMgrErrorReleaseCheck, tovUpdateMgrCheckA(8, 0));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(0, 0x80180001));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(1, 0));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(9, 0)) << "other codes answer 0";

  EXPECT_FALSE(UpdateServicePowerLocked());
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(2, 2));
  EXPECT_TRUE(UpdateServicePowerLocked());
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(3, 2));
  EXPECT_FALSE(UpdateServicePowerLocked());

  unit.WriteConf("release_check = 0\n");
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(8, 0));
  EXPECT_EQ("tovUpdateMgrCheckA 0x8 0x0 -> 0x0", unit.LastLogLine());
}

TEST(UpdateMgrCallsTest, ThePowerLockBelongsToItsUnit) {
  {
    TempUnit unit;
    EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(2, 2));
    EXPECT_TRUE(UpdateServicePowerLocked());
  }
  TempUnit next;
  EXPECT_FALSE(UpdateServicePowerLocked());
}

TEST(UpdateMgrCallsTest, ReportsAndQueriesAnswerZeroAndLogTheirArguments) {
  TempUnit unit;
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrQueryH("ud0:/QRT2UPDATE/QRT2UPDAT.ZEP"));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrReportStatus(0x80000005, 300, "verify phase 2", 14));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrReportProgress(5, 40));
  EXPECT_EQ(kTovUpdateMgrOk,
            tovUpdateMgrReportError(static_cast<int32_t>(0x80182804), "failed\n", 7));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrReportTextA("ScVersion", 9, 0x1234));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrReportTextB("release", 7, "0x03600011-extra", 10));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrReportError(0, nullptr, 0));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrReportStatus(6, 300, nullptr, 4));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrQueryH(nullptr));
  EXPECT_EQ((std::vector<std::string>{
                "tovUpdateMgrQueryH \"ud0:/QRT2UPDATE/QRT2UPDAT.ZEP\" -> 0x0",
                "tovUpdateMgrReportStatus 0x80000005 0x12c \"verify phase 2\" 0xe -> 0x0",
                "tovUpdateMgrReportProgress 0x5 0x28 -> 0x0",
                "tovUpdateMgrReportError 0x80182804 \"failed\\n\" 0x7 -> 0x0",
                "tovUpdateMgrReportTextA \"ScVersion\" 0x9 0x1234 -> 0x0",
                "tovUpdateMgrReportTextB \"release\" 0x7 \"0x03600011\" 0xa -> 0x0",
                "tovUpdateMgrReportError 0x0 null 0x0 -> 0x0",
                "tovUpdateMgrReportStatus 0x6 0x12c null 0x4 -> 0x800f0216",
                "tovUpdateMgrQueryH null -> 0x800f0216",
            }),
            unit.LogLines());
}

TEST(UpdateMgrCallsTest, FaultsAnswerOnTheNthCallOfTheirName) {
  TempUnit unit(
      "fault.tovUpdateMgrQueryH = 2:0x800F0216\n"
      "fault.tovUpdateMgrGetValue = 1:0x800F0201,3:0x800F020C\n");
  const char* path = "ud0:/QRT2UPDATE/QRT2UPDAT.ZEP";
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrQueryH(path));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrQueryH(path));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrQueryH(path));

  const int32_t expected[] = {static_cast<int32_t>(0x800F0201), kTovUpdateMgrOk,
                              static_cast<int32_t>(0x800F020C), kTovUpdateMgrOk};
  for (int32_t code : expected) {
    TovUpdateMgrValueRecord value{{0, 0x77}};
    EXPECT_EQ(code, tovUpdateMgrGetValue(1, &value));
    EXPECT_EQ(code == 0 ? 0x03600011u : 0x77u, value.w[1]) << "a fault leaves the out record";
  }
  EXPECT_EQ("tovUpdateMgrQueryH \"ud0:/QRT2UPDATE/QRT2UPDAT.ZEP\" -> 0x800f0216",
            unit.LogLines()[1]);
}

TEST(UpdateMgrCallsTest, CountsStartAfreshWithEveryUnit) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    TempUnit unit("fault.tovUpdateMgrCheckA = 1:0x800F0205\n");
    EXPECT_EQ(static_cast<int32_t>(0x800F0205), tovUpdateMgrCheckA(0, 0));
    EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrCheckA(0, 0));
  }
}

}  // namespace
}  // namespace platform
