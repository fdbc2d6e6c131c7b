// The page core on the stand-in engine: the host's delivery, loads, close
// and shutdown, history, and the answers the core gives the engine's
// questions.
#include "framework/widget/web/core/web_view_core.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "framework/widget/web/engine/web_result.h"
#include "framework/drawobj/web/web_obj_port.h"
#include "platform/shellutil/tov_shell_util.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"

namespace qel::widget::test {
namespace {

using ::testing::ElementsAre;

class WebViewCoreTest : public WebCoreTest {
 protected:
  // The lines the engine logged since `from`.
  std::vector<std::string> LinesSince(size_t from) {
    // Copies the tail, so the result stays valid when the log grows. `from` must be a size taken
    // earlier from the same log; the cast is there because vector iterators take a signed offset.
    return std::vector<std::string>(Log().begin() + static_cast<std::ptrdiff_t>(from), Log().end());
  }
};

TEST_F(WebViewCoreTest, TheHostDeliversTheViewLaterAndTheCoreAttachesSizesAndLoadsIt) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  // The constructor has already sent the request; setting the page client adds no line.
  EXPECT_THAT(Log(), ElementsAre("RequestView ptr -> 0"));
  EXPECT_TRUE(core.IsViewRequested());
  EXPECT_TRUE(core.IsActive());
  EXPECT_EQ(nullptr, core.GetView());
  // Before the view: the URI is kept and progress 10 reported.
  const Uri uri = MakeUri("file:///index.html");
  // A load without a view still answers kWebOk. The core holds the URI back and sends it from
  // OnViewCreated, as the engine log shows after the drain.
  EXPECT_EQ(kWebOk, core.LoadUrl(&uri));
  EXPECT_EQ(std::vector<std::string>{"OnProgress 10"}, client.calls);
  EXPECT_EQ("file:///index.html", UriText(core.GetUri()));
  EXPECT_EQ(1u, Log().size()) << "the view comes from the main loop, not from the request";

