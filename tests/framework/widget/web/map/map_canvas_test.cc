// The map canvas on the stand-in engine: the view sized on arrival, the map
// page loaded once the view is ready, load events as page events, the
// page's messages answered through the confirm channel, the map's document
// made in the canvas, and the canvas's view shut down when the map goes.
#include "framework/widget/web/map/map_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/engine/web_engine_interface.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/mapview.h"
#include "tests/framework/widget/web/map/fake_map_page_host.h"
#include "tests/support/web_engine/stand_in_web_view.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kEngineMapPage[] = "file:///app0/etc/contents/mapview/loadmapview.htm";

// Uses the 960 by 540 that a map view without a size takes, so page and canvas agree.
qrt_test::WebPageScript MapPage() {
  qrt_test::WebPageScript page;
  page.width = 960;
  page.height = 540;
  return page;
}

// Writes the callbacks as text in call order, so one vector comparison checks which ones ran, how
// often and in what order.
struct PageListener : MapListener {
  void OnMapPageLoading(Mapview*) override { calls.push_back("loading"); }
  void OnMapPageReady(Mapview*) override { calls.push_back("ready"); }
  void OnMapZoomLevel(Mapview*, int32_t level) override {
    calls.push_back("level " + std::to_string(level));
  }
  std::vector<std::string> calls;
};

// A map canvas made by the map core of a real map view, on the stand-in.
class MapCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page-ready state belongs to the process. Without this reset, a test that runs after
    // another map has loaded would hear neither "loading" nor "ready".
    MapCore::ResetPageReadyForTesting();
    JsDocument::ResetSharedStateForTesting();
    start_ = std::make_unique<qrt_test::ScopedWebEngineStartUp>(&engine_);
    // A fatal failure here skips the test body but not TearDown, which is why TearDown must cope
    // with a view that was never made.
    ASSERT_EQ(start_->init_result(), 0);
  }
  void TearDown() override {
    // Null when the test never made a view or has already destroyed it. A test that deletes the
    // view itself must null the pointer, or it would be destroyed twice.
    if (view_ != nullptr) {
      view_->Destroy();
      delete view_;
      view_ = nullptr;
    }
    // Runs while the engine is still started: the view goes first, then a last frame, then the
    // start-up object.
    engine_.RunFrames(1);
    start_.reset();
  }

  // The page is registered before the view exists, and the listener is set before any frame runs,
  // so no load event is missed. The canvas is the view's first child; From may answer null, which
  // a test has to check before using it.
  void MakeView(qrt_test::WebPageScript page) {
    engine_.RegisterPage(kEngineMapPage, std::move(page));
    view_ = NewForTest<Mapview>(nullptr, 0);
    view_->SetMapListener(&listener_);
    canvas_ = MapCanvas::From(view_->first_child_);
  }

  qrt_test::WebEngineStandIn engine_;
  std::unique_ptr<qrt_test::ScopedWebEngineStartUp> start_;
  PageListener listener_;
  // Owned by the fixture and released with Destroy followed by delete. canvas_ is only borrowed
  // from it and must not be used once the view is gone.
  Mapview* view_ = nullptr;
  MapCanvas* canvas_ = nullptr;
};

TEST_F(MapCanvasTest, TheCanvasIsTheViewsSizedChildAndLoadsTheMapPageOnceTheViewIsReady) {
  MakeView(MapPage());
  ASSERT_NE(canvas_, nullptr);
  EXPECT_STREQ(canvas_->GetTypeName(), "map_canvas");
  // The size is already there before any frame has run, although the view was created without one.
  EXPECT_EQ(canvas_->GetSize(0).x, 960.0f);
  EXPECT_EQ(canvas_->GetSize(0).y, 540.0f);
  EXPECT_EQ(canvas_->core(), view_->map_core());
  // The page client is a part inside the canvas, not a separate object, so both calls must give
  // the same address.
  EXPECT_EQ(canvas_->GetPageClient(), canvas_->page_client_part());

  engine_.RunFrames(2);
  const std::string log = engine_.Log().Joined();
  EXPECT_FALSE(engine_.Log().LinesStartingWith("SetViewSize 960 540").empty()) << log;
  EXPECT_FALSE(engine_.Log().LinesStartingWith(std::string("LoadUrl \"") + kEngineMapPage).empty())
      << log;
  // Start and end of a load can arrive through more than one callback; the exact match shows that
  // the listener still hears one of each.
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"loading", "ready"}));
  // The engine's document is a js_document inside the canvas.
  WidgetBase* document = canvas_->GetSubDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->parent_, canvas_);
  EXPECT_NE(JsDocument::From(document), nullptr);
}

TEST_F(MapCanvasTest, ThePagesMessagesAreAnsweredThroughTheConfirmChannel) {
  qrt_test::WebPageScript page = MapPage();
  page.Client(10, [](WebEngineClient& client) {
    // Split at "##", field 0 is function 270, field 1 is event 16 (a zoom level) and field 7 is
    // the level, 12. The string is local to the callback, so nothing may keep a pointer to it
    // afterwards.
    const std::string text = "270##16##0##0##0##0##0##12##";
    client.OnConfirm(text.data(), static_cast<uint32_t>(text.size()), 41);
  });
  page.Client(20, [](WebEngineClient& client) {
    // Holds no "##", so it has no readable field and is answered with 0.
    const std::string text = "hello";
    client.OnConfirm(text.data(), static_cast<uint32_t>(text.size()), 42);
  });
  MakeView(page);
  engine_.RunFrames(5);
  const std::string log = engine_.Log().Joined();
  // A log line holds the answer and then the number given to OnConfirm, so 41 pairs with the zoom
  // message and 42 with "hello". The vector comparison also fixes their order.
  EXPECT_EQ(engine_.Log().LinesStartingWith("AnswerConfirm"),
            (std::vector<std::string>{"AnswerConfirm 1 41", "AnswerConfirm 0 42"}))
      << log;
  uint32_t level = 0;
  ASSERT_EQ(view_->map_core()->GetZoomLevel(&level), 0);
  EXPECT_EQ(level, 12u);
  // Looks at the last entry because the load events are recorded in the same list.
  EXPECT_EQ(listener_.calls.back(), "level 12");
}

