#include <gtest/gtest.h>

#include <cstdint>

#include "platform/regmgr/tov_regmgr.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/support/temp_unit.h"

namespace {

struct Case {
  const char* name;
  const char* conf;
  uint32_t key;
  int32_t expected_rc;
  int32_t expected_value;  // 77 when the call must leave the value alone
};

constexpr Case kCases[] = {
    {"language default", "", kTovRegKeyLanguage, 0, 1},
    {"language from the unit", "language = 19\n", kTovRegKeyLanguage, 0, 19},
    {"button assignment default", "", kTovRegKeyButtonAssign, 0, 0},
    {"button assignment from the unit", "button_assign = 1\n", kTovRegKeyButtonAssign, 0, 1},
    {"date format in hex", "date_format = 0x2\n", kTovRegKeyDateFormat, 0, 2},
    {"time format", "time_format = 1\n", kTovRegKeyTimeFormat, 0, 1},
    {"an unknown setting is not found", "", 0x12345, kTovRegErrorNotFound, 77},
    {"a fault line answers its code", "fault.tovRegGetInt = 1:0x80010005\n", kTovRegKeyLanguage,
     static_cast<int32_t>(0x80010005), 77},
};

TEST(RegMgrTest, AnswersTheFourSettingsOfTheUnit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(c.conf);
    int32_t value = 77;
    EXPECT_EQ(c.expected_rc, tovRegGetInt(c.key, &value));
    EXPECT_EQ(c.expected_value, value);
  }
}

TEST(RegMgrTest, AFaultArrangedInCodeFailsOnlyTheNthCall) {
  qrt_test::TempUnit unit("language = 4\n");
  platform::ArrangeUnitCallFault(platform::UnitCall::tovRegGetInt, 2, -5);
  int32_t value = 0;
  EXPECT_EQ(0, tovRegGetInt(kTovRegKeyLanguage, &value));
  EXPECT_EQ(-5, tovRegGetInt(kTovRegKeyLanguage, &value));
  EXPECT_EQ(0, tovRegGetInt(kTovRegKeyLanguage, &value));
  EXPECT_EQ(4, value);
  EXPECT_EQ(kTovRegErrorInvalidArg, tovRegGetInt(kTovRegKeyLanguage, nullptr));
}

}  // namespace
