/*
 * Tests two parsers of HTTP response text: a map that keeps several values under names compared
 * without letter case, and a record of the status line. Tables feed them accepted and refused
 * text. GlobalHeapFill uses up the global heap for the length of a scope, so that running out of
 * room can be told apart from text that is no header or status line. Walk flattens a map into
 * strings to compare its whole contents.
 */
#include "framework/resource/http/http_header_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_status_line.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

// The vector travels through ForEach as an untyped context pointer. The callback must answer 0,
// since another value would end the walk early.
std::vector<std::string> Walk(const HttpHeaderMap& map) {
  std::vector<std::string> seen;
  (void)map.ForEach(
      [](const char* name, const char* value, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(std::string(name) + "=" + value);
        return 0;
      },
      &seen);
  return seen;
}

bool AddLine(HttpHeaderMap& map, const char* line) {
  return map.AddLine(line, static_cast<uint32_t>(std::strlen(line)));
}

TEST(HttpHeaderMapTest, NamesIgnoreLetterCaseAndValuesKeepTheirOrder) {
  HttpHeaderMap map;
  // The last argument chooses between adding a value (false) and replacing every value under the
  // name (true).
  ASSERT_TRUE(map.Set("Content-Range", "bytes 0-1/2", false));
  ASSERT_TRUE(map.Set("X-Many", "1", false));
  ASSERT_TRUE(map.Set("x-many", "2", false));
  ASSERT_TRUE(map.Set("Accept", "a", false));
  EXPECT_STREQ("bytes 0-1/2", map.Get("content-range", 0));
  EXPECT_STREQ("2", map.Get("X-MANY", 1));
  EXPECT_EQ(nullptr, map.Get("X-Many", 2));
  EXPECT_EQ(nullptr, map.Get("Missing", 0));
  // Names come out sorted, not in the order set, and keep their first spelling: the later "x-many"
  // is listed under "X-Many".
  EXPECT_EQ((std::vector<std::string>{"Accept=a", "Content-Range=bytes 0-1/2", "X-Many=1",
                                      "X-Many=2"}),
            Walk(map));
  ASSERT_TRUE(map.Set("X-MANY", "3", true));
  EXPECT_STREQ("3", map.Get("x-many", 0));
  EXPECT_EQ(nullptr, map.Get("x-many", 1));
  EXPECT_TRUE(map.Remove("ACCEPT"));
  EXPECT_FALSE(map.Remove("Accept"));

  HttpHeaderMap copy;
  ASSERT_TRUE(copy.CopyFrom(map));
  map.Clear();
  EXPECT_TRUE(map.IsEmpty());
  // "Accept" was removed and "X-MANY" replaced two values with one, which leaves two entries.
  // Clearing the source does not reach the copy.
  EXPECT_EQ(2u, Walk(copy).size());
  // A move takes the entries over whole.
  const HttpHeaderMap moved(std::move(copy));
  EXPECT_EQ(2u, Walk(moved).size());
}

// A copy needs room for every name and value, so it is made by CopyFrom,
// which says when one found none; a copy constructor could not.
static_assert(!std::is_copy_constructible_v<HttpHeaderMap>);
static_assert(!std::is_copy_assignable_v<HttpHeaderMap>);

TEST(HttpHeaderMapTest, ForEachStopsAtTheFirstNonZeroAnswer) {
  HttpHeaderMap map;
  (void)map.Set("A", "1", false);
  (void)map.Set("B", "2", false);
  int calls = 0;
  // The callback's 7 is handed back as the answer, and the second entry is not visited.
  EXPECT_EQ(7, map.ForEach(
                   [](const char*, const char*, void* count) {
                     ++*static_cast<int*>(count);
                     return 7;
                   },
                   &calls));
  EXPECT_EQ(1, calls);
  EXPECT_EQ(kFileInvalidArgument, map.ForEach(nullptr, nullptr));
}

