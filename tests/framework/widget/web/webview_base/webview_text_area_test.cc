// Page text fields in the web view on the stand-in engine and the virtual
// clock: the placeholder over a focused field, the text-area states and
// their order, the keyboard opened at the next draw and polled once a frame,
// the edits handed to the engine's text input with their run arrays, the
// end of an edit decided or cancelled, fields the host edits itself, and a
// field typed into from an input script through the real IME bridge and
// client.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/text_input_services.h"
#include "framework/widget/web/ime/web_text_input_interface.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"

namespace qel::widget {
namespace {

using test::MakeUri;

// The expected log lines below carry this id as the literal 77, and a second field uses kFieldId +
// 1, which is logged as 78. Changing the value means changing those strings too.
constexpr uint32_t kFieldId = 77;
constexpr char kPageUrl[] = "file:///app0/etc/contents/index.html";

// A keyboard bridge that records what the view asks of it into the engine's
// log, so that its calls line up with the engine's.
class RecordingBridge : public WebTextInputInterface {
 public:
  // The log is borrowed and has to outlive the bridge. In the fixture it belongs to the engine
  // member.
  explicit RecordingBridge(qrt_test::WebCallLog* log) : log_(log) {}
  int32_t Open(WebTextAreaTarget* target) override {
    log_->Call("bridge.Open").Pointer(target).End();
    return 0;
  }
  // The flag is logged as a number, so "bridge.Close 1 ptr" is a close that keeps the keyboard for
  // the next field and "bridge.Close 0 ptr" one that lets it go.
  int32_t Close(uint8_t keep_open, WebTextAreaTarget* target) override {
    log_->Call("bridge.Close").Int(keep_open).Pointer(target).End();
    return 0;
  }
  int32_t Poll(WebTextAreaTarget* target) override {
    log_->Call("bridge.Poll").Pointer(target).End();
    return 0;
  }
  // This is the one bridge call that writes no line, so a test that compares whole lists of lines
  // does not notice whether the view queried the target.
  uint32_t QueryTarget(WebTextAreaTarget* target) override { return 0; }

 private:
  qrt_test::WebCallLog* log_;
};

// The page client's text-area notices, into the engine's log as well.
class TextAreaPageClient : public test::RecordingPageClient {
 public:
  explicit TextAreaPageClient(qrt_test::WebCallLog* log) : log_(log) {}
  void OnTextAreaActive(int32_t first, int32_t second) override {
    log_->Call("page.OnTextAreaActive").Int(first).Int(second).End();
  }
  void OnTextAreaInactive(int32_t first, int32_t second) override {
    log_->Call("page.OnTextAreaInactive").Int(first).Int(second).End();
  }

 private:
  qrt_test::WebCallLog* log_;
};

// kNone adds nothing to the start-up parameters, kRecording puts the logging bridge into them, and
// kStartUp installs the text-input hooks instead and leaves the bridge to the start-up.
enum class Bridge { kNone, kRecording, kStartUp };

// A test calls StartUp, then MakeViewWithPage, then drives the view by Focus, Draw and
// UpdateDrawObjs or by whole Frame calls, and compares EditLines with the calls it expects. The
// engine, the recording bridge and the page client all write into one log, which is what lets a
// test check the order of calls across the three.
class WebviewTextAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    platform::ResetWopcForTesting();
    platform::SetAppForegroundForTesting(true);
    (void)tovThreadDelay(1000000);
    // Calls still queued from before the test run here, while there is no view yet, and not inside
    // the first drain of MakeViewWithPage.
    MainThreadCallQueue::Get().Drain();
    root = NewForTest<WidgetBase>(nullptr);
  }
  void TearDown() override {
    // The order matters: the view goes before the root it was created under, queued calls are run
    // before the root is deleted, and the UI system ends only after both. A test that has deleted
    // the view itself must have set the pointer to null, or it would be destroyed twice.
    if (view != nullptr) Drop();
    MainThreadCallQueue::Get().Drain();
    delete root;
    if (started) (void)UiSystemTerm();
    InstallTextInputHooks(TextInputHooks());
    platform::ResetWopcForTesting();
    platform::ResetInputForTesting();
  }

