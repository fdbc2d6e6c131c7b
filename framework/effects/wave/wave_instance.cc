/*
 * Owns what one wave surface needs: its simulation, its grid and four textures with one texel per
 * grid vertex. It also evaluates the surface's cross-section on the CPU, each step building on the
 * last: coefficients, point, frame, extruded vertex. ApplyValues is the entry for new settings and
 * decides whether the simulation must redo its amplitudes.
 */
#include "framework/effects/wave/wave_instance.h"

#include <cmath>

#include "framework/effects/wave/grid/wave_grid.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

SharedRef<QglTexture> MakeTexture(int32_t width, int32_t height, int32_t format,
                                  uint32_t flags) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || width <= 0 || height <= 0) return nullptr;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
  if (!made) return nullptr;
  SharedRef<QglTexture> texture = made.Take();
  (void)texture->InitFromPixels(width, height, format, 1, flags);
  // Initialisation reports nothing here, so a texture without storage is turned into null, which
  // is what Ready tests for.
  if (!texture->GetStore() || texture->GetStore()->Data() == nullptr) return nullptr;
  return texture;
}

}  // namespace

void WaveInstanceLinks::InsertBefore(WaveInstanceLinks* node) {
  node->prev = prev;
  node->next = this;
  // The old predecessor must be relinked before prev is overwritten, or the way to it is lost.
  prev->next = node;
  prev = node;
}

void WaveInstanceLinks::Unlink() {
  // Null links mean the node is in no list, so a second Unlink, or destroying an instance that was
  // never linked, does nothing.
  if (prev != nullptr && next != nullptr) {
    prev->next = next;
    next->prev = prev;
  }
  prev = next = nullptr;
}

WaveInstance::WaveInstance(uint32_t index, int32_t fft_size, int32_t mesh_size)
    : simulation_("WaveInstance"), index_(index) {
  (void)simulation_.Init(fft_size, fft_size);
  mesh_ = WaveGrid::Build(mesh_size);
  // The sizes come from the mesh as built, which keeps texels and vertices one to one.
  const int32_t w = static_cast<int32_t>(mesh_.columns);
  const int32_t h = static_cast<int32_t>(mesh_.rows);
  position_texture_ = MakeTexture(w, h, kPositionFormat, kPositionFlags);
  normal_texture_ = MakeTexture(w, h, kColorFormat, kNormalFlags);
  lit_texture_ = MakeTexture(w, h, kColorFormat, kLitFlags);
  if (lit_texture_) {
    lit_texture_spare_ = MakeTexture(lit_texture_->GetWidth(), lit_texture_->GetHeight(),
                                     lit_texture_->GetFormat(), kLitFlags);
  }
  if (!Ready()) {
    tovKernelPrintf("[ERROR]%s: %u\n", "WaveInstance: no memory for the surface", index);
  }
}

WaveInstance::~WaveInstance() {
  WaveGrid::DropSharedVertexLayout();
  Unlink();
}

SharedRef<QglVertexLayout> WaveInstance::SharedVertexLayout() {
  return WaveGrid::SharedVertexLayout();
}

bool WaveInstance::Ready() const {
  return position_texture_ && normal_texture_ && lit_texture_ && lit_texture_spare_ &&
         !mesh_.IsEmpty();
}

void WaveInstance::SwapLitTextures() { std::swap(lit_texture_, lit_texture_spare_); }

void WaveInstance::ApplyValues(const FFTWaveParams& params, const WaveInstanceValues& source) {
  FFTWaveParams& own = simulation_.Params();
  // Compared before the copy below overwrites the old values. Height scale is left out because
  // Pack reads it on every update, and time step because only the rotors use it.
  const bool regenerate = own.gravity != params.gravity || own.A != params.A ||
                          own.logA != params.logA || own.wind_speed != params.wind_speed ||
                          own.wind_dir != params.wind_dir || own.patch_size != params.patch_size;
  own = params;
  values_.AssignFrom(source);
  // Comes after the copy, since Regenerate reads the simulation's own parameters.
  if (regenerate) simulation_.Regenerate();
}

Matrix4 WaveInstance::ModelMatrix() const { return WaveInstanceModelMatrix(values_); }

Vector4 WaveInstance::CrossSectionCoefficientsNow() const {
  return CrossSectionCoefficients(values_, cross_section_blend).coefficients;
}

Vector2 WaveInstance::CrossSectionPoint(float t) const {
  const Vector4 c = CrossSectionCoefficientsNow();
  // The cubic a t^3 + b t^2 + c t + d in nested form.
  const float h = ((c.x * t + c.y) * t + c.z) * t + c.w;
  const float g = values_.global_scale.Value();
  const Vector4 s = values_.scale.Value();
  // Maps t from 0..1 to a width centred on 0: with s.y * g = 2, t = 0 gives -2, 0.5 gives 0 and
  // 0.75 gives 1.
  return Vector2((2.0f * t - 1.0f) * (s.y * g), 2.0f * h * (s.z * g));
}

CrossSectionSample WaveInstance::CrossSectionFrame(float t) const {
  const Vector2 p = CrossSectionPoint(t);
  // A forward step, so at t = 1 the cubic is evaluated slightly past its end, at 1.01.
  const Vector2 q = CrossSectionPoint(t + kFrameStep);
  const Vector2 d(q.x - p.x, q.y - p.y);
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Coinciding points have no direction: the profile's normal is up.
  if (!(length > 0.0f)) return {p, Vector2(0.0f, 1.0f)};
  // The step turned a quarter circle: a flat step along +y gives the normal (0, 1), pointing to
  // +z.
  return {p, Vector2(-d.y / length, d.x / length)};
}

// u runs along the extrusion and v along the profile. The profile is the same at every x, so the
// normal has no x part.
CrossSectionVertexResult WaveInstance::CrossSectionVertex(float u, float v) const {
  const CrossSectionSample frame = CrossSectionFrame(v);
  const float sx = values_.scale.Value().x * values_.global_scale.Value();
  return {Vector4((2.0f * u - 1.0f) * sx, frame.point.x, frame.point.y, 1.0f),
          Vector4(0.0f, frame.normal.x, frame.normal.y, 0.0f)};
}

}  // namespace qel
