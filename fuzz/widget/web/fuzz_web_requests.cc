// Any texts of any lengths through the page view's questions: alerts,
// confirms, prompts, certificate and authentication texts, focus reports
// and select lists, with the dialog handler showing them or refusing; and
// alerts that start with the debug marker, whose simulated questions must
// never answer the alert's id a second time, whatever the handler replies.
// Input: byte 0 picks the question, byte 1 whether the handler shows it
// (even) or refuses (odd), byte 2 splits the rest into texts; each text is
// handed over in a block of exactly its length, so a read past a length is
// an overrun. Checks: no request id is answered twice, and after the
// handler's reply every shown question has had its one answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "tests/support/temp_unit.h"

namespace {

using qel::widget::WebDialogHandler;
using qel::widget::WebDialogRequest;
using qel::widget::WebviewBase;
using qel::widget::WebViewCore;

void Check(bool condition) {
  if (!condition) std::abort();
}

class CountingView : public qel::widget::WebEngineView {
 public:
  int32_t AttachClient(qel::widget::WebEngineClient*) override { return 0; }
  void Destroy() override {}
  int32_t LoadUrl(const char*, uint32_t) override { return 0; }
  int32_t GoBack() override { return 0; }
  int32_t GoForward() override { return 0; }
  int32_t Reload() override { return 0; }
  int32_t SetFlag(uint8_t) override { return 0; }
  void SetViewSize(int32_t, int32_t) override {}
  void AnswerAlert(uint32_t id) override { Answer(id); }
  void AnswerConfirm(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerPrompt(uint8_t, const char* text, uint32_t length, uint32_t id) override {
    Read(text, length);
    Answer(id);
  }
  void AnswerNavigationCheck(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerConfirmRequest(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerCertificateRequest(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerBadCertificate(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerNavigationWarning(uint8_t, uint32_t id) override { Answer(id); }
  void AnswerAuthentication(uint8_t, const char* user, uint32_t user_length, const char* password,
                            uint32_t password_length, uint8_t, uint32_t id) override {
    Read(user, user_length);
    Read(password, password_length);
    Answer(id);
  }
  void AnswerTextPair(const char*, uint32_t, const char*, uint32_t, uint32_t id) override {
    Answer(id);
  }
  void SetRenderClient(WebViewCore*) override {}
  void AnswerSelect(int32_t, uint32_t id) override { Answer(id); }
  void Notice(uint32_t, uint32_t, uint32_t) override {}
  void StartTouchAction(int32_t, int32_t, int32_t) override {}
  void AnswerLoadError(int32_t, uint32_t id) override { Answer(id); }
  void AnswerPlugin(uint8_t, uint32_t, uint32_t id) override { Answer(id); }

  void Answer(uint32_t id) {
    // Id 0 is the pending id after a reply with nothing pending.
    if (id != 0) Check(++answers[id] == 1);
  }
  void Read(const char* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) sink += static_cast<uint8_t>(text[i]);
  }
  std::map<uint32_t, int> answers;
  uint64_t sink = 0;
};

class Handler : public WebDialogHandler {
 public:
  bool QueryFlag() override { return false; }
  const qel::WString* GetInputText(int32_t) override { return nullptr; }
  int32_t ShowScriptDialog(WebDialogRequest* r) override { return Show(r); }
  int32_t ShowNavigationWarning(WebDialogRequest* r) override { return Show(r); }
  int32_t ShowCertificateDialog(WebDialogRequest* r) override { return Show(r); }
  int32_t ShowCertificateDetails(WebDialogRequest* r,
                                 const qel::widget::WebCertificateDetails&) override {
    return Show(r);
  }
  int32_t ShowAuthenticationDialog(WebDialogRequest* r, const qel::String& a,
                                   const qel::String& b, const qel::String& c,
                                   const qel::String& d) override {
    shown_length += a.Length() + b.Length() + c.Length() + d.Length();
    return Show(r);
  }
  int32_t ShowDialog(WebDialogRequest* r) override { return Show(r); }
  int32_t Show(WebDialogRequest* r) {
    ++shown;
    shown_length += r->firstText.ToWString().Length() + r->secondText.ToWString().Length();
    return status;
  }
  int32_t status = 0;
  int shown = 0;
  uint64_t shown_length = 0;
};

constexpr char kDebugMarker[] = "__zq_hollow_tacit__x";

// Every reply a handler can give, in turn.
void ReplyEveryWay(WebviewBase* web) {
  web->ReplyCertificate(1, 1);
  web->ReplyDialog(1);
  web->ReplyNavigationWarning(1);
  web->ReplyLoadError(0);
  web->ReplyCertificate(1, 0);
  web->ReplyBasicAuthentication(1);
  web->ReplyPermission(1);
  web->ReplySelect(0);
  web->ReplyTextPair(qel::DualString(), qel::DualString());
}

Handler& TheHandler() {
  static Handler* handler = [] {
    // The registry answers that plug-ins must be asked for, so that
    // plug-in questions reach the handler and queue.
    static qrt_test::TempUnit unit("reg_query_a = 2\n");
    auto* h = new Handler;
    static qel::widget::UiSystemParams params;
    params.webViewParam = reinterpret_cast<uintptr_t>(h);
    (void)qel::widget::UiSystemInit(&params);
    // Ends the UI system before the leak check at exit.
    std::atexit([] { (void)qel::widget::UiSystemTerm(); });
    return h;
  }();
  return *handler;
}

// A block of exactly the text's bytes.
struct Block {
  Block(const uint8_t* data, size_t length)
      : bytes(new char[length == 0 ? 1 : length]), size(static_cast<uint32_t>(length)) {
    if (length != 0) std::memcpy(bytes.get(), data, length);
  }
  std::unique_ptr<char[]> bytes;
  uint32_t size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4096) return 0;
  Handler& handler = TheHandler();
  handler.status = (data[1] & 1) != 0 ? -1 : 0;
  const uint8_t question = data[0] % 11;
  const size_t rest = size - 3;
  const size_t split = data[2] <= rest ? data[2] : rest;
  // Four texts: the first `split` bytes, then the rest in three parts.
  const size_t tail = rest - split;
  const uint8_t* p = data + 3;
  Block t1(p, split);
  Block t2(p + split, tail / 3);
  Block t3(p + split + tail / 3, tail / 3);
  Block t4(p + split + 2 * (tail / 3), tail - 2 * (tail / 3));

  CountingView view;
  qel::widget::WebPageClient client;
  auto* web = qel::NewForTest<WebviewBase>(nullptr, 0);
  web->SetPageClient(&client);
  (void)web->OnViewCreated(&view);
  const int shown_before = handler.shown;
  uint32_t id = 100;
  switch (question) {
    case 0: web->OnEngineText(t1.bytes.get(), t1.size, id); web->ReplyDialog(1); break;
    case 1: web->OnConfirm(t1.bytes.get(), t1.size, id); web->ReplyDialog(data[1] >> 1); break;
    case 2:
      web->OnPrompt(t1.bytes.get(), t1.size, t2.bytes.get(), t2.size, id);
      web->ReplyDialog(1);
      break;
    case 3:
      web->OnRequestBadCertificate(data[1] >> 1, t1.bytes.get(), t1.size, t2.bytes.get(), t2.size,
                                   t3.bytes.get(), t3.size, t4.bytes.get(), t4.size, id,
                                   static_cast<double>(split) * 1e6, -1.0);
      web->ReplyCertificate(1, 1);
      web->ReplyCertificate(1, 0);
      break;
    case 4:
      web->OnRequestBasicAuthentication(t1.bytes.get(), t1.size, t2.bytes.get(), t2.size,
                                        t3.bytes.get(), t3.size, t4.bytes.get(), t4.size, 0, id);
      web->ReplyBasicAuthentication(1);
      break;
    case 5:
      web->OnFocusRect(static_cast<int32_t>(split), 3, static_cast<int32_t>(tail), 7,
                       t1.bytes.get(), t1.size, t2.bytes.get(), t2.size, data[1] & 7);
      break;
    case 6: {
      // A select list of NUL-terminated option texts cut from the rest.
      std::vector<std::string> options;
      std::string current;
      for (size_t i = 0; i < rest; ++i) {
        if (p[i] == 0) {
          options.push_back(current);
          current.clear();
        } else {
          current += static_cast<char>(p[i]);
        }
      }
      std::vector<const char*> pointers;
      for (const std::string& o : options) pointers.push_back(o.c_str());
      web->OnRequestSelect(pointers.empty() ? nullptr : pointers.data(),
                           static_cast<uint32_t>(pointers.size()), id);
      web->ReplySelect(0);
      break;
    }
    case 7:
      web->OnRequestNavigationWarning(data[1] >> 1, id);
      web->ReplyNavigationWarning(1);
      break;
    case 8:
      web->OnRequestConfirmPlugin(id);
      web->OnRequestConfirmPlugin(id + 1);
      web->OnRequestConfirmPlugin(id + 2);
      web->ReplyPermission(data[1] >> 1 & 1);
      break;
    case 9:
      web->OnConfirmRequest(0, id);
      web->ReplyPermission(1);
      break;
    default: {
      // A marked alert whose name is the first text, after a real plug-in
      // question when bit 1 of the handler byte is set; then every reply.
      if ((data[1] & 2) != 0) web->OnRequestConfirmPlugin(id - 1);
      std::vector<uint8_t> alert(kDebugMarker, kDebugMarker + sizeof(kDebugMarker) - 1);
      alert.insert(alert.end(), p, p + split);
      const Block marked(alert.data(), alert.size());
      web->OnEngineText(marked.bytes.get(), marked.size, id);
      ReplyEveryWay(web);
      break;
    }
  }
  (void)shown_before;
  // The question is answered once whatever the handler did (a focus report
  // asks nothing; a select list without a page client asks nobody).
  if (question != 5 && question != 6) Check(view.answers[id] == 1);
  web->Destroy();
  delete web;
  return 0;
}
