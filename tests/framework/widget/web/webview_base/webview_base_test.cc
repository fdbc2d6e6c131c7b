// The web page's scroll view on the stand-in engine and the virtual clock:
// construction and teardown, the engine view's size, the page document under
// the content container, focus rectangles and the fit zoom, touch actions,
// the plane's fades, and the dialog replies with the plug-in queue.
#include "framework/widget/web/webview_base/webview_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/drawobj/web/web_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/input_result.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/webview_base/webview_pad_listener.h"
#include "framework/widget/web/webview_base/webview_plane.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"
#include "tests/support/web_engine/stand_in_dialog_handler.h"

namespace qel::widget {
namespace {

using test::MakeUri;
using test::RecordingPageClient;

// Drives a WebviewBase directly, with no frame around it. A test calls Make(), usually LoadPage(),
// then feeds engine events or touch codes to the view and reads the result from its state, the
// engine's log or the recording client.
class WebviewBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    // The queue is shared by the whole process, so calls left over from an earlier test are run
    // off before this one makes anything.
    MainThreadCallQueue::Get().Drain();
    root = NewForTest<WidgetBase>(nullptr);
  }
  void TearDown() override {
    if (view != nullptr) Drop();
    MainThreadCallQueue::Get().Drain();
    delete root;
  }

  // Makes the view without asking for an engine view; that takes Start() or LoadUrl(). It
  // overwrites the view pointer, so a test that makes several must call Drop() in between.
  WebviewBase* Make(float w = 960.0f, float h = 544.0f) {
    view = NewForTest<WebviewBase>(root, 0);
    EXPECT_EQ(0, view->SetSize(Vector4(w, h, 0.0f, 0.0f)));
    view->SetPageClient(&client);
    return view;
  }
  void Drop() {
    // Destroy() has to come before delete, and the null tells TearDown that nothing is left to
    // drop.
    view->Destroy();
    delete view;
    view = nullptr;
  }
  // Registers a page and loads it through the engine.
  void LoadPage(int32_t w, int32_t h) {
    // Width and height are the page's own size in pixels. At 960 wide the page fits the default
    // view at scale 1, which keeps the numbers in the tests simple.
    qrt_test::WebPageScript page;
    page.width = w;
    page.height = h;
    // The engine knows the page under its full path, while the view is asked for the short
    // address.
    engine.RegisterPage("file:///app0/etc/contents/index.html", page);
    const Uri uri = MakeUri("file:///index.html");
    ASSERT_EQ(kWebOk, view->LoadUrl(&uri));
    MainThreadCallQueue::Get().Drain();
    // The second pass runs what the calls of the first one may have put on the queue, so that the
    // page document is there when the test looks for it.
    MainThreadCallQueue::Get().Drain();
  }
  // Matches by prefix, so "AnswerConfirm" also finds "AnswerConfirmRequest" lines. A test that
  // wants only the former has to pass it with the space behind it.
  std::vector<std::string> Lines(const char* prefix) {
    return engine.Log().LinesStartingWith(prefix);
  }

  // The order of these members matters: start is built with the engine's address, so the engine
  // has to be declared before it and is destroyed after it.
  qrt_test::TempUnit unit;
  qrt_test::WebEngineStandIn engine;
  qrt_test::ScopedWebEngineStartUp start{&engine};
  WidgetBase* root = nullptr;
  WebviewBase* view = nullptr;
  RecordingPageClient client;
};

