// DocumentWidget ("document_widget"): shows a web document inside a web
// view. The widget is as large as the laid-out page scaled to the view's
// width, so the scroll view around it scrolls it like any content, but it
// keeps only two planes of the viewport's extent: the page object, into
// whose surface the engine paints the region around the viewport, and the
// background (a grey checker) under it, both kept centred on the visible
// part of the document. The engine traffic and the page geometry go
// through its DocumentCore.
//
// How it works:
// - The viewport is what the parent (the web view's scroll content) gives:
//   its size is the visible size and minus its position the visible centre
//   in widget space.
// - Update runs on every scroll, gesture end and resize: it re-centres the
//   planes, tells the core the visible rectangle, and asks for a paint of a
//   region the page surface's size around the viewport when the view moved
//   10 units since the last one, came back into view, or stopped moving
//   (or when forced). During a two-pointer pinch the engine is not told the
//   visible region and only the preview path runs.
// - The widget owns its core: it detaches and deletes it when destroyed,
//   and detaches and deletes an earlier one before attaching a new one.
//
// Draw-object slot ids: 1 the page object, 0 its overlay plane, 2 the
// background. Never built from a resource page. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/bounds4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/document/document_host.h"
#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel {
class WebObj;
struct WidgetSurfaceEntry;
}  // namespace qel

namespace qel::widget {

class DocumentCore;
class DocumentPageClient;
class DocumentSurfaceClient;
class WebDocumentListener;

inline constexpr char kDocumentWidgetTypeName[] = "document_widget";

class DocumentWidget : public WidgetClass<DocumentWidget, WidgetBase>, public DocumentHost {
 public:
  // The widest page that is scaled to fit the viewport; wider pages scale
  // as if this wide.
  static constexpr float kFitWidth = 1280.0f;
  // The travel (widget units) after which a movement commits a paint.
  static constexpr float kRenderStep = 10.0f;
  // The largest page surface the widget lets the core allocate.
  static constexpr float kMaxSurfaceExtent = 1024.0f;
  // The checker under the page: 16 x 16 texels of 8 x 8 cells.
  static constexpr uint32_t kCheckerLight = 0xFFD1D1D1;
  static constexpr uint32_t kCheckerDark = 0xFFBEBEBE;
  static constexpr int32_t kCheckerSize = 16;

  static const char* StaticTypeName() { return kDocumentWidgetTypeName; }

  DocumentWidget(WidgetBase* parent, int32_t creation_flags);
  ~DocumentWidget() override;

  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t OnGesture(WidgetEvent* event) override;     // 10
  void Destroy() override;                            // 26
  void ResizeDrawObjs() override;                     // 39
  // DocumentHost (76-78).
  [[nodiscard]] int32_t OnContentResized(const Vector2& size) override;
  [[nodiscard]] int32_t OnPageCleared() override;
  [[nodiscard]] int32_t AddDrawObj(DrawObj* object, uint8_t slot_id) override;

  // Creates the core (detaching and deleting an earlier one first) and
  // attaches it with a new page object: 0x80AF0001 without a parent or a
  // companion, else the core's answer.
  [[nodiscard]] int32_t Attach(EngineDocumentView* view, WebEngineCompanion* first_companion,
                               DocumentSurfaceClient** surface_client,
                               WebEngineCompanion* second_companion,
                               DocumentPageClient** page_client);

  void OnScrolled(const Vector2& delta) { Update(false, delta); }
  // Places the document's top-left corner at the viewport's, shifted by
  // `offset`, and forces an update.
  [[nodiscard]] int32_t ScrollTo(const Vector2& offset);
  [[nodiscard]] int32_t ScrollHome() { return ScrollTo(Vector2()); }
  void Suspend();
  void Resume();
  // Enables suspend and resume; the core's limit is the size with each
  // component at most 1024.
  void SetMaxSurfaceSize(const Vector2& size);
  void SetPageUpdateMode(int32_t mode);
  void SetPageFlag(uint32_t flag);
  // Both points through the core's transforms into out[0..3]; 0x80AF0001
  // (out unchanged) without a core.
  [[nodiscard]] int32_t PageToView(const Vector2& a, const Vector2& b, float out[4]) const;
  [[nodiscard]] int32_t ViewToPage(const Vector2& a, const Vector2& b, float out[4]) const;
  [[nodiscard]] int32_t QueryPosition(const Vector2& point) const;

  void Update(bool force, const Vector2& delta);

  void SetTouchListener(WebDocumentListener* listener) { touch_listener_ = listener; }
  void SetMargin(const Vector2& margin) { margin_ = margin; }

  DocumentCore* core() const { return core_; }
  bool two_pointer_active() const { return two_pointer_active_ != 0; }
  bool suspended() const { return suspended_ != 0; }
  bool enabled() const { return enabled_ != 0; }
  bool out_of_view() const { return out_of_view_ != 0; }
  const Vector2& min_size() const { return min_size_; }
  const Vector2& last_render_centre() const { return last_render_centre_; }
  // The page object of the last slot-1 entry, or null.
  WebObj* PageObject();

 private:
  // The viewport in widget space, moved inside the widget; tells the core.
  Bounds4 UpdateVisibleRect(bool notify);
  bool NeedsRender(const Vector2& delta);
  [[nodiscard]] int32_t RenderRegion(const Bounds4& visible, bool commit, bool preview);
  Vector2 ViewportCentre() const;
  Vector2 ViewportSize() const;
  Vector2 TouchPoint();
  void Notify(int32_t code);
  void DropCore();

  WebDocumentListener* touch_listener_ = nullptr;  // the web view's; not owned
  DocumentCore* core_ = nullptr;                   // owned
  uint8_t two_pointer_active_ = 0;
  Vector2 last_render_centre_;
  uint8_t out_of_view_ = 0;
  uint8_t moving_ = 0;
  Vector2 margin_;
  Vector2 min_size_;
  uint8_t suspended_ = 0;
  uint8_t enabled_ = 0;
  WidgetSurfaceEntry* surface_entry_ = nullptr;
};

}  // namespace qel::widget
