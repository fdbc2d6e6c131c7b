// A list drawn through its page's camera on the GPU stand-in (EGL
// surfaceless, GLES on llvmpipe): at rest its items lie edge to edge; pulled
// past its top the first item keeps to the top of the view and the others
// spread out behind it like a stretched spring, each lagging by its
// distance from the top times the stretch. Each frame is written as a PNG
// and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_path.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

const uint32_t kClear = qel::test::Rgba(0, 0, 0, 255);
const uint32_t kRed = qel::test::Rgba(255, 0, 0, 255);
const uint32_t kGreen = qel::test::Rgba(0, 255, 0, 255);

// Items coloured red and green in turn.
class ColouredItems : public ListCellFactory {
 public:
  WidgetBase* CreateCell(const ListCellRequest& r) override {
    WidgetBase* item = ListCellFactory::CreateCell(r);
    (void)item->SetColor(r.index % 2 == 0 ? Vector4(1.0f, 0.0f, 0.0f, 1.0f)
                                         : Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    return item;
  }
};

class ListFramesGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(qrt_test::ProcessTempPath("qrt_list_frames"));
    fs::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    DisplaySurface::SetContentReady(true);
    FrameHarnessOptions options;
    options.graphics = HarnessGraphics::kStandIn;
    options.selected_mode_id = 1;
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
    list = NewForTest<ListView>(page, 0);
    ASSERT_EQ(0, list->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f)));
    list->SetCellFactory(NewForTest<ColouredItems>());
    list->InsertSections(0, 1);
    list->SetCellSize(0, Vector4(960.0f, 80.0f, 1.0f, 1.0f));
    list->InsertItems(0, 0, 10);
  }
  void TearDown() override {
    if (harness_ != nullptr) {
      // The list hands its cells back first, and the frame delivers what
      // their teardown posted before the page goes.
      if (list != nullptr) list->Destroy();
      harness_->RunFrame();
      delete page;
      harness_.reset();
    }
    if (own_world_) DestroyEffectWorld();
    EffectFrameSteps::Install(nullptr);
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  // The last frame shown after `n` more frames.
  qel::test::PngPixels Show(int n) {
    EXPECT_EQ(n, harness_->RunFrames(n));
    shown_ += n;
    last_ = qel::test::ShownFramePath(folder_, shown_);
    qel::test::PngPixels png = qel::test::ReadPng(last_);
    EXPECT_TRUE(png.ok);
    return png;
  }

  fs::path folder_;
  std::unique_ptr<FrameHarness> harness_;
  bool own_world_ = false;
  Page* page = nullptr;
  Camera* camera = nullptr;
  ListView* list = nullptr;
  int shown_ = 0;
  std::string last_;
};

TEST_F(ListFramesGlTest, AtRestTheItemsLieEdgeToEdgeAndPulledTheySpreadFromTheTop) {
  qel::test::PngPixels rest = Show(3);
  ASSERT_TRUE(rest.ok);
  // Rows 0..80 item 0 (red), 80..160 item 1 (green), 160..240 item 2.
  EXPECT_TRUE(qel::test::Near(kRed, rest.At(480, 40)));
  EXPECT_TRUE(qel::test::Near(kRed, rest.At(480, 77)));
  EXPECT_TRUE(qel::test::Near(kGreen, rest.At(480, 83)));
  EXPECT_TRUE(qel::test::Near(kRed, rest.At(480, 200)));
  // Pulled down by 96 (k = 0.150): item i's top lands 80 i (1 + k) below
  // the top, so a gap of 80 k = 12 opens above each item.
  list->SetContentPosition(Vector2(0.0f, 272.0f - 96.0f), nullptr);
  qel::test::PngPixels pulled = Show(1);
  ASSERT_TRUE(pulled.ok);
  std::printf("stretched list frame: %s\n", last_.c_str());
  EXPECT_TRUE(qel::test::Near(kRed, pulled.At(480, 3)));     // still at the top
  EXPECT_TRUE(qel::test::Near(kRed, pulled.At(480, 77)));
  EXPECT_TRUE(qel::test::Near(kClear, pulled.At(480, 86)));  // the first gap, 80..92
  EXPECT_TRUE(qel::test::Near(kGreen, pulled.At(480, 95)));
  EXPECT_TRUE(qel::test::Near(kGreen, pulled.At(480, 169)));
  EXPECT_TRUE(qel::test::Near(kClear, pulled.At(480, 178)));  // 172..184
  EXPECT_TRUE(qel::test::Near(kRed, pulled.At(480, 188)));
  EXPECT_TRUE(qel::test::Near(kClear, pulled.At(480, 270)));  // 264..276
}

}  // namespace
}  // namespace qel::widget
