// PanelInstanceRecord: what the effect world's panel and bubble renderer
// reads of one bubble. A bubble object owns one and keeps its placement,
// colour, scale, texture and bubble parameters current; the fields it does
// not write keep their initial values, whose meaning is the renderer's.
//
// What the renderer reads, by the kind it draws the record as:
// - a bubble: kind is the mesh (0 or 1); flag bits 1 and 2 switch on the
//   refraction override (vector1.x coefficient, vector1.y amount) and the
//   light position override (the bubble parameters, which SetBubbleParams
//   sets together with bit 2); vector1.z is the fill, the share of profile
//   rows drawn; vector3's x, y, z the back colour;
// - a panel: pair is the border; the four panel parameters, in the place of
//   the bubble parameters, are the glow angle, the glow amount (so the
//   second one above 0 picks the glowing look) and the two glow powers;
//   vector3.x and .y the roundness of the outline and of the bevel; flag
//   bits 4 and 5 leave out the rims along the x sides and the y sides.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Surface;

struct PanelInstanceRecord : GlobalHeapObject {
  // Record flag bits.
  static constexpr uint8_t kFlagDefault = 0x01;
  static constexpr uint8_t kFlagRefractionOverride = 0x02;
  static constexpr uint8_t kFlagParamsChanged = 0x04;  // also the light position override
  static constexpr uint8_t kFlagNoXSideRims = 0x10;
  static constexpr uint8_t kFlagNoYSideRims = 0x20;

  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
  float pair[2] = {0.1f, 0.1f};
  Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  SharedRef<void> texture_resource;
  RefPtr<Surface> texture;
  uint8_t kind = 0;  // written by the renderer when it draws: 0 or 1
  uint8_t flags = kFlagDefault;
  Vector4 vector1{1.087f, -0.026f, 1.0f, 800.0f};
  Vector4 vector2{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 bubble_params{600.0f, 850.0f, 2300.0f, 0.0f};
  Vector4 vector3{0.6f, 0.6f, 0.6f, 0.6f};
  Vector4 vector4{0.0f, 0.0f, -100.0f, 1.0f};
  Vector4 vector5{0.0f, 0.0f, 1.0f, 0.0f};

  // A panel's glow amount, its second panel parameter.
  float PanelGlowAmount() const { return bubble_params.y; }
};

}  // namespace qel
