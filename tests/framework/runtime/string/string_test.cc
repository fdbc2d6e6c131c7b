/*
 * Exercises String through its public calls, checking text, buffer ownership, result codes and log
 * lines. A typical test builds a String, runs an operation and compares Text() with the expected
 * characters, often followed by ExpectWellFormed. Pointer comparisons on Data() tell the shared
 * empty sentinel, an untouched buffer and a fresh buffer apart. BufferAllocProbe counts
 * allocations, or makes them fail, from its declaration on, so the order of declarations decides
 * which strings it affects. Tables of cases cover the position and count limits.
 */
#include "framework/runtime/string/string.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/debug_capture.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

// Builds the copy from the stored length, not up to the first zero, so text with a zero inside it
// is compared in full.
std::string Text(const String& s) { return std::string(s.Data(), s.Length()); }

// Checks the invariants every string keeps: a non-null data pointer with a
// terminator after the length, and an empty string on the sentinel unless it
// owns a buffer.
void ExpectWellFormed(const String& s) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the next line from
  // reading through a null pointer.
  ASSERT_NE(nullptr, s.Data());
  EXPECT_EQ('\0', s.Data()[s.Length()]);
  // The check goes one way only: a string without a buffer must be empty, but an empty string may
  // own a buffer, as it does after Erase removes everything.
  if (!s.OwnsBuffer()) {
    EXPECT_EQ(0u, s.Length());
  }
}

TEST(StringTest, DefaultIsTheSharedSentinelAndNeverAllocates) {
  // Declared before the strings so that an allocation by any of the five constructors below would
  // be counted.
  BufferAllocProbe probe;
  String a;
  String b;
  String c(a);
  String d(nullptr);
  String e("");
  EXPECT_EQ(String::EmptySentinel(), a.Data());
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_EQ(a.Data(), c.Data());
  EXPECT_EQ(a.Data(), d.Data());
  EXPECT_EQ(a.Data(), e.Data());
  EXPECT_EQ(0u, a.Length());
  EXPECT_EQ(0, probe.Calls());
}

TEST(StringTest, AssignNullOrEmptyGivesTheSentinel) {
  // The cast is needed because a braced list must have a single element type, and a bare nullptr
  // would not match the literal.
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(text == nullptr ? "null" : "empty");
    // Starts from an owned buffer, so the test covers giving it up and not just staying on the
    // sentinel.
    String s("owned text");
    ASSERT_TRUE(s.OwnsBuffer());
    s.Assign(text);
    EXPECT_FALSE(s.OwnsBuffer());
    EXPECT_EQ(0u, s.Length());
    ExpectWellFormed(s);
  }
}

TEST(StringTest, AssignCopiesTheText) {
  String s;
  // A local array gives the source an address of its own, so the pointer check below proves that
  // the text was copied.
  const char text[] = "hello";
  EXPECT_EQ(&s, &s.Assign(text));
  EXPECT_EQ("hello", Text(s));
  EXPECT_NE(text, s.Data());
  ExpectWellFormed(s);
}

TEST(StringTest, AssigningItsOwnDataChangesNothing) {
  String s("abc");
  const char* before = s.Data();
  // Placed after the constructor of s, whose own allocation must not count.
  BufferAllocProbe probe;
  s.Assign(s.Data());
  EXPECT_EQ(before, s.Data());
  EXPECT_EQ("abc", Text(s));
  EXPECT_EQ(0, probe.Calls());
}

TEST(StringTest, AssigningATailOfItsOwnBufferGivesThatTail) {
  String s("abcdef");
  // The source lies inside the buffer being replaced, so its characters have to be copied before
  // that buffer is freed or overwritten.
  s.Assign(s.Data() + 1);
  EXPECT_EQ("bcdef", Text(s));
  ExpectWellFormed(s);
}

TEST(StringTest, CopiesAreIndependentValues) {
  String a("first");
  String b(a);
  EXPECT_NE(a.Data(), b.Data());
  // Changes the original after the copy was made; b would change too if the two shared a buffer.
  a.Assign("changed");
  EXPECT_EQ("first", Text(b));
  b = a;
  EXPECT_EQ("changed", Text(b));
  String c(std::move(a));
  EXPECT_EQ("changed", Text(c));
  EXPECT_FALSE(a.OwnsBuffer());  // NOLINT: a moved-from string is empty.
  ExpectWellFormed(a);
}

// One Erase call and the text it must leave. A count reaching past the end is cut to what remains:
// position 8 and count 50 on ten characters removes two.
struct EraseCase {
  const char* name;
  const char* text;
  uint32_t position;
  uint32_t count;
  const char* expected;
};

