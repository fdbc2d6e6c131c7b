// The browser frame on the stand-in engine: its child page view, the bound
// parts, the buttons and the address field driving the page, and the page's
// title, address and progress coming back to the parts.
#include "framework/widget/web/webview/webview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/resource/file/dual_string.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/engine/web_view_records.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"

namespace qel::widget {
namespace {

using test::Narrow;

// A part that keeps the text it is given.
class TextPart : public WidgetBase {
 public:
  explicit TextPart(WidgetBase* parent) : WidgetBase(parent) {}
  // Stores the text for Text() to read back, so a test can see what the frame wrote to a bound
  // field without drawing anything.
  int32_t SetString(const char16_t* text) override {
    value = WString(text);
    return 0;
  }
  // Hands back value, so a test can play the user's typing by assigning value directly and then
  // firing the field's callback.
  int32_t GetString(WString* out) override {
    *out = value;
    return 0;
  }
  // Goes through DualString to turn the 16-bit text into a narrow string, which lets the tests
  // compare with plain literals.
  std::string Text() const {
    const DualString d(value);
    return Narrow(&d);
  }
  WString value;
};

// An outer client that records each call as "slot name args", and the
// frame it was given.
class RecordingOuter : public WebviewOuterClient {
 public:
  // The number at the start of each recorded line is part of the text the tests compare, so a
  // change here has to be made in the expected strings as well.
  void OnLoadStarted(Webview* f) override { Add(f, "2 OnLoadStarted"); }
  void OnLoadFinished(Webview* f) override { Add(f, "3 OnLoadFinished"); }
  void OnLoadState(Webview* f, uint32_t state) override {
    Add(f, "4 OnLoadState " + std::to_string(state));
  }
  void OnLoadError(Webview* f, int32_t code, const DualString* text) override {
    Add(f, "5 OnLoadError " + std::to_string(code) + " " + Narrow(text));
  }
  void OnPageBegin(Webview* f) override { Add(f, "6 OnPageBegin"); }
  void OnViewCreated(Webview* f) override { Add(f, "7 OnViewCreated"); }
  void OnProgress(Webview* f, uint32_t percent) override {
    Add(f, "8 OnProgress " + std::to_string(percent));
  }
  void OnTitleChanged(Webview* f, const DualString* title) override {
    Add(f, "9 OnTitleChanged " + Narrow(title));
  }
  void OnUrlChanged(Webview* f, const Uri* uri) override {
    Add(f, "10 OnUrlChanged " + test::UriText(*uri));
  }
  // Answers one more than it was given, so a test can tell that the answer came from this client:
  // 7 comes back as 8, while a frame with no outer client answers 0.
  uint32_t OnStatusValue(Webview* f, uint32_t value) override {
    Add(f, "11 OnStatusValue " + std::to_string(value));
    return value + 1;
  }
  // The cast to int keeps the lines short: 12.0f is recorded as "12" where std::to_string on the
  // float would give "12.000000".
  void OnDocumentOffset(Webview* f, float x, float y) override {
    Add(f, "12 OnDocumentOffset " + std::to_string(static_cast<int>(x)) + " " +
               std::to_string(static_cast<int>(y)));
  }
  // The reference count is read inside the call because the record passed in holds its own
  // reference only while it lives. An image without a surface counts as 0.
  void OnPageImage(Webview* f, const WebPageImage* image) override {
    Add(f, "13 OnPageImage " + test::UriText(image->uri));
    image_record = image;
    references_during_call = image->surface != nullptr ? image->surface->RefCount() : 0;
  }
  // Records only how many items the focus record holds, not their texts.
  void OnFocusInfo(Webview* f, const WebFocusInfo* info) override {
    Add(f, "14 OnFocusInfo " + std::to_string(info->items.Count()));
  }
  void OnOpenUrl(Webview* f, const Uri* uri) override {
    Add(f, "15 OnOpenUrl " + test::UriText(*uri));
  }
  void OnNavigationBlocked(Webview* f) override { Add(f, "16 OnNavigationBlocked"); }
  void OnPageInfo(Webview* f, const Uri* uri, const DualString* title) override {
    Add(f, "17 OnPageInfo " + test::UriText(*uri) + " " + Narrow(title));
  }
  void OnNotice(Webview* f, uint32_t value) override {
    Add(f, "18 OnNotice " + std::to_string(value));
  }
  void OnDismiss(Webview* f) override { Add(f, "19 OnDismiss"); }
  void OnHistoryChanged(Webview* f, uint8_t back, uint8_t forward) override {
    Add(f, "20 OnHistoryChanged " + std::to_string(back) + " " + std::to_string(forward));
  }
  void OnTextAreaActive(Webview* f, int32_t first, int32_t second) override {
    Add(f, "21 OnTextAreaActive " + std::to_string(first) + " " + std::to_string(second));
  }
  void OnTextAreaInactive(Webview* f, int32_t first, int32_t second) override {
    Add(f, "22 OnTextAreaInactive " + std::to_string(first) + " " + std::to_string(second));
  }