  Drain();
  ASSERT_NE(nullptr, core.GetView());
  EXPECT_FALSE(core.IsViewRequested());
  // The order matters here: the client is attached before the size and render client are set, and
  // the kept URI is loaded before OnViewCreated returns. OnLoadStarted comes after that return, so
  // the core is never told of a load while it is still taking over the view. The 36 is the length
  // of the mapped URL: 26 characters up to the folder's slash and 10 for index.html. The 7001 of
  // the error comes back in AnswerLoadError, which ties the answer to its question.
  EXPECT_THAT(Log(), ElementsAre("RequestView ptr -> 0", "> OnViewCreated ptr",
                                 "AttachClient ptr -> 0", "SetViewSize 1 1", "SetRenderClient ptr",
                                 "LoadUrl \"file:///app0/etc/contents/index.html\" 36 -> 0",
                                 "OnViewReady ptr", "> OnViewCreated returned 0",
                                 // The load runs in the same pass of the queue; no page is
                                 // registered, so it fails.
                                 "> OnLoadStarted", "> OnLoadError 404 7001",
                                 "AnswerLoadError 1 7001", "> OnLoadFinished"));
  // Progress 10 appears once, from LoadUrl itself; sending the kept URI later does not report it
  // again.
  EXPECT_EQ((std::vector<std::string>{"OnProgress 10", "OnViewCreated", "OnLoadStarted",
                                      "OnProgress 30", "OnLoadError 404 \"\"", "OnProgress 100",
                                      "OnLoadState 1", "OnLoadFinished"}),
            client.calls);
}

TEST_F(WebViewCoreTest, ARegisteredPageRunsTheLoadSequenceAndItsTimedSteps) {
  qrt_test::WebPageScript page;
  page.width = 960;
  page.height = 3000;
  // The first argument of each step is its time in milliseconds after the load. History and
  // progress share 300, so the expected calls below also fix that steps of equal time run in the
  // order they were added.
  page.UrlChanged(100, "file:///app0/etc/contents/docs/b.html")
      .TitleChanged(200, "B")
      .History(300, true, false)
      .Progress(300, 70);
  engine_.RegisterPage("file:///app0/etc/contents/index.html", page);
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  const Uri uri = MakeUri("file:///index.html");
  ASSERT_EQ(kWebOk, core.LoadUrl(&uri));
  Drain();  // delivers the view, which posts the load that runs in the same pass
  // The plain core's document widget has no parent and refuses the engine's
  // document, so the load goes on without one.
  EXPECT_EQ((std::vector<std::string>{
                "> OnViewCreated ptr", "> OnViewCreated returned 0", "> OnLoadStarted",
                "> CreateSubDocument",
                "> CreateSubDocument returned " + std::to_string(kWebErrorNoObject),
                "> OnLoadFinished"}),
            Lines("> "));
  // The refused document does not fail the load: there is no OnLoadError, and the state is 0 where
  // the unregistered page gave 1.
  EXPECT_EQ((std::vector<std::string>{"OnProgress 10", "OnViewCreated", "OnLoadStarted",
                                      "OnProgress 30", "OnProgress 100", "OnLoadState 0",
                                      "OnLoadFinished"}),
            client.calls);
  client.calls.clear();
  engine_.RunFrames(5);  // 83 ms: nothing due yet
  EXPECT_TRUE(client.calls.empty());
  // Makes 25 frames in all, about 417 ms, which is past the last step at 300 ms.
  engine_.RunFrames(20);
  EXPECT_EQ((std::vector<std::string>{"OnUrlChanged file:///docs/b.html", "OnTitleChanged B",
                                      "OnHistoryChanged 1 0", "OnProgress 70"}),
            client.calls);
  // The core keeps the URL in the program's form, with the content folder taken off, and CanGoBack
  // and CanGoForward repeat the last history report of 1 and 0.
  EXPECT_EQ("file:///docs/b.html", UriText(core.GetUri()));
  EXPECT_EQ("B", Narrow(&core.GetTitle()));
  EXPECT_TRUE(core.CanGoBack());
  EXPECT_FALSE(core.CanGoForward());
}

// A core whose document answers the engine itself, as a web view's does.
class DocumentCore : public TestCore, public DocumentSurfaceClient, public DocumentPageClient {
 public:
  // Hands out this one object as both clients. The assignments convert `this` to the two base
  // classes, whose addresses differ, so neither pointer can stand in for the other.
  int32_t CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                            WebEngineCompanion* first, DocumentSurfaceClient** surface_client,
                            WebEngineCompanion* second, DocumentPageClient** page_client) override {
    calls.push_back("CreateSubDocument");
    document = view;
    *surface_client = this;
    *page_client = this;
    // Zero accepts the document, and the engine goes on to size and clear it. The plain core
    // answers kWebErrorNoObject at this point and gets none of those calls.
    return 0;
  }
  int32_t AttachSurface(int32_t width, int32_t height, qel::WebObjPort** port) override {
    calls.push_back("AttachSurface " + std::to_string(width) + "x" + std::to_string(height));
    return 0;
  }
  int32_t SetContentSize(int32_t width, int32_t height) override {
    calls.push_back("SetContentSize " + std::to_string(width) + "x" + std::to_string(height));
    return 0;
  }
  int32_t ClearPage() override {
    calls.push_back("ClearPage");
    return 0;
  }
  // One answer serves two checks: the test finds 960 x 544 in the engine's SetViewSize line and
  // again in the AttachSurface call.
  Vector2 GetViewSize() override { return Vector2(960.0f, 544.0f); }

  // The calls of both client interfaces go into one list, so their order relative to each other
  // can be checked.
  std::vector<std::string> calls;
  // Borrowed from the engine and compared by address; null until CreateSubDocument runs.
  EngineDocumentView* document = nullptr;
};

TEST_F(WebViewCoreTest, ALoadHandsTheDocumentOverAndSizesAndClearsItBeforeItFinishes) {
  qrt_test::WebPageScript page;
  page.width = 960;
  page.height = 3000;
  page.title = "Long";
  engine_.RegisterPage("file:///app0/etc/contents/long.html", page);
  DocumentCore core;
  const Uri uri = MakeUri("file:///long.html");
  ASSERT_EQ(kWebOk, core.LoadUrl(&uri));
  Drain();
  // The surface takes the view's height of 544 while the content keeps the page's 3000, so the two
  // sizes must not be swapped. The clear comes last, once both are known.
  EXPECT_EQ((std::vector<std::string>{"CreateSubDocument", "AttachSurface 960x544",
                                      "SetContentSize 960x3000", "ClearPage"}),
            core.calls);
  ASSERT_NE(nullptr, engine_.LastView());
  EXPECT_EQ(engine_.LastView()->document(), core.document);
  EXPECT_EQ("SetViewSize 960 544", Lines("SetViewSize").at(0));
  // A title the page has from the start is reported just before the finish, unlike the timed title
  // change of the test above, which comes after it.
  EXPECT_EQ((std::vector<std::string>{"> OnTitleChanged \"Long\"", "> OnLoadFinished"}),
            std::vector<std::string>(Log().end() - 2, Log().end()));
  EXPECT_EQ("Long", Narrow(&core.GetTitle()));
}

