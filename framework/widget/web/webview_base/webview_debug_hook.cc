// WebviewBase: the hidden test path. A page script that raises an alert
// starting with the marker gets no dialog: the alert is answered at once and
// the rest of its text names an engine question, which the view then asks
// itself with fixed test values. The simulated questions reach the dialog
// handler the way real ones do, but the alert's answer is the only one the
// engine gets for its id: their defaults and the handler's replies are
// dropped.
#include <cstring>

#include "framework/runtime/time/date_time.h"
#include "framework/widget/web/webview_base/webview_base.h"

namespace qel::widget {

namespace {

constexpr const char kDebugMarker[] = "__zq_hollow_tacit__x";
constexpr uint32_t kDebugMarkerLength = sizeof(kDebugMarker) - 1;  // 20

constexpr const char kTestUrl[] = "http://debug.invalid/login.html";
constexpr const char kTestRealm[] = "Qxvbnlpza51726mwqy415uKPLZCBNVXMst";
constexpr const char kTestUser[] = "quvabeki";
constexpr const char kTestPassword[] = "9173";
constexpr const char kTestCertificateTexts[4][13] = {"aaaaaaaaaaaa", "bbbbbbbbbbbb",
                                                     "cccccccccccc", "dddddddddddd"};
constexpr uint32_t kTestCertificateTextLength = 12;
constexpr int32_t kTestCertificateCode = 2;
constexpr int32_t kTestNavigationWarningCode = 10;
constexpr uint32_t kCategoryPlainDialog = 0;

// Lengths as the engine would pass them: the texts without terminator.
constexpr uint32_t Length(const char* text) {
  uint32_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

bool BeginsWith(const String& name, const char* word) {
  const uint32_t n = Length(word);
  return name.Length() != 0 && name.Length() >= n && std::memcmp(name.Data(), word, n) == 0;
}

// The plain dialog's kind and text for the first type word found in the
// name; kind 0 with no text when there is none.
struct DialogType {
  const char* word;
  uint32_t kind;
  const char16_t* text;
};
constexpr DialogType kDialogTypes[] = {
    {"Type_CANCEL", 1, u"Nomal Dialog Type_Cancel"},
    {"Type_OK_CANCEL", 2, u"Nomal Dialog Type_OK_Cancel"},
    {"Type_OK", 0, u"Nomal Dialog Type_OK"},
    {"Type_YES_NO", 3, u"Nomal Dialog Type_Yes_No"},
};

// The current date and time as the double tick the engine passes for a
// certificate date (high word x 2^32 + low word).
double CurrentDateTicks() {
  DateTime now;
  (void)now.SetFromTick();
  const uint64_t tick = now.ToTick();
  return static_cast<double>(static_cast<uint32_t>(tick >> 32)) * 4294967296.0 +
         static_cast<double>(static_cast<uint32_t>(tick));
}

}  // namespace

bool WebviewBase::TakeDebugAlert(const String& text, uint32_t id) {
  if (text.Length() < kDebugMarkerLength ||
      std::memcmp(text.Data(), kDebugMarker, kDebugMarkerLength) != 0) {
    return false;
  }
  if (WebEngineView* view = GetView()) view->AnswerAlert(id);
  RunDebugRequest(text.Substr(kDebugMarkerLength), id);
  return true;
}

void WebviewBase::RunDebugRequest(const String& name, uint32_t id) {
  // The engine has had its one answer for `id` with the alert: the
  // simulated question may bring up the handler's screen, but its default
  // answer and the handler's reply stay here. What another question left
  // pending stays pending unless the simulated one replaces it.
  simulating_ = true;
  if (BeginsWith(name, "requestBadCertificate")) {
    const double date = CurrentDateTicks();
    OnRequestBadCertificate(kTestCertificateCode, kTestCertificateTexts[0],
                            kTestCertificateTextLength, kTestCertificateTexts[1],
                            kTestCertificateTextLength, kTestCertificateTexts[2],
                            kTestCertificateTextLength, kTestCertificateTexts[3],
                            kTestCertificateTextLength, id, date, date);
  } else if (BeginsWith(name, "requestBasicAuthentication")) {
    OnRequestBasicAuthentication(kTestUrl, Length(kTestUrl), kTestRealm, Length(kTestRealm),
                                 kTestUser, Length(kTestUser), kTestPassword,
                                 Length(kTestPassword), 0, id);
  } else if (BeginsWith(name, "requestConfirmPlugin")) {
    OnRequestConfirmPlugin(id);
  } else if (BeginsWith(name, "DialogOpen")) {
    // The plain dialog replaces the record of whatever was pending, so
    // nothing is pending after it: a reply to it answers nobody.
    BeginRequest(true, kCategoryPlainDialog, 0, 0);
    for (const DialogType& type : kDialogTypes) {
      if (name.Find(type.word) >= 0) {
        dialog_request_.kind = type.kind;
        dialog_request_.firstText = DualString(type.text);
        break;
      }
    }
    // A plain dialog answers nothing to the engine, so its status does not
    // matter.
    if (dialog_handler_ != nullptr) (void)dialog_handler_->ShowDialog(&dialog_request_);
  } else if (BeginsWith(name, "requestNavigationWarning")) {
    OnRequestNavigationWarning(kTestNavigationWarningCode, id);
  }
  simulating_ = false;
}

}  // namespace qel::widget