  // The UI start-up with the engine and the chosen bridge (kStartUp: the
  // one the text-input services make, over the real IME client).
  void StartUp(Bridge bridge) {
    if (bridge == Bridge::kStartUp) InstallTextInputServices();
    qrt_test::InstallWebEngine(&params, &engine);
    // The bridge has to be in the parameters before UiSystemInit is given them.
    if (bridge == Bridge::kRecording) params.imeEventBridge = &recording;
    ASSERT_EQ(0, UiSystemInit(&params));
    // Reached only when the start-up succeeded, since a failed ASSERT returns from this helper.
    // TearDown then leaves out UiSystemTerm for a system that never came up.
    started = true;
  }
  // A view with a loaded page whose document has the engine's text input;
  // `steps` adds the page's timed steps.
  void MakeViewWithPage(const std::function<void(qrt_test::WebPageScript&)>& steps = {}) {
    view = NewForTest<WebviewBase>(root, 0);
    ASSERT_EQ(0, view->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f)));
    view->SetPageClient(&client);
    qrt_test::WebPageScript page;
    page.width = 960;
    page.height = 1200;
    page.text_input = true;
    // The extra steps are added before RegisterPage is handed the script.
    if (steps) steps(page);
    engine.RegisterPage(kPageUrl, page);
    const Uri uri = MakeUri("file:///index.html");
    ASSERT_EQ(kWebOk, view->LoadUrl(&uri));
    MainThreadCallQueue::Get().Drain();
    MainThreadCallQueue::Get().Drain();
    ASSERT_NE(nullptr, view->GetDocumentWidget());
    ASSERT_NE(nullptr, TextInput());
    ASSERT_EQ(TextInput(), view->text_input());
    // The lines of the load are dropped, so the lists in the tests start at the first focus.
    engine.Log().Clear();
  }
  void Drop() {
    view->Destroy();
    delete view;
    view = nullptr;
  }
  // Looked up anew at each call and not owned. It needs a view in the engine, so it is usable only
  // once a page has been loaded.
  qrt_test::StandInTextInput* TextInput() { return engine.LastView()->text_input(); }
  void Focus(int32_t x = 100, int32_t y = 200, int32_t w = 300, int32_t h = 40,
             const char* text = "", uint8_t by_host = 0) {
    // The length is measured up to the first zero byte, and text must not be null. Cases with a
    // null pointer, an embedded zero or a length of their own call OnTextAreaFocus directly.
    view->OnTextAreaFocus(text, static_cast<uint32_t>(std::string(text).size()), 0, 0x30, 2,
                          by_host, x, y, w, h, kFieldId);
  }
  // One program frame: time passes, the engine runs, the view updates its
  // draw objects and draws.
  void Frame() {
    // The engine runs first, so a focus it raises is already known to the draw of the same frame.
    // Polling belongs to UpdateDrawObjs and opening to Draw, so a keyboard opened in one frame is
    // first polled in the next.
    engine.RunFrames(1);
    view->UpdateDrawObjs();
    (void)view->Draw(nullptr);
  }
  int32_t TextAreaWidgets() {
    int32_t n = 0;
    const ResourceId id(kTextAreaWidgetName);
    for (WidgetBase* child = view->GetChildContainer()->first_child_; child != nullptr;
         child = child->next_sibling_) {
      // A replaced placeholder can stay in the child list while its deletion counts down. Skipping
      // a non-zero countdown leaves just the live one: after two focuses the answer is 1, not 2.
      if (child->id_ == id && child->delete_countdown_ == 0) ++n;
    }
    return n;
  }
  std::vector<std::string> Lines() { return engine.Log().Lines(); }
  // The log's lines from these calls on (SendKeyEvent, TextInput., bridge.,
  // page., placeholder).
  std::vector<std::string> EditLines() {
    std::vector<std::string> out;
    for (const std::string& line : engine.Log().Lines()) {
      for (const char* prefix :
           {"SendKeyEvent", "TextInput.", "bridge.", "page.", "placeholder", "EditTextArea",
            "EndTextAreaEdit"}) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a starts-with test. Matching lines keep the log's order.
        if (line.rfind(prefix, 0) == 0) {
          out.push_back(line);
          break;
        }
      }
    }
    return out;
  }
  // One key press leaves three lines, with the event numbers 0, 2 and 1 in that order. The key
  // code follows, then 13 for code 13 and 0 for the other codes. KeyLines(8) starts with
  // "SendKeyEvent 0 8 0 0 -> 0".
  static std::vector<std::string> KeyLines(int32_t code) {
    const std::string c = std::to_string(code);
    const std::string ch = code == 13 ? "13" : "0";
    return {"SendKeyEvent 0 " + c + " " + ch + " 0 -> 0",
            "SendKeyEvent 2 " + c + " " + ch + " 0 -> 0",
            "SendKeyEvent 1 " + c + " " + ch + " 0 -> 0"};
  }
  // Logs the placeholder's destruction.
  void WatchPlaceholder() {
    WidgetBase* placeholder = view->GetTextAreaWidget();
    ASSERT_NE(nullptr, placeholder);
    DestroyCallback callback;
    // The lambda captures nothing, so the log travels as the callback's word and is cast back
    // here. The line it writes shows where in the end of an edit the placeholder goes.
    callback.function = [](WidgetBase*, uintptr_t word) {
      reinterpret_cast<qrt_test::WebCallLog*>(word)->Call("placeholder destroyed").End();
    };
    callback.word = reinterpret_cast<uintptr_t>(&engine.Log());
    (void)placeholder->destroy_callbacks_.PushBack(callback);
  }

  qrt_test::TempUnit unit;
  // Declared before the bridge and the client because their initialisers take the address of its
  // log. Members are built in this order and destroyed in reverse, so the log outlives both users.
  qrt_test::WebEngineStandIn engine;
  RecordingBridge recording{&engine.Log()};
  TextAreaPageClient client{&engine.Log()};
  UiSystemParams params;
  bool started = false;
  WidgetBase* root = nullptr;
  WebviewBase* view = nullptr;
};

