// DocumentCore: the engine side and the page geometry of one web document
// shown by a document widget.
//
// How it works:
// - Geometry. The core keeps the page size (page pixels, as the engine last
//   reported it) and the view size (the hosting widget's, in widget units)
//   and the two transforms between widget space (centred, y up) and page
//   space (top-left origin, y down): view-to-page has the columns
//   (pw/vw, 0), (0, -ph/vh) and the offset (pw/2, ph/2), page-to-view the
//   inverse. While any of the four sizes is 0 both are the identity.
// - Objects. The widget hands over the page object (a WebObj, or a MapObj
//   for the map) at Attach; the core makes the background plane. Both go
//   into the widget's draw-object list when the engine attaches its
//   surface; until then the core owns them and frees them when it is
//   deleted.
// - Engine. The core holds the engine's document view and two companion
//   objects (released at Detach) and gives the engine its two client
//   interfaces. It tells the view the visible page rectangle, asks it to
//   paint regions, and passes pointer and key events on.
// - Rectangles are Bounds4 {left, right, bottom, top}; in widget space the
//   bottom is the smaller value, in page space the larger.
//
// Main-loop thread only; the engine's calls into the clients come on it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/bounds4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/web/document/document_transform.h"
#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel {
class WebBGObj;
class WebObj;
}  // namespace qel

namespace qel::widget {

class DocumentHost;

class DocumentCore : public DocumentSurfaceClient,
                     public DocumentPageClient,
                     public GlobalHeapObject {
 public:
  static constexpr uint32_t kRenderState = 0x41;
  // Page-object slot ids in the host's draw-object list.
  static constexpr uint8_t kPageSlot = 1;
  static constexpr uint8_t kBackgroundSlot = 2;

  DocumentCore();
  ~DocumentCore() override;
  DocumentCore(const DocumentCore&) = delete;
  DocumentCore& operator=(const DocumentCore&) = delete;

  // DocumentSurfaceClient.
  [[nodiscard]] int32_t AttachSurface(int32_t width, int32_t height, WebObjPort** port) override;
  // DocumentPageClient.
  [[nodiscard]] int32_t SetContentSize(int32_t width, int32_t height) override;
  [[nodiscard]] int32_t ClearPage() override;

  // Takes the page object over (freed with the core unless the engine's
  // surface moved it into the host's list). 0x80AF0001 without host, view
  // or companions (nothing stored); 0x80AF008E without a page object;
  // else the page object's setup failure or the host's answer to the view
  // size as the first content size.
  [[nodiscard]] int32_t Attach(DocumentHost* host, const Bounds4& page_bounds,
                               const Bounds4& display_bounds, int32_t max_surface_width,
                               int32_t max_surface_height, EngineDocumentView* view,
                               WebEngineCompanion* first_companion,
                               DocumentSurfaceClient** surface_client,
                               WebEngineCompanion* second_companion,
                               DocumentPageClient** page_client, WebObj* page_object,
                               const Vector2& view_size);
  // Releases the companions and forgets every object (nothing is freed).
  void Detach();

  // 0, or 0x80AF008E for a size that is not positive (transforms kept).
  [[nodiscard]] int32_t SetViewSize(const Vector2& size);
  // Shows the page rectangle under `view_rect` (widget space, written to
  // *page_rect), and with `notify` tells the engine.
  [[nodiscard]] int32_t SetVisibleRect(const Bounds4& view_rect, Bounds4* page_rect, bool notify);
  // Asks the engine to paint the page rectangle under `view_rect`, cut to
  // what the page surface holds; a rectangle within 1/100 of the last
  // committed one only ends the pending update.
  [[nodiscard]] int32_t RenderRect(const Bounds4& view_rect, Bounds4* page_rect, bool commit,
                                   bool preview);
  // Empties the engine's region and releases the page surfaces.
  [[nodiscard]] int32_t Suspend();
  // Recreates the page surface and repaints the last committed rectangle.
  [[nodiscard]] int32_t Resume();
  // Widget-space point, mapped to page pixels rounded up.
  [[nodiscard]] int32_t SendPointer(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b,
                                    int32_t c, int32_t d);
  // Down (0), press (2) and up (1) of one key.
  void SendKey(int32_t code);
  void SetMaxSurfaceSize(const Vector2& size) { max_surface_size_ = size; }

  const DocumentTransform& view_to_page() const { return view_to_page_; }
  const DocumentTransform& page_to_view() const { return page_to_view_; }
  const Vector2& page_size() const { return page_size_; }
  const Vector2& view_size() const { return view_size_; }
  const Vector2& max_surface_size() const { return max_surface_size_; }
  const Bounds4& last_rendered() const { return last_rendered_; }
  DocumentHost* host() const { return host_; }
  WebObj* page_object() const { return page_object_; }
  WebBGObj* background_object() const { return background_object_; }
  // False when the heap had no room for the core's own background object.
  bool IsWhole() const { return owned_background_object_ != nullptr; }
  EngineDocumentView* engine_view() const { return engine_view_; }

 private:
  void UpdateMatrices();
  // Widget-space rectangle to page space, the top-left corner clamped to
  // the page's first quadrant.
  Bounds4 MapToPage(const Bounds4& view_rect) const;
  // 0x80AF008E when the overlay cannot be placed for `page_rect` without
  // dividing by 0; else 0.
  [[nodiscard]] int32_t CheckOverlayGeometry(const Bounds4& page_rect) const;
  void PlaceOverlay(const Bounds4& page_rect);
  Vector2 KeepInView(const Vector2& centre, const Vector2& size) const;

  DocumentTransform view_to_page_;
  DocumentTransform page_to_view_;
  Vector2 page_size_;
  Vector2 view_size_;
  DocumentHost* host_ = nullptr;
  WebObj* page_object_ = nullptr;
  WebBGObj* background_object_ = nullptr;
  WebEngineCompanion* first_companion_ = nullptr;
  WebEngineCompanion* second_companion_ = nullptr;
  EngineDocumentView* engine_view_ = nullptr;  // the engine's; not released here
  Vector2 max_surface_size_;
  Bounds4 last_rendered_;
  // What the core still owns: the objects not yet in the host's list.
  std::unique_ptr<WebObj> owned_page_object_;
  std::unique_ptr<WebBGObj> owned_background_object_;
};

}  // namespace qel::widget
