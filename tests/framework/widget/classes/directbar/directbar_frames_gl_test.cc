// The open direct bar drawn for real on the GPU stand-in (llvmpipe): the
// background strip over the bar's whole size, the launch button faded out,
// and the small balloon at the highlighted item, centred w + 20 right of
// the bar (so it overlaps the strip by 14 of its 108 pixels). The bar
// hangs under a page at the screen's centre; the page's frames run on the
// virtual clock. QRT_GPU_DUMP_DIR keeps every frame as PNG.
#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "framework/widget/classes/directbar/directbar_records.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"
#include "tests/framework/widget/classes/page_frames_gl_fixture.h"

namespace qel::widget {
namespace {

using test::Rgba;

constexpr int kW = 320;
constexpr int kH = 200;
constexpr uint32_t kBlack = 0xFF000000;

using DirectbarFramesGlTest = testing::PageFramesGlTest<kW, kH>;

TEST_F(DirectbarFramesGlTest, TheOpenBarShowsItsStripAndTheBalloonBesideIt) {
  auto* bar = NewForTest<Directbar>(page_, 0);
  ASSERT_EQ(0, bar->SetSize(Vector4(40.0f, 160.0f, 0.0f, 0.0f)));
  ASSERT_LE(0, bar->SetDrawObjString(u"a,b,c,d", kDirectbarPartLabel));
  DirectbarBaseResource record;
  ASSERT_EQ(0, record.BindWidget(bar));
  record.balloon_type_ = 0;
  record.bar_type_ = 1;
  ASSERT_EQ(0, record.Apply());
  // The closing look the bar is built with runs out first.
  frames_->Run(30);
  (void)bar->SetPartColor(Vector4(0.5f, 0.5f, 0.5f, 1.0f), kDirectbarPartBackground);
  (void)bar->SetPartColor(Vector4(1.0f, 0.0f, 0.0f, 1.0f), kDirectbarPartBalloon);
  (void)bar->SetPartColor(Vector4(0.0f, 0.0f, 1.0f, 1.0f), kDirectbarPartLaunchButton);
  bar->ShowBar(240.0f);
  ASSERT_EQ(kDirectbarOpen, bar->bar_state());
  bar->SelectItem(0);
  const std::vector<uint32_t> p = Frame(bar, "directbar_open_balloon", 40);
  // The strip covers the bar: 40 x 160 around the centre.
  EXPECT_EQ(Rgba(127, 127, 127, 255), At(p, kW, kW / 2, kH / 2));
  EXPECT_EQ(Rgba(127, 127, 127, 255), At(p, kW, kW / 2 - 18, kH / 2 + 70));
  EXPECT_EQ(kBlack, At(p, kW, kW / 2 - 22, kH / 2)) << "outside the strip";
  // No blue anywhere: the launch button has faded out.
  int red = 0;
  int red_right = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t c = At(p, kW, x, y);
      EXPECT_GE(127, test::Channel(c, 2)) << x << "," << y;
      if (test::Channel(c, 0) > 200 && test::Channel(c, 1) < 50) {
        ++red;
        red_right += x > kW / 2 ? 1 : 0;
      }
    }
  }
  // The whole 108 x 108 balloon, on the bar's right.
  EXPECT_EQ(108 * 108, red);
  EXPECT_EQ(red, red_right);
}

}  // namespace
}  // namespace qel::widget
