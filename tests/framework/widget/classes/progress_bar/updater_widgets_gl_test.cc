// The updater's widgets drawn for real on the GPU stand-in (llvmpipe): a
// progress bar's fill at 0, 50 and 100 %, a bar's three-slice ends shrunk
// to 5 pixels on a 10-pixel bar, the signal moving between two frames, the
// glow flaring and fading, a button's highlight flash and its disabled
// tint, and the busy indicator's head where its circle puts it. Each
// widget hangs under a page at the screen's centre; the page's frames run
// on the virtual clock at one frame step a frame. QRT_GPU_DUMP_DIR keeps
// every frame as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/drawobj/progress/bar_obj.h"
#include "framework/drawobj/progress/glow_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"
#include "tests/framework/widget/classes/page_frames_gl_fixture.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using test::Rgba;

// The frame's centre is at column 128, row 48; the pixel positions in the tests are counted from
// there.
constexpr int kW = 256;
constexpr int kH = 96;
constexpr uint32_t kBlack = 0xFF000000;

// Adds a pixel counter and a test image to the page fixture, whose Frame draws the given widgets,
// after running more frames if asked, and returns the pixels row by row.
class UpdaterWidgetsGlTest : public testing::PageFramesGlTest<kW, kH> {
 protected:
  // The lit columns of a row (red above half).
  static int LitColumns(const std::vector<uint32_t>& p, int y) {
    int n = 0;
    // Channel 0 is red, and the comparison adds 1 for a lit pixel and 0 for a dark one.
    for (int x = 0; x < kW; ++x) n += test::Channel(p[static_cast<size_t>(y) * kW + x], 0) > 127;
    return n;
  }
  // A three-slice image: 8 red texels, a green middle, 8 blue texels.
  Surface* ThreeSlice() {
    Surface* s = Image(32, 8, [](int x, int) {
      return x < 8 ? Rgba(255, 0, 0, 255) : x >= 24 ? Rgba(0, 0, 255, 255) : Rgba(0, 255, 0, 255);
    });
    s->SetDivMode(2);
    // The ratios are shares of the image's width: 0.25 * 32 = 8 texels for each end, which matches
    // the colour borders above. The vertical ratios of 0 leave the image undivided in height.
    const float h[2] = {0.25f, 0.25f};
    const float v[2] = {0.0f, 0.0f};
    s->SetDivRatio(h, v);
    return s;
  }

};

TEST_F(UpdaterWidgetsGlTest, TheFillCoversItsShareOfTheBar) {
  auto* bar = NewForTest<Progressbar>(page_, 0);
  (void)bar->SetSize(Vector4(200, 20, 0, 0));
  (void)bar->SetPartColor(Vector4(0, 0, 0, 0), kProgressPartBase);
  (void)bar->SetPartColor(Vector4(1, 1, 1, 1), kProgressPartFore);
  // The base was made fully transparent, so the lit columns come from the white fill alone: half
  // of a 200 wide bar is 100.
  struct Case {
    float value;
    int lit;
    const char* name;
  };
  for (const Case& c : {Case{0, 0, "progress_fill_0"}, Case{50, 100, "progress_fill_50"},
                        Case{100, 200, "progress_fill_100"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, bar->SetValue(0, 0, c.value));
    const std::vector<uint32_t> p = Frame(bar, c.name);
    // One column of tolerance allows for rounding at the fill's edge.
    EXPECT_NEAR(c.lit, LitColumns(p, kH / 2), 1);
    if (c.lit > 0) {
      // The bar is 200 wide around column 128, so its first column is 28.
      EXPECT_EQ(Rgba(255, 255, 255, 255), At(p, kW, kW / 2 - 100, kH / 2)) << "from the left edge";
    }
  }
}

TEST_F(UpdaterWidgetsGlTest, ANarrowBarKeepsBothEndsAtHalfItsWidth) {
  Surface* texture = ThreeSlice();
  // Drawn as a bare object, without a widget or page around it.
  BarObj bar(0x41);
  bar.SetTexture(RefPtr<Surface>(texture), 0);
  Surface* target = Screen(kW, kH, 0, 0, 0, 1);
  bar.SetSize(Vector4(10, 8, 0, 0));
  DrawFrame({&bar});
  const std::vector<uint32_t> p = Pixels(target, "progress_bar_ends_10px");
  // Columns 123 to 132 belong to the bar. At their own size the two ends would need 8 + 8 = 16
  // pixels, so they share the 10 there are, 5 each, and no green middle is left.
  const int x0 = kW / 2 - 5;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i < 5 ? Rgba(255, 0, 0, 255) : Rgba(0, 0, 255, 255), At(p, kW, x0 + i, kH / 2));
  }
  // The neighbours on both sides must stay black, which shows that the ends were shrunk and do not
  // stick out.
  EXPECT_EQ(kBlack, At(p, kW, x0 - 1, kH / 2));
  EXPECT_EQ(kBlack, At(p, kW, x0 + 10, kH / 2));
  // The bar is a local object, so its resources are given back here, while the fixture's graphics
  // is still up.
  bar.ReleaseResources();
}

