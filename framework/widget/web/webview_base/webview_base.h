// WebviewBase: the scroll view that shows one web page.
//
// It is at once a scroll view and a page core: the core part holds the link
// to the web engine and answers its callbacks; this class turns the engine's
// reports into widgets. Inside its content container the page is drawn by a
// "document_widget" (made when the engine asks for its document); its direct
// child is the translucent focus plane that marks the focused element.
//
// Only the browser frame makes one (`new WebviewBase(frame, 0)`); it is never
// made from a resource page. Without a web-view host in the UI start-up
// record (the updater installs none) no engine view is ever asked for and
// every engine path stays idle.
//
// Main-loop thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <list>

#include "framework/resource/file/dual_string.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/time/date_time.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/document/web_document_listener.h"
#include "framework/widget/web/engine/web_view_records.h"
#include "framework/widget/web/ime/web_text_area_target.h"

namespace qel::widget {

class DocumentWidget;
class WebviewPadListener;
class WebviewPlane;
class WebTextInputInterface;

inline constexpr char kWebviewBaseTypeName[] = "webview_base";
inline constexpr char kDocumentWidgetName[] = "document_widget";
inline constexpr char kTextAreaWidgetName[] = "textarea_widget";

// The plug-in permission.
inline constexpr int32_t kPluginNotAsked = -1;
inline constexpr int32_t kPluginAsking = 0;
inline constexpr int32_t kPluginAllowed = 1;
inline constexpr int32_t kPluginRefused = 2;
inline constexpr int32_t kPluginAlwaysAllowed = 3;
// What the registry answers when plug-ins must be asked for.
inline constexpr int32_t kRegistryAskPlugins = 2;

// The text-area state's low four bits.
inline constexpr uint32_t kTextAreaNeverEdited = 0;
inline constexpr uint32_t kTextAreaIdle = 1;
inline constexpr uint32_t kTextAreaFocused = 2;
inline constexpr uint32_t kTextAreaEditing = 4;

// OnFocusRect modes and the zoom that counts as none.
inline constexpr int32_t kFocusModeFit = 2;
inline constexpr int32_t kFocusModeInfo = 4;
inline constexpr float kFitZoomLow = 0.998f;
inline constexpr float kFitZoomHigh = 1.002f;
// What the focus plane is larger than the focused element on each axis.
inline constexpr float kFocusPlaneMargin = 15.0f;

// Document events the document widget reports.
inline constexpr int32_t kDocumentEventFadeOut = 0;
inline constexpr int32_t kDocumentEventTap = 2;
inline constexpr int32_t kDocumentEventHold = 4;
inline constexpr int32_t kDocumentEventDoubleTap = 65;
inline constexpr int32_t kDocumentEventRelease = 13;
inline constexpr int32_t kDocumentEventCancel = 66;
inline constexpr int32_t kDocumentEventFadeIn = 25;

// The gesture the front panel hands to the document widget first.
inline constexpr uint32_t kWebviewDocumentGesture = 12;

class WebviewBase : public WidgetClass<WebviewBase, ScrollView>,
                    public WebViewCore,
                    public WebDocumentListener,
                    public WebTextAreaTarget {
 public:
  WebviewBase(WidgetBase* parent, int32_t creation_flags);
  // False when the heap had no room for the focus plane or the pad listener
  // (see CreateWidgetOf).
  bool IsWhole() const { return focus_plane_ != nullptr && pad_listener_; }
  ~WebviewBase() override;
  WebviewBase(const WebviewBase&) = delete;
  WebviewBase& operator=(const WebviewBase&) = delete;

  static const char* StaticTypeName() { return kWebviewBaseTypeName; }

  // --- Widget operations.
  int32_t OnGesture(WidgetEvent* event) override;
  void Destroy() override;
  int32_t UpdateLayoutAndNotify(bool full) override;
  void UpdateDrawObjs() override;
  int32_t Draw(void* context) override;

  // --- Overriders of the secondary bases, in their order.
  [[nodiscard]] int32_t Start() override;                                   // 1
  void Suspend() override;                                                  // 2
  int32_t Close(uint8_t notify) override;                                   // 3
  Vector2 GetViewSize() override;                                           // 4
  void SetMaxSurfaceSize(double size) override;                             // 5
  [[nodiscard]] int32_t OnViewCreated(WebEngineView* view) override;        // 6
  void ReplyPermission(uint8_t allowed) override;                           // 7
  void ReplyDialog(uint8_t accepted) override;                              // 8
  void ReplyNavigationWarning(uint8_t proceed) override;                    // 9
  void ReplyLoadError(int32_t value) override;                              // 10
  void ReplyCertificate(uint8_t accepted, uint8_t show_details) override;   // 11
  void ReplyBasicAuthentication(uint8_t accepted) override;                 // 12
  int32_t GetTextAreaInputType(uint32_t* options) override;                 // 13
  void SetTextAreaText(const WString& text) override;                       // 14
  void ReplySelect(int32_t index) override;                                 // 15
  void ReplyTextPair(const DualString& first, const DualString& second) override;  // 16
  void OnLoadStarted() override;                                            // 17
  void OnLoadFinished() override;                                           // 18
  void OnUrlChanged(const char* url, uint32_t length) override;             // 19
  void OnEngineText(const char* text, uint32_t length, uint32_t id) override;  // 20
  void OnConfirm(const char* text, uint32_t length, uint32_t id) override;     // 21
  void OnPrompt(const char* message, uint32_t message_length, const char* default_text,
                uint32_t default_length, uint32_t id) override;              // 22
  void OnNavigationCheck(int32_t code, uint32_t id) override;                // 23
  void OnTextAreaFocus(const char* text, uint32_t length, uint32_t ignored, uint32_t options,
                       int32_t input_type, uint8_t by_host, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t id) override;                // 24
  void SetTextAreaState(uint32_t state) override;                            // 25
  void OnTextAreaBlur(uint8_t keep_ime_open) override;                       // 26
  void OnConfirmRequest(uint32_t word, uint32_t id) override;                // 27
  void OnCertificateRequest(int32_t code, uint32_t id) override;             // 28
  void OnRequestBadCertificate(int32_t code, const char* text1, uint32_t length1,
                               const char* text2, uint32_t length2, const char* text3,
                               uint32_t length3, const char* text4, uint32_t length4,
                               uint32_t id, double first_date, double second_date) override;  // 29
  void OnRequestNavigationWarning(int32_t code, uint32_t id) override;       // 30
  void OnRequestBasicAuthentication(const char* url, uint32_t url_length, const char* realm,
                                    uint32_t realm_length, const char* user,
                                    uint32_t user_length, const char* password,
                                    uint32_t password_length, uint8_t flag,
                                    uint32_t id) override;                   // 31
  void OnIcon() override {}                                                  // 32
  void OnTextPairRequest(uint32_t first, uint32_t second, uint32_t id) override;  // 33
  void OnFocusRect(int32_t x, int32_t y, int32_t width, int32_t height, const char* first_text,
                   uint32_t first_length, const char* second_text, uint32_t second_length,
                   int32_t mode) override;                                   // 34
  void OnOpenUrl(const char* url, uint32_t length, uint8_t ask) override;    // 35
  void OnRequestSelect(const char* const* options, uint32_t count, uint32_t id) override;  // 36
  void OnDismiss() override;                                                 // 37
  void OnRequestConfirmPlugin(uint32_t id) override;                         // 38
  [[nodiscard]] int32_t CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                          WebEngineCompanion* first_companion,
                                          DocumentSurfaceClient** surface_client,
                                          WebEngineCompanion* second_companion,
                                          DocumentPageClient** page_client) override;  // 39
  [[nodiscard]] int32_t ReleaseSubDocument() override;                      // 40
  [[nodiscard]] int32_t ScrollSubDocument(float x, float y) override;       // 41
  void OnDocumentEvent(int32_t code, const Vector2& point) override;        // 42

