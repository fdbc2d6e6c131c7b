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
#include "framework/graphics/surface/display_surface.h"
#include "framework/widget/classes/page/page.h"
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
    params.options = kOptionNoTextRenderer;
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
  image_ = builder.Build();
  PluginInitParam param;
  param.name = String("gl");
  param.containerAddress = image_.data();
  param.containerSize = static_cast<uint32_t>(image_.size());
  plugin_ = std::make_unique<Plugin>(param);
  widget::Page* built = plugin_->PageOpen(ResourceId("home"), PageOpenParam());
  ASSERT_NE(nullptr, built);
  built->screen_view()->clearColour_ = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < kPasses; ++i) framework_->RunOnePass();

  // The last frame file written.
  fs::path last;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path() > last) last = entry.path();
  }
  ASSERT_FALSE(last.empty());
  const qel::test::PngPixels png = qel::test::ReadPng(last.string());
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(960u, png.width);
  ASSERT_EQ(544u, png.height);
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

}  // namespace
}  // namespace qel::app
