/*
 * Turns the screen image into a small environment map and keeps a texture for refractions. Load
 * makes the two maps, the lookup and the programs, and CaptureReflections does nothing until
 * loaded_ says that they are all there. A capture swaps the two maps, then draws from the screen,
 * the lookup and the previous map into the current one. The getters give the texture that is
 * current at the time of the call, so a caller asks again after a capture to get the newest map.
 */
#include "framework/effects/layer/rect2env_layer.h"

#include <vector>

#include "framework/effects/layer/angular_map.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/graphics/texops/pass_state.h"

namespace qel {

namespace {

constexpr uint32_t kAlwaysPasses = 0x1C00000;

// Level 0 of the texture written as zeros.
void Clear(const SharedRef<QglTexture>& texture) {
  if (texture) (void)UploadLevelRows(texture.Get(), 0, nullptr, 0, 0, 0, 0);
}

}  // namespace

void DefaultEffectTexture(EffectTextureRef* out) {
  // The surface is a plain pointer and must be released by hand before it is overwritten; the
  // texture is a SharedRef, which drops its old reference on assignment.
  if (out->surface != nullptr) out->surface->Release();
  out->surface = nullptr;
  QglContext* context = QglContext::Get();
  out->texture = context != nullptr ? context->WhiteTexture() : nullptr;
}

void LoadLayerImage(EffectTextureRef* target, const String& path) {
  if (EffectTextureFileLoader loader = GetEffectTextureFileLoader()) {
    loader(target, path, false);
  } else {
    LoadEffectTextureFile(target, path, false);
  }
}

void HolderOrDefaultTexture(const SharedRef<RefractionTextureHolder>& holder,
                            SharedRef<QglTexture>* out) {
  // The holder may be absent, or present but still empty because no refraction copy has been made
  // yet; both cases fall through to the white texture.
  if (holder && holder->texture) {
    *out = holder->texture;
    return;
  }
  QglContext* context = QglContext::Get();
  *out = context != nullptr ? context->WhiteTexture() : nullptr;
}

// The program instances keep the addresses of the bindings. Each binding is declared before its
// instance in the class, so it is constructed first and destroyed last.
Rect2envLayer::Rect2envLayer() : vp_(&vp_binding_), fp_(&fp_binding_) {}

Rect2envLayer::~Rect2envLayer() = default;

void Rect2envLayer::SetContext(const SharedRef<EffectCamera>& camera,
                               const SharedRef<RefractionTextureHolder>& holder) {
  KeepReference(&camera_, camera);
  KeepReference(&refraction_holder_, holder);
}

void Rect2envLayer::SetTextureOps(const SharedRef<TextureOps>& texture_ops) {
  KeepReference(&texture_ops_, texture_ops);
}

// Clamping on both axes keeps the linear filter from mixing in texels of the opposite edge at the
// border of a map.
void Rect2envLayer::Sampling(const SharedRef<QglTexture>& texture) {
  texture->SetWrapU(kClampAddress);
  texture->SetWrapV(kClampAddress);
  texture->SetMagFilter(kPassLinearFilter);
  texture->SetMinFilter(kPassLinearFilter, 0);
}

void Rect2envLayer::CreateEnvironmentMap(SharedRef<QglTexture>* destination, int32_t width,
                                         int32_t height) {
  *destination = nullptr;
  QglContext* context = QglContext::Get();
  // The destination is already null here, so an early return leaves null, which Load tests for.
  if (context == nullptr) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
  if (!made) return;
  SharedRef<QglTexture> map = made.Take();
  map->InitFromPixels(width, height, 4, 1, kMapStorageFlags);
  Sampling(map);
  Clear(map);
  *destination = map;
}

// The folder is ignored, since the maps and the lookup are generated. A failed step leaves its
// member null and loaded_ false.
void Rect2envLayer::Load(const String&) {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  CreateEnvironmentMap(&env_current_, kMapSize, kMapSize);
  if (!env_current_) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  MustTest<SharedRef<QglTextureRef>> made_lookup = MakeShared<QglTextureRef>(allocator);
  lookup_ = made_lookup ? made_lookup.Take() : nullptr;
  // The lookup takes the size of the environment map, which gives one lookup texel for each map
  // texel.
  if (lookup_) lookup_->InitFromPixels(env_current_->GetWidth(), env_current_->GetHeight(), 4, 1, 0);
  BuildLookup();
  // This is a second reference to the same texture and does not follow the swaps. With A made
  // first and B second, capture 1 writes B and capture 2 writes A, so the first map is the
  // previous one after an odd number of captures and the current one after an even number.
  env_first_ = env_current_;
  MustTest<SharedRef<QglTextureRef>> made_env_previous = MakeShared<QglTextureRef>(allocator);
  env_previous_ = made_env_previous ? made_env_previous.Take() : nullptr;
  if (env_previous_) {
    env_previous_->InitFromImage(env_current_);
    Sampling(env_previous_);
    Clear(env_previous_);
  }
  // Returning here leaves loaded_ false, and CaptureReflections relies on that: it uses
  // texture_ops_ without a null test of its own.
  if (!texture_ops_) return;
  CreateProgramPairDefault(&vp_, context, texture_ops_->QuadA().layout);
  fp_.CreateDefault(context);
  // Every map with its memory and both programs with their records: a
  // layer short of one captures nothing (it would draw into, or from, a
  // texture that holds nothing).
  loaded_ = env_current_->IsMade() && lookup_ && lookup_->IsMade() && env_previous_ &&
            env_previous_->IsMade() && vp_.GetRecord() && fp_.GetRecord();
}

void Rect2envLayer::BuildLookup() {
  // The built weight starts at -1 and the wanted weight at 1, so the first call gets past this
  // test.
  if (lookup_curve_built_ == lookup_curve_) return;
  lookup_curve_built_ = lookup_curve_;
  if (!lookup_) return;
  const int32_t width = lookup_->GetWidth();
  const int32_t height = lookup_->GetHeight();
  std::vector<uint32_t> texels;
  texels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      // Rows are the outer loop, so texel (i, j) ends up at index j * width + i, the row order the
      // upload below expects.
      texels.push_back(AngularLookupTexel(i, j, width, height, lookup_curve_));
    }
  }
  // A texel takes four bytes: a 64 x 64 lookup has rows of 256 bytes and 16384 bytes in all.
  const auto row_bytes = static_cast<uint32_t>(width) * 4u;
  (void)UploadLevelRows(lookup_.Get(), 0, reinterpret_cast<const uint8_t*>(texels.data()),
                        texels.size() * 4u, row_bytes, row_bytes, static_cast<uint32_t>(height));
  lookup_->SetWrapU(kClampAddress);
  lookup_->SetWrapV(kClampAddress);
}

