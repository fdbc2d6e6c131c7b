/*
 * Keeps a scrolling page in one surface used as a ring and shows part of it by moving the plane's
 * texture region. A new view rectangle blanks what it exposes, a paint area decides whether the
 * next paint counts, and the paint copies pixels in and repairs alpha. The mode ties these
 * together: 0 is steady, scaling moves it to 1, where paints are ignored, the end of scaling moves
 * it to 2, and a completing paint returns it to 0. In mode 3 a new view waits until a paint adopts
 * it.
 */
#include "framework/drawobj/web/web_obj.h"

#include <cmath>

#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/drawobj/web/page_surface_pool.h"
#include "framework/graphics/surface/surface.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kPageFormat = 6;  // 32-bit colour
constexpr int32_t kLinearLayout = 1;

bool Hundredths(float value, int64_t* out) {
  const float scaled = value * 100.0f;
  // Written as a negated test so that NaN fails too; the limit lies below 2^63, which keeps the
  // cast to int64_t defined.
  if (!(std::fabs(scaled) < 9.0e18f)) return false;
  *out = static_cast<int64_t>(std::trunc(scaled));
  return true;
}

bool PositiveSize(const Bounds4& r) { return r.Width() > 0.0f && r.Height() > 0.0f; }

}  // namespace

const char WebObj::kTypeName[] = "WebObj";

// Compares truncated, not rounded, hundredths: 1.231 and 1.239 both give 123 and match, while
// 1.239 and 1.241 give 123 and 124 and do not. Values Hundredths refuses match nothing, not even
// themselves.
bool SameHundredths(float a, float b) {
  int64_t ha = 0;
  int64_t hb = 0;
  return Hundredths(a, &ha) && Hundredths(b, &hb) && ha == hb;
}

// Using floor rather than truncation turns -0.25 into 0.75, so positions before the ring's origin
// wrap round to its far side.
float Fraction(float a) { return a - std::floor(a); }

WebObj::WebObj(uint32_t render_state) : PlaneObj(render_state) {
  SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

WebObj::~WebObj() {
  Reset();
  ring_.surface = nullptr;
}

// Compares addresses, not text: callers have to pass kTypeName itself.
bool WebObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || PlaneObj::IsKindOf(type_name);
}

void WebObj::SetSize(const Vector4& size) {
  if (size.x * size.y == 0.0f) return;
  PlaneObj::SetSize(size);
  if (snapshot_) snapshot_->SetSize(GetSize());
  // The page size is stored only once a surface exists, and it outlives Reset and ReleaseSurfaces,
  // so a dropped surface is made again here at its last good size.
  if (!ring_.surface && ring_.page_width != 0 && ring_.page_height != 0) {
    (void)EnsurePageSurface(ring_.page_width, ring_.page_height);
  }
}

int32_t WebObj::Setup(float width, float height, uint32_t page_width, uint32_t page_height,
                      const Bounds4& view, const Bounds4& display) {
  SetPos(Vector4());
  SetSize(Vector4(width, height, 1.0f, 0.0f));
  if (snapshot_) snapshot_->SetSize(Vector4(width, height, 1.0f, 0.0f));
  // UpdateTexRegion reads the uv matrix and the view, so both are set before it. The pixel matrix
  // also depends on the surface's size, and EnsurePageSurface works it out again.
  ring_.ComputeUvMatrix(view);
  ring_.ComputePixelMatrix(view);
  ring_.view = view;
  UpdateTexRegion(display);
  (void)EnsurePageSurface(page_width, page_height);
  return kDrawObjOk;
}

void WebObj::Reset() {
  ring_.surface = nullptr;
  ring_.exposed.count = 0;
  ring_.ReleaseClient();
}

void WebObj::GetStoredPageSize(uint32_t* width, uint32_t* height) const {
  *width = ring_.page_width;
  *height = ring_.page_height;
}

void WebObj::GetPageSize(uint32_t* width, uint32_t* height) {
  if (!ring_.surface && ring_.page_width != 0 && ring_.page_height != 0) {
    (void)EnsurePageSurface(ring_.page_width, ring_.page_height);
  }
  GetStoredPageSize(width, height);
}

void WebObj::ShowPage(bool page_visible) {
  SetVisible(page_visible);
  if (snapshot_) snapshot_->SetVisible(!page_visible);
}

