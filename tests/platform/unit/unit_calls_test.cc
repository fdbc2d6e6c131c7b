#include "platform/unit/unit_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_calls_testing.h"
#include "platform/unit/unit_testing.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using qrt_test::TempUnit;

// What `count` calls of `call` answered, in order (0 for a call without fault).
std::vector<int32_t> Answers(UnitCall call, int count) {
  std::vector<int32_t> answers;
  for (int i = 0; i < count; ++i) answers.push_back(UnitCallFault(call).value_or(0));
  return answers;
}

class UnitCallsTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearArrangedUnitCallFaults(); }
};

TEST_F(UnitCallsTest, EveryNameIsOnceInTheTableAndFoundAgain) {
  std::set<std::string> names;
  for (size_t i = 0; i < kUnitCallCount; ++i) {
    const UnitCallInfo& info = kUnitCallTable[i];
    SCOPED_TRACE(info.name);
    EXPECT_EQ(i, UnitCallIndex(info.call)) << "rows in the order of the enumeration";
    EXPECT_TRUE(names.insert(info.name).second) << "the name is in the table twice";
    EXPECT_EQ(info.call, FindUnitCall(info.name));
    EXPECT_STREQ(info.name, UnitCallName(info.call));
    EXPECT_TRUE(std::filesystem::is_directory(std::string(QRT_SOURCE_DIR) + "/platform/" +
                                              info.stand_in))
        << "the stand-in column names a folder under platform/";
  }
  EXPECT_STREQ("result.write", UnitCallName(UnitCall::result_write));
  EXPECT_FALSE(FindUnitCall("tovNoSuchCall"));
  EXPECT_FALSE(FindUnitCall("fault.tovIoRead")) << "names are written without the key's prefix";
  EXPECT_FALSE(FindUnitCall(""));
}

TEST_F(UnitCallsTest, AFaultSpecNamesTheCallsItFails) {
  struct Case {
    const char* name;
    const char* spec;
    std::vector<int32_t> answers;  // of the first four calls
  };
  const Case cases[] = {
      {"the first call", "1:0x80010005", {static_cast<int32_t>(0x80010005), 0, 0, 0}},
      {"a later call", "3:7", {0, 0, 7, 0}},
      {"two calls", "2:0x80010002,4:0x80010003",
       {0, static_cast<int32_t>(0x80010002), 0, static_cast<int32_t>(0x80010003)}},
      {"a code of 0", "1:0", {0, 0, 0, 0}},
      {"counts start at 1", "0:5", {0, 0, 0, 0}},
      {"an item without a colon is skipped", "2,3:9", {0, 0, 9, 0}},
      {"a code that does not read", "1:nine", {0, 0, 0, 0}},
      {"nothing", "", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(std::string("fault.tovIoRead = ") + c.spec + "\n");
    EXPECT_EQ(c.answers, Answers(UnitCall::tovIoRead, 4));
    EXPECT_EQ(4u, UnitCallCount(UnitCall::tovIoRead)) << "failed calls are counted too";
  }
}

TEST_F(UnitCallsTest, EachCallCountsForItsOwnLineAndANewUnitStartsAfresh) {
  {
    TempUnit unit(
        "fault.tovIoRead = 2:0x80010005\n"
        "fault.tovIoWrite = 1:0x8001000D\n"
        "fault.result.write = 1:0x800F0216\n");
    EXPECT_EQ(std::vector<int32_t>({0}), Answers(UnitCall::tovIoRead, 1));
    EXPECT_EQ(std::vector<int32_t>({static_cast<int32_t>(0x8001000D), 0}),
              Answers(UnitCall::tovIoWrite, 2));
    EXPECT_EQ(std::vector<int32_t>({static_cast<int32_t>(0x80010005)}),
              Answers(UnitCall::tovIoRead, 1));
    EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x800F0216)),
              UnitCallFault(UnitCall::result_write));
    EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::result_verify)) << "another kind";
  }
  TempUnit next("fault.tovIoRead = 1:0x80010005\n");
  EXPECT_EQ(0u, UnitCallCount(UnitCall::tovIoRead));
  EXPECT_EQ(std::vector<int32_t>({static_cast<int32_t>(0x80010005), 0}),
            Answers(UnitCall::tovIoRead, 2));
}

TEST_F(UnitCallsTest, ALineWrittenBetweenTwoCallsTakesEffectAtTheSecond) {
  TempUnit unit("fault.tovIoRead = 9:0x80010005\n");
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovIoRead));
  unit.WriteConf("fault.tovIoRead = 2:0x80010006\n");
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x80010006)),
            UnitCallFault(UnitCall::tovIoRead));

  std::filesystem::remove(unit.Path("unit.conf"));
  NoteUnitConfigWrittenForTesting();
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovIoRead)) << "a file that is gone says nothing";
}

