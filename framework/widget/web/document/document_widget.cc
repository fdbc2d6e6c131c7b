/*
 * Shows a web document in a widget sized to the whole scaled page and scrolled by moving its
 * parent, whose size is the viewport. Attach creates a DocumentCore and becomes its host; the core
 * then calls back with content sizes and with the draw objects to list. Update pins the planes to
 * the viewport, reports the visible rectangle to the core and passes a larger region to
 * RenderRegion, committed when NeedsRender or the caller asks for it. Pinching holds back engine
 * notices and turns renders into previews. DropCore ends the link, both before a new document and
 * when the widget goes.
 */
#include "framework/widget/web/document/document_widget.h"

#include <algorithm>
#include <cmath>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/web/web_obj.h"
#include "framework/effects/surface_list/widget_surface_list.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_result.h"

namespace qel::widget {
namespace {

// Every category, focus included.
constexpr uint32_t kDocumentAcceptedCategories = 0xFFF0;
constexpr uint16_t kPinchMode = 0x200;
constexpr int32_t kCheckerFormat = 4;
constexpr int32_t kLinearLayout = 1;

// The checker texel at (x, y): light where row and column lie in cells of
// the same parity.
uint32_t CheckerTexel(int32_t x, int32_t y) {
  // Bit 3 changes every 8 texels, so (3, 4) is light, (9, 4) dark and (9, 12) light again.
  return ((x & 8) == (y & 8)) ? DocumentWidget::kCheckerLight : DocumentWidget::kCheckerDark;
}

// Both points through the transform, as x, y, x, y.
void MapPair(const DocumentTransform& transform, const Vector2& a, const Vector2& b,
             float out[4]) {
  const Vector2 pa = transform.Map(a);
  const Vector2 pb = transform.Map(b);
  out[0] = pa.x;
  out[1] = pa.y;
  out[2] = pb.x;
  out[3] = pb.y;
}

RefPtr<Surface> MakeCheckerTexture() {
  GlobalPtr<Surface> made =
      MakeGlobal<Surface>(GetDefaultSurfacePool(), DocumentWidget::kCheckerSize,
                          DocumentWidget::kCheckerSize, kCheckerFormat, kLinearLayout, 1, 1);
  // The reference takes over the new surface, or stays empty when none could be made; the caller
  // then gets that empty reference.
  RefPtr<Surface> surface(made ? made.Detach() : nullptr);
  if (!surface) return surface;
  uint32_t texels[DocumentWidget::kCheckerSize * DocumentWidget::kCheckerSize];
  for (int32_t y = 0; y < DocumentWidget::kCheckerSize; ++y) {
    for (int32_t x = 0; x < DocumentWidget::kCheckerSize; ++x) {
      texels[y * DocumentWidget::kCheckerSize + x] = CheckerTexel(x, y);
    }
  }
  (void)surface->WritePixels(0, texels, 0, kLinearLayout, 0);
  return surface;
}

}  // namespace

DocumentWidget::DocumentWidget(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // Has to come before the mask is widened: the new mask includes the focus category, and the test
  // would then never hold.
  if ((accepted_mask_ & kEventFocus) == 0) SetFocusable(1);
  accepted_mask_ |= kDocumentAcceptedCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 1;
  SetTwoPointerMode(kPinchMode);
  // Taps, multi-taps and holds.
  SetGestureFlags(gesture_flags_ | 0x1, 0);
  SetGestureFlags(gesture_flags_ | 0x2, 0);
  SetGestureFlags(gesture_flags_ | 0x4, 0);
  id_.FromName(kDocumentWidgetTypeName);
}

DocumentWidget::~DocumentWidget() { DropCore(); }

void DocumentWidget::DropCore() {
  if (core_ == nullptr) return;
  // Deleting the core does not release the engine's companions, only Detach does, so it must run
  // first. The delete then frees the draw objects that never reached the widget's list.
  core_->Detach();
  delete core_;
  core_ = nullptr;
}

int32_t DocumentWidget::Attach(EngineDocumentView* view, WebEngineCompanion* first_companion,
                               DocumentSurfaceClient** surface_client,
                               WebEngineCompanion* second_companion,
                               DocumentPageClient** page_client) {
  // The engine may hand a document widget a new document: the old core lets
  // go of its engine objects before the new one takes over.
  DropCore();
  GlobalPtr<DocumentCore> made = MakeGlobal<DocumentCore>();
  // On this path core_ stays null and the new core, if there is one, is freed by its holder. The
  // view is not tested here because DocumentCore::Attach refuses a null one.
  if (made == nullptr || !made->IsWhole() || first_companion == nullptr ||
      second_companion == nullptr || parent_ == nullptr) {
    return kDocumentMissing;
  }
  DocumentCore* core = made.Detach();
  // Set before the core's Attach, which calls OnContentResized on this widget; ResizeDrawObjs and
  // Update reach the new core through this member.
  core_ = core;
  const float pw = parent_->size_.x;
  const float ph = parent_->size_.y;
  Bounds4 bounds;
  bounds.Set(0.0f, 0.0f, pw, ph);
  GlobalPtr<WebObj> made_page = MakeGlobal<WebObj>(WebObj::kRenderState);
  if (made_page == nullptr) return kDocumentMissing;
  WebObj* page_object = made_page.Detach();
  // The parent's size serves as page bounds, display bounds, surface limit and first view size.
  // Ownership of the page object passes with the call, also when it fails.
  return core_->Attach(this, bounds, bounds, static_cast<int32_t>(pw), static_cast<int32_t>(ph),
                       view, first_companion, surface_client, second_companion, page_client,
                       page_object, Vector2(pw, ph));
}

// The document point in the middle of the viewport. A parent moved up by 300 has position (0,
// 300), which gives (0, -300), a point lower on the page. Callers make sure there is a parent.
Vector2 DocumentWidget::ViewportCentre() const {
  return Vector2(-parent_->position_.x, -parent_->position_.y);
}

Vector2 DocumentWidget::ViewportSize() const {
  return Vector2(parent_->size_.x, parent_->size_.y);
}

void DocumentWidget::Update(bool force, const Vector2& delta) {
  if (parent_ == nullptr) return;
  const Vector2 c = ViewportCentre();
  const Vector2 viewport = ViewportSize();
  const float w = size_.x;
  const float h = size_.y;
  // The lower bound wins when the widget is narrower (lower) than the view.
  const float dx = std::max((viewport.x - w) / 2.0f, std::min(c.x, (w - viewport.x) / 2.0f));
  const float dy = std::max((viewport.y - h) / 2.0f, std::min(c.y, (h - viewport.y) / 2.0f));
  for (int32_t i = 0; i < draw_objects_.Count(); ++i) {
    const DrawObjEntry& entry = draw_objects_[i];
    DrawObj* object = entry.drawObj();
    // Slot 0 is the snapshot overlay that AddDrawObj enters; PlaceOverlay positions that one.
    if (object == nullptr || entry.SlotId() == 0) continue;
    object->SetPos(Vector4(dx, dy, object->GetPos().z, 0.0f));
  }
  const bool pinching = two_pointer_active_ != 0;
  // Runs after the loop because PlaceOverlay, reached through SetVisibleRect, reads the page
  // object's position.
  const Bounds4 visible = UpdateVisibleRect(!pinching);
  // Called even while pinching, since it also keeps the centre, visibility and movement state up
  // to date. The result is held back below unless the update is forced.
  const bool need = NeedsRender(delta);
  const bool commit = (need && !pinching) || force;
  if (core_ != nullptr) (void)RenderRegion(visible, commit, pinching);
}

Bounds4 DocumentWidget::UpdateVisibleRect(bool notify) {
  const Vector2 c = ViewportCentre();
  const Vector2 viewport = ViewportSize();
  Bounds4 visible;
  // The top edge goes into min_y, as MapToPage expects. A viewport of 960 x 544 centred at (0,
  // -300) runs from y = -28 down to y = -572.
  visible.Set(c.x - viewport.x / 2.0f, c.y + viewport.y / 2.0f, c.x + viewport.x / 2.0f,
              c.y - viewport.y / 2.0f);
  Bounds4 extent;
  extent.Set(-size_.x / 2.0f, size_.y / 2.0f, size_.x / 2.0f, -size_.y / 2.0f);
  // Overscrolling past the page edge would otherwise ask for a rectangle outside the widget.
  visible.MoveInside(extent);
  if (core_ != nullptr) {
    Bounds4 page_rect;
    (void)core_->SetVisibleRect(visible, &page_rect, notify);
  }
  return visible;
}

bool DocumentWidget::NeedsRender(const Vector2& delta) {
  if (parent_ == nullptr) return false;
  bool result = false;
  const Vector2 c = ViewportCentre();
  // A centre of (0, 0) counts as not yet set, so the first call measures no distance from it.
  if (last_render_centre_.x == 0.0f && last_render_centre_.y == 0.0f) last_render_centre_ = c;
  const Rect view(c, ViewportSize());
  Rect document(Vector2(), Vector2(size_.x + margin_.x + 1.0f, size_.y + margin_.y + 1.0f));
  // Growing by the margin and shifting by half of it adds the margin on the right and top only:
  // size 100 and margin 20 span -50.5 to 70.5, the extra 1 being split between both sides.
  document.Offset(Vector2(margin_.x / 2.0f, margin_.y / 2.0f));
  if (!view.Intersects(document)) {
    out_of_view_ = 1;
  } else if (out_of_view_ != 0) {
    out_of_view_ = 0;
    result = true;
  }
  if (out_of_view_ == 0) {
    // Distance is measured from the last centre that triggered a render, not from the previous
    // call, so a slow scroll adds up until it passes the step. If y resets the centre, the x test
    // finds no distance, but the result is already true.
    if (std::fabs(c.y - last_render_centre_.y) > kRenderStep) {
      result = true;
      last_render_centre_ = c;
    }
    if (std::fabs(c.x - last_render_centre_.x) > kRenderStep) {
      result = true;
      last_render_centre_ = c;
    }
  }
  // A delta of 0 after movement marks the stop and asks for one final render; further calls at
  // rest do not.
  if (delta.x == 0.0f && delta.y == 0.0f) {
    if (moving_ != 0) {
      moving_ = 0;
      result = true;
    }
  } else {
    moving_ = 1;
  }
  return result;
}

WebObj* DocumentWidget::PageObject() {
  // Searching from the end finds the latest page object if several are listed. An object of
  // another kind in that slot ends the search.
  for (int32_t i = draw_objects_.Count() - 1; i >= 0; --i) {
    const DrawObjEntry& entry = draw_objects_[i];
    if (entry.SlotId() != DocumentCore::kPageSlot || entry.drawObj() == nullptr) continue;
    if (!entry.drawObj()->IsKindOf(WebObj::kTypeName)) return nullptr;
    return static_cast<WebObj*>(entry.drawObj());
  }
  return nullptr;
}

int32_t DocumentWidget::RenderRegion(const Bounds4& visible, bool commit, bool preview) {
  if (core_ == nullptr) return kDocumentMissing;
  const DocumentTransform& to_page = core_->view_to_page();
  const Vector2 p0 = to_page.Map(visible.min_x, visible.min_y);
  const Vector2 p1 = to_page.Map(visible.max_x, visible.max_y);
  Vector2 surface;
  if (WebObj* page = PageObject(); page != nullptr) {
    uint32_t sw = 0;
    uint32_t sh = 0;
    page->GetStoredPageSize(&sw, &sh);
    surface = Vector2(static_cast<float>(sw), static_cast<float>(sh));
  } else if (parent_ != nullptr) {
    // Until the page object is listed, the viewport size stands in for the surface size.
    surface = ViewportSize();
  }
  // The surface in page units: the page-per-view scale of each axis.
  const Vector2 extent(surface.x * std::fabs(to_page.ScaleX()),
                       surface.y * std::fabs(to_page.ScaleY()));
  Bounds4 region;
  // The region is centred on the visible part but sized by the surface, so it can hold content
  // beyond the viewport for scrolling.
  region.SetFromCenter((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f, extent.x, extent.y);
  Bounds4 page;
  page.Set(0.0f, 0.0f, core_->page_size().x, core_->page_size().y);
  region.ClampMin(page);
  const DocumentTransform& to_view = core_->page_to_view();
  // Mapped back to widget space because RenderRect takes its rectangle there and applies the page
  // transform itself.
  const Vector2 top_left = to_view.Map(region.min_x, region.min_y);
  const Vector2 bottom_right = to_view.Map(region.max_x, region.max_y);
  Bounds4 view_rect;
  view_rect.Set(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
  Bounds4 page_rect;
  return core_->RenderRect(view_rect, &page_rect, commit, preview);
}

int32_t DocumentWidget::OnContentResized(const Vector2& content) {
  Vector2 keep;
  float k = 1.0f;
  if (parent_ != nullptr) {
    const Vector2 viewport = ViewportSize();
    // The scroll offset from the top-left corner, the inverse of what ScrollTo computes; it must
    // be read before SetSize changes size_. Width 1000, viewport 400 and parent x 100 give 200,
    // and at a new width of 1400 ScrollTo puts the parent at 500 - 200 = 300.
    keep = Vector2((size_.x - viewport.x) / 2.0f - parent_->position_.x,
                   -(size_.y - viewport.y) / 2.0f - parent_->position_.y);
    // Content below kFitWidth but wider than the viewport is scaled to fit: 960 in a viewport of
    // 480 gives k = 0.5. Narrower content keeps k = 1. From kFitWidth on the scale stops following
    // the content, so the widget can be wider than the viewport.
    const float fit = content.x >= kFitWidth ? kFitWidth : std::max(viewport.x, content.x);
    if (fit != viewport.x) k = viewport.x / fit;
  }
  min_size_ = Vector2(content.x * k, content.y * k);
  (void)SetSize(Vector4(min_size_.x, min_size_.y, size_.z, size_.w));
  // Gives the core the new view size before ScrollTo renders; otherwise that render would map
  // through transforms for the old size.
  ResizeDrawObjs();
  (void)ScrollTo(keep);
  if (!two_pointer_limits_) {
    if (auto made = MakeGlobal<PointerLimits>(20.0f, 20.0f, 0.0f, 1000.0f, 1000.0f, 1000.0f)) {
      two_pointer_limits_ = made.Take();
    }
  }
  // Without memory for the limits the resize still succeeds. With a parent the range runs from the
  // fitted size to four times the content size; without one, a width of 800 allows 200 to 3200.
  if (PointerLimits* limits = two_pointer_limits_.get(); limits != nullptr) {
    if (parent_ != nullptr) {
      const float z = 4.0f * parent_->size_.z;
      *limits = PointerLimits(min_size_.x, min_size_.y, z, 4.0f * content.x, 4.0f * content.y, z);
    } else {
      *limits = PointerLimits(0.25f * size_.x, 0.25f * size_.y, 0.25f * size_.z, 4.0f * size_.x,
                              4.0f * size_.y, 4.0f * size_.z);
    }
  }
  return kDocumentOk;
}

int32_t DocumentWidget::ScrollTo(const Vector2& offset) {
  if (parent_ != nullptr) {
    const Vector2 viewport = ViewportSize();
    const Vector4& at = parent_->position_;
    (void)parent_->SetPosition(Vector4((size_.x - viewport.x) / 2.0f - offset.x,
                                       -(size_.y - viewport.y) / 2.0f - offset.y, at.z, at.w));
  }
  // The forced update commits a render even for a short scroll or during a pinch. Without a parent
  // it returns at once.
  Update(true, Vector2());
  return kDocumentOk;
}

void DocumentWidget::ResizeDrawObjs() {
  if (core_ == nullptr) return;
  // If either axis is below the minimum, both are reset to it.
  if (size_.x < min_size_.x || size_.y < min_size_.y) {
    (void)SetSize(Vector4(min_size_.x, min_size_.y, size_.z, size_.w));
  }
  (void)core_->SetViewSize(Vector2(size_.x, size_.y));
}

int32_t DocumentWidget::OnPageCleared() {
  // Ends the page object's pending update before scrolling home starts a new forced one.
  SetPageUpdateMode(0);
  (void)ScrollHome();
  return core_ != nullptr ? kDocumentOk : kDocumentMissing;
}

int32_t DocumentWidget::AddDrawObj(DrawObj* object, uint8_t slot_id) {
  if (object == nullptr) return kDocumentMissing;
  // The planes keep their own size: the widget is the whole page, they are
  // the viewport's.
  DrawObj* added = AppendDrawObjEntry(this, object, slot_id, kDrawObjEntryOwnSize);
  if (added == nullptr) return kDocumentMissing;
  if (slot_id == DocumentCore::kPageSlot && added->IsKindOf(WebObj::kTypeName)) {
    SharedRef<PlaneObj> overlay = static_cast<WebObj*>(added)->GetSnapshotObj();
    // The overlay is entered under slot 0, so Update does not move it and PageObject does not take
    // it for the page. The entry shares the object with the page object through its reference.
    if (overlay) {
      DrawObjEntry entry;
      entry.ref = overlay;
      entry.flags = DrawObjEntryFlags(0, kDrawObjEntryOwnSize);
      (void)draw_objects_.PushBack(entry);
    }
  }
  if (slot_id == DocumentCore::kBackgroundSlot && parent_ != nullptr) {
    added->SetTexture(MakeCheckerTexture(), 0);
    // The background covers the viewport, not the whole page; its z size is kept.
    added->SetSize(Vector4(parent_->size_.x, parent_->size_.y, added->GetSize().z, 0.0f));
  }
  return kDocumentOk;
}

void DocumentWidget::Suspend() {
  // enabled_ is set by SetMaxSurfaceSize, so before that call neither Suspend nor Resume acts.
  // suspended_ keeps the two paired and repeated calls without effect.
  if (enabled_ == 0 || suspended_ != 0 || core_ == nullptr) return;
  (void)core_->Suspend();
  suspended_ = 1;
}

void DocumentWidget::Resume() {
  if (enabled_ == 0 || suspended_ == 0 || core_ == nullptr) return;
  (void)core_->Resume();
  suspended_ = 0;
}

void DocumentWidget::SetMaxSurfaceSize(const Vector2& size) {
  // Enabling works without a core, but the size is then not kept. With a core, the new limit
  // applies to the page surface at the next SetContentSize.
  enabled_ = 1;
  if (core_ == nullptr) return;
  core_->SetMaxSurfaceSize(
      Vector2(std::min(size.x, kMaxSurfaceExtent), std::min(size.y, kMaxSurfaceExtent)));
}

void DocumentWidget::SetPageUpdateMode(int32_t mode) {
  if (WebObj* page = PageObject(); page != nullptr) page->SetMode(mode);
}

void DocumentWidget::SetPageFlag(uint32_t flag) {
  if (WebObj* page = PageObject(); page != nullptr) {
    // Only the low byte counts: 0x100 arrives as 0.
    page->SetPaintEnabled(static_cast<uint8_t>(flag & 0xFF));
  }
}

int32_t DocumentWidget::PageToView(const Vector2& a, const Vector2& b, float out[4]) const {
  // Without a core, out is left unwritten, so the result must be looked at before the array.
  if (core_ == nullptr) return kDocumentMissing;
  MapPair(core_->page_to_view(), a, b, out);
  return kDocumentOk;
}

int32_t DocumentWidget::ViewToPage(const Vector2& a, const Vector2& b, float out[4]) const {
  if (core_ == nullptr) return kDocumentMissing;
  MapPair(core_->view_to_page(), a, b, out);
  return kDocumentOk;
}

int32_t DocumentWidget::QueryPosition(const Vector2&) const { return kDocumentMissing; }

void DocumentWidget::Destroy() {
  // The core goes first, while the widget it uses as host is still intact. The destructor calls
  // DropCore again and finds nothing to do.
  DropCore();
  WidgetSurfaceList::Remove(surface_entry_);
  surface_entry_ = nullptr;
  touch_listener_ = nullptr;
  WidgetBase::Destroy();
}

}  // namespace qel::widget
