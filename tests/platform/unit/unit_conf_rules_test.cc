// The unit.conf rules that the program's start check and make-unit share:
// which texts hold, where and why the others are refused, and that the
// defaults make-unit writes are the answers of a unit whose file leaves the
// keys out.
#include "platform/unit/unit_conf_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/jeq/tov_jeq.h"
#include "platform/kis_bridge/tov_kis_bridge.h"
#include "platform/regmgr/tov_regmgr.h"
#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_config.h"
#include "platform/update_mgr/tov_update_mgr.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

TEST(UnitConfRulesTest, TextsThatHold) {
  const char* texts[] = {
      "update_mode = 0x30\n",
      "update_mode=0xff",  // no spaces, no final line end
      "  # a unit\n\n\tlanguage = 2   # set by hand\n",
      "update_mode = 0x30\r\nservice_polls = 0\r\n# CRLF lines\r\n",
      "index_key_seed =\n",
      "index_key_seed = 0aFF\n",
      "hw_model = 0xFFFF\nrelease_check = 1\nime_polls = 1\n",
      "ime_panel = 0,0,0,0\n",
      "ime_panel = 10, 20 ,30,  4294967295\n",
      "fault.result.write = 1:0x800F0216,3:1\n",
      "fault.tovIoRead = 1 : 0x80010002 , 2:0x80010002\n",
      "fault.exit = 0\n",
      "verify.0 = 0\nverify.8 = 0x800F0227\nverify.4294967295 = 0xFFFFFFFF\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::optional<UnitConfRefusal> refusal = CheckUnitConfText(text);
    EXPECT_FALSE(refusal) << refusal->line << ": " << refusal->reason;
  }
}

