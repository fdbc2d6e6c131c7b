#include "framework/drawobj/web/web_obj.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/drawobj/web/map_obj.h"
#include "framework/drawobj/web/web_bg_obj.h"
#include "framework/graphics/surface/surface_result.h"
#include "tests/framework/drawobj/drawobj_test_env.h"

namespace qel {
namespace {

class WebObjTest : public test::DrawObjTest {
 protected:
  // A page of 64 x 32 pixels shown 1:1: view and display (0, 0, 64, 32).
  void SetUpPage(WebObj* web) {
    ASSERT_EQ(0, web->Setup(64, 32, 64, 32, MakeBounds(0, 0, 64, 32), MakeBounds(0, 0, 64, 32)));
    ASSERT_NE(nullptr, web->GetPageSurface());
  }
  uint8_t* Pixel(Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->GetPixelMemory()) + size_t(y) * s->GetPitch() + x * 4;
  }
  static std::vector<uint8_t> Solid(int w, int h, uint8_t value) {
    return std::vector<uint8_t>(size_t(w) * h * 4, value);
  }
};

TEST_F(WebObjTest, SetupMakesAWhiteRepeatingRing) {
  WebObj web(WebObj::kRenderState);
  EXPECT_TRUE(web.IsKindOf(WebObj::kTypeName));
  EXPECT_TRUE(web.IsKindOf(PlaneObj::kTypeName));
  SetUpPage(&web);
  Surface* s = web.GetPageSurface();
  EXPECT_EQ(0xFF, *Pixel(s, 63, 31));
  EXPECT_EQ(s, web.TextureAt(0));
  uint32_t w = 0, h = 0;
  web.GetStoredPageSize(&w, &h);
  EXPECT_EQ(64u, w);
  EXPECT_EQ(32u, h);
  // Display and view agree: the whole texture, no region.
  EXPECT_EQ(nullptr, web.GetTexRegion());
  // The same size again makes no new surface and answers 0.
  EXPECT_EQ(0, web.EnsurePageSurface(64, 32));
  EXPECT_EQ(s, web.GetPageSurface());
}

TEST_F(WebObjTest, PaintOfAFullPageCopiesItAndCompletes) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  std::vector<uint8_t> page(64 * 32 * 4);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i / 4);
  EXPECT_EQ(0, web.Paint(64, 32, 4, page.data(), 0, 0, 0, 64, 32));
  Surface* s = web.GetPageSurface();
  EXPECT_EQ(static_cast<uint8_t>(5 * 64 + 7), *Pixel(s, 7, 5));
  EXPECT_EQ(0, web.GetMode());
}

TEST_F(WebObjTest, ScrollingDownPaintsTheRingAndMovesTheRegion) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  std::vector<uint8_t> full = Solid(64, 32, 0x11);
  ASSERT_EQ(0, web.Paint(64, 32, 4, full.data(), 0, 0, 0, 64, 32));
  // The view moves 8 rows down: only the strip of rows 32..40 is exposed,
  // which the ring holds in its rows 0..8.
  ASSERT_EQ(0, web.SetViewRect(MakeBounds(0, 8, 64, 40), false));
  Surface* s = web.GetPageSurface();
  EXPECT_EQ(0, Pixel(s, 10, 3)[3]);
  EXPECT_EQ(0x11, Pixel(s, 10, 8)[3]);
  std::vector<uint8_t> strip = Solid(64, 8, 0x22);
  ASSERT_EQ(0, web.Paint(64, 8, 4, strip.data(), 0, 0, 32, 64, 8));
  EXPECT_EQ(0x22, Pixel(s, 10, 3)[0]);
  EXPECT_EQ(0x11, Pixel(s, 10, 8)[0]);
  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(0, 8, 64, 40), false));
  EXPECT_FLOAT_EQ(0.25f, web.GetTexRegion()[1]);
  // A view equal at 1/100 invalidates nothing.
  ASSERT_EQ(0, web.SetViewRect(MakeBounds(0, 8.001f, 64, 40.001f), false));
  EXPECT_EQ(0x22, Pixel(s, 10, 3)[3]);
}

