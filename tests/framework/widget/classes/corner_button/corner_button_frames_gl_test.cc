// Corner buttons and image buttons drawn through a page's camera on the GPU
// stand-in (EGL surfaceless, GLES on llvmpipe); the display writes each
// frame as a PNG file that the tests read back.
#include <gtest/gtest.h>

#include <string>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/corner_button/corner_button.h"
#include "framework/widget/classes/image_button/image_button.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using qel::test::Near;
using qel::test::Rgba;

const uint32_t kClear = Rgba(0, 0, 0, 255);

class ButtonFramesGlTest : public testing::PageGlFixture {
 protected:
  ButtonFramesGlTest() : PageGlFixture("qrt_button_frames") {}
  void SetUp() override { Start(1); }
};

TEST_F(ButtonFramesGlTest, FourCornerButtonsFillTheScreensCorners) {
  struct Corner {
    int32_t layout_type;
    Vector4 colour;
    uint32_t rgba;
    uint32_t x, y;  // a pixel inside, in frame coordinates (y down)
  };
  const Corner kCorners[] = {
      {0, {1, 0, 0, 1}, Rgba(255, 0, 0, 255), 45, 45},
      {1, {0, 1, 0, 1}, Rgba(0, 255, 0, 255), 914, 45},
      {2, {0, 0, 1, 1}, Rgba(0, 0, 255, 255), 45, 498},
      {3, {1, 1, 0, 1}, Rgba(255, 255, 0, 255), 914, 498},
  };
  for (const Corner& c : kCorners) {
    auto* button = NewForTest<CornerButton>(page, 0);
    button->SetLayoutType(c.layout_type);
    button->GetDrawObj(kButtonPartBackground)->SetColor(c.colour);
  }
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  for (const Corner& c : kCorners) {
    SCOPED_TRACE(c.layout_type);
    EXPECT_TRUE(Near(c.rgba, png.At(c.x, c.y)));
    // Each button is 90 x 90 and lies inside its corner.
    const uint32_t inner_x = c.x < 480 ? 2 : 957;
    const uint32_t inner_y = c.y < 272 ? 2 : 541;
    const uint32_t outer_x = c.x < 480 ? 93 : 866;
    const uint32_t outer_y = c.y < 272 ? 93 : 450;
    EXPECT_TRUE(Near(c.rgba, png.At(inner_x, inner_y)));
    EXPECT_TRUE(Near(kClear, png.At(outer_x, c.y)));
    EXPECT_TRUE(Near(kClear, png.At(c.x, outer_y)));
  }
  EXPECT_TRUE(Near(kClear, png.At(480, 272)));
}

TEST_F(ButtonFramesGlTest, ImageButtonsPutTheirImageBesideAboveOrBelow) {
  struct Arrangement {
    int32_t type_x, type_y;
    Vector4 position;  // of the 200 x 100 button
    // Where the 40 x 40 image lands: its centre in frame coordinates.
    uint32_t image_x, image_y;
  };
  const Arrangement kArrangements[] = {
      {1, 0, {-250, 150, 0, 0}, 150, 122},   // left
      {2, 0, {250, 150, 0, 0}, 810, 122},    // right
      {0, 1, {-250, -120, 0, 0}, 230, 362},  // top
      {0, 2, {250, -120, 0, 0}, 730, 422},   // bottom
  };
  const uint32_t kImage = Rgba(255, 0, 255, 255);
  for (const Arrangement& a : kArrangements) {
    auto* button = NewForTest<ImageButton>(page, 0);
    (void)button->SetSize(Vector4(200, 100, 0, 0));
    (void)button->SetPosition(a.position);
    (void)button->SetAdjust(0, 0, 0);
    button->set_layout_types(a.type_x, a.type_y);
    // No label: the frames show where the image goes.
    (void)button->SetDrawObj(SharedRef<DrawObj>(), kButtonPartLabel);
    button->GetDrawObj(kButtonPartBackground)->SetColor(Vector4(0.2f, 0.2f, 0.2f, 1));
    auto* image = static_cast<PlaneObj*>(button->GetDrawObj(kImageButtonPartImage));
    // Without a texture the image is drawn at its own size, in one colour.
    image->SetScaleMode(0, 0);
    image->SetColor(Vector4(1, 0, 1, 1));
    image->SetSize(Vector4(40, 40, 0, 0));
    // The back stays transparent: the layout still mirrors the image on it.
    button->GetDrawObj(kImageButtonPartBack)->SetColor(Vector4(1, 1, 1, 0));
    // A fixed axis on the other side gives the image the button's extent
    // there; keep it 40 by laying out once and then fixing its size.
    (void)button->LayoutContent();
    image->SetSize(Vector4(40, 40, 0, 0));
    button->SetStyleType(0);
  }
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  const uint32_t kGrey = Rgba(51, 51, 51, 255);
  for (const Arrangement& a : kArrangements) {
    SCOPED_TRACE(std::to_string(a.type_x) + "," + std::to_string(a.type_y));
    EXPECT_TRUE(Near(kImage, png.At(a.image_x, a.image_y)));
  }
  // Beside the first button's image, inside the button: its background.
  EXPECT_TRUE(Near(kGrey, png.At(250, 122)));
  EXPECT_TRUE(Near(kClear, png.At(480, 272)));
}

}  // namespace
}  // namespace qel::widget
