// The document widget over a plain viewport widget and a recording engine
// view: construction, the fit scale, the sparing render rules, the planes'
// placement, the checker, suspend and resume, its core's lifetime and the
// touch and gesture tables.
#include "framework/widget/web/document/document_widget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/web/web_bg_obj.h"
#include "framework/drawobj/web/web_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_result.h"
#include "framework/widget/web/document/web_document_listener.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/widget/web/document/fake_document_engine.h"

namespace qel::widget {
namespace {

using testing::FakeCompanion;
using testing::FakeDocumentView;

// Keeps the codes in order of arrival and drops the point, so tests can check which notices came
// but not where.
class RecordingListener : public WebDocumentListener {
 public:
  void OnDocumentEvent(int32_t code, const Vector2&) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

// Packs the panel from bit 20 up and the code from bit 8, so code 12 on panel 1 gives 0x100C00. A
// code must stay below 4096 or it would spill into the panel bits.
WidgetEvent Gesture(uint32_t code, uint32_t panel) {
  return WidgetEvent(0x100, 0, 0, (panel << 20) | (code << 8), 0, 0, 0, 0);
}

// The engine view and companions are fixture members, so they outlive the widget, which TearDown
// destroys before the members go. Tests see the engine side through the calls recorded in view and
// the release counts of the companions.
class DocumentWidgetTest : public test::DrawObjTest {
 protected:
  void SetUp() override {
    test::DrawObjTest::SetUp();
    viewport = NewForTest<WidgetBase>(nullptr);
    (void)viewport->SetSize(Vector4(960, 544, 0, 0));
    document = NewForTest<DocumentWidget>(viewport, 0);
  }
  void TearDown() override {
    if (document != nullptr) {
      // Destroy detaches the core and releases the companions but does not free the widget, hence
      // the separate delete. The viewport goes last because it is the document's parent. A test
      // that deletes the document itself must set the pointer to null.
      document->Destroy();
      delete document;
    }
    delete viewport;
    test::DrawObjTest::TearDown();
  }
  // What the engine does when it loads a page of w x h pixels.
  void Load(int32_t w, int32_t h) {
    // The order is fixed by the out parameters: Attach fills in the two clients, and AttachSurface
    // on one of them fills in the port.
    ASSERT_EQ(kDocumentOk, document->Attach(&view, &first, &surface_client, &second,
                                            &page_client));
    ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(960, 544, &port));
    ASSERT_EQ(kDocumentOk, page_client->SetContentSize(w, h));
    ASSERT_EQ(kDocumentOk, page_client->ClearPage());
    // Forgets the calls made by loading, so tests count only what they cause themselves.
    view.calls.clear();
  }
  // Scrolls the viewport so that its centre sits at `centre` (widget space).
  void ScrollCentreTo(float x, float y, const Vector2& delta) {
    (void)viewport->SetPosition(Vector4(-x, -y, 0, 1));
    // The viewport position is the negated centre and has to be set before this call, which works
    // out the visible region from it. A zero delta means the movement has come to rest.
    document->OnScrolled(delta);
  }
  // Counts since view.calls was last cleared. RepaintRegion calls are not included.
  int32_t Paints() const { return static_cast<int32_t>(view.Named("PaintRegion").size()); }

