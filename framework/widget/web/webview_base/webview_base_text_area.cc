// WebviewBase: editable fields of the page. A focused field gets an
// invisible "textarea_widget" over it, the keyboard opens through the IME
// bridge at the next draw and is polled once a frame, and the keyboard's
// edits go to the engine's text input or, as key presses, to the page.
#include <cmath>

#include "framework/resource/resource_id.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/string/string_conv.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/ime/web_text_input_interface.h"
#include "framework/widget/web/webview_base/page_corners.h"
#include "framework/widget/web/webview_base/webview_base.h"

namespace qel::widget {

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;
// The engine's run kinds of a composition: the part before the caret, the
// part after it.
constexpr int32_t kCompositionKinds[2] = {1, 2};
constexpr int32_t kCommittedKind[1] = {1};
// Lets the engine place the caret.
constexpr int32_t kCaretByEngine = -1;

String Narrow(const WString& text) {
  String narrow;
  (void)WStringToString(text, &narrow);
  return narrow;
}

}  // namespace

WebTextInputInterface* WebviewBase::ImeBridge() const {
  return static_cast<WebTextInputInterface*>(ime_bridge_);
}

WidgetBase* WebviewBase::GetTextAreaWidget() {
  WidgetBase* container = GetChildContainer();
  if (container == nullptr) return nullptr;
  const ResourceId id(kTextAreaWidgetName);
  // A placeholder destroyed earlier stays a child until it is deleted.
  for (WidgetBase* child = container->first_child_; child != nullptr;
       child = child->next_sibling_) {
    if (child->id_ == id && child->delete_countdown_ == 0) return child;
  }
  return nullptr;
}

void WebviewBase::SendPageKey(int32_t code) {
  DocumentWidget* document = GetDocumentWidget();
  if (document != nullptr && document->core() != nullptr) document->core()->SendKey(code);
}

void WebviewBase::OnTextAreaFocus(const char* text, uint32_t length, uint32_t /*ignored*/,
                                  uint32_t options, int32_t input_type, uint8_t by_host,
                                  int32_t x, int32_t y, int32_t width, int32_t height,
                                  uint32_t id) {
  text_area_options_ = options;
  text_area_input_type_ = input_type;
  text_area_by_host_ = by_host;
  text_area_request_id_ = id;
  String narrow;
  if (text != nullptr && length != 0 && text[0] != '\0') narrow = String(text, length);
  WString wide;
  (void)StringToWString(narrow, &wide, 0);
  text_area_text_ = DualString(wide);

  if (by_host != 0) {
    if (WebViewHost* host = GetHost()) host->EditTextArea(this);
    return;
  }
  if (WidgetBase* old = GetTextAreaWidget()) old->Destroy();
  WidgetBase* container = GetChildContainer();
  if (container == nullptr) return;
  GlobalPtr<WidgetBase> made = MakeGlobal<WidgetBase>(container, 0);
  if (made == nullptr) return;
  WidgetBase* placeholder = made.Detach();
  placeholder->id_ = ResourceId(kTextAreaWidgetName);
  if (DocumentWidget* document = GetDocumentWidget()) {
    const PageCorners page = CornersOf(x, y, width, height);
    Vector2 p1;
    Vector2 p2;
    MapCorners(document, page.a, page.b, /*to_view=*/true, &p1, &p2);
    const Vector4& size = placeholder->GetSize(0);
    (void)placeholder->SetSize(
        Vector4(std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y), size.z, size.w));
    const Vector4& place = placeholder->GetPosition(0);
    (void)placeholder->SetPosition(
        Vector4((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f, place.z, place.w));
  }
  if (WebPageClient* client = GetPageClient()) client->OnTextAreaActive(1, 0);
  if (ImeBridge() != nullptr) text_area_state_ = kTextAreaFocused;
}

void WebviewBase::OnTextAreaBlur(uint8_t keep_ime_open) {
  if (text_area_by_host_ != 0) {
    text_area_request_id_ = 0;
    if (WebViewHost* host = GetHost()) host->EndTextAreaEdit();
    return;
  }
  if (GetTextAreaWidget() == nullptr) return;
  if (keep_ime_open == 0) {
    EndTextAreaEdit(0);
    return;
  }
  // The keyboard stays up for the field that takes the focus next; the
  // edit itself ends when that field's edit does.
  if (WebTextInputInterface* bridge = ImeBridge()) (void)bridge->Close(keep_ime_open, this);
}

void WebviewBase::SetTextAreaState(uint32_t state) { text_area_state_word_ = state; }

