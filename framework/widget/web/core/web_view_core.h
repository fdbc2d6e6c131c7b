// WebViewCore: the program's side of one web page shown by the web engine.
//
// How it works:
// - The core asks the application's WebViewHost (from the UI start-up
//   record) for an engine view as soon as it is made; the host delivers it
//   later through OnViewCreated, and the core then attaches its client,
//   sizes the view and loads its current URI. Without a host (the updater
//   never installs one) the core stays in that first state for good: loads
//   only store the URI and report progress 10.
// - URLs are mapped between the program's content folder and the engine: a
//   `file` URI names a file below "file:///app0/etc/contents" (dot segments
//   resolved; a path that would leave the folder is refused), and "about:"
//   names the built-in page. URLs the engine reports are mapped back before
//   anybody sees them.
// - Every engine callback lands on one virtual operation; the defaults here
//   answer every question the engine asks with a fixed answer, and the web
//   views that embed a core override what they show. Page events go to one
//   WebPageClient.
// - The core is always a base part of a widget class, which constructs it
//   first, calls Shutdown from its own destroy operation and destroys the
//   core last. WebDialogResponder stays abstract here.
//
// Main-loop thread only; the core takes no lock.
#pragma once

#include <cstdint>

#include "framework/resource/file/dual_string.h"
#include "framework/resource/uri/uri.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel::widget {

class WebPageClient;
class WebScriptObject;
class WidgetBase;
// A registry of documents that a core could belong to; nothing in this
// system makes one.
class WebDocumentRegistry;

// The folder that `file` URIs name files below, and the built-in page.
inline constexpr char kWebContentRoot[] = "file:///app0/etc/contents";
inline constexpr char kWebContentPath[] = "/app0/etc/contents";
inline constexpr char kWebAboutUri[] = "about:";
inline constexpr char kWebAboutPage[] = "file:///app0/etc/contents/webcore/about.html";
inline constexpr char kWebAboutPagePath[] = "/webcore/about.html";

// The load state reported at the end of a load.
inline constexpr uint32_t kWebLoadStateLoaded = 0;
inline constexpr uint32_t kWebLoadStateFailed = 1;
inline constexpr uint32_t kWebLoadStateClosed = 3;
// What a closed view reports to the page client.
inline constexpr int32_t kWebClosedLoadError = 18;
// Progress reported by a load before a view exists, at the start and at the
// end of a load.
inline constexpr uint32_t kWebProgressQueued = 10;
inline constexpr uint32_t kWebProgressStarted = 30;
inline constexpr uint32_t kWebProgressFinished = 100;