  WidgetBase* viewport = nullptr;
  DocumentWidget* document = nullptr;
  FakeDocumentView view;
  FakeCompanion first;
  FakeCompanion second;
  // A second document for re-attaching (released when the widget goes).
  FakeDocumentView other_view;
  FakeCompanion third;
  FakeCompanion fourth;
  // These three stay null until Load or a successful Attach fills them in.
  DocumentSurfaceClient* surface_client = nullptr;
  DocumentPageClient* page_client = nullptr;
  WebObjPort* port = nullptr;
};

TEST_F(DocumentWidgetTest, ConstructionSetsTouchFocusAndName) {
  EXPECT_EQ(1, document->IsKindOf(kDocumentWidgetTypeName));
  EXPECT_EQ(1, document->IsKindOf(kWidgetBaseTypeName));
  EXPECT_EQ(kDocumentWidgetTypeName, document->GetTypeName());
  EXPECT_EQ(DocumentWidget::From(document), document);
  // From gives null for a widget of another type, here the plain viewport, so it serves as a
  // checked cast.
  EXPECT_EQ(nullptr, DocumentWidget::From(viewport));
  EXPECT_NE(0u, document->accepted_mask_ & kEventFocus);
  // All twelve bits from 4 to 15 must be set.
  EXPECT_EQ(0xFFF0u, document->accepted_mask_ & 0xFFF0u);
  EXPECT_EQ(0, document->pre_hit_mode_);
  EXPECT_EQ(0, document->post_hit_mode_);
  EXPECT_EQ(1, document->touch_capture_policy_);
  EXPECT_EQ(0x200, document->two_pointer_mode_);
  EXPECT_EQ(0x7u, document->gesture_flags_ & 0x7u);
  ResourceId id;
  id.FromName("document_widget");
  EXPECT_EQ(id.id, document->id_.id);
  // The core exists only from Attach on, so callers must expect null before a page is loaded.
  EXPECT_EQ(nullptr, document->core());
}

// A refused Attach leaves no trace: no core is made, the client pointers are not written and the
// companion is not released, so it still belongs to the caller.
TEST_F(DocumentWidgetTest, AttachNeedsParentAndCompanions) {
  EXPECT_EQ(kDocumentMissing,
            document->Attach(&view, nullptr, &surface_client, &second, &page_client));
  EXPECT_EQ(nullptr, document->core());
  DocumentWidget loose(nullptr, 0);
  EXPECT_EQ(kDocumentMissing, loose.Attach(&view, &first, &surface_client, &second, &page_client));
  EXPECT_EQ(nullptr, surface_client);
  EXPECT_EQ(0, first.releases);
}

TEST_F(DocumentWidgetTest, SurfaceBringsPageOverlayAndCheckerBackground) {
  Load(960, 3000);
  // The entries run from slot 2 down to slot 0: the checker background, the page object, then the
  // page object's snapshot as the overlay.
  ASSERT_EQ(3, document->draw_objects_.Count());
  EXPECT_EQ(2, document->draw_objects_[0].SlotId());
  EXPECT_EQ(1, document->draw_objects_[1].SlotId());
  EXPECT_EQ(0, document->draw_objects_[2].SlotId());
  for (int32_t i = 0; i < 3; ++i) {
    // Of the low three flag bits, the first and third are set and the middle one is clear.
    EXPECT_EQ(0x5u, document->draw_objects_[i].flags & 0x7u) << "entry " << i;
  }
  DrawObj* background = document->draw_objects_[0].drawObj();
  ASSERT_TRUE(background->IsKindOf(WebBGObj::kTypeName));
  EXPECT_EQ(960.0f, background->GetSize().x);
  EXPECT_EQ(544.0f, background->GetSize().y);
  Surface* checker = static_cast<PlaneObj*>(background)->TextureAt(0);
  ASSERT_NE(nullptr, checker);
  ASSERT_EQ(16, checker->GetWidth());
  ASSERT_EQ(16, checker->GetHeight());
  const auto* texels = static_cast<const uint8_t*>(checker->GetPixelMemory());
  ASSERT_NE(nullptr, texels);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      uint32_t word = 0;
      // Rows are stepped by the surface's pitch, which is in bytes and need not equal 16 * 4. The
      // memcpy reads the word without alignment or aliasing trouble.
      std::memcpy(&word, texels + y * checker->GetPitch() + x * 4, 4);
      // Cells are 8 texels wide, and a texel is light when x and y fall in the same half: (0, 0)
      // and (8, 8) are light, (8, 0) is dark.
      const bool light = ((x < 8) == (y < 8));
      ASSERT_EQ(light ? 0xFFD1D1D1u : 0xFFBEBEBEu, word) << x << "," << y;
    }
  }
  EXPECT_EQ(document->PageObject(), document->draw_objects_[1].drawObj());
  EXPECT_EQ(document->PageObject()->GetSnapshot(), document->draw_objects_[2].drawObj());
}

