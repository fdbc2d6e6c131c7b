// A real page and camera drawn on the GPU stand-in (EGL surfaceless, GLES
// on llvmpipe) by the framework's frames, with the display writing each
// frame as a PNG file that the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_path.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget::testing {

// The colours the frame tests paint with, as read back.
inline const uint32_t kFrameClear = qel::test::Rgba(0, 0, 0, 255);
inline const uint32_t kFrameRed = qel::test::Rgba(255, 0, 0, 255);
inline const uint32_t kFrameGreen = qel::test::Rgba(0, 255, 0, 255);
inline const uint32_t kFrameBlue = qel::test::Rgba(0, 0, 255, 255);

// Page point (x, y) to frame pixel: the camera's view is 960 x 544 units on
// the 960 x 544 frame.
inline uint32_t Px(float x) { return static_cast<uint32_t>(480.0f + x); }
inline uint32_t Py(float y) { return static_cast<uint32_t>(272.0f - y); }

class PageGlFixture : public ::testing::Test {
 protected:
  // The frames go to a folder of this name under the test's temporary path.
  explicit PageGlFixture(const char* folder_name = "qrt_page_frames") : folder_name_(folder_name) {}
  static constexpr int kFrames = 3;

  // With `text_fonts` (four fonts in memory) the text system starts too.
  void Start(int32_t display_mode_id, const TextFontMemory* text_fonts = nullptr) {
    folder_ = std::filesystem::path(qrt_test::ProcessTempPath(folder_name_));
    std::filesystem::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    DisplaySurface::SetContentReady(true);
    FrameHarnessOptions options;
    options.graphics = HarnessGraphics::kStandIn;
    options.selected_mode_id = display_mode_id;
    options.text_fonts = text_fonts;
    options.web_view_interface = web_view_interface_;
    harness_ = std::make_unique<FrameHarness>(options);
    ASSERT_EQ(0, harness_->start_result());
    ASSERT_EQ(0, harness_->init_result());
    EffectEntrySteps::Install();
    if (GetEffectSceneLists().Get() == nullptr) {
      CreateEffectWorld();
      own_world_ = true;
    }
    page = NewForTest<Page>(&harness_->environment(), 1, -1);
    page->screen_view()->clearColour_ = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    camera = NewForTest<Camera>(page);
    camera->SetViewSize(960.0f, 544.0f, -1.0f);
  }
  void TearDown() override {
    if (harness_ != nullptr) {
      harness_->RunFrame();
      delete page;
      harness_.reset();
    }
    if (own_world_) DestroyEffectWorld();
    EffectFrameSteps::Install(nullptr);
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  Plane* AddPlane(WidgetBase* parent, float w, float h, const Vector4& colour) {
    auto* plane = NewForTest<Plane>(parent, 0);
    EXPECT_EQ(0, plane->SetSize(Vector4(w, h, 0.0f, 0.0f)));
    (void)plane->SetColor(colour);
    return plane;
  }

  // The last frame shown after running the frames (frames are numbered on
  // from one call to the next).
  qel::test::PngPixels Show() {
    EXPECT_EQ(kFrames, harness_->RunFrames(kFrames));
    shown_ += kFrames;
    qel::test::PngPixels png = qel::test::ReadShownFrame(folder_, shown_);
    EXPECT_TRUE(png.ok);
    EXPECT_EQ(960u, png.width);
    EXPECT_EQ(544u, png.height);
    return png;
  }

  const char* folder_name_;
  // The web-view host Start puts into the UI start-up record (none by
  // default).
  void* web_view_interface_ = nullptr;
  int shown_ = 0;
  std::filesystem::path folder_;
  std::unique_ptr<FrameHarness> harness_;
  bool own_world_ = false;
  Page* page = nullptr;
  Camera* camera = nullptr;
};

}  // namespace qel::widget::testing