TEST(StringTest, EraseClipsTheCountToTheEnd) {
  constexpr EraseCase kCases[] = {
      {"all ones from 3 of 10", "0123456789", 3, kStringEnd, "012"},
      {"middle", "0123456789", 2, 3, "0156789"},
      {"count past the end", "0123456789", 8, 50, "01234567"},
      {"nothing", "0123456789", 4, 0, "0123456789"},
      {"at the end", "0123456789", 10, 5, "0123456789"},
      {"from the start", "abc", 0, 1, "bc"},
  };
  for (const EraseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    String s(c.text);
    // Kept for the pointer comparison below, which holds dependably only if the new buffer is
    // allocated while the old one is still live.
    const char* before = s.Data();
    EXPECT_EQ(kStringOk, s.Erase(c.position, c.count));
    EXPECT_EQ(c.expected, Text(s));
    // Every erase builds a fresh buffer, also when it removes nothing.
    EXPECT_NE(before, s.Data());
    ExpectWellFormed(s);
  }
}

// Erase differs here from Assign and Substr, whose empty results go back to the sentinel: the
// string stays the owner of a buffer that holds just the terminator.
TEST(StringTest, ErasingEverythingLeavesAnOwnedEmptyBuffer) {
  String s("abc");
  EXPECT_EQ(kStringOk, s.Erase(0, kStringEnd));
  EXPECT_EQ(0u, s.Length());
  EXPECT_TRUE(s.OwnsBuffer());
  ExpectWellFormed(s);
  // Destroying it frees that buffer (the leak checker would see it otherwise).
}

// Position 3, equal to the length, would still be accepted, so 4 is the first one refused for
// "abc". The refusal must come before any allocation, which the probe confirms.
TEST(StringTest, ErasePastTheEndIsRefusedAndChangesNothing) {
  String s("abc");
  const char* before = s.Data();
  BufferAllocProbe probe;
  EXPECT_EQ(kStringBadPosition, s.Erase(4, 1));
  EXPECT_EQ(before, s.Data());
  EXPECT_EQ("abc", Text(s));
  EXPECT_EQ(0, probe.Calls());
  // The length is 0, so position 1 is already past the end even though the count asks for
  // everything.
  String empty;
  EXPECT_EQ(kStringBadPosition, empty.Erase(1, kStringEnd));
  EXPECT_FALSE(empty.OwnsBuffer());
}

TEST(StringTest, RefusedAndFailedOperationsLeaveALogLine) {
  String s("abc");
  platform::DebugCapture capture;
  EXPECT_EQ(kStringBadPosition, s.Erase(7, 1));
  EXPECT_EQ("[WARNING]String::Erase: position 7 past the end (length 3): 80af0002\n",
            capture.Text());
  // Drops the warning, so that the next comparison sees the error line alone.
  capture.Clear();
  BufferAllocProbe probe(/*fail_from=*/1);
  // Removing one of three characters leaves two, and the terminator makes the 3 units named in the
  // log line.
  EXPECT_EQ(kStringNoMemory, s.Erase(0, 1));
  EXPECT_EQ("[ERROR]String::Erase: no memory for 3 units: 80af0022\n", capture.Text());
}

// A failed allocation must leave the old text and the old buffer in place. Operations that return
// a result code report the failure; Assign and AssignSubstr return the string itself, so the
// unchanged contents are the only evidence there.
TEST(StringTest, FailedAllocationLeavesTheStringUnchanged) {
  String s("keep me");
  const char* before = s.Data();
  // From here on every allocation fails. The string under test is built earlier, because it needs
  // a real buffer.
  BufferAllocProbe probe(/*fail_from=*/1);
  const String other("x");  // Its own allocation fails: it is empty.
  EXPECT_TRUE(other.IsEmpty());

  struct Step {
    const char* name;
    void (*run)(String& s);
  };
  // The steps run on the same string one after another, which works because none of them may
  // change it. The last two also use the string as both source and destination.
  const Step kSteps[] = {
      {"assign", [](String& t) { t.Assign("replacement"); }},
      {"erase", [](String& t) { EXPECT_EQ(kStringNoMemory, t.Erase(1, 2)); }},
      {"insert", [](String& t) { EXPECT_EQ(kStringNoMemory, t.Insert(0, "ab", 2)); }},
      {"assign substr", [](String& t) { t.AssignSubstr(t, 1, 3); }},
      {"concat", [](String& t) { EXPECT_EQ(kStringNoMemory, ConcatPath(&t, t, "/x")); }},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.run(s);
    EXPECT_EQ(before, s.Data());
    EXPECT_EQ("keep me", Text(s));
  }
  // A new string has no old value to keep, so a failed Substr or copy construction yields an empty
  // one.
  EXPECT_TRUE(s.Substr(1, 3).IsEmpty());
  String copy(s);
  EXPECT_TRUE(copy.IsEmpty());
  ExpectWellFormed(copy);
}