// Pages up to 960 wide keep their size and wider ones shrink to 960, but the scale stops at 0.75.
// So 1100 x 2200 is scaled by 960 / 1100 to 960 x 1920, while 2000 x 1000 would need 0.48 and
// stays at 1500 x 750, wider than the viewport.
TEST_F(DocumentWidgetTest, ContentSizeScalesPagesToTheViewportWidth) {
  struct Case {
    int32_t w, h;
    float width, height;
  };
  const Case cases[] = {{800, 3000, 800, 3000},  {960, 3000, 960, 3000},
                        {2000, 1000, 1500, 750}, {1280, 2000, 960, 1500},
                        {1100, 2200, 960, 1920}, {500, 400, 500, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    // Each case attaches again to the same widget, so a size or limit left over from the case
    // before would show up here.
    ASSERT_EQ(kDocumentOk, document->Attach(&view, &first, &surface_client, &second,
                                            &page_client));
    ASSERT_EQ(kDocumentOk, surface_client->AttachSurface(960, 544, &port));
    ASSERT_EQ(kDocumentOk, page_client->SetContentSize(c.w, c.h));
    ASSERT_EQ(kDocumentOk, page_client->ClearPage());
    EXPECT_FLOAT_EQ(c.width, document->size_.x);
    EXPECT_FLOAT_EQ(c.height, document->size_.y);
    EXPECT_FLOAT_EQ(c.width, document->min_size().x);
    EXPECT_FLOAT_EQ(c.width, document->core()->view_size().x);
    ASSERT_NE(nullptr, document->two_pointer_limits_);
    // The upper pinch limit is four times the unscaled page size, while the lower one is the
    // fitted width: for a 2000-wide page, 8000 and 1500.
    EXPECT_FLOAT_EQ(4.0f * c.w, document->two_pointer_limits_->max[0]);
    EXPECT_FLOAT_EQ(4.0f * c.h, document->two_pointer_limits_->max[1]);
    EXPECT_FLOAT_EQ(c.width, document->two_pointer_limits_->min[0]);
    // The document's top-left corner is at the viewport's.
    EXPECT_FLOAT_EQ((c.width - 960) / 2, viewport->position_.x);
    // The document is centred on its own origin with y pointing up. At height 3000 its top is at
    // 1500, so the viewport's centre must be at 1500 - 272 = 1228 and the position is -1228. A
    // 400-high page, shorter than the viewport, gives +72.
    EXPECT_FLOAT_EQ(-(c.height - 544) / 2, viewport->position_.y);
  }
}

TEST_F(DocumentWidgetTest, PlanesStayCentredOnTheVisiblePart) {
  Load(800, 3000);
  // 800 wide in a 960 viewport: the lower bound wins in x.
  ScrollCentreTo(0, 1000, Vector2(0, 1));
  // Centred at 80, the 960-wide plane has its left edge at 80 - 480 = -400, which is the left edge
  // of the 800-wide document.
  EXPECT_FLOAT_EQ((960.0f - 800.0f) / 2, document->draw_objects_[0].drawObj()->GetPos().x);
  EXPECT_FLOAT_EQ(1000.0f, document->draw_objects_[1].drawObj()->GetPos().y);
  // Past the end the planes stop at the document's edge.
  ScrollCentreTo(0, -5000, Vector2(0, 1));
  // The lowest centre is -1500 + 272 = -1228, where the plane's bottom edge meets the document's.
  EXPECT_FLOAT_EQ(-(3000.0f - 544.0f) / 2, document->draw_objects_[1].drawObj()->GetPos().y);
}

// The distance adds up from the last committed centre and must exceed ten: 9 and 10 units paint
// nothing, 11 does. The next 5 units are too few until the rest commits them, and a second rest
// paints nothing because the region has not moved.
TEST_F(DocumentWidgetTest, MovementCommitsAPaintOnlyAfterTenUnitsOrAtRest) {
  Load(960, 3000);
  const float top = (3000.0f - 544.0f) / 2;
  struct Step {
    const char* name;
    float dy;  // the viewport centre moves down by this
    Vector2 delta;
    int32_t paints;  // paint requests so far
  };
  const Step steps[] = {
      {"9 units", 9, Vector2(0, -9), 0},        {"10 units in all", 1, Vector2(0, -1), 0},
      {"11 units in all", 1, Vector2(0, -1), 1}, {"5 more", 5, Vector2(0, -5), 1},
      {"at rest", 0, Vector2(0, 0), 2},          {"still at rest", 0, Vector2(0, 0), 2},
  };
  float y = top;
  document->OnScrolled(Vector2());  // remembers the first centre
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    y -= s.dy;
    ScrollCentreTo(0, y, s.delta);
    EXPECT_EQ(s.paints, Paints()) << view.calls.size();
  }
  // The paint at rest, 16 units down, does not move this centre; it stays where the movement past
  // ten units left it.
  EXPECT_FLOAT_EQ(top - 11, document->last_render_centre().y);
  const std::vector<std::string> paints = view.Named("PaintRegion");
  ASSERT_EQ(2u, paints.size());
  // The fourth and fifth words after the surface size place the region on the page: its top row is
  // 11 after 11 units, since the page is at scale 1.
  EXPECT_EQ("PaintRegion 960 544 0 11 960 544", paints[0]);
  EXPECT_EQ("PaintRegion 960 544 0 16 960 544", paints[1]);
  // The visible region is sent on each of the six steps and on the first call before them, whether
  // or not a paint follows.
  EXPECT_EQ(6u + 1u, view.Named("SetVisibleRegion").size());
}

