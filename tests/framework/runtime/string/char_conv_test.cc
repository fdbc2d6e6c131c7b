/*
 * Checks CharConv in both directions between UTF-8 and UTF-16, each with a length pass that only
 * counts and a fill pass that writes. The Length and Fill overloads pick the direction from the
 * input type, so one Check template can run a table of cases through both passes and demand the
 * same code and counts. A context from Context carries the limits, the last error and an optional
 * report. Separate tests cover full buffers, null arguments, defaults and limits.
 */
#include "framework/runtime/string/char_conv.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/string/char_conv_result.h"

namespace qel {
namespace {

using U16 = std::u16string;

CharConv Context() {
  CharConv context;
  // EXPECT and not ASSERT, since ASSERT returns from the function without a value and does not
  // compile in one that returns something.
  EXPECT_EQ(kCharConvOk, CharConv::Init(&context));
  return context;
}

// Each direction's two passes, chosen by the input's unit type.
int32_t Length(CharConv* c, const char* in, uint32_t n, uint32_t* used, uint32_t* out) {
  return CharConv::Utf8ToUtf16Length(c, in, n, used, out);
}
int32_t Length(CharConv* c, const char16_t* in, uint32_t n, uint32_t* used, uint32_t* out) {
  return CharConv::Utf16ToUtf8Length(c, in, n, used, out);
}
int32_t Fill(CharConv* c, const char* in, uint32_t n, uint32_t* used, char16_t* out, uint32_t cap,
             uint32_t* w) {
  return CharConv::Utf8ToUtf16(c, in, n, used, out, cap, w);
}
int32_t Fill(CharConv* c, const char16_t* in, uint32_t n, uint32_t* used, char* out, uint32_t cap,
             uint32_t* w) {
  return CharConv::Utf16ToUtf8(c, in, n, used, out, cap, w);
}

template <typename In, typename Out>
struct ConvCase {
  const char* name;
  std::basic_string<In> input;  // converted zero-terminated, unless explicit_length is set
  bool explicit_length;
  int32_t code;
  std::basic_string<Out> output;  // what the fill pass writes (the prefix before an error)
  // Counted in input units, bytes or 16-bit units, up to the start of the sequence that failed.
  // For "A\xC3\x28" that is 1: the lead byte of the bad sequence is not counted.
  uint32_t consumed;
};

// Both passes of each case give its code, its counts and its output.
template <typename In, typename Out, size_t N>
void Check(const ConvCase<In, Out> (&cases)[N]) {
  for (const ConvCase<In, Out>& c : cases) {
    SCOPED_TRACE(c.name);
    // A length of 0 tells the converter to stop at the terminator, so an explicit length has to be
    // nonzero.
    const uint32_t length = c.explicit_length ? static_cast<uint32_t>(c.input.size()) : 0;
    CharConv context = Context();
    // 99 is not a result of any case, so a count that a pass leaves unwritten is noticed.
    uint32_t consumed = 99;
    uint32_t count = 99;
    EXPECT_EQ(c.code, Length(&context, c.input.c_str(), length, &consumed, &count));
    EXPECT_EQ(c.output.size(), count);
    EXPECT_EQ(c.consumed, consumed);

    // Needs room for the longest expected output and its terminator, as the last check reads
    // buffer[written].
    Out buffer[16];
    uint32_t written = 99;
    EXPECT_EQ(c.code, Fill(&context, c.input.c_str(), length, &consumed, buffer, 16, &written));
    // The code is kept in the context as well as returned.
    EXPECT_EQ(c.code, context.last_error);
    EXPECT_EQ(c.consumed, consumed);
    EXPECT_EQ(c.output, std::basic_string<Out>(buffer, written));
    EXPECT_EQ(Out{}, buffer[written]);
  }
}

// The code point decides the error once the bytes are well formed. ED A0 80 gives U+D800, a
// surrogate, so the value is illegal; F4 90 80 80 gives 0x110000, just above the range. The
// over-long test comes before the range test: F8 80 80 80 80 is a five-byte form of 0 and counts
// as illegal, while F8 88 80 80 80 gives 0x200000 and is out of range.
TEST(CharConvTest, Utf8ToUtf16) {
  const ConvCase<char, char16_t> cases[] = {
      {"ascii", "abc", false, kCharConvOk, u"abc", 3},
      {"empty", "", false, kCharConvOk, u"", 0},
      {"two-byte", "\xC3\xA9", false, kCharConvOk, u"\u00E9", 2},
      {"three-byte", "\xE2\x82\xAC", false, kCharConvOk, u"\u20AC", 3},
      {"four-byte becomes a pair", "\xF0\x9F\x98\x80", false, kCharConvOk, u"\xD83D\xDE00", 4},
      {"largest code point", "\xF4\x8F\xBF\xBF", false, kCharConvOk, u"\xDBFF\xDFFF", 4},
      {"byte-order mark is a character", "\xEF\xBB\xBFx", false, kCharConvOk, u"\uFEFFx", 4},
      {"bad continuation", "A\xC3\x28", false, kCharConvErrorInvalidSequence, u"A", 1},
      {"continuation in lead position", "a\x80", false, kCharConvErrorInvalidSequence, u"a", 1},
      {"lead byte 0xFE", "\xFE", false, kCharConvErrorInvalidSequence, u"", 0},
      {"lead byte 0xFF", "\xFF", false, kCharConvErrorInvalidSequence, u"", 0},
      {"over-long NUL", "\xC0\x80", false, kCharConvErrorIllegalValue, u"", 0},
      {"over-long three-byte", "\xE0\x80\xAF", false, kCharConvErrorIllegalValue, u"", 0},
      {"over-long four-byte", "\xF0\x8F\xBF\xBF", false, kCharConvErrorIllegalValue, u"", 0},
      {"high surrogate in UTF-8", "\xED\xA0\x80", false, kCharConvErrorIllegalValue, u"", 0},
      {"low surrogate in UTF-8", "x\xED\xBF\xBF", false, kCharConvErrorIllegalValue, u"x", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, kCharConvErrorOutOfRange, u"", 0},
      {"five-byte form", "ok\xF8\x88\x80\x80\x80", false, kCharConvErrorOutOfRange, u"ok", 2},
      {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false, kCharConvErrorOutOfRange, u"", 0},
      {"over-long five-byte", "\xF8\x80\x80\x80\x80", false, kCharConvErrorIllegalValue, u"", 0},
      {"cut off before the terminator", "a\xE3\x81", false, kCharConvErrorInvalidSequence, u"a",
       1},
      {"cut off by an explicit length", "a\xE3\x81", true, kCharConvErrorTruncated, u"a", 1},
      {"explicit length with a bad byte", "a\xE3\x41", true, kCharConvErrorInvalidSequence, u"a",
       1},
      {"explicit length stops at a NUL", std::string("ab\0cd", 5), true, kCharConvOk, u"ab", 2},
  };  Check(cases);
}

TEST(CharConvTest, Utf16ToUtf8) {
  // A pair counts as two consumed units and gives four bytes. A high surrogate followed by the
  // terminator is illegal, since the 0 is read as a unit that is no low surrogate; at an explicit
  // end there is no next unit and the text is truncated.
  const ConvCase<char16_t, char> cases[] = {
      {"ascii", u"abc", false, kCharConvOk, "abc", 3},
      {"two-byte", u"\u00E9", false, kCharConvOk, "\xC3\xA9", 1},
      {"three-byte", u"\u20AC", false, kCharConvOk, "\xE2\x82\xAC", 1},
      {"pair", u"\xD83D\xDE00", false, kCharConvOk, "\xF0\x9F\x98\x80", 2},
      {"byte-order mark", u"\uFEFF", false, kCharConvOk, "\xEF\xBB\xBF", 1},
      {"high surrogate before the terminator", u"a\xD83D", false, kCharConvErrorIllegalValue,
       "a", 1},
      {"lone low surrogate", u"\xDE00", false, kCharConvErrorIllegalValue, "", 0},
      {"high surrogate before a plain unit", u"\xD83Dx", false, kCharConvErrorIllegalValue, "",
       0},
      {"two high surrogates", u"\xD83D\xD83D", false, kCharConvErrorIllegalValue, "", 0},
      {"high surrogate at an explicit end", u"b\xD83D", true, kCharConvErrorTruncated, "b", 1},
  };  Check(cases);
}

TEST(CharConvTest, AFullBufferKeepsWhatFitsAndATerminator) {
  CharConv context = Context();
  // Filled with x so that a missing terminator would show. The capacity of 3 includes the
  // terminator, which leaves room for two units of "abcd".
  char16_t wide[3] = {u'x', u'x', u'x'};
  uint32_t written = 0;
  EXPECT_EQ(kCharConvErrorOutputFull,
            CharConv::Utf8ToUtf16(&context, "abcd", 0, nullptr, wide, 3, &written));
  EXPECT_EQ(2u, written);
  EXPECT_EQ(U16(u"ab"), U16(wide));

  // A pair is written whole or not at all.
  EXPECT_EQ(kCharConvErrorOutputFull,
            CharConv::Utf8ToUtf16(&context, "a\xF0\x9F\x98\x80", 0, nullptr, wide, 3, &written));
  // After the a, the pair and the terminator would need three more units and only two are left, so
  // the output ends at the a.
  EXPECT_EQ(1u, written);
  EXPECT_EQ(U16(u"a"), U16(wide));

  // The euro sign takes three bytes and the terminator a fourth, so nothing but the terminator is
  // written.
  char narrow[3];
  EXPECT_EQ(kCharConvErrorOutputFull,
            CharConv::Utf16ToUtf8(&context, u"\u20AC", 0, nullptr, narrow, 3, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ('\0', narrow[0]);

  // With a capacity of 0 not even a terminator fits. The buffer pointer is not null, so the code
  // is output full and not the one for a missing buffer.
  EXPECT_EQ(kCharConvErrorOutputFull,
            CharConv::Utf8ToUtf16(&context, "a", 0, nullptr, wide, 0, &written));
  EXPECT_EQ(0u, written);
}

TEST(CharConvTest, NullArguments) {
  CharConv context = Context();
  uint32_t units = 9;
  uint32_t consumed = 9;
  EXPECT_EQ(kCharConvErrorNoContext, CharConv::Init(nullptr));
  EXPECT_EQ(kCharConvErrorNoContext,
            CharConv::Utf8ToUtf16Length(nullptr, "a", 0, nullptr, &units));
  EXPECT_EQ(kCharConvErrorNoContext,
            CharConv::Utf8ToUtf16Length(&context, "a", 0, nullptr, nullptr));
  EXPECT_EQ(kCharConvErrorNullInput,
            CharConv::Utf8ToUtf16Length(&context, nullptr, 0, &consumed, &units));
  // Both counts started at 9, so the zeros were written by the failing call.
  EXPECT_EQ(0u, units);
  EXPECT_EQ(0u, consumed);
  char16_t wide[4] = {u'x'};
  EXPECT_EQ(kCharConvErrorNullInput,
            CharConv::Utf8ToUtf16(&context, nullptr, 0, nullptr, wide, 4, &units));
  EXPECT_EQ(u'\0', wide[0]);  // an empty string where there is room
  // The fill pass without a buffer counts, and says so.
  EXPECT_EQ(kCharConvErrorNoOutput,
            CharConv::Utf8ToUtf16(&context, "ab", 0, nullptr, nullptr, 0, &units));
  // The count is valid despite the error code, so a caller may use this form to size a buffer.
  EXPECT_EQ(2u, units);
  EXPECT_STREQ("kCharConvErrorTruncated", CharConvResultName(kCharConvErrorTruncated));
}

TEST(CharConvTest, TheReportAndTheDefaults) {
  CharConv context = Context();
  EXPECT_EQ(CharConv::kNoLimit, context.input_limit);
  EXPECT_EQ(CharConv::kNoLimit, context.output_limit);
  EXPECT_EQ(0u, context.mode);
  EXPECT_EQ(0u, context.byte_order);
  EXPECT_EQ(0xFFFDu, context.replacement);
  CharConvReport report{};
  context.report = &report;
  uint32_t units = 0;
  // The first three bytes decode to U+20AC; the 0x80 after them stands where a lead byte is due.
  // The report therefore shows three bytes consumed, one unit written and the last good code
  // point. The length pass fills it in too, although it stores no output.
  EXPECT_EQ(kCharConvErrorInvalidSequence,
            CharConv::Utf8ToUtf16Length(&context, "\xE2\x82\xAC\x80", 0, nullptr, &units));
  EXPECT_EQ(kCharConvErrorInvalidSequence, report.code);
  EXPECT_EQ(3u, report.consumed);
  EXPECT_EQ(1u, report.written);
  EXPECT_EQ(0x20ACu, report.last_code_point);
}

TEST(CharConvTest, Limits) {
  CharConv context = Context();
  // Reaching the input limit ends the conversion as a success, just as the end of the text would.
  context.input_limit = 2;
  uint32_t units = 0;
  EXPECT_EQ(kCharConvOk, CharConv::Utf8ToUtf16Length(&context, "abcd", 0, nullptr, &units));
  EXPECT_EQ(2u, units);
  // Lifted again so that only the output limit acts below.
  context.input_limit = CharConv::kNoLimit;
  // Unlike the buffer's capacity, this limit does not include the terminator: a limit of 1 lets
  // one unit through. Reaching it is an error even though the buffer has room for more.
  context.output_limit = 1;
  char16_t wide[8];
  EXPECT_EQ(kCharConvErrorOutputFull,
            CharConv::Utf8ToUtf16(&context, "abcd", 0, nullptr, wide, 8, &units));
  EXPECT_EQ(1u, units);
}

}  // namespace
}  // namespace qel
