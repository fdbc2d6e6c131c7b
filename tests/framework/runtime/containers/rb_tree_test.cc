/*
 * Tests an ordered tree whose header node stands for the end and links to the root and to both
 * ends. Inserts and erases are followed by CheckInvariants, and the order is read back through
 * Leftmost and Next, once against a std::map as reference. Further tests cover the release of
 * values and keys, and trees whose allocations fail, including one that never got its header.
 */
#include "framework/runtime/containers/rb_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;
using WordTree = RbTree<uint32_t, uint32_t>;

// Walks in key order from the leftmost node until Next arrives at the header, so an empty tree
// gives an empty vector.
std::vector<uint32_t> Keys(const WordTree& tree) {
  std::vector<uint32_t> keys;
  for (auto* n = tree.Leftmost(); n != tree.End(); n = WordTree::Next(n)) keys.push_back(n->key);
  return keys;
}

TEST(RbTreeTest, EmptyTreeIsItsHeaderLinkedToItself) {
  WordTree tree;
  ASSERT_TRUE(tree.HasHeader());
  EXPECT_EQ(tree.End(), tree.Root());
  EXPECT_EQ(tree.End(), tree.Leftmost());
  EXPECT_EQ(tree.End(), tree.Rightmost());
  // The header is the one marked nil and counts as black, so it can stand in for a missing child
  // or parent.
  EXPECT_EQ(1, tree.End()->nil);
  EXPECT_EQ(0, tree.End()->red);
  EXPECT_EQ(tree.End(), tree.Find(3));
  EXPECT_TRUE(tree.CheckInvariants());
}

TEST(RbTreeTest, InsertOrdersKeepsTheEndsAndStaysBalanced) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
  };
  const Case kCases[] = {
      {"1..7 increasing", {1, 2, 3, 4, 5, 6, 7}},
      {"7..1 decreasing", {7, 6, 5, 4, 3, 2, 1}},
      {"zig-zag", {4, 1, 7, 2, 6, 3, 5}},
      {"one", {9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WordTree tree;
    for (uint32_t key : c.keys) {
      bool inserted = false;
      auto* node = tree.Insert(key, key * 10, &inserted);
      ASSERT_NE(nullptr, node);
      EXPECT_TRUE(inserted);
      // Checked after each insert, so that a failure points at the key that broke the balance and
      // not at the finished tree.
      ASSERT_TRUE(tree.CheckInvariants());
    }
    std::vector<uint32_t> sorted = c.keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Keys(tree));
    EXPECT_EQ(sorted.front(), tree.Leftmost()->key);
    EXPECT_EQ(sorted.back(), tree.Rightmost()->key);
    EXPECT_EQ(c.keys.size(), tree.Size());
  }
}

TEST(RbTreeTest, InsertOfAPresentKeyAnswersItsNodeUnchanged) {
  WordTree tree;
  auto* first = tree.Insert(5, 50);
  // Starts as true so that the check below proves Insert wrote false.
  bool inserted = true;
  auto* again = tree.Insert(5, 99, &inserted);
  EXPECT_EQ(first, again);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(50u, again->value);
  EXPECT_EQ(1u, tree.Size());
}

TEST(RbTreeTest, EraseOfAKeyNoLongerThereDoesNothing) {
  WordTree tree;
  for (uint32_t k = 1; k <= 5; ++k) ASSERT_NE(nullptr, tree.Insert(k, k));
  // A node of another tree with a key this tree lacks.
  WordTree other;
  auto* stranger = other.Insert(42, 0);
  tree.Erase(stranger);
  EXPECT_EQ(5u, tree.Size());
  // Find answers End() for a missing key, so erasing End() must do nothing; the random test relies
  // on this when it erases keys that are absent.
  tree.Erase(tree.End());
  EXPECT_EQ(5u, tree.Size());
  tree.Erase(tree.Find(3));
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 4, 5}), Keys(tree));
  EXPECT_TRUE(tree.CheckInvariants());
}

