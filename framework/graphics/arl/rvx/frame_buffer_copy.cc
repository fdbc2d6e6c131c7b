/*
 * Gives texture access to the bound surface's two buffers, and copies the current one into another
 * texture. PopTarget and PushTarget both start from CopyTexImage2D, which refreshes the aliasing
 * textures on each call but builds the drawing resources once. PushTarget then draws the current
 * alias into the given texture, with the caller's target and viewport saved on stacks. The aliases
 * sit on the surface's own memory, so ForgetSurface has to run before that memory goes.
 */
#include "framework/graphics/arl/rvx/frame_buffer_copy.h"

#include "framework/graphics/arl/rvx/clear_base.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_fixed_memory_allocator.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/time/frame_counter.h"

namespace qel {
namespace {

constexpr uint32_t kOtherBuffer = 1;
constexpr uint32_t kBlending = 0;
constexpr uint32_t kDepthTest = 3;
constexpr uint32_t kBothFaces = 3;

// The texture flag word of the bound surface's memory layout.
uint32_t LayoutFlags(uint32_t surface_type) {
  switch (surface_type) {
    case 0x3200:
      return 0x80;  // swizzled
    case 0x2A00:
      return 0x40;  // tiled
    default:
      return 0x10;  // linear
  }
}

}  // namespace

void FrameBufferCopy::AliasBoundSurface(QglContext* context) {
  Surface* surface = context->GetCurrentTargetSurface();
  // With no surface bound, the aliases of the last one stay in place.
  if (surface == nullptr) return;
  const void* buffers[2] = {surface->GetBufferPixels(0), surface->GetBufferPixels(1)};
  // The addresses are compared as well as the surface, so that a surface whose pixel memory was
  // replaced gets new aliases.
  if (surface == surface_ && buffers[0] == buffers_[0] && buffers[1] == buffers_[1]) return;
  int32_t size[2] = {};
  const bool measured = context->GetTargetBytesPerPixel(size) >= 0;
  const int32_t format = context->GetTargetFormat();
  const uint32_t flags = LayoutFlags(context->GetTargetSurfaceType());
  for (int32_t b = 0; b < 2; ++b) {
    // Emptied first, so a buffer that fails a step below is left with no texture instead of one on
    // the former memory.
    textures_[b] = nullptr;
    // The address as the surface hands it out to whoever draws into it.
    void* address = surface->Lock(b);
    surface->Unlock();
    if (address == nullptr || !measured) continue;
    MustTest<SharedRef<QglFixedMemoryAllocator>> made_allocator =
        MakeShared<QglFixedMemoryAllocator>(address);
    if (!made_allocator) continue;
    SharedRef<QglBufferAllocator> as_base = made_allocator.Take();
    MustTest<SharedRef<QglTextureRef>> made_texture = MakeShared<QglTextureRef>(as_base);
    if (!made_texture) continue;
    SharedRef<QglTexture> texture = made_texture.Take();
    (void)texture->InitFromPixels(size[0], size[1], format, 0, flags);
    textures_[b] = texture;
  }
  // Recorded even when a buffer got no texture; the next attempt comes when the surface or an
  // address changes.
  surface_ = surface;
  buffers_[0] = buffers[0];
  buffers_[1] = buffers[1];
}

// Copies nothing itself: it brings the aliases up to date, then on the first call makes the
// framebuffer object, quad and programs that PushTarget draws with.
void FrameBufferCopy::CopyTexImage2D(QglContext* context) {
  AliasBoundSurface(context);
  if (initialised_ != 0) return;
  MustTest<SharedRef<FramebufferObject>> made_target = MakeShared<FramebufferObject>();
  target_ = made_target ? made_target.Take() : nullptr;
  (void)MakeFullScreenQuad(context, &layout_, &quad_);
  SharedRef<TovRvxShaderPatcher*> patcher = context->GetPatcherRef();
  CreateProgramPair(&vertex_, context, patcher, layout_, nullptr, nullptr, nullptr);
  fragment_.Create(context, patcher);
  initialised_ = 1;
}

int32_t FrameBufferCopy::CurrentIndex(QglContext* context) const {
  if (Surface* surface = context->GetCurrentTargetSurface()) {
    return surface->GetCurrentBuffer() != 0 ? 1 : 0;
  }
  // With no surface bound, the frame count's parity decides: an even count gives 1, an odd count
  // gives 0.
  return 1 - static_cast<int32_t>(FrameCounter::Get() & 1);
}

SharedRef<QglTexture>* FrameBufferCopy::PopTarget(QglContext* context, uint32_t flags) {
  CopyTexImage2D(context);
  if (surface_ == nullptr) return nullptr;
  const int32_t current = CurrentIndex(context);
  // With current at 1, flags of 1 select textures_[0] and flags of 0 select textures_[1]. The
  // caller gets a pointer to the member itself, which a later refresh can change, and the
  // reference in it may be empty.
  return &textures_[(flags & kOtherBuffer) != 0 ? 1 - current : current];
}

void FrameBufferCopy::PushTarget(QglContext* context, const SharedRef<QglTexture>& target) {
  if (!target) return;
  context->FlushScene();
  CopyTexImage2D(context);
  const int32_t rect[4] = {0, 0, target->GetWidth(), target->GetHeight()};
  context->PushViewport();
  context->SetViewport(rect);
  context->SetScissor(rect);
  context->PushTargetStack();
  if (target_) target_->BindLevel(0, target, 0);
  context->SetTargetStackTop(target_.Get());
  context->BeginScene(0);
  // Culling, blending and depth are switched off so that they cannot keep the quad from replacing
  // every pixel. Nothing here puts these states back, so later drawing must set what it needs.
  context->SetCullMode(0);
  context->Disable(kBlending);
  context->Disable(kDepthTest);
  context->SetDepthWrite(0, kBothFaces);
  context->SetColorMask(1, 1, 1, 1);
  if (surface_ != nullptr && fragment_binding_.source.GetHandle() != nullptr) {
    // Chosen anew for each copy, because the current buffer can differ from last time.
    fragment_binding_.source.Set(textures_[CurrentIndex(context)], nullptr);
  }
  vertex_.Bind();
  fragment_.Bind();
  DrawFullScreenQuad(context, quad_);
  fragment_.Unbind();
  vertex_.Unbind();
  context->EndScene(nullptr, 1);
  context->PopTargetStack();
  context->PopViewport();
  // The pop uncovers the caller's entry; its viewport and scissor are then set explicitly,
  // replacing the copy's rectangle.
  const QglViewportEntry& top = context->TopViewport();
  context->SetViewport(top.viewport);
  context->SetScissor(top.scissor);
}

void FrameBufferCopy::ForgetSurface(const Surface* surface) {
  if (surface == nullptr || surface != surface_) return;
  textures_[0] = nullptr;
  textures_[1] = nullptr;
  // With this cleared, a later surface at the same address does not match and gets fresh aliases.
  surface_ = nullptr;
  buffers_[0] = buffers_[1] = nullptr;
  // The copy's source may be one of them.
  fragment_binding_.source.source.texture = nullptr;
}

}  // namespace qel