TEST_F(WebviewBaseTest, RegistryAnswerDecidesWhetherPluginsAsk) {
  struct Case {
    const char* conf;
    int32_t permission;
  };
  // Only the answer 2 makes the view start out as not asked. An empty configuration and the
  // answers 1 and 3 leave plug-ins always allowed.
  const Case cases[] = {
      {"", kPluginAlwaysAllowed},
      {"reg_query_a = 2\n", kPluginNotAsked},
      {"reg_query_a = 1\n", kPluginAlwaysAllowed},
      {"reg_query_a = 3\n", kPluginAlwaysAllowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    // Written before Make(), because the permission is checked straight after construction, with
    // no load in between.
    unit.WriteConf(c.conf);
    Make();
    EXPECT_EQ(c.permission, view->plugin_permission());
    Drop();
  }
}

TEST_F(WebviewBaseTest, ConstructionMakesAHiddenPlaneAndRegistersThePadListener) {
  // Taken before the view exists, so the last check can show that construction and Destroy() leave
  // the number of listeners as it was.
  const uint32_t before = InputManager::GetListenerCount();
  Make();
  EXPECT_STREQ("webview_base", view->GetTypeName());
  EXPECT_NE(0, view->IsKindOf(kWebviewBaseTypeName));
  EXPECT_NE(0, view->IsKindOf(kScrollViewTypeName));
  EXPECT_EQ(1u, view->mode_word_ & 0xF);
  ASSERT_NE(nullptr, view->focus_plane());
  WebviewPlane* plane = view->focus_plane();
  EXPECT_STREQ("plane", plane->GetTypeName());
  EXPECT_EQ(view, plane->parent_);
  EXPECT_EQ(0.0f, plane->show_ratio_);
  EXPECT_EQ(0u, plane->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_EQ(kPlaneFadeNone, plane->pending_fade_);
  const Vector4& size = plane->GetSize(0);
  EXPECT_EQ(0.0f, size.x);
  EXPECT_EQ(0.0f, size.y);
  EXPECT_NEAR(0.41f, plane->colour_alpha_, 1e-6);
  EXPECT_EQ(Vector2(1.0f, 1.0f), view->zoom());
  // The pad listener is registered: a second registration is refused.
  const SharedRef<::qel::InputListener> pad(view->pad_listener());
  ASSERT_TRUE(pad);
  EXPECT_EQ(static_cast<int32_t>(kInputListenerRefused), InputManager::AddListener(pad));
  Drop();
  // Destroy took it out again.
  EXPECT_EQ(static_cast<int32_t>(kInputListenerRefused), InputManager::RemoveListener(pad));
  EXPECT_EQ(before, InputManager::GetListenerCount());
}

TEST_F(WebviewBaseTest, TheEngineViewIsSizedToTheWidgetWhenItArrives) {
  // Differs from the fixture's usual 960 by 544, so a size that does not follow the widget would
  // be noticed.
  Make(800.0f, 400.0f);
  EXPECT_EQ(kWebOk, view->Start());
  MainThreadCallQueue::Get().Drain();
  ASSERT_NE(nullptr, view->GetView());
  const std::vector<std::string> sizes = Lines("SetViewSize");
  ASSERT_FALSE(sizes.empty());
  // Only the last line counts, since the size may be sent more than once on the way.
  EXPECT_EQ("SetViewSize 800 400", sizes.back());
  EXPECT_EQ(Vector2(800.0f, 400.0f), view->GetViewSize());
}

TEST_F(WebviewBaseTest, ThePageDocumentLivesUnderTheContentContainer) {
  Make();
  // There is no document yet, so the size is kept as pending until the page load makes one.
  view->SetMaxSurfaceSize(Vector2(2048.0f, 600.0f));
  EXPECT_EQ(Vector2(2048.0f, 600.0f), view->pending_max_surface_size());
  LoadPage(960, 3000);
  DocumentWidget* document = view->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  EXPECT_EQ(view->GetChildContainer(), document->parent_);
  EXPECT_NE(nullptr, document->core());
  // The pending size went to the document (which caps it) and is forgotten.
  EXPECT_EQ(Vector2(), view->pending_max_surface_size());
  // With a document the size goes straight to it.
  view->SetMaxSurfaceSize(Vector2(300.0f, 200.0f));
  EXPECT_EQ(Vector2(), view->pending_max_surface_size());

  // Answers "no object" even though the page document exists; the main document does not count as
  // something to scroll here.
  EXPECT_EQ(kWebErrorNoObject, view->ScrollSubDocument(1.0f, 2.0f));
  // Releasing answers the same whether or not there was anything to release.
  EXPECT_EQ(kWebErrorNoObject, view->ReleaseSubDocument());
  EXPECT_EQ(nullptr, view->GetDocumentWidget());
  EXPECT_EQ(kWebErrorNoObject, view->ReleaseSubDocument());
  EXPECT_EQ(kWebErrorNoObject, view->ScrollSubDocument(1.0f, 2.0f));
}

TEST_F(WebviewBaseTest, ClosingTheViewReleasesTheDocument) {
  Make();
  LoadPage(960, 544);
  ASSERT_NE(nullptr, view->GetDocumentWidget());
  // Close() answers 1 when there was a view to close. With none it answers kWebOk, as the test on
  // withdrawing a request shows.
  EXPECT_EQ(1, view->Close(0));
  EXPECT_EQ(nullptr, view->GetDocumentWidget());
  EXPECT_EQ(nullptr, view->GetView());
}

TEST_F(WebviewBaseTest, FocusRectanglesPlaceThePlaneAndRunItsPendingFade) {
  Make();
  LoadPage(960, 544);
  DocumentWidget* document = view->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  float corners[4];
  // Asks the document for the same rectangle the focus call describes, as two corners: x 100,
  // width 200 and y 50, height 40 run from (100, 50) to (300, 90).
  ASSERT_EQ(0, document->PageToView(Vector2(100, 50), Vector2(300, 90), corners));
  WebviewPlane* plane = view->focus_plane();
  // Set by hand to stand for a fade-in that was asked for earlier and is waiting for the next
  // focus rectangle.
  plane->pending_fade_ = kPlaneFadeInWanted;
  view->OnFocusRect(100, 50, 200, 40, "a", 1, "", 0, 0);
  const Vector2 centre((corners[0] + corners[2]) * 0.5f, (corners[1] + corners[3]) * 0.5f);
  EXPECT_EQ(centre, view->focus_centre());
  // The differences are taken without sign because the corners need not come in rising order once
  // they are in view coordinates, where y points up.
  EXPECT_EQ(Vector2(std::fabs(corners[2] - corners[0]), std::fabs(corners[3] - corners[1])),
            view->focus_size());
  const Vector4 place = plane->GetPosition(0);
  EXPECT_EQ(centre.x, place.x);
  EXPECT_EQ(centre.y, place.y);
  // The plane is 15 units wider and higher than the focused rectangle.
  EXPECT_EQ(view->focus_size().x + 15.0f, plane->GetSize(0).x);
  EXPECT_EQ(view->focus_size().y + 15.0f, plane->GetSize(0).y);
  EXPECT_EQ(kPlaneFadeNone, plane->pending_fade_);
  EXPECT_NE(0u, plane->state_flags1_ & kFlag1ShownByTransition);  // faded in

  // An empty first text leaves the plane where it was.
  view->OnFocusRect(500, 400, 10, 10, "", 0, "b", 1, 0);
  EXPECT_EQ(centre.x, plane->GetPosition(0).x);
}

TEST_F(WebviewBaseTest, FitZoomScalesToTheFocusOrBackToOne) {
  struct Case {
    const char* name;
    float start_zoom;
    int32_t w, h;  // the focused rectangle in page pixels
    const char* text;
    float zoom;
  };
  // The page fills the 960 x 544 view at scale 1, so page pixels are view
  // units: k = min(960 / w, 544 / h).
  const Case cases[] = {
      {"empty texts return to one", 2.0f, 96, 54, "", 1.0f},
      {"k = 1.001 returns to one", 2.0f, 959, 100, "t", 1.0f},
      {"k = 1.5 multiplies", 1.0f, 640, 100, "t", 1.5f},
      {"k below one counts as one", 1.0f, 960, 1000, "t", 1.0f},
  };
  // Every case gets a fresh view, so the zoom of one cannot carry over into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    LoadPage(960, 544);
    DocumentWidget* document = view->GetDocumentWidget();
    ASSERT_NE(nullptr, document);
    if (c.start_zoom != 1.0f) {
      // Reach the starting zoom through a fit first.
      const int32_t w = static_cast<int32_t>(960.0f / c.start_zoom);
      view->OnFocusRect(0, 0, w, 10, "s", 1, "", 0, kFocusModeFit);
      ASSERT_FLOAT_EQ(c.start_zoom, view->zoom().x);
    }
    // For 640 x 100, k = min(1.5, 5.44) = 1.5. For 960 x 1000, min(1, 0.544) is below one and
    // leaves the zoom at 1. The 96 x 54 rectangle would give about 10, but without a text the zoom
    // returns to 1.
    view->OnFocusRect(0, 0, c.w, c.h, c.text, static_cast<uint32_t>(std::strlen(c.text)), "", 0,
                      kFocusModeFit);
    EXPECT_NEAR(c.zoom, view->zoom().x, 1e-4);
    Drop();
  }
}

TEST_F(WebviewBaseTest, FocusInformationGoesToThePageClientInModeFour) {
  // Keeps only the number of items in each record, because the record itself belongs to the
  // caller.
  struct RecordingInfoClient : RecordingPageClient {
    void OnFocusInfo(const WebFocusInfo* info) override { items.push_back(info->items.Count()); }
    std::vector<int32_t> items;
  };
  Make();
  RecordingInfoClient info_client;
  view->SetPageClient(&info_client);
  LoadPage(960, 544);
  // 17 is the length of the address; texts come with their lengths here, as they do from the
  // engine.
  view->OnFocusRect(0, 0, 10, 10, "http://a.invalid/", 17, "", 0, kFocusModeInfo);
  view->OnFocusRect(0, 0, 10, 10, "http://a.invalid/", 17, "http://b.invalid/", 17,
                    kFocusModeInfo);
  view->OnFocusRect(0, 0, 10, 10, "", 0, "", 0, kFocusModeInfo);  // nothing to tell
  // One text gives one item and two give two. The call with both texts empty reaches the client
  // not at all, rather than with an empty record.
  EXPECT_EQ((std::vector<int32_t>{1, 2}), info_client.items);
  // The info client is a local and is gone after this line, while the view lives on until
  // TearDown, so the fixture's client has to be put back.
  view->SetPageClient(&client);
}

TEST_F(WebviewBaseTest, OneTouchActionReachesTheEngineUntilTheNextFocusRectangle) {
  Make();
  LoadPage(960, 544);
  view->OnDocumentEvent(kDocumentEventTap, Vector2(10.0f, 20.0f));
  // Ignored, since the tap's action is still running; the engine's log keeps a single
  // StartTouchAction.
  view->OnDocumentEvent(kDocumentEventHold, Vector2(10.0f, 20.0f));
  EXPECT_EQ(1u, Lines("StartTouchAction").size());
  EXPECT_TRUE(view->document_action_started());
  // Busy means an action is running, so the plane does not fade now but remembers the last fade
  // asked for.
  EXPECT_EQ(kPlaneFadeBusy, view->focus_plane()->pending_fade_);
  // While busy, fades are remembered.
  view->OnDocumentEvent(kDocumentEventFadeIn, Vector2());
  EXPECT_EQ(kPlaneFadeInWanted, view->focus_plane()->pending_fade_);
  // Letting go drops the remembered fade but does not end the action: the plane goes back to busy,
  // not to none.
  view->OnDocumentEvent(kDocumentEventRelease, Vector2());
  EXPECT_EQ(kPlaneFadeBusy, view->focus_plane()->pending_fade_);
  view->OnDocumentEvent(kDocumentEventFadeOut, Vector2());
  EXPECT_EQ(kPlaneFadeOutWanted, view->focus_plane()->pending_fade_);
  // Any focus rectangle ends the action, even one with empty texts. The double tap after it can
  // then start a second one.
  view->OnFocusRect(0, 0, 10, 10, "", 0, "", 0, 0);
  EXPECT_FALSE(view->document_action_started());
  view->OnDocumentEvent(kDocumentEventDoubleTap, Vector2(1.0f, 2.0f));
  EXPECT_EQ(2u, Lines("StartTouchAction").size());
}

// Make() leaves the view without an engine view, and Close() makes sure none is on its way either.
// The tap must not mark an action as started, for no focus rectangle would come to end it.
TEST_F(WebviewBaseTest, WithoutAnEngineViewTouchActionsAreIgnored) {
  Make();
  (void)view->Close(0);
  view->OnDocumentEvent(kDocumentEventTap, Vector2(10.0f, 20.0f));
  EXPECT_FALSE(view->document_action_started());
  EXPECT_TRUE(Lines("StartTouchAction").empty());
}

// Adds a dialog handler to the fixture. Tests call MakeWithHandler() to have questions shown, or
// plain Make() to see the answers given when nobody can be asked.
class WebviewRequestTest : public WebviewBaseTest {
 protected:
  void SetUp() override {
    WebviewBaseTest::SetUp();
    // With the answer 2 a new view has not decided about plug-ins yet, so the plug-in tests really
    // get a question. It has to be written before a test makes its view.
    unit.WriteConf("reg_query_a = 2\n");
  }
  // Starts the UI system again with the handler in the start-up record.
  void InstallHandler() {
    // The handler is taken from the start-up record, so the UI system has to be stopped and
    // started again. The new record starts empty, which is why the engine is installed in it once
    // more.
    UiSystemTerm();
    UiSystemParams params;
    qrt_test::InstallWebEngine(&params, &engine);
    qrt_test::InstallDialogHandler(&params, &handler);
    ASSERT_EQ(0, UiSystemInit(&params));
  }
  // A view with the handler, its page loaded.
  void MakeWithHandler() {
    // The handler goes in before the view is made. It stays installed for the rest of the test, so
    // rounds without a handler have to run before the first call of this.
    InstallHandler();
    Make();
    LoadPage(960, 544);
  }
  // Clear() forgets what was shown but keeps the status. A status of -1 therefore goes on refusing
  // until SetStatus() changes it.
  qrt_test::StandInDialogHandler handler;
};

TEST_F(WebviewRequestTest, PluginQuestionsQueueAndOneDecisionAnswersThemInOrder) {
  for (const uint8_t allowed : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(allowed));
    MakeWithHandler();
    engine.Log().Clear();
    // Only the first of the three questions is shown. The other two wait in the queue, which is
    // why one record and a queue length of 2 are expected.
    view->OnRequestConfirmPlugin(7);
    view->OnRequestConfirmPlugin(8);
    view->OnRequestConfirmPlugin(9);
    ASSERT_EQ(1u, handler.shown().size());
    EXPECT_EQ(1u, handler.shown()[0].request.subCategory);
    EXPECT_EQ(3u, handler.shown()[0].request.kind);
    EXPECT_EQ(2u, view->queued_plugin_requests());
    EXPECT_TRUE(Lines("AnswerPlugin").empty());
    // One reply settles all three: 7 was being asked, then 8 and 9 follow from the queue in the
    // order they came.
    view->ReplyPermission(allowed);
    const std::string a = std::to_string(allowed);
    EXPECT_EQ((std::vector<std::string>{"AnswerPlugin " + a + " 0 7", "AnswerPlugin " + a + " 0 8",
                                        "AnswerPlugin " + a + " 0 9"}),
              Lines("AnswerPlugin"));
    EXPECT_EQ(allowed != 0 ? kPluginAllowed : kPluginRefused, view->plugin_permission());
    EXPECT_EQ(0u, view->queued_plugin_requests());
    // The decision holds for the page.
    view->OnRequestConfirmPlugin(10);
    EXPECT_EQ("AnswerPlugin " + a + " 0 10", Lines("AnswerPlugin").back());
    Drop();
    // The next round expects exactly one shown record, so those of this round have to go.
    handler.Clear();
  }
}

