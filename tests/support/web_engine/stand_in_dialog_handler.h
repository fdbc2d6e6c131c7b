// StandInDialogHandler: the application's web dialog handler as tests put it
// into the UI start-up record (InstallDialogHandler).
//
// Every show operation records a copy of the request record it is shown,
// with the operation's name and what came beside the record (the four
// authentication texts, the certificate details), and answers the status
// programmed for that operation (SetStatus; 0 when none is). The input
// texts that a view reads when a prompt or a login is answered are
// programmed too (SetInputText). The handler replies through the responder
// of the last record it was shown, as a real one would when the user
// decides; a reply with nothing shown fails the running test.
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/runtime/string/wstring.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/engine/web_engine_interface.h"
#include "framework/widget/web/engine/web_view_records.h"

namespace qrt_test {

class StandInDialogHandler final : public qel::widget::WebDialogHandler {
 public:
  // One show operation as the handler saw it.
  struct Shown {
    std::string operation;  // "ShowScriptDialog", "ShowDialog", ...
    qel::widget::WebDialogRequest request;
    // ShowAuthenticationDialog: URL, realm, user name, password.
    std::vector<std::string> texts;
    // ShowCertificateDetails: the details handed beside the record.
    qel::widget::WebCertificateDetails details;
  };

  // --- Arranging.
  // The status every show operation answers, unless one has its own.
  void SetStatus(int32_t status) { default_status_ = status; }
  void SetStatus(const std::string& operation, int32_t status) { statuses_[operation] = status; }
  void SetInputText(int32_t index, const std::u16string& text);
  void SetQueryFlag(bool flag) { query_flag_ = flag; }

  // --- Looking.
  const std::vector<Shown>& shown() const { return shown_; }
  // The last record shown; fails the running test (and answers an empty
  // record) when there is none.
  const Shown& Last() const;
  // The names of the operations shown, in order.
  std::vector<std::string> Operations() const;
  void Clear() { shown_.clear(); }

  // --- Replying through the last record's responder.
  void ReplyDialog(uint8_t accepted);
  void ReplyNavigationWarning(uint8_t proceed);
  void ReplyLoadError(int32_t value);
  void ReplyCertificate(uint8_t accepted, uint8_t show_details);
  void ReplyBasicAuthentication(uint8_t accepted);
  void ReplyPermission(uint8_t allowed);

  // WebDialogHandler.
  [[nodiscard]] bool QueryFlag() override { return query_flag_; }
  const qel::WString* GetInputText(int32_t index) override;
  [[nodiscard]] int32_t ShowScriptDialog(qel::widget::WebDialogRequest* request) override;
  [[nodiscard]] int32_t ShowNavigationWarning(qel::widget::WebDialogRequest* request) override;
  [[nodiscard]] int32_t ShowCertificateDialog(qel::widget::WebDialogRequest* request) override;
  [[nodiscard]] int32_t ShowCertificateDetails(
      qel::widget::WebDialogRequest* request,
      const qel::widget::WebCertificateDetails& details) override;
  [[nodiscard]] int32_t ShowAuthenticationDialog(qel::widget::WebDialogRequest* request,
                                                 const qel::String& url, const qel::String& realm,
                                                 const qel::String& user,
                                                 const qel::String& password) override;
  [[nodiscard]] int32_t ShowDialog(qel::widget::WebDialogRequest* request) override;

 private:
  // Records the record and answers the operation's status.
  int32_t Record(const char* operation, const qel::widget::WebDialogRequest* request);
  // The last record's responder; null (and a test failure) when none.
  qel::widget::WebDialogResponder* Responder(const char* reply);

  int32_t default_status_ = 0;
  std::map<std::string, int32_t> statuses_;
  std::map<int32_t, qel::WString> input_texts_;
  bool query_flag_ = false;
  std::vector<Shown> shown_;
};

// Puts the handler into the start-up parameters (the dialog-handler word);
// the engine's host word stays as it is.
void InstallDialogHandler(qel::widget::UiSystemParams* params, StandInDialogHandler* handler);

}  // namespace qrt_test