void Rect2envLayer::CopyOf(const SharedRef<QglTexture>& texture, EffectTextureRef* out) {
  if (out->surface != nullptr) out->surface->Release();
  out->surface = nullptr;
  out->texture = texture;
}

void Rect2envLayer::GetEnvironmentTexture(EffectTextureRef* out) { CopyOf(env_current_, out); }

void Rect2envLayer::GetProjectedTexture(EffectTextureRef* out) { CopyOf(env_first_, out); }

void Rect2envLayer::GetRefractionTexture(SharedRef<QglTexture>* out) {
  HolderOrDefaultTexture(refraction_holder_, out);
}

void Rect2envLayer::CaptureReflections() {
  // loaded_ vouches for the maps, the lookup, the programs and the texture operations, so none of
  // them is tested again below.
  if (capture_off_ || !loaded_) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglTexture>* screen_slot = context->UnbindTarget(0);
  if (screen_slot == nullptr || !*screen_slot) return;  // nothing bound yet: nothing to take
  // A reference of its own keeps the screen texture held while the target bindings change below.
  const SharedRef<QglTexture> screen = *screen_slot;
  // The swap comes after the early returns, so a capture that cannot run leaves both maps in their
  // roles. The map written last becomes the previous one, and the older map is overwritten.
  SharedRef<QglTexture> swap = env_current_;
  env_current_ = env_previous_;
  env_previous_ = swap;
  // A weight given to SetLookupCurve takes effect here, before the lookup is used for the draw.
  if (lookup_curve_built_ != lookup_curve_) BuildLookup();
  const SharedRef<QglTexture> current = env_current_;
  screen->SetWrapU(0);
  context->PushTargetLevel(texture_ops_->TargetRecord().Get(), current, 0,
                           FramebufferObject::kColor);
  context->BeginScene(0);
  // The old contents of the target are not blended in; the previous map enters as a texture with
  // its own weight instead.
  context->Disable(kPassBlending);
  DisableDepth(context);
  context->SetDepthFunc(kAlwaysPasses, kPassBothFaces);
  fp_binding_.SetSource(TextureSource{screen, nullptr});
  fp_binding_.SetRect2SphereMap(TextureSource{lookup_, nullptr});
  fp_binding_.SetPrevious(TextureSource{env_previous_, nullptr});
  // The offset is the size of one texel of the previous map, 1 / 64 = 0.015625 on each axis.
  fp_binding_.SetPreviousOffset(Vector2(1.0f / static_cast<float>(env_previous_->GetWidth()),
                                        1.0f / static_cast<float>(env_previous_->GetHeight())));
  fp_binding_.SetPreviousBlend(
      Vector4(previous_blend_, previous_blend_, previous_blend_, previous_blend_));
  vp_.Bind();
  fp_.Bind();
  // The quad depends on how the target and the source lie to each other. The vertex program was
  // made with the layout of QuadA, so QuadB has to fit that layout too.
  const bool flipped = NeedsFlippedQuad(current, screen);
  DrawQuadMesh(context, flipped ? texture_ops_->QuadB() : texture_ops_->QuadA());
  fp_.Unbind();
  vp_.Unbind();
  context->EndScene(nullptr, 0);
  // Pairs with PushTargetLevel above, after the scene has ended; a return between the two would
  // leave the map bound as the target.
  context->PopTargetLevel();
}

void Rect2envLayer::CopyScreenForRefractions() {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !refraction_holder_) return;
  RefractionTextureHolder& holder = *refraction_holder_;
  // The texture is made once, from the size and format of the target bound at that moment, and is
  // reused by later calls.
  if (!holder.texture) {
    // The sizes start at 0, so the check below also stops the copy when neither call fills them
    // in.
    int32_t size[2] = {};
    if (context->GetTargetBytesPerPixel(size) < 0) context->GetTargetSize(size);
    if (size[0] <= 0 || size[1] <= 0) return;  // no target bound: nothing to copy
    SharedRef<QglBufferAllocator> allocator;
    context->GetDefaultAllocator(&allocator);
    MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
    if (!made) return;
    SharedRef<QglTexture> copy = made.Take();
    copy->InitFromPixels(size[0], size[1], context->GetTargetFormat(), 1,
                         context->GetTargetSurfaceType());
    Clear(copy);
    // Stored in the holder rather than in the layer, so whoever shares the holder sees the
    // texture.
    holder.texture = copy;
  }
  const SharedRef<QglTexture> texture = holder.texture;
  context->BindTarget(texture);
}

}  // namespace qel
