/*
 * Repeats a texture over a plane by turning the plane's size into a texture region counted in
 * repeats. Resizing drives it, and the region is worked out only from a texture that is already
 * set, so texture 0 has to be in place before the size.
 */
#include "framework/drawobj/web/web_bg_obj.h"

#include "framework/drawobj/web/page_matrix.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

const char WebBGObj::kTypeName[] = "WebBGObj";

WebBGObj::WebBGObj(uint32_t render_state) : PlaneObj(render_state) {
  SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

WebBGObj::~WebBGObj() { ReleaseTextures(); }

bool WebBGObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || PlaneObj::IsKindOf(type_name);
}

void WebBGObj::SetSize(const Vector4& size) {
  if (size.x * size.y == 0.0f) return;
  PlaneObj::SetSize(size);
  SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  (void)SetWrapModeU(1, 0);
  (void)SetWrapModeV(1, 0);
  SetTexRegionFromBounds(MakeBounds(0.0f, 0.0f, size.x, size.y));
}

void WebBGObj::SetTexRegionFromBounds(const Bounds4& r) {
  RefPtr<Surface> texture;
  GetTexture(&texture, 0);
  if (!texture || !(r.Width() > 0.0f) || !(r.Height() > 0.0f)) return;
  const float tw = texture->GetWidth();
  const float th = texture->GetHeight();
  if (!(tw > 0.0f) || !(th > 0.0f)) return;
  // A width of 300 over a 100-texel texture gives 3 repeats.
  const float u = r.min_x / tw;
  const float v = r.min_y / th + 1.0f;
  SetTexRegion(Vector4(u, v, r.Width() / tw, r.Height() / th));
}

}  // namespace qel