TEST(HttpHeaderMapTest, AddLineTable) {
  struct Case {
    const char* line;
    bool added;
    const char* name;
    const char* value;
  };
  // Spaces and tabs before a value are dropped, but those after it stay. A space, a control byte
  // or a non-ASCII byte in the name refuses the line. A status line has to be refused too, because
  // Parse meets one at the top of a response block.
  const Case cases[] = {
      {"Host: example", true, "Host", "example"},
      {"Host:example", true, "Host", "example"},
      {"Empty:", true, "Empty", ""},
      {"Spaced:  \t value with spaces ", true, "Spaced", "value with spaces "},
      {"Bad Name: x", false, nullptr, nullptr},
      {"Bad\x01: x", false, nullptr, nullptr},
      {"Bad\xc3\xa9: x", false, nullptr, nullptr},
      {": no name", false, nullptr, nullptr},
      {"NoColon", false, nullptr, nullptr},
      {"X", false, nullptr, nullptr},
      {"HTTP/1.1 200 OK", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HttpHeaderMap map;
    // IsHeaderLine must agree with AddLine on every line, because it is what tells a malformed
    // line from one that found no room.
    EXPECT_EQ(c.added, HttpHeaderMap::IsHeaderLine(c.line, static_cast<uint32_t>(std::strlen(c.line))));
    EXPECT_EQ(c.added, AddLine(map, c.line));
    if (c.added) {
      EXPECT_STREQ(c.value, map.Get(c.name, 0));
    } else {
      EXPECT_TRUE(map.IsEmpty());
    }
  }
  HttpHeaderMap map;
  EXPECT_FALSE(map.AddLine(nullptr, 10));
  // The length bounds the line; no terminator is needed.
  EXPECT_TRUE(map.AddLine("Len: abcdef", 8));
  // Eight bytes cover "Len: abc", so "def" is outside the line.
  EXPECT_STREQ("abc", map.Get("Len", 0));
}

// With the global heap full, lookups still find what is there, and a copy
// or a value that finds no room says so and leaves no name without values:
// a request built from such a map would go out without a header it was
// given.
TEST(HttpHeaderMapTest, AFullHeapIsAnsweredNotHidden) {
  HttpHeaderMap map;
  ASSERT_TRUE(map.Set("UserAgent", "agent/1", false));
  ASSERT_TRUE(map.Set("X-Long", std::string(500, 'v').c_str(), false));
  HttpHeaderMap copy;
  ASSERT_TRUE(copy.Set("Old", "1", false));
  {
    // The heap stays full until the end of this block, so the maps have to be given their entries
    // before it.
    GlobalHeapFill fill;
    EXPECT_STREQ("agent/1", map.Get("useragent", 0));
    EXPECT_FALSE(map.Set("X-New", "value", false));
    // The name is already there but its second value finds no room, so the first value must
    // survive alone.
    EXPECT_FALSE(map.Set("X-Long", "more", false));
    EXPECT_FALSE(AddLine(map, "X-Line: 1"));
    // This check needs no room. With AddLine's false above, it shows that the line was good and
    // memory was the cause.
    EXPECT_TRUE(HttpHeaderMap::IsHeaderLine("X-Line: 1", 9));
    EXPECT_EQ(nullptr, map.Get("X-New", 0));
    EXPECT_EQ(nullptr, map.Get("X-Line", 0));
    EXPECT_EQ(nullptr, map.Get("X-Long", 1));
    EXPECT_FALSE(copy.CopyFrom(map));
    // A failed copy leaves the target empty: it neither keeps "Old" nor holds part of the source.
    EXPECT_TRUE(copy.IsEmpty());
    // A block with a header line that finds no room leaves nothing behind
    // and says so; a line that is no header line needs no room.
    HttpHeaderMap parsed;
    const char block[] = "HTTP/1.1 200 OK\r\nX-Line: 1\r\n\r\n";
    // The size leaves out the array's terminating zero, which is not part of the block.
    EXPECT_EQ(kFileNoMemory, parsed.Parse(block, sizeof block - 1));
    EXPECT_TRUE(parsed.IsEmpty());
    const char status_only[] = "HTTP/1.1 200 OK\r\nnot a header\r\n\r\n";
    EXPECT_EQ(0, parsed.Parse(status_only, sizeof status_only - 1));
    // Removing must work with a full heap, since it is a way to get room back.
    EXPECT_TRUE(map.Remove("UserAgent"));
  }
  EXPECT_EQ((std::vector<std::string>{"X-Long=" + std::string(500, 'v')}), Walk(map));
  ASSERT_TRUE(copy.CopyFrom(map));
  EXPECT_EQ(Walk(map), Walk(copy));
}

TEST(HttpHeaderMapTest, ParseAResponseBlock) {
  const std::string block =
      "HTTP/1.1 206 Partial Content\r\n"
      "Content-Range: bytes 0-9/100\r\n"
      "X-Folded: first\r\n second\r\n"
      "Set-Cookie: a\r\n"
      "Set-Cookie: b\r\n"
      "\r\n";
  HttpHeaderMap map;
  (void)map.Set("Old", "gone", false);
  // The status line is not counted and the folded line belongs to the value before it, so the four
  // are Content-Range, X-Folded and two Set-Cookie. Parse also drops what the map held before.
  EXPECT_EQ(4, map.Parse(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_EQ(nullptr, map.Get("Old", 0));
  EXPECT_STREQ("bytes 0-9/100", map.Get("content-range", 0));
  // Folding is kept as received, with the CR LF and the space inside the value.
  EXPECT_STREQ("first\r\n second", map.Get("X-Folded", 0));
  EXPECT_STREQ("b", map.Get("Set-Cookie", 1));
  // A last line without CR LF counts too.
  EXPECT_EQ(1, map.Parse("A: 1\r\nB: 2", 7));
  EXPECT_STREQ("1", map.Get("A", 0));
  // Seven bytes end just after "B", which has no colon and is not counted. Ten bytes take in all
  // of "B: 2".
  EXPECT_EQ(2, map.Parse("A: 1\r\nB: 2", 10));
  // Null text counts as an empty block: the answer is 0 and the earlier entries are cleared.
  EXPECT_EQ(0, map.Parse(nullptr, 10));
  EXPECT_TRUE(map.IsEmpty());
}

TEST(HttpStatusLineTest, ParseTable) {
  struct Case {
    const char* text;
    bool valid;
    uint32_t code;
    uint8_t major;
    uint8_t minor;
    const char* reason;
  };
  // A bare LF ends a line as well as CR LF, and the reason keeps its leading space. Exactly one
  // space may stand before the code, both version numbers are required, and 999 is refused as it
  // does not fit the 8-bit field.
  const Case cases[] = {
      {"HTTP/1.1 206 Partial Content\r\nX: y\r\n", true, 206, 1, 1, " Partial Content"},
      {"HTTP/1.0 200 OK\n", true, 200, 1, 0, " OK"},
      {"HTTP/2.0 404\r\n", true, 404, 2, 0, ""},
      {"HTTP/10.25 500 Oops\r\n", true, 500, 10, 25, " Oops"},
      {"HTTP/1.1 200 OK", false, 0, 0, 0, ""},  // no line end
      {"HTTP/1.1 2x0 OK\r\n", false, 0, 0, 0, ""},
      {"HTTP/1.1  200 OK\r\n", false, 0, 0, 0, ""},
      {"HTTP/.1 200 OK\r\n", false, 0, 0, 0, ""},
      {"HTTP/1 200 OK\r\n", false, 0, 0, 0, ""},
      {"HTTP/1.1 20\r\n", false, 0, 0, 0, ""},
      {"HTTP/999.1 200 OK\r\n", false, 0, 0, 0, ""},
      {"HTTQ/1.1 200 OK\r\n", false, 0, 0, 0, ""},
      {"HTTP/1.1", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HttpStatusLine line;
    EXPECT_EQ(c.valid, line.Parse(c.text, static_cast<uint32_t>(std::strlen(c.text))));
    EXPECT_EQ(c.valid ? 1 : 0, line.valid);
    // A refused line must leave zeros and an empty reason, not the parts read before the fault,
    // such as the version in "HTTP/1.1 2x0 OK".
    EXPECT_EQ(c.code, line.code);
    EXPECT_EQ(c.major, line.major);
    EXPECT_EQ(c.minor, line.minor);
    EXPECT_EQ(String(c.reason), line.reason);
  }
  HttpStatusLine line;
  bool no_room = true;
  EXPECT_FALSE(line.Parse(nullptr, 20, &no_room));
  // The flag started as true, so this shows that Parse resets it when the refusal has nothing to
  // do with memory.
  EXPECT_FALSE(no_room);
}

// A valid line whose reason finds no room is not taken as valid without it.
TEST(HttpStatusLineTest, AReasonWithoutRoomIsAnswered) {
  const char text[] = "HTTP/1.1 206 Partial Content\r\n";
  HttpStatusLine line;
  bool no_room = false;
  {
    GlobalHeapFill fill;
    EXPECT_FALSE(line.Parse(text, sizeof text - 1, &no_room));
  }
  // The flag is what separates this failure from a malformed line, as both answer false.
  EXPECT_TRUE(no_room);
  EXPECT_EQ(0, line.valid);
  EXPECT_TRUE(line.reason.IsEmpty());
  // The same record and flag are used again: once there is room, the parse succeeds and clears
  // what the failure left.
  EXPECT_TRUE(line.Parse(text, sizeof text - 1, &no_room));
  EXPECT_FALSE(no_room);
  EXPECT_EQ(String(" Partial Content"), line.reason);
}

}  // namespace
}  // namespace qel