// Answers a different size each time it is asked.
class ChangingSizeCore : public TestCore {
 public:
  Vector2 GetViewSize() override {
    ++asked;
    // The core asks once for the width and once for the height. 300.9 from the first answer
    // becomes 300 and 200.7 from the second becomes 200, so fractions are dropped, not rounded. A
    // core that asked once would send 300 1.
    return asked == 1 ? Vector2(300.9f, 1.0f) : Vector2(2.0f, 200.7f);
  }
  int32_t asked = 0;
};

TEST_F(WebViewCoreTest, TheViewSizeTakesTheWidthOfTheFirstAnswerAndTheHeightOfTheSecond) {
  ChangingSizeCore core;
  Drain();
  EXPECT_EQ(2, core.asked);
  EXPECT_EQ(std::vector<std::string>{"SetViewSize 300 200"}, Lines("SetViewSize"));
}

TEST_F(WebViewCoreTest, AnUnknownUrlEndsInALoadErrorThatTheNextFinishClears) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  // Takes delivery of the view first, so that LoadUrl goes straight to the engine; that is why no
  // OnProgress 10 appears in the calls below.
  Drain();
  client.calls.clear();
  const Uri uri = MakeUri("http://nowhere.invalid/");
  ASSERT_EQ(kWebOk, core.LoadUrl(&uri));
  Drain();
  EXPECT_EQ((std::vector<std::string>{"OnLoadStarted", "OnProgress 30", "OnLoadError 404 \"\"",
                                      "OnProgress 100", "OnLoadState 1", "OnLoadFinished"}),
            client.calls);
  EXPECT_EQ(std::vector<std::string>{"AnswerLoadError 1 7001"}, Lines("AnswerLoadError"));
  // The finish clears the pending error but not the result: the load state still says failed
  // afterwards.
  EXPECT_FALSE(core.IsErrorPending());
  EXPECT_EQ(kWebLoadStateFailed, core.GetLoadState());
}

TEST_F(WebViewCoreTest, ALoadStartAfterAnErrorIsIgnoredUntilTheLoadFinishes) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  // Called without a drain, so there is no view to answer to; the core still marks the error and
  // tells the page client.
  core.OnLoadError(6, 1);
  EXPECT_TRUE(core.IsErrorPending());
  core.OnLoadStarted();
  // The start in between has left no trace, neither OnLoadStarted nor progress 30.
  EXPECT_EQ(std::vector<std::string>{"OnLoadError 6 \"\""}, client.calls);
  core.OnLoadFinished();
  EXPECT_FALSE(core.IsErrorPending());
  core.OnLoadStarted();
  EXPECT_EQ((std::vector<std::string>{"OnLoadError 6 \"\"", "OnProgress 100", "OnLoadState 1",
                                      "OnLoadFinished", "OnLoadStarted", "OnProgress 30"}),
            client.calls);
  // The accepted start has set the state back. Without that, the failure of the load before would
  // still show during the new one.
  EXPECT_EQ(kWebLoadStateLoaded, core.GetLoadState());
}

