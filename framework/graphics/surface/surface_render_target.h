// A surface the GPU can draw into.
//
// Besides its colour buffers it owns one colour-surface record per buffer,
// a platform render target sized for the surface, and, for depth formats 100
// and 101, a depth-stencil record over a memory-less depth surface whose
// memory follows the colour buffers. The context binds it as the current
// target (Surface::BeginDraw) and opens scenes on it through BeginScene and
// EndScene. The GPU context handle of every call is the process-wide
// override when one is set, else the Qgl context's; with neither the calls
// answer 0x80AF2205.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"

struct TovRvxContext;
struct TovRvxRenderTarget;

namespace qel {

class SurfaceRenderTarget : public Surface {
 public:
  static constexpr uint32_t kMemoryType = 0x0C208060;

  // Colour buffers over `memory` (buffer count x buffer size, then the
  // depth buffer); usage 1 sets up the GPU objects.
  static SurfaceRenderTarget* Create(int16_t width, int16_t height, int32_t color_format,
                                     int32_t layout, int32_t buffer_count, int32_t depth_format,
                                     int32_t depth_layout, void* memory, int32_t usage);
  ~SurfaceRenderTarget() override;

  void MarkDrawn() override {}
  [[nodiscard]] int32_t ResetTexture() override;
  SurfaceRenderTarget* AsRenderTarget() override { return this; }

  // Opens a GPU scene on the current buffer: viewport (0, 0, width, height),
  // the clip rectangle on the buffer's colour record, then the platform's
  // begin-scene; a negative platform result is answered.
  [[nodiscard]] virtual int32_t BeginScene(uint32_t flags);
  // The same with explicit GPU objects; `sync` is the buffer's sync object.
  [[nodiscard]] int32_t BeginSceneOn(TovRvxRenderTarget* target, void* sync, void* color,
                                     void* depth, uint32_t flags);
  // Closes the GPU scene with the two notifications (the third word is not
  // handed on).
  [[nodiscard]] virtual int32_t EndScene(const void* a, const void* b, const void* c);

  // Stores the clip rectangle; with `apply` set, a scene open on this
  // target is ended and begun again so that it takes effect.
  void SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t apply);
  const int32_t* GetClipRect() const { return clip_; }
  // Rounds half away from zero and clamps into the surface (the ends are
  // inclusive: x1 - 1, y1 - 1); with `apply` set the region goes to the
  // GPU context with mode 0x80000000.
  [[nodiscard]] int32_t SetRegionClip(uint8_t apply, float x0, float y0, float x1, float y1);
  const int32_t* GetRegionClip() const { return region_; }

  void* GetColorSurface(int32_t buffer) const;
  void* GetDepthStencilRecord() const { return depth_record_; }
  TovRvxRenderTarget* GetRenderTargetHandle() const { return render_target_; }
  bool RenderTargetCreated() const { return created_ != 0; }
  void* GetDepthMemory() const { return depth_memory_; }
  // Sets up the GPU objects of usage 1 for a target made with another usage;
  // the result is also kept as GetSetupResult.
  [[nodiscard]] int32_t MakeGpuObjects() { return setup_result_ = SetUpGpuObjects(); }
  // The result of the colour-surface set-up at construction.
  int32_t GetSetupResult() const { return setup_result_; }

  // A handle that takes the place of the Qgl context's (null clears).
  static void SetGpuContextOverride(TovRvxContext* context);
  // The handle the calls use; null with neither.
  static TovRvxContext* GpuContext();

 protected:
  friend class GlobalHeapAccess;
  SurfaceRenderTarget(int16_t width, int16_t height, int32_t color_format, int32_t layout,
                      int32_t buffer_count, int32_t mip_count, int32_t usage);
  void Build(int32_t depth_format, int32_t depth_layout, void* memory);

  // The GPU objects of usage 1, in order: colour surfaces, the render target
  // (memory type 0x0C208060), the depth-stencil record.
  int32_t SetUpGpuObjects();
  // Every buffer's colour surface over its pixels.
  int32_t SetUpColorSurfaces();
  // One buffer's colour surface over other memory with its own size.
  int32_t SetUpColorSurfaceAt(int32_t buffer, uint32_t width, uint32_t height,
                              uint32_t row_length, void* address);
  // A render target of the surface's size in a block of the memory type.
  int32_t MakeRenderTarget(uint32_t memory_type);
  void DestroyRenderTarget();
  // The depth-stencil record over the depth memory (or other memory); 0
  // without a depth surface.
  int32_t SetUpDepthStencil();
  int32_t SetUpDepthStencilAt(void* memory);

 private:
  uint8_t* color_records_ = nullptr;  // buffer count records of kTovRvxColorSurfaceRecordSize
  TovRvxRenderTarget* render_target_ = nullptr;
  void* depth_record_ = nullptr;
  uint32_t created_ = 0;
  void* color_memory_ = nullptr;
  void* depth_memory_ = nullptr;
  int32_t clip_[4] = {};
  int32_t region_[4] = {};
  int32_t setup_result_ = 0;
};

}  // namespace qel
