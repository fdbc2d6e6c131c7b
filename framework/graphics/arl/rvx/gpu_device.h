// The Qgl layer's one door to the GPU library and to the named memory
// blocks that graphics memory and surface pools take.
//
// Each method is one platform call of the same name and answers its result
// unchanged: 0 (or a non-negative id or value where said) on success, the
// platform's negative code on failure, out arguments untouched then. Every
// call is synchronous. The layer reads a result only where its own rules
// say so; the others are passed through.
//
// The real implementation (rvx_gpu_device.cc) calls the platform; tests put
// a recording fake in place (tests/framework/graphics/fake_gpu_device.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/gpu/tov_rvx.h"

namespace qel {

// What the 20-byte option record of a memory block says: its attribute
// word. A block asked for with the open-by-name attribute (0x01000200)
// attaches to the existing block of the same name.
struct SysmemBlockOptions {
  uint32_t attribute = 0;
};

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;

  // ---- Named memory blocks --------------------------------------------------
  // A block id (> 0), or a negative code.
  [[nodiscard]] virtual int32_t SysmemAllocBlock(const char* name, uint32_t memory_type,
                                                 uint32_t size,
                                                 const SysmemBlockOptions* options) = 0;
  [[nodiscard]] virtual int32_t SysmemGetBlockBase(int32_t block_id, void** base) = 0;
  [[nodiscard]] virtual int32_t SysmemFreeBlock(int32_t block_id) = 0;

  // ---- GPU memory mapping ---------------------------------------------------
  [[nodiscard]] virtual int32_t MapMemory(void* base, uint32_t size, uint32_t attribute) = 0;
  [[nodiscard]] virtual int32_t MapMemoryE(void* base, uint32_t size, uint32_t* offset) = 0;
  [[nodiscard]] virtual int32_t MapMemoryD(void* base, uint32_t size, uint32_t* offset) = 0;
  [[nodiscard]] virtual int32_t UnmapMemory(void* base) = 0;
  [[nodiscard]] virtual int32_t UnmapMemoryD(void* base) = 0;
  [[nodiscard]] virtual int32_t UnmapMemoryE(void* base) = 0;

  // ---- Library start ---------------------------------------------------------
  [[nodiscard]] virtual int32_t Initialize(const TovRvxInitializeParams* params,
                                           uint32_t parameter_buffer_size, uint32_t word2,
                                           uint32_t word3) = 0;
  [[nodiscard]] virtual int32_t Terminate() = 0;

  // ---- Sync objects and the display queue -------------------------------------
  [[nodiscard]] virtual int32_t SyncObjectCreate(TovRvxSyncObject** sync) = 0;
  [[nodiscard]] virtual int32_t SyncObjectDestroy(TovRvxSyncObject* sync) = 0;
  // The library runs the display callback given at Initialize with its copy
  // of `record`, later and on a thread of its own.
  [[nodiscard]] virtual int32_t DisplayQueueAddEntry(TovRvxSyncObject* old_sync,
                                                     TovRvxSyncObject* new_sync,
                                                     const void* record) = 0;
  [[nodiscard]] virtual int32_t QueryF(TovRvxContext* context) = 0;
  [[nodiscard]] virtual int32_t RegisterBufferA(uint32_t number, TovRvxSyncObject* sync) = 0;
  [[nodiscard]] virtual int32_t QueryA(TovRvxSyncObject* sync) = 0;
  [[nodiscard]] virtual int32_t RegisterBufferB(uint32_t number, TovRvxSyncObject** sync) = 0;
  [[nodiscard]] virtual int32_t QueryB(uint32_t number) = 0;

  // ---- Context and shader patcher -------------------------------------------
  [[nodiscard]] virtual int32_t CreateContext(const TovRvxContextParams* params,
                                              TovRvxContext** context) = 0;
  [[nodiscard]] virtual int32_t DestroyContext(TovRvxContext* context) = 0;
  [[nodiscard]] virtual int32_t GetContextSize() = 0;
  [[nodiscard]] virtual int32_t Finish(TovRvxContext* context) = 0;
  [[nodiscard]] virtual int32_t PatcherCreate(const TovRvxPatcherParams* params,
                                              TovRvxShaderPatcher** patcher) = 0;
  [[nodiscard]] virtual int32_t PatcherDestroy(TovRvxShaderPatcher* patcher) = 0;

