// The map's document widget: the pinch's zoom request, the paint budget the
// documents of a process share, the release snapping to the press, the
// content scale and the surface limit.
#include "framework/widget/web/map/js_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/map_result.h"
#include "tests/framework/widget/web/map/fake_map_page_host.h"
#include "tests/support/map_command_text.h"

namespace qel::widget {
namespace {

using testing_map::DecodeCommand;
using testing_map::DecodedCommand;
using testing_map::FakeMapPageHost;
using testing_map::TestMapview;

// Checks the map's document widget against fakes of its engine view, its companions, the listener
// and the page host. Touches and gestures go into the document and come out as pointer kinds at
// the engine, notices at the listener, or a command URL at the host. Paint state is shared by the
// documents of the process, so the fixture resets it before each test, and the order in which a
// test makes documents matters. Each test destroys its document before deleting it.
class FakeDocumentView : public EngineDocumentView {
 public:
  int32_t PaintRegion(int32_t, int32_t, float, float, float, float) override {
    ++paints;
    return 0;
  }
  int32_t SetVisibleRegion(float, float, float, float) override { return 0; }
  int32_t SendKeyEvent(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  int32_t SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                           int32_t) override {
    (void)x;
    (void)y;
    // Keeps the kinds in the order they arrive and drops the coordinates, which are checked
    // through the listener's notices.
    pointers.push_back(kind);
    return 0;
  }
  int32_t RepaintRegion(int32_t, int32_t, float, float, float, float) override { return 0; }
  int paints = 0;
  std::vector<int32_t> pointers;
};

class FakeCompanion : public WebEngineCompanion {
 public:
  // Counts the calls, so a test can tell a release that happened once from one that was missed or
  // repeated.
  void Release() override { ++released; }
  int released = 0;
};

// Writes each notice as one line of text, so a single vector comparison checks kind, coordinates
// and order together.
struct TouchListener : MapListener {
  void OnMapTouchPress(Mapview*, int32_t x, int32_t y, int32_t) override {
    calls.push_back("press " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnMapTouchRelease(Mapview*, int32_t x, int32_t y, int32_t) override {
    calls.push_back("release " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnMapTap(Mapview*) override { calls.push_back("tap"); }
  void OnMapPinchEnd(Mapview*, int32_t x, int32_t y) override {
    calls.push_back("pinch end " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> calls;
};

// A document whose touch records the test sets.
class TestJsDocument : public JsDocument {
 public:
  using JsDocument::JsDocument;
  // The document reads finger positions through this override, so a test sets `touches` before it
  // sends an event. Pointers past the second read as 0, 0 instead of indexing outside the array.
  void TouchPosition(uint32_t pointer, int32_t* x, int32_t* y) override {
    *x = pointer < 2 ? touches[pointer][0] : 0;
    *y = pointer < 2 ? touches[pointer][1] : 0;
  }
  int32_t touches[2][2] = {};
};

WidgetEvent Panel(uint32_t code) { return WidgetEvent(code, 0, 0, 0, 0, 0, 0, 0); }
// A front-panel gesture of pointer `pointer`.
WidgetEvent Gesture(uint32_t code, uint32_t pointer = 0) {
  // The shift binds tighter than the |, so the code sits above the low 8 bits and the pointer
  // inside them. Bit 20, which marks the rear panel, stays clear.
  return WidgetEvent(0, 0, 0, code << 8 | pointer, 0, 0, 0, 0);
}

class JsDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the reset, a document made by an earlier test would count as the first one, and this
    // test's document would get the smaller budget.
    JsDocument::ResetSharedStateForTesting();
    view_ = UniqueForTest<TestMapview>(nullptr, &host_);
    view_->SetMapListener(&listener_);
  }

  // A document attached in a 960 x 540 canvas stand-in.
  TestJsDocument* MakeDocument() {
    auto* doc = NewForTest<TestJsDocument>(view_.get(), 0);
    DocumentSurfaceClient* surface = nullptr;
    DocumentPageClient* page = nullptr;
    // The tests call the document directly, so the two client pointers that Attach fills in are
    // dropped here.
    last_attach_ = doc->Attach(&engine_view_, &first_, &surface, &second_, &page, view_->map_core());
    return doc;
  }

  void SetCurrentLevel(int level) {
    // The fields are separated by ##; 16 is the second and the level the eighth. The map core
    // takes this as the current level, from which a pinch counts.
    const std::string text = "0##16##0##0##0##0##0##" + std::to_string(level) + "##";
    ASSERT_EQ(view_->map_core()->OnScriptMessage(text.data(), text.size()), 1);
  }

  FakeMapPageHost host_;
  TouchListener listener_;
  FakeDocumentView engine_view_;
  FakeCompanion first_, second_;
  int32_t last_attach_ = -1;
  // Declared last and so destroyed first, while the host and the listener it points to still
  // exist.
  std::unique_ptr<TestMapview> view_;
};

TEST(JsDocumentZoomTest, APinchAsksForTheLevelItsScaleGives) {
  struct Case {
    float width;
    int32_t level;
    int32_t expected;
  };
  // The width is compared with the 960 canvas. Wider content goes up by the whole part of the
  // ratio: 1440 and 1000 give 1 level, 1920 gives 2 and 2880 gives 3. Narrower content goes down 2
  // levels in each case here, from 480 up to 900. Level 20 going to 23 shows that the function
  // does not stop at 20.
  const Case cases[] = {{1920.0f, 10, 12}, {480.0f, 10, 8},  {960.0f, 10, 10},
                        {1440.0f, 10, 11}, {720.0f, 10, 8},  {2880.0f, 20, 23},
                        {1000.0f, 2, 3},   {900.0f, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(JsDocument::PinchZoomLevel(c.level, c.width), c.expected);
  }
}

TEST_F(JsDocumentTest, APinchEndSendsTheNewLevelAroundTheFingersMidpoint) {
  struct Case {
    float width;
    const char* function;
    const char* level;
  };
  // A width of 960 leaves the level at 10, and the command is then 269 instead of 270.
  const Case cases[] = {{1920.0f, "270", "12"}, {480.0f, "270", "8"}, {960.0f, "269", "10"}};
  TestJsDocument* doc = MakeDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Set again for each case, so the expected levels always count from 10.
    SetCurrentLevel(10);
    ASSERT_EQ(doc->SetSize(Vector4(c.width, 540.0f, 0.0f, 0.0f)), 0);
    doc->touches[0][0] = 100;
    doc->touches[0][1] = 50;
    // The x sum is odd: (100 + 201) / 2 is 150.5 and becomes 150. The y values cancel to 0.
    doc->touches[1][0] = 201;
    doc->touches[1][1] = -50;
    // Clears what the set-up may have loaded, so the count below covers RequestZoom alone.
    host_.loads.clear();
    doc->RequestZoom();
    ASSERT_EQ(host_.loads.size(), 1u);
    DecodedCommand decoded;
    ASSERT_TRUE(DecodeCommand(host_.loads[0], &decoded));
    EXPECT_EQ(decoded.Value("Id"), c.function);
    EXPECT_EQ(decoded.Value("level"), c.level);
    // Midpoint (150, 0) in page points: (150 + w/2, 270 - 0).
    EXPECT_EQ(decoded.Value("cssX"), std::to_string(150 + static_cast<int>(c.width / 2)));
    EXPECT_EQ(decoded.Value("cssY"), "270");
  }
  doc->Destroy();
  delete doc;
}

TEST_F(JsDocumentTest, TheFirstDocumentRendersTwiceAndEachLaterOneOnce) {
  TestJsDocument* first = MakeDocument();
  // The shared budget is already down to 0 after the first attach, but painted() is still false,
  // so this document has one render left. Once that is used, further calls return
  // kMapMissingObject.
  EXPECT_EQ(JsDocument::PaintBudget(), 0);
  EXPECT_FALSE(first->painted());
  Bounds4 visible;
  (void)first->UpdateVisibleRect(&visible);
  EXPECT_NE(first->RenderRegion(visible), kMapMissingObject);
  EXPECT_TRUE(first->painted());
  EXPECT_EQ(first->RenderRegion(visible), kMapMissingObject);
  EXPECT_EQ(first->RenderRegion(visible), kMapMissingObject);

  // Taken before the second attach, so the check below allows that attach one paint at most and
  // the refused render none.
  const int paints = engine_view_.paints;
  TestJsDocument* later = MakeDocument();
  EXPECT_TRUE(later->painted()) << "its attach used its one render";
  EXPECT_EQ(later->RenderRegion(visible), kMapMissingObject);
  EXPECT_LE(engine_view_.paints, paints + 1);
  first->Destroy();
  later->Destroy();
  delete first;
  delete later;
}

TEST_F(JsDocumentTest, AReleaseNearThePressIsReportedAtThePress) {
  struct Case {
    const char* name;
    int32_t release[2];
    const char* reported;
  };
  // The limit is 4 on each axis, in either direction: 44, 56 is 4 off both ways and snaps to 40,
  // 60. Being 5 off on one axis is enough to report the real point.
  const Case cases[] = {{"same point", {40, 60}, "release 40,60"},
                        {"4 off in both axes", {44, 56}, "release 40,60"},
                        {"5 off in x", {45, 60}, "release 45,60"},
                        {"5 off in y", {40, 65}, "release 40,65"},
                        {"far", {300, -20}, "release 300,-20"}};
  TestJsDocument* doc = MakeDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listener_.calls.clear();
    // The press is repeated for each case, because the release is measured against the latest one.
    doc->touches[0][0] = 40;
    doc->touches[0][1] = 60;
    WidgetEvent press = Panel(0x41);
    (void)doc->OnPanelTouch(&press);
    doc->touches[0][0] = c.release[0];
    doc->touches[0][1] = c.release[1];
    WidgetEvent release = Panel(0x42);
    (void)doc->OnPanelTouch(&release);
    EXPECT_EQ(listener_.calls, (std::vector<std::string>{"press 40,60", c.reported}));
  }
  doc->Destroy();
  delete doc;
}

TEST_F(JsDocumentTest, GesturesGoToTheEngineAndTheListenerHearsOfThem) {
  struct Case {
    const char* name;
    uint32_t gesture;
    std::vector<int32_t> pointer_kinds;
    std::vector<std::string> notices;
  };
  // Pointer kind 0 is a press, 1 a release and 4 a move. Tracking and pinch ends report the
  // current point, while the two-pointer start reports the stored press.
  const Case cases[] = {
      {"tap: press and release", kGestureTap, {0, 1}, {"tap"}},
      {"tracking start: a move", kGestureTrackStart, {4}, {}},
      {"tracking step: nothing", kGestureTrackMove, {}, {}},
      {"tracking end: move, release, not snapped", kGestureTrackEnd, {4, 1}, {"release 43,58"}},
      {"two-pointer start: press notice at the press", kGestureTwoPointerStart, {}, {"press 40,60"}},
      {"two-pointer end: pinch end", kGestureTwoPointerEnd, {}, {"pinch end 43,58"}},
  };
  TestJsDocument* doc = MakeDocument();
  doc->touches[0][0] = 40;
  doc->touches[0][1] = 60;
  WidgetEvent press = Panel(0x41);
  (void)doc->OnPanelTouch(&press);
  // Only 3 and 2 away from the press, near enough for a panel release to snap, so 43,58 in a
  // notice shows that no snapping took place.
  doc->touches[0][0] = 43;
  doc->touches[0][1] = 58;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listener_.calls.clear();
    engine_view_.pointers.clear();
    WidgetEvent event = Gesture(c.gesture);
    (void)doc->OnGesture(&event);
    EXPECT_EQ(engine_view_.pointers, c.pointer_kinds);
    EXPECT_EQ(listener_.calls, c.notices);
  }
  // Rear-panel gestures are left to the base.
  listener_.calls.clear();
  // Bit 20 marks the rear panel; the rest is the same tap that gives a notice from the front.
  WidgetEvent rear(0, 0, 0, 1u << 20 | static_cast<uint32_t>(kGestureTap) << 8, 0, 0, 0, 0);
  (void)doc->OnGesture(&rear);
  EXPECT_TRUE(listener_.calls.empty());
  doc->Destroy();
  delete doc;
}

TEST_F(JsDocumentTest, TheSurfaceLimitStopsAt2048AndWideContentIsScaledToTheCanvas) {
  TestJsDocument* doc = MakeDocument();
  ASSERT_NE(doc->core(), nullptr);
  // Each side is cut to 2048, while a smaller request such as 960 x 540 is kept as it is.
  doc->SetMaxSurfaceSize(Vector2(4096.0f, 4096.0f));
  EXPECT_EQ(doc->core()->max_surface_size().x, 2048.0f);
  EXPECT_EQ(doc->core()->max_surface_size().y, 2048.0f);
  doc->SetMaxSurfaceSize(Vector2(960.0f, 540.0f));
  EXPECT_EQ(doc->core()->max_surface_size().x, 960.0f);

  // Content 1920 wide is scaled by 960 / 1920 = 0.5, so its height of 1080 becomes 540.
  EXPECT_EQ(doc->OnContentResized(Vector2(1920.0f, 1080.0f)), kMapOk);
  EXPECT_EQ(doc->GetSize(0).x, 960.0f);
  EXPECT_EQ(doc->GetSize(0).y, 540.0f);
  EXPECT_EQ(JsDocument::ViewSize().x, 960.0f);
  doc->Destroy();
  delete doc;
  // Checked after the delete, so a second release from the destructor would show up as 2.
  EXPECT_EQ(first_.released, 1);
  EXPECT_EQ(second_.released, 1);
}

}  // namespace
}  // namespace qel::widget
