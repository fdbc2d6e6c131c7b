#include "framework/runtime/containers/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {
namespace {

std::vector<int> Values(LinkedList<int>& list) {
  std::vector<int> values;
  for (auto* link = list.First(); link != list.End(); link = link->next) {
    values.push_back(LinkedList<int>::ValueOf(link));
  }
  return values;
}

TEST(LinkedListTest, PushBackAppendsAndPopFrontTakesTheOldest) {
  LinkedList<int> list;
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(list.PushBack(i));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
  EXPECT_EQ(1, list.PopFront());
  EXPECT_EQ(2u, list.Count());
  EXPECT_EQ((std::vector<int>{2, 3}), Values(list));
}

TEST(LinkedListTest, AnEmptyListStaysAsItIs) {
  LinkedList<int> list;
  EXPECT_EQ(0, list.PopFront());
  EXPECT_EQ(list.End(), list.Erase(list.End()));
  ListPopFront(&list);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.End(), list.First());
  ASSERT_TRUE(list.PushBack(4));
  EXPECT_EQ((std::vector<int>{4}), Values(list));
}

TEST(LinkedListTest, ListPopFrontReleasesTheFirstReference) {
  struct Item {};
  SharedRef<Item> first = SharedForTest<Item>();
  SharedRef<Item> second = SharedForTest<Item>();
  LinkedList<SharedRef<Item>> list;
  ASSERT_TRUE(list.PushBack(first));
  ASSERT_TRUE(list.PushBack(second));
  EXPECT_EQ(2u, first.UseCount());
  ListPopFront(&list);
  EXPECT_EQ(1u, first.UseCount());
  EXPECT_EQ(2u, second.UseCount());
  EXPECT_EQ(1u, list.Count());
  ListPopFront(&list);
  ListPopFront(&list);
  EXPECT_EQ(1u, second.UseCount());
  EXPECT_TRUE(list.IsEmpty());
}

TEST(LinkedListTest, FindAndEraseInTheMiddle) {
  LinkedList<int> list;
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(list.PushBack(i));
  auto* link = list.Find(2);
  ASSERT_NE(list.End(), link);
  EXPECT_EQ(3, LinkedList<int>::ValueOf(list.Erase(link)));
  EXPECT_EQ((std::vector<int>{1, 3}), Values(list));
  EXPECT_EQ(list.End(), list.Find(2));
}

}  // namespace
}  // namespace qel
