/*
 * Prepares the records and the platform render target that let the GPU draw into a surface, and
 * opens and closes scenes on them. Create allocates the object and Build lays out its memory,
 * going on to the GPU objects only for the render-target usage. The clip rectangle is stored state
 * that takes effect when a scene begins, while the region clip is sent straight to the GPU
 * context. Platform failures come back as negative codes, and positive results are mostly folded
 * into kSurfaceOk.
 */
#include "framework/graphics/surface/surface_render_target.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

TovRvxContext* g_override = nullptr;

// Hands the code back unchanged so that a caller can log and return in one statement.
int32_t Fail(const char* where, int32_t code) {
  tovKernelPrintf("[ERROR]SurfaceRenderTarget::%s: %08x\n", where, static_cast<uint32_t>(code));
  return code;
}

}  // namespace

void SurfaceRenderTarget::SetGpuContextOverride(TovRvxContext* context) { g_override = context; }

TovRvxContext* SurfaceRenderTarget::GpuContext() {
  if (g_override != nullptr) return g_override;
  QglContext* context = QglContext::Get();
  return context != nullptr ? context->GetGpuContext() : nullptr;
}

SurfaceRenderTarget::SurfaceRenderTarget(int16_t width, int16_t height, int32_t color_format,
                                         int32_t layout, int32_t buffer_count, int32_t mip_count,
                                         int32_t usage)
    : Surface(width, height, color_format, layout, usage, buffer_count, mip_count) {}

// Null means only that the object itself could not be allocated. A failed GPU set-up still returns
// the target, with the code kept in GetSetupResult.
SurfaceRenderTarget* SurfaceRenderTarget::Create(int16_t width, int16_t height,
                                                 int32_t color_format, int32_t layout,
                                                 int32_t buffer_count, int32_t depth_format,
                                                 int32_t depth_layout, void* memory,
                                                 int32_t usage) {
  GlobalPtr<SurfaceRenderTarget> made = MakeGlobal<SurfaceRenderTarget>(width, height, color_format, layout, buffer_count, 1, usage);
  if (made == nullptr) return nullptr;
  SurfaceRenderTarget* target = made.Detach();
  target->Build(depth_format, depth_layout, memory);
  return target;
}

void SurfaceRenderTarget::Build(int32_t depth_format, int32_t depth_layout, void* memory) {
  (void)InitOverMemory(memory, 0);
  color_memory_ = memory;
  const int32_t buffers = GetBufferCount();
  // If this allocation fails the pointer stays null, and SetUpColorSurfaces later answers
  // kSurfaceErrorBadState.
  if (buffers > 0) {
    color_records_ = static_cast<uint8_t*>(
        GlobalCalloc(static_cast<size_t>(buffers), kTovRvxColorSurfaceRecordSize));
  }
  // A negative format word means no depth buffer: the depth surface, its record and its memory all
  // stay null.
  if (GetDepthStencilFormat(depth_format) >= 0) {
    if (memory != nullptr) {
      // Each colour buffer is rounded up to a multiple of 512 before the depth memory starts. Two
      // buffers of 1000 bytes take 1024 each, so depth begins at byte 2048.
      const int64_t colour = static_cast<int64_t>(buffers) * ((GetBufferSize() + 511) & ~511);
      depth_memory_ = static_cast<uint8_t*>(memory) + colour;
    }
    // The depth surface gets no memory of its own; the address lives in depth_memory_ and reaches
    // the GPU through SetUpDepthStencil.
    Surface* depth = Surface::SurfaceOverMemory(GetWidth(), GetHeight(), depth_format,
                                                depth_layout, 1, nullptr, 0, 1);
    SetDepthSurface(depth);
    depth_record_ = GlobalCalloc(1, kTovRvxDepthStencilRecordSize);
  }
  if (buffers > 1) (void)SetCurrentBuffer(1);
  // The ends start at the full width and height, one past the last pixel; BeginSceneOn brings them
  // down to the last pixel.
  clip_[0] = 0;
  clip_[1] = 0;
  clip_[2] = GetWidth();
  clip_[3] = GetHeight();
  // Comes last because the set-up reads the colour records, the depth surface, its record and its
  // memory address.
  if (GetUsage() == surface_usage::kRenderTarget) setup_result_ = SetUpGpuObjects();
}

// Stops at the first failure. If only the depth step fails, the render target already made stays
// and is released by the destructor.
int32_t SurfaceRenderTarget::SetUpGpuObjects() {
  int32_t rc = SetUpColorSurfaces();
  if (rc < 0) return rc;
  rc = MakeRenderTarget(kMemoryType);
  if (rc < 0) return rc;
  return SetUpDepthStencil();
}