  // Grows frames and calls together, so the same index in both describes one call. A test that
  // pairs them has to clear both.
  void Add(Webview* f, std::string line) {
    frames.push_back(f);
    calls.push_back(std::move(line));
  }
  std::vector<Webview*> frames;
  std::vector<std::string> calls;
  // Kept to compare addresses only. The record is a copy that has let go of its surface by the
  // time the call returns, so it must not be read afterwards.
  const WebPageImage* image_record = nullptr;
  uint32_t references_during_call = 0;
};

// Every test starts with a root widget and a 960 by 544 frame under it. The engine view the frame
// asks for at construction is still pending at that point and arrives with the first Drain().
class WebviewTest : public test::WebCoreTest {
 protected:
  WebviewTest() {
    root = NewForTest<WidgetBase>(nullptr);
    frame = NewForTest<Webview>(root, 0);
    (void)frame->SetSize(Vector4(960, 544, 0, 0));
  }
  // The frame is destroyed and deleted before the root it sits under. A test that deletes the
  // frame itself must set the pointer to null, or this would do it a second time.
  ~WebviewTest() override {
    if (frame != nullptr) {
      frame->Destroy();
      delete frame;
    }
    delete root;
  }
  // Runs whatever callback is registered on the part for this id, as a press would, without going
  // through touch input. With nothing registered the call has no effect, which the unbinding test
  // relies on.
  void Fire(WidgetBase* part, int32_t id) {
    WidgetEvent event(0x1002, 0, 0, 0, 0, 0, 0, 0);
    (void)part->FireCallback(id, &event);
  }
  // Scripts a page that reports progress 50, its address, its title and history in both
  // directions. The expected bar value of 50 and the line "20 OnHistoryChanged 1 1" come from
  // here.
  void Register(const char* url, const char* title) {
    qrt_test::WebPageScript page;
    page.Progress(0, 50).UrlChanged(0, url).TitleChanged(0, title).History(0, true, true);
    engine_.RegisterPage(url, page);
  }
  // Registers the home page and loads it through the frame's page view.
  void LoadHome() {
    Register("file:///app0/etc/contents/home.html", "Home");
    // Lets the engine view requested at construction arrive before the page is loaded into it.
    Drain();
    const Uri home = test::MakeUri("file:///home.html");
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_EQ(kWebOk, frame->child()->LoadUrl(&home));
    Drain();
    engine_.RunFrames(3);
  }

