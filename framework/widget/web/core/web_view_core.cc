/*
 * Drives one web page from request to close: it asks a host for an engine view, loads the stored
 * URI once the view arrives, and turns engine callbacks into page client events and replies to the
 * engine. A load passes through LoadUrl, which maps and stores the URI and starts a request if
 * needed; OnViewCreated later loads that same stored URI. view_requested_ and view_ tell the
 * waiting state from the ready one, and closed_ stops new requests for good. Callbacks that carry
 * an id are answered under that id when a view exists, mostly with a fixed value and whether or
 * not a page client is set.
 */
#include "framework/widget/web/core/web_view_core.h"

#include <cstring>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/core/web_script_object.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/engine/web_result.h"
#include "platform/shellutil/tov_shell_util.h"

namespace qel::widget {
namespace {

// An engine text as given: a null pointer or a length of 0 is the empty
// text; otherwise exactly `length` bytes, never more.
String EngineText(const char* text, uint32_t length) {
  if (text == nullptr || length == 0) return String();
  return String(text, length);
}

}  // namespace

WebViewCore::WebViewCore() {
  host_ = static_cast<WebViewHost*>(UiSystemGetWebViewInterface());
  // Set even when there is no host, so a later Start sees a request under way and answers kWebOk
  // instead of an error.
  view_requested_ = 1;
  // The host answers later, never inside the request: this core is still a
  // base part of the widget being constructed.
  if (host_ != nullptr) (void)host_->RequestView(this);
}

WebViewCore::~WebViewCore() = default;

// --- Operations of the owning widgets.

int32_t WebViewCore::LoadUrl(const Uri* uri) {
  if (uri == nullptr) return kWebErrorNoObject;
  String text;
  // Mapping comes before any member changes, so a refused URI leaves the current URI and title as
  // they were and requests no view.
  if (const int32_t result = MapToEngine(*uri, &text); result != kWebOk) return result;
  // The program's form is stored, not the mapped text. OnViewCreated passes the address of
  // current_uri_ itself, which needs no copy.
  if (uri != &current_uri_) current_uri_ = *uri;
  title_ = DualString();
  (void)Start();
  if (view_ != nullptr) return view_->LoadUrl(text.Data(), text.Length());
  (void)SetProgress(kWebProgressQueued);
  // Nothing is lost here: OnViewCreated loads the stored URI when the view comes.
  return kWebOk;
}

int32_t WebViewCore::GoBack() {
  // Checked before the view. Close clears the history flags, so a closed core answers
  // kWebNoHistoryEntry here, not kWebErrorNoObject.
  if (can_go_back_ == 0) return kWebNoHistoryEntry;
  if (view_ == nullptr) return kWebErrorNoObject;
  return view_->GoBack();
}

int32_t WebViewCore::GoForward() {
  if (can_go_forward_ == 0) return kWebNoHistoryEntry;
  if (view_ == nullptr) return kWebErrorNoObject;
  return view_->GoForward();
}

int32_t WebViewCore::Reload() {
  (void)Start();
  // Without a view there is nothing to reload; if Start's request brings one, OnViewCreated loads
  // the stored URI.
  if (view_ == nullptr) return kWebOk;
  return view_->Reload();
}

int32_t WebViewCore::SetViewFlag(uint8_t flag) {
  if (view_ == nullptr) return kWebErrorNoObject;
  return view_->SetFlag(flag);
}

void WebViewCore::Shutdown() {
  // Cleared before Close, so the client hears nothing of the teardown.
  page_client_ = nullptr;
  registry_ = nullptr;
  DropSubDocument();
  (void)Close(0);
  // Nothing resets this flag; from here on Start answers kWebOk without asking the host.
  closed_ = 1;
}

// --- Script objects.

void WebViewCore::EnumerateScriptObjects(Array<WebScriptObjectEntry*>* out) {
  if (out == nullptr) return;
  for (int32_t i = 0; i < script_objects_.Count(); ++i) {
    const WString& name = script_objects_[i]->name;
    auto* entry = new WebScriptObjectEntry;
    // The position in the list is the handle that the other script calls take as `index`, so the
    // list's order must hold between enumeration and use.
    entry->index = static_cast<uint32_t>(i);
    // The length counts the terminator: a name of 3 units gives 4, of which 3 are copied and the
    // last is set to 0.
    entry->length = name.Length() + 1;
    entry->name = new char16_t[entry->length];
    std::memcpy(entry->name, name.Data(), sizeof(char16_t) * name.Length());
    entry->name[name.Length()] = 0;
    // Entries already in the list stay there and pass to the receiver with their name buffers.
    // Only the entry that did not fit is freed here, and the enumeration stops.
    if (!out->PushBack(entry)) {
      delete[] entry->name;
      delete entry;
      return;
    }
  }
}

int32_t WebViewCore::InvokeScriptObject(uint32_t index, const char16_t* name, uint8_t flag) {
  if (index >= static_cast<uint32_t>(script_objects_.Count())) return 0;
  return script_objects_[static_cast<int32_t>(index)]->Invoke(WString(name), flag);
}

// An index or entry out of range leaves `out` untouched. With a null `out` the object's getter
// still runs, but its result is dropped.
void WebViewCore::GetScriptProperty(uint32_t index, uint32_t entry, WebScriptValueRecord* out) {
  if (index >= static_cast<uint32_t>(script_objects_.Count())) return;
  WebScriptObject* object = script_objects_[static_cast<int32_t>(index)];
  if (entry >= static_cast<uint32_t>(object->propertyNames.Count())) return;
  WebScriptValue value;
  object->GetProperty(object->propertyNames[static_cast<int32_t>(entry)], &value);
  if (out != nullptr) out->kind = NormalisedScriptKind(value.kind);
}

void WebViewCore::SetScriptProperty(uint32_t index, uint32_t entry,
                                    const WebScriptValueRecord* in) {
  if (index >= static_cast<uint32_t>(script_objects_.Count())) return;
  WebScriptObject* object = script_objects_[static_cast<int32_t>(index)];
  if (entry >= static_cast<uint32_t>(object->propertyNames.Count())) return;
  WebScriptValue value;
  // A null record counts as kind 0, and a kind outside 1 to 5 also becomes 0, so 7 is passed on as
  // 0.
  const uint32_t kind = in != nullptr ? in->kind : 0;
  value.kind = kind >= 1 && kind <= 5 ? kind : 0;
  object->SetProperty(object->propertyNames[static_cast<int32_t>(entry)], &value);
}

// --- The core's own operations.

int32_t WebViewCore::Start() {
  // A closed core, a request under way and an existing view all count as success, so callers may
  // call this before each load without causing a second request.
  if (closed_ != 0 || view_requested_ != 0 || view_ != nullptr) return kWebOk;
  view_requested_ = 1;
  if (host_ == nullptr) return kWebErrorNoObject;
  return host_->RequestView(this);
}

int32_t WebViewCore::OnViewCreated(WebEngineView* view) {
  int32_t result = kWebOk;
  if (view == nullptr) {
    result = kWebErrorNoObject;
  } else {
    // Stored before the client is attached, so a callback made during AttachClient already finds
    // the view. It also stays stored when attaching fails.
    view_ = view;
    result = view->AttachClient(static_cast<WebEngineClient*>(this));
    if (result == kWebOk) {
      const Vector2 first = GetViewSize();
      const Vector2 second = GetViewSize();
      // The casts cut fractions off: 960.7 becomes 960.
      view->SetViewSize(static_cast<int32_t>(first.x), static_cast<int32_t>(second.y));
      view->SetRenderClient(this);
    }
  }
  // Cleared before LoadUrl. After a null view, a stored URI that maps therefore makes Start ask
  // the host again; with a view, Start does nothing and the load goes straight to it.
  view_requested_ = 0;
  (void)LoadUrl(&current_uri_);
  if (page_client_ != nullptr) page_client_->OnViewCreated();
  if (host_ != nullptr) host_->OnViewReady(this);
  return result;
}

// A pending request is cancelled silently, whatever `notify` says, and gives 0. Destroying a view
// gives 1, and so does having nothing to close.
int32_t WebViewCore::Close(uint8_t notify) {
  int32_t result = 1;
  if (view_requested_ != 0) {
    if (host_ != nullptr) host_->CancelRequest(this);
    view_requested_ = 0;
    result = kWebOk;
  } else if (view_ != nullptr) {
    view_->Destroy();
    // Cleared before the client is told, so a call it makes back into the core cannot reach the
    // destroyed view.
    view_ = nullptr;
    if (notify != 0) {
      // Must precede OnLoadFinished, which passes the state on. The client then hears error 18,
      // progress 100, state 3 and the finish, in that order.
      load_state_ = kWebLoadStateClosed;
      if (page_client_ != nullptr) {
        const DualString empty;
        page_client_->OnLoadError(kWebClosedLoadError, &empty);
      }
      OnLoadFinished();
    }
  }
  can_go_back_ = 0;
  can_go_forward_ = 0;
  return result;
}

// --- Engine callbacks.

void WebViewCore::OnLoadStarted() {
  // A failed load's own start report is not a new load.
  if (error_pending_ != 0) return;
  // Assumes success until OnLoadError says otherwise; the value reaches the client only at the end
  // of the load.
  load_state_ = kWebLoadStateLoaded;
  if (page_client_ != nullptr) page_client_->OnLoadStarted();
  (void)SetProgress(kWebProgressStarted);
}

void WebViewCore::OnLoadFinished() {
  // Ends the span in which starts are ignored. After a failure load_state_ is still 1 here, so the
  // client is told of a failed load.
  error_pending_ = 0;
  (void)SetProgress(kWebProgressFinished);
  if (page_client_ != nullptr) {
    page_client_->OnLoadState(load_state_);
    page_client_->OnLoadFinished();
  }
}

void WebViewCore::OnPageInfo(const char* url, uint32_t url_length, const char* title,
                             uint32_t title_length) {
  if (page_client_ == nullptr) return;
  // Both objects are locals, so a client that needs them after the call must copy them.
  const Uri uri(EngineText(url, url_length));
  const DualString page_title(EngineText(title, title_length));
  page_client_->OnPageInfo(&uri, &page_title);
}

void WebViewCore::SetClipboardText(const char* text, uint32_t length) {
  // The copy is terminated; an empty or missing text clears the clipboard.
  const String copy = EngineText(text, length);
  (void)tovShellUtilSetClipboardString(copy.CStr());
}

void WebViewCore::OnUrlChanged(const char* url, uint32_t length) {
  current_uri_.Assign(EngineText(url, length));
  const String shown = MapFromEngine(current_uri_);
  if (!(shown == current_uri_.ToString())) current_uri_.Assign(shown);
  if (page_client_ != nullptr) page_client_->OnUrlChanged(&current_uri_);
}

void WebViewCore::OnTitleChanged(const char* text, uint32_t length) {
  title_ = DualString(DualString(EngineText(text, length)).ToWString());
  if (page_client_ != nullptr) page_client_->OnTitleChanged(&title_);
}

void WebViewCore::OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) {
  // These copies are what GoBack and GoForward test, so they are kept even without a client.
  can_go_back_ = can_go_back;
  can_go_forward_ = can_go_forward;
  if (page_client_ != nullptr) page_client_->OnHistoryChanged(can_go_back, can_go_forward);
}

