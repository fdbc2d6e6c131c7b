// The country table and the country answer's result.
#include "framework/widget/web/map/map_country_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace qel::widget {
namespace {

// Besides the count and the two ends, this pins which codes are in the table, so adding or
// removing a country means changing the numbers and lists here too.
TEST(MapCountryTableTest, HoldsTheCodesInAlphabeticalOrderFromADToZW) {
  const auto countries = MapCountries();
  ASSERT_EQ(countries.size(), 240u);
  EXPECT_STREQ(countries.front().code, "AD");
  EXPECT_STREQ(countries.back().code, "ZW");
  for (size_t i = 1; i < countries.size(); ++i) {
    // Strictly less, so the check rules out duplicates as well as a wrong order.
    EXPECT_LT(std::strcmp(countries[i - 1].code, countries[i].code), 0) << countries[i].code;
  }
  std::set<std::string> codes;
  for (const MapCountry& c : countries) codes.insert(c.code);
  // Two-letter codes the table does not hold. Looking one of them up gives the same answer as an
  // unflagged country, as the "AX" case further down shows.
  for (const char* left_out : {"AX", "BL", "BQ", "CW", "GG", "IM", "JE", "MF", "PN", "SS", "SX", "TL"}) {
    EXPECT_EQ(codes.count(left_out), 0u) << left_out;
  }
  for (const char* added : {"AN", "AP", "EU", "DE", "JP", "GB"}) {
    EXPECT_EQ(codes.count(added), 1u) << added;
  }
  EXPECT_DOUBLE_EQ(countries.front().latitude, 42.5);
  EXPECT_DOUBLE_EQ(countries.front().longitude, 1.5);
  const MapCountry* us = FindMapCountry("US");
  ASSERT_NE(us, nullptr);
  EXPECT_DOUBLE_EQ(us->latitude, 38.0);
  EXPECT_DOUBLE_EQ(us->longitude, -97.0);
}

TEST(MapCountryTableTest, TheFlagsAreSetOnlyForTheEightCountries) {
  const std::set<std::string> second = {"CA", "FI", "HK", "IT", "RU", "SN", "TH", "US"};
  for (const MapCountry& c : MapCountries()) {
    SCOPED_TRACE(c.code);
    const bool listed = second.count(c.code) != 0;
    // HK and TH have the second and third flag but not the first. The other six listed countries
    // have all three, and a country outside the list has none.
    const bool first_too = listed && std::string(c.code) != "HK" && std::string(c.code) != "TH";
    EXPECT_EQ(c.flags[0], first_too ? 1 : 0);
    EXPECT_EQ(c.flags[1], listed ? 1 : 0);
    EXPECT_EQ(c.flags[2], listed ? 1 : 0);
  }
}

TEST(MapCountryTableTest, TheAnswerReadsTheFirstTwoCharactersWithoutRegardToCase) {
  struct Case {
    const char* text;
    uint32_t answer;
  };
  // "usa" is read as "us", while "U" and the empty text are too short to name a country. "Th"
  // gives 0 although the first flag of TH is clear, so the answer does not rest on that flag. An
  // unknown code, a short text and null all give 255, the same as a known country without flags.
  const Case cases[] = {{"US", 0},   {"us", 0},   {"uS", 0},   {"usa", 0}, {"Th", 0},
                        {"DE", 255}, {"de", 255}, {"U", 255},  {"", 255},  {"ZZ", 255},
                        {"AX", 255}, {nullptr, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(MapCountryAnswer(c.text), c.answer);
  }
}

}  // namespace
}  // namespace qel::widget