int32_t SurfaceRenderTarget::SetUpColorSurfaces() {
  GpuDevice& gpu = Gpu();
  const int32_t format_word = GetColorSurfaceFormat(GetFormat());
  const int32_t type_word = GetColorSurfaceType(GetLayout());
  if (format_word < 0 || type_word < 0 || color_records_ == nullptr) {
    return Fail("SurfaceRenderTarget", kSurfaceErrorBadState);
  }
  // Turns the pitch into a row length: a pitch of 2048 with a shift of 5 gives 16384 >> 5 = 512.
  // The product is taken in 64 bits so that it cannot overflow.
  const auto row_length =
      static_cast<uint32_t>((static_cast<int64_t>(GetPitch()) * 8) >> GetShift());
  for (int32_t i = 0; i < GetBufferCount(); ++i) {
    const int32_t rc = gpu.ColorSurfaceInit(
        GetColorSurface(i), static_cast<uint32_t>(format_word), static_cast<uint32_t>(type_word),
        0, 0, static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()), row_length,
        GetBufferPixels(i));
    if (rc < 0) return Fail("SurfaceRenderTarget", rc);
  }
  return kSurfaceOk;
}

// Unlike SetUpColorSurfaces it logs nothing and returns the platform's result as it is. A buffer
// index out of range has no record and gives kSurfaceErrorBadState.
int32_t SurfaceRenderTarget::SetUpColorSurfaceAt(int32_t buffer, uint32_t width, uint32_t height,
                                                 uint32_t row_length, void* address) {
  const int32_t format_word = GetColorSurfaceFormat(GetFormat());
  const int32_t type_word = GetColorSurfaceType(GetLayout());
  void* record = GetColorSurface(buffer);
  if (format_word < 0 || type_word < 0 || record == nullptr) return kSurfaceErrorBadState;
  return Gpu().ColorSurfaceInit(record, static_cast<uint32_t>(format_word),
                                static_cast<uint32_t>(type_word), 0, 0, width, height,
                                row_length, address);
}

// The platform first tells how much memory the target needs, then a block of that size is
// allocated, then the target is created in it. Each step runs only if the one before succeeded.
int32_t SurfaceRenderTarget::MakeRenderTarget(uint32_t memory_type) {
  GpuDevice& gpu = Gpu();
  TovRvxRenderTargetParams params{};
  params.width = static_cast<uint16_t>(GetWidth());
  params.height = static_cast<uint16_t>(GetHeight());
  params.scene_count = 1;
  params.memory_block = -1;
  uint32_t size = 0;
  int32_t rc = gpu.GetRenderTargetMemSize(&params, &size);
  if (rc >= 0) {
    params.memory_block = gpu.SysmemAllocBlock("TovQelSurfaceRenderTarget", memory_type, size,
                                               nullptr);
    // The call answers either a block id or a negative error, so one value serves as both.
    rc = params.memory_block;
  }
  if (rc >= 0) {
    rc = gpu.CreateRenderTarget(&params, &render_target_);
    // Must be freed here: created_ is still 0, so DestroyRenderTarget would return early and the
    // block would stay allocated.
    if (rc < 0) (void)gpu.SysmemFreeBlock(params.memory_block);
  }
  if (rc < 0) {
    render_target_ = nullptr;
    return Fail("SurfaceRenderTarget", rc);
  }
  created_ = 1;
  return kSurfaceOk;
}

int32_t SurfaceRenderTarget::SetUpDepthStencil() {
  if (GetDepthSurface() == nullptr || depth_record_ == nullptr) return kSurfaceOk;
  return SetUpDepthStencilAt(depth_memory_);
}

int32_t SurfaceRenderTarget::SetUpDepthStencilAt(void* memory) {
  if (GetDepthSurface() == nullptr || depth_record_ == nullptr) return kSurfaceOk;
  const int32_t rc = Gpu().DepthStencilSurfaceInit(
      depth_record_, static_cast<uint32_t>(GetDepthStencilFormat(GetDepthSurface()->GetFormat())),
      0, static_cast<uint32_t>(GetDepthSurface()->GetWidth()), memory);
  return rc < 0 ? Fail("SurfaceRenderTarget", rc) : kSurfaceOk;
}

void SurfaceRenderTarget::DestroyRenderTarget() {
  if (created_ == 0) return;
  GpuDevice& gpu = Gpu();
  // The block id is not kept in this object but read back from the render target, so the query has
  // to come before the handle is dropped. Starting at -1 means nothing is freed if no id is
  // written.
  int32_t block = -1;
  (void)gpu.GetInfoA(render_target_, &block);
  (void)gpu.QueryC(render_target_);
  if (block >= 0) (void)gpu.SysmemFreeBlock(block);
  render_target_ = nullptr;
  created_ = 0;
}