  // ---- Texture records (kTovRvxTextureRecordSize bytes each) ------------------
  [[nodiscard]] virtual int32_t TextureInitA(void* record, const void* address, uint32_t format,
                                             uint32_t width, uint32_t height, uint32_t levels,
                                             uint32_t row_length) = 0;
  [[nodiscard]] virtual int32_t TextureInitB(void* record, const void* address, uint32_t format,
                                             uint32_t width, uint32_t height,
                                             uint32_t levels) = 0;
  [[nodiscard]] virtual int32_t TextureInitD(void* record, const void* address, uint32_t format,
                                             uint32_t width, uint32_t height,
                                             uint32_t levels) = 0;
  [[nodiscard]] virtual int32_t TextureInitG(void* record, const void* address, uint32_t format,
                                             uint32_t width, uint32_t height,
                                             uint32_t stride) = 0;
  [[nodiscard]] virtual int32_t TextureSetMipMode(void* record, uint32_t mode) = 0;
  [[nodiscard]] virtual int32_t TextureSetFilterA(void* record, uint32_t filter) = 0;
  [[nodiscard]] virtual int32_t TextureSetFilterB(void* record, uint32_t filter) = 0;
  [[nodiscard]] virtual int32_t TextureSetAddrModeA(void* record, uint32_t mode) = 0;
  [[nodiscard]] virtual int32_t TextureSetAddrModeB(void* record, uint32_t mode) = 0;
  [[nodiscard]] virtual int32_t TextureSetLodBias(void* record, uint32_t code) = 0;
  [[nodiscard]] virtual int32_t TextureSetPalette(void* record, const void* palette) = 0;

  // ---- Programs and the shader patcher ---------------------------------------------
  [[nodiscard]] virtual int32_t PatcherRegisterProgram(TovRvxShaderPatcher* patcher,
                                                       const void* blob, uint32_t* id) = 0;
  [[nodiscard]] virtual int32_t PatcherUnregisterProgram(TovRvxShaderPatcher* patcher,
                                                         uint32_t id) = 0;
  // Null for an id not registered.
  virtual TovRvxProgram* PatcherGetProgram(uint32_t id) = 0;
  // Null when the program has no such parameter.
  virtual const TovRvxParameter* ProgramFindParameter(const TovRvxProgram* program,
                                                      const char* name) = 0;
  virtual const TovRvxParameter* ProgramFindParameterB(const TovRvxProgram* program,
                                                       uint32_t semantic, uint32_t index) = 0;
  virtual int32_t ParameterGetResourceIndex(const TovRvxParameter* parameter) = 0;
  virtual int32_t ParameterQueryA(const TovRvxParameter* parameter) = 0;
  [[nodiscard]] virtual int32_t PatcherCreateVertexProgram(
      TovRvxShaderPatcher* patcher, uint32_t id, const TovRvxVertexAttribute* attributes,
      uint32_t attribute_count, const TovRvxVertexStream* streams, uint32_t stream_count,
      TovRvxVertexProgram** program) = 0;
  [[nodiscard]] virtual int32_t PatcherCreateFragmentProgram(
      TovRvxShaderPatcher* patcher, uint32_t id, uint32_t output, uint32_t mode,
      const TovRvxBlendInfo* blend, const TovRvxProgram* vertex_program,
      TovRvxFragmentProgram** program) = 0;
  virtual const TovRvxProgram* PatcherGetVertexProgram(const TovRvxVertexProgram* program) = 0;
  [[nodiscard]] virtual int32_t PatcherReleaseVertexProgram(TovRvxShaderPatcher* patcher,
                                                            TovRvxVertexProgram* program) = 0;
  [[nodiscard]] virtual int32_t PatcherReleaseFragmentProgram(TovRvxShaderPatcher* patcher,
                                                              TovRvxFragmentProgram* program) = 0;

  // ---- Drawing ------------------------------------------------------------------------
  [[nodiscard]] virtual int32_t SetVertexProgram(TovRvxContext* context,
                                                 const TovRvxVertexProgram* program) = 0;
  [[nodiscard]] virtual int32_t SetFragmentProgram(TovRvxContext* context,
                                                   const TovRvxFragmentProgram* program) = 0;
  [[nodiscard]] virtual int32_t ReserveVertexDefaultUniformBuffer(TovRvxContext* context,
                                                                  void** buffer) = 0;
  [[nodiscard]] virtual int32_t ReserveFragmentDefaultUniformBuffer(TovRvxContext* context,
                                                                    void** buffer) = 0;
  [[nodiscard]] virtual int32_t SetUniformDataF(void* buffer, const TovRvxParameter* parameter,
                                                uint32_t offset, uint32_t count,
                                                const float* data) = 0;
  [[nodiscard]] virtual int32_t SetTextureA(TovRvxContext* context, uint32_t unit,
                                            const void* record) = 0;
  [[nodiscard]] virtual int32_t SetTextureB(TovRvxContext* context, uint32_t unit,
                                            const void* record) = 0;
  [[nodiscard]] virtual int32_t SetVertexStream(TovRvxContext* context, uint32_t stream,
                                                const void* address) = 0;
  [[nodiscard]] virtual int32_t Draw(TovRvxContext* context, uint32_t primitive,
                                     uint32_t index_format, const void* indices,
                                     uint32_t count) = 0;
  [[nodiscard]] virtual int32_t DrawInstanced(TovRvxContext* context, uint32_t primitive,
                                              uint32_t index_format, const void* indices,
                                              uint32_t count, uint32_t instances) = 0;

