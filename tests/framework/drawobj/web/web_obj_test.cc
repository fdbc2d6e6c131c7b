#include "framework/drawobj/web/web_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/drawobj/web/map_obj.h"
#include "framework/drawobj/web/page_surface_pool.h"
#include "framework/drawobj/web/web_bg_obj.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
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
  // A map of one screen, its ring painted 0x66 all over; its ring surface.
  Surface* SetUpPaintedMap(MapObj* map) {
    const Bounds4 screen = MakeBounds(0, 0, 960, 540);
    if (map->Setup(960, 540, 960, 540, screen, screen) != 0) return nullptr;
    Surface* s = map->GetMapRing().surface.Get();
    std::vector<uint8_t> full = Solid(960, 540, 0x66);
    if (s == nullptr || map->Paint(960, 540, 4, full.data(), 0, 0, 0, 960, 540) != 0) {
      return nullptr;
    }
    return s;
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

// SetMode acts only with a snapshot: 0 and 3 asked in live mode show the
// page (and hide the snapshot) instead of changing the mode; 0 does not
// leave mode 3, and 3 is entered from any other mode.
TEST_F(WebObjTest, ModeChanges) {
  struct Case {
    int32_t from;
    int32_t asked;
    int32_t mode;
    bool page_shown;
  };
  const Case cases[] = {
      {0, 0, 0, true},  {1, 0, 0, false}, {2, 0, 0, false}, {3, 0, 3, false},
      {0, 3, 0, true},  {1, 3, 3, false}, {2, 3, 3, false}, {3, 3, 3, false},
      {0, 1, 1, false}, {3, 2, 2, false}, {2, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " asked " << c.asked);
    WebObj web(WebObj::kRenderState);
    SetUpPage(&web);
    SharedRef<PlaneObj> snapshot = web.GetSnapshotObj();
    if (c.from != 0) web.SetMode(1);
    if (c.from == 2) web.SetMode(2);
    if (c.from == 3) web.SetMode(3);
    ASSERT_EQ(c.from, web.GetMode());
    web.SetVisible(false);
    snapshot->SetVisible(true);
    web.SetMode(c.asked);
    EXPECT_EQ(c.mode, web.GetMode());
    EXPECT_EQ(c.page_shown, web.IsVisible());
    EXPECT_EQ(!c.page_shown, snapshot->IsVisible());
  }
  WebObj alone(WebObj::kRenderState);
  alone.SetMode(2);
  EXPECT_EQ(0, alone.GetMode());
  (void)alone.GetSnapshotObj();
  alone.SetTransition(true);
  EXPECT_EQ(2, alone.GetMode());
  alone.SetTransition(false);
  EXPECT_EQ(0, alone.GetMode());
}

// Scaling: the first scaled display rectangle starts mode 1 and records the
// snapshot's rectangle; a display wider than the snapshot's shows the
// snapshot instead of the page; the end of scaling keeps the region.
TEST_F(WebObjTest, ScalingShowsTheSnapshotWhenTheDisplayGrows) {
  WebObj web(WebObj::kRenderState);
  SharedRef<PlaneObj> snapshot = web.GetSnapshotObj();
  // A snapshot that exists when the page surface is made shares it with
  // region (0, 0, 0, 0) and starts hidden.
  ASSERT_EQ(0, web.Setup(64, 32, 64, 32, MakeBounds(16, 8, 80, 40), MakeBounds(16, 8, 80, 40)));
  EXPECT_EQ(web.GetPageSurface(), snapshot->TextureAt(0));
  EXPECT_FALSE(snapshot->IsVisible());
  ASSERT_NE(nullptr, snapshot->GetTexRegion());
  EXPECT_EQ(0.0f, snapshot->GetTexRegion()[2]);

  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(16, 8, 48, 24), true));
  EXPECT_EQ(1, web.GetMode());
  Bounds4 snap;
  web.GetSnapshotRect(&snap);
  EXPECT_TRUE(SameBounds(MakeBounds(16, 8, 48, 24), snap));
  EXPECT_TRUE(web.IsVisible());
  EXPECT_FALSE(snapshot->IsVisible());
  // The page's region: the display's corner in the ring, at half the view.
  ASSERT_NE(nullptr, web.GetTexRegion());
  EXPECT_FLOAT_EQ(0.25f, web.GetTexRegion()[0]);
  EXPECT_FLOAT_EQ(0.25f, web.GetTexRegion()[1]);
  EXPECT_FLOAT_EQ(0.5f, web.GetTexRegion()[2]);
  EXPECT_FLOAT_EQ(0.5f, web.GetTexRegion()[3]);
  // The snapshot's empty region became the view's own corner, whole.
  const float* snapshot_region = snapshot->GetTexRegion();
  ASSERT_NE(nullptr, snapshot_region);
  EXPECT_FLOAT_EQ(0.25f, snapshot_region[0]);
  EXPECT_FLOAT_EQ(0.25f, snapshot_region[1]);
  EXPECT_FLOAT_EQ(1.0f, snapshot_region[2]);
  EXPECT_FLOAT_EQ(1.0f, snapshot_region[3]);

  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(16, 8, 80, 40), true));
  EXPECT_FALSE(web.IsVisible());
  EXPECT_TRUE(snapshot->IsVisible());
  EXPECT_FLOAT_EQ(64.0f, snapshot->GetSize().x);

  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(16, 8, 32, 16), false));
  EXPECT_EQ(2, web.GetMode());
  EXPECT_FLOAT_EQ(1.0f, web.GetTexRegion()[2]);  // mode 2: the region stays
  ASSERT_EQ(0, web.SetDisplayRect(MakeBounds(16, 8, 32, 16), false));
  EXPECT_FLOAT_EQ(1.0f, web.GetTexRegion()[2]);
}

