// The document core on a recording engine view and host: attaching, the
// two transforms, the visible and render rectangles with their cuts, the
// 1/100 rule, suspend and resume, and the events it passes on.
#include "framework/widget/web/document/document_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/web/web_bg_obj.h"
#include "framework/drawobj/web/web_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/document/document_result.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/widget/web/document/fake_document_engine.h"

namespace qel::widget {
namespace {

using testing::FakeCompanion;
using testing::FakeDocumentHost;
using testing::FakeDocumentView;

// Drives a document core between a fake engine view and a fake host that record what they are
// told. Attaching gives the core its host, view, two companions and page object, and hands back
// two clients through which the tests play the engine. Rectangles go in as widget units, with the
// origin in the centre and y upwards, and reach the engine as page pixels, with the origin at the
// top left and y downwards. Most tests start from LoadPage, whose steps build on each other:
// attach, surface, content size, view size.
Bounds4 Box(float x0, float y0, float x1, float y1) {
  Bounds4 b;
  b.Set(x0, y0, x1, y1);
  return b;
}

// A core attached with a 960 x 544 view and surface limit.
class DocumentCoreTest : public test::DrawObjTest {
 protected:
  void SetUp() override {
    test::DrawObjTest::SetUp();
    host_holder = std::make_unique<FakeDocumentHost>();
    core_holder = UniqueForTest<DocumentCore>();
    host = host_holder.get();
    core = core_holder.get();
  }
  // The objects go before the surface pool they hold surfaces of.
  void TearDown() override {
    // The core goes before the host, because it keeps a plain pointer to it. The fake view and
    // companions are members of the fixture and outlive both.
    core_holder.reset();
    host_holder.reset();
    test::DrawObjTest::TearDown();
  }
  // The view size serves as both bounds, as the surface limit and as the size reported to the
  // host. A failed ASSERT leaves just this helper, not the test that called it.
  void AttachCore(float vw = 960, float vh = 544) {
    const Bounds4 bounds = Box(0, 0, vw, vh);
    ASSERT_EQ(kDocumentOk,
              core->Attach(host, bounds, bounds, static_cast<int32_t>(vw), static_cast<int32_t>(vh),
                           &view, &first, &surface_client, &second, &page_client,
                           NewForTest<WebObj>(WebObj::kRenderState), Vector2(vw, vh)));
  }
  // Attach, the engine's surface of the view's size, and content w x h.
  void LoadPage(float w, float h) {
    AttachCore();
    // Until the engine attaches a surface, the page object's size is 0 and every rectangle is
    // refused.
    ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(960, 544, &port));
    ASSERT_EQ(kDocumentOk, page_client->SetContentSize(static_cast<int32_t>(w),
                                                       static_cast<int32_t>(h)));
    // The host's answer normally sets the view size; here the page is shown 1:1.
    ASSERT_EQ(kDocumentOk, core->SetViewSize(Vector2(w, h)));
  }
  // The widget-space rectangle of page rectangle (x, y, w, h) at scale 1
  // for a page of pw x ph.
  static Bounds4 ViewRect(float pw, float ph, float x, float y, float w, float h) {
    // Works while the view size equals the page size, as LoadPage leaves it. For a 960 x 3000
    // page, the page rectangle at (0, 100) of 960 x 544 becomes x from -480 to 480 and y from 1400
    // down to 856. The first y is the larger one because the widget's y axis points up.
    return Box(x - pw / 2, ph / 2 - y, x + w - pw / 2, ph / 2 - y - h);
  }

