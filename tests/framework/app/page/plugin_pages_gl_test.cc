// A whole framework on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe): a plugin page built from its container, drawn by the main
// loop's passes, with the display writing each frame as a PNG file that the
// test reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/display/display_testing.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_path.h"

namespace qel::app {
namespace {

namespace fs = std::filesystem;
using testing::AppGpu;
using testing::AppPlatform;
using testing::ContainerBuilder;
using testing::Id;

constexpr int kPasses = 4;

class PluginPagesGlTest : public ::testing::Test {
 protected:
  PluginPagesGlTest()
      : folder_(qrt_test::ProcessTempPath("qrt_plugin_pages_gl")), platform_("", AppGpu::kStandIn) {
    fs::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    FrameworkInitParams params;
    params.soundMode = 2;
    framework_ = std::make_unique<Framework>(params);
  }
  ~PluginPagesGlTest() override {
    plugin_.reset();
    framework_->RequestExit();
    framework_->Run();
    framework_.reset();
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  widget::Page* OpenFrom(ContainerBuilder& builder, const char* page) {
    image_ = builder.Build();
    PluginInitParam param;
    param.name = String("gl");
    param.containerAddress = image_.data();
    param.containerSize = static_cast<uint32_t>(image_.size());
    plugin_ = std::make_unique<Plugin>(param);
    widget::Page* built = plugin_->PageOpen(ResourceId(page), PageOpenParam());
    if (built != nullptr) built->screen_view()->clearColour_ = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    return built;
  }
  // The last frame the display wrote.
  qel::test::PngPixels LastFrame() const {
    fs::path last;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path() > last) last = entry.path();
    }
    qel::test::PngPixels png = qel::test::ReadPng(last.string());
    EXPECT_TRUE(png.ok);
    EXPECT_EQ(960u, png.width);
    EXPECT_EQ(544u, png.height);
    return png;
  }