// After a full paint, a view change clears the alpha of the ring pixels it
// exposes and nothing else: one strip along one axis, a side strip and a
// full-width strip (both wrapped into the ring) for a move along both, none
// for a wider view or while the snapshot stands in for the page.
TEST_F(WebObjTest, ViewChangesClearTheAlphaOfExposedStrips) {
  struct Case {
    const char* name;
    Bounds4 view;
    bool hide_behind_snapshot;
    int32_t cleared;
    // A ring pixel that must be cleared (or -1) and one that must stay.
    int32_t cx, cy, kx, ky;
  };
  const Case cases[] = {
      {"down", MakeBounds(0, 8, 64, 40), false, 64 * 8, 10, 3, 10, 8},
      {"right", MakeBounds(8, 0, 72, 32), false, 8 * 32, 3, 20, 8, 20},
      {"diagonal", MakeBounds(8, 8, 72, 40), false, 64 * 8 + 8 * 24, 3, 20, 8, 8},
      {"wider", MakeBounds(-8, -8, 72, 40), false, 0, -1, -1, 0, 0},
      {"hidden behind the snapshot", MakeBounds(0, 8, 64, 40), true, 0, -1, -1, 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebObj web(WebObj::kRenderState);
    SetUpPage(&web);
    std::vector<uint8_t> full = Solid(64, 32, 0x11);
    ASSERT_EQ(0, web.Paint(64, 32, 4, full.data(), 0, 0, 0, 64, 32));
    if (c.hide_behind_snapshot) {
      SharedRef<PlaneObj> snapshot = web.GetSnapshotObj();
      snapshot->SetVisible(true);
      web.SetVisible(false);
    }
    ASSERT_EQ(0, web.SetViewRect(c.view, false));
    Surface* s = web.GetPageSurface();
    int32_t cleared = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        const uint8_t* px = Pixel(s, x, y);
        if (px[3] == 0) ++cleared;
        EXPECT_EQ(0x11, px[0]) << "only the alpha changes, at " << x << "," << y;
      }
    }
    EXPECT_EQ(c.cleared, cleared);
    if (c.cx >= 0) {
      EXPECT_EQ(0, Pixel(s, c.cx, c.cy)[3]);
    }
    EXPECT_EQ(0x11, Pixel(s, c.kx, c.ky)[3]);
  }
}

