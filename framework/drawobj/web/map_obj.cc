/*
 * Draws the map from its own page ring, map_, whose surface is set as the texture. Setup fixes the
 * size, view and matrices and makes the surface through EnsurePageSurface. Paint first sets
 * display and view back to one screen, which clears the strips a moved view exposes, then copies
 * the source pixels into the ring. map_.mode holds back changes of the texture region between a
 * scaling display change and the next paint.
 */
#include "framework/drawobj/web/map_obj.h"

#include "framework/drawobj/base/draw_obj_result.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kPageFormat = 6;
constexpr int32_t kLinearLayout = 1;

Bounds4 Screen() { return MakeBounds(0.0f, 0.0f, MapObj::kScreenWidth, MapObj::kScreenHeight); }

}  // namespace

const char MapObj::kTypeName[] = "MapObj";

MapObj::MapObj(uint32_t render_state) : WebObj(render_state) {
  SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

MapObj::~MapObj() {
  MapObj::Reset();
  map_.surface = nullptr;
}

bool MapObj::IsKindOf(const char* type_name) const {
  // Compares addresses, not text: to match here, the argument has to be this kTypeName itself.
  return type_name == kTypeName || WebObj::IsKindOf(type_name);
}

void MapObj::SetSize(const Vector4& size) {
  // A zero width or height is ignored and the old size stays.
  if (size.x * size.y == 0.0f) return;
  PlaneObj::SetSize(size);
  // Makes the surface again after Reset, which drops it but leaves the page size in place.
  if (!map_.surface && map_.page_width != 0 && map_.page_height != 0) {
    (void)EnsurePageSurface(map_.page_width, map_.page_height);
  }
}

int32_t MapObj::Setup(float width, float height, uint32_t page_width, uint32_t page_height,
                      const Bounds4& view, const Bounds4& display) {
  SetPos(Vector4());
  SetSize(Vector4(width, height, 1.0f, 0.0f));
  map_.ComputeUvMatrix(view);
  map_.ComputePixelMatrix(view);
  // Stored before EnsurePageSurface, which computes the pixel matrix again from map_.view once the
  // surface has its size.
  map_.view = view;
  UpdateMapTexRegion(display);
  (void)EnsurePageSurface(page_width, page_height);
  return kDrawObjOk;
}

void MapObj::Reset() {
  map_.surface = nullptr;
  map_.exposed.count = 0;
  map_.ReleaseClient();
}

void MapObj::GetStoredPageSize(uint32_t* width, uint32_t* height) const {
  *width = map_.page_width;
  *height = map_.page_height;
}

void MapObj::UpdateMapTexRegion(const Bounds4& r) {
  // The negated tests also turn away NaN; the old region then stays.
  if (!(r.Width() > 0.0f) || !(r.Height() > 0.0f)) return;
  // With a view of 960 by 540 and r (240, 135, 720, 405), p.x is 0.25, q.y is 135 / 540 + 1 =
  // 1.25, and both scales are 0.5.
  const PagePoint p = map_.uv.Map(r.min_x, r.max_y);
  const PagePoint q = map_.uv.Map(r.max_x, r.min_y);
  const float sx = map_.view.Width() > 0.0f ? r.Width() / map_.view.Width() : 1.0f;
  const float sy = map_.view.Height() > 0.0f ? r.Height() / map_.view.Height() : 1.0f;
  SetTexRegion(Vector4(p.x, q.y, sx, sy));
}

int32_t MapObj::EnsurePageSurface(uint32_t width, uint32_t height) {
  // Checked on the unsigned values, before the narrowing to int16_t could change them.
  if (width > uint32_t(Surface::kMaxSize) || height > uint32_t(Surface::kMaxSize)) {
    return kDrawObjErrorNoPageSurface;
  }
  const auto w = static_cast<int16_t>(width);
  const auto h = static_cast<int16_t>(height);
  if (map_.surface) {
    const int32_t rc = map_.surface->Resize(w, h);
    if (rc < 0) {
      // The surface keeps the size it has (and, when the resize freed its
      // memory, goes); the page size stays that of the surface.
      if (map_.surface->GetPixelMemory() == nullptr) {
        map_.surface = nullptr;
        ReleaseResources();
      }
      tovKernelPrintf("[ERROR]%s: %08x\n", "MapObj::EnsurePageSurface", static_cast<uint32_t>(rc));
      return rc;
    }
    map_.FillWhite();
  } else {
    GlobalPtr<Surface> made =
        MakeGlobal<Surface>(GetDefaultSurfacePool(), w, h, kPageFormat, kLinearLayout, 1, 1);
    map_.surface = RefPtr<Surface>(made ? made.Detach() : nullptr);
    // A surface without pixel memory counts as none, which leads to the error return below.
    if (map_.surface && map_.surface->GetPixelMemory() == nullptr) map_.surface = nullptr;
  }
  if (!map_.surface) {
    ReleaseResources();
    return kDrawObjErrorNoPageSurface;
  }
  // Reached on success alone, so the stored size keeps describing the surface in use.
  map_.page_width = width;
  map_.page_height = height;
  SetTexture(map_.surface, 0);
  (void)SetWrapModeU(1, 0);
  (void)SetWrapModeV(1, 0);
  // The scale depends on the surface size, which may just have changed.
  map_.ComputePixelMatrix(map_.view);
  UpdateMapTexRegion(MakeBounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
  return kDrawObjOk;
}

void MapObj::InvalidateMap(Bounds4 n, Bounds4 o, bool use_old) {
  // Negative page coordinates lie one screen back.
  if (n.min_x < 0.0f || o.min_x < 0.0f) {
    // Both rectangles move together, so their overlap keeps its size: n at x -100 to 860 and o at
    // 0 to 960 become 860 to 1820 and 960 to 1920.
    for (Bounds4* r : {&n, &o}) {
      r->min_x += kScreenWidth;
      r->max_x += kScreenWidth;
    }
  }
  if (n.min_y < 0.0f || o.min_y < 0.0f) {
    for (Bounds4* r : {&n, &o}) {
      r->min_y += kScreenHeight;
      r->max_y += kScreenHeight;
    }
  }
  if (!map_.surface || SameBounds(n, o)) return;
  const Bounds4& frame = use_old ? o : n;
  BuildExposedRects(CountExposedRects(o, n), o, n, &map_.exposed);
  map_.InvalidateExposedPieces(frame, PageRing::Invalidation::kClear, false);
}

int32_t MapObj::SetViewRect(const Bounds4& r, bool keep_content) {
  if (map_.surface && !SameBounds(r, map_.view) && !keep_content) {
    // Must run while map_.view still holds the old rectangle, since the exposed strips come from
    // comparing it with r.
    InvalidateMap(r, map_.view, false);
    map_.ComputeUvMatrix(r);
    map_.ComputePixelMatrix(r);
    map_.view = r;
    return kDrawObjOk;
  }
  // Without a surface, or with r equal to the view, this does nothing. With keep_content the view
  // and its matrices stay, and r serves as both the old rectangle and the frame for the clearing.
  InvalidateMap(map_.view, r, true);
  return kDrawObjOk;
}

// Mode 0 lets the texture region follow the display. A scaling call sets mode 1 and still moves
// the region; the first call without scaling sets mode 2, and from then on the region is held
// until Paint returns the mode to 0.
int32_t MapObj::SetDisplayRect(const Bounds4& r, bool scaling) {
  if (scaling) {
    UpdateMapTexRegion(r);
    map_.mode = 1;
  } else if (map_.mode == 1) {
    map_.mode = 2;
  } else if (map_.mode != 2) {
    UpdateMapTexRegion(r);
  }
  map_.display = r;
  return kDrawObjOk;
}

int32_t MapObj::Paint(int32_t sw, int32_t sh, int32_t sb, const void* pixels, uint32_t, float x,
                      float y, float w, float h) {
  (void)SetDisplayRect(Screen(), false);
  (void)SetViewRect(Screen(), false);
  // Without a page surface there is nothing to paint into; four bytes a
  // pixel are all the ring can take.
  if (!map_.surface) return kDrawObjErrorNoMemory;
  // This code stands when the ring has no size, the bytes per pixel differ or pixels is null.
  int32_t result = kDrawObjErrorNothingToMap;
  if (map_.HasSize() && sb == kRingBytesPerPixel && pixels != nullptr) {
    WrapDescriptor source;
    source.rect = MakeBounds(x, y, x + w, y + h);
    source.width = sw;
    source.height = sh;
    source.bytes_per_pixel = sb;
    // Copy answers false when the surface cannot be locked; a source that covers no ring pixel
    // still counts as painted.
    if (map_.Copy(source, static_cast<const uint8_t*>(pixels), false)) result = kDrawObjOk;
  }
  // Ends the hold set up by SetDisplayRect, even when nothing was copied: the region now follows
  // the display, which is one screen since the call above.
  if (map_.mode != 0) {
    UpdateMapTexRegion(map_.display);
    map_.mode = 0;
  }
  return result;
}

int32_t MapObj::SetClient(WebObjClient* client) {
  // Reset and Discard later call Release on this pointer through the ring.
  map_.client = client;
  return kDrawObjOk;
}

int32_t MapObj::Discard() {
  Reset();
  return kDrawObjOk;
}

int32_t MapObj::SetPixelSize(int32_t width, int32_t height) {
  SetSize(Vector4(static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f));
  return kDrawObjOk;
}

}  // namespace qel
