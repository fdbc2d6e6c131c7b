// WebviewBase: construction, teardown and the widget operations.
#include "framework/widget/web/webview_base/webview_base.h"

#include "framework/runtime/input/input_manager.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/webview_base/webview_pad_listener.h"
#include "framework/widget/web/webview_base/webview_plane.h"
#include "platform/regmgr/tov_regmgr.h"

namespace qel::widget {

namespace {

constexpr uint32_t kModeWordLowBits = 0xF;
constexpr uint32_t kFrontPanelCode = 0;

}  // namespace

WebviewBase::WebviewBase(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  ime_bridge_ = GetImeEventBridge();
  dialog_handler_ = reinterpret_cast<WebDialogHandler*>(UiSystemGetWebViewParam());
  mode_word_ = (mode_word_ & ~kModeWordLowBits) | 1u;
  GlobalPtr<WebviewPlane> made_focus_plane = MakeGlobal<WebviewPlane>(this);
  // A failed allocation leaves null here, and likewise for the listener below; IsWhole then
  // reports either one.
  focus_plane_ = made_focus_plane ? made_focus_plane.Detach() : nullptr;
  MustTest<SharedRef<WebviewPadListener>> made_pad_listener =
      MakeShared<WebviewPadListener>(environment_);
  pad_listener_ = made_pad_listener ? made_pad_listener.Take() : nullptr;
  // A half-made view is deleted again by its creator: nothing is registered.
  if (!IsWhole()) return;
  const int32_t registered =
      InputManager::AddListener(SharedRef<::qel::InputListener>(pad_listener_));
  if (tovRegQueryA(registered) != kRegistryAskPlugins) plugin_permission_ = kPluginAlwaysAllowed;
}

WebviewBase::~WebviewBase() = default;

// Pad input is cut off first, so no listener call can arrive while the members below are taken
// apart. The base teardown comes last, because the page's document widget lives in the scroll
// view's content container.
void WebviewBase::Destroy() {
  if (pad_listener_) {
    (void)InputManager::RemoveListener(SharedRef<::qel::InputListener>(pad_listener_));
    // Dropped only after the removal, which needs the same reference to name the listener. A
    // half-made view may have none, hence the test.
    pad_listener_ = SharedRef<WebviewPadListener>();
  }
  if (focus_plane_ != nullptr) {
    focus_plane_->Destroy();
    focus_plane_ = nullptr;
  }
  EndTextAreaEdit(0);
  (void)ReleaseSubDocument();
  Shutdown();
  ScrollView::Destroy();
}

int32_t WebviewBase::OnGesture(WidgetEvent* event) {
  // The gesture is in bits 8 to 15 and the panel in bits 20 to 23. Data of 0xC00 gives gesture 12
  // on panel 0, so the document sees it first; 0x100C00 gives panel 1 and goes to the scroll view
  // alone.
  const uint32_t gesture = (event->data >> 8) & 0xFF;
  const uint32_t panel = (event->data >> 20) & 0xF;
  if (gesture == kWebviewDocumentGesture && panel == kFrontPanelCode) {
    // The document's answer is discarded: the scroll view handles the same event afterwards, and
    // its result is the one returned.
    if (DocumentWidget* document = GetDocumentWidget()) (void)document->OnGesture(event);
  }
  return ScrollView::OnGesture(event);
}

}  // namespace qel::widget
