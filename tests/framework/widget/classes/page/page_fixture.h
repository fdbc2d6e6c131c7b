// A real page with its camera on an environment with the built-in display
// modes, over a schedule of render passes of its own (no graphics), with the
// headless frames of the widget tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/effects/scene/effect_world_access.h"
#include "framework/resource/screen_orientation.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

class PageFixture : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    CreateEffectWorld();
    environment =
        UniqueForTest<Environment>(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
    page = NewForTest<Page>(environment.get(), 1, -1);
    camera = NewForTest<Camera>(page);
    frames = std::make_unique<Frames>(environment.get());
    frames->AddScreen(page);
  }
  void TearDown() override {
    delete page;  // with its camera and every other child
    environment.reset();
    DestroyEffectWorld();
    WidgetTest::TearDown();
  }

  std::unique_ptr<Environment> environment;
  Page* page = nullptr;
  Camera* camera = nullptr;
  std::unique_ptr<Frames> frames;
};

}  // namespace qel::widget::testing
