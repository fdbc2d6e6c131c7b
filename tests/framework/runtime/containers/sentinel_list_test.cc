/*
 * Tests a circular doubly linked list in which one sentinel node is both the end and the link back
 * to the first element. PushBack answers the new count, or 0 when it cannot allocate, and the
 * helpers Of and Values build a list and read it back. The main subjects are who owns the nodes
 * after a copy, a move or a splice, and what remains after a failed allocation.
 */
#include "framework/runtime/containers/sentinel_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/string/string.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;
using WordList = SentinelList<uint32_t>;

std::vector<uint32_t> Values(const WordList& list) {
  std::vector<uint32_t> v;
  // Ends on the sentinel, not on null: the links never end, and the sentinel carries no value to
  // read.
  for (auto* l = list.First(); l != list.End(); l = l->next) v.push_back(WordList::ValueOf(l));
  return v;
}

WordList Of(std::initializer_list<uint32_t> values) {
  WordList list;
  for (uint32_t v : values) EXPECT_NE(0u, list.PushBack(v));
  return list;
}

TEST(SentinelListTest, PushBackAppendsAndCounts) {
  WordList list;
  EXPECT_EQ(list.End(), list.First());
  EXPECT_EQ(1u, list.PushBack(4));
  EXPECT_EQ(2u, list.PushBack(5));
  EXPECT_EQ((std::vector<uint32_t>{4, 5}), Values(list));
  // From the sentinel the three steps reach 4, then 5, then the sentinel again.
  EXPECT_EQ(list.End(), list.End()->next->next->next);  // circular
}

TEST(SentinelListTest, CopiesHaveTheirOwnNodesAndMovesTakeTheSentinel) {
  WordList source = Of({1, 2, 3});
  WordList copy(source);
  EXPECT_NE(source.End(), copy.End());
  EXPECT_EQ(Values(source), Values(copy));
  // Taken before the move, since the moved list must own this very node afterwards.
  auto* sentinel = copy.End();
  WordList moved(std::move(copy));
  EXPECT_EQ(sentinel, moved.End());
  EXPECT_EQ(3u, moved.Count());
  SentinelList<String> names;
  ASSERT_EQ(1u, names.PushBack(String("link")));
  SentinelList<String> names_copy(names);
  // Different buffers show that the strings were copied along with the nodes.
  EXPECT_NE(SentinelList<String>::ValueOf(names.First()).Data(),
            SentinelList<String>::ValueOf(names_copy.First()).Data());
}

TEST(SentinelListTest, SpliceMovesARangeAndTheCounts) {
  struct Case {
    const char* name;
    uint32_t given_count;
  };
  for (const Case& c : {Case{"counted by the caller", 2}, Case{"counted by the splice", 0}}) {
    SCOPED_TRACE(c.name);
    WordList target = Of({10, 20});
    WordList source = Of({1, 2, 3, 4});
    auto* first = source.First()->next;  // 2
    auto* last = first->next->next;      // 4
    // The range is half open: 2 and 3 move in front of 20, while 4 stays. A given count of 0 makes
    // Splice count the nodes itself, and both cases must end with counts 4 and 2.
    target.Splice(target.First()->next, &source, first, last, c.given_count);
    EXPECT_EQ((std::vector<uint32_t>{10, 2, 3, 20}), Values(target));
    EXPECT_EQ((std::vector<uint32_t>{1, 4}), Values(source));
    EXPECT_EQ(4u, target.Count());
    EXPECT_EQ(2u, source.Count());
  }
  WordList target;
  WordList source = Of({7, 8});
  target.Splice(target.End(), &source, source.First(), source.End(), 0);
  EXPECT_EQ((std::vector<uint32_t>{7, 8}), Values(target));
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(source.End(), source.First());
}

TEST(SentinelListTest, EraseAndClear) {
  WordList list = Of({1, 2, 3});
  auto* after = list.Erase(list.First());
  EXPECT_EQ(2u, WordList::ValueOf(after));
  EXPECT_EQ(list.End(), list.Erase(list.End()));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.End(), list.First());
}

TEST(SentinelListTest, FailedAllocationsLeaveTheListAsItWas) {
  WordList list = Of({1});
  {
    BufferAllocProbe probe(/*fail_from=*/1);
    EXPECT_EQ(0u, list.PushBack(2));
    WordList headless;
    EXPECT_FALSE(headless.HasSentinel());
    EXPECT_EQ(0u, headless.PushBack(1));
    WordList copy(list);  // no sentinel for the copy
    EXPECT_TRUE(copy.IsEmpty());
  }
  {
    WordList longer = Of({1, 2, 3});
    BufferAllocProbe probe(/*fail_from=*/3);  // the sentinel and one node, then none
    WordList copy(longer);
    // A copy that cannot be completed is emptied, so no caller sees a list holding just the first
    // of three values.
    EXPECT_TRUE(copy.IsEmpty());
  }
  EXPECT_EQ((std::vector<uint32_t>{1}), Values(list));
}

}  // namespace
}  // namespace qel
