// The browser frame used as a person would: a page built from a resource
// document (the frame, a title text, an address box, back, forward and
// reload buttons and a progress bar), on the stand-in engine with a history
// and the virtual clock. Taps from an input script go through the whole
// input path (panels, the touch routing, the buttons' recognizers) to the
// frame's page, and ime lines type an address into the box through the
// UI's own IME session; the page's reports come back to the title, the
// address and the bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/resource/file/dual_string.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/ime/text_input_services.h"
#include "framework/widget/web/text/text_widget_classes.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "framework/widget/web/webview/web_widget_classes.h"
#include "framework/widget/web/webview/webview.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/shellutil/shell_util_testing.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/widget/classes/scripted_page_test.h"
#include "tests/framework/widget/web/text_menu/balloon_resource.h"
#include "tests/support/temp_unit.h"
#include "tests/support/web_engine/web_engine_stand_in.h"
#include "tests/support/widget_pages/page_builder.h"

namespace qel::widget {
namespace {

using testing::TestPageBuilder;
using tools::CxmlNode;

constexpr char kHome[] = "file:///app0/etc/contents/home.html";
constexpr char kNext[] = "file:///app0/etc/contents/next.html";

// Hears the frame's progress after the frame has set its bar, and keeps
// the bar's value then.
class BarWatcher : public WebviewOuterClient {
 public:
  void OnProgress(Webview* frame, uint32_t percent) override {
    if (Progressbar* bar = Progressbar::From(frame->Part(kWebviewProgressBar))) {
      values.push_back(bar->GetValue(0));
    }
  }
  std::vector<float> values;
};

std::string Narrow(const WString& text) {
  const String s = DualString(text).ToString();
  return std::string(s.Data(), s.Length());
}

// The UI start-up makes the IME session and edit menu every text box uses
// while these hooks are installed.
class TextInputStartUp {
 public:
  TextInputStartUp() { InstallTextInputServices(); }
  ~TextInputStartUp() { InstallTextInputHooks(TextInputHooks()); }
  TextInputStartUp(const TextInputStartUp&) = delete;
  TextInputStartUp& operator=(const TextInputStartUp&) = delete;
};

class WebviewScriptedTest : public testing::ScriptedPageTest {
 protected:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    platform::ResetWopcForTesting();
    platform::ResetShellUtilForTesting();
    platform::SetAppForegroundForTesting(true);
    SetTextQueueForTesting(&queue_);
    engine.SetKeepsHistory(true);
    RegisterPages();
    GetWidgetClassMap().clear();
    InstallTextWidgetHooks();
    InstallWebWidgetHooks();
    RegisterWidgetClasses();
    BuildBrowserPage();
  }
  void TearDown() override {
    if (TextBox* box = TextBox::From(page->FindChild(ResourceId("address"), 2))) {
      if (box->IsEditing()) (void)box->EndEdit();
    }
    builder_.reset();
    page->Destroy();
    ScriptedPageTest::TearDown();
    GetWidgetClassMap().clear();
    SetWebClassRegistrar(nullptr);
    SetTextClassRegistrar(nullptr);
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      (void)queue_.Pop(&layout);
    }
    SetTextQueueForTesting(nullptr);
    MainThreadCallQueue::Get().Drain();
    platform::ResetWopcForTesting();
    platform::ResetShellUtilForTesting();
  }

  // The home page follows a link to the next page 100 ms after it is first
  // shown (unless `link_followed` is set); each page reports its address.
  void RegisterPages() {
    qrt_test::WebPageScript home;
    home.title = "Home";
    home.UrlChanged(0, kHome);
    home.steps.push_back({100, [followed = link_followed](qrt_test::StandInWebView& view) {
                            if (*followed) return;
                            *followed = true;
                            (void)view.LoadUrl(kNext, sizeof(kNext) - 1);
                          }});
    engine.RegisterPage(kHome, home);
    qrt_test::WebPageScript next;
    next.title = "Next";
    next.UrlChanged(0, kNext);
    engine.RegisterPage(kNext, next);
  }

  static CxmlNode& Place(CxmlNode& widget, float x, float y, float w, float h) {
    widget.AddChild("layout_hint").FloatArray("pos", {x, y, 0.0f}).FloatArray("size", {w, h, 0.0f});
    return widget;
  }