  // --- The page text area as the IME bridge edits it (WebTextAreaTarget).
  WString GetTextAreaText() override;
  uint32_t GetTextAreaState() override;
  void OnImePanel(uint32_t height) override;
  void EndTextAreaEdit(uint8_t decided) override;
  [[nodiscard]] int32_t SetComposition(uint32_t caret, uint32_t length,
                                       const WString& text) override;
  [[nodiscard]] int32_t CommitText(const WString& text) override;
  [[nodiscard]] int32_t InsertText(const WString& text) override;
  void KeyBackspace() override;
  void KeyLeft() override;
  void KeyRight() override;
  // The live "textarea_widget" of the content container; null when none.
  WidgetBase* GetTextAreaWidget();

  // What the browser frame calls after applying its attributes; nothing.
  void ApplyAttributes(uint8_t flag) {}

  // --- Page geometry.
  // The "document_widget" of the content container; null when none.
  DocumentWidget* GetDocumentWidget();
  // Stores the pair until the document widget exists, else hands it over.
  void SetMaxSurfaceSize(const Vector2& size);
  // Keeps the document widget's vertical offset in the scroll view's metric
  // and tells the page client.
  void UpdateDocumentOffset();
  void StartDocumentAction(const Vector2& position, int32_t code);

  // --- State, for the browser frame and tests.
  WebviewPlane* focus_plane() const { return focus_plane_; }
  const SharedRef<WebviewPadListener>& pad_listener() const { return pad_listener_; }
  int32_t plugin_permission() const { return plugin_permission_; }
  const Vector2& zoom() const { return zoom_; }
  const Vector2& pending_max_surface_size() const { return pending_max_surface_size_; }
  const Vector2& focus_centre() const { return focus_centre_; }
  const Vector2& focus_size() const { return focus_size_; }
  const Vector2& document_action_point() const { return document_action_point_; }
  bool document_action_started() const { return document_action_started_ != 0; }
  uint32_t text_area_state() const { return text_area_state_; }
  WebTextInput* text_input() const { return text_input_; }
  uint32_t text_area_request_id() const { return text_area_request_id_; }
  const DualString& text_area_text() const { return text_area_text_; }
  bool text_area_by_host() const { return text_area_by_host_ != 0; }
  uint32_t pending_request_id() const { return pending_request_id_; }
  const WebDialogRequest& dialog_request() const { return dialog_request_; }
  const WebCertificateDetails& certificate() const { return certificate_; }
  size_t queued_plugin_requests() const { return queued_plugin_requests_.size(); }