TEST_F(WebviewRequestTest, PluginsAreAllowedWithoutAHandlerOrWhenItCannotAsk) {
  Make();
  LoadPage(960, 544);
  // The configuration says to ask, but there is no handler, so the plug-in is allowed at once.
  view->OnRequestConfirmPlugin(4);
  EXPECT_EQ((std::vector<std::string>{"AnswerPlugin 1 0 4"}), Lines("AnswerPlugin"));
  Drop();

  // The handler now exists but refuses to show anything. The log is not cleared in between, so the
  // answer for 4 stays at the head of the list expected below.
  handler.SetStatus(-1);
  MakeWithHandler();
  view->OnRequestConfirmPlugin(5);
  view->OnRequestConfirmPlugin(6);
  EXPECT_EQ((std::vector<std::string>{"AnswerPlugin 1 0 4", "AnswerPlugin 1 0 5",
                                      "AnswerPlugin 1 0 6"}),
            Lines("AnswerPlugin"));
  // A refused question must not leave the view waiting, or the second one would be queued and
  // never answered.
  EXPECT_EQ(0u, view->queued_plugin_requests());
}

TEST_F(WebviewRequestTest, APermissionQuestionAnswersTheUsersDecision) {
  for (const uint8_t allowed : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(allowed));
    MakeWithHandler();
    engine.Log().Clear();
    view->OnConfirmRequest(0, 21);
    ASSERT_EQ(1u, handler.shown().size());
    EXPECT_EQ(0u, handler.shown()[0].request.category);
    EXPECT_EQ(2u, handler.shown()[0].request.subCategory);
    // The record holds the view through its responder interface, so the pointer is cast back
    // before the addresses are compared.
    EXPECT_EQ(view, static_cast<WebviewBase*>(handler.shown()[0].request.responder));
    // The id stays pending until the reply, which quotes it and sets it back to 0.
    EXPECT_EQ(21u, view->pending_request_id());
    EXPECT_TRUE(Lines("AnswerConfirmRequest").empty());
    view->ReplyPermission(allowed);
    EXPECT_EQ((std::vector<std::string>{"AnswerConfirmRequest " + std::to_string(allowed) +
                                        " 21"}),
              Lines("AnswerConfirmRequest"));
    EXPECT_EQ(0u, view->pending_request_id());
    Drop();
    handler.Clear();
  }
}

