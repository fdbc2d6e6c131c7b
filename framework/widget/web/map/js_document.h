// JsDocument ("js_document"): the document widget of the map view. The
// map canvas makes one when the engine asks for the document that shows
// the map page. It stays as large as the canvas, is stretched by
// two-finger pinches and turns a finished pinch into a zoom-level request
// of the map core; taps and drags go to the engine as pointer events, and
// the map view's listener hears of touches.
//
// The map is painted sparingly: the documents of the process share one
// paint budget, so the first document passes two render requests to its
// core and every later one passes one; after that the page repaints only
// what the engine itself decides to.
//
// Touch positions are those of the environment's touch records (the
// event's pointer for the latest position), truncated to integers and
// handed to the core unchanged. Every draw object goes under slot id 0.
//
// The widget owns its document core and its background holder and deletes
// both when it goes (detaching the core first). Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/bounds4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/document/document_host.h"
#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel {
class MapObj;
}  // namespace qel

namespace qel::widget {

class DocumentCore;
class MapBackground;
class MapCore;

inline constexpr char kJsDocumentTypeName[] = "js_document";
// The page width at which a pinch's scale is 1.
inline constexpr float kMapReferenceWidth = 960.0f;
// A release closer to the press than this in both axes counts as the press.
inline constexpr int32_t kMapTapSlop = 5;

class JsDocument : public WidgetClass<JsDocument, WidgetBase>, public DocumentHost {
 public:
  static const char* StaticTypeName() { return kJsDocumentTypeName; }

  JsDocument(WidgetBase* parent, int32_t creation_flags);
  ~JsDocument() override;

  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t OnGesture(WidgetEvent* event) override;     // 10
  void Destroy() override;                            // 26
  void ResizeDrawObjs() override;                     // 39
  // DocumentHost (76-78).
  [[nodiscard]] int32_t OnContentResized(const Vector2& size) override;
  [[nodiscard]] int32_t OnPageCleared() override;
  [[nodiscard]] int32_t AddDrawObj(DrawObj* object, uint8_t slot_id) override;

  // Makes the core and the page object and attaches them to the engine's
  // document: 0x80AF0001 without a core, companion or parent, or when an
  // object cannot be made; else the core's answer.
  [[nodiscard]] int32_t Attach(EngineDocumentView* view, WebEngineCompanion* first_companion,
                               DocumentSurfaceClient** surface_client,
                               WebEngineCompanion* second_companion,
                               DocumentPageClient** page_client, MapCore* map_core);
  // The core's surface limit, each component at most 2048.
  void SetMaxSurfaceSize(const Vector2& size);

  [[nodiscard]] int32_t UpdateVisibleRect(Bounds4* visible);
  [[nodiscard]] int32_t RenderRegion(const Bounds4& visible);
  [[nodiscard]] int32_t ScrollHome();
  // The zoom request at a pinch's end (only with a map core): the level
  // the own width asks for, centred between the first two touch records.
  void RequestZoom();
  // The level a pinch to `width` asks for from `level`: level - 1/s below
  // the reference width, level + s above it (s = width / 960), truncated;
  // the current level at exactly the reference width.
  static int32_t PinchZoomLevel(int32_t level, float width);

  // The view-size pair and paint budget the documents of the process share.
  static Vector2 ViewSize();
  static int32_t PaintBudget();
  static void ResetSharedStateForTesting();

  DocumentCore* core() const { return core_; }
  MapObj* page_object() const { return page_object_; }
  MapCore* map_core() const { return map_core_; }
  bool painted() const { return painted_ != 0; }
  int32_t press_x() const { return press_x_; }
  int32_t press_y() const { return press_y_; }

 protected:
  // The position of touch record `pointer` of the front panel, truncated
  // (0, 0 without an environment or for a pointer past the records).
  virtual void TouchPosition(uint32_t pointer, int32_t* x, int32_t* y);

 private:
  void SendMouse(int32_t action, int32_t x, int32_t y);
  void NotifyPress(int32_t x, int32_t y);
  void NotifyRelease(int32_t x, int32_t y);
  bool attached() const { return core_ != nullptr; }

  int32_t press_x_ = 0;
  int32_t press_y_ = 0;
  DocumentCore* core_ = nullptr;           // owned
  MapObj* page_object_ = nullptr;          // the core's, then the draw-object list's
  MapBackground* background_ = nullptr;    // owned
  MapCore* map_core_ = nullptr;            // the canvas's
  uint8_t painted_ = 0;
};

}  // namespace qel::widget
