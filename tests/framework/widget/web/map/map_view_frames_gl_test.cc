// The map view drawn on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe): the map page on the stand-in engine shows tiles from a
// loopback HTTP server, and after a pinch to twice the width at level 10
// the frame's centre shows the colour of the zoom-12 tile there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_canvas.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/mapview.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"
#include "tests/framework/widget/web/map/map_pinch.h"
#include "tests/framework/widget/web/map/map_tile_server.h"
#include "tests/support/web_engine/map_page.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kEngineMapPage[] = "file:///app0/etc/contents/mapview/loadmapview.htm";

class MapViewFramesGlTest : public testing::PageGlFixture {
 protected:
  MapViewFramesGlTest() : PageGlFixture("qrt_map_frames") {}

  void SetUp() override {
    MapCore::ResetPageReadyForTesting();
    JsDocument::ResetSharedStateForTesting();
    tiles_.Serve(10, 512, 512);
    tiles_.Serve(12, 2049, 2049);
    engine_.RegisterPage(kEngineMapPage, map_page_.Script());
    web_view_interface_ = static_cast<WebViewHost*>(&engine_);
  }
  void TearDown() override {
    if (view_ != nullptr) view_->Destroy();
    PageGlFixture::TearDown();
  }
  uint32_t Tile(int z, int x, int y) {
    const testing_map::TileRgb c = testing_map::MapTileColour(z, x, y);
    return qel::test::Rgba(c.r, c.g, c.b, 255);
  }

  testing_map::MapTileServer tiles_;
  qrt_test::StandInMapPage map_page_{tiles_.Base(), 10, 512.3, 512.3};
  qrt_test::WebEngineStandIn engine_;
  Mapview* view_ = nullptr;
};

TEST_F(MapViewFramesGlTest, APinchToTwiceTheWidthShowsTheZoom12TileAtTheCentre) {
  Start(1);
  view_ = NewForTest<Mapview>(page, 0);
  engine_.RunFrames(3);
  ASSERT_EQ(map_page_.paints(), 1) << engine_.Log().Joined();
  const qel::test::PngPixels before = Show();
  ASSERT_TRUE(before.ok);
  EXPECT_TRUE(qel::test::Near(Tile(10, 512, 512), before.At(480, 272), 2))
      << std::hex << before.At(480, 272);

  ASSERT_TRUE(testing_map::PinchMap(view_, 1920.0f, 1080.0f));
  engine_.RunFrames(2);
  ASSERT_EQ(map_page_.zoom(), 12);
  const qel::test::PngPixels after = Show();
  ASSERT_TRUE(after.ok);
  EXPECT_TRUE(qel::test::Near(Tile(12, 2049, 2049), after.At(480, 272), 2))
      << std::hex << after.At(480, 272);
}

}  // namespace
}  // namespace qel::widget
