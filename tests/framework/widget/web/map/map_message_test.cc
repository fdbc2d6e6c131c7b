// Reading the map page's "##" messages into their fields.
#include "framework/widget/web/map/map_message.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qel::widget {
namespace {

// The string may be a temporary that is gone after the statement, so the message has to keep what
// it read and not point into the text.
MapMessage Read(const std::string& text) { return MapMessage(text.data(), text.size()); }

TEST(MapMessageTest, FieldsAreReadByTheirTerminatorsAndMissingOnesReadAsZero) {
  struct Case {
    const char* name;
    std::string text;
    int32_t field;
    bool present;
    int32_t value;
  };
  // A field counts as present when it has text and a closing "##". An empty field reads as absent
  // but keeps its place: in "1####3##" the 3 is still field 2. In "5###6##" the first two signs
  // close the 5, so field 1 is "#6", which is present but reads as 0 because it does not start
  // with a number.
  const Case cases[] = {
      {"first field", "270##16##", 0, true, 270},
      {"second field", "270##16##", 1, true, 16},
      {"past the last terminator", "270##16##", 2, false, 0},
      {"empty field", "1####3##", 1, false, 0},
      {"field after an empty one", "1####3##", 2, true, 3},
      {"unterminated last field", "0##16##0##0##0##0##0##7", 7, false, 0},
      {"a single '#' is text", "1#2##", 0, true, 1},
      {"three '#' end the field and start the next", "5###6##", 1, true, 0},
      {"sign and blanks as atoi reads them", " -12##", 0, true, -12},
      {"trailing text after the number", "42abc##", 0, true, 42},
      {"above the i32 range sticks at its end", "99999999999##", 0, true, INT32_MAX},
      {"below the i32 range sticks at its end", "-99999999999##", 0, true, INT32_MIN},
      {"no terminator at all", "12345", 0, false, 0},
      {"empty text", "", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapMessage m = Read(c.text);
    // Int gives 0 for a missing field as well as for a real zero, so Has is the only way to tell
    // them apart.
    EXPECT_EQ(m.Has(c.field), c.present);
    EXPECT_EQ(m.Int(c.field), c.value);
  }
}

TEST(MapMessageTest, FieldsPastSixteenAreIgnoredAndTheTypesFollowTheIndex) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::to_string(i) + (i == 8 ? ".25" : "") + "##";
  // The search includes the "##" on both sides to hit the whole field; adding 2 skips the leading
  // pair, so just the digits are replaced.
  text.replace(text.find("##14##") + 2, 2, "us");  // field 14 becomes "us"
  const MapMessage m = Read(text);
  EXPECT_EQ(m.Int(7), 7);
  EXPECT_DOUBLE_EQ(m.Real(8), 8.25);
  EXPECT_DOUBLE_EQ(m.Real(9), 9.0);
  EXPECT_STREQ(m.Country(), "us");
  EXPECT_EQ(m.Int(16), 16);
  // The text does hold fields 17 to 19, but the message keeps fields 0 to 16 and drops the rest.
  EXPECT_FALSE(m.Has(17));
  EXPECT_EQ(m.Int(17), 0);
}

TEST(MapMessageTest, AFieldLongerThanTheBufferIsCutAt1023Bytes) {
  // Fourteen zero fields, 0 to 13, so that the long text lands in field 14, the country.
  std::string text = "0##0##0##0##0##0##0##0##0##0##0##0##0##0##";
  text += std::string(5000, 'Z') + "##";
  const MapMessage m = Read(text);
  ASSERT_NE(m.Country(), nullptr);
  EXPECT_EQ(std::string(m.Country()), std::string(1023, 'Z'));

  // The number is cut as well, but the digits that remain are still far above the range, so it
  // sticks at INT32_MAX.
  const MapMessage number = Read(std::string(3000, '7') + "##");
  EXPECT_EQ(number.Int(0), INT32_MAX);
}

TEST(MapMessageTest, TheLengthBoundsTheTextAndNullReadsEmpty) {
  const std::string text = "1##2##";
  // Four bytes end right after the 2, so field 1 lacks its terminator and is absent although the
  // text goes on in memory.
  const MapMessage cut(text.data(), 4);  // "1##2"
  EXPECT_TRUE(cut.Has(0));
  EXPECT_FALSE(cut.Has(1));
  // The length of 10 must not be trusted when the pointer is null.
  const MapMessage none(nullptr, 10);
  EXPECT_FALSE(none.Has(0));
  EXPECT_EQ(none.Country(), nullptr);
}

}  // namespace
}  // namespace qel::widget