TEST_F(DocumentWidgetTest, PinchPreviewsWithoutTellingTheEngine) {
  Load(960, 3000);
  WidgetEvent start = Gesture(kGestureTwoPointerStart, 0);
  (void)document->OnGesture(&start);
  EXPECT_TRUE(document->two_pointer_active());
  // Without the pinch, the long movements and the final rest would each be a reason to commit a
  // paint.
  ScrollCentreTo(0, 0, Vector2(0, -50));
  ScrollCentreTo(0, -100, Vector2(0, -100));
  ScrollCentreTo(0, -100, Vector2(0, 0));
  EXPECT_TRUE(view.Named("SetVisibleRegion").empty());
  EXPECT_EQ(0, Paints());
  WidgetEvent end = Gesture(kGestureTwoPointerEnd, 0);
  (void)document->OnGesture(&end);
  EXPECT_FALSE(document->two_pointer_active());
  // One update at the end makes up for the movements held back during the pinch.
  EXPECT_EQ(1, Paints()) << "the end forces one";
  EXPECT_EQ(1u, view.Named("SetVisibleRegion").size());
}

TEST_F(DocumentWidgetTest, ComingBackIntoViewCommitsAPaint) {
  Load(960, 3000);
  document->OnScrolled(Vector2());
  // The document's top is at 1500 and the viewport's bottom edge at 4000 - 272 = 3728, so the two
  // no longer overlap.
  ScrollCentreTo(0, 4000, Vector2(0, 0));
  EXPECT_TRUE(document->out_of_view());
  // Taken after leaving, so that only the return is measured.
  const int32_t before = Paints();
  ScrollCentreTo(0, 1000, Vector2(0, 0));
  EXPECT_FALSE(document->out_of_view());
  EXPECT_EQ(before + 1, Paints());
}

