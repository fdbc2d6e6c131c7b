// The panel renderer's per-instance draw records, which its queued draw
// calls carry by value, and the kinds of its queued calls.
//
// A record is plain data around one HeldTexture: a texture object and a
// surface, each held with its own reference. Copying a record takes one
// more use of the texture object and one more surface reference; destroying
// it gives both back. So a record copied into a render pass keeps its
// texture alive until the pass destroys the call, whatever happens to the
// renderer's own record meanwhile.
#pragma once

#include <cstdint>
#include <utility>

#include "framework/drawobj/pass/render_call.h"
#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class HeldTexture {
 public:
  HeldTexture() = default;
  HeldTexture(const HeldTexture& other) : source_(other.source_) {
    if (source_.surface != nullptr) source_.surface->AddRef();
  }
  HeldTexture& operator=(const HeldTexture& other) {
    if (this != &other) Set(other.source_.texture, other.source_.surface);
    return *this;
  }
  ~HeldTexture() { Reset(); }

  // Holds the texture object and the surface (one reference each).
  void Set(const SharedRef<QglTexture>& texture, Surface* surface) {
    if (surface != nullptr) surface->AddRef();
    Reset();
    source_.texture = texture;
    source_.surface = surface;
  }
  // The surface before the texture object.
  void Reset() {
    if (source_.surface != nullptr) source_.surface->Release();
    source_.surface = nullptr;
    source_.texture = nullptr;
  }
  const TextureSource& Source() const { return source_; }
  bool IsEmpty() const { return !source_.texture && source_.surface == nullptr; }

 private:
  TextureSource source_;
};

struct PanelDrawRecord {
  Vector4 position;
  Vector4 rotation;  // quaternion (x, y, z, w)
  Vector4 size;      // width, height, depth, unused
  float border[2] = {0.0f, 0.0f};
  Vector4 color;
  HeldTexture texture;
  float roundness[2] = {0.0f, 0.0f};
  float glow_angle = 0.0f;
  float glow_amount = 0.0f;
  float glow_powers[2] = {0.0f, 0.0f};
  uint8_t no_x_side_rims = 0;
  uint8_t no_y_side_rims = 0;
};

struct BubbleDrawRecord {
  static constexpr uint8_t kOverrideRefraction = 2;
  static constexpr uint8_t kOverrideLightPos = 4;

  Vector4 position;
  Vector4 rotation;
  Vector4 size;
  Vector4 color;
  HeldTexture texture;
  uint8_t mesh_index = 0;
  uint8_t overrides = 0;
  float refraction_coeff = 0.0f;
  float refraction_amount = 0.0f;
  float fill = 1.0f;
  Vector4 light_pos;
  float back_color[3] = {0.0f, 0.0f, 0.0f};
};

// The queued calls of a panel renderer R, each a RenderCall whose member
// takes references to the stored arguments.
template <typename R>
using PanelRenderCall = RenderCall<R, void (R::*)()>;
// The pass begin: program kind, material kind, mode.
template <typename R>
using PanelRenderCallA = RenderCall<R, void (R::*)(const uint32_t&, const uint32_t&, const uint32_t&),
                                    uint32_t, uint32_t, uint32_t>;
// The pass end: program kind, pass.
template <typename R>
using PanelRenderCallB =
    RenderCall<R, void (R::*)(const uint32_t&, const uint8_t&), uint32_t, uint8_t>;
// One panel's draw: program kind, its record, pass.
template <typename R>
using PanelInstanceRenderCall =
    RenderCall<R, void (R::*)(const uint32_t&, const PanelDrawRecord&, const uint8_t&), uint32_t,
               PanelDrawRecord, uint8_t>;
// The bubble pass begin: program kind, material kind, translucent.
template <typename R>
using BubbleRenderCallA =
    RenderCall<R, void (R::*)(const uint32_t&, const uint32_t&, const uint8_t&), uint32_t, uint32_t,
               uint8_t>;
// The bubble pass end: program kind.
template <typename R>
using BubbleRenderCallB = RenderCall<R, void (R::*)(const uint32_t&), uint32_t>;
// One bubble's draw: program kind, its record.
template <typename R>
using BubbleInstanceRenderCall =
    RenderCall<R, void (R::*)(const uint32_t&, const BubbleDrawRecord&), uint32_t,
               BubbleDrawRecord>;
// The wave renderer's queued drawing, without arguments.
template <typename W>
using WaveRenderCall = RenderCall<W, void (W::*)()>;

}  // namespace qel
