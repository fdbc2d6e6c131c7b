// WebviewBase: the answers a dialog handler gives through the responder, and
// the plug-in questions with their queue.
#include "framework/resource/uri/uri.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/webview_base/webview_base.h"

namespace qel::widget {

namespace {

// The record's sub-categories of category 0.
constexpr uint32_t kSubCategoryPlugin = 1;
constexpr uint32_t kSubCategoryPermission = 2;
// Kinds of a script dialog.
constexpr uint32_t kDialogAlert = 0;
constexpr uint32_t kDialogConfirm = 1;
constexpr uint32_t kDialogPrompt = 2;
constexpr uint32_t kDialogOpenUrl = 3;
constexpr uint32_t kDialogNavigationBlocked = 4;
constexpr uint32_t kDialogConfirmRequest = 5;
// A question with Yes and No.
constexpr uint32_t kDialogYesNo = 3;
constexpr uint32_t kCategoryPlainDialog = 0;

String Narrow(const WString* text) {
  if (text == nullptr) return String();
  return DualString(*text).ToString();
}

}  // namespace

void WebviewBase::ReplyDialog(uint8_t accepted) {
  if (dialog_handler_ != nullptr && dialog_handler_->QueryFlag()) (void)SetViewFlag(0);
  // A reply with nothing pending (a second reply) sends nothing.
  uint32_t id = 0;
  WebEngineView* view = TakePendingView(&id);
  switch (dialog_request_.kind) {
    case kDialogAlert:
      if (view != nullptr) view->AnswerAlert(id);
      break;
    case kDialogConfirm:
      if (view != nullptr) view->AnswerConfirm(accepted, id);
      break;
    case kDialogPrompt: {
      const String text =
          dialog_handler_ != nullptr ? Narrow(dialog_handler_->GetInputText(0)) : String();
      if (view != nullptr) view->AnswerPrompt(accepted, text.Data(), text.Length(), id);
      break;
    }
    case kDialogOpenUrl:
      if (accepted == 1) {
        if (WebPageClient* client = GetPageClient()) {
          const Uri uri(dialog_request_.thirdText.ToString());
          client->OnOpenUrl(&uri);
        }
      }
      break;
    case kDialogNavigationBlocked:
      if (WebPageClient* client = GetPageClient()) client->OnNavigationBlocked();
      break;
    case kDialogConfirmRequest:
      if (view != nullptr) view->AnswerConfirmRequest(accepted, id);
      break;
    default:
      break;
  }
}

void WebviewBase::ReplyNavigationWarning(uint8_t proceed) {
  uint32_t id = 0;
  if (WebEngineView* view = TakePendingView(&id)) view->AnswerNavigationWarning(proceed, id);
}

void WebviewBase::ReplyLoadError(int32_t value) {
  uint32_t id = 0;
  if (WebEngineView* view = TakePendingView(&id)) view->AnswerLoadError(value, id);
}

void WebviewBase::ReplyCertificate(uint8_t accepted, uint8_t show_details) {
  if (show_details == 0) {
    uint32_t id = 0;
    if (WebEngineView* view = TakePendingView(&id)) view->AnswerBadCertificate(accepted, id);
    return;
  }
  if (dialog_handler_ == nullptr) return;
  dialog_request_.category = 3;
  (void)dialog_handler_->ShowCertificateDetails(&dialog_request_, certificate_);
}

void WebviewBase::ReplyBasicAuthentication(uint8_t accepted) {
  const String user =
      dialog_handler_ != nullptr ? Narrow(dialog_handler_->GetInputText(0)) : String();
  const String password =
      dialog_handler_ != nullptr ? Narrow(dialog_handler_->GetInputText(1)) : String();
  uint32_t id = 0;
  if (WebEngineView* view = TakePendingView(&id)) {
    view->AnswerAuthentication(accepted, user.Data(), user.Length(), password.Data(),
                               password.Length(), accepted, id);
  }
}

void WebviewBase::ReplySelect(int32_t index) {
  uint32_t id = 0;
  if (WebEngineView* view = TakePendingView(&id)) view->AnswerSelect(index, id);
}

void WebviewBase::ReplyTextPair(const DualString& first, const DualString& second) {
  const String a = first.ToString();
  const String b = second.ToString();
  uint32_t id = 0;
  if (WebEngineView* view = TakePendingView(&id)) {
    view->AnswerTextPair(a.Data(), a.Length(), b.Data(), b.Length(), id);
  }
}

void WebviewBase::ReplyPermission(uint8_t allowed) {
  uint32_t id = 0;
  WebEngineView* pending_view = TakePendingView(&id);
  if (dialog_request_.subCategory == kSubCategoryPlugin) {
    plugin_permission_ = allowed != 0 ? kPluginAllowed : kPluginRefused;
    if (pending_view != nullptr) pending_view->AnswerPlugin(allowed, 0, id);
    while (!queued_plugin_requests_.empty()) {
      const QueuedPluginRequest request = queued_plugin_requests_.front();
      queued_plugin_requests_.pop_front();
      if (request.kind != 1) continue;
      if (WebEngineView* view = GetView()) view->AnswerPlugin(allowed, 0, request.id);
    }
  } else if (dialog_request_.subCategory == kSubCategoryPermission) {
    // The engine hears the user's decision, not a consent given regardless.
    if (pending_view != nullptr) pending_view->AnswerConfirmRequest(allowed, id);
  }
}

void WebviewBase::OnRequestConfirmPlugin(uint32_t id) {
  switch (plugin_permission_) {
    case kPluginNotAsked:
      BeginRequest(true, kCategoryPlainDialog, kDialogYesNo, id);
      dialog_request_.subCategory = kSubCategoryPlugin;
      if (dialog_handler_ != nullptr) {
        const bool shown = AskHandler(&WebDialogHandler::ShowDialog);
        plugin_permission_ = kPluginAsking;
        if (shown) return;
        // The handler could not ask: nobody will reply, so the question is
        // answered here and the next one asks again.
        plugin_permission_ = kPluginNotAsked;
      }
      AnswerPlugin(1, id);
      return;
    case kPluginAsking:
      // A simulated question had its answer with the alert: nothing waits.
      if (!simulating_) queued_plugin_requests_.push_back(QueuedPluginRequest{1, id});
      return;
    case kPluginRefused:
      AnswerPlugin(0, id);
      return;
    default:
      AnswerPlugin(1, id);
      return;
  }
}

void WebviewBase::OnConfirmRequest(uint32_t word, uint32_t id) {
  BeginRequest(true, kCategoryPlainDialog, 0, id);
  dialog_request_.subCategory = kSubCategoryPermission;
  if (AskHandler(&WebDialogHandler::ShowDialog)) return;
  if (WebEngineView* view = DefaultView(id)) view->AnswerConfirmRequest(1, id);
}

void WebviewBase::AnswerPlugin(uint8_t allowed, uint32_t id) {
  if (WebEngineView* view = DefaultView(id)) view->AnswerPlugin(allowed, 0, id);
  // A simulated question leaves alone what another question left pending.
  if (!simulating_) SetPending(0);
}

}  // namespace qel::widget