 private:
  // A plug-in question that arrived while another was being asked.
  struct QueuedPluginRequest {
    uint32_t kind = 1;
    uint32_t id = 0;
  };
  void AnswerPlugin(uint8_t allowed, uint32_t id);
  WebTextInputInterface* ImeBridge() const;
  // A key press on the page (down, character, up); nothing without a page.
  void SendPageKey(int32_t code);
  // The set-up every question for the dialog handler shares: the record
  // (reset first when `reset`; the alert, the prompt and the open-URL
  // question overwrite only their own fields) with the view as responder,
  // the category and the kind; `id` becomes the pending request.
  void BeginRequest(bool reset, uint32_t category, uint32_t kind, uint32_t id);
  // Shows the record with one of the handler's show operations; false when
  // there is no handler or it refused (a negative status).
  bool AskHandler(int32_t (WebDialogHandler::*show)(WebDialogRequest*));
  // The engine view for a question's default answer quoting `id`, which is
  // then no longer pending; null without a view or for a simulated question.
  WebEngineView* DefaultView(uint32_t id);
  // For a reply: the pending id into `id`, which is then no longer pending,
  // and the engine view to answer it with; null when nothing was pending,
  // the pending request is a simulated one, or there is no view.
  WebEngineView* TakePendingView(uint32_t* id);
  void SetPending(uint32_t id);

  // --- Test path: an alert that starts with the debug marker names an
  // engine question to simulate with fixed test values. The alert itself
  // is the engine's only answer: nothing of the simulated question (its
  // default, or the handler's reply) goes to the engine.
  // True when the alert was taken by the test path (already answered).
  bool TakeDebugAlert(const String& text, uint32_t id);
  void RunDebugRequest(const String& name, uint32_t id);

  Vector2 zoom_{1.0f, 1.0f};
  Vector4 remembered_view_metric_{};
  Vector4 applied_view_metric_{};  // the view box UpdateDocumentOffset set last
  void* ime_bridge_ = nullptr;  // the UI system's
  WebDialogHandler* dialog_handler_ = nullptr;  // the application's
  uint32_t text_area_request_id_ = 0;
  uint32_t pending_request_id_ = 0;
  // While the test path asks its simulated question, and whether the
  // pending request is one (its id had its answer with the alert).
  bool simulating_ = false;
  bool pending_simulated_ = false;
  DualString text_area_text_;
  uint32_t text_area_state_ = kTextAreaNeverEdited;
  WebDialogRequest dialog_request_;
  WebCertificateDetails certificate_;
  uint32_t text_area_options_ = 0;
  int32_t text_area_input_type_ = 0;
  uint8_t text_area_by_host_ = 0;
  Vector2 pending_max_surface_size_;
  WebTextInput* text_input_ = nullptr;  // the engine's
  SharedRef<WebviewPadListener> pad_listener_;
  int32_t plugin_permission_ = kPluginNotAsked;
  uint32_t text_area_state_word_ = 0;
  WebviewPlane* focus_plane_ = nullptr;  // a child widget
  uint8_t document_action_started_ = 0;
  Vector2 focus_centre_;
  Vector2 focus_size_;
  Vector2 document_action_point_;
  std::list<QueuedPluginRequest> queued_plugin_requests_;
  Vector2 last_scroll_position_;
};

}  // namespace qel::widget
