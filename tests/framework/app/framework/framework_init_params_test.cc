/*
 * Checks the start parameters, the common sound names and the date and time formats, mostly
 * against settings supplied by a temporary unit. The settings tests walk a table of cases, build a
 * unit from each case's configuration text, and only then construct or apply what reads it. A
 * fault entry in that text makes the read with the given number fail. The formats are global, so
 * their test seeds them anew for every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/app/framework/common_sounds.h"
#include "framework/app/framework/date_time_settings.h"
#include "framework/app/framework/framework_init_params.h"
#include "framework/runtime/time/date_time_formats.h"
#include "tests/support/temp_unit.h"

namespace qel::app {
namespace {

TEST(FrameworkInitParamsTest, DefaultsOfEveryWord) {
  qrt_test::TempUnit unit;
  FrameworkInitParams params;
  EXPECT_EQ(1048576u, params.gpuMemory6);
  EXPECT_EQ(2097152u, params.gpuMemory7);
  EXPECT_EQ(0u, params.gpuMemory8);
  EXPECT_EQ(8388608u, params.defaultSurfacePoolSize);
  EXPECT_EQ(1048576u, params.gpuMemory4);
  EXPECT_EQ(0u, params.gpuMemory5);
  EXPECT_EQ(1048576u, params.textSurfacePoolSize);
  // ORing the seven words gives zero only if each of them is zero.
  EXPECT_EQ(0u, params.uiWord5 | params.uiWord6 | params.textWord0 | params.textWord1 |
                    params.textWord2 | params.decodeHeapSize | params.defaultPluginHeapSize);
  for (const TextFontMemory& font : params.fonts) EXPECT_EQ(nullptr, font.data);
  EXPECT_EQ(4u, params.unusedWord22);
  EXPECT_EQ(960, params.screenWidth);
  EXPECT_EQ(544, params.screenHeight);
  EXPECT_EQ(0u, params.runMode);
  EXPECT_EQ(0u, params.options);
  EXPECT_EQ(1, params.language);  // the unit's default language
  EXPECT_EQ(0, params.buttonAssign);
  EXPECT_EQ(nullptr, params.displayModeTable);
  EXPECT_EQ(0, params.displayModeCount);
  EXPECT_EQ(nullptr, params.imeSession);
  EXPECT_EQ(0u, params.soundMode);
  // Spoils the size first: the constructor already set 960 by 544, so the call could otherwise
  // pass without writing anything.
  params.screenWidth = 1;
  params.screenHeight = 2;
  params.SetDefaultScreenSize();
  EXPECT_EQ(960, params.screenWidth);
  EXPECT_EQ(544, params.screenHeight);
}

struct SettingCase {
  const char* name;
  const char* conf;
  int32_t language;
  int32_t button_assign;
};

// Language 19 is the highest kept; 20 and -1 fall to 0. A failed read also gives 0, not the unit's
// default of 1. The language is read first and the button assignment second, so a fault on read 2
// leaves language 1 but loses the configured button value.
constexpr SettingCase kSettingCases[] = {
    {"language 0 is 0", "language = 0\n", 0, 0},
    {"language 19 is kept", "language = 19\n", 19, 0},
    {"language 20 is 0", "language = 20\n", 0, 0},
    {"language -1 is 0", "language = 0xFFFFFFFF\n", 0, 0},
    {"a failed language read keeps 0", "fault.tovRegGetInt = 1:0x80000001\n", 0, 0},
    {"button assignment 1", "button_assign = 1\n", 1, 1},
    {"button assignment 2 is 0", "button_assign = 2\n", 1, 0},
    {"a failed button read keeps 0", "button_assign = 1\nfault.tovRegGetInt = 2:0x80000001\n", 1,
     0},
};

TEST(FrameworkInitParamsTest, SettingsReadAtConstruction) {
  for (const SettingCase& c : kSettingCases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(c.conf);
    FrameworkInitParams params;
    EXPECT_EQ(c.language, params.language);
    EXPECT_EQ(c.button_assign, params.buttonAssign);
  }
}

// A name's number is one more than its index, so index 11 gives _common_snd12. Unnamed slots lie
// among the named ones, and the indexes outside the table, -1 and 53, also answer null.
TEST(CommonSoundsTest, FortyTwoNamedSlotsOutOfFiftyThree) {
  int named = 0;
  for (int i = 0; i < kCommonSoundSlots; ++i) {
    if (CommonSoundName(i) != nullptr) ++named;
  }
  EXPECT_EQ(kNamedCommonSounds, named);
  EXPECT_STREQ("_common_snd01", CommonSoundName(0));
  EXPECT_STREQ("_common_snd04", CommonSoundName(3));
  EXPECT_EQ(nullptr, CommonSoundName(4));
  EXPECT_STREQ("_common_snd12", CommonSoundName(11));
  EXPECT_EQ(nullptr, CommonSoundName(13));
  EXPECT_EQ(nullptr, CommonSoundName(28));
  EXPECT_STREQ("_common_snd51", CommonSoundName(50));
  EXPECT_EQ(nullptr, CommonSoundName(51));
  EXPECT_EQ(nullptr, CommonSoundName(52));
  EXPECT_EQ(nullptr, CommonSoundName(53));
  EXPECT_EQ(nullptr, CommonSoundName(-1));
}

std::u16string Text(const WString& s) { return std::u16string(s.Data(), s.Length()); }

struct FormatCase {
  const char* name;
  const char* conf;
  const char16_t* date;
  const char16_t* time;
};

// PREV-D and PREV-T are the test's seeds, so finding one proves that an unknown value or a failed
// read left that format alone.
constexpr FormatCase kFormatCases[] = {
    {"defaults", "", u"%Y/%m/%d", u"%I:%M %p"},
    {"day first, 24 hours", "date_format = 1\ntime_format = 1\n", u"%d/%m/%Y", u"%H:%M"},
    {"month first", "date_format = 2\n", u"%m/%d/%Y", u"%I:%M %p"},
    {"date 3 and time 2 keep the previous formats", "date_format = 3\ntime_format = 2\n",
     u"PREV-D", u"PREV-T"},
    {"failed reads keep the previous formats", "fault.tovRegGetInt = 1:0x80000001,2:0x80000001\n",
     u"PREV-D", u"PREV-T"},
};

TEST(DateTimeSettingsTest, FormatsFromTheSystemSettings) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(c.conf);
    SetDateFormat(u"PREV-D");
    SetTimeFormat(u"PREV-T");
    // No case expects this seed back: the combined format is replaced even when both reads fail.
    SetDateTimeFormat(u"PREV");
    ApplyDateTimeFormatSettings();
    EXPECT_EQ(std::u16string(c.date), Text(GetDateFormat()));
    EXPECT_EQ(std::u16string(c.time), Text(GetTimeFormat()));
    EXPECT_EQ(std::u16string(u"%x  %X"), Text(GetDateTimeFormat()));
  }
}

}  // namespace
}  // namespace qel::app
