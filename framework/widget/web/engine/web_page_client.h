// WebPageClient: how a web-view core tells the widget that owns the page what
// happens to it. Every operation has an empty body, so an owner overrides
// only what it needs. The core holds a plain pointer (set with
// WebViewCore::SetPageClient, cleared by WebViewCore::Shutdown) and calls
// only while it is set. Arguments given by pointer are valid only during the
// call; a client copies what it keeps.
#pragma once

#include <cstdint>

namespace qel {
class DualString;
class Uri;
class Surface;
}  // namespace qel

namespace qel::widget {

class WebFocusInfo;

// The record of OnPageImage: a counted surface and its URI.
struct WebPageImage;

class WebPageClient {
 public:
  WebPageClient() = default;
  virtual ~WebPageClient() = default;
  virtual void OnLoadStarted() {}                                          // 2
  virtual void OnLoadFinished() {}                                         // 3
  // 0 loaded, 1 failed, 3 closed.
  virtual void OnLoadState(uint32_t state) {}                              // 4
  virtual void OnLoadError(int32_t code, const DualString* text) {}        // 5
  virtual void OnPageBegin() {}                                            // 6
  virtual void OnViewCreated() {}                                          // 7
  virtual void OnProgress(uint32_t percent) {}                             // 8
  virtual void OnTitleChanged(const DualString* title) {}                  // 9
  virtual void OnUrlChanged(const Uri* uri) {}                             // 10
  [[nodiscard]] virtual uint32_t OnStatusValue(uint32_t value) { return 0; }  // 11
  virtual void OnDocumentOffset(float x, float y) {}                       // 12
  virtual void OnPageImage(const WebPageImage* image) {}                   // 13
  virtual void OnFocusInfo(const WebFocusInfo* info) {}                    // 14
  virtual void OnOpenUrl(const Uri* uri) {}                                // 15
  virtual void OnNavigationBlocked() {}                                    // 16
  virtual void OnPageInfo(const Uri* uri, const DualString* title) {}      // 17
  virtual void OnAlert(const DualString* text) {}                          // 18
  virtual void OnConfirm(const DualString* text) {}                        // 19
  virtual void OnNotice(uint32_t value) {}                                 // 20
  virtual void OnDismiss() {}                                              // 21
  virtual void OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) {}  // 22
  virtual void OnTextAreaActive(int32_t first, int32_t second) {}          // 23
  virtual void OnTextAreaInactive(int32_t first, int32_t second) {}        // 24
};

}  // namespace qel::widget