  WidgetBase* root = nullptr;
  // Null once a test has destroyed and deleted the frame itself.
  Webview* frame = nullptr;
};

TEST_F(WebviewTest, TheFrameMakesItsPageViewAndAsksForAnEngineView) {
  EXPECT_STREQ("webview", frame->GetTypeName());
  ASSERT_NE(nullptr, frame->child());
  EXPECT_EQ(frame, frame->child()->parent_);
  EXPECT_EQ(static_cast<WebPageClient*>(frame), frame->child()->GetPageClient());
  // Passes when at least one of the bits in 0x7410 is set, not only when all of them are.
  EXPECT_NE(0u, frame->accepted_mask_ & 0x7410u);
  EXPECT_EQ(1u, frame->mode_word_ & 0xF);
  Drain();
  EXPECT_NE(nullptr, frame->child()->GetView());
}

TEST_F(WebviewTest, BindingKeepsTheFirstWidgetOfAKindAndRefusesUnknownKinds) {
  auto* first = NewForTest<TextPart>(root);
  auto* second = NewForTest<TextPart>(root);
  EXPECT_EQ(0, frame->BindPart(first, kWebviewTitleField, 0));
  // The second widget gets the same 0 as the first although it is not taken: Part() still answers
  // the first and the count stays at 1. The return value therefore does not tell which widget is
  // bound; only an unknown kind gives -1.
  EXPECT_EQ(0, frame->BindPart(second, kWebviewTitleField, 0));
  EXPECT_EQ(first, frame->Part(kWebviewTitleField));
  EXPECT_EQ(-1, frame->BindPart(second, 6, 0));
  EXPECT_EQ(1u, frame->part_count());
  // Unbinding names the kind, not the widget, and leaves the place empty.
  frame->UnbindPart(kWebviewTitleField);
  EXPECT_EQ(0u, frame->part_count());
  EXPECT_EQ(nullptr, frame->Part(kWebviewTitleField));
}

TEST_F(WebviewTest, ProgressMapsOntoTheBarsRange) {
  // The range runs from 0 to 200 rather than to 100, so a percentage copied to the bar unscaled
  // would fail.
  auto* bar = NewForTest<Progressbar>(root, 0);
  (void)bar->SetMax(200.0f);
  (void)bar->SetMin(0.0f);
  ASSERT_EQ(0, frame->BindPart(bar, kWebviewProgressBar, 0));
  struct Case {
    uint32_t percent;
    float value;
  };
  // The value is the percentage of the bar's range: 30 percent of 200 is 60 and 99 percent is 198.
  // Anything above 100 counts as 100, so 250 still gives 200.
  const Case cases[] = {{0, 0.0f}, {30, 60.0f}, {99, 198.0f}, {100, 200.0f}, {250, 200.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    frame->OnProgress(c.percent);
    EXPECT_FLOAT_EQ(c.value, bar->GetValue(0));
  }
}

TEST_F(WebviewTest, ThePageFillsTheTitleAndAddressAndTheButtonsDriveIt) {
  auto* title = NewForTest<TextPart>(root);
  auto* address = NewForTest<TextPart>(root);
  auto* back = NewForTest<WidgetBase>(root);
  auto* forward = NewForTest<WidgetBase>(root);
  auto* reload = NewForTest<WidgetBase>(root);
  auto* bar = NewForTest<Progressbar>(root, 0);
  (void)bar->SetMax(100.0f);
  // The last argument 1 hands the part over to the frame, which destroys it together with itself;
  // with 0 the part stays the caller's.
  ASSERT_EQ(0, frame->BindPart(title, kWebviewTitleField, 1));
  ASSERT_EQ(0, frame->BindPart(address, kWebviewUrlField, 1));
  ASSERT_EQ(0, frame->BindPart(back, kWebviewBackButton, 1));
  ASSERT_EQ(0, frame->BindPart(forward, kWebviewForwardButton, 1));
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 1));
  ASSERT_EQ(0, frame->BindPart(bar, kWebviewProgressBar, 1));
  // The second page has to be known to the engine before its address is entered further down.
  Register("file:///app0/etc/contents/next.html", "Next");
  LoadHome();
  EXPECT_EQ("Home", title->Text());
  EXPECT_EQ("file:///home.html", address->Text());
  EXPECT_FLOAT_EQ(50.0f, bar->GetValue(0));

  // The address typed into the field is loaded.
  address->value = WString(u"file:///next.html");
  // Assigning the text alone loads nothing; this callback makes the frame read the field and start
  // the load.
  Fire(address, kWebviewUrlEnteredCallback);
  Drain();
  engine_.RunFrames(3);
  EXPECT_EQ("Next", title->Text());
  // Exactly one load under the full path: the address the page reports back into the field must
  // not start another.
  EXPECT_EQ(1u, Lines("LoadUrl \"file:///app0/etc/contents/next.html\"").size());

  // The script of both pages reports history in both directions, and each of the three presses has
  // to leave its own line in the engine's log.
  Fire(back, kWebviewDecideCallback);
  Fire(forward, kWebviewDecideCallback);
  Fire(reload, kWebviewDecideCallback);
  Drain();
  EXPECT_FALSE(Lines("GoBack").empty());
  EXPECT_FALSE(Lines("GoForward").empty());
  EXPECT_FALSE(Lines("Reload").empty());
}

TEST_F(WebviewTest, UnbindingTakesBackTheCallbacks) {
  auto* reload = NewForTest<WidgetBase>(root);
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 0));
  // The engine view must be there before the press. Without one a reload never reaches the engine,
  // and the empty log below would prove nothing about unbinding.
  Drain();
  frame->UnbindPart(kWebviewReloadButton);
  engine_.Log().Clear();
  Fire(reload, kWebviewDecideCallback);
  Drain();
  EXPECT_TRUE(Lines("Reload").empty());
  // The frame goes and the part stays: pressing it reaches nothing.
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 0));
  // Destroying the frame has to take its callback off the part, which outlives it. A callback left
  // behind would run into the deleted frame at the press below.
  frame->Destroy();
  delete frame;
  frame = nullptr;
  Fire(reload, kWebviewDecideCallback);
  EXPECT_TRUE(Lines("Reload").empty());
}