TEST_F(WebviewTextAreaTest, AFocusedFieldOpensTheKeyboardAtTheNextDrawAndPollsItEachFrame) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  EXPECT_EQ(kTextAreaNeverEdited, view->text_area_state());
  Frame();
  EXPECT_TRUE(EditLines().empty()) << "nothing is polled before a field is focused";
  Focus();
  EXPECT_EQ(kTextAreaFocused, view->text_area_state());
  EXPECT_EQ(1, TextAreaWidgets());
  EXPECT_EQ((std::vector<std::string>{"page.OnTextAreaActive 1 0"}), EditLines());
  engine.Log().Clear();
  (void)view->Draw(nullptr);
  // The focus alone asks nothing of the bridge. This draw opens the keyboard and moves the state
  // on, which is why the second draw below has nothing left to open.
  EXPECT_EQ(kTextAreaEditing, view->text_area_state());
  EXPECT_EQ((std::vector<std::string>{"bridge.Open ptr"}), EditLines());
  engine.Log().Clear();
  (void)view->Draw(nullptr);
  EXPECT_TRUE(EditLines().empty()) << "opened once";
  for (int i = 0; i < 3; ++i) view->UpdateDrawObjs();
  EXPECT_EQ(std::vector<std::string>(3, "bridge.Poll ptr"), EditLines());
  engine.Log().Clear();
  view->EndTextAreaEdit(0);
  EXPECT_EQ(kTextAreaIdle, view->text_area_state());
  view->UpdateDrawObjs();
  (void)view->Draw(nullptr);
  EXPECT_EQ((std::vector<std::string>{"bridge.Close 0 ptr", "TextInput.EndEdit 77",
                                      "page.OnTextAreaInactive 1 0"}),
            EditLines())
      << "an idle view neither polls nor opens";
  // The next focus starts over.
  Focus();
  EXPECT_EQ(kTextAreaFocused, view->text_area_state());
}

TEST_F(WebviewTextAreaTest, WithoutABridgeAFocusMakesThePlaceholderButOpensNothing) {
  StartUp(Bridge::kNone);
  MakeViewWithPage();
  Focus();
  EXPECT_EQ(1, TextAreaWidgets());
  // With no bridge the focus does not advance the state, so the draws below find nothing to open,
  // although the placeholder exists and the page client was told.
  EXPECT_EQ(kTextAreaNeverEdited, view->text_area_state());
  Frame();
  Frame();
  EXPECT_EQ(kTextAreaNeverEdited, view->text_area_state());
  EXPECT_EQ((std::vector<std::string>{"page.OnTextAreaActive 1 0"}), EditLines());
  EXPECT_FALSE(ImeClient::IsOpen());
  // Ending needs the bridge; only the page client hears of it.
  engine.Log().Clear();
  view->EndTextAreaEdit(1);
  EXPECT_EQ((std::vector<std::string>{"page.OnTextAreaInactive 1 0"}), EditLines());
  // The end of the edit left the placeholder in place. It goes only with the view in TearDown.
  EXPECT_EQ(1, TextAreaWidgets());
}

