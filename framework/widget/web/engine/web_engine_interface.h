// The contract between the web views and the web engine.
//
// The engine lies outside the program. An application that has one hands
// over two objects in the UI start-up record: a WebViewHost (its
// webViewInterface word) and a WebDialogHandler (its webViewParam word).
// The updater hands over neither, so no engine view is ever made there, and
// every path below stays idle.
//
// How it works:
//   - A WebViewCore asks the host for a view (RequestView). The host answers
//     later, never inside RequestView (the asking core may still be under
//     construction as a base part), by calling WebViewCore::OnViewCreated.
//     The core then attaches its WebEngineClient (AttachClient), gives the
//     view its size (SetViewSize) and itself as render client
//     (SetRenderClient), loads its URL and tells the host (OnViewReady).
//   - The engine reports the page through the WebEngineClient callbacks and
//     asks for a document through WebDocumentHost::CreateSubDocument, handing
//     over its EngineDocumentView and two companion objects. The document
//     core gives back its DocumentSurfaceClient and DocumentPageClient, and
//     the engine then calls AttachSurface, SetContentSize and ClearPage on
//     them and paints through the WebObjPort that AttachSurface answered.
//   - Every question that needs the user carries a request id; the view
//     answers it through the matching Answer* operation of WebEngineView,
//     quoting the id (last argument).
//   - Texts cross the contract as UTF-8 bytes with a byte length; a length
//     counts bytes, never a terminating zero, and a text need not be
//     terminated.
//
// Calls in both directions run on the framework main-loop thread. Each
// interface lists its operations in the order of its dispatch table (0 and 1
// are the two destructor entries); a slot with no operation of the contract
// holds a Reserved entry that nothing calls, so the numbering stays as the
// engine sees it.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"

namespace qel {
class String;
class WString;
class WebObjPort;
}  // namespace qel

namespace qel::widget {

class WebViewCore;
class WebSelectList;
struct WebDialogRequest;
struct WebCertificateDetails;
class WebEngineClient;
class DocumentSurfaceClient;
class DocumentPageClient;

// An engine object that the program holds for a while and then gives back.
// The document core holds two of them for the life of a document.
class WebEngineCompanion {
 public:
  virtual ~WebEngineCompanion() = default;
  virtual void Release() = 0;  // 2
};

// The application's side: makes engine views and shows what the view itself
// cannot (select lists, text-pair forms, its own text-area editor).
class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  // Asks for a view for `core`. 0: the view will come through
  // WebViewCore::OnViewCreated, later, from the main loop; a negative code:
  // none will come.
  [[nodiscard]] virtual int32_t RequestView(WebViewCore* core) = 0;  // 2
  // Forgets a request of `core` that has not been answered yet.
  virtual void CancelRequest(WebViewCore* core) = 0;  // 3
  virtual void Reserved4() {}                         // 4
  // The view of `core` is attached and loading.
  virtual void OnViewReady(WebViewCore* core) = 0;  // 5
  // `list` is valid only during the call; the host copies what it keeps.
  virtual void ShowSelectList(WebViewCore* core, const WebSelectList& list) = 0;  // 6
  virtual void RequestTextPair(WebViewCore* core) = 0;                           // 7
  virtual void EditTextArea(WebViewCore* core) = 0;                              // 8
  virtual void EndTextAreaEdit() = 0;                                            // 9
};