uint32_t WebViewCore::OnStatusValue(uint32_t value) {
  if (page_client_ == nullptr) return value;
  return page_client_->OnStatusValue(value);
}

void WebViewCore::OnEngineText(const char* text, uint32_t length, uint32_t id) {
  if (page_client_ != nullptr) {
    const DualString message(EngineText(text, length));
    page_client_->OnAlert(&message);
  }
  // Answered after the client's handler returns, and also when there is no client.
  if (view_ != nullptr) view_->AnswerAlert(id);
}

void WebViewCore::OnConfirm(const char* text, uint32_t length, uint32_t id) {
  if (page_client_ != nullptr) {
    const DualString message(EngineText(text, length));
    page_client_->OnConfirm(&message);
  }
  // The client is only informed; its handler has no say in the answer, which is 0 here.
  if (view_ != nullptr) view_->AnswerConfirm(0, id);
}

void WebViewCore::OnPrompt(const char* message, uint32_t message_length, const char* default_text,
                           uint32_t default_length, uint32_t id) {
  if (view_ == nullptr) return;
  const String text = EngineText(default_text, default_length);
  // Accepts the prompt with its own default text; the client is not told.
  view_->AnswerPrompt(1, text.Data(), text.Length(), id);
}

void WebViewCore::OnNavigationCheck(int32_t code, uint32_t id) {
  // Codes 4 and 5 are refused and reported to the client after the engine has its answer; code 3,
  // for example, is answered with 1 and not reported.
  const bool allowed = code != 4 && code != 5;
  if (view_ != nullptr) view_->AnswerNavigationCheck(allowed ? 1 : 0, id);
  if (page_client_ != nullptr && !allowed) page_client_->OnNavigationBlocked();
}

