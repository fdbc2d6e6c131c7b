// A scrolled web page on the GPU: the page ring keeps what was painted, the
// web side paints only the strips a scroll exposes, and the plane shows the
// view's part of the page in order, wherever the ring's edges fall in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/web/web_obj.h"
#include "framework/graphics/surface/surface.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"

namespace qel {
namespace {

using test::Near;
using test::Rgba;

constexpr int kPageW = 64;  // the ring; the view has its size, shown 1:1
constexpr int kPageH = 32;
constexpr uint32_t kBackground = 0xFF000000;

// What the page shows at page pixel (x, y).
uint32_t PageColour(int x, int y) {
  return Rgba(static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 4), 60, 255);
}

// The same in the page surface's byte order (format 6): blue, green, red,
// alpha.
uint32_t PageBytes(int x, int y) {
  const uint32_t rgba = PageColour(x, y);
  return (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
}

class WebObjGlTest : public test::DrawObjGlTest {
 protected:
  // The web side paints the page rectangle (x, y, x + w, y + h) in the
  // page surface's format.
  void PaintPage(WebObj* web, int x, int y, int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column) {
        pixels[static_cast<size_t>(row) * w + column] = PageBytes(x + column, y + row);
      }
    }
    ASSERT_EQ(0, web->Paint(w, h, 4, pixels.data(), 0, static_cast<float>(x),
                            static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
  }

  // Scrolls by (dx, dy), both 0 or more, and paints what that exposes: the
  // strip at the right (above the old bottom), then the full-width strip
  // at the bottom.
  void Scroll(WebObj* web, int dx, int dy) {
    const Bounds4 old_view = view_;
    view_ = MakeBounds(old_view.min_x + dx, old_view.min_y + dy, old_view.max_x + dx,
                       old_view.max_y + dy);
    ASSERT_EQ(0, web->SetViewRect(view_, false));
    if (dx > 0) {
      PaintPage(web, static_cast<int>(old_view.max_x), static_cast<int>(view_.min_y), dx,
                kPageH - dy);
    }
    if (dy > 0) {
      PaintPage(web, static_cast<int>(view_.min_x), static_cast<int>(old_view.max_y), kPageW, dy);
    }
    ASSERT_EQ(0, web->SetDisplayRect(view_, false));
  }

  // Draws the page on a screen of its size and checks every pixel against
  // the page under the view.
  void ExpectView(WebObj* web, const std::string& name) {
    Surface* target = Screen(kPageW, kPageH, 0, 0, 0, 1);
    DrawFrame({web});
    const std::vector<uint32_t> p = Pixels(target, name);
    int wrong = 0;
    for (int y = 0; y < kPageH; ++y) {
      for (int x = 0; x < kPageW; ++x) {
        const uint32_t expected = PageColour(static_cast<int>(view_.min_x) + x,
                                             static_cast<int>(view_.min_y) + y);
        if (!Near(expected, At(p, kPageW, x, y), 1) && ++wrong <= 5) {
          ADD_FAILURE() << name << ": screen " << x << "," << y << " "
                        << Near(expected, At(p, kPageW, x, y), 1).message();
        }
      }
    }
    EXPECT_EQ(0, wrong) << name;
  }

  Bounds4 view_ = MakeBounds(0, 0, kPageW, kPageH);
};

TEST_F(WebObjGlTest, AScrolledPageShowsTheViewFromTheRing) {
  WebObj web(WebObj::kRenderState);
  ASSERT_EQ(0, web.Setup(kPageW, kPageH, kPageW, kPageH, view_, view_));
  ASSERT_NE(nullptr, web.GetPageSurface());
  PaintPage(&web, 0, 0, kPageW, kPageH);
  ExpectView(&web, "drawobj_web_page");

  // Ten rows down: the ring's rows 0..9 now hold page rows 32..41, and the
  // plane's region starts at ring row 10.
  Scroll(&web, 0, 10);
  ExpectView(&web, "drawobj_web_down");
  // Twenty columns right as well: the view crosses both ring edges, so the
  // strips go in as four pieces.
  Scroll(&web, 20, 0);
  ExpectView(&web, "drawobj_web_right");
  Scroll(&web, 12, 7);
  ExpectView(&web, "drawobj_web_diagonal");
  // Further than the ring is tall: every row is painted again.
  Scroll(&web, 0, 40);
  ExpectView(&web, "drawobj_web_far");
}

TEST_F(WebObjGlTest, AnExposedStripIsClearUntilItIsPainted) {
  WebObj web(WebObj::kRenderState);
  ASSERT_EQ(0, web.Setup(kPageW, kPageH, kPageW, kPageH, view_, view_));
  PaintPage(&web, 0, 0, kPageW, kPageH);
  view_ = MakeBounds(0, 8, kPageW, kPageH + 8);
  ASSERT_EQ(0, web.SetViewRect(view_, false));
  ASSERT_EQ(0, web.SetDisplayRect(view_, false));
  Surface* target = Screen(kPageW, kPageH, 0, 0, 0, 1);
  DrawFrame({&web});
  const std::vector<uint32_t> p = Pixels(target, "drawobj_web_exposed");
  for (int x : {0, 31, 63}) {
    EXPECT_TRUE(Near(PageColour(x, 8), At(p, kPageW, x, 0), 1)) << "kept rows stay";
    EXPECT_TRUE(Near(PageColour(x, 31), At(p, kPageW, x, 23), 1));
    for (int y : {24, 31}) {
      EXPECT_EQ(kBackground, At(p, kPageW, x, y)) << "the exposed rows' alpha is 0";
    }
  }
}

}  // namespace
}  // namespace qel
