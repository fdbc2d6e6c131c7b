// Every path comes out upright on the display: an asymmetric picture is
// shown on the display surface, captured through the frame-buffer copy,
// taken through each texture operation with quad A and then with quad B,
// and through the blur, and each result is shown on the display again and
// looked at in the frame the display received.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/graphics/texops/blur.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_path.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kWidth = 960;
constexpr int16_t kHeight = 544;
constexpr CornerRect kWhole{};
constexpr uint32_t kRendered = kTextureRenderedFlag;
// Top left, top right, bottom left, bottom right.
constexpr uint32_t kQuarters[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};

class TexopsDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    GraphicsStartParams start;
    SetupDisplaySize(&start, kWidth, kHeight, 0);
    start.system_heap_size = 16u << 20;
    start.ring_buffer_size = 1048576;
    start.parameter_buffer_size = 2097152;
    ASSERT_EQ(0, GraphicsStart(start));
  }
  static void TearDownTestSuite() { GraphicsStop(); }

  void SetUp() override {
    context_ = QglContext::Get();
    context_->GetDefaultAllocator(&allocator_);
    DisplaySurface::SetContentReady(true);
    display_ =
        DisplaySurface::Create(kWidth, kHeight, 4, 1, 2, 101, 1, DisplaySurface::kModeOwnMemory);
    display_->AddRef();
    ASSERT_EQ(0, display_->GetInitResult());
    folder_ = fs::path(qrt_test::ProcessTempPath("qrt_texops_display"));
    fs::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    ops_ = TakeForTest(TextureOps::Create());
  }
  void TearDown() override {
    ops_.reset();
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    display_->Release();
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
    allocator_ = nullptr;
    // QRT_GPU_DUMP_DIR keeps the frames the display received, to look at.
    if (const char* dump = std::getenv("QRT_GPU_DUMP_DIR")) {
      std::error_code ec;
      for (const fs::directory_entry& frame : fs::directory_iterator(folder_, ec)) {
        fs::copy_file(frame.path(),
                      fs::path(dump) / ("texops_display_" + frame.path().filename().string()),
                      fs::copy_options::overwrite_existing, ec);
      }
    }
    fs::remove_all(folder_);
  }

  SharedRef<QglTexture> Texture(int32_t w, int32_t h, uint32_t flags) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(w, h, 4, 1, flags);
    return texture;
  }
  // The picture of four quarters, uploaded (its rows top first in memory).
  SharedRef<QglTexture> Quarters(int32_t w, int32_t h) {
    SharedRef<QglTexture> texture = Texture(w, h, 0);
    const uint32_t row = texture->GetStore()->GetRowLength();
    std::vector<uint32_t> texels(size_t{row} * h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        texels[size_t{row} * y + x] = kQuarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
      }
    }
    (void)texture->UploadLevel(0, w, h, 4, 0, texels.data());
    return texture;
  }

  // One frame: `draw` draws into the display's buffer, which is then shown;
  // answers the frame the display received.
  test::PngPixels Show(const std::function<void()>& draw) {
    EXPECT_EQ(0, Surface::BeginFrameLocked(display_));
    EXPECT_EQ(0, display_->BeginDraw());
    context_->BeginScene(0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(0, display_->Clear(black, 4));
    draw();
    EXPECT_EQ(0, Surface::FlipLocked(display_));
    display_->NextBuffer();
    display_->WaitFlip();
    return test::ReadShownFrame(folder_, platform::DisplayFrameCount());
  }
  // The four quarters stand where they stood.
  static void ExpectUpright(const test::PngPixels& frame) {
    ASSERT_TRUE(frame.ok);
    const uint32_t xs[2] = {kWidth / 4, 3 * kWidth / 4};
    const uint32_t ys[2] = {kHeight / 4, 3 * kHeight / 4};
    for (int q = 0; q < 4; ++q) {
      const uint32_t got = frame.At(xs[q % 2], ys[q / 2]);
      for (int ch = 0; ch < 3; ++ch) {
        const bool on = test::Channel(kQuarters[q], ch) != 0;
        EXPECT_EQ(on, test::Channel(got, ch) > 128) << "quarter " << q << " channel " << ch;
      }
    }
  }

  QglContext* context_ = nullptr;
  SharedRef<QglBufferAllocator> allocator_;
  DisplaySurface* display_ = nullptr;
  std::unique_ptr<TextureOps> ops_;
  fs::path folder_;
};

