/*
 * Checks HashTextId against fixed values and against a plain reference version that also records
 * which units it reads. Long texts are sampled from the end backwards, so some units have no
 * effect on the hash.
 */
#include "framework/drawobj/text/hash_text_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// The hash spelled out: which units it reads and in what order.
uint32_t Reference(const std::u16string& s, std::vector<int>* read) {
  uint32_t h = static_cast<uint32_t>(s.size());
  // The step grows with the length: 7 units give 1, 8 give 2 and 16 give 3. However long the text,
  // at most eight units are read.
  const int step = static_cast<int>(s.size() >> 3) + 1;
  for (int i = static_cast<int>(s.size()) - 1; i >= 0; i -= step) {
    read->push_back(i);
    h ^= (h << 5) + (h >> 2) + s[static_cast<size_t>(i)];
  }
  return h;
}

TEST(HashTextIdTest, KnownFigures) {
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t hash;
  };
  // For "abc" the hash starts at the length 3 and goes 192, 6226, 198887 as it takes c, b and a.
  // The empty text reads nothing and keeps its length, 0.
  const Case cases[] = {
      {"abc", u"abc", 198887},
      {"empty", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.hash, HashTextId(c.text.data(), static_cast<uint32_t>(c.text.size())));
  }
}

TEST(HashTextIdTest, LongRunsReadEveryStepthUnitFromTheEnd) {
  struct Case {
    uint32_t length;
    std::vector<int> read;
  };
  const Case cases[] = {
      {16, {15, 12, 9, 6, 3, 0}},
      {7, {6, 5, 4, 3, 2, 1, 0}},
      {8, {7, 5, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::u16string text;
    for (uint32_t i = 0; i < c.length; ++i) text.push_back(static_cast<char16_t>(u'a' + i));
    std::vector<int> read;
    const uint32_t expected = Reference(text, &read);
    EXPECT_EQ(c.read, read);
    EXPECT_EQ(expected, HashTextId(text.data(), c.length));
    // A unit the hash skips does not change it.
    if (c.length == 16) {
      std::u16string changed = text;
      // Index 14 lies between the units read at 15 and 12.
      changed[14] = u'#';
      EXPECT_EQ(expected, HashTextId(changed.data(), c.length));
    }
  }
}

}  // namespace
}  // namespace qel