  fs::path folder_;
  AppPlatform platform_;
  std::unique_ptr<Framework> framework_;
  std::vector<uint8_t> image_;
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(PluginPagesGlTest, AResourcePageIsDrawnByTheLoop) {
  ASSERT_EQ(0, framework_->GetStartResult());
  ContainerBuilder builder;
  tools::CxmlNode& style = builder.Table("styletable").AddChild("style_plane");
  style.IdIntOf("id", "red").HashOf("planeobj", "red_plane");
  style.AddChild("planeobj")
      .HashOf("id", "red_plane")
      .FloatArray("color", {1.0f, 0.0f, 0.0f, 1.0f});
  tools::CxmlNode& page = builder.Page("home");
  page.AddChild("plane")
      .IdIntOf("id", "square")
      .IdIntRef("style", Id("red"))
      .AddChild("layout_hint")
      .FloatArray("size", {200.0f, 100.0f, 0.0f});
  widget::Page* built = OpenFrom(builder, "home");
  ASSERT_NE(nullptr, built);
  for (int i = 0; i < kPasses; ++i) framework_->RunOnePass();
  const qel::test::PngPixels png = LastFrame();
  ASSERT_TRUE(png.ok);
  const uint32_t red = qel::test::Rgba(255, 0, 0, 255);
  const uint32_t clear = qel::test::Rgba(0, 0, 0, 255);
  // The 200 x 100 plane sits in the middle of the page.
  EXPECT_TRUE(qel::test::Near(red, png.At(480, 272)));
  EXPECT_TRUE(qel::test::Near(red, png.At(385, 227)));
  EXPECT_TRUE(qel::test::Near(red, png.At(575, 317)));
  EXPECT_TRUE(qel::test::Near(clear, png.At(370, 272)));
  EXPECT_TRUE(qel::test::Near(clear, png.At(480, 210)));
  EXPECT_TRUE(qel::test::Near(clear, png.At(10, 10)));
}

// The updater's progress page from a compiled container: a progress bar at
// a quarter, a running busy indicator and an "OK" dialog button. The text
// renderer runs, so that the button's label is laid out and the dialog
// gets ready.
TEST_F(PluginPagesGlTest, AProgressPageWithABusyIndicatorAndAnOkDialog) {
  ASSERT_EQ(0, framework_->GetStartResult());
  ContainerBuilder builder;
  tools::CxmlNode& page = builder.Page("progress");
  page.AddChild("progressbar")
      .IdIntOf("id", "bar")
      .AddChild("layout_hint")
      .FloatArray("size", {320.0f, 20.0f, 0.0f})
      .FloatArray("pos", {0.0f, 60.0f, 0.0f});
  page.AddChild("busyindicator")
      .IdIntOf("id", "busy")
      .AddChild("layout_hint")
      .FloatArray("size", {60.0f, 60.0f, 0.0f});
  tools::CxmlNode& dialog = page.AddChild("dialog").IdIntOf("id", "dialog");
  dialog.AddChild("layout_hint")
      .FloatArray("size", {400.0f, 100.0f, 0.0f})
      .FloatArray("pos", {0.0f, -100.0f, 0.0f});
  // The dialog, a box, lays its button out in its middle.
  dialog.AddChild("button")
      .IdIntOf("id", "ok")
      .AddChild("layout_hint")
      .FloatArray("size", {120.0f, 40.0f, 0.0f});
  widget::Page* built = OpenFrom(builder, "progress");
  ASSERT_NE(nullptr, built);
  auto* bar = static_cast<widget::Progressbar*>(built->FindChild(ResourceId("bar"), 2));
  auto* busy = static_cast<widget::Busyindicator*>(built->FindChild(ResourceId("busy"), 2));
  widget::WidgetBase* dialog_widget = built->FindChild(ResourceId("dialog"), 2);
  ASSERT_NE(nullptr, bar);
  ASSERT_NE(nullptr, busy);
  ASSERT_NE(nullptr, dialog_widget);
  ASSERT_EQ(widget::kProgressbarTypeName, bar->GetTypeName());
  ASSERT_EQ(widget::kBusyindicatorTypeName, busy->GetTypeName());
  ASSERT_EQ(widget::kDialogTypeName, dialog_widget->GetTypeName());
  auto* ok = static_cast<widget::Button*>(dialog_widget->FindChild(ResourceId("ok"), 2));
  ASSERT_NE(nullptr, ok);
  ASSERT_EQ(widget::kButtonTypeName, ok->GetTypeName());
  (void)bar->SetPartColor(Vector4(0.0f, 1.0f, 0.0f, 1.0f), widget::kProgressPartFore);
  (void)bar->SetPartColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f), widget::kProgressPartBase);
  ASSERT_EQ(0, bar->SetMax(1000.0f));
  ASSERT_EQ(0, bar->SetValue(0, 0, 250.0f));
  (void)busy->SetBallColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f), 0);
  busy->Start();
  ok->GetDrawObj(widget::kButtonPartBackground)->SetColor(Vector4(0.0f, 0.0f, 1.0f, 1.0f));
  for (int i = 0; i < 30; ++i) framework_->RunOnePass();
  const qel::test::PngPixels png = LastFrame();
  ASSERT_TRUE(png.ok);
  const int bar_row = 272 - 60;
  EXPECT_TRUE(qel::test::Near(qel::test::Rgba(0, 255, 0, 255), png.At(480 - 150, bar_row)))
      << "the first quarter of the bar";
  EXPECT_FALSE(qel::test::Near(qel::test::Rgba(0, 255, 0, 255), png.At(480 + 100, bar_row)))
      << "beyond the quarter";
  EXPECT_TRUE(qel::test::Near(qel::test::Rgba(0, 0, 255, 255), png.At(480, 272 + 100)))
      << "the OK button";
  int lit = 0;
  for (uint32_t y = 272 - 30; y < 272 + 30; ++y) {
    for (uint32_t x = 480 - 30; x < 480 + 30; ++x) lit += qel::test::Channel(png.At(x, y), 0) > 200;
  }
  EXPECT_GT(lit, 10) << "the busy indicator's balls";
}

}  // namespace
}  // namespace qel::app