TEST(RbTreeTest, RandomInsertsAndErasesMatchAnOrderedMap) {
  // The fixed seed makes a failing step repeatable. With 200 possible keys and 3000 steps,
  // repeated inserts and erases of absent keys both occur often.
  std::mt19937 random(1234);
  WordTree tree;
  std::map<uint32_t, uint32_t> reference;
  for (int step = 0; step < 3000; ++step) {
    const uint32_t key = random() % 200;
    if (random() % 3 == 0) {
      tree.Erase(tree.Find(key));
      reference.erase(key);
    } else {
      bool inserted = false;
      ASSERT_NE(nullptr, tree.Insert(key, step, &inserted));
      // emplace reports true just when the key was absent, and like Insert it leaves a present
      // value alone, so both sides must agree.
      EXPECT_EQ(reference.emplace(key, step).second, inserted);
    }
    ASSERT_TRUE(tree.CheckInvariants()) << "step " << step;
  }
  std::vector<uint32_t> keys;
  for (const auto& [key, value] : reference) keys.push_back(key);
  EXPECT_EQ(keys, Keys(tree));
  tree.Clear();
  EXPECT_EQ(0u, tree.Size());
  EXPECT_TRUE(tree.CheckInvariants());
}

// Erasing down to nothing must reset root, leftmost and rightmost; a link left on the freed node
// would be followed by the next insert.
TEST(RbTreeTest, ClearOfOneNodeLeavesTheHeaderLinkedToItself) {
  WordTree tree;
  ASSERT_NE(nullptr, tree.Insert(1, 1));
  tree.Clear();
  EXPECT_EQ(tree.End(), tree.Root());
  EXPECT_EQ(tree.End(), tree.Leftmost());
  EXPECT_EQ(tree.End(), tree.Rightmost());
  EXPECT_EQ(0u, tree.Size());
}

struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() { --live; }
};

TEST(RbTreeTest, ClearAndDestructionReleaseValues) {
  {
    RbTree<uint32_t, SharedRef<Counted>> tree;
    SharedRef<Counted> kept = SharedForTest<Counted>();
    for (uint32_t k = 0; k < 20; ++k) ASSERT_NE(nullptr, tree.Insert(k, SharedForTest<Counted>()));
    ASSERT_NE(nullptr, tree.Insert(100, kept));
    // 20 values owned by the tree alone plus the kept one make 21.
    EXPECT_EQ(21, Counted::live);
    EXPECT_EQ(2u, kept.UseCount());
    tree.Clear();
    EXPECT_EQ(1, Counted::live);
    EXPECT_EQ(1u, kept.UseCount());
    // Shows that a cleared tree takes nodes again, and leaves one value for the destructor to
    // release before the count is read.
    ASSERT_NE(nullptr, tree.Insert(1, SharedForTest<Counted>()));
  }
  EXPECT_EQ(0, Counted::live);
  // String keys free their buffers; a leak would show under the sanitizer.
  RbTree<String, uint32_t> names;
  ASSERT_NE(nullptr, names.Insert(String("beta"), 2));
  ASSERT_NE(nullptr, names.Insert(String("alpha"), 1));
  // "alpha" was inserted second but sorts first, so the leftmost value is 1.
  EXPECT_EQ(1u, names.Leftmost()->value);
}

TEST(RbTreeTest, FailedAllocationsLeaveTheTreeAsItWas) {
  WordTree tree;
  ASSERT_NE(nullptr, tree.Insert(1, 1));
  {
    BufferAllocProbe probe(/*fail_from=*/1);
    bool inserted = true;
    EXPECT_EQ(nullptr, tree.Insert(2, 2, &inserted));
    EXPECT_FALSE(inserted);
  }
  EXPECT_EQ(1u, tree.Size());
  EXPECT_TRUE(tree.CheckInvariants());
  BufferAllocProbe probe(/*fail_from=*/1);
  // The header is allocated on construction, so this tree has none; the calls below must answer
  // null or do nothing instead of following it.
  WordTree headless;
  EXPECT_FALSE(headless.HasHeader());
  EXPECT_EQ(nullptr, headless.Insert(1, 1));
  EXPECT_EQ(nullptr, headless.Find(1));
  headless.Clear();
  EXPECT_TRUE(headless.CheckInvariants());
}

}  // namespace
}  // namespace qel