uint32_t WebViewCore::SetProgress(uint32_t percent) {
  if (page_client_ != nullptr) page_client_->OnProgress(percent);
  return percent;
}

void WebViewCore::OnConfirmRequest(uint32_t word, uint32_t id) {
  // Answered without telling the client, as in the next three callbacks: 1 here and for navigation
  // warnings, 0 for both certificate questions.
  if (view_ != nullptr) view_->AnswerConfirmRequest(1, id);
}

void WebViewCore::OnCertificateRequest(int32_t code, uint32_t id) {
  if (view_ != nullptr) view_->AnswerCertificateRequest(0, id);
}

void WebViewCore::OnRequestBadCertificate(int32_t code, const char* text1, uint32_t length1,
                                          const char* text2, uint32_t length2, const char* text3,
                                          uint32_t length3, const char* text4, uint32_t length4,
                                          uint32_t id, double first_date, double second_date) {
  if (view_ != nullptr) view_->AnswerBadCertificate(0, id);
}

void WebViewCore::OnRequestNavigationWarning(int32_t code, uint32_t id) {
  if (view_ != nullptr) view_->AnswerNavigationWarning(1, id);
}

void WebViewCore::OnRequestBasicAuthentication(const char* url, uint32_t url_length,
                                               const char* realm, uint32_t realm_length,
                                               const char* user, uint32_t user_length,
                                               const char* password, uint32_t password_length,
                                               uint8_t flag, uint32_t id) {
  if (view_ == nullptr) return;
  // The engine's own texts go back as they came, with their lengths.
  const String user_text = EngineText(user, user_length);
  const String password_text = EngineText(password, password_length);
  view_->AnswerAuthentication(0, user_text.Data(), user_text.Length(), password_text.Data(),
                              password_text.Length(), 0, id);
}