// A completing strip paint next to the painted part marks the rest of the
// view opaque and grows the painted rectangle by the strip.
TEST_F(WebObjTest, AStripPaintGrowsThePaintedRectangle) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  std::vector<uint8_t> full = Solid(64, 32, 0x11);
  ASSERT_EQ(0, web.Paint(64, 32, 4, full.data(), 0, 0, 0, 64, 32));
  EXPECT_TRUE(SameBounds(MakeBounds(0, 0, 64, 32), web.GetPaintedRect()));
  ASSERT_EQ(0, web.SetViewRect(MakeBounds(0, 8, 64, 40), false));
  Surface* s = web.GetPageSurface();
  // Something else touched the alpha of the kept rows.
  Pixel(s, 10, 20)[3] = 0x77;
  std::vector<uint8_t> strip = Solid(64, 8, 0x22);
  ASSERT_EQ(0, web.Paint(64, 8, 4, strip.data(), 0, 0, 32, 64, 8));
  EXPECT_TRUE(SameBounds(MakeBounds(0, 8, 64, 40), web.GetPaintedRect()));
  EXPECT_EQ(255, Pixel(s, 10, 20)[3]);
  EXPECT_EQ(0x11, Pixel(s, 10, 20)[0]);
  EXPECT_EQ(0x22, Pixel(s, 10, 3)[3]);
  // Painted and view agree now: the next strip marks nothing.
  Pixel(s, 10, 20)[3] = 0x77;
  ASSERT_EQ(0, web.Paint(64, 8, 4, strip.data(), 0, 0, 32, 64, 8));
  EXPECT_EQ(0x77, Pixel(s, 10, 20)[3]);
}

// In mode 3 view changes wait in the pending rectangle; the next paint
// applies the view, invalidates what it exposes and completes to mode 0.
TEST_F(WebObjTest, AwaitingRepaintKeepsTheViewUntilThePaint) {
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  std::vector<uint8_t> full = Solid(64, 32, 0x11);
  ASSERT_EQ(0, web.Paint(64, 32, 4, full.data(), 0, 0, 0, 64, 32));
  (void)web.GetSnapshotObj();
  web.SetMode(1);
  web.SetMode(3);
  const Bounds4 next = MakeBounds(0, 8, 64, 40);
  ASSERT_EQ(0, web.SetViewRect(next, false));
  Bounds4 view;
  web.GetViewRect(&view);
  EXPECT_TRUE(SameBounds(MakeBounds(0, 0, 64, 32), view));
  EXPECT_TRUE(SameBounds(next, web.GetPendingViewRect()));
  Surface* s = web.GetPageSurface();
  EXPECT_EQ(0x11, Pixel(s, 10, 3)[3]);
  std::vector<uint8_t> strip = Solid(64, 8, 0x22);
  ASSERT_EQ(0, web.Paint(64, 8, 4, strip.data(), 0, 0, 32, 64, 8));
  web.GetViewRect(&view);
  EXPECT_TRUE(SameBounds(next, view));
  EXPECT_TRUE(IsEmptyBounds(web.GetPendingViewRect()));
  EXPECT_EQ(0, web.GetMode());
  EXPECT_TRUE(SameBounds(next, web.GetPaintedRect()));
  EXPECT_EQ(0x22, Pixel(s, 10, 3)[0]);
  EXPECT_EQ(0x11, Pixel(s, 10, 8)[0]);
}

