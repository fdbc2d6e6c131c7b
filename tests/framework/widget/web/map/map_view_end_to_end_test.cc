// The map end to end on the stand-in engine: a map view loads the map page
// once its canvas's view is ready, the page reports its zoom level and
// shows tiles fetched from a loopback HTTP server; a pinch to twice the
// width at level 10 asks for level 12 (function 270), the page zooms,
// answers, fetches the zoom-12 tiles and paints them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_canvas.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/mapview.h"
#include "tests/platform/http/http_test_server.h"
#include "tests/support/web_engine/map_page.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kEngineMapPage[] = "file:///app0/etc/contents/mapview/loadmapview.htm";

// One colour per tile: red from the zoom, green and blue from x and y.
uint32_t TileColour(int z, int x, int y) {
  return static_cast<uint32_t>((z * 20) & 0xFF) << 24 | static_cast<uint32_t>(x & 0xFF) << 16 |
         static_cast<uint32_t>(y & 0xFF) << 8 | 0xFF;
}

std::string TilePng(uint32_t colour) {
  std::vector<uint8_t> rgba(256 * 256 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(colour >> 24);
    rgba[i + 1] = static_cast<uint8_t>(colour >> 16);
    rgba[i + 2] = static_cast<uint8_t>(colour >> 8);
    rgba[i + 3] = static_cast<uint8_t>(colour);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 256;
  image.height = 256;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr), 0);
  std::string out(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr), 0);
  out.resize(size);
  return out;
}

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
  platform::HttpTestServer server;
  // Zoom 10 around tile (512, 512), zoom 12 around (2050, 2050).
  for (int z : {10, 12}) {
    const int centre = z == 10 ? 512 : 2050;
    for (int x = centre - 3; x <= centre + 3; ++x) {
      for (int y = centre - 2; y <= centre + 2; ++y) {
        server.Route("/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" +
                         std::to_string(y) + ".png",
                     platform::HttpTestServer::Resource(TilePng(TileColour(z, x, y))));
      }
    }
  }
  qrt_test::StandInMapPage page("http://127.0.0.1:" + std::to_string(server.Port()), 10, 512.5,
                                512.5);
  qrt_test::WebEngineStandIn engine;
  engine.RegisterPage(kEngineMapPage, page.Script());
  qrt_test::ScopedWebEngineStartUp start(&engine);
  ASSERT_EQ(start.init_result(), 0);

  Listener listener;
  auto* view = new Mapview(nullptr, 0);
  view->SetMapListener(&listener);
  engine.RunFrames(3);
  ASSERT_EQ(listener.calls, (std::vector<std::string>{"loading", "ready", "level 10"}))
      << engine.Log().Joined();
  EXPECT_EQ(page.paints(), 1);
  EXPECT_EQ(page.failed_tiles(), 0);
  EXPECT_EQ(page.PaintedPixel(480, 270), TileColour(10, 512, 512));
  EXPECT_EQ(page.last_paint_result(), 0);

  // The pinch: two fingers stretch the document to 1920 wide, then lift.
  auto* canvas = MapCanvas::From(view->first_child_);
  ASSERT_NE(canvas, nullptr);
  JsDocument* document = JsDocument::From(canvas->GetSubDocument());
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->SetSize(Vector4(1920.0f, 1080.0f, 0.0f, 0.0f)), 0);
  WidgetEvent end(0, 0, 0, static_cast<uint32_t>(kGestureTwoPointerEnd) << 8, 0, 0, 0, 0);
  (void)document->OnGesture(&end);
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
  size_t zoom12 = 0;
  for (const auto& request : server.Requests()) {
    if (request.target.rfind("/tiles/12/", 0) == 0) ++zoom12;
  }
  EXPECT_GT(zoom12, 0u);
  EXPECT_EQ(page.failed_tiles(), 0);
  EXPECT_EQ(page.PaintedPixel(480, 270), TileColour(12, 2050, 2050));

  view->Destroy();
  delete view;
  engine.RunFrames(1);
}

}  // namespace
}  // namespace qel::widget