TEST(UnitConfRulesTest, RefusedTextsNameTheLineAndTheRule) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reason;  // the whole reason
  };
  const Case cases[] = {
      {"an empty file", "", 1,
       "no \"key = value\" line: the file sets nothing (make-unit writes a unit.conf with every "
       "key)"},
      {"comments only", "# a unit\n\n# nothing set\n", 3,
       "no \"key = value\" line: the file sets nothing (make-unit writes a unit.conf with every "
       "key)"},
      {"a line of words", "update_mode = 0x30\n\n# c\n  not a line  # c\n", 4,
       "not a \"key = value\" line: not a line"},
      {"a value with no key", "= 0x30\n", 1, "not a \"key = value\" line: = 0x30"},
      {"an unknown key", "update_mode = 0x30\nupdate_mod = 0x30\n", 2,
       "unknown unit.conf key: update_mod (make-unit --help lists the keys)"},
      {"a key set twice", "update_mode = 0x30\nlanguage = 1\nupdate_mode = 0x31\n", 3,
       "update_mode is set a second time (line 1 sets it first)"},
      {"a word for a number", "firmware_version = banana\n", 1,
       "firmware_version = banana: a number from 0 to 0xFFFFFFFF"},
      {"a number with trailing junk", "service_polls = 2 polls\n", 1,
       "service_polls = 2 polls: a number from 0 to 0xFFFFFFFF"},
      {"a negative number", "language = -1\n", 1, "language = -1: a number from 0 to 0xFFFFFFFF"},
      {"a number past 32 bits", "hw_device = 0x100000000\n", 1,
       "hw_device = 0x100000000: a number from 0 to 0xFFFFFFFF"},
      {"a byte out of range", "update_mode = 0x130\n", 1,
       "update_mode = 0x130: a number from 0 to 0xFF"},
      {"a 16-bit field", "hw_model = 65536\n", 1, "hw_model = 65536: a number from 0 to 0xFFFF"},
      {"a flag of 2", "release_check = 2\n", 1, "release_check = 2: a number from 0 to 1"},
      {"no fetch answers", "ime_polls = 0\n", 1, "ime_polls = 0: a number from 1 to 0xFFFFFFFF"},
      {"an empty number", "language =\n", 1, "language = : a number from 0 to 0xFFFFFFFF"},
      {"an odd key seed", "index_key_seed = abc\n", 1,
       "index_key_seed = abc: an even number of hex digits"},
      {"a panel of three", "ime_panel = 0,304,960\n", 1,
       "ime_panel = 0,304,960: four decimal numbers X,Y,W,H"},
      {"a panel in hex", "ime_panel = 0x0,304,960,240\n", 1,
       "ime_panel = 0x0,304,960,240: four decimal numbers X,Y,W,H"},
      {"a panel of five", "ime_panel = 1,2,3,4,5\n", 1,
       "ime_panel = 1,2,3,4,5: four decimal numbers X,Y,W,H"},
      {"a panel past 32 bits", "ime_panel = 0,0,0,4294967296\n", 1,
       "ime_panel = 0,0,0,4294967296: four decimal numbers X,Y,W,H"},
      {"a mistyped fault", "fault.tovIoOpne = 1:0x80010002\n", 1,
       "fault.tovIoOpne: no faultable call or request kind is named \"tovIoOpne\" (make-unit "
       "--help lists them)"},
      {"a fault of no name", "fault. = 1:1\n", 1,
       "fault.: no faultable call or request kind is named \"\" (make-unit --help lists them)"},
      {"a fault with no code", "fault.tovIoOpen = 1:\n", 1,
       "fault.tovIoOpen = 1:: N:CODE or N:CODE,N:CODE... (the Nth call, counted from 1)"},
      {"a fault with a comma after it", "fault.tovIoOpen = 1:0x80010002,\n", 1,
       "fault.tovIoOpen = 1:0x80010002,: N:CODE or N:CODE,N:CODE... (the Nth call, counted from "
       "1)"},
      {"a fault counted from 0", "fault.result.write = 0:0x800F0216\n", 1,
       "fault.result.write = 0:0x800F0216: N:CODE or N:CODE,N:CODE... (the Nth call, counted "
       "from 1)"},
      {"a crash point that is no count", "fault.exit = soon\n", 1,
       "fault.exit = soon: the count of the logged call that ends the process (0: none)"},
      {"a verify step in hex", "verify.0x300 = banana\n", 1,
       "verify.0x300: verify.<step id> needs a step number in decimal, as the service looks it "
       "up (verify.8)"},
      {"a verify step with a leading zero", "verify.08 = 0\n", 1,
       "verify.08: verify.<step id> needs a step number in decimal, as the service looks it up "
       "(verify.8)"},
      {"a verify step past 32 bits", "verify.4294967296 = 0\n", 1,
       "verify.4294967296: verify.<step id> needs a step number in decimal, as the service looks "
       "it up (verify.8)"},
      {"a verify of no code", "verify.768 = banana\n", 1,
       "verify.768 = banana: a result code (a number up to 0xFFFFFFFF)"},
      {"bytes that are no text", std::string("up\x01" "date = \xff\n"), 1,
       "unknown unit.conf key: up\\x01date (make-unit --help lists the keys)"},
      {"a long line", std::string(70, 'a') + "\n", 1,
       "not a \"key = value\" line: " + std::string(60, 'a') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<UnitConfRefusal> refusal = CheckUnitConfText(c.text);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(c.line, refusal->line);
    EXPECT_EQ(c.reason, refusal->reason);
    EXPECT_EQ("some/unit.conf:" + std::to_string(c.line) + ": " + c.reason,
              UnitConfRefusalText("some/unit.conf", *refusal));
  }
}