TEST_F(UnitCallsTest, ACallThatReadsTheSettingsRenewsTheReadingOfTheOthers) {
  TempUnit unit;
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovIoRead));
  // Written behind the platform's back, as another process would.
  {
    std::ofstream out(unit.Path("unit.conf"), std::ios::trunc);
    out << "fault.tovIoRead = 2:0x80010006\nfault.tovJeqGetFlag = 1:0x80010016\n";
  }
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x80010016)),
            EnterUnitCall(UnitCall::tovJeqGetFlag).fault)
      << "read afresh";
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x80010006)),
            UnitCallFault(UnitCall::tovIoRead));

  platform::UnitConfig config = LoadUnitConfig();
  config.Set("fault.tovIoRead", "3:0x80010007");
  ASSERT_TRUE(config.Save(unit.Path("unit.conf")));
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x80010007)),
            UnitCallFault(UnitCall::tovIoRead))
      << "the platform's own writes renew it too";
}

// EnterUnitCall keeps its reading while the file stays the one it read;
// writes behind the platform's back of the same size, one right after the
// other, a replaced file and a removed one are each seen at the next call.
TEST_F(UnitCallsTest, EnterSeesEveryWriteBehindThePlatformsBack) {
  TempUnit unit("sc_version = 0x11\n");
  const auto version = [] {
    return EnterUnitCall(UnitCall::tovKisBridgeGetMode).config->GetNumber("sc_version", 7);
  };
  EXPECT_EQ(0x11u, version());
  EXPECT_EQ(0x11u, version()) << "the same file again";
  for (uint32_t value : {0x22u, 0x33u, 0x44u}) {
    std::ofstream out(unit.Path("unit.conf"), std::ios::trunc);
    out << "sc_version = 0x" << std::hex << value << "\n";
    out.close();
    EXPECT_EQ(value, version()) << "rewritten in place, same size";
  }
  {
    std::ofstream out(unit.Path("next.conf"));
    out << "sc_version = 0x55\n";
  }
  std::filesystem::rename(unit.Path("next.conf"), unit.Path("unit.conf"));
  EXPECT_EQ(0x55u, version()) << "replaced";
  std::filesystem::remove(unit.Path("unit.conf"));
  EXPECT_EQ(7u, version()) << "removed";
}

TEST_F(UnitCallsTest, EnterGivesTheSettingsAsTheyStandNow) {
  TempUnit unit("bridge_mode = 1\nfault.tovKisBridgeGetMode = 2:0x80010002\n");
  const UnitCallEntry first = EnterUnitCall(UnitCall::tovKisBridgeGetMode);
  EXPECT_EQ(std::nullopt, first.fault);
  ASSERT_NE(nullptr, first.config);
  EXPECT_EQ(1u, first.config->GetNumber("bridge_mode", 0));

  unit.WriteConf("bridge_mode = 7\nfault.tovKisBridgeGetMode = 2:0x80010002\n");
  const UnitCallEntry second = EnterUnitCall(UnitCall::tovKisBridgeGetMode);
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x80010002)), second.fault);
  EXPECT_EQ(7u, second.config->GetNumber("bridge_mode", 0));
  EXPECT_EQ(1u, first.config->GetNumber("bridge_mode", 0)) << "an earlier reading never changes";
  EXPECT_EQ(7u, LoadUnitConfig().GetNumber("bridge_mode", 0));
}

TEST_F(UnitCallsTest, ArrangedFaultsCountFromNow) {
  const int32_t kArranged = -9;
  struct Case {
    const char* name;
    int32_t nth, times;
    std::vector<int32_t> answers;  // of the next five calls
  };
  const Case cases[] = {
      {"the next call", 1, 1, {kArranged, 0, 0, 0, 0}},
      {"the third call from now, twice", 3, 2, {0, 0, kArranged, kArranged, 0}},
      {"for ever from the second", 2, -1, {0, kArranged, kArranged, kArranged, kArranged}},
      {"an nth of 0 arranges nothing", 0, 1, {0, 0, 0, 0, 0}},
      {"a times of 0 arranges nothing", 1, 0, {0, 0, 0, 0, 0}},
      {"a times below -1 arranges nothing", 1, -2, {0, 0, 0, 0, 0}},
  };
  TempUnit unit;
  (void)Answers(UnitCall::tovCtrlReadSamplesExtB, 3);  // "from now" is not from the unit's start
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrangeUnitCallFault(UnitCall::tovCtrlReadSamplesExtB, c.nth, kArranged, c.times);
    EXPECT_EQ(c.answers, Answers(UnitCall::tovCtrlReadSamplesExtB, 5));
    ClearArrangedUnitCallFaults();
  }
}