// The region's origin is the display rectangle's place in the ring and its size is a share of the
// view. With a view 1000 wide, a display from 1250 to 1750 starts at u = 1.25, wrapped to 0.25,
// and spans 0.5.
void WebObj::UpdateTexRegion(const Bounds4& r) {
  if (!PositiveSize(r)) return;
  const Bounds4& view = ring_.view;
  const PagePoint p = ring_.uv.Map(r.min_x, r.max_y);
  const PagePoint q = ring_.uv.Map(r.max_x, r.min_y);
  const float sx = view.Width() > 0.0f ? r.Width() / view.Width() : 1.0f;
  const float sy = view.Height() > 0.0f ? r.Height() / view.Height() : 1.0f;
  SetTexRegion(Vector4(Fraction(p.x), Fraction(q.y), sx, sy));
  if (!snapshot_ || ring_.mode != 1) return;
  // An all-zero region marks the snapshot as not yet placed. It is placed once during scaling and
  // then stays put until Paint or EnsurePageSurface zeroes the region again.
  const float* region = snapshot_->GetTexRegion();
  if (region == nullptr || region[0] != 0.0f || region[1] != 0.0f || region[2] != 0.0f ||
      region[3] != 0.0f) {
    return;
  }
  const PagePoint vp = ring_.uv.Map(view.min_x, view.max_y);
  const PagePoint vq = ring_.uv.Map(view.max_x, view.min_y);
  snapshot_->SetTexRegion(Vector4(Fraction(vp.x), Fraction(vq.y), 1.0f, 1.0f));
}

// Callers run this before they overwrite the stored rectangle, because the exposed parts come from
// comparing the two. Only alpha is zeroed; the colour bytes stay in the ring, so MarkPaintedStrip
// can bring still valid pixels back without a repaint.
void WebObj::InvalidateExposed(const Bounds4& new_rect, const Bounds4& old_rect, bool use_old) {
  // The page is hidden behind its snapshot: what the ring holds is not shown.
  if (!IsVisible() && snapshot_ && snapshot_->IsVisible()) return;
  if (!ring_.surface) return;
  const Bounds4& frame = use_old ? old_rect : new_rect;
  BuildExposedRects(CountExposedRects(old_rect, new_rect), old_rect, new_rect, &ring_.exposed);
  ring_.InvalidateExposedPieces(frame, PageRing::Invalidation::kAlphaZero, true);
}

// Grows painted_rect_, the area known to hold painted pixels, by the strip `r`. If 0 to 100 was
// painted and the view moves to 20 to 120, the overlap is 20 to 100; a strip from 100 to 120
// touches its right edge and extends it to 120. A strip that touches no edge exactly adds nothing.
void WebObj::MarkPaintedStrip(const Bounds4& r) {
  if (!ring_.surface) return;
  const Bounds4& view = ring_.view;
  // After a change of view size the old area cannot be compared, so tracking restarts from the
  // whole view.
  if (painted_rect_.Width() != view.Width() || painted_rect_.Height() != view.Height()) {
    painted_rect_ = view;
    return;
  }
  if (SameBounds(painted_rect_, view)) return;
  ring_.SetAlpha(view, painted_rect_, 255);
  painted_rect_.Intersect(view);
  if (painted_rect_.max_y == r.min_y) {
    painted_rect_.max_y = r.max_y;
  } else if (painted_rect_.max_x == r.min_x) {
    painted_rect_.max_x = r.max_x;
  } else if (painted_rect_.min_y == r.max_y) {
    painted_rect_.min_y = r.min_y;
  } else if (painted_rect_.min_x == r.max_x) {
    painted_rect_.min_x = r.min_x;
  }
}