// The page surface comes from the current document's pool when the web
// views name one; a page the pool has no room for leaves the object
// without a surface or textures, and no page size recorded.
TEST_F(WebObjTest, PageSurfacePools) {
  static SurfacePool* document_pool = nullptr;
  std::vector<uint8_t> region(1 << 20);
  SurfacePool pool(region.data(), static_cast<uint32_t>(region.size()), "TovQelDocumentPool",
                   &no_abort_, 0);
  auto in_region = [&region](const Surface* s) {
    const auto* pixels = static_cast<const uint8_t*>(s->GetPixelMemory());
    return pixels >= region.data() && pixels < region.data() + region.size();
  };
  document_pool = &pool;
  SetDocumentSurfacePoolLookup([] { return document_pool; });
  {
    WebObj web(WebObj::kRenderState);
    SetUpPage(&web);
    EXPECT_TRUE(in_region(web.GetPageSurface()));
    web.ReleaseSurfaces();
    EXPECT_EQ(nullptr, web.GetPageSurface());
    EXPECT_EQ(nullptr, web.TextureAt(0));
    // The stored size brings the surface back when it is asked for.
    uint32_t w = 0, h = 0;
    web.GetPageSize(&w, &h);
    ASSERT_NE(nullptr, web.GetPageSurface());
    EXPECT_EQ(64u, w);
  }
  document_pool = nullptr;  // no pool named: the default one
  {
    WebObj web(WebObj::kRenderState);
    SetUpPage(&web);
    EXPECT_FALSE(in_region(web.GetPageSurface()));
  }
  document_pool = &pool;
  {
    WebObj web(WebObj::kRenderState);
    web.SetTexture(MakeSurface(8, 8), 1);
    ASSERT_EQ(0, web.Setup(1024, 1024, 1024, 1024, MakeBounds(0, 0, 1024, 1024),
                           MakeBounds(0, 0, 1024, 1024)));
    EXPECT_EQ(kDrawObjErrorNoPageSurface, web.EnsurePageSurface(1024, 1024));
    EXPECT_EQ(nullptr, web.GetPageSurface());
    EXPECT_EQ(nullptr, web.TextureAt(1));
    uint32_t w = 1, h = 1;
    web.GetStoredPageSize(&w, &h);
    EXPECT_EQ(0u, w);
    EXPECT_EQ(0u, h);
    web.FillWhite();  // nothing to fill
    // A size past what a surface can have makes none.
    EXPECT_EQ(kDrawObjErrorNoPageSurface, web.EnsurePageSurface(70000, 16));
    EXPECT_EQ(nullptr, web.GetPageSurface());
  }
  SetDocumentSurfacePoolLookup(nullptr);
}

// The view rectangle that Setup stores and the snapshot rectangle that a
// scaled display rectangle records come back bit for bit.
TEST_F(WebObjTest, ViewAndSnapshotRectanglesComeBackExactly) {
  const Bounds4 view = MakeBounds(0.1f, 1.0f / 3.0f, 64.3f, 32.7f);
  const Bounds4 display = MakeBounds(2.2f, 0.7f, 30.9f, 16.05f);
  WebObj web(WebObj::kRenderState);
  (void)web.GetSnapshotObj();
  ASSERT_EQ(0, web.Setup(64, 32, 64, 32, view, view));
  ASSERT_EQ(0, web.SetDisplayRect(display, true));
  Bounds4 out_view;
  Bounds4 out_snapshot;
  web.GetViewRect(&out_view);
  web.GetSnapshotRect(&out_snapshot);
  EXPECT_EQ(0, std::memcmp(&view, &out_view, sizeof(Bounds4)));
  EXPECT_EQ(0, std::memcmp(&display, &out_snapshot, sizeof(Bounds4)));
}

// The port forwards to the object's own operations; Discard releases the
// client once.
TEST_F(WebObjTest, PortAndClient) {
  struct Client : WebObjClient {
    void Release() override { ++releases; }
    int releases = 0;
  };
  Client client;
  WebObj web(WebObj::kRenderState);
  SetUpPage(&web);
  WebObjPort* port = &web;
  EXPECT_EQ(0, port->SetClient(&client));
  std::vector<uint8_t> px = Solid(64, 32, 0x5A);
  EXPECT_EQ(0, port->Paint(64, 32, 4, px.data(), 0, 0, 0, 64, 32));
  EXPECT_EQ(0x5A, *Pixel(web.GetPageSurface(), 1, 1));
  EXPECT_EQ(0, port->SetPaintArea(0, 0, 32, 32));
  EXPECT_EQ(0, web.GetPaintGeometryFlag());
  EXPECT_EQ(0, port->SetPaintArea(0, 0, 64, 32));
  EXPECT_EQ(1, web.GetPaintGeometryFlag());
  EXPECT_EQ(0, port->SetPaintArea(0, 0, NAN, 1e30f));  // no size matches these
  EXPECT_EQ(0, web.GetPaintGeometryFlag());
  EXPECT_EQ(0, port->PaintFinished());
  EXPECT_EQ(0, port->SetPixelSize(0, 10));  // a zero size changes nothing
  EXPECT_FLOAT_EQ(64.0f, web.GetSize().x);
  EXPECT_EQ(0, port->SetPixelSize(100, 50));
  EXPECT_FLOAT_EQ(100.0f, web.GetSize().x);
  EXPECT_FLOAT_EQ(0.0f, web.GetSize().z);
  EXPECT_EQ(0, port->Discard());
  EXPECT_EQ(1, client.releases);
  EXPECT_EQ(nullptr, web.GetPageSurface());
  // The plane keeps the surface as its texture until the surfaces go.
  EXPECT_NE(nullptr, web.TextureAt(0));
  web.Reset();
  EXPECT_EQ(1, client.releases);
}

