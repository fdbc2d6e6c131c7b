// WebviewBase: the engine view's start and stop, the page document and its
// place in the scroll view, focus rectangles and the focus plane.
#include <algorithm>
#include <cmath>

#include "framework/resource/resource_id.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/webview_base/page_corners.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "framework/widget/web/webview_base/webview_plane.h"

namespace qel::widget {

namespace {

constexpr int32_t kFindDescendants = 2;

}  // namespace

DocumentWidget* WebviewBase::GetDocumentWidget() {
  WidgetBase* container = GetChildContainer();
  if (container == nullptr) return nullptr;
  WidgetBase* found = container->FindChild(ResourceId(kDocumentWidgetName), kFindDescendants);
  if (found == nullptr || found->IsBeingDeleted()) return nullptr;
  return DocumentWidget::From(found);
}

int32_t WebviewBase::Start() {
  const int32_t result = WebViewCore::Start();
  if (DocumentWidget* document = GetDocumentWidget()) document->Resume();
  return result;
}

void WebviewBase::Suspend() {
  if (DocumentWidget* document = GetDocumentWidget()) document->Suspend();
}

int32_t WebviewBase::Close(uint8_t notify) {
  const int32_t result = WebViewCore::Close(notify);
  if (result != 0) (void)ReleaseSubDocument();
  return result;
}

Vector2 WebviewBase::GetViewSize() {
  const Vector4& size = GetSize(0);
  return Vector2(size.x, size.y);
}

void WebviewBase::SetMaxSurfaceSize(double size) {
  const float edge = static_cast<float>(size);
  SetMaxSurfaceSize(Vector2(edge, edge));
}

void WebviewBase::SetMaxSurfaceSize(const Vector2& size) {
  if (DocumentWidget* document = GetDocumentWidget()) {
    pending_max_surface_size_ = Vector2();
    document->SetMaxSurfaceSize(size);
    return;
  }
  pending_max_surface_size_ = size;
}

int32_t WebviewBase::OnViewCreated(WebEngineView* view) {
  const int32_t result = WebViewCore::OnViewCreated(view);
  if (view != nullptr) {
    const Vector4& size = GetSize(0);
    view->SetViewSize(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y));
  }
  return result;
}

void WebviewBase::OnLoadStarted() {
  if (plugin_permission_ != kPluginAlwaysAllowed) plugin_permission_ = kPluginNotAsked;
  WebViewCore::OnLoadStarted();
}

void WebviewBase::OnLoadFinished() { WebViewCore::OnLoadFinished(); }

void WebviewBase::OnUrlChanged(const char* url, uint32_t length) {
  WebViewCore::OnUrlChanged(url, length);
  const String current = GetUri().ToString();
  if (DocumentWidget* document = GetDocumentWidget()) {
    document->SetPageFlag(current.Length() != 0 ? 1u : 0u);
  }
}

int32_t WebviewBase::CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                       WebEngineCompanion* first_companion,
                                       DocumentSurfaceClient** surface_client,
                                       WebEngineCompanion* second_companion,
                                       DocumentPageClient** page_client) {
  DocumentWidget* document = GetDocumentWidget();
  if (document == nullptr) {
    WidgetBase* container = GetChildContainer();
    if (container != nullptr) {
      GlobalPtr<DocumentWidget> made = MakeGlobal<DocumentWidget>(container, 0);
      document = made ? made.Detach() : nullptr;
    }
  }
  if (document == nullptr) return kWebErrorNoObject;
  text_input_ = text_input;
  const int32_t result =
      document->Attach(view, first_companion, surface_client, second_companion, page_client);
  document->SetTouchListener(this);
  document->SetMargin(view_box_size_);
  if (pending_max_surface_size_.x != 0.0f || pending_max_surface_size_.y != 0.0f) {
    document->SetMaxSurfaceSize(pending_max_surface_size_);
    pending_max_surface_size_ = Vector2();
  }
  return result;
}

