// WebviewOuterClient: what a browser frame passes on of its page's events.
// The frame is its page view's page client; after its own handling it hands
// every page event to the outer client set on it, with itself as the first
// argument. The page's alert and confirm texts are not passed on, so the
// operations after OnPageInfo are the page client's last five.
//
// Arguments given by pointer are valid only during the call.
#pragma once

#include <cstdint>

namespace qel {
class DualString;
class Uri;
}  // namespace qel

namespace qel::widget {

class Webview;
class WebFocusInfo;
struct WebPageImage;

class WebviewOuterClient {
 public:
  WebviewOuterClient() = default;
  virtual ~WebviewOuterClient() = default;
  virtual void OnLoadStarted(Webview* frame) {}                                        // 2
  virtual void OnLoadFinished(Webview* frame) {}                                       // 3
  virtual void OnLoadState(Webview* frame, uint32_t state) {}                          // 4
  virtual void OnLoadError(Webview* frame, int32_t code, const DualString* text) {}    // 5
  virtual void OnPageBegin(Webview* frame) {}                                          // 6
  virtual void OnViewCreated(Webview* frame) {}                                        // 7
  virtual void OnProgress(Webview* frame, uint32_t percent) {}                         // 8
  virtual void OnTitleChanged(Webview* frame, const DualString* title) {}              // 9
  virtual void OnUrlChanged(Webview* frame, const Uri* uri) {}                         // 10
  [[nodiscard]] virtual uint32_t OnStatusValue(Webview* frame, uint32_t value) { return 0; }  // 11
  virtual void OnDocumentOffset(Webview* frame, float x, float y) {}                   // 12
  // A copy of the frame's record, holding its own reference to the surface.
  virtual void OnPageImage(Webview* frame, const WebPageImage* image) {}               // 13
  virtual void OnFocusInfo(Webview* frame, const WebFocusInfo* info) {}                // 14
  virtual void OnOpenUrl(Webview* frame, const Uri* uri) {}                            // 15
  virtual void OnNavigationBlocked(Webview* frame) {}                                  // 16
  virtual void OnPageInfo(Webview* frame, const Uri* uri, const DualString* title) {}  // 17
  virtual void OnNotice(Webview* frame, uint32_t value) {}                             // 18
  virtual void OnDismiss(Webview* frame) {}                                            // 19
  virtual void OnHistoryChanged(Webview* frame, uint8_t can_go_back,
                                uint8_t can_go_forward) {}                             // 20
  virtual void OnTextAreaActive(Webview* frame, int32_t first, int32_t second) {}      // 21
  virtual void OnTextAreaInactive(Webview* frame, int32_t first, int32_t second) {}    // 22
};

}  // namespace qel::widget
