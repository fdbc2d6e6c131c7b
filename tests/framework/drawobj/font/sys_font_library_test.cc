/*
 * Checks opening and closing a font library, its settings, the built-in font table with its
 * searches, the unit conversions and the result names. The opening tests get their callbacks from
 * CountedMemory, which can make a chosen allocation fail and tells how much is still held. Tests
 * built on FontTest call OpenLibrary first and then work on library_, often reading its fields
 * directly to see what a setter stored. Functions answer by their return value, by a code written
 * through the last pointer, or by both, and the tests follow whichever way a function uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "tests/framework/drawobj/font/font_test_support.h"

namespace {

using namespace qel;
using qel_test::CountedMemory;
using qel_test::FontTest;

// Each row spoils one parameter and leaves the others valid, so a refusal can only come from that
// one. A count of 4 with all three callbacks is the valid base; 0, 19 and -1 lie outside the
// accepted handle counts.
TEST(SysFontOpenLibraryTest, RefusedParametersLeaveNothingAllocated) {
  struct Case {
    const char* name;
    int32_t handle_count;
    uint32_t reserved;
    bool drop_allocate, drop_reallocate, drop_free;
  };
  const Case cases[] = {
      {"no handle", 0, 0, false, false, false},
      {"19 handles", 19, 0, false, false, false},
      {"negative count", -1, 0, false, false, false},
      {"reserved word set", 4, 1, false, false, false},
      {"no allocate", 4, 0, true, false, false},
      {"no reallocate", 4, 0, false, true, false},
      {"no free", 4, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountedMemory memory;
    SysFontLibraryParams params = memory.Params(c.handle_count);
    params.reserved = c.reserved;
    // Params has filled in all three callbacks by now. The chosen one is cleared afterwards so
    // that the other two stay usable.
    if (c.drop_allocate) params.allocate = nullptr;
    if (c.drop_reallocate) params.reallocate = nullptr;
    if (c.drop_free) params.free = nullptr;
    int32_t code = 0;
    EXPECT_EQ(nullptr, SysFontOpenLibrary(&params, &code));
    EXPECT_EQ(kSysFontErrorInvalidArgument, code);
    // The refusal must come without a block left behind, as the caller gets no library through
    // which it could be freed.
    EXPECT_EQ(0, memory.live());
  }
  int32_t code = 0;
  // A null parameter block is refused like a bad one, and the code is still written.
  EXPECT_EQ(nullptr, SysFontOpenLibrary(nullptr, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
}

TEST(SysFontOpenLibraryTest, EachFailingAllocationGivesNoMemoryAndFreesWhatWasTaken) {
  // The library, its two arrays, the engine and FreeType all allocate; every
  // one of those allocations failing in turn must fail cleanly.
  for (int nth = 1; nth < 200; ++nth) {
    SCOPED_TRACE(nth);
    CountedMemory memory;
    const SysFontLibraryParams params = memory.Params(3);
    // Only the allocation with this number fails. With nth = 3 the first two succeed, so the
    // failing open has two blocks to give back.
    memory.FailAllocation(nth);
    int32_t code = 0;
    SysFontLibrary* library = SysFontOpenLibrary(&params, &code);
    // The first open that succeeds shows that nth has gone past the last allocation opening makes,
    // so the walk ends here. Succeeding at nth = 5 means that allocations 1 to 4 each failed once,
    // which is the least the check below accepts.
    if (library != nullptr) {
      EXPECT_EQ(kSysFontOk, code);
      EXPECT_EQ(kSysFontOk, SysFontCloseLibrary(library));
      EXPECT_EQ(0, memory.live());
      EXPECT_GT(nth, 4) << "too few allocations failed";
      break;
    }
    EXPECT_EQ(kSysFontErrorNoMemory, code);
    // Nothing may stay allocated, however far the opening had come.
    EXPECT_EQ(0, memory.live());
  }
}

TEST_F(FontTest, ANewLibraryHasItsInitialSettings) {
  OpenLibrary(5);
  EXPECT_EQ(1000.0f, library_->em_scale);
  EXPECT_EQ(128.0f, library_->resolution_h);
  EXPECT_EQ(128.0f, library_->resolution_v);
  EXPECT_EQ(10.125f, library_->default_char_width);
  EXPECT_EQ(10.125f, library_->default_char_height);
  EXPECT_EQ(0x5F, library_->default_char);
  EXPECT_STREQ("sa0:data/font/vyr/", library_->font_folder);
  // next_id starts at 18, the same number as the rows of the built-in table that
  // SysFontGetFontCount reports below.
  EXPECT_EQ(18, library_->next_id);
  EXPECT_EQ(0, library_->open_handles);
  EXPECT_EQ(0, library_->open_faces);
  // Starting from -1 makes sure that the result seen afterwards was written by the call.
  int32_t code = -1;
  EXPECT_EQ(18, SysFontGetFontCount(library_, &code));
  EXPECT_EQ(kSysFontOk, code);
}

TEST_F(FontTest, SettersCheckTheirValues) {
  OpenLibrary(2);
  // NaN compares false with everything, so a check of the form "value <= 0" would let it through.
  // The setter has to refuse it all the same.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetResolution(library_, 0.0f, 72.0f));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetResolution(library_, 72.0f, -1.0f));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetResolution(library_, nan, 72.0f));
  EXPECT_EQ(kSysFontOk, SysFontSetResolution(library_, 96.0f, 72.0f));
  EXPECT_EQ(96.0f, library_->resolution_h);
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetDefaultCharSize(library_, 0.0f, 1.0f));
  EXPECT_EQ(kSysFontOk, SysFontSetDefaultCharSize(library_, 12.0f, 14.0f));
  // The new default size reaches the library's handle slots at once, even though no font has been
  // opened on them.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(12.0f, library_->handles[i].char_width);
    EXPECT_EQ(14.0f, library_->handles[i].char_height);
  }
  EXPECT_EQ(kSysFontOk, SysFontSetEmboldenAbsolute(library_, 1.5f));
  EXPECT_EQ(kSysFontOk, SysFontSetShearAbsolute(library_, 0.25f));
  // The absolute embolden and shear are copied into each slot in the same way.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1.5f, library_->handles[i].embolden_absolute);
    EXPECT_EQ(0.25f, library_->handles[i].shear_absolute);
  }
  EXPECT_EQ(kSysFontOk, SysFontSetOption(library_, 1));
  EXPECT_EQ(kSysFontOk, SysFontSetOption(library_, 0));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetOption(library_, 2));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetEmScale(library_, -1.0f));
  // A zero scale would make every reported metric infinite.
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetEmScale(library_, 0.0f));
  EXPECT_EQ(kSysFontOk, SysFontSetEmScale(library_, 0.05f));
  // 0 is a legal default character. It leaves missing characters without a substitute, so drawing
  // one then fails.
  EXPECT_EQ(kSysFontOk, SysFontSetDefaultChar(library_, 0));
  EXPECT_EQ(0, library_->default_char);
}

// Status functions return the error itself. Functions that return a value give a neutral one (0,
// -1 or null) and put the error in the code.
TEST(SysFontNullLibraryTest, EveryLibraryOperationAnswersNoLibrary) {
  int32_t code = 0;
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontCloseLibrary(nullptr));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetResolution(nullptr, 1, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetDefaultCharSize(nullptr, 1, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetEmboldenAbsolute(nullptr, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetShearAbsolute(nullptr, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetOption(nullptr, 0));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetEmScale(nullptr, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontSetDefaultChar(nullptr, 1));
  EXPECT_EQ(0, SysFontGetFontCount(nullptr, &code));
  EXPECT_EQ(kSysFontErrorNoLibrary, code);
  SysFontStyle row{};
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontGetFontList(nullptr, &row, 1));
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontGetFontStyle(nullptr, &row, 0));
  // SysFontFindFont returns the error as its value, while SysFontFindFontIndex answers -1 and
  // leaves the reason to the code.
  EXPECT_EQ(kSysFontErrorNoLibrary, SysFontFindFont(nullptr, &row, &code));
  EXPECT_EQ(-1, SysFontFindFontIndex(nullptr, &row, &code));
  EXPECT_EQ(kSysFontErrorNoLibrary, code);
  EXPECT_EQ(nullptr, SysFontOpenByIndex(nullptr, 0, SysFontReadMode::kStream, &code));
  EXPECT_EQ(kSysFontErrorNoLibrary, code);
  EXPECT_EQ(nullptr, SysFontOpenDefaultLatin(nullptr, &code));
  EXPECT_EQ(kSysFontErrorNoLibrary, code);
  EXPECT_EQ(0.0f, SysFontPixelToPointH(nullptr, 1, &code));
  EXPECT_EQ(kSysFontErrorNoLibrary, code);
}

TEST_F(FontTest, TheBuiltInTable) {
  OpenLibrary(1);
  struct Row {
    const char* file;
    uint16_t family, style, language, country;
  };
  const Row rows[18] = {
      {"jpn0.vyr", 1, 1, 1, 1}, {"jpn1.vyr", 2, 1, 1, 1}, {"jpn2.vyr", 1, 5, 1, 1},
      {"jpn3.vyr", 2, 5, 1, 1}, {"ltn0.vyr", 1, 1, 2, 1}, {"ltn1.vyr", 2, 1, 2, 1},
      {"ltn2.vyr", 1, 2, 2, 1}, {"ltn3.vyr", 2, 2, 2, 1}, {"ltn4.vyr", 1, 5, 2, 1},
      {"ltn5.vyr", 2, 5, 2, 1}, {"ltn6.vyr", 1, 6, 2, 1}, {"ltn7.vyr", 2, 6, 2, 1},
      {"kr0.vyr", 1, 1, 3, 3},  {"kr1.vyr", 2, 1, 3, 3},  {"kr2.vyr", 1, 5, 3, 3},
      {"kr3.vyr", 2, 5, 3, 3},  {"cn0.vyr", 1, 1, 4, 1},  {"cn1.vyr", 2, 1, 4, 1},
  };
  // Two more places than the table has rows. Asking for 20 must write rows 0 to 17 and stop, which
  // the 77 planted in row 18 shows.
  SysFontStyle list[20] = {};
  list[18].family = 77;  // beyond the table: untouched
  ASSERT_EQ(kSysFontOk, SysFontGetFontList(library_, list, 20));
  EXPECT_EQ(77, list[18].family);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(rows[i].file);
    SysFontStyle row{};
    ASSERT_EQ(kSysFontOk, SysFontGetFontStyle(library_, &row, i));
    // Both ways of reading a row must give the same bytes. Comparing whole records works because
    // both were zeroed before they were filled.
    EXPECT_EQ(0, std::memcmp(&row, &list[i], sizeof row));
    EXPECT_STREQ(rows[i].file, row.file_name);
    EXPECT_EQ(rows[i].family, row.family);
    EXPECT_EQ(rows[i].style, row.style);
    EXPECT_EQ(rows[i].language, row.language);
    EXPECT_EQ(rows[i].country, row.country);
    // Size, sub-style, region and name are empty in all 18 rows, so a search that sets size or
    // name finds no match.
    EXPECT_EQ(0.0f, row.size);
    EXPECT_EQ(0, row.sub_style);
    EXPECT_EQ(0, row.region);
    EXPECT_STREQ("", row.name);
  }
  // Here the caller's count is the smaller limit: 2 rows are written and the 9 in the third place
  // survives.
  SysFontStyle few[3] = {};
  few[2].family = 9;
  ASSERT_EQ(kSysFontOk, SysFontGetFontList(library_, few, 2));
  EXPECT_STREQ("jpn1.vyr", few[1].file_name);
  EXPECT_EQ(9, few[2].family);

  SysFontStyle row{};
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetFontList(library_, nullptr, 1));
  // Valid indexes run from 0 to 17, so -1 and 18 are the nearest values outside.
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetFontStyle(library_, &row, -1));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetFontStyle(library_, &row, 18));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetFontStyle(library_, nullptr, 0));
}

// A field of 0 or an empty string in the query matches anything, and the lowest matching row wins.
// When nothing matches, SysFontFindFont tries again with the language alone and ends at row 0,
// while SysFontFindFontIndex answers -1. For example, family 2, style 6, language 3 has no row;
// language 3 alone first matches row 12, kr0.vyr.
TEST_F(FontTest, SearchTakesTheFirstRowMatchingEverySetFieldAndRetriesTheLanguageAlone) {
  OpenLibrary(1);
  struct Case {
    const char* name;
    float size;
    uint16_t family, style, language, country;
    const char* file_name;
    const char* font_name;
    int32_t find;        // SysFontFindFont
    int32_t find_index;  // SysFontFindFontIndex
  };
  const Case cases[] = {
      {"empty query", 0, 0, 0, 0, 0, "", "", 0, 0},
      {"size only matches no row", 12.0f, 0, 0, 0, 0, "", "", 0, -1},
      {"Latin sans regular", 0, 1, 1, 2, 0, "", "", 4, 4},
      {"Latin serif bold italic", 0, 2, 6, 2, 0, "", "", 11, 11},
      {"Korean serif bold", 0, 2, 5, 3, 0, "", "", 15, 15},
      {"Korean by country", 0, 0, 0, 0, 3, "", "", 12, 12},
      {"Chinese serif", 0, 2, 0, 4, 0, "", "", 17, 17},
      {"style 6 first is Latin", 0, 0, 6, 0, 0, "", "", 10, 10},
      {"by file name", 0, 0, 0, 0, 0, "kr2.vyr", "", 14, 14},
      {"Korean style 6 retries Korean alone", 0, 2, 6, 3, 0, "", "", 12, -1},
      {"Chinese bold retries Chinese alone", 0, 1, 5, 4, 0, "", "", 16, -1},
      {"unknown language alone", 0, 0, 0, 9, 0, "", "", 0, -1},
      {"unknown language and family", 0, 1, 0, 9, 0, "", "", 0, -1},
      {"family without language", 0, 3, 0, 0, 0, "", "", 0, -1},
      {"a name no row has", 0, 0, 0, 1, 0, "", "Gothic", 0, -1},
      {"a file name no row has", 0, 0, 0, 0, 0, "jpn9.vyr", "", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SysFontStyle query{};
    query.size = c.size;
    query.family = c.family;
    query.style = c.style;
    query.language = c.language;
    query.country = c.country;
    // The query is zeroed and one byte less than the field is copied, so the string always stays
    // terminated.
    std::strncpy(query.file_name, c.file_name, sizeof query.file_name - 1);
    std::strncpy(query.name, c.font_name, sizeof query.name - 1);
    int32_t code = -1;
    EXPECT_EQ(c.find, SysFontFindFont(library_, &query, &code));
    EXPECT_EQ(kSysFontOk, code);
    code = -1;
    EXPECT_EQ(c.find_index, SysFontFindFontIndex(library_, &query, &code));
    // Finding nothing is no error: the code stays kSysFontOk even when the index is -1.
    EXPECT_EQ(kSysFontOk, code);
  }
  int32_t code = 0;
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontFindFont(library_, nullptr, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  EXPECT_EQ(-1, SysFontFindFontIndex(library_, nullptr, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
}

TEST_F(FontTest, PixelAndPointConversions) {
  OpenLibrary(1);
  // Points are pixels x 72 / resolution. 20 pixels give 20 x 72 / 144 = 10 points across and 20 x
  // 72 / 96 = 15 down; 18 points down give 18 x 96 / 72 = 24 pixels. Different values per axis
  // would expose a mix-up of the two.
  ASSERT_EQ(kSysFontOk, SysFontSetResolution(library_, 144.0f, 96.0f));
  int32_t code = -1;
  EXPECT_FLOAT_EQ(10.0f, SysFontPixelToPointH(library_, 20.0f, &code));
  EXPECT_EQ(kSysFontOk, code);
  EXPECT_FLOAT_EQ(15.0f, SysFontPixelToPointV(library_, 20.0f, &code));
  EXPECT_FLOAT_EQ(40.0f, SysFontPointToPixelH(library_, 20.0f, &code));
  EXPECT_FLOAT_EQ(24.0f, SysFontPointToPixelV(library_, 18.0f, &code));
  EXPECT_EQ(kSysFontOk, code);
  // A resolution at or below 0 (only reachable by a damaged record) or an
  // infinite result is refused.
  library_->resolution_v = 0.0f;
  EXPECT_EQ(0.0f, SysFontPixelToPointV(library_, 20.0f, &code));
  EXPECT_EQ(kSysFontErrorUnsupported, code);
  // The horizontal resolution is still 144, so the conversion doubles the largest float and
  // overflows to infinity.
  EXPECT_EQ(0.0f, SysFontPointToPixelH(library_, std::numeric_limits<float>::max(), &code));
  EXPECT_EQ(kSysFontErrorUnsupported, code);
}

// Codes outside the list give the text "unknown", not null, so the name can be printed without a
// check.
TEST(SysFontResultTest, NamesComeFromTheList) {
  EXPECT_STREQ("kSysFontErrorOpen", SysFontResultName(kSysFontErrorOpen));
  EXPECT_STREQ("kSysFontErrorEngine", SysFontResultName(static_cast<int32_t>(0x8046FFFF)));
  EXPECT_STREQ("unknown", SysFontResultName(static_cast<int32_t>(0x8046000C)));
}

}  // namespace
