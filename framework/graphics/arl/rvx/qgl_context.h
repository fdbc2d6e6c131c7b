// The single GPU context of the Qgl layer over the GPU library.
//
// Graphics start-up creates it once after GraphMem::Init and destroys it
// before GraphMem::Term; everything that draws reaches it through
// QglContext::Get, which is already valid while Init runs. Init sets up the
// GPU memory (the ring-buffer block and its three rings, the fragment USSE
// ring, the shader patcher's three blocks), the GPU context and the shader
// patcher, picks the data heap of the "default" buffer allocator, makes the
// owned objects (clear pass, sequential index buffer, render-target pool,
// frame-buffer copy) and the three default textures. Every allocation and
// platform result is checked: a failure undoes what Init made, logs and
// answers a negative code, and Create then destroys the context again.
// The context takes no lock: it lives on the thread of the main loop.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/matrix_stack.h"
#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {

class ClearBase;
class FrameBufferCopy;
class FramebufferObject;
class QglIndexBuffer;
class QglRenderTargetPool;
class QglVertexLayout;
class Surface;

struct QglContextParams {
  int32_t ring_buffer_size = 0;
  int32_t mode = 0;  // 4: the start-up mode that also sets the graphics system flag
};

struct QglViewportEntry {
  int32_t viewport[4] = {};
  int32_t scissor[4] = {};
};

struct QglRingSizes {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
};

class QglContext : public GlobalHeapObject {
 public:
  static constexpr uint32_t kLayoutKinds = 34;
  static constexpr uint32_t kLayoutSlots = 4;
  static constexpr uint32_t kHostMemorySize = 2048;
  static constexpr uint32_t kFirstRingSize = 131072;
  static constexpr uint32_t kFragmentUsseRingSize = 16384;
  static constexpr uint32_t kPatcherBufferSize = 262144;
  static constexpr uint32_t kPatcherUsseSize = 65536;
  static constexpr uint32_t kSequentialIndexBytes = 131072;

  // Publishes the context, runs Init and answers its result.
  [[nodiscard]] static int32_t Create(const QglContextParams* params);
  static void Destroy();
  static QglContext* Get();

  // The three ring sizes of a ring-buffer size S.
  static QglRingSizes RingSizes(int32_t ring_buffer_size);

  void GetDefaultAllocator(SharedRef<QglBufferAllocator>* out) const { *out = allocator_; }

  MatrixStack& Projection() { return projection_; }
  MatrixStack& Model() { return model_; }
  MatrixStack& View() { return view_; }
  MatrixStack& Texture() { return texture_; }

  const SharedRef<QglTexture>& WhiteTexture() const { return default_textures_[0]; }
  const SharedRef<QglTexture>& SecondSolidTexture() const { return default_textures_[1]; }
  const SharedRef<QglTexture>& NoiseTexture() const { return default_textures_[2]; }
  QglIndexBuffer* SequentialIndexBuffer() const { return index_buffer_; }
  TovRvxContext* GetGpuContext() const { return gpu_context_; }
  const TovRvxContextParams& GetContextParams() const { return params_; }
  TovRvxShaderPatcher* GetPatcher() const;
  uint32_t GetViewportDepth() const { return viewport_depth_; }
  uint32_t GetTargetDepth() const { return target_depth_; }
  const float* GetDrawColour() const { return draw_colour_; }
  uint8_t GetColourMask() const { return colour_mask_; }

  // Render-state entry points that surfaces use; the state is kept here and
  // sent by the render-state code.
  void SetColorMask(uint8_t mask) { colour_mask_ = mask; }
  void SetDepthWrite(uint32_t faces, bool on) { depth_write_faces_ = on ? faces : 0; }
  void SetClearColor(const float colour[4]);
  void Clear(uint32_t flags) { last_clear_flags_ = flags; }
  [[nodiscard]] int32_t SetCurrentTarget(Surface* surface);
  Surface* GetCurrentTargetSurface() const { return current_target_surface_; }

 private:
  QglContext();
  ~QglContext();
  [[nodiscard]] int32_t Init(const QglContextParams& params);
  void Term();
  // Undoes whatever Init made so far (Term's order, skipping what is not there).
  void Release();

  MatrixStack projection_{"Projection", 8};
  MatrixStack model_{"Model", 32};
  MatrixStack view_{"View", 8};
  MatrixStack texture_{"Texture", 4};
  uint32_t viewport_depth_ = 1;
  QglViewportEntry viewports_[6];
  SharedRef<QglVertexLayout> layout_cache_[kLayoutKinds][kLayoutSlots];
  void* vertex_program_ = nullptr;
  void* fragment_program_ = nullptr;
  uint32_t program_use_bits_ = 0;
  SharedRef<TovRvxShaderPatcher*> patcher_;
  SharedRef<QglTexture> default_textures_[3];
  uint32_t target_depth_ = 1;
  FramebufferObject* targets_[8] = {};
  TovRvxContextParams params_{};
  TovRvxContext* gpu_context_ = nullptr;
  FramebufferObject* current_target_ = nullptr;
  Surface* current_target_surface_ = nullptr;
  int32_t current_region_[4] = {};
  ClearBase* clear_ = nullptr;
  FrameBufferCopy* frame_buffer_copy_ = nullptr;
  QglRenderTargetPool* render_target_pool_ = nullptr;
  QglIndexBuffer* index_buffer_ = nullptr;
  uint8_t blending_ = 0;
  uint8_t colour_mask_ = 15;
  uint8_t blend_operations_ = 0x11;
  uint8_t colour_factors_ = 0x54;
  uint8_t alpha_factors_ = 0x01;
  uint8_t depth_test_ = 1;
  uint32_t depth_write_faces_ = 0;
  uint32_t last_clear_flags_ = 0;
  float clear_colour_[4] = {};
  float draw_colour_[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  uint64_t time_base_ = 0;
  float frame_delta_ = 0.0f;
  SharedRef<QglBufferAllocator> allocator_;

  // GPU memory that Init took (also kept process-wide on the console).
  void* ring_block_ = nullptr;
  SharedRef<GraphMemHeap> ring_heap_;
  void* rings_[3] = {};
  void* fragment_usse_ring_ = nullptr;
  void* host_memory_ = nullptr;
  void* patcher_buffer_ = nullptr;
  void* patcher_vertex_usse_ = nullptr;
  void* patcher_fragment_usse_ = nullptr;
  SharedRef<GraphMemHeap> data_heap_;
  TovRvxPatcherParams patcher_params_{};
};

}  // namespace qel
