// PanelInstanceRecord: what the effect world's panel and bubble renderer
// reads of one bubble. A bubble object owns one and keeps its placement,
// colour, scale, texture and bubble parameters current; the fields it does
// not write keep their initial values, whose meaning is the renderer's.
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
  static constexpr uint8_t kFlagParamsChanged = 0x04;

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
};

}  // namespace qel
