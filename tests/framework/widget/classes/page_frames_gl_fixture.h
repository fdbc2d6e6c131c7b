// Widgets drawn for real on the GPU stand-in (llvmpipe) under a page at the
// screen's centre, on a W x H screen: the page's frames run on the virtual
// clock at one frame step a frame, then the widgets' draw passes run on a
// black screen and the pixels are read back. QRT_GPU_DUMP_DIR keeps every
// frame as PNG.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::testing {

template <int W, int H>
class PageFramesGlTest : public test::DrawObjGlTest {
 protected:
  void SetUp() override {
    test::DrawObjGlTest::SetUp();
    FrameTimer::SetFrameStepForTesting(1.0f);
    environment_ =
        UniqueForTest<Environment>(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
    page_ = NewForTest<FakePage>(environment_.get());
    frames_ = std::make_unique<Frames>(environment_.get());
    frames_->AddScreen(page_);
  }
  void TearDown() override {
    delete page_;
    environment_.reset();
    RunTreeOperations();
    FrameTimer::ResetForTesting();
    test::DrawObjGlTest::TearDown();
  }

  // `frames` frames of the page, then the widgets' two draw passes on a
  // black screen; the pixels read back.
  std::vector<uint32_t> Frame(WidgetBase* widget, const char* name, int frames = 1) {
    return Frame({widget}, name, frames);
  }
  std::vector<uint32_t> Frame(std::initializer_list<WidgetBase*> widgets, const char* name,
                              int frames = 1) {
    frames_->Run(frames);
    Surface* target = Screen(W, H, 0, 0, 0, 1);
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    for (WidgetBase* widget : widgets) {
      if (widget->Draw(&draw_pass) != 0) (void)widget->DrawOverlay(&draw_pass);
    }
    SetCurrentRenderPasses(nullptr, nullptr);
    test::ReplayRenderState(pass_);
    return Pixels(target, name);
  }

  std::unique_ptr<Environment> environment_;
  FakePage* page_ = nullptr;
  std::unique_ptr<Frames> frames_;
};

}  // namespace qel::widget::testing