TEST_F(UpdaterWidgetsGlTest, TheSignalRunsAlongTheBar) {
  auto* bar = NewForTest<Progressbar>(page_, 0);
  (void)bar->SetSize(Vector4(128, 16, 0, 0));
  (void)bar->SetPartColor(Vector4(0, 0, 0, 0), kProgressPartBase);
  (void)bar->SetPartColor(Vector4(0, 0, 0, 0), kProgressPartFore);
  // No style is applied in this test, so the signal part has to be made before it can be given an
  // image.
  bar->CreateSignal();
  // A 32-texel image of two stripes: the signal repeats every 32 pixels.
  Surface* stripes =
      Image(32, 4, [](int x, int) { return x < 16 ? Rgba(255, 0, 0, 255) : Rgba(0, 0, 0, 255); });
  ASSERT_EQ(0, bar->SetDrawObjSurface(stripes, kProgressPartSignal, 0));
  // The period is set before the animation is switched on. With 1000 ms, the 15 frames between the
  // two pictures make a quarter of it.
  bar->signal_anim_time_ = 1000.0f;
  bar->SetSignalAnim(true);
  ASSERT_EQ(0, bar->SetValue(0, 0, 100));
  const std::vector<uint32_t> first = Frame(bar, "progress_signal_a");
  const std::vector<uint32_t> later = Frame(bar, "progress_signal_b", 15);  // a quarter period
  // Turns the bar's 128 columns on the middle row into 1 for red and 0 for black.
  auto row = [](const std::vector<uint32_t>& p) {
    std::vector<int> lit;
    for (int x = kW / 2 - 64; x < kW / 2 + 64; ++x) {
      lit.push_back(test::Channel(p[static_cast<size_t>(kH / 2) * kW + x], 0) > 127);
    }
    return lit;
  };
  const std::vector<int> a = row(first);
  const std::vector<int> b = row(later);
  int lit_a = 0;
  for (int v : a) lit_a += v;
  EXPECT_NEAR(64, lit_a, 4) << "half of the bar shows the red stripes";
  // A quarter of a period is a quarter of the texture: 8 pixels.
  int best = -1;
  int best_matches = -1;
  // Tries the 32 offsets from -16 to 15, one full repeat of the stripes, so the true shift is met
  // once. The compared columns run from 32 to 95, which keeps the shifted index between 16 and
  // 110, inside the row.
  for (int shift = 0; shift < 32; ++shift) {
    int matches = 0;
    for (size_t i = 32; i + 32 < a.size(); ++i) matches += a[i + shift - 16] == b[i];
    if (matches > best_matches) {
      best_matches = matches;
      best = shift - 16;
    }
  }
  // The sign is dropped: the test fixes how far the stripes move, not in which direction.
  EXPECT_EQ(8, std::abs(best)) << "the stripes moved";
  EXPECT_NE(a, b);
}