// One page of the engine. Owned by the engine; valid from
// WebViewCore::OnViewCreated until the core calls Destroy.
class WebEngineView {
 public:
  virtual ~WebEngineView() = default;
  // 0: attached; anything else: the view will not call `client`.
  [[nodiscard]] virtual int32_t AttachClient(WebEngineClient* client) = 0;  // 2
  // Ends the view; the program forgets it at once.
  virtual void Destroy() = 0;  // 3
  [[nodiscard]] virtual int32_t LoadUrl(const char* text, uint32_t length) = 0;  // 4
  [[nodiscard]] virtual int32_t GoBack() = 0;                                    // 5
  [[nodiscard]] virtual int32_t GoForward() = 0;                                 // 6
  [[nodiscard]] virtual int32_t Reload() = 0;                                    // 7
  virtual void Reserved8() {}                                                    // 8
  virtual void Reserved9() {}                                                    // 9
  virtual void Reserved10() {}                                                   // 10
  [[nodiscard]] virtual int32_t SetFlag(uint8_t flag) = 0;                       // 11
  virtual void Reserved12() {}                                                   // 12
  // The page's size on screen, in pixels.
  virtual void SetViewSize(int32_t width, int32_t height) = 0;  // 13
  virtual void Reserved14() {}                                  // 14
  virtual void Reserved15() {}                                  // 15
  virtual void Reserved16() {}                                  // 16
  virtual void Reserved17() {}                                  // 17
  virtual void Reserved18() {}                                  // 18
  virtual void Reserved19() {}                                  // 19
  // The answers, one per kind of question, the question's id last.
  virtual void AnswerAlert(uint32_t id) = 0;                             // 20
  virtual void AnswerConfirm(uint8_t accepted, uint32_t id) = 0;         // 21
  virtual void AnswerPrompt(uint8_t accepted, const char* text, uint32_t length,
                            uint32_t id) = 0;                            // 22
  virtual void AnswerNavigationCheck(uint8_t allowed, uint32_t id) = 0;  // 23
  virtual void AnswerConfirmRequest(uint8_t accepted, uint32_t id) = 0;  // 24
  virtual void AnswerCertificateRequest(uint8_t accepted, uint32_t id) = 0;  // 25
  virtual void AnswerBadCertificate(uint8_t accepted, uint32_t id) = 0;      // 26
  virtual void AnswerNavigationWarning(uint8_t proceed, uint32_t id) = 0;    // 27
  virtual void AnswerAuthentication(uint8_t accepted, const char* user, uint32_t user_length,
                                    const char* password, uint32_t password_length,
                                    uint8_t remember, uint32_t id) = 0;      // 28
  virtual void AnswerTextPair(const char* first, uint32_t first_length, const char* second,
                              uint32_t second_length, uint32_t id) = 0;      // 29
  virtual void Reserved30() {}                                               // 30
  // The core that paints for this view.
  virtual void SetRenderClient(WebViewCore* core) = 0;              // 31
  virtual void AnswerSelect(int32_t index, uint32_t id) = 0;        // 32
  // A notice of three words that the engine raised and wants back.
  virtual void Notice(uint32_t first, uint32_t second, uint32_t third) = 0;  // 33
  // A touch action at page pixel (x, y); code 2, 4 or 65.
  virtual void StartTouchAction(int32_t x, int32_t y, int32_t code) = 0;  // 34
  virtual void Reserved35() {}                                            // 35
  virtual void AnswerLoadError(int32_t value, uint32_t id) = 0;           // 36
  virtual void AnswerPlugin(uint8_t allowed, uint32_t reserved, uint32_t id) = 0;  // 37
};

// The engine's side of one page document: what the document core asks it to
// paint and what it forwards of the user's input. Rectangles are in page
// pixels (origin top-left, y down); (surface_width, surface_height) is the
// page surface the engine paints into. A paint request of all zeros means
// the page is hidden and its surfaces go away (the core suspends).
class EngineDocumentView {
 public:
  virtual ~EngineDocumentView() = default;
  [[nodiscard]] virtual int32_t PaintRegion(int32_t surface_width, int32_t surface_height,
                                            float x, float y, float width, float height) = 0;  // 2
  [[nodiscard]] virtual int32_t SetVisibleRegion(float x, float y, float width,
                                                 float height) = 0;  // 3
  // phase 0 key down, 2 character, 1 key up; character 13 for enter, else 0.
  [[nodiscard]] virtual int32_t SendKeyEvent(int32_t phase, int32_t code, int32_t character,
                                             int32_t modifiers) = 0;  // 4
  // kind 0 press, 1 release; (x, y) in page pixels; the last four words pass
  // through unchanged.
  [[nodiscard]] virtual int32_t SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t a,
                                                 int32_t b, int32_t c, int32_t d) = 0;  // 5
  // Paints the rectangle again, whether or not it was painted since.
  [[nodiscard]] virtual int32_t RepaintRegion(int32_t surface_width, int32_t surface_height,
                                              float x, float y, float width,
                                              float height) = 0;  // 6
};

// The engine's editor of one page text field. `kinds` and `lengths` describe
// the composition's runs (may be null with a count of 0); caret -1 leaves the
// caret to the engine.
class WebTextInput {
 public:
  virtual ~WebTextInput() = default;
  virtual void Release() = 0;  // 2
  [[nodiscard]] virtual int32_t SetText(const char* text, uint32_t length, const int32_t* kinds,
                                        int32_t kind_count, const int32_t* lengths,
                                        int32_t length_count, int32_t caret,
                                        uint32_t id) = 0;  // 3
  [[nodiscard]] virtual int32_t Commit(uint32_t id) = 0;   // 4
  virtual void Reserved5() {}                              // 5
  virtual void EndEdit(uint32_t id) = 0;                   // 6
};