int32_t WebviewBase::ReleaseSubDocument() {
  if (DocumentWidget* document = GetDocumentWidget()) document->Destroy();
  if (text_input_ != nullptr) {
    text_input_->Release();
    text_input_ = nullptr;
  }
  return kWebErrorNoObject;
}

int32_t WebviewBase::ScrollSubDocument(float x, float y) {
  if (GetChildContainer() == nullptr) return kWebErrorNoObject;
  DocumentWidget* document = GetDocumentWidget();
  if (document == nullptr) return kWebErrorNoObject;
  return document->QueryPosition(Vector2(x, y));
}

int32_t WebviewBase::UpdateLayoutAndNotify(bool full) {
  if (full && GetChildContainer() != nullptr) {
    UpdateDocumentOffset();
    const Vector2 position = GetScrollPosition();
    const Vector2 delta(position.x - last_scroll_position_.x,
                        position.y - last_scroll_position_.y);
    last_scroll_position_ = position;
    if (DocumentWidget* document = GetDocumentWidget()) document->OnScrolled(delta);
  }
  return ScrollView::UpdateLayoutAndNotify(full);
}

void WebviewBase::UpdateDocumentOffset() {
  DocumentWidget* document = GetDocumentWidget();
  float offset = 0.0f;
  if (document != nullptr) {
    const Vector4& document_size = document->GetSize(0);
    const Vector4& own_size = GetSize(0);
    const Vector2 d(document_size.x - own_size.x, document_size.y - own_size.y);
    // The offset is how far the page has scrolled down from its top. Scroll
    // positions are centred on the document (zero puts its middle in the
    // middle of the view, y up), so the page's top edge meets the view's at
    // the scroll position d.y / 2. With the vertical axis turned downward
    // that top is m.y = -d.y / 2 and the offset s.y - m.y. A page at its
    // top, or one that fits, gives 0.
    const Vector2 m(d.x * 0.5f, -(d.y * 0.5f));
    const Vector2 scroll = GetScrollPosition();
    const float s_y = -scroll.y;
    offset = std::clamp(s_y - m.y, 0.0f, std::max(0.0f, view_box_size_.y));
  }
  // The remembered metric is the box the scroll view derives from its
  // content; when that box is no longer the one set here last (the scroll
  // view laid out content that changed size, as after a zoom), the new box
  // is remembered instead, so the offset never brings back an old page size.
  if (remembered_view_metric_ == Vector4() || !(view_box_ == applied_view_metric_)) {
    remembered_view_metric_ = view_box_;
  }
  Vector4 metric = remembered_view_metric_;
  metric.x -= offset;
  SetViewBox(metric);
  applied_view_metric_ = view_box_;
  if (WebPageClient* client = GetPageClient()) client->OnDocumentOffset(0.0f, offset);
}