TEST_F(WebViewCoreTest, ClosingANotifiedViewReportsErrorProgressStateAndFinishInOrder) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  Drain();
  // Sets both history flags so that the checks after the close can see them cleared.
  core.OnHistoryChanged(1, 1);
  client.calls.clear();
  const size_t from = Log().size();
  // The argument asks for notice to the page client. The result is 1 when a view was closed and
  // kWebOk when just a waiting request was cancelled.
  EXPECT_EQ(1, core.Close(1));
  EXPECT_THAT(LinesSince(from), ElementsAre("Destroy"));
  // The client sees the close as a load that ends with error 18 and state 3, even though nothing
  // was loading, so a client waiting for OnLoadFinished is released.
  EXPECT_EQ((std::vector<std::string>{"OnLoadError 18 \"\"", "OnProgress 100", "OnLoadState 3",
                                      "OnLoadFinished"}),
            client.calls);
  EXPECT_EQ(nullptr, core.GetView());
  EXPECT_FALSE(core.CanGoBack());
  EXPECT_FALSE(core.CanGoForward());
  EXPECT_FALSE(core.IsActive());
  // Idle: a load asks for a new view.
  const Uri uri = MakeUri("about:");
  EXPECT_EQ(kWebOk, core.LoadUrl(&uri));
  EXPECT_EQ("RequestView ptr -> 0", Log().back());
  Drain();
  EXPECT_EQ(2u, engine_.Views().size());
  EXPECT_EQ(std::vector<std::string>{
                "LoadUrl \"file:///app0/etc/contents/webcore/about.html\" 44 -> 0"},
            Lines("LoadUrl"));
}

TEST_F(WebViewCoreTest, ClosingWhileTheRequestWaitsCancelsItAndNoViewArrives) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  // Notice is asked for here too, but no view was ever delivered, so the client hears nothing.
  EXPECT_EQ(kWebOk, core.Close(1));
  EXPECT_EQ("CancelRequest ptr", Log().back());
  EXPECT_FALSE(core.IsActive());
  // A delivery that survived the cancel would show up in this drain.
  Drain();
  EXPECT_TRUE(engine_.Views().empty());
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(1, core.Close(1)) << "nothing left to close";
}

TEST_F(WebViewCoreTest, ShutdownClosesWithoutNoticeAndTheCoreNeverAsksAgain) {
  auto core = std::make_unique<TestCore>();
  RecordingPageClient client;
  core->SetPageClient(&client);
  Drain();
  client.calls.clear();
  // Called by hand here and again by TestCore's destructor at the reset below, so a second
  // Shutdown must do nothing harmful.
  core->Shutdown();
  EXPECT_TRUE(core->IsClosed());
  EXPECT_EQ("Destroy", Log().back());
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(nullptr, core->GetPageClient());
  const size_t from = Log().size();
  // After Shutdown these calls answer kWebOk although they do nothing, so the unchanged log is the
  // real check, not the results.
  EXPECT_EQ(kWebOk, core->Start());
  const Uri uri = MakeUri("about:");
  EXPECT_EQ(kWebOk, core->LoadUrl(&uri));
  EXPECT_EQ(kWebOk, core->Reload());
  EXPECT_EQ(from, Log().size()) << engine_.Log().Joined();
  core.reset();
}

TEST_F(WebViewCoreTest, HistoryAnswersFollowTheEnginesLastReport) {
  TestCore core;
  Drain();
  // Two different results show which engine call an answer came from, and set it apart from the
  // core's own codes.
  engine_.SetResult("GoBack", 5);
  engine_.SetResult("GoForward", 6);
  EXPECT_EQ(kWebNoHistoryEntry, core.GoBack()) << "no back entry reported yet, view or not";
  EXPECT_EQ(kWebNoHistoryEntry, core.GoForward());
  core.OnHistoryChanged(1, 0);
  EXPECT_EQ(5, core.GoBack());
  EXPECT_EQ(kWebNoHistoryEntry, core.GoForward());
  core.OnHistoryChanged(0, 1);
  EXPECT_EQ(kWebNoHistoryEntry, core.GoBack());
  EXPECT_EQ(6, core.GoForward());
  // Both calls were made three times and reached the engine once: the core stops the others itself
  // by its history flags.
  EXPECT_EQ(1u, Lines("GoBack").size());
  EXPECT_EQ(1u, Lines("GoForward").size());
  (void)core.Close(0);
  // With both flags set, the history check passes and the missing view is what decides the answer.
  // Without this line the calls would say kWebNoHistoryEntry.
  core.OnHistoryChanged(1, 1);
  EXPECT_EQ(kWebErrorNoObject, core.GoBack());
  EXPECT_EQ(kWebErrorNoObject, core.GoForward());
  EXPECT_EQ(kWebErrorNoObject, core.SetViewFlag(1));
}

