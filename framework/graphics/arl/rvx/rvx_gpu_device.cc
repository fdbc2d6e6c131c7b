// The GPU device over the platform's calls, one call per method.
#include <atomic>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "platform/sysmem/tov_sysmem.h"

namespace qel {
namespace {

class RvxGpuDevice final : public GpuDevice {
 public:
  int32_t SysmemAllocBlock(const char* name, uint32_t memory_type, uint32_t size,
                           const SysmemBlockOptions* options) override {
    if (options == nullptr) return tovSysmemAllocBlock(name, memory_type, size, nullptr);
    TovSysmemOptions record{};
    record.size = sizeof(record);
    record.attr = options->attribute;
    return tovSysmemAllocBlock(name, memory_type, size, &record);
  }
  int32_t SysmemGetBlockBase(int32_t block_id, void** base) override {
    return tovSysmemGetBlockBase(block_id, base);
  }
  int32_t SysmemFreeBlock(int32_t block_id) override { return tovSysmemFreeBlock(block_id); }

  int32_t MapMemory(void* base, uint32_t size, uint32_t attribute) override {
    return tovRvxMapMemory(base, size, attribute);
  }
  int32_t MapMemoryE(void* base, uint32_t size, uint32_t* offset) override {
    return tovRvxMapMemoryE(base, size, offset);
  }
  int32_t MapMemoryD(void* base, uint32_t size, uint32_t* offset) override {
    return tovRvxMapMemoryD(base, size, offset);
  }
  int32_t UnmapMemory(void* base) override { return tovRvxUnmapMemory(base); }
  int32_t UnmapMemoryD(void* base) override { return tovRvxUnmapMemoryD(base); }
  int32_t UnmapMemoryE(void* base) override { return tovRvxUnmapMemoryE(base); }

  int32_t CreateContext(const TovRvxContextParams* params, TovRvxContext** context) override {
    return tovRvxCreateContext(params, context);
  }
  int32_t DestroyContext(TovRvxContext* context) override { return tovRvxDestroyContext(context); }
  int32_t GetContextSize() override { return tovRvxGetContextSize(); }
  int32_t Finish(TovRvxContext* context) override { return tovRvxFinish(context); }
  int32_t PatcherCreate(const TovRvxPatcherParams* params,
                        TovRvxShaderPatcher** patcher) override {
    return tovRvxPatcherCreate(params, patcher);
  }
  int32_t PatcherDestroy(TovRvxShaderPatcher* patcher) override {
    return tovRvxPatcherDestroy(patcher);
  }

  int32_t TextureInitA(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels, uint32_t row_length) override {
    return tovRvxTextureInitA(record, address, format, width, height, levels, row_length);
  }
  int32_t TextureInitB(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels) override {
    return tovRvxTextureInitB(record, address, format, width, height, levels);
  }
  int32_t TextureInitD(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t levels) override {
    return tovRvxTextureInitD(record, address, format, width, height, levels);
  }
  int32_t TextureInitG(void* record, const void* address, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t stride) override {
    return tovRvxTextureInitG(record, address, format, width, height, stride);
  }
  int32_t TextureSetMipMode(void* record, uint32_t mode) override {
    return tovRvxTextureSetMipMode(record, mode);
  }
  int32_t TextureSetFilterA(void* record, uint32_t filter) override {
    return tovRvxTextureSetFilterA(record, filter);
  }
  int32_t TextureSetFilterB(void* record, uint32_t filter) override {
    return tovRvxTextureSetFilterB(record, filter);
  }
  int32_t TextureSetAddrModeA(void* record, uint32_t mode) override {
    return tovRvxTextureSetAddrModeA(record, mode);
  }
  int32_t TextureSetAddrModeB(void* record, uint32_t mode) override {
    return tovRvxTextureSetAddrModeB(record, mode);
  }
  int32_t TextureSetLodBias(void* record, uint32_t code) override {
    return tovRvxTextureSetLodBias(record, code);
  }
  int32_t TextureSetPalette(void* record, const void* palette) override {
    return tovRvxTextureSetPalette(record, palette);
  }

  void NotifyCpuWrite(const void* address, size_t size) override {
    tovRvxHostNotifyCpuWrite(address, size);
  }
  void SyncForCpu(const void* address, size_t size) override {
    tovRvxHostSyncForCpu(address, size);
  }
};

RvxGpuDevice& PlatformDevice() {
  static RvxGpuDevice* const device = new RvxGpuDevice();  // outlives static exit
  return *device;
}

std::atomic<GpuDevice*> g_device{nullptr};

}  // namespace

GpuDevice& Gpu() {
  GpuDevice* device = g_device.load(std::memory_order_acquire);
  return device != nullptr ? *device : PlatformDevice();
}

void SetGpuDevice(GpuDevice* device) { g_device.store(device, std::memory_order_release); }

}  // namespace qel