TEST_F(DocumentWidgetTest, MaxSurfaceSizeIsCappedAndEnablesSuspend) {
  Load(960, 3000);
  // Suspend does nothing until SetMaxSurfaceSize has enabled it, and the engine hears nothing
  // either.
  document->Suspend();
  EXPECT_FALSE(document->suspended()) << "not enabled yet";
  EXPECT_TRUE(view.calls.empty());
  document->SetMaxSurfaceSize(Vector2(2048, 600));
  EXPECT_TRUE(document->enabled());
  // Each side is capped at 1024 on its own: 2048 is cut, 600 is kept.
  EXPECT_EQ(1024.0f, document->core()->max_surface_size().x);
  EXPECT_EQ(600.0f, document->core()->max_surface_size().y);
  document->Suspend();
  // The second call must have no effect: suspending sends the engine a single empty region, and
  // the page surface is gone afterwards.
  document->Suspend();
  EXPECT_TRUE(document->suspended());
  ASSERT_EQ(1u, view.calls.size());
  EXPECT_EQ("PaintRegion 0 0 0 0 0 0", view.calls[0]);
  EXPECT_EQ(nullptr, document->PageObject()->GetPageSurface());
  document->Resume();
  document->Resume();
  EXPECT_FALSE(document->suspended());
  ASSERT_EQ(2u, view.calls.size());
  // rfind with position 0 returns 0 only when the text starts with the prefix, so whatever follows
  // it in the recorded call is ignored. Resume asks for a repaint of the whole region because the
  // old pixels went with the surface.
  EXPECT_EQ(0u, view.calls[1].rfind("RepaintRegion 960 544 0 0 960 544", 0)) << view.calls[1];
}

TEST_F(DocumentWidgetTest, TransformsNeedACore) {
  float out[4] = {7, 7, 7, 7};
  EXPECT_EQ(kDocumentMissing, document->PageToView(Vector2(), Vector2(), out));
  EXPECT_EQ(kDocumentMissing, document->ViewToPage(Vector2(), Vector2(), out));
  // A failed transform leaves the output array as it was.
  EXPECT_EQ(7.0f, out[0]);
  Load(960, 3000);
  // View space is centred with y up and page space starts at the top left with y down, so the
  // view's top-left corner (-480, 1500) maps to page (0, 0).
  ASSERT_EQ(kDocumentOk, document->ViewToPage(Vector2(-480, 1500), Vector2(480, -1500), out));
  EXPECT_FLOAT_EQ(0, out[0]);
  EXPECT_FLOAT_EQ(0, out[1]);
  EXPECT_FLOAT_EQ(960, out[2]);
  EXPECT_FLOAT_EQ(3000, out[3]);
  ASSERT_EQ(kDocumentOk, document->PageToView(Vector2(0, 0), Vector2(960, 3000), out));
  EXPECT_FLOAT_EQ(-480, out[0]);
  EXPECT_FLOAT_EQ(1500, out[1]);
  EXPECT_EQ(kDocumentMissing, document->QueryPosition(Vector2()));
}

TEST_F(DocumentWidgetTest, ClearedPageScrollsHome) {
  Load(960, 3000);
  // Moves to the middle of the page first; otherwise the viewport would already be at the top and
  // the check would prove nothing.
  ScrollCentreTo(0, 0, Vector2(0, -1));
  ASSERT_EQ(kDocumentOk, page_client->ClearPage());
  EXPECT_FLOAT_EQ(-(3000.0f - 544.0f) / 2, viewport->position_.y);
  EXPECT_EQ(0, document->PageObject()->GetMode());
}

TEST_F(DocumentWidgetTest, DestroyDetachesAndDeletesTheCore) {
  Load(960, 3000);
  document->Destroy();
  EXPECT_EQ(nullptr, document->core());
  // Each companion is released exactly once; a second release would be a fault on the engine's
  // side.
  EXPECT_EQ(1, first.releases);
  EXPECT_EQ(1, second.releases);
  delete document;
  // Keeps TearDown from destroying and deleting the widget again.
  document = nullptr;
}

