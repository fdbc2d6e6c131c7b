/*
 * Checks the string-level conversions built around String and WString, the LazyWideText holder and
 * ParseDouble. The conversions replace the output's old content and return its new length. An
 * error gives an empty output and 0, unless a flag lets that kind of error pass, in which case the
 * text before it is kept; null arguments give -1. LazyWideText keeps a UTF-8 text and converts it
 * when the wide form is first asked for, or at once for kind 2.
 */
#include "framework/runtime/string/string_conv.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/string/lazy_wide_text.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using U16 = std::u16string;

// Built from pointer and length, so a wrong Length shows up even where the terminator is in the
// right place.
U16 Units(const WString& text) { return U16(text.Data(), text.Length()); }
std::string Bytes(const String& text) { return std::string(text.Data(), text.Length()); }

TEST(StringConvTest, ConvertsIntoAnOutputOfAnyLength) {
  // Starts with ten characters so that the output first shrinks to 3, then grows past its old
  // length to 12, then becomes empty.
  WString output(u"0123456789");
  EXPECT_EQ(3, Utf8ToWString("abc", &output, 0));
  EXPECT_EQ(U16(u"abc"), Units(output));
  // The literal is split because the letters a to f would otherwise be read as more digits of the
  // \xAC escape. One euro sign and eleven letters make 12 units.
  EXPECT_EQ(12, Utf8ToWString("\xE2\x82\xAC" "abcdefghijk", &output, 0));
  EXPECT_EQ(U16(u"\u20ACabcdefghijk"), Units(output));
  EXPECT_EQ(0, Utf8ToWString("", &output, 0));
  EXPECT_TRUE(output.IsEmpty());
  // An empty result also gives up the buffer that the longer text needed.
  EXPECT_FALSE(output.OwnsBuffer());
}

