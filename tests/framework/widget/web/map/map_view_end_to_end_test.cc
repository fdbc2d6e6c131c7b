// The map end to end on the stand-in engine: a map view loads the map page
// once its canvas's view is ready, the page reports its zoom level and
// shows tiles fetched from a loopback HTTP server; a pinch to twice the
// width at level 10 asks for level 12 (function 270), the page zooms,
// answers, fetches the zoom-12 tiles and paints them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_canvas.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/mapview.h"
#include "tests/framework/widget/web/map/map_pinch.h"
#include "tests/framework/widget/web/map/map_tile_server.h"
#include "tests/support/web_engine/map_page.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kEngineMapPage[] = "file:///app0/etc/contents/mapview/loadmapview.htm";

struct Listener : MapListener {
  void OnMapPageLoading(Mapview*) override { calls.push_back("loading"); }
  void OnMapPageReady(Mapview*) override { calls.push_back("ready"); }
  void OnMapZoomLevel(Mapview*, int32_t level) override {
    calls.push_back("level " + std::to_string(level));
  }
  void OnMapPinchEnd(Mapview*, int32_t, int32_t) override { calls.push_back("pinch end"); }
  std::vector<std::string> calls;
};

TEST(MapViewEndToEndTest, APinchToTwiceTheWidthZoomsTheTiledPageInTwoLevels) {
  MapCore::ResetPageReadyForTesting();
  JsDocument::ResetSharedStateForTesting();
  testing_map::MapTileServer tiles;
  tiles.Serve(10, 512, 512);
  tiles.Serve(12, 2049, 2049);
  qrt_test::StandInMapPage page(tiles.Base(), 10, 512.3, 512.3);
  qrt_test::WebEngineStandIn engine;
  engine.RegisterPage(kEngineMapPage, page.Script());
  qrt_test::ScopedWebEngineStartUp start(&engine);
  ASSERT_EQ(start.init_result(), 0);

  Listener listener;
  auto* view = NewForTest<Mapview>(nullptr, 0);
  view->SetMapListener(&listener);
  engine.RunFrames(3);
  ASSERT_EQ(listener.calls, (std::vector<std::string>{"loading", "ready", "level 10"}))
      << engine.Log().Joined();
  EXPECT_EQ(page.paints(), 1);
  EXPECT_EQ(page.failed_tiles(), 0);
  EXPECT_EQ(page.PaintedPixel(480, 270), testing_map::MapTileWord(10, 512, 512));
  EXPECT_EQ(page.last_paint_result(), 0);

  // The pinch: two fingers stretch the document to 1920 wide, then lift.
  ASSERT_TRUE(testing_map::PinchMap(view, 1920.0f, 1080.0f));
  engine.RunFrames(2);

  ASSERT_FALSE(page.commands().empty());
  EXPECT_NE(page.commands().back().find(R"("Function": { "Id": "270")"), std::string::npos)
      << page.commands().back();
  EXPECT_EQ(page.zoom(), 12);
  EXPECT_EQ(page.answers().back(), "270##16##0##0##0##0##0##12##");
  EXPECT_EQ(engine.Log().LinesStartingWith("AnswerConfirm 1").size(), 2u) << engine.Log().Joined();
  uint32_t level = 0;
  ASSERT_EQ(view->map_core()->GetZoomLevel(&level), 0);
  EXPECT_EQ(level, 12u);
  EXPECT_EQ(listener.calls.back(), "level 12");

  // The zoom-12 tiles were fetched from the server and painted.
  const size_t zoom12 = tiles.RequestsStartingWith("/tiles/12/");
  EXPECT_GT(zoom12, 0u);
  EXPECT_EQ(page.failed_tiles(), 0);
  EXPECT_EQ(page.PaintedPixel(480, 270), testing_map::MapTileWord(12, 2049, 2049));

  view->Destroy();
  delete view;
  engine.RunFrames(1);
}

}  // namespace
}  // namespace qel::widget