TEST_F(UpdaterWidgetsGlTest, TheGlowFlaresWhenTheBarIsFullAndFades) {
  auto* bar = NewForTest<Progressbar>(page_, 0);
  (void)bar->SetSize(Vector4(200, 20, 0, 0));
  (void)bar->SetPartColor(Vector4(0, 0, 0, 0), kProgressPartBase);
  (void)bar->SetPartColor(Vector4(0, 0, 0, 0), kProgressPartFore);
  bar->CreateGlow();
  // A style would normally switch the glow on; here the flag, the visibility and the size are set
  // by hand. The size must be there before the value, since the glow's intensity depends on its
  // width.
  bar->glow_on_ = 1;
  bar->GetDrawObj(kProgressPartGlow)->SetVisible(true);
  bar->GetDrawObj(kProgressPartGlow)->SetSize(Vector4(16, 16, 0, 0));
  bar->GetDrawObj(kProgressPartGlow)->Validate();
  ASSERT_EQ(0, bar->SetValue(0, 0, 100));
  // The glow is centred on the bar's right end, column 228, so half of it lies beyond the bar.
  const int end_x = kW / 2 + 100;
  const std::vector<uint32_t> flare = Frame(bar, "progress_glow_flare");
  EXPECT_GT(test::Channel(At(flare, kW, end_x, kH / 2), 0), 200) << "at the bar's end";
  // Twelve frames on, the flare is somewhere in its fade, so the bounds are wide. The 20 frames
  // after that take it past its 400 ms, and the pixel must be exactly black.
  const std::vector<uint32_t> fading = Frame(bar, "progress_glow_fading", 12);
  const int half = test::Channel(At(fading, kW, end_x, kH / 2), 0);
  EXPECT_GT(half, 20);
  EXPECT_LT(half, 230);
  const std::vector<uint32_t> gone = Frame(bar, "progress_glow_gone", 20);
  EXPECT_EQ(kBlack, At(gone, kW, end_x, kH / 2));
}

TEST_F(UpdaterWidgetsGlTest, TheHighlightFlashesOnDecideAndADisabledButtonIsDimmed) {
  auto* button = NewForTest<Button>(page_, 0);
  (void)button->SetState(kWidgetStateReady, 0);
  (void)button->SetSize(Vector4(100, 40, 0, 0));
  button->GetDrawObj(kButtonPartBackground)->SetColor(Vector4(0, 0, 1, 1));
  button->GetDrawObj(kButtonPartGlow)->SetSize(Vector4(100, 40, 0, 0));
  // The glow part, as large as the button, is what flashes over the blue background.
  button->SetHighlightPart(kButtonPartGlow);
  const int cx = kW / 2;
  const int cy = kH / 2;
  EXPECT_EQ(Rgba(0, 0, 255, 255), At(Frame(button, "button_normal"), kW, cx, cy));
  WidgetEvent tap(kEventGesture, 0x10000, 0x100000, 0, 0, 0, 0, 0);
  (void)button->OnGesture(&tap);
  // Three frames in, the flash is close to its peak, hence white with a tolerance of 8. Forty
  // frames later it must have left no trace on the blue.
  const std::vector<uint32_t> flash = Frame(button, "button_flash", 3);
  EXPECT_TRUE(test::Near(Rgba(255, 255, 255, 255), At(flash, kW, cx, cy), 8)) << "the flash";
  const std::vector<uint32_t> faded = Frame(button, "button_flash_over", 40);
  EXPECT_EQ(Rgba(0, 0, 255, 255), At(faded, kW, cx, cy));

  (void)button->SetButtonState(kButtonDisabled);
  // The frames give the button time to reach its disabled look: 0.3 * 255 = 76.5, which reads back
  // as about 77.
  const std::vector<uint32_t> dim = Frame(button, "button_disabled", 30);
  // Blue at 0.3 of its alpha over black.
  EXPECT_TRUE(test::Near(Rgba(0, 0, 77, 255), At(dim, kW, cx, cy), 2));
}