TEST(StringTest, FailedCopyAssignmentLeavesTheTargetUnchanged) {
  String target("target");
  const String source("source");
  BufferAllocProbe probe(/*fail_from=*/1);
  // Unlike copy construction, which ends up empty when memory runs out, assignment has an earlier
  // value and keeps it.
  target = source;
  EXPECT_EQ("target", Text(target));
}

// Shared by the Substr and AssignSubstr tables. A position at or past the end is no error in
// either; it gives empty text, where Erase would refuse a position past the end.
struct SubstrCase {
  const char* name;
  uint32_t position;
  uint32_t count;
  const char* expected;
};

TEST(StringTest, SubstrCutsANewString) {
  constexpr SubstrCase kCases[] = {
      {"count clipped", 2, 10, "cdef"}, {"all ones", 2, kStringEnd, "cdef"},
      {"inside", 1, 3, "bcd"},          {"whole", 0, 6, "abcdef"},
      {"at the end", 6, 1, ""},         {"past the end", 9, 1, ""},
      {"zero count", 3, 0, ""},
  };
  const String source("abcdef");
  for (const SubstrCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const String part = source.Substr(c.position, c.count);
    EXPECT_EQ(c.expected, Text(part));
    ExpectWellFormed(part);
    // Every empty result has to sit on the sentinel and not in a buffer of length zero.
    if (part.IsEmpty()) {
      EXPECT_FALSE(part.OwnsBuffer());
    }
  }
}

// Only a zero at the starting position makes the result empty: position 2 of "ab\0cd" is the zero
// itself. Starting at 1, the zero lies inside the range and is copied, giving three units.
TEST(StringTest, SubstrStopsAtAZeroUnit) {
  const String with_zero("ab\0cd", 5);
  EXPECT_TRUE(with_zero.Substr(2, 2).IsEmpty());
  EXPECT_EQ(std::string("b\0c", 3), Text(with_zero.Substr(1, 3)));
}

TEST(StringTest, AssignSubstrReplacesTheDestination) {
  constexpr SubstrCase kCases[] = {
      {"count clipped", 3, 100, "def"},  {"inside", 1, 2, "bc"},
      {"position at the end", 6, 2, ""}, {"position past the end", 7, 2, ""},
      {"zero count", 0, 0, ""},
  };
  const String source("abcdef");
  for (const SubstrCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts with longer text, so leftovers of the old contents would show in the comparison.
    String destination("old contents");
    EXPECT_EQ(&destination, &destination.AssignSubstr(source, c.position, c.count));
    EXPECT_EQ(c.expected, Text(destination));
    ExpectWellFormed(destination);
    if (destination.IsEmpty()) {
      EXPECT_FALSE(destination.OwnsBuffer());
    }
  }
}

// Source and destination are one object, so the range must be read before the buffer goes. Offsets
// 2 to 4 of "abcdef" give "cde", and taking the whole of that keeps it.
TEST(StringTest, AssignSubstrOfItselfKeepsTheBytes) {
  String s("abcdef");
  s.AssignSubstr(s, 2, 3);
  EXPECT_EQ("cde", Text(s));
  s.AssignSubstr(s, 0, kStringEnd);
  EXPECT_EQ("cde", Text(s));
}

// Serves both search tests. The Find loop never reads n, which is why its table has 0 there;
// ReverseFind takes n as the pattern length.
struct FindCase {
  const char* name;
  const char* text;
  const char* pattern;
  uint32_t position;
  uint32_t n;
  int32_t expected;
};

// The search begins at the smaller of the position and length minus n, then moves down. For "bc"
// in "abcabc", position 10 becomes 4 and matches at once, while position 3 passes 3 and 2 before
// matching at 1. An empty pattern matches at the position, cut to the length.
TEST(StringTest, ReverseFindFindsTheLastOccurrenceAtOrBeforeThePosition) {
  constexpr FindCase kCases[] = {
      {"empty pattern", "abcabc", "", 4, 0, 4},
      {"empty pattern past the end", "abcabc", "", 50, 0, 6},
      {"empty pattern on empty string", "", "", 3, 0, 0},
      {"last occurrence", "abcabc", "bc", 10, 2, 4},
      {"at or before position", "abcabc", "bc", 3, 2, 1},
      {"exactly at position", "abcabc", "bc", 4, 2, 4},
      {"match at offset 0", "abcabc", "ab", 2, 2, 0},
      {"not found", "abcabc", "cb", 10, 2, -1},
      {"pattern longer than string", "abc", "abcd", 10, 4, -1},
      {"empty string", "", "a", 0, 1, -1},
      {"first byte matches only", "aXaY", "aZ", 10, 2, -1},
      {"whole string", "abc", "abc", 0, 3, 0},
  };
  for (const FindCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, String(c.text).ReverseFind(c.pattern, c.position, c.n));
  }
}