TEST_F(WebViewCoreTest, ReloadAndTheViewFlagReachTheView) {
  TestCore core;
  // This early call leaves no Reload line, which is why a single one is expected at the end.
  EXPECT_EQ(kWebOk, core.Reload()) << "no view yet";
  Drain();
  engine_.SetResult("SetFlag", 3);
  EXPECT_EQ(3, core.SetViewFlag(1));
  EXPECT_EQ(kWebOk, core.Reload());
  EXPECT_EQ(std::vector<std::string>{"SetFlag 1 -> 3"}, Lines("SetFlag"));
  EXPECT_EQ(std::vector<std::string>{"Reload -> 0"}, Lines("Reload"));
}

TEST_F(WebViewCoreTest, EveryQuestionGetsTheCoresFixedAnswerWithItsOwnId) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  Drain();
  client.calls.clear();
  struct Case {
    const char* name;
    // Takes the interface rather than the core, so the questions go through the same virtual calls
    // the engine uses.
    std::function<void(WebEngineClient&)> ask;
    const char* answer;  // the engine's last line
  };
  // The last argument of most questions is an id, different in each row so that an answer with a
  // stale id would show. Some texts are longer than their stated length: "defaultX" with 7 must
  // come back as "default" and "userX" with 4 as "user". OnNotice carries five numbers, of which
  // the fifth, second and third return in that order.
  const Case cases[] = {
      {"alert", [](WebEngineClient& c) { c.OnEngineText("hi", 2, 11); }, "AnswerAlert 11"},
      {"confirm", [](WebEngineClient& c) { c.OnConfirm("ok?", 3, 12); }, "AnswerConfirm 0 12"},
      {"prompt", [](WebEngineClient& c) { c.OnPrompt("name", 4, "defaultX", 7, 13); },
       "AnswerPrompt 1 \"default\" 7 13"},
      {"allowed navigation", [](WebEngineClient& c) { c.OnNavigationCheck(1, 14); },
       "AnswerNavigationCheck 1 14"},
      {"blocked navigation 4", [](WebEngineClient& c) { c.OnNavigationCheck(4, 15); },
       "AnswerNavigationCheck 0 15"},
      {"blocked navigation 5", [](WebEngineClient& c) { c.OnNavigationCheck(5, 16); },
       "AnswerNavigationCheck 0 16"},
      {"confirm request", [](WebEngineClient& c) { c.OnConfirmRequest(9, 17); },
       "AnswerConfirmRequest 1 17"},
      {"certificate", [](WebEngineClient& c) { c.OnCertificateRequest(1, 18); },
       "AnswerCertificateRequest 0 18"},
      {"bad certificate",
       [](WebEngineClient& c) {
         c.OnRequestBadCertificate(2, "a", 1, "b", 1, "c", 1, "d", 1, 19, 1.0, 2.0);
       },
       "AnswerBadCertificate 0 19"},
      {"navigation warning", [](WebEngineClient& c) { c.OnRequestNavigationWarning(9, 20); },
       "AnswerNavigationWarning 1 20"},
      {"authentication",
       [](WebEngineClient& c) {
         c.OnRequestBasicAuthentication("u", 1, "r", 1, "userX", 4, "pw", 2, 1, 21);
       },
       "AnswerAuthentication 0 \"user\" 4 \"pw\" 2 0 21"},
      {"text pair", [](WebEngineClient& c) { c.OnTextPairRequest(1, 2, 22); },
       "AnswerTextPair \"\" 0 \"\" 0 22"},
      {"notice", [](WebEngineClient& c) { c.OnNotice(1, 2, 3, 4, 5); }, "Notice 5 2 3"},
      {"plug-in", [](WebEngineClient& c) { c.OnRequestConfirmPlugin(23); },
       "AnswerPlugin 0 0 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.ask(core);
    // The answer must be the newest line as soon as the question returns: nothing is drained in
    // between, so a core that posted its answer would fail here.
    EXPECT_EQ(c.answer, Log().back());
  }
  // Few of the questions reach the page client. The navigation check with 1 is allowed without a
  // word, while 4 and 5 each report a block.
  EXPECT_EQ((std::vector<std::string>{"OnAlert hi", "OnConfirm ok?", "OnNavigationBlocked",
                                      "OnNavigationBlocked"}),
            client.calls);
}

