// An effect texture loaded from any bytes, as LoadTextureFile does once it
// has read the file: detection, decoding, every level laid at the texture's
// row length, the samplers. The texture lives on the recording GPU device,
// so the uploads land in its memory and nothing reaches GL.
#include <cstdint>

#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace {

struct Device {
  Device() {
    qel::GraphMem::Init(16u << 20, 0, false);
    const qel::QglContextParams params{4194304, 0};
    (void)qel::QglContext::Create(&params);
    qel::QglContext::Get()->GetDefaultAllocator(&allocator);
  }
  // At exit: the context and graphics memory go while the device still
  // stands.
  ~Device() {
    allocator = nullptr;
    qel::QglContext::Destroy();
    qel::GraphMem::Term();
  }
  qel::test::FakeGpuDevice gpu;
  qel::SharedRef<qel::QglBufferAllocator> allocator;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  qel::SharedRef<qel::QglTexture> texture =
      qel::SharedForTest<qel::QglTextureRef>(device.allocator);
  (void)qel::LoadTextureBytes(texture, data, size, 0, "fuzz input");
  device.gpu.ClearCalls();
  return 0;
}