  // The browser page: the title and address along the top, the page view
  // in the middle, the buttons and the bar along the bottom (screen y 502).
  // The frame binds its parts when its record is applied, as it is built:
  // the parts come before it in the page.
  void BuildBrowserPage() {
    CxmlNode root("resource");
    CxmlNode& description = root.AddChild("page");
    description.IdString("id", "browser");
    Place(description.AddChild("text").IdString("id", "title"), 0.0f, 250.0f, 900.0f, 30.0f);
    Place(description.AddChild("text_box").IdString("id", "address").Int("edit_mode", 1), 0.0f,
          210.0f, 900.0f, 30.0f);
    Place(description.AddChild("button").IdString("id", "back"), -300.0f, -230.0f, 120.0f,
          60.0f);
    Place(description.AddChild("button").IdString("id", "forward"), -150.0f, -230.0f, 120.0f,
          60.0f);
    Place(description.AddChild("button").IdString("id", "reload"), 0.0f, -230.0f, 120.0f, 60.0f);
    Place(description.AddChild("progressbar").IdString("id", "progress"), 300.0f, -230.0f,
          200.0f, 20.0f);

    CxmlNode& web = description.AddChild("webview");
    web.IdString("id", "web")
        .String("home_url", "file:///home.html")
        .HashOf("title_field", "title")
        .HashOf("url_field", "address")
        .HashOf("back_btn", "back")
        .HashOf("forward_btn", "forward")
        .HashOf("reload_btn", "reload")
        .HashOf("progressbar", "progress");
    Place(web, 0.0f, 0.0f, 960.0f, 360.0f);

    builder_ = std::make_unique<TestPageBuilder>(environment.get());
    ASSERT_EQ(kCxmlOk, builder_->Load(root));
    // The built page takes the place of the fixture's empty one.
    (void)environment->RemoveRootWidget(page);
    delete page;
    PageInterface* built = nullptr;
    ASSERT_EQ(kWidgetOk, builder_->BuildPage("browser", &built));
    page = static_cast<testing::FakePage*>(built);
    page->size_ = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    auto* camera = static_cast<testing::FakeCamera*>(page->camera);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    ASSERT_EQ(0, environment->AddRootWidget(page, 0, nullptr));
    environment->RebuildDrawOrder();
    frames = std::make_unique<testing::Frames>(environment.get());
    frames->AddScreen(page);

    frame = Webview::From(page->FindChild(ResourceId("web"), 2));
    ASSERT_NE(nullptr, frame);
    bar = Progressbar::From(page->FindChild(ResourceId("progress"), 2));
    ASSERT_NE(nullptr, bar);
    (void)bar->SetMin(0.0f);
    (void)bar->SetMax(200.0f);
    frame->SetOuterClient(&watcher);
  }

  // A program frame, then the engine's and the text thread's work.
  void ProgramFrame() {
    ScriptedPageTest::ProgramFrame();
    MainThreadCallQueue::Get().Drain();
    engine.Pump();
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      if (queue_.Pop(&layout) == 0) (void)layout->Render(&fonts_, nullptr, nullptr);
    }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) ProgramFrame();
  }
  // Plays the script and runs frames (with the engine's and the text
  // thread's work) until `ms` after its start.
  void PlayFor(const std::string& script, uint32_t ms) {
    Play(script);
    const uint64_t end = start_ + static_cast<uint64_t>(ms) * 1000;
    while (platform::Clock::NowUs() < end) ProgramFrame();
  }
  // A tap at (x, y), then frames for `ms`.
  void Tap(int x, int y, uint32_t ms = 600) {
    PlayFor("20ms touch front 1:" + std::to_string(x) + "," + std::to_string(y) +
                "\n80ms touch front\n",
            ms);
  }

  std::string Text(const char* name) {
    WidgetBase* widget = page->FindChild(ResourceId(name), 2);
    if (widget == nullptr) return "(none)";
    WString text;
    (void)widget->GetString(&text);
    return Narrow(text);
  }
  size_t Count(const char* prefix) { return engine.Log().LinesStartingWith(prefix).size(); }

  qrt_test::TempUnit unit;
  qrt_test::WebEngineStandIn engine;
  TextInputStartUp text_input;
  qrt_test::ScopedWebEngineStartUp start{&engine};
  testing::BalloonResource balloons;
  TextQueue queue_;
  qel_test::FakeFontRasterizer fonts_;
  std::unique_ptr<TestPageBuilder> builder_;
  BarWatcher watcher;
  std::shared_ptr<bool> link_followed = std::make_shared<bool>(false);
  Webview* frame = nullptr;
  Progressbar* bar = nullptr;
};

