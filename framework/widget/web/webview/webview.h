// Webview: the browser frame. It owns one WebviewBase as its child and wires
// up to six other widgets of its page to it: a title text, a URL text box,
// back, forward and reload buttons and a progress bar. The buttons and the
// URL box drive the page through the child's core; the page's events come
// back through the frame's page-client part, which the frame registers with
// the child's core when it makes the child, and update the title, the URL
// box and the progress bar. Every page event is then passed on to an outer
// client when one is set (the page's alert and confirm texts excepted).
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <list>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/webview/webview_outer_client.h"

namespace qel::widget {

class WebviewBase;

inline constexpr char kWebviewTypeName[] = "webview";

// The kinds of bound part; kWebviewAllParts unbinds every one.
inline constexpr uint32_t kWebviewTitleField = 0;
inline constexpr uint32_t kWebviewUrlField = 1;
inline constexpr uint32_t kWebviewBackButton = 2;
inline constexpr uint32_t kWebviewForwardButton = 3;
inline constexpr uint32_t kWebviewReloadButton = 4;
inline constexpr uint32_t kWebviewProgressBar = 5;
inline constexpr uint32_t kWebviewAllParts = 6;

// The callback ids the parts raise.
inline constexpr int32_t kWebviewDecideCallback = 0x10000008;
inline constexpr int32_t kWebviewUrlEnteredCallback = 0x10000009;

class Webview : public WidgetClass<Webview, WidgetBase>, public WebPageClient {
 public:
  Webview(WidgetBase* parent, int32_t creation_flags);
  // False when the heap had no room for the web view (see CreateWidgetOf).
  bool IsWhole() const { return child_ != nullptr; }
  ~Webview() override;
  Webview(const Webview&) = delete;
  Webview& operator=(const Webview&) = delete;

  static const char* StaticTypeName() { return kWebviewTypeName; }
  static const WidgetClassDescription& Description();

  void SetRearTouchEnabled(uint8_t on) override;  // 19
  void Destroy() override;                           // 26

  // 0, also when the kind is bound already (the new widget is then
  // ignored); -1 for a kind above 5.
  [[nodiscard]] int32_t BindPart(WidgetBase* widget, uint32_t kind, uint8_t owned);
  // Unbinds one kind, or every kind with kWebviewAllParts: takes back the
  // callbacks the binding registered and destroys the widget when owned.
  void UnbindPart(uint32_t kind);
  // The widget bound as `kind`; null when none.
  WidgetBase* Part(uint32_t kind) const;
  uint32_t part_count() const { return static_cast<uint32_t>(parts_.size()); }
  WebviewBase* child() const { return child_; }

  // An object that hears of the page's events after the frame; null for
  // none. Destroy clears it.
  void SetOuterClient(WebviewOuterClient* client) { outer_client_ = client; }
  WebviewOuterClient* outer_client() const { return outer_client_; }

  // --- The page-client part. Progress, title and address update the bound
  // parts first; each operation then goes to the outer client. The frame's
  // own table repeats these overriders after its widget operations.
  void OnLoadStarted() override;                                        // 2
  void OnLoadFinished() override;                                       // 3
  void OnLoadState(uint32_t state) override;                            // 4
  void OnLoadError(int32_t code, const DualString* text) override;      // 5
  void OnPageBegin() override;                                          // 6
  void OnViewCreated() override;                                        // 7
  void OnProgress(uint32_t percent) override;                           // 8
  void OnTitleChanged(const DualString* title) override;                // 9
  void OnUrlChanged(const Uri* uri) override;                           // 10
  // The outer client's answer; 0 without one.
  [[nodiscard]] uint32_t OnStatusValue(uint32_t value) override;        // 11
  void OnDocumentOffset(float x, float y) override;                     // 12
  void OnPageImage(const WebPageImage* image) override;                 // 13
  void OnFocusInfo(const WebFocusInfo* info) override;                  // 14
  void OnOpenUrl(const Uri* uri) override;                              // 15
  void OnNavigationBlocked() override;                                  // 16
  void OnPageInfo(const Uri* uri, const DualString* title) override;    // 17
  void OnNotice(uint32_t value) override;                               // 20
  void OnDismiss() override;                                            // 21
  void OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) override;  // 22
  void OnTextAreaActive(int32_t first, int32_t second) override;        // 23
  void OnTextAreaInactive(int32_t first, int32_t second) override;      // 24

  // The part callbacks (the user word is the frame).
  static void OnUrlEntered(int32_t id, EventHandler* handler, WidgetEvent* event,
                           uintptr_t user_word);
  static void OnBackPressed(int32_t id, EventHandler* handler, WidgetEvent* event,
                            uintptr_t user_word);
  static void OnForwardPressed(int32_t id, EventHandler* handler, WidgetEvent* event,
                               uintptr_t user_word);
  static void OnReloadPressed(int32_t id, EventHandler* handler, WidgetEvent* event,
                              uintptr_t user_word);

 private:
  struct PartNode {
    uint32_t kind = 0;
    WidgetBase* widget = nullptr;
    uint8_t owned = 0;
  };
  void Release(const PartNode& node);

  WebviewOuterClient* outer_client_ = nullptr;  // the caller's
  WebviewBase* child_ = nullptr;           // a child widget
  std::list<PartNode> parts_;
};

}  // namespace qel::widget
