/*
 * Ties one web document's page geometry to its draw objects and the engine's view. Attach stores
 * the host, view and companions, AttachSurface later moves the two draw objects into the host's
 * list, and SetContentSize and SetViewSize feed the sizes from which UpdateMatrices builds the
 * transforms. SetVisibleRect and RenderRect both start from a widget-space rectangle, map it with
 * MapToPage, cut it to the page surface, update the page object and then call the engine. The last
 * committed rectangle links RenderRect, ClearPage and Resume. Raw object pointers stay usable
 * after ownership has passed to the host, until Detach clears them.
 */
#include "framework/widget/web/document/document_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/web/web_bg_obj.h"
#include "framework/drawobj/web/web_obj.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/web/document/document_host.h"
#include "framework/widget/web/document/document_result.h"

namespace qel::widget {
namespace {

// The cut tolerance: a rectangle this close to the surface's extent is
// taken to fill it.
constexpr float kCutSlack = 0.005f;

// Rounds up to an integer, saturating at the ends of the range (NaN gives 0).
int32_t CeilToInt(float value) {
  const float up = std::ceil(value);
  if (!(up == up)) return 0;
  // 2147483520 is the largest float below 2^31. The next float up is 2^31 itself, which an int32_t
  // cannot hold, and casting it would be undefined.
  if (up >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (up <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(up);
}

// A surface extent from a float: at least 0, at most what a u32 holds.
uint32_t ToExtent(float value) {
  // The negated test sends NaN to 0 together with negative values. Fractions are dropped further
  // down: 100.9 gives 100.
  if (!(value > 0.0f)) return 0;
  if (value >= 4294967040.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

}  // namespace

DocumentCore::DocumentCore() {
  // A failed allocation leaves both pointers null, which IsWhole reports. Ask IsWhole before
  // AttachSurface, since that gives the owned pointer away.
  if (auto made = MakeGlobal<WebBGObj>(kRenderState)) owned_background_object_ = made.Take();
  background_object_ = owned_background_object_.get();
}

DocumentCore::~DocumentCore() = default;

void DocumentCore::UpdateMatrices() {
  const float pw = page_size_.x;
  const float ph = page_size_.y;
  const float vw = view_size_.x;
  const float vh = view_size_.y;
  // Each of the four sizes is a divisor in one of the two transforms, so a single 0 makes both
  // fall back to the identity.
  if (pw == 0.0f || ph == 0.0f || vw == 0.0f || vh == 0.0f) {
    view_to_page_ = DocumentTransform::Identity();
    page_to_view_ = DocumentTransform::Identity();
    return;
  }
  // Correctly rounded quotients, so that equal sizes give a scale of
  // exactly 1 and page pixels land on whole widget units.
  view_to_page_ = DocumentTransform::Make(pw / vw, -(ph / vh), pw / 2.0f, ph / 2.0f);
  page_to_view_ = DocumentTransform::Make(vw / pw, -(vh / ph), -vw / 2.0f, vh / 2.0f);
}

int32_t DocumentCore::Attach(DocumentHost* host, const Bounds4& page_bounds,
                             const Bounds4& display_bounds, int32_t max_surface_width,
                             int32_t max_surface_height, EngineDocumentView* view,
                             WebEngineCompanion* first_companion,
                             DocumentSurfaceClient** surface_client,
                             WebEngineCompanion* second_companion,
                             DocumentPageClient** page_client, WebObj* page_object,
                             const Vector2& view_size) {
  if (host == nullptr || view == nullptr || first_companion == nullptr ||
      second_companion == nullptr) {
    // The page object was handed over with the call, so it is freed on this path too; the caller
    // must not touch it afterwards.
    delete page_object;
    return kDocumentMissing;
  }
  host_ = host;
  (void)SetViewSize(view_size);
  engine_view_ = view;
  first_companion_ = first_companion;
  second_companion_ = second_companion;
  owned_page_object_.reset(page_object);
  page_object_ = page_object;
  max_surface_size_ =
      Vector2(static_cast<float>(max_surface_width), static_cast<float>(max_surface_height));
  // Host, view and companions are already stored here, so Detach still has the companions to
  // release after this failure or a failed Setup.
  if (page_object_ == nullptr) return kDocumentBadGeometry;
  const int32_t setup =
      page_object_->Setup(0.0f, 0.0f, ToExtent(max_surface_size_.x), ToExtent(max_surface_size_.y),
                          page_bounds, display_bounds);
  if (setup != kDocumentOk) return setup;
  // The client pointers are written only once Setup has succeeded; on an earlier return the
  // caller's variables keep their old values.
  if (surface_client != nullptr) *surface_client = this;
  if (page_client != nullptr) *page_client = this;
  // The host may call back into this core from here, as DocumentWidget does through SetViewSize,
  // so the members have to be in place first. The page size is still unset, and the view size
  // stands in for it.
  return host_->OnContentResized(view_size);
}

void DocumentCore::Detach() {
  engine_view_ = nullptr;
  // The null checks, with the clearing below, make a second Detach harmless: each companion is
  // released once.
  if (first_companion_ != nullptr) first_companion_->Release();
  if (second_companion_ != nullptr) second_companion_->Release();
  first_companion_ = nullptr;
  second_companion_ = nullptr;
  host_ = nullptr;
  page_object_ = nullptr;
  background_object_ = nullptr;
  view_to_page_ = DocumentTransform::Identity();
  page_to_view_ = DocumentTransform::Identity();
  page_size_ = Vector2();
  view_size_ = Vector2();
}

int32_t DocumentCore::SetViewSize(const Vector2& size) {
  // The size is stored even when it is refused; only the transforms keep their earlier state.
  view_size_ = size;
  if (size.x > 0.0f && size.y > 0.0f) {
    UpdateMatrices();
    return kDocumentOk;
  }
  return kDocumentBadGeometry;
}

int32_t DocumentCore::SetContentSize(int32_t width, int32_t height) {
  // Stored before the host is told, because DocumentWidget answers by calling SetViewSize and
  // rendering, and both work from the new page size.
  page_size_ = Vector2(static_cast<float>(width), static_cast<float>(height));
  if (page_object_ != nullptr) {
    (void)page_object_->EnsurePageSurface(ToExtent(std::min(page_size_.x, max_surface_size_.x)),
                                          ToExtent(std::min(page_size_.y, max_surface_size_.y)));
  }
  if (host_ == nullptr) return kDocumentMissing;
  const int32_t result = host_->OnContentResized(page_size_);
  // Rebuilds the transforms for a host that did not call SetViewSize during the callback. Without
  // a host the method has returned before this point.
  UpdateMatrices();
  return result;
}

int32_t DocumentCore::AttachSurface(int32_t width, int32_t height, WebObjPort** port) {
  if (host_ == nullptr) return kDocumentMissing;
  // Each object enters the host's list once: a second surface attachment
  // only resizes the page object and hands out its port again.
  int32_t result = kDocumentOk;
  if (owned_background_object_ != nullptr) {
    // Ownership is released with the call because the host owns the object whatever it answers;
    // keeping it here would free it twice.
    result = host_->AddDrawObj(owned_background_object_.release(), kBackgroundSlot);
  }
  if (page_object_ == nullptr) return result;
  const Vector4& size = page_object_->GetSize();
  page_object_->SetSize(
      Vector4(static_cast<float>(width), static_cast<float>(height), size.z, 0.0f));
  if (owned_page_object_ != nullptr) {
    result = host_->AddDrawObj(owned_page_object_.release(), kPageSlot);
    // A host that could not list the object has disposed of it.
    if (result != kDocumentOk) page_object_ = nullptr;
  }
  if (result == kDocumentOk && port != nullptr) *port = page_object_;
  return result;
}

int32_t DocumentCore::ClearPage() {
  // The page content is gone, so the old rectangle must not make RenderRect skip the next paint as
  // already done.
  last_rendered_.Clear();
  if (page_object_ != nullptr) page_object_->FillWhite();
  if (host_ == nullptr) return kDocumentMissing;
  return host_->OnPageCleared();
}

// Callers put the top edge in min_y, the larger value in widget space; the y flip turns it into
// the smaller one. Only the top-left corner is clamped, so a rectangle from -10 to 90 becomes 0 to
// 90 and loses width instead of shifting.
Bounds4 DocumentCore::MapToPage(const Bounds4& r) const {
  Vector2 p0 = view_to_page_.Map(r.min_x, r.min_y);
  const Vector2 p1 = view_to_page_.Map(r.max_x, r.max_y);
  p0.x = std::max(p0.x, 0.0f);
  p0.y = std::max(p0.y, 0.0f);
  Bounds4 b;
  b.Set(p0.x, p0.y, p1.x, p1.y);
  return b;
}

int32_t DocumentCore::CheckOverlayGeometry(const Bounds4& p) const {
  Bounds4 page_bounds;
  page_object_->GetViewRect(&page_bounds);
  // These are the divisors PlaceOverlay uses. The width of p can be 0 although SetVisibleRect
  // tested it, because cutting to a surface of width 0 comes after that test. The page object must
  // exist.
  if (p.Width() == 0.0f || page_bounds.Width() == 0.0f || page_bounds.Height() == 0.0f) {
    return kDocumentBadGeometry;
  }
  return kDocumentOk;
}

int32_t DocumentCore::SetVisibleRect(const Bounds4& view_rect, Bounds4* page_rect, bool notify) {
  Bounds4 b = MapToPage(view_rect);
  // The caller receives the mapped rectangle before it is cut to the surface, and also when the
  // call then fails.
  if (page_rect != nullptr) *page_rect = b;
  if (!(b.Width() > 0.0f) || !(b.Height() > 0.0f)) return kDocumentBadGeometry;
  if (page_object_ == nullptr) return kDocumentOk;
  uint32_t sw = 0;
  uint32_t sh = 0;
  page_object_->GetStoredPageSize(&sw, &sh);
  const Vector4& object_size = page_object_->GetSize();
  if (object_size.x == 0.0f) return kDocumentBadGeometry;
  const float surface_width = static_cast<float>(sw);
  // With a surface 1024 wide, a width of 1023.997 is within the slack and becomes exactly 1024, as
  // does a larger one. The left edge stays put.
  if (b.Width() + kCutSlack > surface_width) b.max_x = b.min_x + surface_width;
  // The height limit follows the object's aspect ratio, not the stored height: surface width 1024
  // and an object of 512 x 256 allow 512.
  const float surface_height = surface_width / object_size.x * object_size.y;
  if (b.Height() + kCutSlack > surface_height) b.max_y = b.min_y + surface_height;
  SharedRef<PlaneObj> overlay = page_object_->GetSnapshotObj();
  // Tested before the background or page object changes, so a refusal leaves both showing the
  // previous rectangle.
  if (overlay && CheckOverlayGeometry(b) != kDocumentOk) return kDocumentBadGeometry;
  if (background_object_ != nullptr) background_object_->SetTexRegionFromBounds(b);
  const int32_t result = page_object_->SetDisplayRect(b, !notify);
  if (overlay) PlaceOverlay(b);
  if (result == kDocumentOk && notify && engine_view_ != nullptr) {
    return engine_view_->SetVisibleRegion(b.min_x, b.min_y, b.Width(), b.Height());
  }
  return result;
}

int32_t DocumentCore::RenderRect(const Bounds4& view_rect, Bounds4* page_rect, bool commit,
                                 bool preview) {
  Bounds4 b = MapToPage(view_rect);
  if (page_rect != nullptr) *page_rect = b;
  if (!(b.Width() > 0.0f) || !(b.Height() > 0.0f) || page_object_ == nullptr ||
      engine_view_ == nullptr) {
    return kDocumentBadGeometry;
  }
  // Equality with the last committed rectangle ends the call before any cut or paint, for previews
  // as well as commits.
  if (b.NearlyEqual(last_rendered_)) {
    page_object_->SetMode(0);
    return kDocumentOk;
  }
  uint32_t sw = 0;
  uint32_t sh = 0;
  page_object_->GetStoredPageSize(&sw, &sh);
  const float object_width = page_object_->GetSize().x;
  if (object_width == 0.0f) return kDocumentBadGeometry;
  // Surface pixels per object unit. A stored page of 2048 x 1024 on an object 1024 wide gives k =
  // 2 and a reach of 4096 x 2048.
  const float k = static_cast<float>(sw) / object_width;
  const float reach_x = k * static_cast<float>(sw);
  const float reach_y = k * static_cast<float>(sh);
  if (b.Width() + kCutSlack > reach_x) b.max_x = b.min_x + reach_x;
  if (b.Height() + kCutSlack > reach_y) b.max_y = b.min_y + reach_y;
  if (commit) page_object_->SetMode(3);
  const int32_t result = page_object_->SetViewRect(b, preview);
  if (result != kDocumentOk || !commit) return result;
  // Only a commit moves last_rendered_, so previews do not change what Resume repaints.
  last_rendered_ = b;
  return engine_view_->PaintRegion(static_cast<int32_t>(sw), static_cast<int32_t>(sh), b.min_x, b.min_y, b.Width(), b.Height());
}

// Needs an existing overlay and a rectangle that passed CheckOverlayGeometry; neither is tested
// again here.
void DocumentCore::PlaceOverlay(const Bounds4& p) {
  SharedRef<PlaneObj> overlay = page_object_->GetSnapshotObj();
  Bounds4 view_bounds;
  Bounds4 page_bounds;
  page_object_->GetSnapshotRect(&view_bounds);
  page_object_->GetViewRect(&page_bounds);
  uint32_t sw = 0;
  uint32_t sh = 0;
  page_object_->GetStoredPageSize(&sw, &sh);
  // View units per page unit: 512 view units showing 1024 page pixels give 0.5, so a stored page
  // of 2048 x 1024 makes the overlay 1024 x 512.
  const float k = view_bounds.Width() / p.Width();
  const Vector2 size(static_cast<float>(sw) * k, static_cast<float>(sh) * k);
  overlay->SetSize(Vector4(size.x, size.y, 1.0f, 1.0f));
  const float u = (p.min_x + p.Width() / 2.0f - page_bounds.min_x) / page_bounds.Width();
  const float v = (p.min_y + p.Height() / 2.0f - page_bounds.min_y) / page_bounds.Height();
  const Vector4& position = page_object_->GetPos();
  // u and v locate the visible centre within the page object's view rectangle, 0.5 being the
  // middle. At u = 0.25 the overlay shifts right by a quarter of its width. The y term has the
  // opposite sign because page y runs down and widget y up.
  Vector2 centre(position.x + (0.5f - u) * size.x, position.y + (v - 0.5f) * size.y);
  centre = KeepInView(centre, size);
  overlay->SetPos(Vector4(centre.x, centre.y, 1.0f, 1.0f));
}

Vector2 DocumentCore::KeepInView(const Vector2& centre, const Vector2& size) const {
  Rect rect(centre, size);
  const Vector4& object_size = page_object_->GetSize();
  // An overlay at least as large as the page object in either axis is left where it is.
  if (!(rect.GetWidth() < object_size.x) || !(rect.GetHeight() < object_size.y)) return centre;
  const float half_w = view_size_.x / 2.0f;
  const float half_h = view_size_.y / 2.0f;
  // View edges lie at plus and minus half the view size: in a view 960 wide, a left edge at -550
  // is moved to -480. The order matters for an overlay larger than the view, where the later right
  // and bottom tests win.
  if (rect.GetMinX() < -half_w) rect.MoveMinXTo(-half_w);
  if (rect.GetMaxY() > half_h) rect.MoveMaxYTo(half_h);
  if (rect.GetMaxX() > half_w) rect.MoveMaxXTo(half_w);
  if (rect.GetMinY() < -half_h) rect.MoveMinYTo(-half_h);
  return rect.GetCenter();
}

int32_t DocumentCore::Suspend() {
  if (engine_view_ == nullptr) return kDocumentMissing;
  const int32_t result = engine_view_->PaintRegion(0, 0, 0.0f, 0.0f, 0.0f, 0.0f);
  // Surfaces are released only after the engine has accepted the empty region; if it refuses, they
  // stay in place.
  if (result == kDocumentOk && page_object_ != nullptr) page_object_->ReleaseSurfaces();
  return result;
}

int32_t DocumentCore::Resume() {
  if (page_object_ == nullptr || engine_view_ == nullptr) return kDocumentMissing;
  uint32_t w = 0;
  uint32_t h = 0;
  page_object_->GetPageSize(&w, &h);
  // Calls the engine directly because RenderRect would find the rectangle equal to last_rendered_
  // and skip the paint.
  return engine_view_->RepaintRegion(static_cast<int32_t>(w), static_cast<int32_t>(h),
                                     last_rendered_.min_x, last_rendered_.min_y,
                                     last_rendered_.Width(), last_rendered_.Height());
}

int32_t DocumentCore::SendPointer(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b,
                                  int32_t c, int32_t d) {
  if (engine_view_ == nullptr) return kDocumentMissing;
  // For a page 1000 wide in a view 400 wide, x = -99 maps to 2.5 * -99 + 500 = 252.5 and is sent
  // as 253.
  const Vector2 p = view_to_page_.Map(static_cast<float>(x), static_cast<float>(y));
  return engine_view_->SendPointerEvent(kind, CeilToInt(p.x), CeilToInt(p.y), a, b, c, d);
}

void DocumentCore::SendKey(int32_t code) {
  if (engine_view_ == nullptr) return;
  // Only code 13 travels with a character value. The three results below are ignored, so the up
  // event follows even when an earlier one failed.
  const int32_t character = code == 13 ? 13 : 0;
  (void)engine_view_->SendKeyEvent(0, code, character, 0);
  (void)engine_view_->SendKeyEvent(2, code, character, 0);
  (void)engine_view_->SendKeyEvent(1, code, character, 0);
}

}  // namespace qel::widget