// The application's dialogs. Each Show* answers a status: negative means
// refused, and the view then answers the engine with the default at once;
// otherwise the handler answers later through the WebDialogResponder that
// the request's first field names.
class WebDialogHandler {
 public:
  virtual ~WebDialogHandler() = default;
  virtual void Reserved2() {}  // 2
  virtual void Reserved3() {}  // 3
  virtual void Reserved4() {}  // 4
  [[nodiscard]] virtual bool QueryFlag() = 0;  // 5
  virtual void Reserved6() {}                  // 6
  // Index 0: the prompt's text or the user name; 1: the password. Null when
  // the handler has none.
  virtual const WString* GetInputText(int32_t index) = 0;                // 7
  [[nodiscard]] virtual int32_t ShowScriptDialog(WebDialogRequest* request) = 0;       // 8
  [[nodiscard]] virtual int32_t ShowNavigationWarning(WebDialogRequest* request) = 0;  // 9
  virtual void Reserved10() {}                                                        // 10
  [[nodiscard]] virtual int32_t ShowCertificateDialog(WebDialogRequest* request) = 0;  // 11
  [[nodiscard]] virtual int32_t ShowCertificateDetails(
      WebDialogRequest* request, const WebCertificateDetails& details) = 0;  // 12
  [[nodiscard]] virtual int32_t ShowAuthenticationDialog(WebDialogRequest* request,
                                                         const String& url, const String& realm,
                                                         const String& user,
                                                         const String& password) = 0;  // 13
  [[nodiscard]] virtual int32_t ShowDialog(WebDialogRequest* request) = 0;             // 14
};

// ---------------------------------------------------------------------------
// The program's side, which the engine calls.

// The record that EnumerateScriptObjects appends, one per script object; the
// caller owns the record and its name (16-bit, terminated; length counts the
// terminator).
struct WebScriptObjectEntry {
  uint32_t index = 0;
  char16_t* name = nullptr;
  uint32_t length = 0;
  uint32_t reserved = 0;
};

// A script value as the engine passes it: a word and a kind (0 to 5).
struct WebScriptValueRecord {
  uint32_t value = 0;
  uint32_t kind = 0;
};

// The page's script objects, as the engine enumerates and calls them.
class WebScriptObjectProvider {
 public:
  virtual ~WebScriptObjectProvider() = default;
  // Appends one heap record per object to `out` (new WebScriptObjectEntry,
  // name from new char16_t[]); the caller deletes them.
  virtual void EnumerateScriptObjects(Array<WebScriptObjectEntry*>* out) = 0;      // 2
  [[nodiscard]] virtual int32_t InvokeScriptObject(uint32_t index, const char16_t* name,
                                                   uint8_t flag) = 0;               // 3
  virtual void QueryScriptObject(uint32_t index) = 0;                               // 4
  virtual void GetScriptProperty(uint32_t index, uint32_t entry,
                                 WebScriptValueRecord* out) = 0;                    // 5
  virtual void SetScriptProperty(uint32_t index, uint32_t entry,
                                 const WebScriptValueRecord* in) = 0;               // 6
  virtual void ReservedProvider7() {}                                               // 7
};

// How a dialog handler answers the view's questions.
class WebDialogResponder {
 public:
  virtual ~WebDialogResponder() = default;
  virtual void ReplyDialog(uint8_t accepted) = 0;                               // 2
  virtual void ReplyNavigationWarning(uint8_t proceed) = 0;                     // 3
  virtual void ReplyLoadError(int32_t value) = 0;                               // 4
  virtual void ReplyCertificate(uint8_t accepted, uint8_t show_details) = 0;    // 5
  virtual void ReplyBasicAuthentication(uint8_t accepted) = 0;                  // 6
  virtual void ReplyPermission(uint8_t allowed) = 0;                            // 7
};

