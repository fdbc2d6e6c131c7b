// WebviewBase: the engine's questions. Each fills the one dialog record and
// hands it to the application's dialog handler, which answers later through
// the responder; without a handler, or when it refuses (a negative status),
// the engine gets the default answer at once, quoting the question's own id.
#include <cmath>
#include <cstring>

#include "framework/resource/uri/uri.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/webview_base/webview_base.h"

namespace qel::widget {

namespace {

constexpr uint32_t kCategoryScript = 1;
constexpr uint32_t kCategoryCertificate = 2;
constexpr uint32_t kCategoryNavigationWarning = 4;
constexpr uint32_t kCategoryAuthentication = 6;
constexpr uint32_t kScriptAlert = 0;
constexpr uint32_t kScriptConfirm = 1;
constexpr uint32_t kScriptPrompt = 2;
constexpr uint32_t kScriptOpenUrl = 3;
// The document registry's mode in which URLs open only after a question,
// and the one in which they do not open at all.
constexpr uint32_t kOpenUrlNever = 1;
constexpr uint32_t kOpenUrlAsk = 2;

// A text the engine gives as pointer and length: empty for a null pointer,
// a length of 0 or a first byte of 0; otherwise exactly the given bytes.
String EngineBytes(const char* text, uint32_t length) {
  if (text == nullptr || length == 0 || text[0] == '\0') return String();
  return String(text, length);
}

// A certificate text: zero-terminated, cut to the given length (never read
// past it).
String CertificateText(const char* text, uint32_t length) {
  if (text == nullptr || length == 0) return String();
  return String(text, static_cast<uint32_t>(strnlen(text, length)));
}

// The dialog kind of a certificate error code; -1 for a code not shown.
int32_t CertificateKind(int32_t code) {
  switch (code) {
    case 1: return 4;
    case 2: return 0;
    case 4: return 1;
    case 8: return 2;
    case 16: return 2;
    case 32: return 3;
    default: return -1;
  }
}

// The dialog kind of a navigation-warning code; -1 for a code not shown.
int32_t NavigationWarningKind(int32_t code) {
  if (code == 9) return 0;
  if (code == 10) return 1;
  return -1;
}

// A date given as ticks of the real-time clock; anything that is not a
// count of ticks leaves the date at zero.
void SetDate(DateTime* date, double ticks) {
  *date = DateTime();
  if (!(ticks >= 0.0) || ticks >= 18446744073709551616.0) return;
  (void)date->SetFromTick(static_cast<uint64_t>(ticks));
}

}  // namespace

void WebviewBase::OnEngineText(const char* text, uint32_t length, uint32_t id) {
  const String alert = EngineBytes(text, length);
  if (TakeDebugAlert(alert, id)) return;
  BeginRequest(false, kCategoryScript, kScriptAlert, id);
  dialog_request_.firstText = DualString(alert);
  if (AskHandler(&WebDialogHandler::ShowScriptDialog)) return;
  if (WebEngineView* view = DefaultView(id)) view->AnswerAlert(id);
}

void WebviewBase::OnConfirm(const char* text, uint32_t length, uint32_t id) {
  BeginRequest(true, kCategoryScript, kScriptConfirm, id);
  dialog_request_.firstText = DualString(EngineBytes(text, length));
  if (AskHandler(&WebDialogHandler::ShowScriptDialog)) return;
  if (WebEngineView* view = DefaultView(id)) view->AnswerConfirm(0, id);
}

void WebviewBase::OnPrompt(const char* message, uint32_t message_length, const char* default_text,
                           uint32_t default_length, uint32_t id) {
  const String fallback = EngineBytes(default_text, default_length);
  BeginRequest(false, kCategoryScript, kScriptPrompt, id);
  dialog_request_.firstText = DualString(EngineBytes(message, message_length));
  dialog_request_.secondText = DualString(fallback);
  if (AskHandler(&WebDialogHandler::ShowScriptDialog)) return;
  if (WebEngineView* view = DefaultView(id)) {
    view->AnswerPrompt(1, fallback.Data(), fallback.Length(), id);
  }
}

void WebviewBase::OnNavigationCheck(int32_t code, uint32_t id) {
  const bool blocked = code == 4 || code == 5;
  if (WebEngineView* view = GetView()) view->AnswerNavigationCheck(blocked ? 0 : 1, id);
  if (blocked) {
    if (WebPageClient* client = GetPageClient()) client->OnNavigationBlocked();
  }
}

void WebviewBase::OnCertificateRequest(int32_t code, uint32_t id) {
  const int32_t kind = CertificateKind(code);
  if (kind >= 0 && dialog_handler_ != nullptr) {
    BeginRequest(true, kCategoryCertificate, static_cast<uint32_t>(kind), id);
    if (AskHandler(&WebDialogHandler::ShowCertificateDialog)) return;
  }
  if (WebEngineView* view = DefaultView(id)) view->AnswerCertificateRequest(0, id);
}

void WebviewBase::OnRequestBadCertificate(int32_t code, const char* text1, uint32_t length1,
                                          const char* text2, uint32_t length2,
                                          const char* text3, uint32_t length3,
                                          const char* text4, uint32_t length4, uint32_t id,
                                          double first_date, double second_date) {
  const int32_t kind = CertificateKind(code);
  if (kind >= 0 && dialog_handler_ != nullptr) {
    BeginRequest(true, kCategoryCertificate, static_cast<uint32_t>(kind), id);
    dialog_request_.firstText = DualString(CertificateText(text1, length1));
    certificate_.firstText = CertificateText(text2, length2);
    certificate_.secondText = CertificateText(text3, length3);
    certificate_.thirdText = CertificateText(text4, length4);
    SetDate(&certificate_.firstDate, first_date);
    SetDate(&certificate_.secondDate, second_date);
    if (AskHandler(&WebDialogHandler::ShowCertificateDialog)) return;
  }
  if (WebEngineView* view = DefaultView(id)) view->AnswerBadCertificate(0, id);
}

void WebviewBase::OnRequestNavigationWarning(int32_t code, uint32_t id) {
  const int32_t kind = NavigationWarningKind(code);
  if (kind >= 0 && dialog_handler_ != nullptr) {
    BeginRequest(true, kCategoryNavigationWarning, static_cast<uint32_t>(kind), id);
    if (AskHandler(&WebDialogHandler::ShowNavigationWarning)) return;
  }
  if (WebEngineView* view = DefaultView(id)) view->AnswerNavigationWarning(1, id);
}

void WebviewBase::OnRequestBasicAuthentication(const char* url, uint32_t url_length,
                                               const char* realm, uint32_t realm_length,
                                               const char* user, uint32_t user_length,
                                               const char* password, uint32_t password_length,
                                               uint8_t flag, uint32_t id) {
  const String user_text = EngineBytes(user, user_length);
  const String password_text = EngineBytes(password, password_length);
  if (dialog_handler_ != nullptr) {
    BeginRequest(true, kCategoryAuthentication, 0, id);
    if (dialog_handler_->ShowAuthenticationDialog(&dialog_request_, EngineBytes(url, url_length),
                                                  EngineBytes(realm, realm_length), user_text,
                                                  password_text) >= 0) {
      return;
    }
  }
  if (WebEngineView* view = DefaultView(id)) {
    view->AnswerAuthentication(0, user_text.Data(), user_text.Length(), password_text.Data(),
                               password_text.Length(), 0, id);
  }
}

void WebviewBase::OnTextPairRequest(uint32_t first, uint32_t second, uint32_t id) {
  SetPending(id);
  if (WebViewHost* host = GetHost()) {
    host->RequestTextPair(this);
    return;
  }
  if (WebEngineView* view = DefaultView(id)) view->AnswerTextPair("", 0, "", 0, id);
}

void WebviewBase::OnRequestSelect(const char* const* options, uint32_t count, uint32_t id) {
  if (options == nullptr || count == 0) {
    // Answered with its own id: the pending one belongs to another question.
    SetPending(id);
    ReplySelect(0);
    return;
  }
  if (GetPageClient() == nullptr) return;
  OnTextAreaBlur(0);
  SetPending(id);
  WebSelectList list;
  WebSelectGroup group;
  for (uint32_t i = 0; i < count; ++i) {
    const char* text = options[i];
    (void)group.options.PushBack(
        WebSelectOption(text != nullptr ? String(text) : String()));
  }
  (void)list.groups.PushBack(group);
  if (WebViewHost* host = GetHost()) host->ShowSelectList(this, list);
}

void WebviewBase::OnOpenUrl(const char* url, uint32_t length, uint8_t ask) {
  // The view belongs to no document registry here, so the mode is 0.
  const uint32_t mode = 0;
  if (mode == kOpenUrlNever) return;
  WebPageClient* client = GetPageClient();
  const String text = EngineBytes(url, length);
  if (ask != 0 && mode == kOpenUrlAsk && client != nullptr && dialog_handler_ != nullptr) {
    BeginRequest(false, kCategoryScript, kScriptOpenUrl, 0);
    dialog_request_.thirdText = DualString(text);
    if (AskHandler(&WebDialogHandler::ShowScriptDialog)) return;
  }
  if (client != nullptr) {
    const Uri uri(text);
    client->OnOpenUrl(&uri);
  }
}

void WebviewBase::OnDismiss() {
  if (WebPageClient* client = GetPageClient()) client->OnDismiss();
  SetPending(0);
}

void WebviewBase::BeginRequest(bool reset, uint32_t category, uint32_t kind, uint32_t id) {
  if (reset) dialog_request_.Reset();
  dialog_request_.responder = this;
  dialog_request_.category = category;
  dialog_request_.kind = kind;
  SetPending(id);
}

bool WebviewBase::AskHandler(int32_t (WebDialogHandler::*show)(WebDialogRequest*)) {
  return dialog_handler_ != nullptr && (dialog_handler_->*show)(&dialog_request_) >= 0;
}

WebEngineView* WebviewBase::DefaultView(uint32_t id) {
  // A refused question is answered here; a later reply must not answer it
  // again.
  if (pending_request_id_ == id) SetPending(0);
  return simulating_ ? nullptr : GetView();
}

WebEngineView* WebviewBase::TakePendingView(uint32_t* id) {
  *id = pending_request_id_;
  const bool answerable = pending_request_id_ != 0 && !pending_simulated_;
  SetPending(0);
  return answerable ? GetView() : nullptr;
}

void WebviewBase::SetPending(uint32_t id) {
  pending_request_id_ = id;
  pending_simulated_ = id != 0 && simulating_;
}

}  // namespace qel::widget
