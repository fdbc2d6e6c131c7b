/*
 * Joins a page view to the widgets around it, in both directions. A bound button or address field
 * raises a callback whose user word is the frame, and a static handler turns it into a call on
 * child_. Page events come in through the client overrides, update a bound part where there is
 * one, and then go on to outer_client_. The list parts_ ties the two together: BindPart fills it,
 * Part searches it and Release undoes one entry. Teardown cuts these links before the base class
 * destroys the widget.
 */
#include "framework/widget/web/webview/webview.h"

#include "framework/resource/file/dual_string.h"
#include "framework/resource/uri/uri.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/engine/web_view_records.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/webview/webview_records.h"
#include "framework/widget/web/webview_base/webview_base.h"

namespace qel::widget {

namespace {

constexpr uint32_t kFocusBit = 0x400;
constexpr uint32_t kWebviewCategories = 0x7410;
constexpr uint32_t kModeWordLowBits = 0xF;
constexpr int32_t kCaretColourKind = 2;

// The callback id a part kind raises and the function bound to it; none
// for the title and the progress bar.
struct PartCallback {
  int32_t id;
  EventFunction function;
};

// BindPart registers from this table and Release removes by it, so both agree on id and function.
// The three buttons can share one id because each callback sits on its own widget; only the
// function tells them apart.
PartCallback CallbackOf(uint32_t kind) {
  switch (kind) {
    case kWebviewUrlField: return {kWebviewUrlEnteredCallback, &Webview::OnUrlEntered};
    case kWebviewBackButton: return {kWebviewDecideCallback, &Webview::OnBackPressed};
    case kWebviewForwardButton: return {kWebviewDecideCallback, &Webview::OnForwardPressed};
    case kWebviewReloadButton: return {kWebviewDecideCallback, &Webview::OnReloadPressed};
    default: return {0, nullptr};
  }
}

// The word must hold a Webview pointer, as BindPart stores it. The class has two bases, so the
// address of a base part could differ and this cast would not correct it.
Webview* FrameOf(uintptr_t user_word) { return reinterpret_cast<Webview*>(user_word); }

const WidgetClassDescription kWebviewClass{
    kWebviewTypeName,
    nullptr,
    &CreateWidgetOf<Webview>,
    {&CreateRecordOf<WebViewBaseResource>, nullptr, &CreateRecordOf<StyleWebView>, nullptr,
     nullptr}};

}  // namespace

const WidgetClassDescription& Webview::Description() { return kWebviewClass; }

Webview::Webview(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // This test has to come before the mask is widened: 0x7410 contains 0x400, so afterwards the bit
  // would always be set and SetFocusable would never run.
  if ((accepted_mask_ & kFocusBit) == 0) SetFocusable(1);
  accepted_mask_ |= kWebviewCategories;
  // Replaces the low four bits with 1 and keeps the others, so 0x2C becomes 0x21.
  mode_word_ = (mode_word_ & ~kModeWordLowBits) | 1u;
  // Without room for its web view the frame is not whole: its creator
  // deletes it again.
  GlobalPtr<WebviewBase> made_child = MakeGlobal<WebviewBase>(this, 0);
  if (made_child == nullptr || !made_child->IsWhole()) return;
  // child_ stays null until this point, which is how IsWhole tells a failed construction from a
  // good one.
  child_ = made_child.Detach();
  (void)child_->SetAdjust(1, 1, 1);
  // The page's events come back through this frame; without it the title,
  // the address and the progress would never change.
  child_->SetPageClient(this);
  (void)child_->Start();
  parts_.clear();
  (void)SetState(0, -1);
}

Webview::~Webview() = default;

// The page view is a widget of its own, so the setting is passed down explicitly; a frame without
// one changes only itself.
void Webview::SetRearTouchEnabled(uint8_t on) {
  WidgetBase::SetRearTouchEnabled(on);
  if (child_ != nullptr) child_->SetRearTouchEnabled(on);
}

// The outer client goes first, so nothing raised during the rest of the teardown reaches it. The
// parts follow while their widgets can still be asked to drop their callbacks.
void Webview::Destroy() {
  outer_client_ = nullptr;
  UnbindPart(kWebviewAllParts);
  parts_.clear();
  // The child must stop reporting to this frame before the base teardown begins, or a late page
  // event would arrive at a half-destroyed client.
  if (child_ != nullptr) child_->SetPageClient(nullptr);
  WidgetBase::Destroy();
}

int32_t Webview::BindPart(WidgetBase* widget, uint32_t kind, uint8_t owned) {
  // Valid kinds are 0 to 5. kWebviewAllParts is 6, so it is refused here and has a meaning only
  // for UnbindPart.
  if (kind > kWebviewProgressBar) return -1;
  if (Part(kind) != nullptr) return 0;
  parts_.push_back(PartNode{kind, widget, owned});
  if (widget == nullptr) return 0;
  // The address field's caret takes the colour of its text. A widget that is not a Text skips this
  // step but is still bound.
  if (kind == kWebviewUrlField) {
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (Text* text = Text::From(widget)) {
      if (text->GetRangeColor(kCaretColourKind, 0, colour) != 0) {
        // A failed query may have left some components written, so all four are reset rather than
        // passing on a mixture.
        colour[0] = colour[1] = colour[2] = colour[3] = 0.0f;
      }
      (void)text->SetCaretColor(colour);
    }
  }
  const PartCallback callback = CallbackOf(kind);
  if (callback.function != nullptr) {
    (void)widget->AddCallback(
        callback.id,
        MakeGlobal<EventFunctionCallback>(callback.function, reinterpret_cast<uintptr_t>(this),
                                          kCallbackOwned),
        0);
  }
  return 0;
}

// Undoes what BindPart did to the widget; taking the entry out of parts_ is left to the caller.
void Webview::Release(const PartNode& node) {
  if (node.widget == nullptr) return;
  const PartCallback callback = CallbackOf(node.kind);
  // The binding's callbacks go with it: a part left in the page must not
  // call into a frame that no longer holds it.
  if (callback.function != nullptr) {
    (void)node.widget->RemoveCallbackByFunction(callback.id, callback.function);
  }
  // Comes last because the callback removal above still needs the live widget. A part bound with
  // owned 0 stays in the page.
  if (node.owned != 0) node.widget->Destroy();
}

void Webview::UnbindPart(uint32_t kind) {
  if (kind == kWebviewAllParts) {
    for (const PartNode& node : parts_) Release(node);
    parts_.clear();
    return;
  }
  for (auto it = parts_.begin(); it != parts_.end(); ++it) {
    if (it->kind != kind) continue;
    // The entry is copied because erase would leave the iterator dangling. Erasing before Release
    // also means that Part no longer finds the widget while it is being destroyed.
    const PartNode node = *it;
    parts_.erase(it);
    Release(node);
    return;
  }
}

WidgetBase* Webview::Part(uint32_t kind) const {
  for (const PartNode& node : parts_) {
    if (node.kind == kind) return node.widget;
  }
  return nullptr;
}

// Scales the percentage to the bar's own range: with a minimum of 20 and a maximum of 220, 25
// percent gives 20 + 200 * 25 / 100 = 70. From 100 upwards the bar gets exactly its maximum, so it
// cannot overshoot, while the outer client still receives the number as reported.
void Webview::OnProgress(uint32_t percent) {
  if (Progressbar* bar = Progressbar::From(Part(kWebviewProgressBar))) {
    const float minimum = bar->GetMin();
    const float maximum = bar->GetMax();
    const float value = percent >= 100
                            ? maximum
                            : minimum + (maximum - minimum) * static_cast<float>(percent) / 100.0f;
    (void)bar->SetValue(0, 0, value);
  }
  if (outer_client_ != nullptr) outer_client_->OnProgress(this, percent);
}

void Webview::OnTitleChanged(const DualString* title) {
  if (WidgetBase* field = Part(kWebviewTitleField); field != nullptr && title != nullptr) {
    // The local keeps the converted characters alive while SetString reads them through Data. A
    // null title leaves the field as it was, but is still passed on.
    const WString text = title->ToWString();
    (void)field->SetString(text.Data());
  }
  if (outer_client_ != nullptr) outer_client_->OnTitleChanged(this, title);
}

// Keeps the address field in step with the page, also when the page moves without the user typing
// an address.
void Webview::OnUrlChanged(const Uri* uri) {
  if (WidgetBase* field = Part(kWebviewUrlField); field != nullptr && uri != nullptr) {
    const WString text = uri->ToWString();
    (void)field->SetString(text.Data());
  }
  if (outer_client_ != nullptr) outer_client_->OnUrlChanged(this, uri);
}

// The page events the frame only passes on.
void Webview::OnLoadStarted() {
  if (outer_client_ != nullptr) outer_client_->OnLoadStarted(this);
}

void Webview::OnLoadFinished() {
  if (outer_client_ != nullptr) outer_client_->OnLoadFinished(this);
}

void Webview::OnLoadState(uint32_t state) {
  if (outer_client_ != nullptr) outer_client_->OnLoadState(this, state);
}

void Webview::OnLoadError(int32_t code, const DualString* text) {
  if (outer_client_ != nullptr) outer_client_->OnLoadError(this, code, text);
}

void Webview::OnPageBegin() {
  if (outer_client_ != nullptr) outer_client_->OnPageBegin(this);
}

void Webview::OnViewCreated() {
  if (outer_client_ != nullptr) outer_client_->OnViewCreated(this);
}

uint32_t Webview::OnStatusValue(uint32_t value) {
  return outer_client_ != nullptr ? outer_client_->OnStatusValue(this, value) : 0;
}

void Webview::OnDocumentOffset(float x, float y) {
  if (outer_client_ != nullptr) outer_client_->OnDocumentOffset(this, x, y);
}

void Webview::OnPageImage(const WebPageImage* image) {
  // A null record ends here, unlike in the other events that carry pointers, because the copy
  // below reads its fields.
  if (outer_client_ == nullptr || image == nullptr) return;
  // The outer client gets a record of its own, with its own reference to
  // the surface for as long as the call lasts.
  const WebPageImage copy(image->surface, image->uri);
  outer_client_->OnPageImage(this, &copy);
}

void Webview::OnFocusInfo(const WebFocusInfo* info) {
  if (outer_client_ != nullptr) outer_client_->OnFocusInfo(this, info);
}

void Webview::OnOpenUrl(const Uri* uri) {
  if (outer_client_ != nullptr) outer_client_->OnOpenUrl(this, uri);
}

void Webview::OnNavigationBlocked() {
  if (outer_client_ != nullptr) outer_client_->OnNavigationBlocked(this);
}

void Webview::OnPageInfo(const Uri* uri, const DualString* title) {
  if (outer_client_ != nullptr) outer_client_->OnPageInfo(this, uri, title);
}

void Webview::OnNotice(uint32_t value) {
  if (outer_client_ != nullptr) outer_client_->OnNotice(this, value);
}

void Webview::OnDismiss() {
  if (outer_client_ != nullptr) outer_client_->OnDismiss(this);
}

// The two flags are only handed on; the bound back and forward buttons keep their state.
void Webview::OnHistoryChanged(uint8_t can_go_back, uint8_t can_go_forward) {
  if (outer_client_ != nullptr) outer_client_->OnHistoryChanged(this, can_go_back, can_go_forward);
}

void Webview::OnTextAreaActive(int32_t first, int32_t second) {
  if (outer_client_ != nullptr) outer_client_->OnTextAreaActive(this, first, second);
}

void Webview::OnTextAreaInactive(int32_t first, int32_t second) {
  if (outer_client_ != nullptr) outer_client_->OnTextAreaInactive(this, first, second);
}

void Webview::OnUrlEntered(int32_t, EventHandler* handler, WidgetEvent*, uintptr_t user_word) {
  Webview* frame = FrameOf(user_word);
  WidgetBase* field = frame->Part(kWebviewUrlField);
  if (field == nullptr || frame->child_ == nullptr) return;
  // Editing ends before the text is read, so GetString sees the field after the edit. Only a
  // TextBox has an edit to end; other widgets are read as they are.
  if (TextBox* box = TextBox::From(field)) (void)box->EndEdit();
  WString text;
  (void)field->GetString(&text);
  const Uri uri(DualString(text).ToString());
  (void)frame->child_->LoadUrl(&uri);
}

void Webview::OnBackPressed(int32_t, EventHandler*, WidgetEvent*, uintptr_t user_word) {
  Webview* frame = FrameOf(user_word);
  if (frame->child_ != nullptr) (void)frame->child_->GoBack();
}

void Webview::OnForwardPressed(int32_t, EventHandler*, WidgetEvent*, uintptr_t user_word) {
  Webview* frame = FrameOf(user_word);
  if (frame->child_ != nullptr) (void)frame->child_->GoForward();
}

// The user word alone identifies the frame, so these button handlers need no part lookup and
// several frames can coexist.
void Webview::OnReloadPressed(int32_t, EventHandler*, WidgetEvent*, uintptr_t user_word) {
  Webview* frame = FrameOf(user_word);
  if (frame->child_ != nullptr) (void)frame->child_->Reload();
}

}  // namespace qel::widget
