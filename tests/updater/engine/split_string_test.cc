#include "updater/engine/split_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

std::vector<std::string> Pieces(const StringList& list) {
  std::vector<std::string> pieces;
  for (const qel::String& piece : list) pieces.emplace_back(piece.Data(), piece.Length());
  return pieces;
}

TEST(SplitStringTest, Limits) {
  struct Case {
    const char* name;
    std::string text;
    std::string delimiter;
    int32_t maximum;
    std::vector<std::string> pieces;
  };
  const Case kCases[] = {
      {"maximum 2 keeps the rest", "a,b,c", ",", 2, {"a", "b,c"}},
      {"maximum 10 cuts every delimiter", "a,b,c", ",", 10, {"a", "b", "c"}},
      {"maximum 3 uses every piece", "a,b,c", ",", 3, {"a", "b", "c"}},
      {"maximum 1", "a,b,c", ",", 1, {"a,b,c"}},
      {"maximum 0", "a,b,c", ",", 0, {"a,b,c"}},
      {"negative maximum", "a,b", ",", -2147483647 - 1, {"a,b"}},
      {"no delimiter in the text", "abc", ",", 5, {"abc"}},
      {"empty delimiter", "abc", "", 4, {"", "", "", "abc"}},
      {"empty text", "", ",", 5, {""}},
      {"delimiters at both ends", ",a,", ",", 5, {"", "a", ""}},
      {"a longer delimiter", "k: v: w", ": ", 3, {"k", "v", "w"}},
      {"a partial match is no match", "k:v: w", ": ", 3, {"k:v", "w"}},
      {"overlapping candidates", "a\r\r\nb", "\r\n", 5, {"a\r", "b"}},
      {"zero bytes are text", std::string("a\0,b", 4), ",", 5, {std::string("a\0", 2), "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StringList list;
    ASSERT_EQ(0, SplitString(&list, qel::String(c.text.data(), static_cast<uint32_t>(c.text.size())),
                             qel::String(c.delimiter.c_str()), c.maximum));
    EXPECT_EQ(c.pieces, Pieces(list));
  }
}

TEST(SplitStringTest, TheListIsEmptiedFirst) {
  StringList list;
  ASSERT_EQ(0, SplitString(&list, qel::String("1,2,3,4"), qel::String(","), 10));
  ASSERT_EQ(4, list.Count());
  ASSERT_EQ(0, SplitString(&list, qel::String("x"), qel::String(","), 10));
  EXPECT_EQ(std::vector<std::string>{"x"}, Pieces(list));
}

}  // namespace
}  // namespace updater