// An empty needle matches at the position up to and including the length, but past it the answer
// is -1, where ReverseFind would cut the position back. In "aaab" the candidates at 0 and 1 fail
// on their second character, so "ab" is found at 2.
TEST(StringTest, FindFindsTheFirstOccurrenceAtOrAfterThePosition) {
  constexpr FindCase kCases[] = {
      {"at the start", "vs0:data/internal/effects", "vs0", 0, 0, 0},
      {"absent", "host0:data/effects", "vs0", 0, 0, -1},
      {"after the position", "abcabc", "bc", 2, 0, 4},
      {"empty needle", "abc", "", 2, 0, 2},
      {"empty needle at the end", "abc", "", 3, 0, 3},
      {"empty needle past the end", "abc", "", 4, 0, -1},
      {"start at the end", "abc", "c", 3, 0, -1},
      {"needle longer than the rest", "abcd", "cde", 2, 0, -1},
      {"first character repeats", "aaab", "ab", 0, 0, 2},
  };
  for (const FindCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, String(c.text).Find(c.pattern, c.position));
  }
}

// Output of 300 characters is cut to the first 255 without an error, and empty output leaves no
// buffer behind.
TEST(StringTest, FormatCutsLongOutputAt255Characters) {
  EXPECT_EQ("id 42 is \"x\"", Text(String::Format("id %d is \"%s\"", 42, "x")));
  const std::string long_text(300, 'q');
  const String cut = String::Format("%s", long_text.c_str());
  EXPECT_EQ(255u, cut.Length());
  EXPECT_EQ(long_text.substr(0, 255), Text(cut));
  EXPECT_FALSE(String::Format("%s", "").OwnsBuffer());
}

// No separator is added; the slash comes from the tail. The output may be the base itself, and a
// null tail counts as empty.
TEST(StringTest, ConcatPathJoinsBaseAndTail) {
  String out;
  EXPECT_EQ(kStringOk, ConcatPath(&out, String("app0:effects"), "/particles"));
  EXPECT_EQ("app0:effects/particles", Text(out));
  String base("root");
  EXPECT_EQ(kStringOk, ConcatPath(&base, base, "/leaf"));
  EXPECT_EQ("root/leaf", Text(base));
  EXPECT_EQ(kStringOk, ConcatPath(&out, String(), nullptr));
  EXPECT_FALSE(out.OwnsBuffer());
}

// Position equal to the length appends, as with "f" at 5. Inserting the string's own bytes takes
// "ef" from offset 4 and gives eight characters, so 9 is the first position refused.
TEST(StringTest, InsertPlacesTextAtThePosition) {
  String s("ace");
  EXPECT_EQ(kStringOk, s.Insert(1, "b", 1));
  EXPECT_EQ(kStringOk, s.Insert(3, String("d")));
  EXPECT_EQ(kStringOk, s.Insert(5, "f", 1));
  EXPECT_EQ("abcdef", Text(s));
  EXPECT_EQ(kStringOk, s.Insert(0, s.Data() + 4, 2));  // Its own bytes.
  EXPECT_EQ("efabcdef", Text(s));
  EXPECT_EQ(kStringBadPosition, s.Insert(9, "x", 1));
  EXPECT_EQ("efabcdef", Text(s));
}

TEST(StringTest, ComparesAsZeroTerminatedText) {
  EXPECT_TRUE(String("abc") == String("abc"));
  EXPECT_TRUE(String("abc") == "abc");
  EXPECT_FALSE(String("abc") == String("abd"));
  EXPECT_TRUE(String("abc") != String("ab"));
  EXPECT_TRUE(String() == String(""));
  EXPECT_TRUE(String() == static_cast<const char*>(nullptr));
  EXPECT_TRUE(String("ab") < String("abc"));
  EXPECT_TRUE(String("abc") < String("b"));
  // As signed char, 0x80 would be -128 and sort before 0x7f; as unsigned bytes, 128 comes after
  // 127.
  EXPECT_LT(String("\x7f").Compare("\x80"), 0);  // Bytes compare unsigned.
}

TEST(StringTest, ResultCodesHaveNames) {
  EXPECT_STREQ("kStringNoMemory", StringResultName(kStringNoMemory));
  EXPECT_STREQ("kStringBadPosition", StringResultName(kStringBadPosition));
  // A value that is no known result code still gets a printable name instead of null.
  EXPECT_STREQ("unknown", StringResultName(0x12345));
}

}  // namespace
}  // namespace qel
