#include "platform/unit/unit_config.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/unit/unit.h"
#include "platform/unit/unit_testing.h"

namespace platform {
namespace {

TEST(UnitConfigTest, ReadsValuesNumbersAndComments) {
  UnitConfig config = UnitConfig::Parse(
      "# a unit\n"
      "firmware_version = 0x03600011   # installed\n"
      "  service_polls=5\n"
      "language = 1\n"
      "fault.tovUpdateMgrQueryH = 1:0x800F0216\n"
      "broken line without equals\n");
  EXPECT_EQ(0x03600011u, config.GetNumber("firmware_version", 0));
  EXPECT_EQ(5u, config.GetNumber("service_polls", 2));
  EXPECT_EQ(7u, config.GetNumber("absent", 7));
  EXPECT_EQ("1:0x800F0216", config.Get("fault.tovUpdateMgrQueryH").value());
  EXPECT_EQ(9u, config.GetNumber("fault.tovUpdateMgrQueryH", 9)) << "not a number";
  EXPECT_EQ(std::vector<std::string>{"fault.tovUpdateMgrQueryH"}, config.KeysWithPrefix("fault."));
}

TEST(UnitConfigTest, NumbersAreDecimalOrHex) {
  EXPECT_EQ(123u, ParseUnitNumber("123"));
  EXPECT_EQ(0xFFu, ParseUnitNumber("0xff"));
  EXPECT_EQ(0xFFFFFFFFu, ParseUnitNumber("0xFFFFFFFF"));
  EXPECT_FALSE(ParseUnitNumber("0x100000000"));
  EXPECT_FALSE(ParseUnitNumber("12a"));
  EXPECT_FALSE(ParseUnitNumber(""));
}

TEST(UnitConfigTest, HexBytesComeTwoDigitsAByte) {
  struct Case {
    const char* text;
    std::optional<std::vector<uint8_t>> bytes;
  };
  const Case cases[] = {
      {"", std::vector<uint8_t>{}},
      {"00", std::vector<uint8_t>{0x00}},
      {"0aFf7E", std::vector<uint8_t>{0x0A, 0xFF, 0x7E}},
      {"abc", std::nullopt},
      {"0g", std::nullopt},
      {"0x12", std::nullopt},
      {"12 34", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.bytes, ParseUnitHexBytes(c.text));
  }
}

TEST(UnitConfigTest, SetKeepsCommentsAndOrderAndRoundTrips) {
  const std::string original =
      "# settings of a test unit\n"
      "firmware_version = 0x03600011\n"
      "update_mode = 0x21  # written back by the service\n"
      "language = 1\n";
  UnitConfig config = UnitConfig::Parse(original);
  EXPECT_EQ(original, config.Text()) << "an unchanged file is written back as it was";

  config.Set("update_mode", "0xFF");
  config.Set("service_polls", "0");
  EXPECT_EQ(
      "# settings of a test unit\n"
      "firmware_version = 0x03600011\n"
      "update_mode = 0xFF  # written back by the service\n"
      "language = 1\n"
      "service_polls = 0\n",
      config.Text());

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("unit_config_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "unit.conf").string();
  ASSERT_TRUE(config.Save(path));
  UnitConfig again = UnitConfig::Load(path);
  EXPECT_EQ(config.Text(), again.Text());
  EXPECT_EQ(0xFFu, again.GetNumber("update_mode", 0));
  // Nothing is left behind by the atomic replace.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(1, files);
  std::filesystem::remove_all(dir);
}

TEST(UnitConfigTest, MissingFileIsEmpty) {
  UnitConfig config = UnitConfig::Load("/nonexistent/unit.conf");
  EXPECT_FALSE(config.Get("anything"));
  EXPECT_EQ("", config.Text());
}

TEST(UnitTest, RootComesFromOverrideAndChangesGeneration) {
  unsigned before = UnitGeneration();
  SetUnitRootForTesting("/tmp/some-unit");
  EXPECT_EQ("/tmp/some-unit", UnitRoot());
  EXPECT_EQ("/tmp/some-unit/unit.conf", UnitPath("unit.conf"));
  EXPECT_NE(before, UnitGeneration());
  SetUnitRootForTesting("");
}

}  // namespace
}  // namespace platform
