#include "tests/support/web_engine/stand_in_dialog_handler.h"

#include <gtest/gtest.h>

namespace qrt_test {

using qel::widget::WebCertificateDetails;
using qel::widget::WebDialogRequest;
using qel::widget::WebDialogResponder;

namespace {

std::string Bytes(const qel::String& text) { return std::string(text.Data(), text.Length()); }

}  // namespace

void StandInDialogHandler::SetInputText(int32_t index, const std::u16string& text) {
  input_texts_[index] = qel::WString(text.data(), static_cast<uint32_t>(text.size()));
}

const StandInDialogHandler::Shown& StandInDialogHandler::Last() const {
  static const Shown kNone;
  if (shown_.empty()) {
    ADD_FAILURE() << "the dialog handler was shown nothing";
    return kNone;
  }
  return shown_.back();
}

std::vector<std::string> StandInDialogHandler::Operations() const {
  std::vector<std::string> names;
  for (const Shown& s : shown_) names.push_back(s.operation);
  return names;
}

const qel::WString* StandInDialogHandler::GetInputText(int32_t index) {
  const auto it = input_texts_.find(index);
  return it != input_texts_.end() ? &it->second : nullptr;
}

int32_t StandInDialogHandler::ShowScriptDialog(WebDialogRequest* request) {
  return Record("ShowScriptDialog", request);
}

int32_t StandInDialogHandler::ShowNavigationWarning(WebDialogRequest* request) {
  return Record("ShowNavigationWarning", request);
}

int32_t StandInDialogHandler::ShowCertificateDialog(WebDialogRequest* request) {
  return Record("ShowCertificateDialog", request);
}

int32_t StandInDialogHandler::ShowCertificateDetails(WebDialogRequest* request,
                                                     const WebCertificateDetails& details) {
  const int32_t status = Record("ShowCertificateDetails", request);
  shown_.back().details = details;
  return status;
}

int32_t StandInDialogHandler::ShowAuthenticationDialog(WebDialogRequest* request,
                                                       const qel::String& url,
                                                       const qel::String& realm,
                                                       const qel::String& user,
                                                       const qel::String& password) {
  const int32_t status = Record("ShowAuthenticationDialog", request);
  shown_.back().texts = {Bytes(url), Bytes(realm), Bytes(user), Bytes(password)};
  return status;
}

int32_t StandInDialogHandler::ShowDialog(WebDialogRequest* request) {
  return Record("ShowDialog", request);
}

int32_t StandInDialogHandler::Record(const char* operation, const WebDialogRequest* request) {
  Shown shown;
  shown.operation = operation;
  shown.request = *request;
  shown_.push_back(shown);
  const auto it = statuses_.find(operation);
  return it != statuses_.end() ? it->second : default_status_;
}

WebDialogResponder* StandInDialogHandler::Responder(const char* reply) {
  if (shown_.empty() || shown_.back().request.responder == nullptr) {
    ADD_FAILURE() << reply << " with no record shown";
    return nullptr;
  }
  return shown_.back().request.responder;
}

void StandInDialogHandler::ReplyDialog(uint8_t accepted) {
  if (WebDialogResponder* r = Responder("ReplyDialog")) r->ReplyDialog(accepted);
}

void StandInDialogHandler::ReplyNavigationWarning(uint8_t proceed) {
  if (WebDialogResponder* r = Responder("ReplyNavigationWarning")) {
    r->ReplyNavigationWarning(proceed);
  }
}

void StandInDialogHandler::ReplyLoadError(int32_t value) {
  if (WebDialogResponder* r = Responder("ReplyLoadError")) r->ReplyLoadError(value);
}

void StandInDialogHandler::ReplyCertificate(uint8_t accepted, uint8_t show_details) {
  if (WebDialogResponder* r = Responder("ReplyCertificate")) {
    r->ReplyCertificate(accepted, show_details);
  }
}

void StandInDialogHandler::ReplyBasicAuthentication(uint8_t accepted) {
  if (WebDialogResponder* r = Responder("ReplyBasicAuthentication")) {
    r->ReplyBasicAuthentication(accepted);
  }
}

void StandInDialogHandler::ReplyPermission(uint8_t allowed) {
  if (WebDialogResponder* r = Responder("ReplyPermission")) r->ReplyPermission(allowed);
}

void InstallDialogHandler(qel::widget::UiSystemParams* params, StandInDialogHandler* handler) {
  // The UI system reads the word back as a WebDialogHandler*.
  params->webViewParam =
      reinterpret_cast<uintptr_t>(static_cast<qel::widget::WebDialogHandler*>(handler));
}

}  // namespace qrt_test