TEST_F(WebObjTest, PaintsThatCannotBeCopiedAreRefused) {
  WebObj web(WebObj::kRenderState);
  std::vector<uint8_t> px = Solid(64, 32, 0x33);
  EXPECT_EQ(kDrawObjErrorNoMemory, web.Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  SetUpPage(&web);
  Surface* s = web.GetPageSurface();
  EXPECT_EQ(kDrawObjErrorNothingToMap, web.Paint(64, 32, 3, px.data(), 0, 0, 0, 64, 32));
  EXPECT_EQ(kDrawObjErrorNothingToMap, web.Paint(64, 32, 4, nullptr, 0, 0, 0, 64, 32));
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
  // Locked elsewhere: no address to write through.
  ASSERT_NE(nullptr, s->Lock(0));
  EXPECT_EQ(kDrawObjErrorNothingToMap, web.Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  s->Unlock();
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
}

TEST_F(WebObjTest, PaintAreaMismatchDropsOnePaintAndSwitchAndScaling) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  Surface* s = web.GetPageSurface();
  std::vector<uint8_t> px = Solid(64, 32, 0x44);
  ASSERT_EQ(0, web.SetPaintArea(0, 0, 32, 32));
  EXPECT_EQ(0, web.GetPaintGeometryFlag());
  EXPECT_EQ(0, web.Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
  EXPECT_EQ(1, web.GetPaintGeometryFlag());
  web.SetPaintEnabled(0);
  EXPECT_EQ(0, web.Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
  web.SetPaintEnabled(1);
  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(0, 0, 32, 16), true));
  EXPECT_EQ(1, web.GetMode());
  EXPECT_EQ(0, web.Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(0, 0, 32, 16), false));
  EXPECT_EQ(2, web.GetMode());
  SharedRef<PlaneObj> snapshot = web.GetSnapshotObj();
  web.SetMode(3);
  EXPECT_EQ(3, web.GetMode());
  EXPECT_EQ(0, web.Paint(10, 10, 4, px.data(), 0, 0, 0, 10, 10));
  EXPECT_EQ(0, web.GetMode());
  EXPECT_TRUE(web.IsVisible());
  EXPECT_FALSE(snapshot->IsVisible());
  Bounds4 view;
  web.GetViewRect(&view);
  Bounds4 snap;
  web.GetSnapshotRect(&snap);
  EXPECT_TRUE(SameBounds(view, snap));
}

TEST_F(WebObjTest, AFailedResizeKeepsTheSizeTheSurfaceHas) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  Surface* s = web.GetPageSurface();
  ASSERT_NE(nullptr, s->Lock(0));
  EXPECT_EQ(kSurfaceErrorNotPossible, web.EnsurePageSurface(128, 64));
  s->Unlock();
  uint32_t w = 0, h = 0;
  web.GetStoredPageSize(&w, &h);
  EXPECT_EQ(64u, w);
  EXPECT_EQ(32u, h);
  EXPECT_EQ(64, s->GetWidth());
  EXPECT_EQ(0, web.EnsurePageSurface(128, 64));
  web.GetStoredPageSize(&w, &h);
  EXPECT_EQ(128u, w);
  EXPECT_EQ(128, s->GetWidth());
}

TEST_F(WebObjTest, MapShiftsNegativeViewsAndResetsOnPaint) {
  MapObj map(0x41);
  EXPECT_TRUE(map.IsKindOf(WebObj::kTypeName));
  std::vector<uint8_t> px = Solid(8, 8, 0x55);
  EXPECT_EQ(kDrawObjErrorNoMemory, map.Paint(8, 8, 4, px.data(), 0, 0, 0, 8, 8));
  ASSERT_EQ(0, map.Setup(960, 540, 960, 540, MakeBounds(0, 0, 960, 540),
                         MakeBounds(0, 0, 960, 540)));
  Surface* s = map.GetMapRing().surface.Get();
  ASSERT_NE(nullptr, s);
  std::vector<uint8_t> full = Solid(960, 540, 0x66);
  ASSERT_EQ(0, map.Paint(960, 540, 4, full.data(), 0, 0, 0, 960, 540));
  EXPECT_EQ(0x66, *Pixel(s, 100, 100));
  // A view one column strip left: as if shifted one screen right, the strip
  // (950..960) of the ring is cleared to transparent black.
  ASSERT_EQ(0, map.SetViewRect(MakeBounds(-10, 0, 950, 540), false));
  EXPECT_EQ(0, Pixel(s, 955, 10)[0]);
  EXPECT_EQ(0x66, Pixel(s, 900, 10)[0]);
  ASSERT_EQ(0, map.Paint(8, 8, 4, px.data(), 0, 0, 0, 8, 8));
  EXPECT_TRUE(SameBounds(MakeBounds(0, 0, 960, 540), map.GetMapRing().view));
  EXPECT_EQ(0x55, *Pixel(s, 0, 0));
  // A resized ring is filled white.
  ASSERT_EQ(0, map.EnsurePageSurface(480, 270));
  EXPECT_EQ(0xFF, *Pixel(s, 0, 0));
}

TEST_F(WebObjTest, BackgroundTilesItsTexture) {
  WebBGObj bg(0x41);
  EXPECT_EQ(0u, bg.GetColor());
  bg.SetSize(Vector4(300, 0, 0, 0));
  EXPECT_EQ(0u, bg.GetColor());
  bg.SetTexRegionFromBounds(MakeBounds(0, 0, 10, 10));
  EXPECT_EQ(nullptr, bg.GetTexRegion());
  bg.SetTexture(MakeSurface(100, 50), 0);
  bg.SetSize(Vector4(300, 200, 0, 0));
  EXPECT_EQ(kDrawObjNoColor, bg.GetColor());
  ASSERT_NE(nullptr, bg.GetTexRegion());
  EXPECT_EQ(0.0f, bg.GetTexRegion()[0]);
  EXPECT_EQ(1.0f, bg.GetTexRegion()[1]);
  EXPECT_EQ(3.0f, bg.GetTexRegion()[2]);
  EXPECT_EQ(4.0f, bg.GetTexRegion()[3]);
}

}  // namespace
}  // namespace qel
