/*
 * Checks how FrontWidget picks the frontmost of two widgets by their places in the widget tree. A
 * descendant beats its ancestor, and between separate branches the one added later usually wins.
 * The same widget given twice, or two siblings under one parent, gives null.
 */
#include "framework/widget/classes/scroll_view_base/front_widget.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

// root
// +- left
// |  +- left_a
// |  |  +- deep
// |  +- left_b
// +- right
//    +- right_a
struct Tree {
  // Creation order sets sibling order: right comes after left and left_b after left_a, which makes
  // them the later branches in the table.
  Tree()
      : root(UniqueForTest<WidgetBase>(nullptr)),
        left(UniqueForTest<WidgetBase>(root.get())),
        right(UniqueForTest<WidgetBase>(root.get())),
        left_a(UniqueForTest<WidgetBase>(left.get())),
        left_b(UniqueForTest<WidgetBase>(left.get())),
        right_a(UniqueForTest<WidgetBase>(right.get())),
        deep(UniqueForTest<WidgetBase>(left_a.get())) {}
  ~Tree() {
    // Children first, so that no widget outlives its parent.
    deep.reset();
    right_a.reset();
    left_b.reset();
    left_a.reset();
    right.reset();
    left.reset();
    root.reset();
  }
  // Declared parents first: members are initialised in this order, and each child's initialiser
  // reads its parent's pointer.
  std::unique_ptr<WidgetBase> root, left, right, left_a, left_b, right_a, deep;
};

TEST(FrontWidgetTest, Table) {
  Tree t;
  struct Case {
    const char* name;
    WidgetBase* a;
    WidgetBase* b;
    WidgetBase* stop;
    WidgetBase* expected;
  };
  // For deep against right_a, the paths part below root into left and right. right is the later
  // one, so right_a wins although deep lies one level further down, whichever of the two is passed
  // first.
  const Case kCases[] = {
      {"b under a", t.left.get(), t.deep.get(), nullptr, t.deep.get()},
      {"a under b: the deeper one", t.deep.get(), t.left.get(), nullptr, t.deep.get()},
      {"b under a below the stop", t.left.get(), t.left_a.get(), t.root.get(), t.left_a.get()},
      {"the same widget", t.left_a.get(), t.left_a.get(), nullptr, nullptr},
      {"siblings in order", t.left_a.get(), t.left_b.get(), nullptr, nullptr},
      {"siblings the other way", t.left_b.get(), t.left_a.get(), nullptr, nullptr},
      {"later branch b wins", t.deep.get(), t.right_a.get(), t.root.get(), t.right_a.get()},
      {"later branch a wins", t.right_a.get(), t.deep.get(), t.root.get(), t.right_a.get()},
      {"later branch without a stop", t.left_a.get(), t.right_a.get(), nullptr, t.right_a.get()},
      // The deepest level of the shorter chain (left_b against left_a) is never
      // compared: the deeper widget wins.
      {"deep against a sibling", t.deep.get(), t.left_b.get(), nullptr, t.deep.get()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, FrontWidget(c.a, c.b, c.stop));
  }
}

TEST(FrontWidgetTest, WidgetsOfTwoTreesGoToTheCandidate) {
  // Locals are destroyed in reverse order, so both children go before their parents.
  WidgetBase first(nullptr);
  WidgetBase second(nullptr);
  WidgetBase child_of_first(&first);
  WidgetBase child_of_second(&second);
  // Without a common ancestor there is no order to compare, and the second argument is returned.
  EXPECT_EQ(&child_of_second, FrontWidget(&child_of_first, &child_of_second, nullptr));
}

}  // namespace
}  // namespace qel::widget
