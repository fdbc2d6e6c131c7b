// Tests of pages built through the class map: every widget class
// registered, an environment with the built-in display modes, and the
// pages built kept until the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/resource/screen_orientation.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/widget_pages/page_builder.h"

namespace qel::widget::testing {

class ClassMapTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    GetWidgetClassMap().clear();
    RegisterWidgetClasses();
    environment =
        UniqueForTest<Environment>(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
  }
  void TearDown() override {
    builder.reset();
    for (PageInterface* page : pages) delete page;
    GetWidgetClassMap().clear();
    environment.reset();
    WidgetTest::TearDown();
  }

  // The page of that name, kept for the tear-down.
  PageInterface* Build(TestPageBuilder& from, const char* name) {
    PageInterface* page = nullptr;
    EXPECT_EQ(kWidgetOk, from.BuildPage(name, &page));
    if (page != nullptr) pages.push_back(page);
    return page;
  }

  std::unique_ptr<Environment> environment;
  // A builder the test may keep here, destroyed before the pages.
  std::unique_ptr<TestPageBuilder> builder;
  std::vector<PageInterface*> pages;
};

}  // namespace qel::widget::testing