TEST_F(WebViewCoreTest, WithoutAViewQuestionsSendNothing) {
  TestCore core;
  (void)core.Close(0);  // forget the request: no view will come
  core.OnEngineText("hi", 2, 1);
  core.OnConfirm("c", 1, 2);
  core.OnPrompt("p", 1, "d", 1, 3);
  core.OnNavigationCheck(4, 4);
  core.OnConfirmRequest(0, 5);
  core.OnCertificateRequest(0, 6);
  // Null texts with length 0 must be accepted too; this core has neither a view nor a page client.
  core.OnRequestBadCertificate(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 7, 0, 0);
  core.OnRequestNavigationWarning(0, 8);
  core.OnRequestBasicAuthentication(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, 9);
  core.OnLoadError(1, 10);
  core.OnTextPairRequest(0, 0, 11);
  core.OnNotice(1, 2, 3, 4, 5);
  core.OnRequestConfirmPlugin(12);
  EXPECT_THAT(Log(), ElementsAre("RequestView ptr -> 0", "CancelRequest ptr"));
}

TEST_F(WebViewCoreTest, PageReportsReachThePageClientParsedAndWithinTheirLengths) {
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  const std::string url = "http://example.com/aXX";
  const std::string title = "TitleXX";
  core.OnPageInfo(url.data(), 20, title.data(), 5);
  core.OnOpenUrl(url.data(), 20, 1);
  core.OnTitleChanged(title.data(), 5);
  // A null text counts as empty whatever its length says. The client gets an empty title object,
  // not a null pointer, since the recorder would have written "(null)". The title the core keeps
  // is not replaced, as the last check shows.
  core.OnPageInfo(nullptr, 4, nullptr, 9);
  EXPECT_EQ((std::vector<std::string>{"OnPageInfo http://example.com/a Title",
                                      "OnOpenUrl http://example.com/a", "OnTitleChanged Title",
                                      "OnPageInfo  "}),
            client.calls);
  EXPECT_EQ(u"Title", std::u16string(core.GetTitle().ToWString().Data()));
}

TEST_F(WebViewCoreTest, TheStatusValueIsThePageClientsAnswerOrItself) {
  TestCore core;
  // Without a page client the value comes back unchanged. The recording client doubles it, so 21
  // turns into 42, while the result of SetProgress stays 30 either way.
  EXPECT_EQ(21u, core.OnStatusValue(21));
  EXPECT_EQ(30u, core.SetProgress(30));
  RecordingPageClient client;
  core.SetPageClient(&client);
  EXPECT_EQ(42u, core.OnStatusValue(21));
  EXPECT_EQ(30u, core.SetProgress(30));
}

TEST_F(WebViewCoreTest, TheClipboardGetsATerminatedCopyAndAnEmptyTextClearsIt) {
  TestCore core;
  char16_t buffer[16] = {};
  const std::string text = "copyXYZ";
  // Four of the seven characters are taken; the text after them is not a terminator, so the core
  // has to add its own.
  core.SetClipboardText(text.data(), 4);
  ASSERT_EQ(0, tovShellUtilGetClipboardText(buffer, 15, 0));
  EXPECT_EQ(u"copy", std::u16string(buffer));
  core.SetClipboardText(nullptr, 3);
  ASSERT_EQ(0, tovShellUtilGetClipboardText(buffer, 15, 0));
  // The buffer still held "copy" from the first read, so an empty string proves that this read
  // wrote to it.
  EXPECT_EQ(u"", std::u16string(buffer));
  EXPECT_EQ(0, tovShellUtilQueryClipboard());
}

TEST_F(WebViewCoreTest, FaultsOfTheViewComeBackAsTheCoresAnswers) {
  unit_.WriteConf(
      "fault.web.AttachClient = 1:0x80001234\n"
      "fault.web.LoadUrl = 2:0x80005678\n");
  // The fixture built the engine before the file was written, so the faults must be read again,
  // and before the core makes its request. Each entry gives the number of the call that fails and
  // the result it returns.
  engine_.ReloadFaults();
  TestCore core;
  const Uri uri = MakeUri("file:///a.html");
  ASSERT_EQ(kWebOk, core.LoadUrl(&uri));
  Drain();
  // A failed attach keeps the view and still loads; no size, no render client.
  EXPECT_NE(nullptr, core.GetView());
  // The log prints results as signed decimals: 0x80001234 appears as -2147478988, hence the cast.
  EXPECT_EQ(std::vector<std::string>{"> OnViewCreated returned " +
                                     std::to_string(static_cast<int32_t>(0x80001234))},
            Lines("> OnViewCreated returned"));
  EXPECT_TRUE(Lines("SetViewSize").empty());
  EXPECT_TRUE(Lines("SetRenderClient").empty());
  // This is the load of the kept URI and counts as call 1, so the LoadUrl below is call 2 and
  // meets the fault.
  EXPECT_EQ(1u, Lines("LoadUrl").size());
  EXPECT_EQ(static_cast<int32_t>(0x80005678), core.LoadUrl(&uri));
  EXPECT_EQ(kWebOk, core.LoadUrl(&uri)) << "only the second call fails";
}