void WebViewCore::OnLoadError(int32_t code, uint32_t id) {
  // State and flag are set before the engine is answered, so a load start reported from inside
  // that answer is already ignored by OnLoadStarted.
  load_state_ = kWebLoadStateFailed;
  error_pending_ = 1;
  if (view_ != nullptr) view_->AnswerLoadError(1, id);
  if (page_client_ != nullptr) {
    const DualString empty;
    page_client_->OnLoadError(code, &empty);
  }
}

void WebViewCore::OnTextPairRequest(uint32_t first, uint32_t second, uint32_t id) {
  if (view_ != nullptr) view_->AnswerTextPair("", 0, "", 0, id);
}

void WebViewCore::OnNotice(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                           uint32_t fifth) {
  // The fifth value goes first, followed by the second and third; the first and fourth are not
  // passed on.
  if (view_ != nullptr) view_->Notice(fifth, second, third);
}

void WebViewCore::OnOpenUrl(const char* url, uint32_t length, uint8_t ask) {
  if (page_client_ == nullptr) return;
  const Uri uri(EngineText(url, length));
  page_client_->OnOpenUrl(&uri);
}

void WebViewCore::OnRequestConfirmPlugin(uint32_t id) {
  if (view_ != nullptr) view_->AnswerPlugin(0, 0, id);
}

// --- Sub-documents.

void WebViewCore::SetSubDocument(WidgetBase* document, bool owned) {
  // Frees an owned predecessor first, so `document` must not be the owned one already held.
  DropSubDocument();
  sub_document_ = document;
  sub_document_owned_ = owned;
}

void WebViewCore::DropSubDocument() {
  WidgetBase* document = sub_document_;
  const bool owned = sub_document_owned_;
  // The members are cleared before the delete, so code run by the document's destructor finds no
  // sub-document here and cannot free it twice.
  sub_document_ = nullptr;
  sub_document_owned_ = false;
  // A document the core made has no parent and is in no tree, so nothing
  // else would ever free it; one a subclass placed in its tree belongs to
  // that tree.
  if (document != nullptr && owned) delete document;
}

int32_t WebViewCore::ReleaseSubDocument() {
  // A document that is not owned is merely forgotten, and having none is also a success.
  DropSubDocument();
  return kWebOk;
}

}  // namespace qel::widget