void WebviewBase::OnFocusRect(int32_t x, int32_t y, int32_t width, int32_t height,
                              const char* first_text, uint32_t first_length,
                              const char* second_text, uint32_t second_length, int32_t mode) {
  DocumentWidget* document = GetDocumentWidget();
  const auto [a, b] = CornersOf(x, y, width, height);
  Vector2 p1;
  Vector2 p2;
  MapCorners(document, a, b, /*to_view=*/true, &p1, &p2);
  const Vector2 scroll = GetScrollPosition();
  focus_centre_ = Vector2((p1.x + p2.x) * 0.5f - scroll.x, (p1.y + p2.y) * 0.5f - scroll.y);
  focus_size_ = Vector2(std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y));
  document_action_started_ = 0;

  if (first_length != 0 && focus_plane_ != nullptr) {
    const Vector4& place = focus_plane_->GetPosition(0);
    (void)focus_plane_->SetPosition(Vector4(focus_centre_.x, focus_centre_.y, place.z, place.w));
    const Vector4& size = focus_plane_->GetSize(0);
    (void)focus_plane_->SetSize(Vector4(focus_size_.x + kFocusPlaneMargin,
                                        focus_size_.y + kFocusPlaneMargin, size.z, size.w));
    const uint32_t pending = focus_plane_->pending_fade_;
    focus_plane_->pending_fade_ = kPlaneFadeNone;
    if (pending == kPlaneFadeInWanted) focus_plane_->FadeIn();
    if (pending == kPlaneFadeOutWanted) focus_plane_->FadeOut();
  }

  if (mode == kFocusModeFit) {
    if (static_cast<int64_t>(width) * height == 0) return;
    const Vector4& own = GetSize(0);
    float k = std::min(own.x / focus_size_.x, own.y / focus_size_.y);
    if (!(k >= 1.0f)) k = 1.0f;
    float s = k;
    if ((first_length == 0 && second_length == 0) || (k > kFitZoomLow && k < kFitZoomHigh)) {
      s = 1.0f / zoom_.x;
    }
    if (s != 1.0f && document != nullptr) {
      zoom_ = Vector2(zoom_.x * s, zoom_.y * s);
      document->SetPageUpdateMode(0);
      const Vector4& size = document->GetSize(0);
      (void)document->SetSize(Vector4(size.x * s, size.y * s, size.z, size.w));
      MapCorners(document, a, b, /*to_view=*/true, &p1, &p2);
      // View coordinates are centred on the document and a scroll position
      // of zero centres it in the view: scrolling to the element's centre
      // puts the element in the middle of the view.
      ScrollTo(Vector2((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f), nullptr);
      if (WidgetBase* text_area = GetTextAreaWidget()) {
        const Vector4& area_size = text_area->GetSize(0);
        (void)text_area->SetSize(
            Vector4(area_size.x * zoom_.x, area_size.y * zoom_.x, area_size.z, area_size.w));
        const Vector4& area_place = text_area->GetPosition(0);
        (void)text_area->SetPosition(Vector4(area_place.x * zoom_.x, area_place.y * zoom_.x,
                                             area_place.z, area_place.w));
      }
    }
    return;
  }

  if (mode == kFocusModeInfo && (first_length != 0 || second_length != 0)) {
    WebPageClient* client = GetPageClient();
    if (client == nullptr) return;
    WebFocusInfo info(Rect(focus_centre_, focus_size_), document_action_point_.x,
                      document_action_point_.y);
    if (first_length != 0) (void)info.AddItem(1, String(first_text, first_length));
    if (second_length != 0) (void)info.AddItem(2, String(second_text, second_length));
    client->OnFocusInfo(&info);
  }
}

void WebviewBase::OnDocumentEvent(int32_t code, const Vector2& point) {
  switch (code) {
    case kDocumentEventFadeOut:
      if (focus_plane_ != nullptr) focus_plane_->FadeOut();
      break;
    case kDocumentEventTap:
    case kDocumentEventHold:
    case kDocumentEventDoubleTap:
      StartDocumentAction(point, code);
      break;
    case kDocumentEventRelease:
    case kDocumentEventCancel:
      if (focus_plane_ != nullptr) focus_plane_->FadeOutQuick();
      break;
    case kDocumentEventFadeIn:
      if (focus_plane_ != nullptr) focus_plane_->FadeIn();
      break;
    default:
      break;
  }
}

void WebviewBase::StartDocumentAction(const Vector2& position, int32_t code) {
  WebEngineView* view = GetView();
  if (view == nullptr || document_action_started_ != 0) return;
  if (focus_plane_ != nullptr) focus_plane_->pending_fade_ = kPlaneFadeBusy;
  const Vector2 scroll = GetScrollPosition();
  document_action_point_ = Vector2(position.x - scroll.x, position.y - scroll.y);
  Vector2 page;
  Vector2 unused;
  MapCorners(GetDocumentWidget(), position, position, /*to_view=*/false, &page, &unused);
  document_action_started_ = 1;
  view->StartTouchAction(static_cast<int32_t>(page.x), static_cast<int32_t>(page.y), code);
}

}  // namespace qel::widget