constexpr int kBackX = 180;
constexpr int kForwardX = 330;
constexpr int kReloadX = 480;
constexpr int kButtonsY = 502;

TEST_F(WebviewScriptedTest, TheHomePageFillsTheTitleAddressAndBar) {
  RunFrames(5);
  ASSERT_NE(nullptr, frame->child()->GetView()) << "the frame's page view got its engine view";
  EXPECT_EQ(1u, engine.Log().LinesStartingWith(std::string("LoadUrl \"") + kHome).size());
  EXPECT_EQ("Home", Text("title"));
  EXPECT_EQ("file:///home.html", Text("address"));
  // The load's start and end: 30 % and 100 % of the bar's 0 .. 200.
  EXPECT_EQ((std::vector<float>{60.0f, 200.0f}), watcher.values);
  EXPECT_FLOAT_EQ(200.0f, bar->GetValue(0));
}

TEST_F(WebviewScriptedTest, BackForwardAndReloadAreTapped) {
  // The home page, then the link it follows.
  const uint64_t begin = platform::Clock::NowUs();
  while (platform::Clock::NowUs() < begin + 400000) ProgramFrame();
  ASSERT_EQ("Next", Text("title"));
  ASSERT_EQ("file:///next.html", Text("address"));
  ASSERT_TRUE(frame->child()->CanGoBack());
  ASSERT_FALSE(frame->child()->CanGoForward());

  struct Step {
    const char* name;
    int x;
    const char* call;
    const char* title;
    const char* address;
    bool back;
    bool forward;
  };
  const Step steps[] = {
      {"back", kBackX, "GoBack", "Home", "file:///home.html", false, true},
      {"forward", kForwardX, "GoForward", "Next", "file:///next.html", true, false},
      {"reload", kReloadX, "Reload", "Next", "file:///next.html", true, false},
      // Nothing after the last page: the tap reaches the core, not the
      // engine.
      {"forward at the end", kForwardX, "GoForward", "Next", "file:///next.html", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const size_t calls = Count(step.call);
    const size_t loads = Count("> OnLoadStarted");
    const bool moves = step.back != frame->child()->CanGoBack() ||
                       step.forward != frame->child()->CanGoForward() ||
                       std::string(step.call) == "Reload";
    watcher.values.clear();
    Tap(step.x, kButtonsY);
    EXPECT_EQ(calls + (moves ? 1 : 0), Count(step.call));
    EXPECT_EQ(loads + (moves ? 1 : 0), Count("> OnLoadStarted"));
    EXPECT_EQ(step.title, Text("title"));
    EXPECT_EQ(step.address, Text("address"));
    EXPECT_EQ(step.back, frame->child()->CanGoBack());
    EXPECT_EQ(step.forward, frame->child()->CanGoForward());
    if (moves) {
      EXPECT_EQ((std::vector<float>{60.0f, 200.0f}), watcher.values);
    }
  }
}

TEST_F(WebviewScriptedTest, AnAddressTypedIntoTheBoxIsLoaded) {
  *link_followed = true;  // the page stays at home until the address is typed
  RunFrames(5);
  ASSERT_EQ("file:///home.html", Text("address"));
  auto* box = TextBox::From(page->FindChild(ResourceId("address"), 2));
  ASSERT_NE(nullptr, box);
  // A tap right of the text puts the caret at its end and opens the
  // keyboard; "home.html" goes, "next.html" comes, and the keyboard's
  // reveal hands the address to the frame.
  std::string script =
      "20ms touch front 1:900,62\n"
      "90ms touch front\n"
      "400ms ime backspace\n";
  for (int i = 1; i < 9; ++i) script += "+40ms ime backspace\n";
  script += "+40ms ime insert \"next.html\"\n+40ms ime reveal\n";
  PlayFor(script, 1200);
  EXPECT_EQ(1u, engine.Log().LinesStartingWith(std::string("LoadUrl \"") + kNext).size());
  EXPECT_FALSE(box->IsEditing()) << "the frame ended the edit";
  EXPECT_EQ("Next", Text("title"));
  EXPECT_EQ("file:///next.html", Text("address"));
}

}  // namespace
}  // namespace qel::widget
