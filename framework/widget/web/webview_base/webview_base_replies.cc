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

String Narrow(const WString* text) {
  if (text == nullptr) return String();
  return DualString(*text).ToString();
}

}  // namespace

void WebviewBase::ReplyDialog(uint8_t accepted) {
  if (dialog_handler_ != nullptr && dialog_handler_->QueryFlag()) (void)SetViewFlag(0);
  // A reply with nothing pending (a second reply) sends nothing.
  WebEngineView* view = pending_request_id_ != 0 ? GetView() : nullptr;
  const uint32_t id = pending_request_id_;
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
  pending_request_id_ = 0;
}

void WebviewBase::ReplyNavigationWarning(uint8_t proceed) {
  if (WebEngineView* view = PendingView()) view->AnswerNavigationWarning(proceed, TakePending());
}

void WebviewBase::ReplyLoadError(int32_t value) {
  if (WebEngineView* view = PendingView()) view->AnswerLoadError(value, TakePending());
}

void WebviewBase::ReplyCertificate(uint8_t accepted, uint8_t show_details) {
  if (show_details == 0) {
    if (WebEngineView* view = PendingView()) view->AnswerBadCertificate(accepted, TakePending());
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
  if (WebEngineView* view = PendingView()) {
    view->AnswerAuthentication(accepted, user.Data(), user.Length(), password.Data(),
                               password.Length(), accepted, TakePending());
  }
}

void WebviewBase::ReplySelect(int32_t index) {
  if (WebEngineView* view = PendingView()) view->AnswerSelect(index, TakePending());
}

void WebviewBase::ReplyTextPair(const DualString& first, const DualString& second) {
  const String a = first.ToString();
  const String b = second.ToString();
  if (WebEngineView* view = PendingView()) {
    view->AnswerTextPair(a.Data(), a.Length(), b.Data(), b.Length(), TakePending());
  }
}

void WebviewBase::ReplyPermission(uint8_t allowed) {
  if (dialog_request_.subCategory == kSubCategoryPlugin) {
    plugin_permission_ = allowed != 0 ? kPluginAllowed : kPluginRefused;
    if (WebEngineView* view = PendingView()) view->AnswerPlugin(allowed, 0, pending_request_id_);
    while (!queued_plugin_requests_.empty()) {
      const QueuedPluginRequest request = queued_plugin_requests_.front();
      queued_plugin_requests_.pop_front();
      if (request.kind != 1) continue;
      if (WebEngineView* view = GetView()) view->AnswerPlugin(allowed, 0, request.id);
    }
  } else if (dialog_request_.subCategory == kSubCategoryPermission) {
    // The engine hears the user's decision, not a consent given regardless.
    if (WebEngineView* view = PendingView()) {
      view->AnswerConfirmRequest(allowed, pending_request_id_);
    }
  }
  pending_request_id_ = 0;
}

void WebviewBase::OnRequestConfirmPlugin(uint32_t id) {
  switch (plugin_permission_) {
    case kPluginNotAsked:
      dialog_request_.Reset();
      if (dialog_handler_ != nullptr) {
        pending_request_id_ = id;
        dialog_request_.responder = this;
        dialog_request_.category = 0;
        dialog_request_.subCategory = kSubCategoryPlugin;
        dialog_request_.kind = kDialogYesNo;
        const int32_t status = dialog_handler_->ShowDialog(&dialog_request_);
        plugin_permission_ = kPluginAsking;
        if (status >= 0) return;
        // The handler could not ask: nobody will reply, so the question is
        // answered here and the next one asks again.
        plugin_permission_ = kPluginNotAsked;
      }
      AnswerPlugin(1, id);
      return;
    case kPluginAsking:
      queued_plugin_requests_.push_back(QueuedPluginRequest{1, id});
      return;
    case kPluginRefused:
      AnswerPlugin(0, id);
      return;
    default:
      AnswerPlugin(1, id);
      return;
  }
}

WebEngineView* WebviewBase::PendingView() {
  return pending_request_id_ != 0 ? GetView() : nullptr;
}

uint32_t WebviewBase::TakePending() {
  const uint32_t id = pending_request_id_;
  pending_request_id_ = 0;
  return id;
}

void WebviewBase::AnswerDefault(uint32_t id) {
  // A refused question is answered here; a later reply must not answer it
  // again.
  if (pending_request_id_ == id) pending_request_id_ = 0;
}

void WebviewBase::OnConfirmRequest(uint32_t word, uint32_t id) {
  dialog_request_.Reset();
  if (dialog_handler_ != nullptr) {
    pending_request_id_ = id;
    dialog_request_.responder = this;
    dialog_request_.category = 0;
    dialog_request_.kind = 0;
    dialog_request_.subCategory = kSubCategoryPermission;
    if (dialog_handler_->ShowDialog(&dialog_request_) >= 0) return;
  }
  AnswerDefault(id);
  if (WebEngineView* view = GetView()) view->AnswerConfirmRequest(1, id);
}

void WebviewBase::AnswerPlugin(uint8_t allowed, uint32_t id) {
  if (WebEngineView* view = GetView()) view->AnswerPlugin(allowed, 0, id);
  pending_request_id_ = 0;
}

}  // namespace qel::widget
