/*
 * Runs the 16-bit WString through the same kinds of checks as the 8-bit String: sentinel sharing,
 * copying, erasing, inserting, searching, comparing and failed allocations. Text() turns a WString
 * into a std::u16string by its stored length, and each test compares that with a u"" literal. The
 * result codes and kStringEnd are the ones used with String, while the empty sentinel is separate.
 */
#include "framework/runtime/string/wstring.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/string/string.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

std::u16string Text(const WString& s) { return std::u16string(s.Data(), s.Length()); }

TEST(WStringTest, EmptyStringsShareTheirOwnSentinel) {
  BufferAllocProbe probe;
  WString a;
  WString b(u"");
  WString c(nullptr);
  EXPECT_EQ(WString::EmptySentinel(), a.Data());
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_EQ(a.Data(), c.Data());
  EXPECT_EQ(u'\0', a.Data()[0]);
  // One sentinel per class: the 16-bit one is not the 8-bit one.
  EXPECT_NE(static_cast<const void*>(WString::EmptySentinel()),
            static_cast<const void*>(String::EmptySentinel()));
  EXPECT_EQ(0, probe.Calls());
}

TEST(WStringTest, AssignCopiesSixteenBitText) {
  WString s;
  s.Assign(u"h\u00e9llo");
  // The accented letter is one 16-bit unit, so the length is 5 and index 5 holds the terminator.
  EXPECT_EQ(5u, s.Length());
  EXPECT_EQ(u"h\u00e9llo", Text(s));
  EXPECT_EQ(u'\0', s.Data()[5]);
  // The source is a tail of the string's own buffer and must be read before that buffer is
  // replaced.
  s.Assign(s.Data() + 2);
  EXPECT_EQ(u"llo", Text(s));
  s.Assign(nullptr);
  EXPECT_FALSE(s.OwnsBuffer());
}

// Follows one string through several edits: "012" with "ab" inserted at 1 becomes "0ab12", whose
// length 5 makes 6 the first position Erase refuses. Erasing all of it keeps an owned, empty
// buffer.
TEST(WStringTest, EraseAndInsert) {
  WString s(u"0123456789");
  EXPECT_EQ(kStringOk, s.Erase(3, kStringEnd));
  EXPECT_EQ(u"012", Text(s));
  EXPECT_EQ(kStringOk, s.Insert(1, WString(u"ab")));
  EXPECT_EQ(u"0ab12", Text(s));
  EXPECT_EQ(kStringBadPosition, s.Erase(6, 1));
  EXPECT_EQ(u"0ab12", Text(s));
  EXPECT_EQ(kStringOk, s.Erase(0, kStringEnd));
  EXPECT_TRUE(s.OwnsBuffer());
  EXPECT_EQ(0u, s.Length());
}

TEST(WStringTest, FailedAllocationLeavesTheStringUnchanged) {
  WString s(u"text");
  // Built before the probe, so that the failure of Insert comes from Insert itself and not from an
  // empty argument.
  const WString insert(u"x");
  const char16_t* before = s.Data();
  BufferAllocProbe probe(/*fail_from=*/1);
  s.Assign(u"other");
  EXPECT_EQ(kStringNoMemory, s.Erase(0, 1));
  EXPECT_EQ(kStringNoMemory, s.Insert(0, insert));
  EXPECT_EQ(before, s.Data());
  EXPECT_EQ(u"text", Text(s));
}

TEST(WStringTest, SubstrClipsToTheEnd) {
  struct Case {
    const char* name;
    uint32_t position;
    uint32_t count;
    const char16_t* expected;
  };
  constexpr Case kCases[] = {
      {"all ones", 2, kStringEnd, u"cdef"},
      {"clipped", 4, 10, u"ef"},
      {"inside", 1, 2, u"bc"},
      {"at the end", 6, 1, u""},
      {"past the end", 7, kStringEnd, u""},
      {"zero count", 0, 0, u""},
  };
  const WString source(u"abcdef");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WString part = source.Substr(c.position, c.count);
    EXPECT_EQ(std::u16string(c.expected), Text(part));
    // Ownership and emptiness must be opposites here: an empty part uses the sentinel and any
    // other part has a buffer.
    EXPECT_EQ(part.IsEmpty(), !part.OwnsBuffer());
  }
}

// Only the first n units of the pattern count, so "cbz" with n 2 is found as "cb" at 2. In
// "a,b,,c" the comma at 1 is followed by "b" and rejected, and the search goes on to the pair at
// 3.
TEST(WStringTest, FindStepsThroughOccurrencesOfTheFirstUnit) {
  struct Case {
    const char* name;
    const char16_t* text;
    const char16_t* pattern;
    uint32_t position;
    uint32_t n;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {"from 2", u"abcb", u"b", 2, 1, 3},
      {"empty pattern at the end", u"abcb", u"", 4, 0, 4},
      {"empty pattern past the end", u"abcb", u"", 5, 0, -1},
      {"start at the end", u"abcb", u"b", 4, 1, -1},
      {"pattern longer than the rest", u"abcb", u"cba", 2, 3, -1},
      {"only a prefix of the pattern", u"abcb", u"cbz", 0, 2, 2},
      {"candidate then match", u"a,b,,c", u",,", 0, 2, 3},
      {"none", u"abcb", u"d", 0, 1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, WString(c.text).Find(c.pattern, c.position, c.n));
  }
  // The overload that takes a WString searches from the start with the whole pattern.
  EXPECT_EQ(2, WString(u"a,b").Find(WString(u"b")));
}

TEST(WStringTest, ComparesAsZeroTerminatedText) {
  EXPECT_TRUE(WString(u"abc") == WString(u"abc"));
  EXPECT_FALSE(WString(u"abc") == WString(u"ab"));
  EXPECT_TRUE(WString() == WString(u""));
  // Whole 16-bit units are compared. A bytewise comparison in little-endian memory would meet 0xFF
  // against 0x00 first and give the opposite order.
  EXPECT_TRUE(WString(u"\u00ff") < WString(u"\u0100"));
}

TEST(WStringTest, AssignSubstrAndReverseFind) {
  WString s(u"one,two,three");
  // The commas are at 3 and 7. The all-ones position is cut back to the end, so the later one is
  // found, and the tail starts at 8.
  EXPECT_EQ(7, s.ReverseFind(u",", kStringEnd, 1));
  WString tail;
  tail.AssignSubstr(s, 8, kStringEnd);
  EXPECT_EQ(u"three", Text(tail));
}

}  // namespace
}  // namespace qel