TEST(UnitConfRulesTest, AFileIsReadWholeOrNamedAsUnreadable) {
  qrt_test::TempUnit unit("update_mode = 0x30\n");
  const std::string path = unit.Path("unit.conf");
  EXPECT_FALSE(CheckUnitConfFile(path));
  unit.WriteConf("update_mode = 0x30\nlanguage = one\n");
  EXPECT_EQ(path + ":2: language = one: a number from 0 to 0xFFFFFFFF", CheckUnitConfFile(path));
  EXPECT_EQ(unit.Path("none.conf") + ": cannot read: No such file or directory",
            CheckUnitConfFile(unit.Path("none.conf")));
  EXPECT_EQ(unit.Path("ud0") + ": cannot read: Is a directory", CheckUnitConfFile(unit.Path("ud0")));
}

// make-unit writes every key with its default, and each of them is one the
// rules take; the help names each.
TEST(UnitConfRulesTest, TheDefaultFileHoldsEveryKeyWithItsDefault) {
  const std::string text = DefaultUnitConf();
  EXPECT_FALSE(CheckUnitConfText(text));
  const UnitConfig config = UnitConfig::Parse(text);
  const std::vector<std::string> keys = config.KeysWithPrefix("");
  EXPECT_EQ(18u, keys.size());
  const std::string help = UnitConfHelp();
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(std::optional<std::string_view>(*config.Get(key)), UnitConfDefault(key));
    EXPECT_NE(std::string::npos, help.find("  " + key + "  ")) << help;
  }
  for (const UnitCallInfo& info : kUnitCallTable) {
    SCOPED_TRACE(info.name);
    EXPECT_FALSE(CheckUnitConfValue(std::string("fault.") + info.name, "1:0x80010002"));
    EXPECT_NE(std::string::npos, help.find("  " + std::string(info.name) + "\n"));
  }
  EXPECT_FALSE(UnitConfDefault("fault.tovIoRead"));
  EXPECT_FALSE(UnitConfDefault("no_such_key"));
}

// What the unit's stand-ins answer for the keys they read: the defaults that
// make-unit writes must be what a file without the keys answers, or a unit
// made by make-unit would not be the unit the defaults describe.
std::vector<int64_t> Answers() {
  std::vector<int64_t> answers;
  for (uint32_t number : {kTovUpdateMgrValueFirmwareVersion, kTovUpdateMgrValueScVersion,
                          kTovUpdateMgrValueMfgImageVersion}) {
    TovUpdateMgrValueRecord value{};
    answers.push_back(tovUpdateMgrGetValue(number, &value));
    answers.push_back(value.w[1]);
  }
  uint32_t mode = 0;
  answers.push_back(tovUpdateMgrGetUpdateMode(&mode));
  answers.push_back(mode);
  answers.push_back(tovUpdateMgrCheckA(kTovUpdateMgrNotifyReleaseCheck, 0));
  TovKisBridgeHardwareInfo info{};
  answers.push_back(tovKisBridgeGetHardwareInfo(&info));
  answers.push_back(info.model);
  answers.push_back(info.device);
  answers.push_back(tovKisBridgeGetMode());
  answers.push_back(tovJeqGetFlag(0));
  for (uint32_t key : {kTovRegKeyLanguage, kTovRegKeyButtonAssign, kTovRegKeyDateFormat,
                       kTovRegKeyTimeFormat}) {
    int32_t value = -1;
    answers.push_back(tovRegGetInt(key, &value));
    answers.push_back(value);
  }
  answers.push_back(tovRegQueryA(0));
  return answers;
}

TEST(UnitConfRulesTest, TheDefaultsAreWhatAFileWithoutTheKeysAnswers) {
  std::vector<int64_t> left_out;
  {
    qrt_test::TempUnit unit("# every key left out\n");
    left_out = Answers();
  }
  qrt_test::TempUnit unit(DefaultUnitConf());
  EXPECT_EQ(left_out, Answers());
  // And they are the unit the defaults describe: firmware 0x03600011, no
  // update pending, language 1.
  ASSERT_EQ(23u, left_out.size());
  EXPECT_EQ(0x03600011, left_out[1]);
  EXPECT_EQ(0xFF, left_out[7]);
  EXPECT_EQ(1, left_out[15]);
}

}  // namespace
}  // namespace platform