TEST_F(UpdaterWidgetsGlTest, TheBusyHeadIsWhereItsCircleSaysAndNothingShowsStopped) {
  auto* busy = NewForTest<Busyindicator>(page_, 0);
  (void)busy->SetSize(Vector4(60, 60, 0, 0));
  (void)busy->SetBallColor(Vector4(1, 1, 1, 1), 0);
  // The indicator has its size and ball colour but has not been started, so the row through its
  // centre must be black.
  const std::vector<uint32_t> stopped = Frame(busy, "busy_stopped");
  for (int x = 0; x < kW; x += 4) EXPECT_EQ(kBlack, At(stopped, kW, x, kH / 2));
  busy->Start();
  const std::vector<uint32_t> p = Frame(busy, "busy_running", 40);
  // After 40 frames the head is at 6 x 40/60 radians on a circle of 25.
  const float a = 6.0f * 40.0f / 60.0f;
  // At 4 radians the cosine is about -0.65 and the sine about -0.76, so the head is 16 columns
  // left of the centre and 19 rows above it, at column 112, row 29.
  const int hx = kW / 2 + static_cast<int>(std::lround(25.0f * std::cos(a)));
  // y points up in the world and down in the read-back rows.
  const int hy = kH / 2 + static_cast<int>(std::lround(25.0f * std::sin(a)));
  EXPECT_GT(test::Channel(At(p, kW, hx, hy), 0), 200) << "the head";
  EXPECT_EQ(kBlack, At(p, kW, kW / 2, kH / 2)) << "nothing at the centre";
}

TEST_F(UpdaterWidgetsGlTest, AProgressPageWithItsBusyIndicatorAndTwoButtons) {
  auto* bar = NewForTest<Progressbar>(page_, 0);
  (void)bar->SetSize(Vector4(160, 10, 0, 0));
  (void)bar->SetPosition(Vector4(0, 30, 0, 1));
  // The base lies over the bars (a frame around them): half transparent.
  (void)bar->SetPartColor(Vector4(1, 1, 1, 0.5f), kProgressPartBase);
  (void)bar->SetPartColor(Vector4(0, 1, 0, 1), kProgressPartFore);
  ASSERT_EQ(0, bar->SetMax(1000.0f));
  // This just queues the value; the frames run by Frame below apply it. The maximum is raised
  // before that, so 250 of 1000 fills a quarter of the bar.
  ASSERT_EQ(0, bar->SetValueAsync(1, 0, 250.0f));  // from the update's thread
  auto* busy = NewForTest<Busyindicator>(page_, 0);
  (void)busy->SetSize(Vector4(30, 30, 0, 0));
  (void)busy->SetBallColor(Vector4(1, 1, 1, 1), 0);
  busy->Start();
  Button* buttons[2];
  for (int i = 0; i < 2; ++i) {
    buttons[i] = NewForTest<Button>(page_, 0);
    (void)buttons[i]->SetSize(Vector4(60, 20, 0, 0));
    (void)buttons[i]->SetPosition(Vector4(i == 0 ? -60.0f : 60.0f, -30, 0, 1));
    buttons[i]->GetDrawObj(kButtonPartBackground)->SetColor(Vector4(0, 0, 1, 1));
  }
  (void)buttons[1]->SetButtonState(kButtonDisabled);
  const std::vector<uint32_t> p =
      Frame({bar, busy, buttons[0], buttons[1]}, "progress_page", 30);
  // The bar is 30 above the centre in the world, so its row is 30 less. It covers columns 48 to
  // 207 and the fill ends at 88: column 58 lies in the fill, column 178 beyond it.
  const int bar_row = kH / 2 - 30;
  // Half transparent white over green keeps green at 255 and lifts red and blue to 128; over the
  // black background all three become 128.
  EXPECT_TRUE(test::Near(Rgba(128, 255, 128, 255), At(p, kW, kW / 2 - 70, bar_row), 2))
      << "the first quarter, under the base";
  EXPECT_TRUE(test::Near(Rgba(128, 128, 128, 255), At(p, kW, kW / 2 + 50, bar_row), 2))
      << "the base alone beyond it";
  const int button_row = kH / 2 + 30;
  EXPECT_EQ(Rgba(0, 0, 255, 255), At(p, kW, kW / 2 - 60, button_row));
  EXPECT_TRUE(test::Near(Rgba(0, 0, 77, 255), At(p, kW, kW / 2 + 60, button_row), 2))
      << "the disabled one is dimmed";
  // Counts bright pixels in the 30 x 30 square of the indicator. The bar and the buttons lie
  // outside these rows, so the light must come from the balls.
  int lit = 0;
  for (int y = kH / 2 - 15; y < kH / 2 + 15; ++y) {
    for (int x = kW / 2 - 15; x < kW / 2 + 15; ++x) lit += test::Channel(At(p, kW, x, y), 0) > 200;
  }
  EXPECT_GT(lit, 10) << "the busy indicator's balls";
}

}  // namespace
}  // namespace qel::widget