TEST_F(WebviewTextAreaTest, OnePlaceholderAtATimeCentredOnTheFieldInEveryQuarter) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  struct Case {
    const char* name;
    int32_t x, y, w, h;
  };
  // The last case starts at y 900, below the 544 high view but inside the 1200 high page, so a
  // field that is scrolled out of sight must be placed by the same rule.
  const Case cases[] = {
      {"top left", 20, 30, 200, 40},      {"top right", 700, 10, 240, 30},
      {"bottom left", 10, 480, 120, 50},  {"bottom right", 600, 400, 300, 100},
      {"centre", 430, 252, 100, 40},      {"below the view", 100, 900, 500, 60},
  };
  DocumentWidget* document = view->GetDocumentWidget();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(c.x, c.y, c.w, c.h);
    ASSERT_EQ(1, TextAreaWidgets()) << "a new focus replaces the old placeholder";
    WidgetBase* placeholder = view->GetTextAreaWidget();
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(view->GetChildContainer(), placeholder->parent_);
    EXPECT_STREQ(kTextAreaWidgetName, placeholder->id_.name.CStr());
    float corners[4] = {};
    ASSERT_EQ(0, document->PageToView(Vector2(static_cast<float>(c.x), static_cast<float>(c.y)),
                                      Vector2(static_cast<float>(c.x + c.w),
                                              static_cast<float>(c.y + c.h)),
                                      corners));
    const Vector4& size = placeholder->GetSize(0);
    EXPECT_GT(size.x, 0.0f);
    EXPECT_GT(size.y, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(c.w), size.x) << "the page is shown unzoomed";
    EXPECT_FLOAT_EQ(static_cast<float>(c.h), size.y);
    const Vector4& place = placeholder->GetPosition(0);
    // The four floats are two opposite corners, x then y for each, so the means of 0 and 2 and of
    // 1 and 3 give the centre. The placeholder's position is its middle, not a corner.
    EXPECT_FLOAT_EQ((corners[0] + corners[2]) * 0.5f, place.x);
    EXPECT_FLOAT_EQ((corners[1] + corners[3]) * 0.5f, place.y);
    // View coordinates: x to the right, y up, from the document's centre.
    EXPECT_LT(std::fabs(place.x - (static_cast<float>(c.x) + c.w * 0.5f -
                                   document->GetSize(0).x * 0.5f)),
              0.5f);
  }
}

TEST_F(WebviewTextAreaTest, AFitZoomScalesTheLivePlaceholder) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  Focus(0, 0, 100, 20);
  Focus(100, 200, 300, 40);  // the first placeholder waits for its deletion
  WidgetBase* placeholder = view->GetTextAreaWidget();
  ASSERT_NE(nullptr, placeholder);
  // A 240 x 136 element in a 960 x 544 view: four times as large.
  view->OnFocusRect(100, 200, 240, 136, "a", 1, "", 0, kFocusModeFit);
  ASSERT_FLOAT_EQ(4.0f, view->zoom().x);
  const Vector4& size = placeholder->GetSize(0);
  // 300 x 40 times 4 is 1200 x 160. The replaced placeholder would have given 400 x 80, so the
  // numbers also tell which of the two the pointer stands for.
  EXPECT_FLOAT_EQ(1200.0f, size.x);
  EXPECT_FLOAT_EQ(160.0f, size.y);
}

TEST_F(WebviewTextAreaTest, TheFieldTextIsKeptOnlyWhenThereIsSome) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  struct Case {
    const char* name;
    const char* text;
    uint32_t length;
    std::u16string kept;
  };
  static const char kText[] = "hello";
  // The escape ends at the letter a, which is no octal digit, so the array holds a zero byte
  // followed by "abc". With a length of 4 the text must still count as empty because of its first
  // byte.
  static const char kEmptyFirst[] = "\0abc";
  const Case cases[] = {{"text", kText, 5, u"hello"},
                        {"its first bytes", kText, 3, u"hel"},
                        {"zero length", kText, 0, u""},
                        {"null", nullptr, 5, u""},
                        {"a first byte of 0", kEmptyFirst, 4, u""}};
  // One view serves all the cases, so the order has a use: "zero length" follows a field that kept
  // "hel" and must come out empty, which shows that old text does not survive a new focus.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OnTextAreaFocus(c.text, c.length, 0, 0, 0, 0, 0, 0, 10, 10, kFieldId);
    const WString wide = view->GetTextAreaText();
    EXPECT_EQ(c.kept, std::u16string(wide.Data(), wide.Length()));
    EXPECT_TRUE(view->text_area_text().Narrow().IsEmpty()) << "only the 16-bit side is set";
  }
}