  std::unique_ptr<FakeDocumentHost> host_holder;
  std::unique_ptr<DocumentCore> core_holder;
  FakeDocumentHost* host = nullptr;
  DocumentCore* core = nullptr;
  FakeDocumentView view;
  FakeCompanion first;
  FakeCompanion second;
  DocumentSurfaceClient* surface_client = nullptr;
  DocumentPageClient* page_client = nullptr;
  // Filled by AttachSurface; the tests paint through it as the engine would.
  WebObjPort* port = nullptr;
};

TEST_F(DocumentCoreTest, AttachNeedsHostViewAndBothCompanions) {
  struct Case {
    const char* name;
    bool host, view, first, second;
  };
  // Each row leaves out one argument, so every check is seen to work alone.
  const Case cases[] = {{"no host", false, true, true, true},
                        {"no view", true, false, true, true},
                        {"no first companion", true, true, false, true},
                        {"no second companion", true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentCore fresh;
    DocumentSurfaceClient* sc = nullptr;
    DocumentPageClient* pc = nullptr;
    EXPECT_EQ(kDocumentMissing,
              fresh.Attach(c.host ? host : nullptr, Box(0, 0, 9, 9), Box(0, 0, 9, 9), 9, 9,
                           c.view ? &view : nullptr, c.first ? &first : nullptr, &sc,
                           c.second ? &second : nullptr, &pc,
                           NewForTest<WebObj>(WebObj::kRenderState), Vector2(9, 9)));
    // A refused attach must leave nothing behind: the out pointers are untouched and the core
    // keeps neither host nor page object.
    EXPECT_EQ(nullptr, sc);
    EXPECT_EQ(nullptr, pc);
    EXPECT_EQ(nullptr, fresh.host());
    EXPECT_EQ(nullptr, fresh.page_object());
  }
  EXPECT_TRUE(host->resized.empty());
}

TEST_F(DocumentCoreTest, AttachWithoutPageObjectStoresButGivesNoClients) {
  // The page object is looked at after the arguments have been stored. So this failure, unlike a
  // missing host, leaves the host and view set but gives out no clients and reports no size.
  EXPECT_EQ(kDocumentBadGeometry,
            core->Attach(host, Box(0, 0, 9, 9), Box(0, 0, 9, 9), 9, 9, &view, &first,
                        &surface_client, &second, &page_client, nullptr, Vector2(9, 9)));
  EXPECT_EQ(nullptr, surface_client);
  EXPECT_EQ(nullptr, page_client);
  EXPECT_EQ(host, core->host());
  EXPECT_EQ(&view, core->engine_view());
  EXPECT_TRUE(host->resized.empty());
}

TEST_F(DocumentCoreTest, AttachGivesBothClientsAndReportsTheViewSize) {
  AttachCore(960, 544);
  EXPECT_EQ(static_cast<DocumentSurfaceClient*>(core), surface_client);
  EXPECT_EQ(static_cast<DocumentPageClient*>(core), page_client);
  // Both clients are the same core seen through different bases. A cast through void* from one to
  // the other would call the wrong functions.
  EXPECT_NE(static_cast<void*>(surface_client), static_cast<void*>(page_client));
  ASSERT_EQ(1u, host->resized.size());
  EXPECT_EQ(960.0f, host->resized[0].x);
  EXPECT_EQ(544.0f, host->resized[0].y);
  EXPECT_TRUE(core->view_to_page().IsIdentity()) << "identity until the first content size";
  ASSERT_NE(nullptr, core->page_object());
  uint32_t w = 0, h = 0;
  core->page_object()->GetStoredPageSize(&w, &h);
  EXPECT_EQ(960u, w);
  EXPECT_EQ(544u, h);
}

TEST_F(DocumentCoreTest, TransformsFollowPageAndViewSizes) {
  struct Case {
    float pw, ph, vw, vh;
    bool identity;
  };
  // The last three rows have a zero in the page or view size. No scale can be formed from that, so
  // both transforms must fall back to identity rather than divide by zero.
  const Case cases[] = {{800, 3000, 800, 3000, false}, {2000, 1000, 1500, 750, false},
                        {0, 3000, 800, 3000, true},    {800, 0, 800, 3000, true},
                        {960, 544, 0, 544, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pw << "x" << c.ph << " in " << c.vw << "x" << c.vh);
    DocumentCore fresh;
    FakeDocumentHost h;
    DocumentSurfaceClient* sc = nullptr;
    DocumentPageClient* pc = nullptr;
    ASSERT_EQ(
        kDocumentOk,
        fresh.Attach(&h, Box(0, 0, 960, 544), Box(0, 0, 960, 544), 960, 544, &view, &first, &sc,
                     &second, &pc, NewForTest<WebObj>(WebObj::kRenderState), Vector2(960, 544)));
    (void)fresh.SetViewSize(Vector2(c.vw, c.vh));
    // The transforms are computed again when the content size arrives, here after the view size;
    // LoadPage covers the opposite order.
    ASSERT_EQ(kDocumentOk, pc->SetContentSize(static_cast<int32_t>(c.pw),
                                              static_cast<int32_t>(c.ph)));
    EXPECT_EQ(c.identity, fresh.view_to_page().IsIdentity());
    EXPECT_EQ(c.identity, fresh.page_to_view().IsIdentity());
    if (c.identity) continue;
    // The widget's top-left corner is page (0, 0), its bottom-right (pw, ph).
    const Vector2 tl = fresh.view_to_page().Map(-c.vw / 2, c.vh / 2);
    // For a 2000 x 1000 page in a 1500 x 750 view the scale is 4/3: x 750 gives (750 + 750) * 4/3
    // = 2000, and y -375 gives (375 + 375) * 4/3 = 1000.
    const Vector2 br = fresh.view_to_page().Map(c.vw / 2, -c.vh / 2);
    EXPECT_FLOAT_EQ(0.0f, tl.x);
    EXPECT_FLOAT_EQ(0.0f, tl.y);
    EXPECT_FLOAT_EQ(c.pw, br.x);
    EXPECT_FLOAT_EQ(c.ph, br.y);
    // The way back must be the exact inverse: page (2000, 1000) lands on (750, -375).
    const Vector2 back = fresh.page_to_view().Map(c.pw, c.ph);
    EXPECT_FLOAT_EQ(c.vw / 2, back.x);
    EXPECT_FLOAT_EQ(-c.vh / 2, back.y);
  }
}

TEST_F(DocumentCoreTest, SetViewSizeRefusesSizesThatAreNotPositive) {
  LoadPage(800, 3000);
  const DocumentTransform before = core->view_to_page();
  EXPECT_EQ(kDocumentBadGeometry, core->SetViewSize(Vector2(0, 10)));
  EXPECT_EQ(kDocumentBadGeometry, core->SetViewSize(Vector2(10, -1)));
  // A refused size must not disturb the transforms that are in use.
  EXPECT_EQ(before.ScaleX(), core->view_to_page().ScaleX());
}

TEST_F(DocumentCoreTest, ContentSizeResizesTheSurfaceWithinTheLimit) {
  AttachCore();
  core->SetMaxSurfaceSize(Vector2(1024, 1024));
  ASSERT_EQ(kDocumentOk, page_client->SetContentSize(3000, 2000));
  uint32_t w = 0, h = 0;
  core->page_object()->GetStoredPageSize(&w, &h);
  // Each side is cut to the limit on its own, so a 3000 x 2000 page gets a square surface. The
  // page size, and what the host hears, stay uncut, since scrolling depends on the whole page.
  EXPECT_EQ(1024u, w);
  EXPECT_EQ(1024u, h);
  EXPECT_EQ(3000.0f, core->page_size().x);
  EXPECT_EQ(2000.0f, core->page_size().y);
  // The first entry is the view size reported by the attach, the second the new content size.
  ASSERT_EQ(2u, host->resized.size());
  EXPECT_EQ(3000.0f, host->resized[1].x);
}

TEST_F(DocumentCoreTest, AttachSurfaceListsBackgroundThenPageOnce) {
  AttachCore();
  ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(960, 544, &port));
  ASSERT_EQ(2u, host->added.size());
  // The background is listed first, in slot 2, and the page after it in slot 1.
  EXPECT_EQ(2, host->added[0].slot);
  EXPECT_TRUE(host->added[0].object->IsKindOf(WebBGObj::kTypeName));
  EXPECT_EQ(1, host->added[1].slot);
  EXPECT_EQ(static_cast<DrawObj*>(core->page_object()), host->added[1].object);
  EXPECT_EQ(static_cast<WebObjPort*>(core->page_object()), port);
  EXPECT_EQ(960.0f, core->page_object()->GetSize().x);
  EXPECT_EQ(544.0f, core->page_object()->GetSize().y);
  // A second attachment resizes but does not list the objects again (the
  // host's list would hold them twice and free them twice).
  WebObjPort* again = nullptr;
  ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(800, 600, &again));
  EXPECT_EQ(2u, host->added.size());
  EXPECT_EQ(port, again);
  EXPECT_EQ(800.0f, core->page_object()->GetSize().x);
}