// What the engine reports of a page, in callback order 2 to 34. Texts are
// UTF-8 with byte lengths; `id` is the request id that the matching
// WebEngineView answer quotes.
class WebEngineClient {
 public:
  virtual ~WebEngineClient() = default;
  virtual void OnLoadStarted() = 0;   // 2
  virtual void OnLoadFinished() = 0;  // 3
  virtual void OnPageInfo(const char* url, uint32_t url_length, const char* title,
                          uint32_t title_length) = 0;                                    // 4
  virtual void SetClipboardText(const char* text, uint32_t length) = 0;                  // 5
  virtual void OnUrlChanged(const char* url, uint32_t length) = 0;                       // 6
  virtual void OnTitleChanged(const char* text, uint32_t length) = 0;                    // 7
  virtual void OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) = 0;        // 8
  virtual void OnStatusTexts(const char* first, uint32_t first_length, const char* second,
                             uint32_t second_length) = 0;                                // 9
  [[nodiscard]] virtual uint32_t OnStatusValue(uint32_t value) = 0;                      // 10
  virtual void OnEngineText(const char* text, uint32_t length, uint32_t id) = 0;         // 11
  virtual void OnConfirm(const char* text, uint32_t length, uint32_t id) = 0;            // 12
  virtual void OnPrompt(const char* message, uint32_t message_length, const char* default_text,
                        uint32_t default_length, uint32_t id) = 0;                       // 13
  virtual void OnNavigationCheck(int32_t code, uint32_t id) = 0;                         // 14
  virtual uint32_t SetProgress(uint32_t percent) = 0;                                    // 15
  virtual void ReservedClient16() = 0;                                                   // 16
  virtual void ReservedClient17() = 0;                                                   // 17
  virtual void OnConfirmRequest(uint32_t word, uint32_t id) = 0;                         // 18
  virtual void OnCertificateRequest(int32_t code, uint32_t id) = 0;                      // 19
  virtual void OnRequestBadCertificate(int32_t code, const char* text1, uint32_t length1,
                                       const char* text2, uint32_t length2, const char* text3,
                                       uint32_t length3, const char* text4, uint32_t length4,
                                       uint32_t id, double first_date,
                                       double second_date) = 0;                          // 20
  virtual void OnRequestNavigationWarning(int32_t code, uint32_t id) = 0;                // 21
  virtual void OnRequestBasicAuthentication(const char* url, uint32_t url_length,
                                            const char* realm, uint32_t realm_length,
                                            const char* user, uint32_t user_length,
                                            const char* password, uint32_t password_length,
                                            uint8_t flag, uint32_t id) = 0;              // 22
  virtual void ReservedClient23() = 0;                                                   // 23
  virtual void OnLoadError(int32_t code, uint32_t id) = 0;                               // 24
  virtual void OnIcon() = 0;                                                             // 25
  virtual void OnTextPairRequest(uint32_t first, uint32_t second, uint32_t id) = 0;      // 26
  virtual void OnNotice(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                        uint32_t fifth) = 0;                                             // 27
  virtual void ReservedClient28() = 0;                                                   // 28
  virtual void ReservedClient29() = 0;                                                   // 29
  virtual void OnFocusRect(int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* first_text, uint32_t first_length,
                           const char* second_text, uint32_t second_length,
                           int32_t mode) = 0;                                            // 30
  virtual void OnOpenUrl(const char* url, uint32_t length, uint8_t ask) = 0;             // 31
  // `options` holds `count` terminated UTF-8 texts.
  virtual void OnRequestSelect(const char* const* options, uint32_t count, uint32_t id) = 0;  // 32
  virtual void OnDismiss() = 0;                                                          // 33
  virtual void OnRequestConfirmPlugin(uint32_t id) = 0;                                  // 34
};

// Page documents and page text fields, as the engine asks for them.
class WebDocumentHost {
 public:
  virtual ~WebDocumentHost() = default;
  // The engine's document view and companions; the program writes its two
  // document clients into the out pointers when it answers 0. `text_input`
  // is the engine's editor of the page's text fields (may be null).
  [[nodiscard]] virtual int32_t CreateSubDocument(WebTextInput* text_input,
                                                  EngineDocumentView* view,
                                                  WebEngineCompanion* first_companion,
                                                  DocumentSurfaceClient** surface_client,
                                                  WebEngineCompanion* second_companion,
                                                  DocumentPageClient** page_client) = 0;  // 2
  [[nodiscard]] virtual int32_t ReleaseSubDocument() = 0;                                 // 3
  [[nodiscard]] virtual int32_t ScrollSubDocument(float x, float y) = 0;                  // 4
  // A page text field got the focus: its text, an ignored word, the option
  // word, the input type, whether the host edits it, its box in page pixels
  // and the request id.
  virtual void OnTextAreaFocus(const char* text, uint32_t length, uint32_t ignored,
                               uint32_t options, int32_t input_type, uint8_t by_host, int32_t x,
                               int32_t y, int32_t width, int32_t height, uint32_t id) = 0;  // 5
  virtual void OnTextAreaBlur(uint8_t keep_ime_open) = 0;                                  // 6
  virtual void SetTextAreaState(uint32_t state) = 0;                                       // 7
};

// The document's side that receives the page surface.
class DocumentSurfaceClient {
 public:
  virtual ~DocumentSurfaceClient() = default;
  // The engine's page surface is (width, height) pixels; on 0, `port` is
  // where the engine paints.
  [[nodiscard]] virtual int32_t AttachSurface(int32_t width, int32_t height,
                                              WebObjPort** port) = 0;  // 2
};

// The document's side that follows the page's content.
class DocumentPageClient {
 public:
  virtual ~DocumentPageClient() = default;
  [[nodiscard]] virtual int32_t SetContentSize(int32_t width, int32_t height) = 0;  // 2
  [[nodiscard]] virtual int32_t ClearPage() = 0;                                    // 3
};

}  // namespace qel::widget