TEST_F(WebviewTextAreaTest, EndingAnEditDecidedSendsEnterFirst) {
  struct Case {
    uint8_t decided;
    uint32_t state;  // the state the edit ends in
  };
  // The third case ends the edit before any draw, so the bridge was never opened. It is still told
  // to close, and the Enter key is still sent.
  const Case cases[] = {{1, kTextAreaEditing}, {0, kTextAreaEditing}, {1, kTextAreaFocused}};
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "decided " << int{c.decided} << " state " << c.state);
    Focus();
    if (c.state == kTextAreaEditing) (void)view->Draw(nullptr);
    ASSERT_EQ(c.state, view->text_area_state());
    WatchPlaceholder();
    // While editing, this turns on the option that the check at the end of the loop expects to be
    // off again. In the third case the height is ignored, because the keyboard is not open yet.
    view->OnImePanel(240);
    engine.Log().Clear();
    view->EndTextAreaEdit(c.decided);
    // Enter has to reach the page while the field is still being edited, so its three lines come
    // before the placeholder, the bridge and the text input are let go.
    std::vector<std::string> expected = c.decided != 0 ? KeyLines(13) : std::vector<std::string>{};
    for (const char* line : {"placeholder destroyed", "bridge.Close 0 ptr",
                             "TextInput.EndEdit 77", "page.OnTextAreaInactive 1 0"}) {
      expected.push_back(line);
    }
    EXPECT_EQ(expected, EditLines());
    EXPECT_EQ(kTextAreaIdle, view->text_area_state());
    EXPECT_EQ(0u, view->text_area_request_id());
    EXPECT_TRUE(view->GetTextAreaText().IsEmpty());
    EXPECT_EQ(0, TextAreaWidgets());
    EXPECT_EQ(0, view->avoid_obscured_area_) << "the content option is off again";
  }
  // Once idle, only the page client hears of another end.
  engine.Log().Clear();
  view->EndTextAreaEdit(1);
  EXPECT_EQ((std::vector<std::string>{"page.OnTextAreaInactive 1 0"}), EditLines());
}

TEST_F(WebviewTextAreaTest, TheKeyboardPanelCountsOnlyWhileEditing) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  Focus();
  view->OnImePanel(200);
  EXPECT_EQ(0, view->avoid_obscured_area_) << "state 2: the keyboard is not open yet";
  EXPECT_EQ(0.0f, view->obscured_height_);
  (void)view->Draw(nullptr);
  view->OnImePanel(200);
  EXPECT_EQ(1, view->avoid_obscured_area_);
  EXPECT_EQ(200.0f, view->obscured_height_);
  view->OnImePanel(260);
  // A new height replaces the former one: 260, not 200 + 260.
  EXPECT_EQ(260.0f, view->obscured_height_);
}

TEST_F(WebviewTextAreaTest, BlursKeepTheKeyboardOrEndTheEdit) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  // No placeholder: nothing to do.
  view->OnTextAreaBlur(0);
  view->OnTextAreaBlur(1);
  EXPECT_TRUE(EditLines().empty());
  Focus();
  (void)view->Draw(nullptr);
  engine.Log().Clear();
  view->OnTextAreaBlur(1);
  // Keeping the keyboard touches the bridge alone. The text input gets no EndEdit and the page
  // client hears nothing, so the edit is still open for the blur below, which ends it for good.
  EXPECT_EQ((std::vector<std::string>{"bridge.Close 1 ptr"}), EditLines());
  EXPECT_EQ(kTextAreaEditing, view->text_area_state()) << "until the edit ends";
  EXPECT_EQ(1, TextAreaWidgets());
  engine.Log().Clear();
  view->OnTextAreaBlur(0);
  EXPECT_EQ((std::vector<std::string>{"bridge.Close 0 ptr", "TextInput.EndEdit 77",
                                      "page.OnTextAreaInactive 1 0"}),
            EditLines());
  EXPECT_EQ(kTextAreaIdle, view->text_area_state());
  EXPECT_EQ(0, TextAreaWidgets());
}