TEST_F(MapCanvasTest, AFailedLoadReportsItsErrorAndTheCoreActsOnTheFirstEndOnly) {
  // No page is registered: the engine answers the map page with an error.
  view_ = NewForTest<Mapview>(nullptr, 0);
  view_->SetMapListener(&listener_);
  engine_.RunFrames(2);
  // "ready" stands for the end of the load, not its success: the failed load reports it as well,
  // and once only.
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"loading", "ready"}));
  EXPECT_TRUE(MapCore::PageReady());
}

TEST_F(MapCanvasTest, ZoomCommandsGoToTheEngineAsScriptUrls) {
  MakeView(MapPage());
  engine_.RunFrames(2);
  // Drops the lines of the page load, so that the count below sees just the zoom command.
  engine_.Log().Clear();
  // The middle of the 960 by 540 canvas.
  const MapZoomCentre centre{480, 270};
  (void)view_->map_core()->SendZoomB(12, &centre, &centre);
  // No frame is run after SendZoomB, so the command must reach the engine within the call itself.
  const auto loads = engine_.Log().LinesStartingWith("LoadUrl \"javascript:jscallnativebinder('{");
  ASSERT_EQ(loads.size(), 1u) << engine_.Log().Joined();
}

TEST_F(MapCanvasTest, TheMapsGoingDestroysTheEngineViewOnce) {
  MakeView(MapPage());
  engine_.RunFrames(2);
  view_->Destroy();
  delete view_;
  // Tells TearDown that the view is already gone.
  view_ = nullptr;
  // View, canvas and engine view go down together; the count catches a second shutdown along that
  // chain as well as a missing one.
  EXPECT_EQ(engine_.Log().LinesStartingWith("Destroy").size(), 1u) << engine_.Log().Joined();
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

// A map core that records the page events its canvas posts.
class EventSpyCore : public MapCore {
 public:
  explicit EventSpyCore(MapPageHost* page) : MapCore(nullptr, page) {}
  // Does not call the base version, so an event is written down as "code,value" and causes no page
  // load or listener call.
  void OnPageEvent(const MapPageEvent& event) override {
    events.push_back(std::to_string(event.code) + "," + std::to_string(event.value));
  }
  std::vector<std::string> events;
};

TEST(MapCanvasEventsTest, PageClientAndMapClientCallbacksBecomePageEvents) {
  testing_map::FakeMapPageHost host;
  EventSpyCore core(&host);
  MapCanvas canvas(nullptr, 0);
  // Before the core is set, events are dropped.
  canvas.page_client_part()->OnLoadStarted();
  ASSERT_EQ(canvas.SetCore(&core), 0);
  // The same canvas is driven through its two callback interfaces: the page client part inside it
  // and the MapClient it derives from.
  WebPageClient& page = *canvas.page_client_part();
  MapClient& map = canvas;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* event;
  };
  // Code 0 is a created view, 2 a load start, 3 a load end and 1 an error or notice. For code 3
  // the value tells the ends apart: state 0 gives 0, state 1 gives 18 and state 2 gives 19.
  // Callback 5 gets 9 and 77 so that "1,77" shows the second argument is the one passed on.
  const Case cases[] = {
      {"view created", [&] { page.OnViewCreated(); }, "0,0"},
      {"load started", [&] { page.OnLoadStarted(); }, "2,0"},
      {"page begin", [&] { page.OnPageBegin(); }, "2,0"},
      {"load finished", [&] { page.OnLoadFinished(); }, "3,0"},
      {"loaded", [&] { page.OnLoadState(0); }, "3,0"},
      {"failed", [&] { page.OnLoadState(1); }, "3,18"},
      {"stopped", [&] { page.OnLoadState(2); }, "3,19"},
      {"load error", [&] { page.OnLoadError(404, nullptr); }, "1,404"},
      {"page info", [&] { page.OnPageInfo(nullptr, nullptr); }, "1,250"},
      {"map client 2", [&] { map.OnMapCallback2(0, 0); }, "2,0"},
      {"map client 3", [&] { map.OnMapCallback3(0, 0); }, "3,0"},
      {"map client 5", [&] { map.OnMapCallback5(9, 77); }, "1,77"},
      {"map client 6", [&] { map.OnMapCallback6(0, 0); }, "2,0"},
      {"map client 7", [&] { map.OnMapCallback7(0, 0); }, "0,0"},
      {"map client 16", [&] { map.OnMapCallback16(0, 0); }, "1,250"},
      {"map client 17", [&] { map.OnMapCallback17(0, 0); }, "1,255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied per case, so the comparison also fails when one callback posts two events.
    core.events.clear();
    c.call();
    EXPECT_EQ(core.events, (std::vector<std::string>{c.event}));
  }
  core.events.clear();
  map.OnMapCallback4(0, 0);
  page.OnProgress(50);
  EXPECT_TRUE(core.events.empty()) << "other callbacks post nothing";
  // Without an engine view the canvas answers every sub-document scroll
  // with a missing object.
  EXPECT_EQ(canvas.ScrollSubDocument(0.0f, 0.0f), static_cast<int32_t>(0x80AF0001));
}

}  // namespace
}  // namespace qel::widget