TEST_F(UnitCallsTest, AnArrangedFaultComesBeforeTheUnitsLineAndOutlivesTheUnit) {
  TempUnit unit("fault.tovCtrlReadSamplesExtA = 2:0x80340002,3:0x80340002\n");
  ArrangeUnitCallFault(UnitCall::tovCtrlReadSamplesExtA, 2, -9);
  EXPECT_EQ(std::vector<int32_t>({0, -9, static_cast<int32_t>(0x80340002), 0}),
            Answers(UnitCall::tovCtrlReadSamplesExtA, 4))
      << "the unit's count goes on under an arranged fault";

  ArrangeUnitCallFault(UnitCall::tovCtrlReadSamplesExtA, 2, -10);
  {
    TempUnit next;
    EXPECT_EQ(std::vector<int32_t>({0, -10, 0}), Answers(UnitCall::tovCtrlReadSamplesExtA, 3));
  }
}

TEST_F(UnitCallsTest, ClearingDropsOneStandInsArrangedFaultsOrAll) {
  TempUnit unit;
  const auto arrange = [] {
    ArrangeUnitCallFault(UnitCall::tovCtrlReadSamplesExtA, 1, -1);
    ArrangeUnitCallFault(UnitCall::tovSysmemAllocBlock, 1, -2);
  };
  arrange();
  ClearArrangedUnitCallFaults("input");
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovCtrlReadSamplesExtA));
  EXPECT_EQ(std::optional<int32_t>(-2), UnitCallFault(UnitCall::tovSysmemAllocBlock));

  arrange();
  ClearArrangedUnitCallFaults();
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovCtrlReadSamplesExtA));
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovSysmemAllocBlock));

  ArrangeUnitCallFault(UnitCall::tovSysmemAllocBlock, 1, -2);
  ArrangeUnitCallFault(UnitCall::tovSysmemAllocBlock, 0, -2);
  EXPECT_EQ(std::nullopt, UnitCallFault(UnitCall::tovSysmemAllocBlock))
      << "a shape that arranges nothing replaces what was there";
}

// The crash point ends the process at the Nth call that enters as a logged
// call, whatever its name, and only there; other calls do not count.
TEST_F(UnitCallsTest, TheCrashPointEndsTheProcessAtTheNthLoggedCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    const char* conf;
    int logged_calls;  // calls made through EnterUnitCall
    bool ends;
  };
  const Case cases[] = {
      {"the third of three", "fault.exit = 3\n", 3, true},
      {"the first", "fault.exit = 1\n", 1, true},
      {"a count not reached", "fault.exit = 4\n", 3, false},
      {"zero is no crash point", "fault.exit = 0\n", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit(c.conf);
    const auto run = [&c] {
      for (int i = 0; i < 5; ++i) (void)UnitCallFault(UnitCall::tovIoRead);
      for (int i = 0; i < c.logged_calls; ++i) {
        (void)EnterUnitCall(i % 2 == 0 ? UnitCall::tovJeqGetFlag : UnitCall::tovUpdateMgrOpen);
      }
      std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(c.ends ? kUnitFaultExitStatus : 0), "");
  }
}

TEST_F(UnitCallsTest, TheCrashPointCountsFromTheStartOfEachUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    {
      TempUnit first("fault.exit = 2\n");
      (void)EnterUnitCall(UnitCall::tovJeqGetFlag);
    }
    TempUnit second("fault.exit = 2\n");
    (void)EnterUnitCall(UnitCall::tovJeqGetFlag);
    std::_Exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << "one call on each unit";
}

TEST(FaultForCountTest, ReadsTheSpecOfOneLine) {
  EXPECT_EQ(std::optional<int32_t>(5), FaultForCount("2:5", 2));
  EXPECT_EQ(std::nullopt, FaultForCount("2:5", 1));
  EXPECT_EQ(std::optional<int32_t>(static_cast<int32_t>(0x800F0216)),
            FaultForCount(" 1 : 0x800F0216 ", 1));
  EXPECT_EQ(std::optional<int32_t>(5), FaultForCount("1:5,1:6", 1)) << "the first item wins";
  EXPECT_EQ(std::nullopt, FaultForCount("1:0x100000000", 1));
  EXPECT_EQ(std::nullopt, FaultForCount(",,:,", 1));
}

}  // namespace
}  // namespace platform