TEST_F(DocumentCoreTest, ClientsWithoutHostAnswerMissing) {
  // Nothing was attached, so each call must find the missing host before it touches the view or
  // page object. SendKey has no result, which leaves the empty call list as its check.
  EXPECT_EQ(kDocumentMissing, core->AttachSurface(10, 10, &port));
  EXPECT_EQ(kDocumentMissing, core->SetContentSize(10, 10));
  EXPECT_EQ(kDocumentMissing, core->ClearPage());
  EXPECT_EQ(kDocumentMissing, core->Suspend());
  EXPECT_EQ(kDocumentMissing, core->Resume());
  EXPECT_EQ(kDocumentMissing, core->SendPointer(0, 0, 0, 1, 0, 0, 0));
  core->SendKey(13);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(DocumentCoreTest, VisibleRectClampsCutsAndTellsTheEngine) {
  LoadPage(960, 3000);
  struct Case {
    const char* name;
    Bounds4 page;  // wanted page rectangle (x0, y0, x1, y1 as Box)
    bool notify;
    int32_t result;
    const char* engine;  // the SetVisibleRegion line, or "" for none
  };
  // The top-left corner is clamped to 0 while the far edges stay, so a rectangle from -20 to 940
  // shrinks to a width of 940 instead of moving. After that, width and height are cut to the 960 x
  // 544 surface. Sizes that are zero or negative are refused and not sent.
  const Case cases[] = {
      {"inside", Box(0, 100, 960, 644), true, kDocumentOk, "SetVisibleRegion 0 100 960 544"},
      {"no notice", Box(0, 100, 960, 644), false, kDocumentOk, ""},
      {"above the page", Box(-20, -50, 940, 494), true, kDocumentOk,
       "SetVisibleRegion 0 0 940 494"},
      {"wider than the surface", Box(0, 0, 1200, 300), true, kDocumentOk,
       "SetVisibleRegion 0 0 960 300"},
      {"taller than the surface", Box(0, 0, 960, 900), true, kDocumentOk,
       "SetVisibleRegion 0 0 960 544"},
      {"no height", Box(0, 100, 960, 100), true, kDocumentBadGeometry, ""},
      {"negative width", Box(50, 0, 40, 100), true, kDocumentBadGeometry, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.calls.clear();
    const Bounds4 r = ViewRect(960, 3000, c.page.min_x, c.page.min_y, c.page.Width(),
                               c.page.Height());
    Bounds4 out;
    EXPECT_EQ(c.result, core->SetVisibleRect(r, &out, c.notify));
    // Holds for the refused rows as well: the out rectangle is written and clamped before the size
    // is judged.
    EXPECT_EQ(std::max(0.0f, c.page.min_x), out.min_x);
    EXPECT_EQ(std::max(0.0f, c.page.min_y), out.min_y);
    const std::vector<std::string> told = view.Named("SetVisibleRegion");
    if (c.engine[0] == '\0') {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_EQ(1u, told.size());
      EXPECT_EQ(c.engine, told[0]);
    }
  }
}

TEST_F(DocumentCoreTest, VisibleRectBeforeContentSizeSpeaksWidgetUnits) {
  AttachCore();
  ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(960, 544, &port));
  Bounds4 out;
  // Identity: a widget rectangle (y up) is taken as it stands, so its
  // height is negative and nothing is sent.
  EXPECT_EQ(kDocumentBadGeometry, core->SetVisibleRect(Box(-480, 272, 480, -272), &out, true));
  // The right edge is still 480, the widget value passed in, so no scale or offset was applied.
  EXPECT_EQ(-480.0f, out.max_x - 960.0f);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(DocumentCoreTest, ZeroPageGeometryAnswersBadGeometryAndSendsNothing) {
  // Attached but the engine gave no surface yet: the page object's size is
  // 0, which both rectangles divide by.
  AttachCore();
  ASSERT_EQ(kDocumentOk, page_client->SetContentSize(960, 3000));
  (void)core->SetViewSize(Vector2(960, 3000));
  Bounds4 out;
  const Bounds4 r = ViewRect(960, 3000, 0, 0, 960, 544);
  // The rectangle and the transforms are good here, so the missing surface is the one thing that
  // can cause the refusal.
  EXPECT_EQ(kDocumentBadGeometry, core->SetVisibleRect(r, &out, true));
  EXPECT_EQ(kDocumentBadGeometry, core->RenderRect(r, &out, true, false));
  EXPECT_TRUE(view.calls.empty());
  // Page bounds of no extent (the object was set up over an empty parent).
  DocumentCore flat;
  FakeDocumentHost h;
  DocumentSurfaceClient* sc = nullptr;
  DocumentPageClient* pc = nullptr;
  // Here the surface and both sizes are good and just the bounds are empty, which tests the other
  // division. A separate core is used because bounds are given at attach.
  ASSERT_EQ(kDocumentOk,
            flat.Attach(&h, Box(0, 0, 0, 0), Box(0, 0, 0, 0), 960, 544, &view, &first, &sc, &second,
                        &pc, NewForTest<WebObj>(WebObj::kRenderState), Vector2(960, 3000)));
  ASSERT_EQ(kDocumentOk, sc->AttachSurface(960, 544, &port));
  ASSERT_EQ(kDocumentOk, pc->SetContentSize(960, 3000));
  (void)flat.SetViewSize(Vector2(960, 3000));
  EXPECT_EQ(kDocumentBadGeometry, flat.SetVisibleRect(r, &out, true));
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(DocumentCoreTest, RenderRectPaintsOnceWithinAHundredth) {
  LoadPage(960, 3000);
  Bounds4 out;
  const Bounds4 r = ViewRect(960, 3000, 0, 100, 960, 544);
  // A call without commit must not record its rectangle either, or the next call would count as a
  // repeat and paint nothing.
  EXPECT_EQ(kDocumentOk, core->RenderRect(r, &out, false, false));
  EXPECT_TRUE(view.Named("PaintRegion").empty()) << "no commit, no paint";
  EXPECT_EQ(kDocumentOk, core->RenderRect(r, &out, true, false));
  ASSERT_EQ(1u, view.Named("PaintRegion").size());
  // The first two numbers are the surface size, the other four the region in page pixels: x, y,
  // width and height.
  EXPECT_EQ("PaintRegion 960 544 0 100 960 544", view.Named("PaintRegion")[0]);
  EXPECT_EQ(100.0f, core->last_rendered().min_y);
  // 0.004 page pixels away: the same hundredths, no second paint.
  const Bounds4 near = ViewRect(960, 3000, 0, 100.004f, 960, 544);
  // 100.004 and 100 are equal once taken to hundredths, so tiny movements of the view do not cost
  // a paint.
  EXPECT_EQ(kDocumentOk, core->RenderRect(near, &out, true, false));
  EXPECT_EQ(1u, view.Named("PaintRegion").size());
  // 11 pixels down: painted.
  EXPECT_EQ(kDocumentOk, core->RenderRect(ViewRect(960, 3000, 0, 111, 960, 544), &out, true, false));
  ASSERT_EQ(2u, view.Named("PaintRegion").size());
  EXPECT_EQ("PaintRegion 960 544 0 111 960 544", view.Named("PaintRegion")[1]);
}

TEST_F(DocumentCoreTest, RenderRectIsCutToTheSurfaceAndKeepsTheRecordOnFailure) {
  LoadPage(960, 3000);
  Bounds4 out;
  EXPECT_EQ(kDocumentOk,
            core->RenderRect(ViewRect(960, 3000, 0, 0, 1500, 1500), &out, true, false));
  ASSERT_EQ(1u, view.calls.size());
  EXPECT_EQ("PaintRegion 960 544 0 0 960 544", view.calls[0]);
  // The engine got 960 x 544, but the caller still sees the 1500 it asked for.
  EXPECT_EQ(1500.0f, out.max_x) << "the out rectangle is the uncut one";
  // The engine's failure is passed on; the rectangle stays recorded.
  view.results["PaintRegion"] = -5;
  EXPECT_EQ(-5, core->RenderRect(ViewRect(960, 3000, 0, 300, 960, 544), &out, true, false));
  // The rectangle is recorded although the paint failed, so last_rendered tells what was last
  // asked for, not what is on the surface.
  EXPECT_EQ(300.0f, core->last_rendered().min_y);
  EXPECT_EQ(kDocumentBadGeometry,
            core->RenderRect(ViewRect(960, 3000, 0, 300, 960, 0), &out, true, false));
}

TEST_F(DocumentCoreTest, OverlayStandsWhereThePageRectangleWouldAppear) {
  LoadPage(960, 3000);
  // A paint that fills the surface completes and fixes the overlay's view
  // bounds at the page object's view.
  std::vector<uint8_t> pixels(size_t(960) * 544 * 4, 0x40);
  Bounds4 out;
  ASSERT_EQ(kDocumentOk,
            core->RenderRect(ViewRect(960, 3000, 0, 100, 960, 544), &out, true, false));
  // The painted region is the one the core has just asked for. It becomes the reference by which
  // the overlay is placed below.
  ASSERT_EQ(0, port->Paint(960, 544, 4, pixels.data(), 0, 0, 100, 960, 544));
  struct Case {
    const char* name;
    float x, y, w, h;  // page rectangle
    float size_x, size_y, centre_x, centre_y;
  };
  // In the second row the view shows 480 x 272 of the painted 960 x 544, so the overlay is doubled
  // to 1920 x 1088. The centre of the painted part lies 240 pixels right of and 136 below the
  // centre of the view, which doubles to 480 and, with y upwards, -272.
  const Case cases[] = {
      {"the view itself", 0, 100, 960, 544, 960, 544, 0, 0},
      {"its top-left quarter", 0, 100, 480, 272, 1920, 1088, 480, -272},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without notice to the engine the call still places the overlay, which is all this test looks
    // at.
    ASSERT_EQ(kDocumentOk,
              core->SetVisibleRect(ViewRect(960, 3000, c.x, c.y, c.w, c.h), &out, false));
    const SharedRef<PlaneObj> overlay = core->page_object()->GetSnapshotObj();
    ASSERT_TRUE(overlay);
    EXPECT_FLOAT_EQ(c.size_x, overlay->GetSize().x);
    EXPECT_FLOAT_EQ(c.size_y, overlay->GetSize().y);
    EXPECT_FLOAT_EQ(c.centre_x, overlay->GetPos().x);
    EXPECT_FLOAT_EQ(c.centre_y, overlay->GetPos().y);
  }
}

TEST_F(DocumentCoreTest, SuspendAndResumeRepaintTheLastRectangle) {
  LoadPage(960, 3000);
  Bounds4 out;
  ASSERT_EQ(kDocumentOk,
            core->RenderRect(ViewRect(960, 3000, 0, 200, 960, 544), &out, true, false));
  view.calls.clear();
  EXPECT_EQ(kDocumentOk, core->Suspend());
  ASSERT_EQ(1u, view.calls.size());
  // Suspending sends the engine an empty region first and gives up the surface once that has been
  // accepted.
  EXPECT_EQ("PaintRegion 0 0 0 0 0 0", view.calls[0]);
  EXPECT_EQ(nullptr, core->page_object()->GetPageSurface());
  EXPECT_EQ(kDocumentOk, core->Resume());
  ASSERT_EQ(2u, view.calls.size());
  // The rectangle has not changed since the last paint, so the rule of the hundredth would skip
  // it. Resume therefore uses a call of its own, with the recorded rectangle.
  EXPECT_EQ("RepaintRegion 960 544 0 200 960 544", view.calls[1]);
  EXPECT_NE(nullptr, core->page_object()->GetPageSurface()) << "recreated";
  // A refused suspend keeps the surfaces.
  view.results["PaintRegion"] = -3;
  // The engine's refusal is returned and the surface must stay, since the engine may still paint
  // into it.
  EXPECT_EQ(-3, core->Suspend());
  EXPECT_NE(nullptr, core->page_object()->GetPageSurface());
}

TEST_F(DocumentCoreTest, PointerRoundsUpAndKeysSendThreePhases) {
  LoadPage(960, 3000);
  ASSERT_EQ(kDocumentOk, core->SetViewSize(Vector2(480, 1500)));  // half scale: 2 pixels a unit
  EXPECT_EQ(kDocumentOk, core->SendPointer(0, 10, 700, 1, 0, 0, 0));
  core->SendKey(65);
  core->SendKey(13);
  // At half scale x is (10 + 240) * 2 = 500 and y is (750 - 700) * 2 = 100. Each key is sent with
  // the first argument 0, then 2, then 1. Key 13 also fills the third argument, where key 65 sends
  // 0.
  const std::vector<std::string> expected = {
      "SendPointerEvent 0 500 100 1 0 0 0", "SendKeyEvent 0 65 0 0", "SendKeyEvent 2 65 0 0",
      "SendKeyEvent 1 65 0 0",              "SendKeyEvent 0 13 13 0", "SendKeyEvent 2 13 13 0",
      "SendKeyEvent 1 13 13 0"};
  EXPECT_EQ(expected, view.calls);
  // A point between pixels goes to the next pixel up.
  ASSERT_EQ(kDocumentOk, core->SetViewSize(Vector2(960 * 4, 3000 * 4)));
  view.calls.clear();
  // Four units make one pixel here, so the point lies at (0.25, 0.25): (-1919 + 1920) / 4 and
  // (6000 - 5999) / 4. Both round up to 1.
  EXPECT_EQ(kDocumentOk, core->SendPointer(1, -1919, 5999, 1, 0, 0, 0));
  EXPECT_EQ("SendPointerEvent 1 1 1 1 0 0 0", view.calls[0]);
}

TEST_F(DocumentCoreTest, ClearPageForgetsTheLastRectangleAndWhitensThePage) {
  LoadPage(960, 3000);
  Bounds4 out;
  ASSERT_EQ(kDocumentOk,
            core->RenderRect(ViewRect(960, 3000, 0, 200, 960, 544), &out, true, false));
  EXPECT_EQ(kDocumentOk, page_client->ClearPage());
  EXPECT_EQ(1, host->cleared);
  // A width of 0 marks that nothing has been rendered, so the next commit paints even at the old
  // place.
  EXPECT_EQ(0.0f, core->last_rendered().Width());
  const auto* pixels =
      static_cast<const uint8_t*>(core->page_object()->GetPageSurface()->GetPixelMemory());
  ASSERT_NE(nullptr, pixels);
  // Looks at the first byte of the surface as a sample, not at the whole page.
  EXPECT_EQ(0xFF, pixels[0]);
}

TEST_F(DocumentCoreTest, DetachReleasesBothCompanionsAndForgetsEverything) {
  LoadPage(960, 3000);
  core->Detach();
  // Each companion is released exactly once; a second release would be a call on an object the
  // engine may have dropped.
  EXPECT_EQ(1, first.releases);
  EXPECT_EQ(1, second.releases);
  EXPECT_EQ(nullptr, core->host());
  EXPECT_EQ(nullptr, core->engine_view());
  EXPECT_EQ(nullptr, core->page_object());
  EXPECT_TRUE(core->view_to_page().IsIdentity());
  EXPECT_EQ(0.0f, core->page_size().x);
  EXPECT_EQ(0.0f, core->view_size().x);
  // A detached core answers like one that was never attached.
  EXPECT_EQ(kDocumentMissing, core->Suspend());
  EXPECT_EQ(kDocumentMissing, core->SetContentSize(10, 10));
}

}  // namespace
}  // namespace qel::widget