TEST_F(WebObjTest, MapShiftsNegativeViewsAndResetsOnPaint) {
  MapObj map(0x41);
  EXPECT_TRUE(map.IsKindOf(WebObj::kTypeName));
  std::vector<uint8_t> px = Solid(8, 8, 0x55);
  EXPECT_EQ(kDrawObjErrorNoMemory, map.Paint(8, 8, 4, px.data(), 0, 0, 0, 8, 8));
  Surface* s = SetUpPaintedMap(&map);
  ASSERT_NE(nullptr, s);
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

// The map's own modes: a scaled display rectangle starts scaling from any
// mode, the first unscaled one ends it without moving the region, and a
// paint returns to idle with the display's region. Its region keeps whole
// ring turns (no fraction taken).
TEST_F(WebObjTest, MapModesAndRegion) {
  MapObj map(0x41);
  ASSERT_EQ(0, map.Setup(960, 540, 960, 540, MakeBounds(0, 0, 960, 540),
                         MakeBounds(0, 0, 960, 540)));
  // A new map ring is not filled.
  Surface* s = map.GetMapRing().surface.Get();
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, *Pixel(s, 5, 5));
  struct Step {
    const char* name;
    Bounds4 display;
    bool scaling;
    int32_t mode;
    float u;  // the region's u offset after the step
  };
  const Step steps[] = {
      {"whole turns stay", MakeBounds(1440, 270, 2400, 810), false, 0, 1.5f},
      {"scaling", MakeBounds(480, 0, 1440, 540), true, 1, 0.5f},
      {"scaling again", MakeBounds(240, 0, 1200, 540), true, 1, 0.25f},
      {"scaling ended", MakeBounds(960, 0, 1920, 540), false, 2, 0.25f},
      {"ended stays", MakeBounds(960, 0, 1920, 540), false, 2, 0.25f},
      {"scaling from ended", MakeBounds(120, 0, 1080, 540), true, 1, 0.125f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(0, map.SetDisplayRect(step.display, step.scaling));
    EXPECT_EQ(step.mode, map.GetMapMode());
    ASSERT_NE(nullptr, map.GetTexRegion());
    EXPECT_FLOAT_EQ(step.u, map.GetTexRegion()[0]);
  }
  // The web part's mode is another one.
  EXPECT_EQ(0, map.GetMode());
  // Pixels of three bytes are not copied; the paint still ends scaling with
  // the region of the display rectangle it set, one screen.
  std::vector<uint8_t> px = Solid(8, 8, 0x55);
  EXPECT_EQ(kDrawObjErrorNothingToMap, map.Paint(8, 8, 3, px.data(), 0, 0, 0, 8, 8));
  EXPECT_EQ(0, *Pixel(s, 0, 0));
  // Locked elsewhere: no address to write through.
  ASSERT_NE(nullptr, s->Lock(0));
  EXPECT_EQ(kDrawObjErrorNothingToMap, map.Paint(8, 8, 4, px.data(), 0, 0, 0, 8, 8));
  s->Unlock();
  EXPECT_EQ(0, *Pixel(s, 0, 0));
  EXPECT_EQ(0, map.GetMapMode());
  EXPECT_FLOAT_EQ(0.0f, map.GetTexRegion() != nullptr ? map.GetTexRegion()[0] : 0.0f);
  EXPECT_TRUE(SameBounds(MakeBounds(0, 0, 960, 540), map.GetMapRing().display));
  EXPECT_EQ(0, map.SetPaintArea(0, 0, 1, 1));
  EXPECT_EQ(1, map.GetPaintGeometryFlag());
}

// Negative map coordinates lie one screen on; a view change clears what it
// exposes to transparent black, all four bytes; a kept view stays.
TEST_F(WebObjTest, MapViewChangesClearWholePixels) {
  struct Case {
    const char* name;
    Bounds4 view;
    bool keep;
    int32_t cx, cy;  // a ring pixel cleared, or -1
    int32_t kx, ky;  // one kept
    Bounds4 view_after;
  };
  const Bounds4 screen = MakeBounds(0, 0, 960, 540);
  const Case cases[] = {
      {"up, one screen down", MakeBounds(0, -10, 960, 530), false, 10, 535, 10, 520,
       MakeBounds(0, -10, 960, 530)},
      {"right", MakeBounds(10, 0, 970, 540), false, 5, 100, 15, 100, MakeBounds(10, 0, 970, 540)},
      {"kept", MakeBounds(10, 0, 970, 540), true, -1, -1, 5, 100, screen},
      {"the same view", screen, false, -1, -1, 5, 100, screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapObj map(0x41);
    Surface* s = SetUpPaintedMap(&map);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(0, map.SetViewRect(c.view, c.keep));
    if (c.cx >= 0) {
      for (int b = 0; b < 4; ++b) EXPECT_EQ(0, Pixel(s, c.cx, c.cy)[b]);
    }
    EXPECT_EQ(0x66, Pixel(s, c.kx, c.ky)[3]);
    EXPECT_TRUE(SameBounds(c.view_after, map.GetMapRing().view));
  }
}

// A refused resize answers the resize's code and keeps the size and the
// pixels the ring has (web and map alike); a granted one records the new
// size, and the map fills its resized ring white.
TEST_F(WebObjTest, AFailedResizeKeepsTheSizeTheSurfaceHas) {
  struct Case {
    const char* name;
    bool map;
    uint8_t after_grant;  // a ring byte after the granted resize
  };
  for (const Case& c : {Case{"web", false, 0x66}, Case{"map", true, 0xFF}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<WebObj> object;
    Surface* s = nullptr;
    if (c.map) {
      auto map = UniqueForTest<MapObj>(0x41);
      s = SetUpPaintedMap(map.get());
      object = std::move(map);
    } else {
      object = UniqueForTest<WebObj>(WebObj::kRenderState);
      SetUpPage(object.get());
      s = object->GetPageSurface();
      std::vector<uint8_t> full = Solid(64, 32, 0x66);
      ASSERT_EQ(0, object->Paint(64, 32, 4, full.data(), 0, 0, 0, 64, 32));
    }
    ASSERT_NE(nullptr, s);
    const int16_t width = s->GetWidth();
    const uint32_t page_width = static_cast<uint32_t>(width);
    const uint32_t page_height = static_cast<uint32_t>(s->GetHeight());
    ASSERT_NE(nullptr, s->Lock(0));
    EXPECT_EQ(kSurfaceErrorNotPossible, object->EnsurePageSurface(128, 64));
    s->Unlock();
    uint32_t w = 0, h = 0;
    object->GetStoredPageSize(&w, &h);
    EXPECT_EQ(page_width, w);
    EXPECT_EQ(page_height, h);
    EXPECT_EQ(width, s->GetWidth());
    EXPECT_EQ(0x66, *Pixel(s, 1, 1));
    EXPECT_EQ(0, object->EnsurePageSurface(128, 64));
    object->GetStoredPageSize(&w, &h);
    EXPECT_EQ(128u, w);
    EXPECT_EQ(128, s->GetWidth());
    EXPECT_EQ(c.after_grant, *Pixel(s, 1, 1));
  }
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
  // An empty rectangle leaves the region as it was.
  bg.SetTexRegionFromBounds(MakeBounds(5, 5, 5, 50));
  EXPECT_EQ(3.0f, bg.GetTexRegion()[2]);
  EXPECT_TRUE(bg.IsKindOf(PlaneObj::kTypeName));
  EXPECT_EQ(WebBGObj::kTypeName, bg.TypeName());
}

}  // namespace
}  // namespace qel