TEST(StringConvTest, FlagsLetOneKindOfErrorPass) {
  struct Case {
    const char* name;
    const char* text;
    uint32_t flags;
    U16 expected;
  };
  // A passing flag does not resume after the error: "ab\xC0\x80z" gives "ab", without the z. These
  // texts are converted up to their terminator, so a cut-off sequence is an invalid one and
  // kConvAllowTruncated has no effect on it.
  const Case cases[] = {
      {"cut off, no flags", "ab\xE3\x81", 0, u""},
      {"cut off, invalid sequences pass", "ab\xE3\x81", kConvAllowInvalidSequence, u"ab"},
      {"cut off, the explicit-length flag does not apply", "ab\xE3\x81", kConvAllowTruncated,
       u""},
      {"surrogate, no flags", "ab\xED\xA0\x80", 0, u""},
      {"surrogate passes", "ab\xED\xA0\x80", kConvAllowIllegalValue, u"ab"},
      {"over-long passes", "ab\xC0\x80z", kConvAllowIllegalValue, u"ab"},
      {"surrogate, another flag", "ab\xED\xA0\x80", kConvAllowOutOfRange, u""},
      {"above U+10FFFF passes", "ab\xF4\x90\x80\x80", kConvAllowOutOfRange, u"ab"},
      {"all flags", "ab\xFF", 0x1E, u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old content, so that an output left untouched by an error would be noticed.
    WString output(u"old");
    EXPECT_EQ(static_cast<int32_t>(c.expected.size()), Utf8ToWString(c.text, &output, c.flags));
    EXPECT_EQ(c.expected, Units(output));
  }
}

TEST(StringConvTest, NullArguments) {
  WString output(u"old");
  // A null text gives -1 but still empties the output, so the caller never reads the old content.
  EXPECT_EQ(-1, Utf8ToWString(nullptr, &output, 0));
  EXPECT_TRUE(output.IsEmpty());
  EXPECT_EQ(-1, Utf8ToWString("abc", nullptr, 0));
  String narrow("old");
  EXPECT_EQ(-1, Utf16ToString(nullptr, &narrow, 0));
  EXPECT_TRUE(narrow.IsEmpty());
  EXPECT_EQ(-1, Utf16ToString(u"abc", nullptr, 0));
}

TEST(StringConvTest, BothDirectionsAndTheirWrappers) {
  WString wide;
  EXPECT_EQ(3, StringToWString(String("h\xC3\xA9!"), &wide, 0));
  EXPECT_EQ(U16(u"h\u00E9!"), Units(wide));
  // The first character is valid, yet without flags the error at the end discards the whole
  // result.
  EXPECT_EQ(0, Utf8ToWStringNoFlags("\xF0\x9F\x98\x80" "\xFF", &wide));  // an error: empty
  EXPECT_TRUE(wide.IsEmpty());

  String narrow;
  EXPECT_EQ(4, WStringToString(WString(u"\xD83D\xDE00"), &narrow));
  EXPECT_EQ(std::string("\xF0\x9F\x98\x80"), Bytes(narrow));
  // A lone low surrogate is an illegal value. This wrapper takes no flags, so the a before it is
  // lost, while the flagged call below keeps it.
  EXPECT_EQ(0, WStringToString(WString(u"a\xDE00"), &narrow));
  EXPECT_TRUE(narrow.IsEmpty());
  EXPECT_EQ(1, Utf16ToString(u"a\xDE00", &narrow, kConvAllowIllegalValue));
  EXPECT_EQ("a", Bytes(narrow));
}

TEST(StringConvTest, LongTextsConvertWhole) {
  std::string text;
  U16 expected;
  // 700 characters of three bytes make 2100 bytes, one unit each in UTF-16, and the way back must
  // give 2100 again.
  for (int i = 0; i < 700; ++i) {
    text += "\xE2\x82\xAC";
    expected += u'\u20AC';
  }
  WString wide;
  EXPECT_EQ(700, Utf8ToWString(text.c_str(), &wide, 0));
  EXPECT_EQ(expected, Units(wide));
  String back;
  EXPECT_EQ(2100, WStringToString(wide, &back));
  EXPECT_EQ(text, Bytes(back));
}

TEST(StringConvTest, NoRoomGivesAnEmptyResult) {
  std::string text(600, 'x');
  WString wide(u"old");
  platform::DebugCapture capture;
  // Made after the string above, so that only allocations inside the conversion fail. Running out
  // of memory reports 0 like a conversion error, not -1.
  testing::BufferAllocProbe probe(1);
  EXPECT_EQ(0, Utf8ToWString(text.c_str(), &wide, 0));
  EXPECT_TRUE(wide.IsEmpty());
}

TEST(StringConvTest, NewWStringOnTheHeap) {
  WString* made = Utf8ToNewWString("caf\xC3\xA9", nullptr);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(U16(u"caf\u00E9"), Units(*made));
  // Given an existing string, the function refills it and returns the same pointer, so there is
  // still just one object to delete at the end.
  EXPECT_EQ(made, Utf8ToNewWString("\xC0\x80", made));  // any error: empty
  EXPECT_TRUE(made->IsEmpty());
  EXPECT_EQ(made, Utf8ToNewWString(nullptr, made));
  EXPECT_TRUE(made->IsEmpty());
  DeleteWString(made);
  DeleteWString(nullptr);
}

TEST(LazyWideTextTest, ConvertsOnceOnDemand) {
  LazyWideText text("gr\xC3\xBC\xC3\x9F", LazyWideText::kUtf8);
  EXPECT_EQ(LazyWideText::kUtf8, text.GetKind());
  const char16_t* wide = text.GetWide();
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(U16(u"gr\u00FC\u00DF"), U16(wide));
  // An equal pointer shows that the converted text is kept and not made again, so a pointer from
  // an earlier call stays usable here.
  EXPECT_EQ(wide, text.GetWide());  // the same buffer the second time
  ASSERT_NE(nullptr, text.Utf8());   // the UTF-8 form stays
  EXPECT_STREQ("gr\xC3\xBC\xC3\x9F", text.Utf8()->CStr());
}

TEST(LazyWideTextTest, Kinds) {
  struct Case {
    const char* name;
    const char* text;
    uint32_t kind;
    uint32_t expected_kind;
    bool has_utf8;
    // Null and u"" are different answers: a holder of kind kEmpty has no wide text, while a null
    // or bad text may be stored as an empty one.
    const char16_t* wide;  // null: GetWide answers null
  };
  const Case cases[] = {
      {"kind 0 is kind 1", "abc", 0, LazyWideText::kUtf8, true, u"abc"},
      {"kind 1", "abc", 1, LazyWideText::kUtf8, true, u"abc"},
      {"kind 1 of null is the empty text", nullptr, 1, LazyWideText::kUtf8, true, u""},
      {"kind 2 converts at once", "abc", 2, LazyWideText::kWideNow, false, u"abc"},
      {"kind 2 of null stays empty", nullptr, 2, LazyWideText::kEmpty, false, nullptr},
      {"kind 2 of a bad text is the empty text", "\xFF", 2, LazyWideText::kWideNow, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a converted text so that Set has to drop the old wide form; if it did not,
    // GetWide would still answer "previous".
    LazyWideText text("previous", LazyWideText::kWideNow);
    text.Set(c.text, c.kind);
    EXPECT_EQ(c.expected_kind, text.GetKind());
    EXPECT_EQ(c.has_utf8, text.Utf8() != nullptr);
    const char16_t* wide = text.GetWide();
    if (c.wide == nullptr) {
      EXPECT_EQ(nullptr, wide);
    } else {
      ASSERT_NE(nullptr, wide);
      EXPECT_EQ(U16(c.wide), U16(wide));
    }
  }
  LazyWideText empty;
  EXPECT_EQ(LazyWideText::kEmpty, empty.GetKind());
  EXPECT_EQ(nullptr, empty.GetWide());
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(ParseDoubleTest, ReadsTheNumberATextBeginsWith) {
  struct Case {
    const char* name;
    const char* text;
    double expected;
  };
  // Reading stops at the first character that cannot belong to the number, so "12.25deg" gives
  // 12.25. Text without a number, empty text and null all give 0.0, which a caller cannot tell
  // from a real zero.
  const Case kCases[] = {
      {"latitude", "35.681236", 35.681236},
      {"negative longitude", "-139.767125", -139.767125},
      {"leading space and a plus sign", "  +2.5", 2.5},
      {"exponent", "1.5e3", 1500.0},
      {"integer", "42", 42.0},
      {"trailing text is ignored", "12.25deg", 12.25},
      {"no number", "north", 0.0},
      {"empty", "", 0.0},
      {"null", nullptr, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.expected, ParseDouble(c.text));
  }
}

}  // namespace
}  // namespace qel