class WebViewCore : public WebScriptObjectProvider,
                    public WebDialogResponder,
                    public WebEngineClient,
                    public WebDocumentHost {
 public:
  // Reads the host and asks it for a view at once.
  WebViewCore();
  // Frees the script-object list and the texts; never touches the view (the
  // owner calls Shutdown first).
  ~WebViewCore() override;
  WebViewCore(const WebViewCore&) = delete;
  WebViewCore& operator=(const WebViewCore&) = delete;

  // --- Operations of the owning widgets.
  // Maps and loads `uri`: kWebErrorNoObject for an empty URI,
  // kWebErrorBadArgument (nothing loaded, nothing changed) for a file path
  // that would leave the content folder; without a view 0 after progress 10,
  // else the view's answer.
  [[nodiscard]] int32_t LoadUrl(const Uri* uri);
  // kWebNoHistoryEntry when the engine's last report said there is none,
  // kWebErrorNoObject without a view, else the view's answer.
  [[nodiscard]] int32_t GoBack();
  [[nodiscard]] int32_t GoForward();
  // Start, then the view's reload (0 without a view).
  [[nodiscard]] int32_t Reload();
  Uri GetUri() const { return current_uri_; }
  [[nodiscard]] int32_t SetViewFlag(uint8_t flag);
  void SetPageClient(WebPageClient* client) { page_client_ = client; }
  WebPageClient* GetPageClient() const { return page_client_; }
  bool IsActive() const { return view_requested_ != 0 || view_ != nullptr; }
  // Detaches the page client, the registry and the sub-document, closes
  // without notice and marks the core closed for good.
  void Shutdown();

  // --- State, for the owning widgets and tests.
  const DualString& GetTitle() const { return title_; }
  bool CanGoBack() const { return can_go_back_ != 0; }
  bool CanGoForward() const { return can_go_forward_ != 0; }
  uint32_t GetLoadState() const { return load_state_; }
  bool IsErrorPending() const { return error_pending_ != 0; }
  bool IsViewRequested() const { return view_requested_ != 0; }
  bool IsClosed() const { return closed_ != 0; }
  WebEngineView* GetView() const { return view_; }
  WebViewHost* GetHost() const { return host_; }
  WebDocumentRegistry* GetRegistry() const { return registry_; }
  WidgetBase* GetSubDocument() const { return sub_document_; }
  const Array<WebScriptObject*>& GetScriptObjects() const { return script_objects_; }

  // Maps a URI for the engine: the text to load, or kWebErrorNoObject /
  // kWebErrorBadArgument as LoadUrl answers them.
  [[nodiscard]] static int32_t MapToEngine(const Uri& uri, String* out);
  // Maps a URL the engine reported back to the program's form.
  static String MapFromEngine(const Uri& engine_uri);

  // --- WebScriptObjectProvider (2-7).
  void EnumerateScriptObjects(Array<WebScriptObjectEntry*>* out) override;
  [[nodiscard]] int32_t InvokeScriptObject(uint32_t index, const char16_t* name,
                                           uint8_t flag) override;
  void QueryScriptObject(uint32_t index) override {}
  void GetScriptProperty(uint32_t index, uint32_t entry, WebScriptValueRecord* out) override;
  void SetScriptProperty(uint32_t index, uint32_t entry, const WebScriptValueRecord* in) override;

  // --- The core's own operations (8-17).
  [[nodiscard]] virtual int32_t Start();                          // 8
  [[nodiscard]] virtual int32_t OnViewCreated(WebEngineView* view);  // 9
  // 0 when a pending request was cancelled, else 1.
  virtual int32_t Close(uint8_t notify);                          // 10
  virtual void Suspend() {}                                       // 11
  virtual void ReplySelect(int32_t index) {}                      // 12
  virtual void ReplyTextPair(const DualString& first, const DualString& second) {}  // 13
  virtual Vector2 GetViewSize() { return Vector2(1.0f, 1.0f); }   // 14
  virtual void SetMaxSurfaceSize(double size) {}                  // 15
  virtual int32_t GetTextAreaInputType(uint32_t* options) { return 0; }  // 16
  virtual void SetTextAreaText(const WString& text) {}            // 17

  // --- WebEngineClient (18-30, 34-53) and WebDocumentHost (31-33, 54-56).
  void OnLoadStarted() override;
  void OnLoadFinished() override;
  void OnPageInfo(const char* url, uint32_t url_length, const char* title,
                  uint32_t title_length) override;
  void SetClipboardText(const char* text, uint32_t length) override;
  void OnUrlChanged(const char* url, uint32_t length) override;
  void OnTitleChanged(const char* text, uint32_t length) override;
  void OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) override;
  void OnStatusTexts(const char* first, uint32_t first_length, const char* second,
                     uint32_t second_length) override {}
  [[nodiscard]] uint32_t OnStatusValue(uint32_t value) override;
  void OnEngineText(const char* text, uint32_t length, uint32_t id) override;
  void OnConfirm(const char* text, uint32_t length, uint32_t id) override;
  void OnPrompt(const char* message, uint32_t message_length, const char* default_text,
                uint32_t default_length, uint32_t id) override;
  void OnNavigationCheck(int32_t code, uint32_t id) override;
  void OnTextAreaFocus(const char* text, uint32_t length, uint32_t ignored, uint32_t options,
                       int32_t input_type, uint8_t by_host, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t id) override {}
  void SetTextAreaState(uint32_t state) override {}
  void OnTextAreaBlur(uint8_t keep_ime_open) override {}
  uint32_t SetProgress(uint32_t percent) override;
  void ReservedClient16() override {}
  void ReservedClient17() override {}
  void OnConfirmRequest(uint32_t word, uint32_t id) override;
  void OnCertificateRequest(int32_t code, uint32_t id) override;
  void OnRequestBadCertificate(int32_t code, const char* text1, uint32_t length1,
                               const char* text2, uint32_t length2, const char* text3,
                               uint32_t length3, const char* text4, uint32_t length4,
                               uint32_t id, double first_date, double second_date) override;
  void OnRequestNavigationWarning(int32_t code, uint32_t id) override;
  void OnRequestBasicAuthentication(const char* url, uint32_t url_length, const char* realm,
                                    uint32_t realm_length, const char* user,
                                    uint32_t user_length, const char* password,
                                    uint32_t password_length, uint8_t flag,
                                    uint32_t id) override;
  void ReservedClient23() override {}
  void OnLoadError(int32_t code, uint32_t id) override;
  void OnIcon() override {}
  void OnTextPairRequest(uint32_t first, uint32_t second, uint32_t id) override;
  void OnNotice(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                uint32_t fifth) override;
  void ReservedClient28() override {}
  void ReservedClient29() override {}
  void OnFocusRect(int32_t x, int32_t y, int32_t width, int32_t height, const char* first_text,
                   uint32_t first_length, const char* second_text, uint32_t second_length,
                   int32_t mode) override {}
  void OnOpenUrl(const char* url, uint32_t length, uint8_t ask) override;
  void OnRequestSelect(const char* const* options, uint32_t count, uint32_t id) override {}
  void OnDismiss() override {}
  void OnRequestConfirmPlugin(uint32_t id) override;
  // Makes a parentless document widget attached to the engine's document;
  // kWebErrorNoObject when it cannot be made or attached (it is then freed).
  [[nodiscard]] int32_t CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                          WebEngineCompanion* first_companion,
                                          DocumentSurfaceClient** surface_client,
                                          WebEngineCompanion* second_companion,
                                          DocumentPageClient** page_client) override;  // 54
  // Frees a sub-document the core made itself; answers 0.
  [[nodiscard]] int32_t ReleaseSubDocument() override;          // 55
  [[nodiscard]] int32_t ScrollSubDocument(float x, float y) override { return 0; }  // 56

 protected:
  // For subclasses that keep the sub-document themselves.
  void SetSubDocument(WidgetBase* document, bool owned);
  void ForgetView() { view_ = nullptr; }

 private:
  // Frees the sub-document when the core made it without a parent.
  void DropSubDocument();

  uint8_t view_requested_ = 0;
  uint8_t closed_ = 0;
  Uri current_uri_;
  DualString title_;
  uint8_t can_go_back_ = 0;
  uint8_t can_go_forward_ = 0;
  WebDocumentRegistry* registry_ = nullptr;
  Array<WebScriptObject*> script_objects_;
  uint32_t load_state_ = kWebLoadStateLoaded;
  uint8_t error_pending_ = 0;
  WidgetBase* sub_document_ = nullptr;
  bool sub_document_owned_ = false;
  WebEngineView* view_ = nullptr;        // the engine's
  WebPageClient* page_client_ = nullptr;  // not owned
  WebViewHost* host_ = nullptr;          // the application's
};

}  // namespace qel::widget