// The render target goes before the records are freed. The pixel memory passed to Create is not
// released here.
SurfaceRenderTarget::~SurfaceRenderTarget() {
  SetDepthSurface(nullptr);
  DestroyRenderTarget();
  GlobalFree(depth_record_);
  GlobalFree(color_records_);
}

void* SurfaceRenderTarget::GetColorSurface(int32_t buffer) const {
  if (color_records_ == nullptr || buffer < 0 || buffer >= GetBufferCount()) return nullptr;
  return color_records_ + static_cast<size_t>(buffer) * kTovRvxColorSurfaceRecordSize;
}

int32_t SurfaceRenderTarget::ResetTexture() { return SetUpTextureRecord(0); }

int32_t SurfaceRenderTarget::BeginScene(uint32_t flags) {
  return BeginSceneOn(render_target_, nullptr, GetColorSurface(GetCurrentBuffer()), depth_record_,
                      flags);
}

int32_t SurfaceRenderTarget::BeginSceneOn(TovRvxRenderTarget* target, void* sync, void* color,
                                          void* depth, uint32_t flags) {
  TovRvxContext* gpu_context = GpuContext();
  if (gpu_context == nullptr) return kSurfaceErrorNoContext;
  // With an override handle there may be no Qgl context, and the scene then opens without setting
  // a viewport.
  if (QglContext* context = QglContext::Get()) {
    const int32_t whole[4] = {0, 0, GetWidth(), GetHeight()};
    context->SetViewport(whole);
  }
  GpuDevice& gpu = Gpu();
  // Limits are applied here and not when the rectangle is stored, so GetClipRect still returns the
  // values as given. On a surface 960 wide, a stored range of -5 to 960 becomes 0 to 959. A null
  // colour record skips the clip.
  if (color != nullptr) {
    (void)gpu.ColorSurfaceSetClip(
        color, static_cast<uint32_t>(std::max(0, clip_[0])),
        static_cast<uint32_t>(std::max(0, clip_[1])),
        static_cast<uint32_t>(std::min<int32_t>(clip_[2], GetWidth() - 1)),
        static_cast<uint32_t>(std::min<int32_t>(clip_[3], GetHeight() - 1)));
  }
  const int32_t rc =
      gpu.BeginScene(gpu_context, flags, target, nullptr, nullptr, sync, color, depth);
  return rc < 0 ? rc : kSurfaceOk;
}

int32_t SurfaceRenderTarget::EndScene(const void* a, const void* b, const void* /*c*/) {
  TovRvxContext* gpu_context = GpuContext();
  if (gpu_context == nullptr) return kSurfaceErrorNoContext;
  const int32_t rc = Gpu().EndScene(gpu_context, a, b);
  return rc < 0 ? rc : kSurfaceOk;
}

void SurfaceRenderTarget::SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                      uint8_t apply) {
  clip_[0] = x0;
  clip_[1] = y0;
  clip_[2] = x1;
  clip_[3] = y1;
  QglContext* context = QglContext::Get();
  // Unless this target has an open scene in the context, the rectangle just waits for the next
  // BeginScene.
  if (apply == 0 || context == nullptr || !context->SceneOpen() ||
      context->GetCurrentTargetSurface() != this) {
    return;
  }
  // The restart goes through the context, not this object's own methods, so that the context's
  // view of the open scene stays in step. The new scene begins with flags 0.
  context->EndScene(nullptr, 1);
  context->BeginScene(0);
}

int32_t SurfaceRenderTarget::SetRegionClip(uint8_t apply, float x0, float y0, float x1,
                                           float y1) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  auto round = [](float v) { return static_cast<int32_t>(std::lround(v)); };
  // The inner max keeps the upper bound from falling below 0 on an empty surface, since std::clamp
  // needs ordered bounds. With a width of 960, an x0 of 10.5 becomes 11 and an x1 of 100.5 becomes
  // 101 - 1 = 100.
  region_[0] = std::clamp(round(x0), 0, std::max(0, w - 1));
  region_[1] = std::clamp(round(y0), 0, std::max(0, h - 1));
  region_[2] = std::clamp(round(x1) - 1, 0, std::max(0, w - 1));
  region_[3] = std::clamp(round(y1) - 1, 0, std::max(0, h - 1));
  // The region is already stored by now, so GetRegionClip shows it even when nothing is sent or
  // there is no GPU context.
  if (apply == 0) return kSurfaceOk;
  TovRvxContext* gpu_context = GpuContext();
  if (gpu_context == nullptr) return kSurfaceErrorNoContext;
  const int32_t rc = Gpu().SetRegionClip(
      gpu_context, 0x80000000u, static_cast<uint32_t>(region_[0]),
      static_cast<uint32_t>(region_[1]), static_cast<uint32_t>(region_[2]),
      static_cast<uint32_t>(region_[3]));
  return rc < 0 ? rc : kSurfaceOk;
}

}  // namespace qel