TEST_F(WebviewTextAreaTest, AFieldTheHostEditsGoesToTheHost) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  Focus(10, 10, 100, 20, "abc", 1);
  EXPECT_TRUE(view->text_area_by_host());
  EXPECT_EQ(kFieldId, view->text_area_request_id());
  EXPECT_EQ(0, TextAreaWidgets());
  EXPECT_EQ(kTextAreaNeverEdited, view->text_area_state());
  (void)view->Draw(nullptr);
  // For such a field the view keeps the id but makes no placeholder and does not tell the page
  // client. The recording bridge is installed, yet it is not asked for anything.
  EXPECT_EQ((std::vector<std::string>{"EditTextArea ptr"}), EditLines());
  engine.Log().Clear();
  // The flag that keeps the keyboard elsewhere makes no difference here: the host's edit ends and
  // the id is cleared.
  view->OnTextAreaBlur(1);
  EXPECT_EQ(0u, view->text_area_request_id());
  EXPECT_EQ((std::vector<std::string>{"EndTextAreaEdit"}), EditLines());
}

TEST_F(WebviewTextAreaTest, EditsReachTheTextInputWithTheirRuns) {
  struct Case {
    const char* name;
    std::function<int32_t(WebviewBase*)> edit;
    int32_t set_text_result;
    int32_t answer;
    std::vector<std::string> lines;
  };
  // After the text a SetText line gives two arrays, each led by its count, then one more number,
  // the field id and the answer. SetComposition(2, 5, "hello") logs 2 1 2 and 2 2 3: two runs, cut
  // at the caret into 2 and 3. A caret of 9 in "ab" is held to the end, giving 2 and 0. A commit
  // with text sends only Commit, so its string is not set again, while an empty commit first sets
  // the text to empty.
  const Case cases[] = {
      {"composition", [](WebviewBase* v) { return v->SetComposition(2, 5, WString(u"hello")); },
       0, 0, {"TextInput.SetText \"hello\" 2 1 2 2 2 3 -1 77 -> 0"}},
      {"composition with the caret past its end",
       [](WebviewBase* v) { return v->SetComposition(9, 2, WString(u"ab")); }, 0, 0,
       {"TextInput.SetText \"ab\" 2 1 2 2 2 0 -1 77 -> 0"}},
      {"composition refused", [](WebviewBase* v) { return v->SetComposition(1, 1, WString(u"x")); },
       -5, -5, {"TextInput.SetText \"x\" 2 1 2 2 1 0 -1 77 -> -5"}},
      {"empty composition", [](WebviewBase* v) { return v->SetComposition(0, 0, WString()); }, 0,
       0, {}},
      {"commit", [](WebviewBase* v) { return v->CommitText(WString(u"he")); }, 0, 0,
       {"TextInput.Commit 77 -> 0"}},
      {"empty commit", [](WebviewBase* v) { return v->CommitText(WString()); }, 0, 0,
       {"TextInput.SetText \"\" 0 0 0 77 -> 0", "TextInput.Commit 77 -> 0"}},
      {"insert", [](WebviewBase* v) { return v->InsertText(WString(u"llo")); }, 0, 0,
       {"TextInput.SetText \"llo\" 0 0 -1 77 -> 0", "TextInput.Commit 77 -> 0"}},
      {"insert refused", [](WebviewBase* v) { return v->InsertText(WString(u"llo")); }, -3, -3,
       {"TextInput.SetText \"llo\" 0 0 -1 77 -> -3"}},
      {"the field's text set", [](WebviewBase* v) {
         // Run lengths count UTF-8 bytes: these four 16-bit characters make one run of 5, as the
         // last one takes two bytes. The call also ends the edit. The lambda answers 0 only to fit
         // the table.
         v->SetTextAreaText(WString(u"caf\u00e9"));
         return 0;
       },
       0, 0,
       {"TextInput.SetText \"caf\\xC3\\xA9\" 1 1 1 5 -1 77 -> 0", "TextInput.Commit 77 -> 0",
        "TextInput.EndEdit 77"}},
      {"backspace", [](WebviewBase* v) {
         v->KeyBackspace();
         return 0;
       },
       0, 0, KeyLines(8)},
      {"left", [](WebviewBase* v) {
         v->KeyLeft();
         return 0;
       },
       0, 0, KeyLines(37)},
      {"right", [](WebviewBase* v) {
         v->KeyRight();
         return 0;
       },
       0, 0, KeyLines(39)},
  };
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a focus of its own, because setting the field's text clears the request id
    // that the later edits would use. The log is cleared after it to drop the page client's
    // notice. No draw is made, so the edits work before the keyboard opens.
    Focus();
    engine.Log().Clear();
    TextInput()->set_set_text_result(c.set_text_result);
    EXPECT_EQ(c.answer, c.edit(view));
    EXPECT_EQ(c.lines, EditLines());
    // Without this a refusal would still be in force at the next case's focus and after the loop.
    TextInput()->set_set_text_result(0);
  }
  view->SetTextAreaText(WString(u"x"));
  EXPECT_EQ(0u, view->text_area_request_id()) << "setting the field's text forgets the id";
}

