/*
 * Ties the map page's web view to the map core. CreateMapCanvas makes the canvas and hands it the
 * core; from then on load events travel from the engine through the page-client part to Post and
 * on to the core. Confirm requests carry the page's messages to the core and its answer back. When
 * the engine asks for a sub-document, the canvas makes the widget that shows the map. Destroy
 * shuts the engine side down, or else the destructor does.
 */
#include "framework/widget/web/map/map_canvas.h"

#include "framework/resource/uri/uri.h"
#include "framework/runtime/string/string.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_canvas_factory.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget {

namespace {

// The load states the page client hears at a load's end, as page-event
// values: loaded, failed, stopped.
uint32_t LoadStateValue(uint32_t state) {
  // A failed load, state 1, reaches the core as code 3 with value 18; states above 2 pass
  // unchanged.
  switch (state) {
    case 0:
      return 0;
    case 1:
      return 18;
    case 2:
      return 19;
    default:
      return state;
  }
}

}  // namespace

MapPageHost* CreateMapCanvas(Mapview* owner, MapCore* core) {
  GlobalPtr<MapCanvas> made = MakeGlobal<MapCanvas>(owner, 0);
  if (made == nullptr) {
    MapLog("cannot make the map canvas", kMapMissingObject);
    return nullptr;
  }
  // The smart pointer must let go here: the core that receives the canvas ends it later through
  // DestroyMapPage.
  MapCanvas* canvas = made.Detach();
  (void)canvas->SetCore(core);
  (void)canvas->SetAdjust(1, 1, 1);
  if (owner != nullptr) {
    const Vector4& size = owner->GetSize(0);
    canvas->SetCanvasSize(size.x, size.y);
  }
  return canvas;
}

MapCanvas::MapCanvas(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  set_touch_watch_state(static_cast<uint8_t>((touch_watch_state() & 0xF0) | 1));
  if (parent != nullptr) {
    const Vector4& size = parent->GetSize(0);
    SetCanvasSize(size.x, size.y);
  }
}

MapCanvas::~MapCanvas() {
  map_target_ = nullptr;
  // Cleared first, so that Post drops an event raised by the shutdown below and OnConfirm answers
  // 0.
  page_target_ = nullptr;
  // An engine view that is still there must not call into a canvas that
  // has gone.
  if (!shut_down_) Shutdown();
}

int32_t MapCanvas::SetCore(MapCore* core) {
  page_target_ = core;
  map_target_ = core;
  // Both targets are set before the client and Start, so an event raised while the core starts
  // already finds its receiver.
  SetPageClient(&page_events_);
  (void)Start();
  return kMapOk;
}

void MapCanvas::SetCanvasSize(float width, float height) {
  const Vector4& size = GetSize(0);
  (void)SetSize(Vector4(width, height, size.z, size.w));
}

void MapCanvas::Destroy() {
  if (!shut_down_) {
    // Set before Shutdown runs, so neither a nested Destroy nor the destructor shuts the core down
    // again.
    shut_down_ = true;
    Shutdown();
  }
  WidgetBase::Destroy();
}

void MapCanvas::Post(uint32_t code, uint32_t value) {
  if (page_target_ == nullptr) return;
  page_target_->OnPageEvent(MapPageEvent{code, value});
}

void MapCanvas::PageEvents::OnLoadState(uint32_t state) { canvas_->Post(3, LoadStateValue(state)); }

Vector2 MapCanvas::GetViewSize() {
  const Vector4& size = GetSize(0);
  return Vector2(size.x, size.y);
}

int32_t MapCanvas::OnViewCreated(WebEngineView* view) {
  const int32_t result = WebViewCore::OnViewCreated(view);
  if (view == nullptr) return result;
  // Fractions of the widget's size are cut off: a width of 959.6 gives 959.
  const int32_t width = static_cast<int32_t>(GetSize(0).x);
  const int32_t height = static_cast<int32_t>(GetSize(0).y);
  view->SetViewSize(width, height);
  return kMapOk;
}

void MapCanvas::OnConfirm(const char* text, uint32_t length, uint32_t id) {
  const int32_t answer =
      map_target_ != nullptr ? map_target_->OnScriptMessage(text, text != nullptr ? length : 0) : 0;
  // Without a core the answer is 0, so the page's request still gets a reply.
  if (WebEngineView* view = GetView()) view->AnswerConfirm(static_cast<uint8_t>(answer), id);
}

int32_t MapCanvas::CreateSubDocument(WebTextInput*, EngineDocumentView* view,
                                     WebEngineCompanion* first_companion,
                                     DocumentSurfaceClient** surface_client,
                                     WebEngineCompanion* second_companion,
                                     DocumentPageClient** page_client) {
  GlobalPtr<JsDocument> made = MakeGlobal<JsDocument>(this, 0);
  if (made == nullptr) return kMapNoDocument;
  JsDocument* document = made.Detach();
  const int32_t result = document->Attach(view, first_companion, surface_client,
                                          second_companion, page_client, map_target_);
  document->SetMaxSurfaceSize(Vector2(kMapDefaultWidth, kMapDefaultHeight));
  // A child of the canvas: it goes with the canvas's tree.
  SetSubDocument(document, false);
  // This is Attach's result; the document has become the canvas's child even when Attach failed.
  return result;
}

int32_t MapCanvas::ScrollSubDocument(float, float) { return kMapMissingObject; }

int32_t MapCanvas::LoadMapUrl(const char* url) {
  const String text(url != nullptr ? url : "");
  const Uri uri(text);
  return LoadUrl(&uri);
}

void MapCanvas::DestroyMapPage() { Destroy(); }

}  // namespace qel::widget