int32_t WebObj::Paint(int32_t sw, int32_t sh, int32_t sb, const void* pixels, uint32_t, float x,
                      float y, float w, float h) {
  if (ring_.mode == 1) return kDrawObjOk;
  // SetPaintArea cleared the flag because the area did not fit the view. Exactly one paint is
  // dropped for that, and the flag is set again for the next.
  if (paint_geometry_ == 0) {
    paint_geometry_ = 1;
    return kDrawObjOk;
  }
  if (paint_enabled_ == 0) return kDrawObjOk;
  if (!ring_.surface) return kDrawObjErrorNoMemory;
  // The ring holds four bytes a pixel; other pixels cannot be copied row by
  // row, and without pixels there is nothing to copy.
  if (sb != kRingBytesPerPixel || pixels == nullptr) {
    tovKernelPrintf("[WARNING]%s: %x\n", "WebObj::Paint: pixels not copied",
                    static_cast<uint32_t>(sb));
    return kDrawObjErrorNothingToMap;
  }
  const int32_t surface_width = ring_.surface->GetWidth();
  const int32_t surface_height = ring_.surface->GetHeight();
  // A strip as wide or as high as the surface ends an update: 1024 x 64 completes a 1024 x 1024
  // surface, a 256 x 256 tile does not.
  const bool completes = sw == surface_width || sh == surface_height || ring_.mode == 3;
  int32_t result = kDrawObjErrorNothingToMap;
  if (ring_.HasSize()) {
    const Bounds4 r = MakeBounds(x, y, x + w, y + h);
    // A view parked by SetViewRect in mode 3 is adopted before the copy, so that the pixels are
    // placed by the new view's matrices. Clearing it makes this happen once.
    if (pending_view_rect_.Width() > 0.0f || pending_view_rect_.Height() > 0.0f) {
      InvalidateExposed(ring_.view, pending_view_rect_, false);
      ring_.view = pending_view_rect_;
      ring_.ComputeUvMatrix(ring_.view);
      ring_.ComputePixelMatrix(ring_.view);
      pending_view_rect_.Clear();
    }
    if (completes) {
      MarkPaintedStrip(r);
    } else {
      painted_rect_ = ring_.view;
    }
    WrapDescriptor source;
    source.rect = r;
    source.width = sw;
    source.height = sh;
    source.bytes_per_pixel = sb;
    result = ring_.Copy(source, static_cast<const uint8_t*>(pixels), true)
                 ? kDrawObjOk
                 : kDrawObjErrorNothingToMap;
  }
  if (completes) {
    // SetDisplayRect holds back the region when scaling ends, so the rectangle it stored takes
    // effect here.
    UpdateTexRegion(ring_.display);
    if (ring_.mode == 3) painted_rect_ = ring_.view;
    ring_.mode = 0;
    if (snapshot_) {
      ShowPage(true);
      snapshot_->SetTexRegion(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
      snapshot_rect_ = ring_.view;
    }
  }
  return result;
}

int32_t WebObj::SetPaintArea(float x, float y, float w, float h) {
  // In mode 3 the next Paint adopts the pending view, so the size is checked against that one.
  const Bounds4& target = ring_.mode == 3 ? pending_view_rect_ : ring_.view;
  paint_geometry_ = SameHundredths(target.Width(), w) && SameHundredths(target.Height(), h);
  Bounds4 area = MakeBounds(x, y, x + w, y + h);
  area.Intersect(target);
  if (IsEmptyBounds(area)) paint_geometry_ = 0;
  return kDrawObjOk;
}

int32_t WebObj::SetViewRect(const Bounds4& r, bool keep_content) {
  if (!ring_.surface || r.NearlyEqual(ring_.view) || keep_content) {
    if (IsEmptyBounds(snapshot_rect_)) snapshot_rect_ = r;
    return kDrawObjOk;
  }
  // The ring still shows the old view in this mode, so its view and matrices stay as they are
  // until Paint.
  if (ring_.mode == 3) {
    InvalidateExposed(r, pending_view_rect_, false);
    pending_view_rect_ = r;
    return kDrawObjOk;
  }
  InvalidateExposed(r, ring_.view, false);
  ring_.ComputeUvMatrix(r);
  ring_.ComputePixelMatrix(r);
  ring_.view = r;
  if (IsEmptyBounds(painted_rect_)) {
    painted_rect_.max_x = r.Width();
    painted_rect_.max_y = r.Height();
  }
  return kDrawObjOk;
}

int32_t WebObj::SetDisplayRect(const Bounds4& r, bool scaling) {
  if (!scaling) {
    // Scaling has just ended: the old region is kept on screen until a completing Paint brings
    // matching pixels.
    if (ring_.mode == 1) {
      ring_.mode = 2;
    } else if (ring_.mode != 2) {
      UpdateTexRegion(r);
    }
  } else {
    if (ring_.mode == 0) ring_.mode = 1;
    UpdateTexRegion(r);
    if (snapshot_) {
      if (IsEmptyBounds(snapshot_rect_)) snapshot_rect_ = r;
      // Below 1 the display is wider than what the snapshot covers, as with 800 / 1000 = 0.8, and
      // the snapshot stands in for the page.
      const float ratio = snapshot_rect_.Width() / r.Width();
      if (ratio < 1.0f || ring_.mode == 2) {
        if (!snapshot_->IsVisible()) snapshot_->SetSize(GetSize());
        ShowPage(false);
      } else if (ring_.mode != 3) {
        ShowPage(true);
      }
    }
  }
  ring_.display = r;
  return kDrawObjOk;
}

// A request for 0 cannot leave mode 3, which a completing Paint ends, and a request for 3 from
// mode 0 just shows the page and stays at 0.
void WebObj::SetMode(int32_t mode) {
  if (!snapshot_) return;
  if (mode == 0) {
    if (ring_.mode == 3) return;
    if (ring_.mode == 0) {
      ShowPage(true);
    } else {
      ring_.mode = 0;
    }
    return;
  }
  if (mode == 3) {
    if (ring_.mode == 0) {
      ShowPage(true);
    } else {
      ring_.mode = 3;
    }
    return;
  }
  ring_.mode = mode;
}

// Made on first use, and null if that fails. Until it exists, SetMode does nothing.
SharedRef<PlaneObj> WebObj::GetSnapshotObj() {
  if (!snapshot_) {
    if (auto made = MakeShared<PlaneObj>(kRenderState)) snapshot_ = made.Take();
  }
  return snapshot_;
}

int32_t WebObj::SetClient(WebObjClient* client) {
  ring_.client = client;
  return kDrawObjOk;
}

int32_t WebObj::Discard() {
  Reset();
  return kDrawObjOk;
}

int32_t WebObj::SetPixelSize(int32_t width, int32_t height) {
  SetSize(Vector4(static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f));
  return kDrawObjOk;
}

// Drops the plane's and the snapshot's texture along with the ring's reference. Unlike Reset, it
// keeps the client.
void WebObj::ReleaseSurfaces() {
  SetTexture(nullptr, 0);
  if (snapshot_) snapshot_->SetTexture(nullptr, 0);
  ring_.surface = nullptr;
}

int32_t WebObj::EnsurePageSurface(uint32_t width, uint32_t height) {
  // Checked before the casts below narrow the sizes to 16 bits.
  if (width > uint32_t(Surface::kMaxSize) || height > uint32_t(Surface::kMaxSize)) {
    return kDrawObjErrorNoPageSurface;
  }
  const auto w = static_cast<int16_t>(width);
  const auto h = static_cast<int16_t>(height);
  int32_t result = kDrawObjErrorNoPageSurface;
  if (ring_.surface) {
    if (ring_.surface->GetWidth() != w || ring_.surface->GetHeight() != h) {
      result = ring_.surface->Resize(w, h);
      // A refused resize leaves the surface as it was; the page keeps the
      // size the surface still has.
      if (result < 0 && ring_.surface->GetPixelMemory() != nullptr) return result;
    }
  } else {
    GlobalPtr<Surface> made =
        MakeGlobal<Surface>(GetPageSurfacePool(), w, h, kPageFormat, kLinearLayout, 1, 1);
    ring_.surface = RefPtr<Surface>(made ? made.Detach() : nullptr);
    if (ring_.surface) ring_.FillWhite();
  }
  if (!ring_.surface || ring_.surface->GetPixelMemory() == nullptr) {
    // A surface without pixel memory is dropped, but the stored page size is left alone.
    ring_.surface = nullptr;
    ReleaseResources();
    return result < 0 ? result : kDrawObjErrorNoPageSurface;
  }
  ring_.page_width = width;
  ring_.page_height = height;
  SetTexture(ring_.surface, 0);
  (void)SetWrapModeU(1, 0);
  (void)SetWrapModeV(1, 0);
  if (snapshot_) {
    snapshot_->ReleaseResources();
    snapshot_->SetTexture(ring_.surface, 0);
    snapshot_->SetVisibleWithoutRedraw(false);
    (void)snapshot_->SetWrapModeU(1, 0);
    (void)snapshot_->SetWrapModeV(1, 0);
    snapshot_->SetTexRegion(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  // The scale is surface size over view size, so it has to follow any resize: 1024 pixels for a
  // view 512 wide gives 2 pixels a unit.
  ring_.ComputePixelMatrix(ring_.view);
  UpdateTexRegion(ring_.display);
  return kDrawObjOk;
}

}  // namespace qel
