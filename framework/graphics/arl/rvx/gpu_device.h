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

  // ---- Host calls -------------------------------------------------------------
  // The CPU wrote the range (texels or a colour table).
  virtual void NotifyCpuWrite(const void* address, size_t size) = 0;
  // The CPU is about to read the range.
  virtual void SyncForCpu(const void* address, size_t size) = 0;
};

// The device the layer uses: the platform's unless a test put another in
// place. Null puts the platform's back.
GpuDevice& Gpu();
void SetGpuDevice(GpuDevice* device);

}  // namespace qel