TEST_F(WebviewTest, DestroyingTheFrameDestroysTheOwnedParts) {
  auto* title = NewForTest<TextPart>(root);
  auto* kept = NewForTest<TextPart>(root);
  ASSERT_EQ(0, frame->BindPart(title, kWebviewTitleField, 1));
  ASSERT_EQ(0, frame->BindPart(kept, kWebviewUrlField, 0));
  frame->Destroy();
  // Destroy() only starts the countdown to deletion, so the owned part can still be read here,
  // while the part bound with 0 keeps a countdown of 0.
  EXPECT_NE(0, title->delete_countdown_);
  EXPECT_EQ(0, kept->delete_countdown_);
  delete frame;
  frame = nullptr;
}

TEST_F(WebviewTest, EveryPageEventIsPassedOnToTheOuterClientWithTheFrame) {
  RecordingOuter outer;
  frame->SetOuterClient(&outer);
  // The events go in through the WebPageClient interface, the one the child page view holds, so
  // the test takes the same way in as the page.
  WebPageClient* client = frame;
  const DualString text(String("t"));
  const Uri uri = test::MakeUri("http://a.invalid/");
  WebFocusInfo info(Rect(Vector2(), Vector2(1.0f, 1.0f)), 0.0f, 0.0f);
  (void)info.AddItem(1, String("x"));
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  // Number 13, OnPageImage, is not in the table because it needs a surface; the next test covers
  // it.
  const Case cases[] = {
      {[&] { client->OnLoadStarted(); }, "2 OnLoadStarted"},
      {[&] { client->OnLoadFinished(); }, "3 OnLoadFinished"},
      {[&] { client->OnLoadState(1); }, "4 OnLoadState 1"},
      {[&] { client->OnLoadError(404, &text); }, "5 OnLoadError 404 t"},
      {[&] { client->OnPageBegin(); }, "6 OnPageBegin"},
      {[&] { client->OnViewCreated(); }, "7 OnViewCreated"},
      {[&] { client->OnProgress(30); }, "8 OnProgress 30"},
      {[&] { client->OnTitleChanged(&text); }, "9 OnTitleChanged t"},
      {[&] { client->OnUrlChanged(&uri); }, "10 OnUrlChanged http://a.invalid/"},
      {[&] { EXPECT_EQ(8u, client->OnStatusValue(7)); }, "11 OnStatusValue 7"},
      {[&] { client->OnDocumentOffset(0.0f, 12.0f); }, "12 OnDocumentOffset 0 12"},
      {[&] { client->OnFocusInfo(&info); }, "14 OnFocusInfo 1"},
      {[&] { client->OnOpenUrl(&uri); }, "15 OnOpenUrl http://a.invalid/"},
      {[&] { client->OnNavigationBlocked(); }, "16 OnNavigationBlocked"},
      {[&] { client->OnPageInfo(&uri, &text); }, "17 OnPageInfo http://a.invalid/ t"},
      {[&] { client->OnNotice(5); }, "18 OnNotice 5"},
      {[&] { client->OnDismiss(); }, "19 OnDismiss"},
      {[&] { client->OnHistoryChanged(1, 0); }, "20 OnHistoryChanged 1 0"},
      {[&] { client->OnTextAreaActive(3, 4); }, "21 OnTextAreaActive 3 4"},
      {[&] { client->OnTextAreaInactive(5, 6); }, "22 OnTextAreaInactive 5 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    outer.calls.clear();
    outer.frames.clear();
    c.call();
    // Comparing the whole list also catches an event passed on twice or together with another one.
    EXPECT_EQ((std::vector<std::string>{c.line}), outer.calls);
    EXPECT_EQ((std::vector<Webview*>{frame}), outer.frames);
  }
  // The page's alert and confirm texts stay with the frame.
  outer.calls.clear();
  client->OnAlert(&text);
  client->OnConfirm(&text);
  EXPECT_TRUE(outer.calls.empty());
  // Without an outer client the status question answers 0.
  frame->SetOuterClient(nullptr);
  EXPECT_EQ(0u, client->OnStatusValue(7));
}

TEST_F(WebviewTest, ThePageImageIsPassedOnAsACopyHoldingItsOwnReference) {
  RecordingOuter outer;
  frame->SetOuterClient(&outer);
  // The surface works on this memory, so the array has to outlive it.
  uint32_t pixels[4] = {};
  Surface* surface = Surface::SurfaceOverMemory(2, 2, 4, 1, 1, pixels, 8, 1);
  ASSERT_NE(nullptr, surface);
  (void)surface->AddRef();
  {
    const WebPageImage image(surface, test::MakeUri("http://a.invalid/i.png"));
    // One reference is the test's own AddRef and one belongs to the image. During the call the
    // frame's copy adds a third, and afterwards the count is back at 2.
    ASSERT_EQ(2u, surface->RefCount());
    static_cast<WebPageClient*>(frame)->OnPageImage(&image);
    EXPECT_EQ((std::vector<std::string>{"13 OnPageImage http://a.invalid/i.png"}), outer.calls);
    // A different address shows that the client was given a copy and not the caller's record.
    EXPECT_NE(&image, outer.image_record);
    EXPECT_EQ(3u, outer.references_during_call);
    EXPECT_EQ(2u, surface->RefCount()) << "the copy let go of its reference";
  }
  (void)surface->Release();
}

TEST_F(WebviewTest, ALoadedPageReachesTheOuterClientThroughTheFrame) {
  RecordingOuter outer;
  frame->SetOuterClient(&outer);
  auto* title = NewForTest<TextPart>(root);
  ASSERT_EQ(0, frame->BindPart(title, kWebviewTitleField, 1));
  LoadHome();
  EXPECT_EQ("Home", title->Text());
  // Looks for a line anywhere in the list, since a real load also reports other events and their
  // order is not the point here.
  const auto has = [&](const std::string& line) {
    return std::find(outer.calls.begin(), outer.calls.end(), line) != outer.calls.end();
  };
  EXPECT_TRUE(has("2 OnLoadStarted"));
  EXPECT_TRUE(has("8 OnProgress 50"));
  EXPECT_TRUE(has("9 OnTitleChanged Home"));
  EXPECT_TRUE(has("10 OnUrlChanged file:///home.html"));
  EXPECT_TRUE(has("20 OnHistoryChanged 1 1"));
  for (Webview* f : outer.frames) EXPECT_EQ(frame, f);
  // Destroying the frame forgets the outer client.
  frame->Destroy();
  // Checked between Destroy() and delete, while the frame can still be read.
  EXPECT_EQ(nullptr, frame->outer_client());
  delete frame;
  frame = nullptr;
}

TEST_F(WebviewTest, RearTouchIsSetOnTheFrameAndItsPageView) {
  // On comes before off, so that the second round really has something to switch off.
  for (const uint8_t on : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(on));
    frame->SetRearTouchEnabled(on);
    EXPECT_EQ(on, frame->IsRearTouchEnabled());
    EXPECT_EQ(on, frame->child()->IsRearTouchEnabled());
  }
}

TEST_F(WebviewTest, ReloadBeforeTheEngineViewArrivesAsksForNoSecondView) {
  auto* reload = NewForTest<WidgetBase>(root);
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 1));
  ASSERT_EQ(1, engine_.PendingRequests()) << "the frame asked for a view when it was made";
  // The press comes while the request is still pending. It must neither ask for another view nor
  // be kept for later: after Drain() there is one view and no reload.
  Fire(reload, kWebviewDecideCallback);
  EXPECT_EQ(1, engine_.PendingRequests());
  Drain();
  EXPECT_EQ(1u, engine_.Views().size());
  EXPECT_TRUE(Lines("Reload").empty()) << "there was no view to reload";
  // With the view there the press reaches it.
  Fire(reload, kWebviewDecideCallback);
  // No Drain() is needed here, because with the view present the press goes straight through to
  // the engine.
  EXPECT_EQ(1u, Lines("Reload").size());
}

}  // namespace
}  // namespace qel::widget
