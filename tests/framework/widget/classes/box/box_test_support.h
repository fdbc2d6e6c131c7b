// What the box and layouter tests share: a box under a page that is its own
// screen, children of given sizes, and the frames that run them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/layouters/box_layouter.h"
#include "framework/widget/classes/plane/plane.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

class BoxTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    box = NewForTest<Box>(page, 0);
  }

  // A plane child of the box with its own fixed size.
  Plane* AddChild(float width, float height) {
    auto* child = NewForTest<Plane>(box, 0);
    (void)child->SetAdjust(0, 0, 0);
    (void)child->ApplySize(Vector4(width, height, 0.0f, 0.0f), kChangeFromSetter | kChangeSize, 0);
    children.push_back(child);
    return child;
  }

  // One layout pass as the frame runs it, whatever is pending.
  void Relayout() {
    box->MarkLayoutPending();
    ASSERT_NE(nullptr, box->layouter());
    (void)box->layouter()->Update();
  }

  Box* box = nullptr;
  std::vector<Plane*> children;
};

}  // namespace qel::widget::testing