TEST_F(DocumentWidgetTest, ANewAttachDetachesTheOldCoreFirst) {
  Load(960, 3000);
  ASSERT_EQ(kDocumentOk,
            document->Attach(&other_view, &third, &surface_client, &fourth, &page_client));
  // Replacing the document releases the old pair once each and leaves the new pair held by the new
  // core. The client pointers now refer to that core.
  EXPECT_EQ(1, first.releases);
  EXPECT_EQ(1, second.releases);
  EXPECT_EQ(0, third.releases);
  EXPECT_EQ(&other_view, document->core()->engine_view());
}

TEST_F(DocumentWidgetTest, GesturesNotifyTheListenerAndTapsReachTheEngine) {
  Load(960, 3000);
  RecordingListener listener;
  document->SetTouchListener(&listener);
  struct Case {
    uint32_t code, panel;
    int32_t notice;  // -1 for none
    int32_t paints;  // paint requests the gesture adds
  };
  // The panel changes the outcome: a multi-tap gives notice 2 on panel 0 and none on panel 1,
  // while the end of a track is silent on panel 0 and gives 15 on panel 1.
  const Case cases[] = {
      {kGestureMultiTap, 0, 2, 0},       {kGestureHoldStart, 0, 4, 0},
      {kGestureTrackStart, 0, 13, 0},    {kGestureLongPress, 0, 25, 0},
      {kGestureTrackEnd, 0, -1, 1},      {12, 0, -1, 1},
      {kGestureTrackStart, 1, 13, 0},    {kGestureTrackEnd, 1, 15, 0},
      {kGestureMultiTap, 1, -1, 0},      {kGestureFlickStart, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " panel " << c.panel);
    listener.codes.clear();
    view.calls.clear();
    // Each forced update paints only when the region moved; move it a little.
    ScrollCentreTo(0, document->last_render_centre().y - 0.5f, Vector2());
    // Drops the calls of the small scroll, leaving only those the gesture makes.
    view.calls.clear();
    WidgetEvent e = Gesture(c.code, c.panel);
    (void)document->OnGesture(&e);
    if (c.notice < 0) {
      EXPECT_TRUE(listener.codes.empty());
    } else {
      ASSERT_EQ(1u, listener.codes.size());
      EXPECT_EQ(c.notice, listener.codes[0]);
    }
    // None of the gestures in the table may reach the page as a pointer event; the tap below does.
    EXPECT_TRUE(view.Named("SendPointerEvent").empty());
  }
  listener.codes.clear();
  view.calls.clear();
  WidgetEvent tap = Gesture(kGestureTap, 0);
  (void)document->OnGesture(&tap);
  ASSERT_EQ(1u, listener.codes.size());
  EXPECT_EQ(0, listener.codes[0]);
  // No environment: the touch point is the widget's centre, page (480, 1500).
  const std::vector<std::string> expected = {"SendPointerEvent 0 480 1500 1 0 0 0",
                                             "SendPointerEvent 1 480 1500 1 0 0 0"};
  // One tap becomes two events at the same page point, first with 0 and then with 1 as the leading
  // argument. The widget's centre is half of 960 x 3000.
  EXPECT_EQ(expected, view.Named("SendPointerEvent"));
}

TEST_F(DocumentWidgetTest, PanelPressAndReleaseNotify) {
  Load(960, 3000);
  RecordingListener listener;
  document->SetTouchListener(&listener);
  WidgetEvent press(0x41, 0, 0, 0, 0, 0, 0, 0);
  WidgetEvent release(0x42, 0, 0, 0, 0, 0, 0, 0);
  (void)document->OnPanelTouch(&press);
  (void)document->OnPanelTouch(&release);
  // The event types reach the listener unchanged as codes, in the order the panel reported them.
  EXPECT_EQ((std::vector<int32_t>{0x41, 0x42}), listener.codes);
}

}  // namespace
}  // namespace qel::widget
