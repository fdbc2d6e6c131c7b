// The browser frame on the stand-in engine: its child page view, the bound
// parts, the buttons and the address field driving the page, and the page's
// title, address and progress coming back to the parts.
#include "framework/widget/web/webview/webview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resource/file/dual_string.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"

namespace qel::widget {
namespace {

using test::Narrow;

// A part that keeps the text it is given.
class TextPart : public WidgetBase {
 public:
  explicit TextPart(WidgetBase* parent) : WidgetBase(parent) {}
  int32_t SetString(const char16_t* text) override {
    value = WString(text);
    return 0;
  }
  int32_t GetString(WString* out) override {
    *out = value;
    return 0;
  }
  std::string Text() const {
    const DualString d(value);
    return Narrow(&d);
  }
  WString value;
};

class WebviewTest : public test::WebCoreTest {
 protected:
  WebviewTest() {
    root = new WidgetBase(nullptr);
    frame = new Webview(root, 0);
    (void)frame->SetSize(Vector4(960, 544, 0, 0));
  }
  ~WebviewTest() override {
    if (frame != nullptr) {
      frame->Destroy();
      delete frame;
    }
    delete root;
  }
  void Fire(WidgetBase* part, int32_t id) {
    WidgetEvent event(0x1002, 0, 0, 0, 0, 0, 0, 0);
    (void)part->FireCallback(id, &event);
  }
  void Register(const char* url, const char* title) {
    qrt_test::WebPageScript page;
    page.Progress(0, 50).UrlChanged(0, url).TitleChanged(0, title).History(0, true, true);
    engine_.RegisterPage(url, page);
  }

  WidgetBase* root = nullptr;
  Webview* frame = nullptr;
};

TEST_F(WebviewTest, TheFrameMakesItsPageViewAndAsksForAnEngineView) {
  EXPECT_STREQ("webview", frame->GetTypeName());
  ASSERT_NE(nullptr, frame->child());
  EXPECT_EQ(frame, frame->child()->parent_);
  EXPECT_EQ(static_cast<WebPageClient*>(frame), frame->child()->GetPageClient());
  EXPECT_NE(0u, frame->accepted_mask_ & 0x7410u);
  EXPECT_EQ(1u, frame->mode_word_ & 0xF);
  Drain();
  EXPECT_NE(nullptr, frame->child()->GetView());
}

TEST_F(WebviewTest, BindingKeepsTheFirstWidgetOfAKindAndRefusesUnknownKinds) {
  auto* first = new TextPart(root);
  auto* second = new TextPart(root);
  EXPECT_EQ(0, frame->BindPart(first, kWebviewTitleField, 0));
  EXPECT_EQ(0, frame->BindPart(second, kWebviewTitleField, 0));
  EXPECT_EQ(first, frame->Part(kWebviewTitleField));
  EXPECT_EQ(-1, frame->BindPart(second, 6, 0));
  EXPECT_EQ(1u, frame->part_count());
  frame->UnbindPart(kWebviewTitleField);
  EXPECT_EQ(0u, frame->part_count());
  EXPECT_EQ(nullptr, frame->Part(kWebviewTitleField));
}

TEST_F(WebviewTest, ProgressMapsOntoTheBarsRange) {
  auto* bar = new Progressbar(root, 0);
  (void)bar->SetMax(200.0f);
  (void)bar->SetMin(0.0f);
  ASSERT_EQ(0, frame->BindPart(bar, kWebviewProgressBar, 0));
  struct Case {
    uint32_t percent;
    float value;
  };
  const Case cases[] = {{0, 0.0f}, {30, 60.0f}, {99, 198.0f}, {100, 200.0f}, {250, 200.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    frame->OnProgress(c.percent);
    EXPECT_FLOAT_EQ(c.value, bar->GetValue(0));
  }
}

TEST_F(WebviewTest, ThePageFillsTheTitleAndAddressAndTheButtonsDriveIt) {
  auto* title = new TextPart(root);
  auto* address = new TextPart(root);
  auto* back = new WidgetBase(root);
  auto* forward = new WidgetBase(root);
  auto* reload = new WidgetBase(root);
  auto* bar = new Progressbar(root, 0);
  (void)bar->SetMax(100.0f);
  ASSERT_EQ(0, frame->BindPart(title, kWebviewTitleField, 1));
  ASSERT_EQ(0, frame->BindPart(address, kWebviewUrlField, 1));
  ASSERT_EQ(0, frame->BindPart(back, kWebviewBackButton, 1));
  ASSERT_EQ(0, frame->BindPart(forward, kWebviewForwardButton, 1));
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 1));
  ASSERT_EQ(0, frame->BindPart(bar, kWebviewProgressBar, 1));
  Register("file:///app0/etc/contents/home.html", "Home");
  Register("file:///app0/etc/contents/next.html", "Next");
  Drain();

  const Uri home = test::MakeUri("file:///home.html");
  ASSERT_EQ(kWebOk, frame->child()->LoadUrl(&home));
  Drain();
  engine_.RunFrames(3);
  EXPECT_EQ("Home", title->Text());
  EXPECT_EQ("file:///home.html", address->Text());
  EXPECT_FLOAT_EQ(50.0f, bar->GetValue(0));

  // The address typed into the field is loaded.
  address->value = WString(u"file:///next.html");
  Fire(address, kWebviewUrlEnteredCallback);
  Drain();
  engine_.RunFrames(3);
  EXPECT_EQ("Next", title->Text());
  EXPECT_EQ(1u, Lines("LoadUrl \"file:///app0/etc/contents/next.html\"").size());

  Fire(back, kWebviewDecideCallback);
  Fire(forward, kWebviewDecideCallback);
  Fire(reload, kWebviewDecideCallback);
  Drain();
  EXPECT_FALSE(Lines("GoBack").empty());
  EXPECT_FALSE(Lines("GoForward").empty());
  EXPECT_FALSE(Lines("Reload").empty());
}

TEST_F(WebviewTest, UnbindingTakesBackTheCallbacks) {
  auto* reload = new WidgetBase(root);
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 0));
  Drain();
  frame->UnbindPart(kWebviewReloadButton);
  engine_.Log().Clear();
  Fire(reload, kWebviewDecideCallback);
  Drain();
  EXPECT_TRUE(Lines("Reload").empty());
  // The frame goes and the part stays: pressing it reaches nothing.
  ASSERT_EQ(0, frame->BindPart(reload, kWebviewReloadButton, 0));
  frame->Destroy();
  delete frame;
  frame = nullptr;
  Fire(reload, kWebviewDecideCallback);
  EXPECT_TRUE(Lines("Reload").empty());
}

TEST_F(WebviewTest, DestroyingTheFrameDestroysTheOwnedParts) {
  auto* title = new TextPart(root);
  auto* kept = new TextPart(root);
  ASSERT_EQ(0, frame->BindPart(title, kWebviewTitleField, 1));
  ASSERT_EQ(0, frame->BindPart(kept, kWebviewUrlField, 0));
  frame->Destroy();
  EXPECT_NE(0, title->delete_countdown_);
  EXPECT_EQ(0, kept->delete_countdown_);
  delete frame;
  frame = nullptr;
}

}  // namespace
}  // namespace qel::widget
