#include "framework/widget/classes/dialog/dialog_button_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/hash/sha1.h"

namespace qel::widget {
namespace {

std::vector<int32_t> Keys(const DialogButtonMap& map) {
  std::vector<int32_t> keys;
  const auto& tree = map.tree();
  for (auto* n = tree.Leftmost(); n != tree.End(); n = DialogButtonMap::Tree::Next(n)) {
    keys.push_back(n->key);
  }
  return keys;
}

TEST(DialogButtonMapTest, GetOfAMissingIdAddsOneEmptyEntry) {
  DialogButtonMap map;
  ResourceId* first = map.Get(3);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(1u, map.Size());
  EXPECT_TRUE(first->name.IsEmpty());
  EXPECT_FALSE(first->name.OwnsBuffer());  // the shared empty string
  EXPECT_EQ(0u, first->id);
  EXPECT_EQ(first, map.Get(3));
  EXPECT_EQ(1u, map.Size());
  EXPECT_EQ(nullptr, map.Find(4));
  EXPECT_EQ(1u, map.Size());
}

TEST(DialogButtonMapTest, IncreasingIdsStayBalancedAndInOrder) {
  DialogButtonMap map;
  for (int32_t id = 1; id <= 7; ++id) {
    ASSERT_NE(nullptr, map.Get(id));
    ASSERT_TRUE(map.tree().CheckInvariants());
  }
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}), Keys(map));
  EXPECT_EQ(1, map.tree().Leftmost()->key);
  EXPECT_EQ(7, map.tree().Rightmost()->key);
}

TEST(DialogButtonMapTest, RegisterFillsNamesAndHashIdsUpToTheEndRecord) {
  const DialogButtonRecord kTable[] = {
      {2, "button_no"}, {1, "button_yes"}, {2, "button_cancel"}, {0, "after the end"}, {9, "x"}};
  DialogButtonMap map;
  EXPECT_EQ(3, map.Register(kTable));
  EXPECT_EQ((std::vector<int32_t>{1, 2}), Keys(map));
  const ResourceId* yes = map.Find(1);
  ASSERT_NE(nullptr, yes);
  EXPECT_TRUE(yes->name == "button_yes");
  EXPECT_EQ(HashIdFromString("button_yes"), yes->id);
  EXPECT_TRUE(map.Find(2)->name == "button_cancel");  // a later record replaces
  bool inserted = true;
  ResourceId other("other");
  EXPECT_EQ(&map.InsertUnique(1, other, &inserted)->value, yes);
  EXPECT_FALSE(inserted);
  map.Clear();
  EXPECT_EQ(0u, map.Size());
  EXPECT_TRUE(map.tree().CheckInvariants());
}

}  // namespace
}  // namespace qel::widget