TEST_F(WebviewTextAreaTest, DestroyingTheViewMidEditEndsItBeforeTheDocumentGoes) {
  StartUp(Bridge::kRecording);
  MakeViewWithPage();
  Focus();
  (void)view->Draw(nullptr);
  engine.Log().Clear();
  view->Destroy();
  const std::vector<std::string> lines = Lines();
  auto at = [&](const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == line) return static_cast<int>(i);
    }
    // A missing line is reported here with the whole log, so the -1 that then goes into the
    // comparisons does not hide the cause.
    ADD_FAILURE() << "no line " << line << " in\n" << engine.Log().Joined();
    return -1;
  };
  const int closed = at("bridge.Close 0 ptr");
  const int ended = at("TextInput.EndEdit 77");
  const int released = at("TextInput.Release");
  const int destroyed = at("Destroy");
  EXPECT_LT(closed, ended);
  // EndEdit is a call on the text input, so it has to come before the release.
  EXPECT_LT(ended, released);
  EXPECT_LT(released, destroyed);
  delete view;
  view = nullptr;
}

// The whole path: the page focuses its field, the next frame opens the real
// keyboard client, and the script's keyboard events arrive in the engine's
// text input and as key presses on the page.
TEST_F(WebviewTextAreaTest, AFieldTypedIntoFromTheKeyboardScript) {
  struct Case {
    const char* name;
    const char* ending;
    bool enter;
  };
  const Case cases[] = {{"closed", "end", false}, {"decided", "reveal", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts and ends the whole UI system, so the second ending meets a fresh view,
    // bridge and client.
    StartUp(Bridge::kStartUp);
    qrt_test::WebTextField field;
    field.x = 100;
    field.y = 300;
    field.width = 400;
    field.height = 40;
    field.input_type = 0;
    field.id = kFieldId;
    MakeViewWithPage([&](qrt_test::WebPageScript& page) { page.FocusField(50, field); });
    std::string error;
    // The offsets add up: compose at 200 and 250 ms, commit at 300, insert at 350, the four keys
    // from 400 to 550 and the ending at 600. The 50 frames below have to reach past that.
    ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(std::string("200ms ime compose \"h\" 1\n"
                                                                   "+50ms ime compose \"he\" 2\n"
                                                                   "+50ms ime commit \"he\"\n"
                                                                   "+50ms ime insert \"llo\"\n"
                                                                   "+50ms ime backspace\n"
                                                                   "+50ms ime left\n"
                                                                   "+50ms ime right\n"
                                                                   "+50ms ime up\n"
                                                                   "+50ms ime ") +
                                                           c.ending + "\n",
                                                       &error))
        << error;
    std::vector<uint32_t> states;
    for (int i = 0; i < 50; ++i) {
      Frame();
      // Only changes are noted, so the 50 frames shrink to the sequence of states.
      if (states.empty() || states.back() != view->text_area_state()) {
        states.push_back(view->text_area_state());
      }
    }
    EXPECT_EQ((std::vector<uint32_t>{kTextAreaNeverEdited, kTextAreaEditing, kTextAreaIdle}),
              states)
        << "the focus and the open fall into one frame: focus in the pump, open at the draw";
    EXPECT_EQ("hello", TextInput()->value());
    std::vector<std::string> expected = {
        "TextInput.SetText \"h\" 2 1 2 2 1 0 -1 77 -> 0",
        "TextInput.SetText \"he\" 2 1 2 2 2 0 -1 77 -> 0",
        "TextInput.Commit 77 -> 0",
        "TextInput.SetText \"llo\" 0 0 -1 77 -> 0",
        "TextInput.Commit 77 -> 0",
    };
    // The script's up key has no entry, since it leaves no line in the log.
    for (int32_t code : {8, 37, 39}) {
      for (const std::string& line : KeyLines(code)) expected.push_back(line);
    }
    if (c.enter) {
      for (const std::string& line : KeyLines(13)) expected.push_back(line);
    }
    expected.push_back("TextInput.EndEdit 77");
    expected.push_back("page.OnTextAreaInactive 1 0");
    std::vector<std::string> edits = EditLines();
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ("page.OnTextAreaActive 1 0", edits.front());
    // The notice of the focus comes before all the typing and is checked on its own, so the rest
    // can be compared as one list.
    edits.erase(edits.begin());
    EXPECT_EQ(expected, edits) << engine.Log().Joined();
    EXPECT_FALSE(ImeClient::IsOpen()) << "the keyboard's end closed the client";
    EXPECT_EQ(0, TextAreaWidgets());
    Drop();
    (void)UiSystemTerm();
    // This round has already done TearDown's work. With the flag off and the view null, TearDown
    // does not end the system or destroy the view a second time.
    started = false;
    InstallTextInputHooks(TextInputHooks());
    platform::ResetWopcForTesting();
  }
}