TEST_F(WebViewCoreTest, AHeldRequestWaitsForTheTestAndANullViewIsRefused) {
  engine_.SetDelivery(qrt_test::WebEngineStandIn::Delivery::kHold);
  TestCore core;
  // While requests are held, draining the queue delivers nothing.
  Drain();
  EXPECT_EQ(1, engine_.PendingRequests());
  EXPECT_EQ(nullptr, core.GetView());
  engine_.DeliverHeld();
  EXPECT_EQ(0, engine_.PendingRequests());
  EXPECT_NE(nullptr, core.GetView());

  TestCore second;
  // Calls the callback by hand with no view, which the core refuses with an error instead of
  // keeping a null view as delivered.
  EXPECT_EQ(kWebErrorNoObject, second.OnViewCreated(nullptr));
  EXPECT_FALSE(second.IsViewRequested()) << "the request is over, even without a view";
}

TEST_F(WebViewCoreTest, TheScriptObjectCallbacksMeetAnEmptyList) {
  TestCore core;
  Array<WebScriptObjectEntry*> entries;
  core.EnumerateScriptObjects(&entries);
  EXPECT_EQ(0, entries.Count());
  EXPECT_EQ(0, core.InvokeScriptObject(0, u"run", 1));
  WebScriptValueRecord record{7, 3};
  core.GetScriptProperty(0, 0, &record);
  core.SetScriptProperty(0, 0, &record);
  // The record went through a get and a set and still has its kind: with no script objects,
  // neither callback touches it.
  EXPECT_EQ(3u, record.kind);
  EXPECT_EQ(kWebErrorNoObject,
            core.CreateSubDocument(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, core.GetSubDocument());
  EXPECT_EQ(kWebOk, core.ReleaseSubDocument());
  EXPECT_EQ(kWebOk, core.ScrollSubDocument(1.0f, 2.0f));
}

}  // namespace
}  // namespace qel::widget::test

namespace qel::widget::test {
namespace {

// As in the updater: the start-up record names no host.
TEST(WebViewCoreWithoutHostTest, LoadsOnlyKeepTheUriAndReportProgressTen) {
  // A precondition of the test: were a host still registered by an earlier test, the core would
  // get a view.
  ASSERT_EQ(nullptr, UiSystemGetWebViewInterface());
  TestCore core;
  RecordingPageClient client;
  core.SetPageClient(&client);
  EXPECT_EQ(nullptr, core.GetHost());
  // The request flag is set even though there was nobody to ask, so Start takes the request as
  // pending and answers kWebOk.
  EXPECT_TRUE(core.IsViewRequested());
  EXPECT_EQ(kWebOk, core.Start()) << "the request stands";
  const Uri uri = MakeUri("file:///index.html");
  EXPECT_EQ(kWebOk, core.LoadUrl(&uri));
  EXPECT_EQ(kWebOk, core.Reload());
  EXPECT_EQ(kWebNoHistoryEntry, core.GoBack());
  EXPECT_EQ(kWebErrorNoObject, core.SetViewFlag(0));
  EXPECT_EQ(std::vector<std::string>{"OnProgress 10"}, client.calls);
  EXPECT_EQ("file:///index.html", UriText(core.GetUri()));
  EXPECT_EQ(kWebOk, core.Close(1));
  // The close has ended the standing request, so this Start has to ask anew and finds no host.
  EXPECT_EQ(kWebErrorNoObject, core.Start()) << "no host to ask";
  EXPECT_TRUE(core.IsActive()) << "the flag stays set";
  EXPECT_EQ(0u, MainThreadCallQueue::Get().Count());
}

}  // namespace
}  // namespace qel::widget::test
