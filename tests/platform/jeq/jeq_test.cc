#include "platform/jeq/tov_jeq.h"

#include <gtest/gtest.h>

#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using qrt_test::TempUnit;

TEST(JeqTest, DeveloperFlagComesFromTheUnit) {
  struct Case {
    const char* name;
    const char* conf;
    int32_t expected;
  };
  const Case cases[] = {
      {"not set by default", "", 0},
      {"set", "developer_flag = 1\n", 1},
      {"cleared", "developer_flag = 0\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(c.conf);
    EXPECT_EQ(c.expected, tovJeqGetFlag(0));
    EXPECT_EQ("tovJeqGetFlag 0x0 -> 0x" + std::to_string(c.expected), unit.LastLogLine());
  }
}

TEST(JeqTest, UnknownFlagsAndFaults) {
  TempUnit unit("developer_flag = 1\nfault.tovJeqGetFlag = 2:0x80010005\n");
  EXPECT_EQ(kTovJeqErrorInvalid, tovJeqGetFlag(1));
  EXPECT_EQ(static_cast<int32_t>(0x80010005), tovJeqGetFlag(0));
  EXPECT_EQ(1, tovJeqGetFlag(0));
  EXPECT_EQ((std::vector<std::string>{"tovJeqGetFlag 0x1 -> 0x80010016",
                                      "tovJeqGetFlag 0x0 -> 0x80010005",
                                      "tovJeqGetFlag 0x0 -> 0x1"}),
            unit.LogLines());
}

}  // namespace
}  // namespace platform