  // ---- Render state -------------------------------------------------------------------
  // `which` is the call's letter: 'A' .. 'H' for tovRvxSetStateA .. H, 'I' for
  // tovRvxQueryI, 'T' for tovRvxSetTransformB.
  [[nodiscard]] virtual int32_t SetState(TovRvxContext* context, char which, uint32_t value) = 0;
  [[nodiscard]] virtual int32_t SetViewport(TovRvxContext* context, float x_offset, float x_scale,
                                            float y_offset, float y_scale, float z_offset,
                                            float z_scale) = 0;
  [[nodiscard]] virtual int32_t SetRegionClip(TovRvxContext* context, uint32_t mode, uint32_t x0,
                                              uint32_t y0, uint32_t x1, uint32_t y1) = 0;

  // ---- Surfaces, render targets and scenes ----------------------------------------------
  [[nodiscard]] virtual int32_t ColorSurfaceInit(void* record, uint32_t format, uint32_t type,
                                                 uint32_t mode_a, uint32_t mode_b,
                                                 uint32_t width, uint32_t height, uint32_t stride,
                                                 void* data) = 0;
  [[nodiscard]] virtual int32_t ColorSurfaceSetClip(void* record, uint32_t x0, uint32_t y0,
                                                    uint32_t x1, uint32_t y1) = 0;
  [[nodiscard]] virtual int32_t DepthStencilSurfaceInit(void* record, uint32_t format,
                                                        uint32_t type, uint32_t stride,
                                                        void* data) = 0;
  [[nodiscard]] virtual int32_t TextureSetModeA(void* record, uint32_t mode) = 0;
  [[nodiscard]] virtual int32_t TextureSetModeB(void* record, uint32_t mode) = 0;
  [[nodiscard]] virtual int32_t GetRenderTargetMemSize(const TovRvxRenderTargetParams* params,
                                                       uint32_t* size) = 0;
  [[nodiscard]] virtual int32_t CreateRenderTarget(const TovRvxRenderTargetParams* params,
                                                   TovRvxRenderTarget** target) = 0;
  [[nodiscard]] virtual int32_t GetInfoA(const TovRvxRenderTarget* target,
                                         int32_t* memory_block) = 0;
  // Destroys the render target.
  [[nodiscard]] virtual int32_t QueryC(TovRvxRenderTarget* target) = 0;
  [[nodiscard]] virtual int32_t BeginScene(TovRvxContext* context, uint32_t flags,
                                           const TovRvxRenderTarget* target, const void* word_a,
                                           const void* word_b, void* sync,
                                           const void* color_surface,
                                           const void* depth_stencil_surface) = 0;
  [[nodiscard]] virtual int32_t EndScene(TovRvxContext* context, const void* notification_a,
                                         const void* notification_b) = 0;

  // ---- Host calls -------------------------------------------------------------
  // The CPU wrote the range (texels or a colour table).
  virtual void NotifyCpuWrite(const void* address, size_t size) = 0;
  // The CPU is about to read the range.
  virtual void SyncForCpu(const void* address, size_t size) = 0;
};

namespace gpu_internal {
// The device a test put in place, null for the platform's; and the
// platform's own (made on first use).
extern std::atomic<GpuDevice*> g_device;
GpuDevice& PlatformDevice();
}  // namespace gpu_internal

// The device the layer uses: the platform's unless a test put another in
// place. Null puts the platform's back. Inline: every uniform write of a
// draw asks for it.
inline GpuDevice& Gpu() {
  GpuDevice* device = gpu_internal::g_device.load(std::memory_order_acquire);
  return device != nullptr ? *device : gpu_internal::PlatformDevice();
}
void SetGpuDevice(GpuDevice* device);

}  // namespace qel