uint32_t WebviewBase::GetTextAreaState() { return text_area_state_word_; }

int32_t WebviewBase::GetTextAreaInputType(uint32_t* options) {
  if (options != nullptr) *options = text_area_options_;
  return text_area_input_type_;
}

WString WebviewBase::GetTextAreaText() { return text_area_text_.ToWString(); }

int32_t WebviewBase::Draw(void* context) {
  if (WebTextInputInterface* bridge = ImeBridge();
      bridge != nullptr && text_area_state_ == kTextAreaFocused) {
    text_area_state_ = kTextAreaEditing;
    (void)bridge->Open(this);
  }
  return ScrollView::Draw(context);
}

void WebviewBase::UpdateDrawObjs() {
  if (WebTextInputInterface* bridge = ImeBridge();
      bridge != nullptr && text_area_state_ == kTextAreaEditing) {
    (void)bridge->Poll(this);
  }
  ScrollView::UpdateDrawObjs();
}

void WebviewBase::OnImePanel(uint32_t height) {
  if (text_area_state_ != kTextAreaEditing) return;
  // The content may then scroll up out from under the keyboard's panel.
  SetContentOption(true);
  SetContentMetric(Rect(0.0f, 0.0f, 0.0f, static_cast<float>(height)));
}

void WebviewBase::EndTextAreaEdit(uint8_t decided) {
  WebTextInputInterface* bridge = ImeBridge();
  if (bridge != nullptr &&
      (text_area_state_ == kTextAreaFocused || text_area_state_ == kTextAreaEditing)) {
    // Enter reaches the page while its field still has the focus.
    if (decided != 0) SendPageKey(kKeyEnter);
    SetContentOption(false);
    if (WidgetBase* placeholder = GetTextAreaWidget()) placeholder->Destroy();
    (void)bridge->Close(0, this);
    if (text_input_ != nullptr) text_input_->EndEdit(text_area_request_id_);
    text_area_state_ = kTextAreaIdle;
    text_area_text_ = DualString();
    text_area_request_id_ = 0;
  }
  if (WebPageClient* client = GetPageClient()) client->OnTextAreaInactive(1, 0);
}

int32_t WebviewBase::SetComposition(uint32_t caret, uint32_t length, const WString& text) {
  const String narrow = Narrow(text);
  if (narrow.IsEmpty() || text_input_ == nullptr) return 0;
  // The runs count the keyboard's UTF-16 units; a caret past the end makes
  // no run of negative length.
  const uint32_t before = caret < length ? caret : length;
  const int32_t lengths[2] = {static_cast<int32_t>(before),
                              static_cast<int32_t>(length - before)};
  return text_input_->SetText(narrow.Data(), narrow.Length(), kCompositionKinds, 2, lengths, 2,
                              kCaretByEngine, text_area_request_id_);
}

int32_t WebviewBase::CommitText(const WString& text) {
  const String narrow = Narrow(text);
  if (text_input_ == nullptr) return 0;
  if (narrow.IsEmpty()) {
    // Clears the composition first.
    (void)text_input_->SetText("", 0, nullptr, 0, nullptr, 0, 0, text_area_request_id_);
  }
  return text_input_->Commit(text_area_request_id_);
}

int32_t WebviewBase::InsertText(const WString& text) {
  const String narrow = Narrow(text);
  if (text_input_ == nullptr) return 0;
  const int32_t result = text_input_->SetText(narrow.Data(), narrow.Length(), nullptr, 0,
                                              nullptr, 0, kCaretByEngine, text_area_request_id_);
  if (result != 0) return result;
  return text_input_->Commit(text_area_request_id_);
}

void WebviewBase::SetTextAreaText(const WString& text) {
  if (text_input_ != nullptr) {
    const String narrow = Narrow(text);
    const int32_t lengths[1] = {static_cast<int32_t>(narrow.Length())};
    (void)text_input_->SetText(narrow.Data(), narrow.Length(), kCommittedKind, 1, lengths, 1,
                               kCaretByEngine, text_area_request_id_);
    (void)text_input_->Commit(text_area_request_id_);
    text_input_->EndEdit(text_area_request_id_);
  }
  text_area_request_id_ = 0;
}

void WebviewBase::KeyBackspace() { SendPageKey(kKeyBackspace); }

void WebviewBase::KeyLeft() { SendPageKey(kKeyLeft); }

void WebviewBase::KeyRight() { SendPageKey(kKeyRight); }

}  // namespace qel::widget
