/*
 * Works out where a plane is drawn and how much of it shows, one axis at a time.
 * ComputePlaneGeometry asks Layout for two sizes: with a texture, the drawn size covers the
 * margins too, the visible size only the content between them. Alignment then places the visible
 * size in the box, and the margins of a divided axis, withheld from Layout, are added to the drawn
 * size at the end.
 */
#include "framework/drawobj/plane/plane_geometry.h"

namespace qel {
namespace {

float& Axis(Vector4& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vector4& v, int a) { return a == 0 ? v.x : v.y; }

// Division mode 1 cuts only y, 2 only x, and 3 to 5 both; other modes cut neither.
bool AxisDivided(int32_t mode, int a) {
  if (a == 0) return mode >= 2 && mode <= 5;
  return mode == 1 || (mode >= 3 && mode <= 5);
}

struct AxisResult {
  float drawn = 0.0f;
  float visible = 0.0f;
};

// Fit of texel size A (less the margin sums P) into target G, keeping the
// content's aspect ratio; both axes at once.
void Fit(const float a[2], const float p[2], const float g[2], AxisResult out[2]) {
  out[0] = out[1] = AxisResult();
  if (!(g[0] > 0.0f) || !(g[1] > 0.0f)) return;
  const float c[2] = {a[0] - p[0], a[1] - p[1]};
  // Content that margins cover has no aspect ratio to keep.
  if (!(c[0] > 0.0f) || !(c[1] > 0.0f)) return;
  float v[2];
  // The axis with the larger content-to-target ratio limits the fit. With a = {120, 100}, p = {20,
  // 0} and g = {50, 100} the content is 100 by 100 and the ratios are 2 and 1, so the visible size
  // is 50 by 50 and the drawn size 60 by 50.
  if (c[0] / g[0] > c[1] / g[1]) {
    v[0] = g[0];
    v[1] = g[0] * c[1] / c[0];
  } else {
    v[0] = g[1] * c[0] / c[1];
    v[1] = g[1];
  }
  for (int i = 0; i < 2; ++i) out[i] = AxisResult{v[i] * a[i] / c[i], v[i]};
}

AxisResult Layout(const PlaneGeometryInput& in, int a, const float margins[4]) {
  const float s = Axis(in.size, a);
  const float k = Axis(in.scale_value, a);
  const int32_t mode = in.scale_mode[a];
  if (!in.has_texture) {
    const float d = mode == 0 ? s * k : mode == 2 ? k : 0.0f;
    return AxisResult{d, d};
  }
  const float t = in.texel_size[a];
  const float sums[2] = {margins[0] + margins[2], margins[1] + margins[3]};
  const float p = sums[a];
  const float r = in.region != nullptr ? in.region[2 + a] : 1.0f;
  switch (mode) {
    case 0:
      // The texture is enlarged until its content alone fills the scaled box: s 200, k 1, t 100
      // and p 20 give a drawn size of 250 and a visible one of 200. The test keeps the divisor
      // above zero.
      if (t - p > 0.0f) return AxisResult{s * k * t / (t - p), s * k};
      return AxisResult();
    case 1:
      if (t - p > 0.0f) return AxisResult{k * t, k * (t - p)};
      return AxisResult();
    case 2:
      if (t - p > 0.0f) return AxisResult{k * t / (t - p), k};
      return AxisResult();
    case 5:
      if (r * t - p > 0.0f) return AxisResult{k * r * t, k * (r * t - p)};
      return AxisResult();
    case 3:
    case 4:
    case 6:
    case 7: {
      float texels[2] = {in.texel_size[0], in.texel_size[1]};
      if (mode >= 6) {
        const float rw = in.region != nullptr ? in.region[2] : 1.0f;
        const float rh = in.region != nullptr ? in.region[3] : 1.0f;
        texels[0] *= rw;
        texels[1] *= rh;
      }
      const float target[2] = {
          (mode == 3 || mode == 6) ? in.size.x : in.scale_value.x,
          (mode == 3 || mode == 6) ? in.size.y : in.scale_value.y,
      };
      // The aspect ratio needs both axes, so each axis's call computes the pair and returns its
      // own half.
      AxisResult both[2];
      Fit(texels, sums, target, both);
      return both[a];
    }
    default:
      return AxisResult();
  }
}

}  // namespace

PlaneGeometry ComputePlaneGeometry(const PlaneGeometryInput& in) {
  PlaneGeometry out;
  out.drawn_centre = in.position;
  for (int a = 0; a < 2; ++a) {
    // An axis that the division divides lays out without margins; they are
    // added afterwards, outside the stretching middle.
    const bool divided = in.has_texture && AxisDivided(in.division_mode, a);
    const float none[4] = {};
    const float* margins = divided ? none : in.margins;
    const AxisResult r = Layout(in, a, margins);
    const float s = Axis(in.size, a);
    Axis(out.drawn_size, a) = r.drawn;
    float offset = 0.0f;
    // In a box of 100, a visible size of 60 moves by -20, which puts both low edges 50 below the
    // box's centre.
    if (in.align[a] == 1) offset = (r.visible - s) / 2.0f;
    if (in.align[a] == 2) offset = (s - r.visible) / 2.0f;
    const float lo = a == 0 ? margins[0] : margins[1];
    const float hi = a == 0 ? margins[2] : margins[3];
    const float t = in.texel_size[a];
    if (in.has_texture && r.visible != 0.0f && t != 0.0f) offset += (r.drawn / t) * (hi - lo) / 2.0f;
    const float centre = Axis(in.position, a) + offset;
    Axis(out.drawn_centre, a) = centre;
    Axis(out.bounds_min, a) = centre - r.visible / 2.0f;
    Axis(out.bounds_max, a) = centre + r.visible / 2.0f;
  }
  if (in.has_texture) {
    const float left = in.margins[0];
    const float bottom = in.margins[1];
    const float right = in.margins[2];
    const float top = in.margins[3];
    // These margins are added without the texture's scale. Left 4 and right 10 with a cosine of 1
    // widen the plane by 14 and move its centre by 3, so the low edge goes out by 4 and the high
    // edge by 10. The bounds were set in the loop and do not include them.
    if (AxisDivided(in.division_mode, 0)) {
      out.drawn_size.x += (left + right) * in.cos_rotation_y;
      out.drawn_centre.x += (right - left) / 2.0f * in.cos_rotation_y;
    }
    if (AxisDivided(in.division_mode, 1)) {
      out.drawn_centre.y += (top - bottom) / 2.0f;
      out.drawn_size.y += top + bottom;
    }
  }
  out.drawn_size.z = 1.0f;
  out.drawn_centre.z = in.position.z;
  out.bounds_min.z = out.bounds_max.z = in.position.z;
  return out;
}

}  // namespace qel