// The engine may move the focus to another field without a blur first: the
// open keyboard is handed to the new field.
TEST_F(WebviewTextAreaTest, AFocusWithoutABlurKeepsTheOpenKeyboard) {
  StartUp(Bridge::kStartUp);
  MakeViewWithPage();
  Focus();
  Frame();
  ASSERT_TRUE(ImeClient::IsOpen());
  // The second field has its own id, and no blur or end comes in between.
  view->OnTextAreaFocus("", 0, 0, 0, 1, 0, 10, 600, 200, 40, kFieldId + 1);
  Frame();
  EXPECT_EQ(kTextAreaEditing, view->text_area_state());
  EXPECT_TRUE(ImeClient::IsOpen());
  std::string error;
  ASSERT_EQ(0, platform::InputFeed::Get().LoadScript("20ms ime insert \"ok\"\n", &error)) << error;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ("ok", TextInput()->value());
  const std::vector<std::string> inserted = engine.Log().LinesStartingWith("TextInput.SetText");
  // The log was not cleared since the first focus, so a single line also shows that nothing was
  // set for the first field.
  ASSERT_EQ(1u, inserted.size());
  EXPECT_EQ("TextInput.SetText \"ok\" 0 0 -1 78 -> 0", inserted[0]) << "with the new field's id";
  view->EndTextAreaEdit(0);
  EXPECT_FALSE(ImeClient::IsOpen());
}

// A blur that keeps the keyboard up hands it to the next field: the client
// is updated with that field's input type, not opened again.
TEST_F(WebviewTextAreaTest, TheKeyboardKeptForTheNextFieldIsUpdated) {
  StartUp(Bridge::kStartUp);
  MakeViewWithPage();
  Focus();
  Frame();
  ASSERT_TRUE(ImeClient::IsOpen());
  view->OnTextAreaBlur(1);
  EXPECT_TRUE(ImeClient::IsOpen());
  EXPECT_EQ(kTextAreaEditing, view->text_area_state());
  view->OnTextAreaFocus("", 0, 0, 0, 1, 0, 10, 600, 200, 40, kFieldId + 1);
  EXPECT_EQ(1, TextAreaWidgets());
  Frame();
  EXPECT_EQ(kTextAreaEditing, view->text_area_state());
  EXPECT_TRUE(ImeClient::IsOpen());
  size_t connects = 0;
  for (const platform::WopcCallRecord& call : platform::WopcCallsForTesting()) {
    if (call.op == "connect") ++connects;
  }
  // Two fields were focused but the client connected once. The single payload of the update method
  // below is the hand-over to the second field.
  EXPECT_EQ(1u, connects);
  constexpr uint32_t kUpdateMethod = 3;
  EXPECT_EQ(1u, platform::WopcMethodPayloadsForTesting(kUpdateMethod).size());
  // A blur that keeps the keyboard, then the edit's end: the keyboard goes.
  view->OnTextAreaBlur(1);
  EXPECT_TRUE(ImeClient::IsOpen());
  view->EndTextAreaEdit(0);
  // The earlier request to keep the keyboard does not outlast the edit: ending it closes the
  // client all the same.
  EXPECT_FALSE(ImeClient::IsOpen());
}

}  // namespace
}  // namespace qel::widget
