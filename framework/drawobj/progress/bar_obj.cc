/*
 * Fits the fixed ends of a three-slice bar into a narrow width by changing the texture's division
 * ratios just while PlaneObj::Update rebuilds the mesh. Other textures, and bars with nothing to
 * rebuild, go straight to the plane's update.
 */
#include "framework/drawobj/progress/bar_obj.h"

#include <algorithm>
#include <iterator>

#include "framework/graphics/surface/surface.h"

namespace qel {
namespace {

// Texture division modes whose ends are fixed horizontally.
constexpr uint16_t kThreeSliceModes[] = {2, 3};
constexpr uint8_t kRebuildMask =
    PlaneObj::kRebuildTexCoords | PlaneObj::kUpdateGeometry | PlaneObj::kRebuildPositions;

bool HasFixedEnds(uint16_t mode) {
  return std::find(std::begin(kThreeSliceModes), std::end(kThreeSliceModes), mode) !=
         std::end(kThreeSliceModes);
}

}  // namespace

const char BarObj::kTypeName[] = "BarObj";

bool BarObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || PlaneObj::IsKindOf(type_name);
}

void BarObj::Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) {
  Surface* texture = TextureAt(0);
  if (texture == nullptr || !HasFixedEnds(texture->GetDivMode()) ||
      (GetStateFlags() & kRebuildMask) == 0) {
    PlaneObj::Update(world, colour, pass, alpha);
    return;
  }
  const uint32_t own_alpha = GetColor() >> 24;
  // Leaves before touching the ratios when nothing would be drawn; pending flags stay set for a
  // later call.
  if (!IsVisible() || !GetDrawContext() || !(alpha > 0.0f) || own_alpha <= 1) return;
  float horizontal[2];
  float vertical[2];
  texture->GetDivRatio(horizontal, vertical);
  const float texels = static_cast<float>(texture->GetWidth()) * GetDivBorderScale();
  const float ends = horizontal[0] * texels + horizontal[1] * texels;
  const float room = GetSize().x + static_cast<float>(texture->margins[0]) +
                     static_cast<float>(texture->margins[2]);
  // With 40 texels, ratios of 0.25 each and border scale 1, the ends need 20. If room is 10,
  // factor is 0.5 and the ratios become 0.125.
  if (room < ends) {
    const float factor = room / ends;
    ends_shrunk_ = 1;
    MarkState(kRebuildTexCoords);
    const float shrunk[2] = {horizontal[0] * factor, horizontal[1] * factor};
    texture->SetDivRatio(shrunk, vertical);
  } else if (ends_shrunk_ != 0) {
    ends_shrunk_ = 0;
    MarkState(kRebuildTexCoords);
  }
  PlaneObj::Update(world, colour, pass, alpha);
  // The surface may be shared, so the full ratios must return after every rebuild.
  texture->SetDivRatio(horizontal, vertical);
}

}  // namespace qel
