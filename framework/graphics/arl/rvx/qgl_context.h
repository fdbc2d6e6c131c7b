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
class PatchedProgram;
class QglIndexBuffer;
class QglRenderTargetPool;
class QglVertexLayout;
class Surface;

// Two platform notification records, one after the other, as EndScene
// hands them on.
struct QglSceneNotification {
  const void* first = nullptr;
  const void* second = nullptr;
};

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
  void SetDrawColour(const float colour[4]);
  uint8_t GetColourMask() const { return colour_mask_; }
  QglRenderTargetPool* GetRenderTargetPool() const { return render_target_pool_; }

  // ---- Viewports and scissor (rectangles x0, y0, x1, y1 with y up) ---------------
  // The top entry's viewport; applied at once while a scene is set up.
  void SetViewport(const int32_t rect[4]);
  // The top entry's scissor; it takes effect at the next scene set-up.
  void SetScissor(const int32_t rect[4]);
  const QglViewportEntry& TopViewport() const { return viewports_[viewport_depth_ - 1]; }
  // A push copies the top (nothing at depth 6); a pop stops at depth 1.
  void PushViewport();
  void PopViewport();

  // ---- Targets and scenes -------------------------------------------------------------
  // The bound target surface; its region comes from the render target's clip
  // corners. A change ends an open scene (no notification) and forgets it.
  [[nodiscard]] int32_t SetCurrentTarget(Surface* surface);
  Surface* GetCurrentTargetSurface() const { return current_target_surface_; }
  void SetGpuTarget(FramebufferObject* target);
  FramebufferObject* GetGpuTarget() const { return current_target_; }
  // Opens a scene on the current target, or keeps the open one when the
  // target has not changed; applies the top viewport either way.
  void BeginScene(uint32_t flags);
  // Closes the scene when `end` is non-zero; else it stays open and set up.
  void EndScene(const QglSceneNotification* notification, uint8_t end);
  // Ends the open scene, if any, without notifications.
  void FlushScene();
  bool SceneBegun() const { return scene_begun_ != 0; }
  bool SceneSetUp() const { return scene_set_up_ != 0; }
  bool SceneOpen() const { return open_target_ != nullptr || open_surface_ != nullptr; }
  int32_t GetOpenWidth() const { return open_width_; }
  int32_t GetOpenHeight() const { return open_height_; }

  // ---- Capabilities and per-face state -------------------------------------------------
  // 0 blending, 3 depth test, 4 scissor test, 8 to 10 the GPU's switches;
  // other numbers do nothing.
  void Enable(uint32_t capability);
  void Disable(uint32_t capability);
  // Face masks: bit 0 front, bit 1 back.
  void SetDepthFunc(uint32_t compare, uint32_t faces);
  void SetDepthWrite(uint8_t enable, uint32_t faces);
  void SetCullMode(uint32_t mode);
  void SetTwoSidedState(uint32_t value, uint32_t faces);
  // Red, green, blue, alpha: mask bits 1, 2, 3 and 0.
  void SetColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  void SetBlendFactors(uint32_t source_colour, uint32_t destination_colour, uint32_t source_alpha,
                       uint32_t destination_alpha);
  void SetBlendEquation(uint32_t colour, uint32_t alpha);
  // What a fragment bind builds its blend record from.
  TovRvxBlendInfo GetBlendInfo() const;
  bool IsEnabled(uint32_t capability) const;
  uint32_t GetDepthFunc(int face) const { return depth_func_[face]; }

  // The clear pass's colour.
  void SetClearColor(const float colour[4]);
  // Fills the current target with the clear colour when flag value 4 is
  // set (the clear pass); other bits are ignored.
  void Clear(uint32_t flags);
  uint32_t GetLastClearFlags() const { return last_clear_flags_; }

  // ---- The frame-buffer copy --------------------------------------------------------
  // The texture over the bound target surface's current buffer (flag bit 0
  // clear) or its other buffer (bit 0 set); null before any target surface
  // was bound.
  SharedRef<QglTexture>* UnbindTarget(uint32_t flags);
  // Copies the bound target surface's current buffer into `texture`, scaled
  // to its size.
  void BindTarget(const SharedRef<QglTexture>& texture);
  // A surface that goes: the frame-buffer copy stops aliasing it.
  void ForgetSurface(const Surface* surface);
  ClearBase* GetClearPass() const { return clear_; }
  FrameBufferCopy* GetFrameBufferCopy() const { return frame_buffer_copy_; }
  void ReserveRenderTargets(int32_t width, int32_t height, uint32_t flags, uint32_t count);

  // ---- Frame step and queries of the bound target surface ------------------------------
  void FrameTimeDelta();
  float GetFrameDelta() const { return frame_delta_; }
  // 0x3200 swizzled, 0x2A00 tiled, 0x2600 any other layout.
  uint32_t GetTargetSurfaceType() const;
  void GetTargetSize(int32_t size[2]) const;
  // Row pitch / bytes per pixel and height; 0x80AF2201 (nothing written)
  // for a format without bytes per pixel or no bound surface.
  [[nodiscard]] int32_t GetTargetBytesPerPixel(int32_t out[2]) const;
  int32_t GetTargetFormat() const;

  // ---- GPU target stack -------------------------------------------------------------------
  void PushTargetStack();
  void SetTargetStackTop(FramebufferObject* target);
  void PopTargetStack();
  FramebufferObject* TargetStackTop() const { return targets_[target_depth_ - 1]; }
  // Binds level `level` of `texture` as slot `slot` of `target`, which
  // becomes the current target (viewport and scissor (0, 0, level size)).
  void PushTargetLevel(FramebufferObject* target, const SharedRef<QglTexture>& texture,
                       uint32_t level, uint32_t slot);
  void PopTargetLevel();

  // ---- Draws ----------------------------------------------------------------------------
  // `count` vertices from `first` through the sequential index buffer.
  [[nodiscard]] int32_t DrawIndexed(uint32_t primitive, uint32_t first, uint32_t count);
  // What every draw does after its platform call: both program-use bits
  // set, the bound target surface marked drawn.
  void AfterDraw();
  // The stream mask of the layout whose quad a full-screen pass has bound,
  // 0 between draws; kept for inspection only, no draw reads it.
  void SetRecordedStreamMask(uint32_t mask) { recorded_stream_mask_ = mask; }
  uint32_t GetRecordedStreamMask() const { return recorded_stream_mask_; }

  // ---- Programs ---------------------------------------------------------------------------
  static constexpr uint32_t kFragmentUseBit = 1;
  static constexpr uint32_t kVertexUseBit = 2;
  PatchedProgram* GetCurrentVertexProgram() const { return vertex_program_; }
  PatchedProgram* GetCurrentFragmentProgram() const { return fragment_program_; }
  void SetCurrentVertexProgram(PatchedProgram* program) { vertex_program_ = program; }
  void SetCurrentFragmentProgram(PatchedProgram* program) { fragment_program_ = program; }
  uint32_t GetProgramUseBits() const { return program_use_bits_; }
  // The word itself, which the program instances read on every parameter
  // write.
  const uint32_t* ProgramUseBitsWord() const { return &program_use_bits_; }
  void SetProgramUseBits(uint32_t bits) { program_use_bits_ |= bits; }
  void ClearProgramUseBits(uint32_t bits) { program_use_bits_ &= ~bits; }
  const SharedRef<TovRvxShaderPatcher*>& GetPatcherRef() const { return patcher_; }
  SharedRef<QglVertexLayout>* LayoutCache() { return &layout_cache_[0][0]; }

 private:
  friend class GlobalHeapAccess;
  friend struct std::default_delete<QglContext>;
  QglContext();
  ~QglContext();
  [[nodiscard]] int32_t Init(const QglContextParams& params);
  void Term();
  // Undoes whatever Init made so far (Term's order, skipping what is not there).
  void Release();
  void ApplyViewportTransform(const int32_t rect[4], int32_t target_height);
  void SetClipTarget(int32_t width, int32_t height, void* color_surface);
  void ApplyClipRect(const int32_t rect[4]);
  void ApplyTargetScene(uint32_t flags);
  void EndOpenScene(const QglSceneNotification* notification);
  bool OpenSceneDiffers() const;

  MatrixStack projection_{"Projection", 8};
  MatrixStack model_{"Model", 32};
  MatrixStack view_{"View", 8};
  MatrixStack texture_{"Texture", 4};
  uint32_t viewport_depth_ = 1;
  QglViewportEntry viewports_[6];
  SharedRef<QglVertexLayout> layout_cache_[kLayoutKinds][kLayoutSlots];
  PatchedProgram* vertex_program_ = nullptr;
  PatchedProgram* fragment_program_ = nullptr;
  uint32_t program_use_bits_ = 0;
  SharedRef<TovRvxShaderPatcher*> patcher_;
  SharedRef<QglTexture> default_textures_[3];
  uint32_t target_depth_ = 1;
  FramebufferObject* targets_[8] = {};
  TovRvxContextParams params_{};
  TovRvxContext* gpu_context_ = nullptr;
  FramebufferObject* current_target_ = nullptr;
  Surface* current_target_surface_ = nullptr;  // holds one reference
  int32_t current_region_[4] = {};
  FramebufferObject* open_target_ = nullptr;
  Surface* open_surface_ = nullptr;  // holds one reference
  int32_t open_region_[4] = {};
  int32_t open_width_ = 0;
  int32_t open_height_ = 0;
  void* open_color_surface_ = nullptr;
  uint8_t scene_begun_ = 0;
  uint8_t scene_set_up_ = 0;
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
  uint8_t scissor_test_ = 0;
  uint8_t switches_[3] = {};  // capabilities 8, 9 and 10
  uint32_t depth_func_[2] = {};
  uint8_t depth_write_[2] = {};
  uint32_t face_mode_ = 0;
  uint32_t two_sided_[2] = {};
  uint32_t last_clear_flags_ = 0;
  float clear_colour_[4] = {};
  float draw_colour_[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  uint32_t recorded_stream_mask_ = 0;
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