TEST_F(WebviewRequestTest, APermissionQuestionWithoutAHandlerIsGranted) {
  // The value picks the round: 0 runs without a handler, -1 with a refusing one. The round without
  // comes first because an installed handler stays.
  for (const int32_t status : {0, -1}) {
    SCOPED_TRACE(status);
    handler.SetStatus(-1);
    if (status == 0) {
      Make();
      LoadPage(960, 544);
    } else {
      MakeWithHandler();
    }
    engine.Log().Clear();
    view->OnConfirmRequest(0, 5);
    EXPECT_EQ((std::vector<std::string>{"AnswerConfirmRequest 1 5"}),
              Lines("AnswerConfirmRequest"));
    Drop();
  }
}


// Each question with its default answer (no handler, or a refusing one) and
// the record a handler is shown.
struct Question {
  const char* name;
  std::function<void(WebviewBase*)> ask;
  // Passed to Lines(), so it has to be long enough not to match the answers to another question.
  const char* answer;  // the engine's line prefix
  std::string default_line;
  int32_t category;  // -1: never shown to the handler
  uint32_t kind;
};

// The defaults differ by question. Confirms, certificates and authentication are answered 0, while
// prompts, permissions, navigation warnings and plug-ins are answered 1. Certificate code 1 is
// shown as kind 4, 2 as 0, 4 as 1, 8 and 16 both as 2, and 32 as 3. Code 3 combines two of them
// and is never shown.
std::vector<Question> Questions() {
  return {
      {"alert", [](WebviewBase* v) { v->OnEngineText("hello", 5, 11); }, "AnswerAlert",
       "AnswerAlert 11", 1, 0},
      {"confirm", [](WebviewBase* v) { v->OnConfirm("sure?", 5, 12); }, "AnswerConfirm ",
       "AnswerConfirm 0 12", 1, 1},
      {"prompt", [](WebviewBase* v) { v->OnPrompt("name?", 5, "bob", 3, 13); }, "AnswerPrompt",
       "AnswerPrompt 1 \"bob\" 3 13", 1, 2},
      {"permission", [](WebviewBase* v) { v->OnConfirmRequest(0, 14); }, "AnswerConfirmRequest",
       "AnswerConfirmRequest 1 14", 0, 0},
      {"certificate 1", [](WebviewBase* v) { v->OnCertificateRequest(1, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 4},
      {"certificate 2", [](WebviewBase* v) { v->OnCertificateRequest(2, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 0},
      {"certificate 4", [](WebviewBase* v) { v->OnCertificateRequest(4, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 1},
      {"certificate 8", [](WebviewBase* v) { v->OnCertificateRequest(8, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 2},
      {"certificate 16", [](WebviewBase* v) { v->OnCertificateRequest(16, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 2},
      {"certificate 32", [](WebviewBase* v) { v->OnCertificateRequest(32, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", 2, 3},
      {"certificate 3 is never shown", [](WebviewBase* v) { v->OnCertificateRequest(3, 15); },
       "AnswerCertificateRequest", "AnswerCertificateRequest 0 15", -1, 0},
      {"bad certificate",
       [](WebviewBase* v) {
         // Code 8 gives kind 2, the same as for a certificate request, but the answer goes out
         // under its own name with the id 16.
         v->OnRequestBadCertificate(8, "a", 1, "b", 1, "c", 1, "d", 1, 16, 0.0, 0.0);
       },
       "AnswerBadCertificate", "AnswerBadCertificate 0 16", 2, 2},
      {"navigation warning 9", [](WebviewBase* v) { v->OnRequestNavigationWarning(9, 17); },
       "AnswerNavigationWarning", "AnswerNavigationWarning 1 17", 4, 0},
      {"navigation warning 10", [](WebviewBase* v) { v->OnRequestNavigationWarning(10, 17); },
       "AnswerNavigationWarning", "AnswerNavigationWarning 1 17", 4, 1},
      {"navigation warning 11 is never shown",
       [](WebviewBase* v) { v->OnRequestNavigationWarning(11, 17); }, "AnswerNavigationWarning",
       "AnswerNavigationWarning 1 17", -1, 0},
      {"authentication",
       [](WebviewBase* v) {
         // The name and password given with the request come back unchanged in the default answer,
         // which is still a refusal.
         v->OnRequestBasicAuthentication("u", 1, "r", 1, "me", 2, "pw", 2, 1, 18);
       },
       "AnswerAuthentication", "AnswerAuthentication 0 \"me\" 2 \"pw\" 2 0 18", 6, 0},
      {"plug-in", [](WebviewBase* v) { v->OnRequestConfirmPlugin(19); }, "AnswerPlugin",
       "AnswerPlugin 1 0 19", 0, 3},
  };
}

// The handler's show operation for a record's category.
std::string ShowOperation(uint32_t category) {
  // Category 3 has no entry because the details screen is opened by a reply to a certificate
  // question, not by any question in the table.
  switch (category) {
    case 0: return "ShowDialog";
    case 1: return "ShowScriptDialog";
    case 2: return "ShowCertificateDialog";
    case 4: return "ShowNavigationWarning";
    case 6: return "ShowAuthenticationDialog";
    default: return "";
  }
}

TEST_F(WebviewRequestTest, EveryQuestionHasItsDefaultWithoutAHandler) {
  Make();
  LoadPage(960, 544);
  for (const Question& q : Questions()) {
    SCOPED_TRACE(q.name);
    // Cleared before each question, so the single line expected below can only come from this one.
    engine.Log().Clear();
    q.ask(view);
    EXPECT_EQ((std::vector<std::string>{q.default_line}), Lines(q.answer));
  }
}

TEST_F(WebviewRequestTest, EveryQuestionGoesToTheHandlerOrItsDefaultWhenRefused) {
  // In the round with status 0 the handler takes each question and the engine hears nothing yet.
  // With -1 the handler still sees the record, but the default goes out.
  for (const int32_t status : {0, -1}) {
    handler.SetStatus(status);
    MakeWithHandler();
    for (const Question& q : Questions()) {
      SCOPED_TRACE(std::string(q.name) + " status " + std::to_string(status));
      engine.Log().Clear();
      // Leaves only the record of this question, which is what the size check and shown()[0]
      // depend on.
      handler.Clear();
      q.ask(view);
      if (q.category < 0) {
        EXPECT_TRUE(handler.shown().empty());
      } else {
        ASSERT_EQ(1u, handler.shown().size());
        EXPECT_EQ(ShowOperation(static_cast<uint32_t>(q.category)), handler.Last().operation);
        EXPECT_EQ(static_cast<uint32_t>(q.category), handler.shown()[0].request.category);
        EXPECT_EQ(q.kind, handler.shown()[0].request.kind);
        EXPECT_EQ(view, static_cast<WebviewBase*>(handler.shown()[0].request.responder));
      }
      // A question counts as shown only if it has a category and the handler accepts it. In every
      // other case the default line must be there.
      const bool shown = q.category >= 0 && status >= 0;
      EXPECT_EQ(shown ? std::vector<std::string>{} : std::vector<std::string>{q.default_line},
                Lines(q.answer));
      // A shown plug-in question keeps the view in its asking state, so it is settled before the
      // view is dropped.
      if (std::string(q.name) == "plug-in" && shown) handler.ReplyPermission(1);
    }
    Drop();
  }
}

TEST_F(WebviewRequestTest, RepliesQuoteThePendingId) {
  MakeWithHandler();
  // Text 0 serves as the prompt's input and as the user name, text 1 as the password. The lengths
  // 4 and 6 in the expected lines are theirs.
  handler.SetInputText(0, u"neko");
  handler.SetInputText(1, u"s3cret");
  struct Reply {
    const char* name;
    std::function<void(WebviewBase*)> ask;
    std::function<void(WebviewBase*)> reply;
    std::string line;
  };
  // Each id is different, so a reply that quoted the id of an earlier question would show. The
  // prompt and the authentication must use the handler's texts instead of the ones that came with
  // the question.
  const Reply replies[] = {
      {"alert", [](WebviewBase* v) { v->OnEngineText("x", 1, 31); },
       [](WebviewBase* v) { v->ReplyDialog(1); }, "AnswerAlert 31"},
      {"confirm", [](WebviewBase* v) { v->OnConfirm("x", 1, 32); },
       [](WebviewBase* v) { v->ReplyDialog(1); }, "AnswerConfirm 1 32"},
      {"prompt with the handler's text", [](WebviewBase* v) { v->OnPrompt("x", 1, "d", 1, 36); },
       [](WebviewBase* v) { v->ReplyDialog(1); }, "AnswerPrompt 1 \"neko\" 4 36"},
      {"authentication with the handler's texts",
       [](WebviewBase* v) {
         v->OnRequestBasicAuthentication("u", 1, "r", 1, "me", 2, "pw", 2, 0, 37);
       },
       [](WebviewBase* v) { v->ReplyBasicAuthentication(1); },
       "AnswerAuthentication 1 \"neko\" 4 \"s3cret\" 6 1 37"},
      {"navigation warning", [](WebviewBase* v) { v->OnRequestNavigationWarning(10, 33); },
       [](WebviewBase* v) { v->ReplyNavigationWarning(0); }, "AnswerNavigationWarning 0 33"},
      {"bad certificate",
       [](WebviewBase* v) {
         v->OnRequestBadCertificate(1, "a", 1, "b", 1, "c", 1, "d", 1, 34, 0.0, 0.0);
       },
       [](WebviewBase* v) { v->ReplyCertificate(1, 0); }, "AnswerBadCertificate 1 34"},
      {"select after a text-pair request", [](WebviewBase* v) { v->OnTextPairRequest(0, 0, 35); },
       [](WebviewBase* v) { v->ReplySelect(2); }, "AnswerSelect 2 35"},
  };
  // One view serves all the questions in turn, which works because each reply leaves nothing
  // pending for the next.
  for (const Reply& r : replies) {
    SCOPED_TRACE(r.name);
    engine.Log().Clear();
    r.ask(view);
    r.reply(view);
    // The prefix "Answer" takes in answers of every type, so one sent through the wrong call is
    // seen as well.
    const std::vector<std::string> lines = Lines("Answer");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(r.line, lines.back());
    // A second reply finds nothing pending and answers nothing.
    r.reply(view);
    EXPECT_EQ(lines.size(), Lines("Answer").size());
  }
}

TEST_F(WebviewRequestTest, ARefusedQuestionIsAnsweredOnlyByItsDefault) {
  // The handler refuses, so each question below already has its default answer when the reply
  // arrives.
  handler.SetStatus(-1);
  MakeWithHandler();
  engine.Log().Clear();
  view->OnRequestNavigationWarning(9, 70);
  // The late reply finds no pending id. It carries the opposite of the default, 0 against 1, so an
  // answer that slipped through could not be mistaken for it.
  view->ReplyNavigationWarning(0);
  view->OnRequestBadCertificate(1, "a", 1, "b", 1, "c", 1, "d", 1, 71, 0.0, 0.0);
  view->ReplyCertificate(1, 0);
  EXPECT_EQ((std::vector<std::string>{"AnswerNavigationWarning 1 70", "AnswerBadCertificate 0 71"}),
            Lines("Answer"));
}

TEST_F(WebviewRequestTest, CertificateDetailsKeepTheQuestionOpen) {
  MakeWithHandler();
  // The length 7 cuts "subject-and-more" to "subject", so the text has to be taken by its length
  // and not up to its end. The dates -1.0 and NaN are no usable times, yet the question must still
  // be shown and answered.
  view->OnRequestBadCertificate(4, "issuer", 6, "subject-and-more", 7, "c", 1, "d", 1, 40, -1.0,
                                std::nan(""));
  EXPECT_EQ("subject", std::string(view->certificate().firstText.Data(),
                                   view->certificate().firstText.Length()));
  engine.Log().Clear();
  // A second argument of 1 asks for the details. They are shown as category 3, while id 40 stays
  // pending for the plain reply that follows.
  view->ReplyCertificate(1, 1);
  EXPECT_TRUE(Lines("AnswerBadCertificate").empty());
  ASSERT_EQ(2u, handler.shown().size());
  EXPECT_EQ(3u, handler.shown()[1].request.category);
  view->ReplyCertificate(1, 0);
  EXPECT_EQ((std::vector<std::string>{"AnswerBadCertificate 1 40"}), Lines("AnswerBadCertificate"));
}

TEST_F(WebviewRequestTest, AnEmptySelectListIsAnsweredWithoutTheHost) {
  Make();
  LoadPage(960, 544);
  engine.Log().Clear();
  // With nothing to choose from, the answer is selection 0 at once, and no list is asked for.
  view->OnRequestSelect(nullptr, 0, 50);
  EXPECT_EQ((std::vector<std::string>{"AnswerSelect 0 50"}), Lines("AnswerSelect"));
  EXPECT_TRUE(Lines("ShowSelectList").empty());
}

TEST_F(WebviewRequestTest, NavigationChecksAreAnsweredAtOnce) {
  struct Case {
    int32_t code;
    int allowed;
    bool blocked;
  };
  // Codes 4 and 5 are refused and reported to the page client. Codes 1 and 6 are allowed and the
  // client hears nothing of a block.
  const Case cases[] = {{1, 1, false}, {4, 0, true}, {5, 0, true}, {6, 1, false}};
  Make();
  LoadPage(960, 544);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    engine.Log().Clear();
    // The client's record is shared by all the cases, so a block reported for an earlier code must
    // not be left in it.
    client.calls.clear();
    view->OnNavigationCheck(c.code, 60);
    EXPECT_EQ((std::vector<std::string>{"AnswerNavigationCheck " + std::to_string(c.allowed) +
                                        " 60"}),
              Lines("AnswerNavigationCheck"));
    EXPECT_EQ(c.blocked, !client.calls.empty() && client.calls.back() == "OnNavigationBlocked");
  }
}

// The hidden test path: alerts that start with the marker.
constexpr char kMarker[] = "__zq_hollow_tacit__x";

// One alert text and what a handler is to see of it. The category, kind and first text are
// compared only when an operation is named.
struct DebugAlert {
  const char* name;
  std::string text;
  const char* operation;  // the one show operation the handler sees; "": none
  uint32_t category;
  uint32_t kind;
  std::string first_text;
  uint32_t pending;  // the pending id after a handler took it
};

// The marker counts only at the very start of the text. A request name may have more behind it, as
// with "!!", but one cut short matches nothing. The dialog types are found whatever stands before
// "Type_", and OK_CANCEL is told apart from OK and from CANCEL. Plain dialogs leave no id pending,
// while the simulated requests keep 21.
std::vector<DebugAlert> DebugAlerts() {
  const std::string m = kMarker;
  return {
      {"the marker alone", m, "", 0, 0, "", 0},
      {"the marker not at the start", "x" + m + "DialogOpen", "ShowScriptDialog", 1, 0,
       "x" + m + "DialogOpen", 21},
      {"bad certificate", m + "requestBadCertificate", "ShowCertificateDialog", 2, 0,
       "aaaaaaaaaaaa", 21},
      {"authentication with more after the name", m + "requestBasicAuthentication!!",
       "ShowAuthenticationDialog", 6, 0, "", 21},
      {"plug-in", m + "requestConfirmPlugin", "ShowDialog", 0, 3, "", 21},
      {"navigation warning", m + "requestNavigationWarning", "ShowNavigationWarning", 4, 1, "",
       21},
      {"dialog, cancel", m + "DialogOpen_Type_CANCEL", "ShowDialog", 0, 1,
       "Nomal Dialog Type_Cancel", 0},
      {"dialog, ok and cancel", m + "DialogOpen_Type_OK_CANCEL", "ShowDialog", 0, 2,
       "Nomal Dialog Type_OK_Cancel", 0},
      {"dialog, ok", m + "DialogOpenType_OK", "ShowDialog", 0, 0, "Nomal Dialog Type_OK", 0},
      {"dialog, yes and no", m + "DialogOpen Type_YES_NO", "ShowDialog", 0, 3,
       "Nomal Dialog Type_Yes_No", 0},
      {"dialog without a type", m + "DialogOpen", "ShowDialog", 0, 0, "", 0},
      {"a name cut short", m + "requestBadCert", "", 0, 0, "", 0},
      {"an unknown name", m + "somethingElse", "", 0, 0, "", 0},
  };
}

// Every reply a handler can give, as the user of each screen might.
void ReplyEveryWay(qrt_test::StandInDialogHandler* handler) {
  // The reply that asks for details goes first, because it needs a certificate question that is
  // still open, and the plain certificate reply further down closes it.
  handler->ReplyCertificate(1, 1);
  handler->ReplyDialog(1);
  handler->ReplyNavigationWarning(1);
  handler->ReplyLoadError(0);
  handler->ReplyCertificate(1, 0);
  handler->ReplyBasicAuthentication(1);
  handler->ReplyPermission(1);
}

TEST_F(WebviewRequestTest, MarkedAlertsAreAnsweredOnceWhateverTheHandlerDoes) {
  enum class Handler { kNone, kShows, kRefuses };
  // The mode without a handler has to run first, since MakeWithHandler() leaves the handler
  // installed for all later views.
  for (const Handler mode : {Handler::kNone, Handler::kShows, Handler::kRefuses}) {
    for (const DebugAlert& a : DebugAlerts()) {
      SCOPED_TRACE(std::string(a.name) + " handler " + std::to_string(static_cast<int>(mode)));
      // Set before the view is made and the alert comes in, since the status decides whether the
      // question counts as taken.
      handler.SetStatus(mode == Handler::kRefuses ? -1 : 0);
      handler.Clear();
      if (mode == Handler::kNone) {
        Make();
        LoadPage(960, 544);
      } else {
        MakeWithHandler();
      }
      engine.Log().Clear();
      view->OnEngineText(a.text.data(), static_cast<uint32_t>(a.text.size()), 21);
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix.
      const bool marked = a.text.rfind(kMarker, 0) == 0;
      const bool shown = mode != Handler::kNone && a.operation[0] != '\0';
      // A marked alert has its answer at once; an ordinary one waits for
      // the handler when it shows it.
      const bool waits = !marked && mode == Handler::kShows;
      // In the waiting case nothing may be answered yet; ReplyEveryWay() below then brings the one
      // answer.
      EXPECT_EQ(waits ? std::vector<std::string>{} : std::vector<std::string>{"AnswerAlert 21"},
                Lines("Answer"));
      if (shown) {
        // Compares all the operations so far, so a second screen opened for the same alert would
        // fail.
        ASSERT_EQ((std::vector<std::string>{a.operation}), handler.Operations());
        const WebDialogRequest& r = handler.Last().request;
        EXPECT_EQ(a.category, r.category);
        EXPECT_EQ(a.kind, r.kind);
        EXPECT_EQ(view, static_cast<WebviewBase*>(r.responder));
        EXPECT_EQ(a.first_text, std::string(r.firstText.ToString().Data()));
        // A refusing handler leaves no id pending, even for the requests that would otherwise keep
        // 21.
        EXPECT_EQ(mode == Handler::kShows ? a.pending : 0u, view->pending_request_id());
        // Only a reply that fits the question can have an effect, and for a marked alert even that
        // one must send nothing more to the engine.
        ReplyEveryWay(&handler);
      } else {
        EXPECT_TRUE(handler.shown().empty());
        EXPECT_EQ(0u, view->pending_request_id());
      }
      // Whatever the handler answered, the engine heard of id 21 once.
      EXPECT_EQ((std::vector<std::string>{"AnswerAlert 21"}), Lines("Answer"));
      EXPECT_EQ(0u, view->pending_request_id());
      // Each row gets its own view, so a plug-in decision made by the replies does not reach the
      // next one.
      Drop();
    }
  }
}

TEST_F(WebviewRequestTest, ASimulatedQuestionLeavesOtherQuestionsTheirAnswers) {
  const std::string plugin = std::string(kMarker) + "requestConfirmPlugin";
  const std::string unknown = std::string(kMarker) + "somethingElse";
  const std::string warning = std::string(kMarker) + "requestNavigationWarning";
  struct Case {
    const char* name;
    std::function<void(WebviewBase*)> ask;
    std::function<void(qrt_test::StandInDialogHandler*)> reply;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"a plug-in question being asked keeps its place",
       [&](WebviewBase* v) {
         // The real question 7 is being asked when the simulated one arrives. The permission reply
         // must answer 7, and the simulated question must leave no plug-in line of its own.
         v->OnRequestConfirmPlugin(7);
         v->OnEngineText(plugin.data(), static_cast<uint32_t>(plugin.size()), 21);
       },
       [](qrt_test::StandInDialogHandler* h) { h->ReplyPermission(1); },
       {"AnswerAlert 21", "AnswerPlugin 1 0 7"}},
      {"an unknown name leaves a waiting confirm waiting",
       [&](WebviewBase* v) {
         // The confirm keeps its id 8 while the marked alert is answered, so the later reply still
         // finds it.
         v->OnConfirm("sure?", 5, 8);
         v->OnEngineText(unknown.data(), static_cast<uint32_t>(unknown.size()), 21);
       },
       [](qrt_test::StandInDialogHandler* h) { h->ReplyDialog(1); },
       {"AnswerAlert 21", "AnswerConfirm 1 8"}},
      {"a real question after a simulated one gets its own answer",
       [&](WebviewBase* v) {
         // The simulated warning holds id 21 when the real confirm comes. The confirm has to take
         // over with its own 9, or the reply would quote the wrong question.
         v->OnEngineText(warning.data(), static_cast<uint32_t>(warning.size()), 21);
         v->OnConfirm("sure?", 5, 9);
       },
       [](qrt_test::StandInDialogHandler* h) { h->ReplyDialog(1); },
       {"AnswerAlert 21", "AnswerConfirm 1 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.Clear();
    MakeWithHandler();
    engine.Log().Clear();
    c.ask(view);
    c.reply(&handler);
    // Once the fitting reply is in, every other reply must find nothing to answer.
    ReplyEveryWay(&handler);
    // The alert's line is first in every case because a marked alert is answered at once, before
    // any reply is given.
    EXPECT_EQ(c.answers, Lines("Answer"));
    Drop();
  }
}

TEST_F(WebviewRequestTest, TheSimulatedQuestionsCarryTheTestValues) {
  MakeWithHandler();
  const std::string auth = std::string(kMarker) + "requestBasicAuthentication";
  view->OnEngineText(auth.data(), static_cast<uint32_t>(auth.size()), 5);
  // These are the texts handed to the handler, in order, and the test fixes all four.
  EXPECT_EQ((std::vector<std::string>{"http://debug.invalid/login.html",
                                      "Qxvbnlpza51726mwqy415uKPLZCBNVXMst", "quvabeki", "9173"}),
            handler.Last().texts);

  // Two readings of the clock, one before and one after the alert, enclose the moment at which the
  // view takes its dates.
  DateTime before;
  ASSERT_EQ(0, before.SetFromTick());
  const std::string bad = std::string(kMarker) + "requestBadCertificate";
  view->OnEngineText(bad.data(), static_cast<uint32_t>(bad.size()), 6);
  DateTime after;
  ASSERT_EQ(0, after.SetFromTick());
  const WebCertificateDetails& c = view->certificate();
  EXPECT_STREQ("bbbbbbbbbbbb", c.firstText.Data());
  EXPECT_STREQ("cccccccccccc", c.secondText.Data());
  EXPECT_STREQ("dddddddddddd", c.thirdText.Data());
  // Both dates are the current one; a tick of today carried as a double
  // keeps its microseconds only to within a few.
  EXPECT_EQ(c.firstDate, c.secondDate);
  // A double holds 53 significant bits, so a larger tick is rounded to a nearby value, up or down.
  // Both bounds need the slack for that reason.
  constexpr uint64_t kDoubleSlack = 16;
  // The slack is added on the larger side rather than subtracted, which keeps the unsigned ticks
  // from wrapping.
  EXPECT_LE(before.ToTick(), c.firstDate.ToTick() + kDoubleSlack);
  EXPECT_GE(after.ToTick() + kDoubleSlack, c.firstDate.ToTick());
  EXPECT_NE(0u, c.firstDate.year);
  // The details screen gets the same values.
  handler.ReplyCertificate(1, 1);
  EXPECT_EQ("ShowCertificateDetails", handler.Last().operation);
  EXPECT_STREQ("bbbbbbbbbbbb", handler.Last().details.firstText.Data());
  EXPECT_EQ(c.firstDate, handler.Last().details.firstDate);
}

TEST_F(WebviewRequestTest, MarkedAlertsWithoutAnEngineViewAreIdle) {
  // A handler is installed but no page is loaded, so the view has no engine view to answer
  // through. The alerts must pass without a single answer in the log.
  InstallHandler();
  Make();
  for (const DebugAlert& a : DebugAlerts()) {
    SCOPED_TRACE(a.name);
    view->OnEngineText(a.text.data(), static_cast<uint32_t>(a.text.size()), 21);
  }
  EXPECT_TRUE(Lines("Answer").empty());
}

TEST_F(WebviewBaseTest, SuspendAndStartSuspendAndResumeThePageDocument) {
  Make();
  LoadPage(960, 3000);
  DocumentWidget* document = view->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  view->SetMaxSurfaceSize(Vector2(960.0f, 544.0f));  // lets the document suspend
  view->Suspend();
  EXPECT_TRUE(document->suspended());
  // Counted after the load, so that the last check can show that Start() reuses the present view
  // instead of asking for another.
  const size_t views = engine.Views().size();
  EXPECT_EQ(kWebOk, view->Start());
  EXPECT_FALSE(document->suspended());
  MainThreadCallQueue::Get().Drain();
  EXPECT_EQ(views, engine.Views().size()) << "the view there is kept";
}

TEST_F(WebviewBaseTest, ClosingWhileTheViewIsAskedForWithdrawsTheRequest) {
  // Holds the view back after it has been requested, which keeps the request pending long enough
  // to be withdrawn.
  engine.SetDelivery(qrt_test::WebEngineStandIn::Delivery::kHold);
  Make();
  EXPECT_EQ(kWebOk, view->Start());
  ASSERT_EQ(1, engine.PendingRequests());
  // Unlike closing a present view, which answers 1, withdrawing a request answers kWebOk.
  EXPECT_EQ(kWebOk, view->Close(0)) << "nothing was closed";
  EXPECT_EQ(0, engine.PendingRequests());
  // Delivers whatever the engine still holds; a request that had not been withdrawn would give the
  // closed view an engine view now.
  engine.DeliverHeld();
  EXPECT_EQ(nullptr, view->GetView());
}

TEST_F(WebviewBaseTest, TheAddressTellsTheDocumentWhetherAPageIsShown) {
  Make();
  LoadPage(960, 544);
  DocumentWidget* document = view->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  ASSERT_NE(nullptr, document->PageObject());
  // An empty address means that no page is shown, so the page object stops painting.
  view->OnUrlChanged("", 0);
  EXPECT_EQ(0, document->PageObject()->paint_enabled());
  // 36 is the length of the address. Any page address switches painting on again.
  view->OnUrlChanged("file:///app0/etc/contents/index.html", 36);
  EXPECT_EQ(1, document->PageObject()->paint_enabled());
}

// A page client that keeps the document offsets it is told.
struct OffsetClient : RecordingPageClient {
  void OnDocumentOffset(float x, float y) override { offsets.emplace_back(x, y); }
  std::vector<Vector2> offsets;
};

TEST_F(WebviewBaseTest, LayoutUpdatesKeepTheDocumentOffsetAndTellThePageClient) {
  Make();
  OffsetClient offsets;
  view->SetPageClient(&offsets);
  (void)view->UpdateLayoutAndNotify(true);
  // The client is told even when there is no document, with an offset of 0 rather than no call at
  // all.
  EXPECT_EQ((std::vector<Vector2>{Vector2(0.0f, 0.0f)}), offsets.offsets) << "no document: 0";
  LoadPage(960, 3000);
  ASSERT_NE(nullptr, view->GetDocumentWidget());
  // The box as the load left it, before the updates below move it.
  const Vector4 remembered = view->view_box_;
  // Drops the offsets reported before and during the load, so the checks see only the updates made
  // here.
  offsets.offsets.clear();
  (void)view->UpdateLayoutAndNotify(false);
  EXPECT_TRUE(offsets.offsets.empty()) << "only a full update";
  (void)view->UpdateLayoutAndNotify(true);
  ASSERT_EQ(1u, offsets.offsets.size());
  const Vector2 offset = offsets.offsets[0];
  EXPECT_EQ(0.0f, offset.x);
  EXPECT_GE(offset.y, 0.0f);
  EXPECT_LE(offset.y, view->view_box_size_.y);
  // It is the vertical offset that moves the box's x.
  EXPECT_FLOAT_EQ(remembered.x - offset.y, view->view_box_.x);
  // The offset client is a local, so the view must not keep it until TearDown.
  view->SetPageClient(&client);
}

TEST_F(WebviewBaseTest, TheDocumentOffsetIsHowFarThePageHasScrolledFromItsTop) {
  Make();
  OffsetClient offsets;
  view->SetPageClient(&offsets);
  // Puts the fixture's client back in a destructor, so that it also happens when an ASSERT leaves
  // the test early. The offset client is a local and is declared before this guard, so it is still
  // there when the guard runs.
  struct Restore {
    ~Restore() { view->SetPageClient(client); }
    WebviewBase* view;
    WebPageClient* client;
  } restore{view, &client};
  LoadPage(960, 3000);
  DocumentWidget* document = view->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  // The scroll view's box follows the page.
  (void)view->UpdateLayout(true);
  // Scroll positions are centred on the document (y up): the page's top
  // edge meets the view's at half the height the page has over the view.
  const float top = (document->GetSize(0).y - view->GetSize(0).y) * 0.5f;
  ASSERT_GT(top, 0.0f);
  view->ScrollTo(Vector2(view->GetScrollPosition().x, top), nullptr);
  (void)view->UpdateLayoutAndNotify(true);
  // Taken with the page at its top, where the offset is 0. Each case is compared with this one
  // box, so shifts must not add up from one update to the next.
  const Vector4 remembered = view->view_box_;
  // The offset never goes beyond the height of the view box.
  const float limit = view->view_box_size_.y;
  ASSERT_GT(limit, 0.0f);
  struct Case {
    const char* name;
    float scrolled;  // down from the page's top
    float offset;
  };
  // With top at 1228, being 300 down means a scroll position of 928 and an offset of 300. The
  // bottom is at 2456, which is 3000 - 544. Above the top the offset stays 0, and far below the
  // bottom it stops at the limit.
  const Case cases[] = {
      {"at the top", 0.0f, 0.0f},
      {"pulled past the top", -40.0f, 0.0f},
      {"part-way", 300.0f, 300.0f},
      {"at the bottom", 2.0f * top, 2.0f * top},
      {"pulled far past the bottom: the clamp", 2.0f * top + limit + 500.0f, limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // y points up, so moving down the page makes the scroll position smaller.
    view->ScrollTo(Vector2(view->GetScrollPosition().x, top - c.scrolled), nullptr);
    offsets.offsets.clear();
    (void)view->UpdateLayoutAndNotify(true);
    ASSERT_EQ(1u, offsets.offsets.size());
    EXPECT_EQ(Vector2(0.0f, c.offset), offsets.offsets[0]);
    // The view box keeps its first-seen shape, its left edge moved out by
    // the offset: at the top it is unchanged.
    EXPECT_EQ(Vector4(remembered.x - c.offset, remembered.y, remembered.z, remembered.w),
              view->view_box_);
  }
}

TEST_F(WebviewBaseTest, ACancelledTouchForgetsAFadeAskedForMeanwhile) {
  Make();
  LoadPage(960, 544);
  view->OnDocumentEvent(kDocumentEventTap, Vector2(10.0f, 20.0f));
  view->OnDocumentEvent(kDocumentEventFadeIn, Vector2());
  ASSERT_EQ(kPlaneFadeInWanted, view->focus_plane()->pending_fade_);
  // A cancelled touch acts on the remembered fade as a release does: the fade is dropped and the
  // plane stays busy until a focus rectangle comes.
  view->OnDocumentEvent(kDocumentEventCancel, Vector2());
  EXPECT_EQ(kPlaneFadeBusy, view->focus_plane()->pending_fade_);
  // Codes outside the table do nothing.
  view->OnDocumentEvent(1, Vector2());
  view->OnDocumentEvent(99, Vector2());
  EXPECT_EQ(kPlaneFadeBusy, view->focus_plane()->pending_fade_);
}

TEST_F(WebviewRequestTest, ANewLoadForgetsThePluginDecisionUnlessPluginsAlwaysRun) {
  for (const uint8_t allowed : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(allowed));
    MakeWithHandler();
    view->OnRequestConfirmPlugin(4);
    // The question has to be open here, or the reply below would decide nothing.
    ASSERT_EQ(kPluginAsking, view->plugin_permission());
    view->ReplyPermission(allowed);
    EXPECT_EQ(allowed != 0 ? kPluginAllowed : kPluginRefused, view->plugin_permission());
    // Called directly, as the engine does when a load begins. It takes back allowed and refused
    // alike, so the new page asks again.
    view->OnLoadStarted();
    EXPECT_EQ(kPluginNotAsked, view->plugin_permission());
    Drop();
  }
  // Replaces the answer 2 that SetUp wrote. It has to come before Make() so that the new view
  // starts as always allowed.
  unit.WriteConf("");
  Make();
  LoadPage(960, 544);
  ASSERT_EQ(kPluginAlwaysAllowed, view->plugin_permission());
  // Always allowed comes from the configuration and not from a decision about one page, so a new
  // load leaves it alone.
  view->OnLoadStarted();
  EXPECT_EQ(kPluginAlwaysAllowed, view->plugin_permission());
}

}  // namespace
}  // namespace qel::widget