// How a frame's picture is captured: copied into a texture of our own by
// the frame-buffer copy, or the copy's texture over the buffer being drawn.
enum class Capture { kCopied, kAliased };

TEST_F(TexopsDisplayTest, EachOperationAndTheBlurShowTheCapturedPictureUpright) {
  // The picture, turned over into a rendered texture by quad A; quad A
  // turns it back onto the display.
  const SharedRef<QglTexture> rendered = Texture(256, 128, kRendered);
  ops_->pureCopy(rendered, Quarters(256, 128), 0, kWhole, kWhole);
  const auto picture = [&] { ops_->pureCopy(nullptr, rendered, 0, kWhole, kWhole); };
  ExpectUpright(Show(picture));

  const SharedRef<QglTexture> copied = Texture(kWidth, kHeight, 0);
  // Draws the picture and answers its capture.
  const auto capture = [&](Capture how) {
    picture();
    if (how == Capture::kCopied) {
      context_->BindTarget(copied);
      return copied;
    }
    SharedRef<QglTexture>* current = context_->UnbindTarget(0);
    return current != nullptr ? *current : SharedRef<QglTexture>();
  };

  using Step =
      std::function<void(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src)>;
  struct Case {
    const char* name;
    int32_t sizes[2][2];
    Step step;
  };
  TextureOps& o = *ops_;
  const Case kCases[] = {
      {"copy",
       {{480, 272}, {480, 272}},
       [&](auto& d, auto& s) { o.copy(d, s, 0, kWhole, kWhole, 1.0f); }},
      {"pureCopy",
       {{480, 272}, {480, 272}},
       [&](auto& d, auto& s) { o.pureCopy(d, s, 0, kWhole, kWhole); }},
      {"half",
       {{480, 272}, {240, 136}},
       [&](auto& d, auto& s) { o.half(d, s, 0, kWhole, kWhole); }},
      {"bicubic", {{480, 272}, {960, 544}}, [&](auto& d, auto& s) { o.bicubic(d, s, 0); }},
      {"bicubicSlow", {{480, 272}, {960, 544}}, [&](auto& d, auto& s) { o.bicubicSlow(d, s, 0); }},
      {"fliptri", {{480, 272}, {480, 272}}, [&](auto& d, auto& s) { o.fliptri(d, s, 0, 0.5f); }},
  };
  for (Capture how : {Capture::kCopied, Capture::kAliased}) {
    SCOPED_TRACE(how == Capture::kCopied ? "copied" : "aliased");
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      ExpectUpright(Show([&] {
        const SharedRef<QglTexture> source = capture(how);
        ASSERT_TRUE(source);
        const SharedRef<QglTexture> first = Texture(c.sizes[0][0], c.sizes[0][1], kRendered);
        const SharedRef<QglTexture> second = Texture(c.sizes[1][0], c.sizes[1][1], kRendered);
        c.step(first, source);  // quad A
        c.step(second, first);  // quad B
        ops_->pureCopy(nullptr, second, 0, kWhole, kWhole);
      }));
    }
    SCOPED_TRACE("boxBlur, in place through two passes of quad A");
    ExpectUpright(Show([&] {
      const SharedRef<QglTexture> source = capture(how);
      const SharedRef<QglTexture> image = Texture(480, 272, kRendered);
      ops_->half(image, source, 0, kWhole, kWhole);
      ops_->boxBlur(image, Texture(480, 272, kRendered), 4.0f, 1.0f);
      ops_->pureCopy(nullptr, image, 0, kWhole, kWhole);
    }));
  }
  // The blur of the screen, drawn over it as the effects draw it over a
  // page (opaque at these amounts, so the picture beneath does not show).
  Blur blur;
  for (float amount : {0.4f, 0.7f}) {
    SCOPED_TRACE(amount);
    ExpectUpright(Show([&] {
      const SharedRef<QglTexture> screen = capture(Capture::kAliased);
      blur.BuildLevels(screen, kWidth, kHeight);
      blur.Draw(amount);
    }));
  }
}

}  // namespace
}  // namespace qel
