// The GPU device over the platform's calls, one call per method.
#include <atomic>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "platform/sysmem/tov_sysmem.h"

namespace qel {
namespace {

// Stateless adapter: it has no fields, so one instance can serve every caller, and results of the
// platform calls go back unchanged. Three methods do more than forward: SysmemAllocBlock converts
// its options, SetState picks a call by letter, and DepthStencilSurfaceInit supplies a fixed last
// argument. The class is local to this file, so other code reaches it as a GpuDevice.
class RvxGpuDevice final : public GpuDevice {
 public:
  int32_t SysmemAllocBlock(const char* name, uint32_t memory_type, uint32_t size,
                           const SysmemBlockOptions* options) override {
    // Null options stay null for the platform instead of becoming a zeroed record, so "no options"
    // and "attribute 0" remain two different requests.
    if (options == nullptr) return tovSysmemAllocBlock(name, memory_type, size, nullptr);
    TovSysmemOptions record{};
    // The braces above clear the fields not set here. The size comes from the type, so it follows
    // any change to the struct.
    record.size = sizeof(record);
    record.attr = options->attribute;
    // The record lives on this stack frame, so its address is good for the duration of this call
    // and no longer.
    return tovSysmemAllocBlock(name, memory_type, size, &record);
  }
  int32_t SysmemGetBlockBase(int32_t block_id, void** base) override {
    return tovSysmemGetBlockBase(block_id, base);
  }
  int32_t SysmemFreeBlock(int32_t block_id) override { return tovSysmemFreeBlock(block_id); }

  // This variant takes an attribute and hands nothing back, whereas MapMemoryE and MapMemoryD take
  // no attribute and have an out pointer for an offset.
  int32_t MapMemory(void* base, uint32_t size, uint32_t attribute) override {
    return tovRvxMapMemory(base, size, attribute);
  }
  int32_t MapMemoryE(void* base, uint32_t size, uint32_t* offset) override {
    return tovRvxMapMemoryE(base, size, offset);
  }
  int32_t MapMemoryD(void* base, uint32_t size, uint32_t* offset) override {
    return tovRvxMapMemoryD(base, size, offset);
  }
  // The three unmap calls take the base address alone, without size or offset, so a caller has to
  // keep the base it mapped and know which variant to call.
  int32_t UnmapMemory(void* base) override { return tovRvxUnmapMemory(base); }
  int32_t UnmapMemoryD(void* base) override { return tovRvxUnmapMemoryD(base); }
  int32_t UnmapMemoryE(void* base) override { return tovRvxUnmapMemoryE(base); }

  // The last two words are passed on in place and are not interpreted or checked here.
  int32_t Initialize(const TovRvxInitializeParams* params, uint32_t parameter_buffer_size,
                     uint32_t word2, uint32_t word3) override {
    return tovRvxInitialize(params, parameter_buffer_size, word2, word3);
  }
  int32_t Terminate() override { return tovRvxTerminate(); }
  int32_t SyncObjectCreate(TovRvxSyncObject** sync) override {
    return tovRvxSyncObjectCreate(sync);
  }
  int32_t SyncObjectDestroy(TovRvxSyncObject* sync) override {
    return tovRvxSyncObjectDestroy(sync);
  }
  int32_t DisplayQueueAddEntry(TovRvxSyncObject* old_sync, TovRvxSyncObject* new_sync,
                               const void* record) override {
    return tovRvxDisplayQueueAddEntry(old_sync, new_sync, record);
  }
  int32_t QueryF(TovRvxContext* context) override { return tovRvxQueryF(context); }
  // Takes the sync object itself; RegisterBufferB takes a pointer to the pointer, so that call is
  // able to write one back.
  int32_t RegisterBufferA(uint32_t number, TovRvxSyncObject* sync) override {
    return tovRvxRegisterBufferA(number, sync);
  }
  int32_t QueryA(TovRvxSyncObject* sync) override { return tovRvxQueryA(sync); }
  int32_t RegisterBufferB(uint32_t number, TovRvxSyncObject** sync) override {
    return tovRvxRegisterBufferB(number, sync);
  }
  int32_t QueryB(uint32_t number) override { return tovRvxQueryB(number); }

  int32_t CreateContext(const TovRvxContextParams* params, TovRvxContext** context) override {
    return tovRvxCreateContext(params, context);
  }
  int32_t DestroyContext(TovRvxContext* context) override { return tovRvxDestroyContext(context); }
  int32_t GetContextSize() override { return tovRvxGetContextSize(); }
  int32_t Finish(TovRvxContext* context) override { return tovRvxFinish(context); }
  // The patcher handed out here is the first argument of the program registration, creation and
  // release calls further down, so it has to outlive whatever was made through it.
  int32_t PatcherCreate(const TovRvxPatcherParams* params,
                        TovRvxShaderPatcher** patcher) override {
    return tovRvxPatcherCreate(params, patcher);
  }
  int32_t PatcherDestroy(TovRvxShaderPatcher* patcher) override {
    return tovRvxPatcherDestroy(patcher);
  }

  // The record is untyped storage supplied by the caller. This class keeps no pointer to it, so
  // the later TextureSet calls need the same record passed again.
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
  // The sixth argument is a stride here but a level count in TextureInitA, B and D. Both are
  // uint32_t, so picking the wrong variant still compiles.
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

  // ShaderProgramRecord::Register passes a null blob when the size is 0. The id written here is
  // the key that PatcherGetProgram and PatcherUnregisterProgram take later.
  int32_t PatcherRegisterProgram(TovRvxShaderPatcher* patcher, const void* blob,
                                 uint32_t* id) override {
    return tovRvxPatcherRegisterProgram(patcher, blob, id);
  }
  int32_t PatcherUnregisterProgram(TovRvxShaderPatcher* patcher, uint32_t id) override {
    return tovRvxPatcherUnregisterProgram(patcher, id);
  }
  TovRvxProgram* PatcherGetProgram(uint32_t id) override { return tovRvxPatcherGetProgram(id); }
  // ShaderParam::Resolve keeps the returned pointer as its handle; a null one makes that parameter
  // count its sends as dropped writes.
  const TovRvxParameter* ProgramFindParameter(const TovRvxProgram* program,
                                              const char* name) override {
    return tovRvxProgramFindParameter(program, name);
  }
  // Finds an input by semantic code and index instead of by name. For attribute id 4,
  // VertexAttributeSemantic gives code 14 and index 1, and that pair is what gets looked up.
  const TovRvxParameter* ProgramFindParameterB(const TovRvxProgram* program, uint32_t semantic,
                                               uint32_t index) override {
    return tovRvxProgramFindParameterB(program, semantic, index);
  }
  // The answer serves two purposes: ShaderParam::Resolve uses it as a sampler's texture unit, and
  // ShaderProgramRecord::Register stores it as the index of a vertex input.
  int32_t ParameterGetResourceIndex(const TovRvxParameter* parameter) override {
    return tovRvxParameterGetResourceIndex(parameter);
  }
  int32_t ParameterQueryA(const TovRvxParameter* parameter) override {
    return tovRvxParameterQueryA(parameter);
  }
  // Attributes and streams each travel as a pointer with its own count, and nothing here compares
  // the two. PatchedProgram releases a finished vertex program through the patcher of its record.
  int32_t PatcherCreateVertexProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                     const TovRvxVertexAttribute* attributes,
                                     uint32_t attribute_count, const TovRvxVertexStream* streams,
                                     uint32_t stream_count,
                                     TovRvxVertexProgram** program) override {
    return tovRvxPatcherCreateVertexProgram(patcher, id, attributes, attribute_count, streams,
                                            stream_count, program);
  }
  // The vertex side is a TovRvxProgram, not a patched TovRvxVertexProgram; PatcherGetVertexProgram
  // below turns the second into the first.
  int32_t PatcherCreateFragmentProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                       uint32_t output, uint32_t mode,
                                       const TovRvxBlendInfo* blend,
                                       const TovRvxProgram* vertex_program,
                                       TovRvxFragmentProgram** program) override {
    return tovRvxPatcherCreateFragmentProgram(patcher, id, output, mode, blend, vertex_program,
                                              program);
  }
  const TovRvxProgram* PatcherGetVertexProgram(const TovRvxVertexProgram* program) override {
    return tovRvxPatcherGetVertexProgram(program);
  }
  // Vertex and fragment programs have separate release calls with different pointer types.
  // PatchedProgram stores a void pointer and chooses between them by the kind of its record.
  int32_t PatcherReleaseVertexProgram(TovRvxShaderPatcher* patcher,
                                      TovRvxVertexProgram* program) override {
    return tovRvxPatcherReleaseVertexProgram(patcher, program);
  }
  int32_t PatcherReleaseFragmentProgram(TovRvxShaderPatcher* patcher,
                                        TovRvxFragmentProgram* program) override {
    return tovRvxPatcherReleaseFragmentProgram(patcher, program);
  }

  int32_t SetVertexProgram(TovRvxContext* context, const TovRvxVertexProgram* program) override {
    return tovRvxSetVertexProgram(context, program);
  }
  int32_t SetFragmentProgram(TovRvxContext* context,
                             const TovRvxFragmentProgram* program) override {
    return tovRvxSetFragmentProgram(context, program);
  }
  // The buffer address comes back through the out pointer, and uniform writes then go to that
  // address. The vertex and fragment stages reserve separately.
  int32_t ReserveVertexDefaultUniformBuffer(TovRvxContext* context, void** buffer) override {
    return tovRvxReserveVertexDefaultUniformBuffer(context, buffer);
  }
  int32_t ReserveFragmentDefaultUniformBuffer(TovRvxContext* context, void** buffer) override {
    return tovRvxReserveFragmentDefaultUniformBuffer(context, buffer);
  }
  // There is no context argument, so the buffer pointer alone decides which reservation the floats
  // land in. Shader parameters write from offset 0 with their sent count, for example 3 for a
  // vector cached in four floats.
  int32_t SetUniformDataF(void* buffer, const TovRvxParameter* parameter, uint32_t offset,
                          uint32_t count, const float* data) override {
    return tovRvxSetUniformDataF(buffer, parameter, offset, count, data);
  }
  // ShaderParam::SendTexture uses this call when the owner's program record is of the vertex kind,
  // and SetTextureB otherwise.
  int32_t SetTextureA(TovRvxContext* context, uint32_t unit, const void* record) override {
    return tovRvxSetTextureA(context, unit, record);
  }
  int32_t SetTextureB(TovRvxContext* context, uint32_t unit, const void* record) override {
    return tovRvxSetTextureB(context, unit, record);
  }
  int32_t SetVertexStream(TovRvxContext* context, uint32_t stream, const void* address) override {
    return tovRvxSetVertexStream(context, stream, address);
  }
  int32_t Draw(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
               const void* indices, uint32_t count) override {
    return tovRvxDraw(context, primitive, index_format, indices, count);
  }
  int32_t DrawInstanced(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                        const void* indices, uint32_t count, uint32_t instances) override {
    return tovRvxDrawInstanced(context, primitive, index_format, indices, count, instances);
  }

  // Folds ten one-value platform calls into one virtual method. The letter is case sensitive: 'C'
  // with value 5 becomes tovRvxSetStateC(context, 5), while 'c' falls to the default.
  int32_t SetState(TovRvxContext* context, char which, uint32_t value) override {
    switch (which) {
      case 'A': return tovRvxSetStateA(context, value);
      case 'B': return tovRvxSetStateB(context, value);
      case 'C': return tovRvxSetStateC(context, value);
      case 'D': return tovRvxSetStateD(context, value);
      case 'E': return tovRvxSetStateE(context, value);
      case 'F': return tovRvxSetStateF(context, value);
      case 'G': return tovRvxSetStateG(context, value);
      case 'H': return tovRvxSetStateH(context, value);
      // 'I' and 'T' break the naming pattern of the cases above, so a search for SetStateI or
      // SetStateT finds nothing.
      case 'I': return tovRvxQueryI(context, value);
      case 'T': return tovRvxSetTransformB(context, value);
      // An unknown letter is reported to the caller and no platform call is made, so the context
      // keeps its state.
      default: return kTovRvxErrorInvalidArgument;
    }
  }
  // Offset and scale alternate axis by axis. With six plain floats in a row, passing all offsets
  // first would compile and mix up the axes.
  int32_t SetViewport(TovRvxContext* context, float x_offset, float x_scale, float y_offset,
                      float y_scale, float z_offset, float z_scale) override {
    return tovRvxSetViewport(context, x_offset, x_scale, y_offset, y_scale, z_offset, z_scale);
  }
  int32_t SetRegionClip(TovRvxContext* context, uint32_t mode, uint32_t x0, uint32_t y0,
                        uint32_t x1, uint32_t y1) override {
    return tovRvxSetRegionClip(context, mode, x0, y0, x1, y1);
  }

  int32_t ColorSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t mode_a,
                           uint32_t mode_b, uint32_t width, uint32_t height, uint32_t stride,
                           void* data) override {
    return tovRvxColorSurfaceInit(record, format, type, mode_a, mode_b, width, height, stride,
                                  data);
  }
  int32_t ColorSurfaceSetClip(void* record, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1) override {
    return tovRvxColorSurfaceSetClip(record, x0, y0, x1, y1);
  }
  // The platform call has one more pointer parameter than this interface. It is always null here,
  // so callers have no way to supply it.
  int32_t DepthStencilSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t stride,
                                  void* data) override {
    return tovRvxDepthStencilSurfaceInit(record, format, type, stride, data, nullptr);
  }
  int32_t TextureSetModeA(void* record, uint32_t mode) override {
    return tovRvxTextureSetModeA(record, mode);
  }
  int32_t TextureSetModeB(void* record, uint32_t mode) override {
    return tovRvxTextureSetModeB(record, mode);
  }
  // Takes the same parameter type as CreateRenderTarget, so one filled record can serve both the
  // size query and the creation.
  int32_t GetRenderTargetMemSize(const TovRvxRenderTargetParams* params,
                                 uint32_t* size) override {
    return tovRvxGetRenderTargetMemSize(params, size);
  }
  int32_t CreateRenderTarget(const TovRvxRenderTargetParams* params,
                             TovRvxRenderTarget** target) override {
    return tovRvxCreateRenderTarget(params, target);
  }
  int32_t GetInfoA(const TovRvxRenderTarget* target, int32_t* memory_block) override {
    return tovRvxGetInfoA(target, memory_block);
  }
  int32_t QueryC(TovRvxRenderTarget* target) override { return tovRvxQueryC(target); }
  // Several arguments are untyped pointers, so the compiler does not notice swapped words or
  // surface records; keep the order exactly as declared.
  int32_t BeginScene(TovRvxContext* context, uint32_t flags, const TovRvxRenderTarget* target,
                     const void* word_a, const void* word_b, void* sync, const void* color_surface,
                     const void* depth_stencil_surface) override {
    return tovRvxBeginScene(context, flags, target, word_a, word_b, sync, color_surface,
                            depth_stencil_surface);
  }
  int32_t EndScene(TovRvxContext* context, const void* notification_a,
                   const void* notification_b) override {
    return tovRvxEndScene(context, notification_a, notification_b);
  }

  // Like SyncForCpu, this returns nothing, so a caller gets no sign of failure from either.
  void NotifyCpuWrite(const void* address, size_t size) override {
    tovRvxHostNotifyCpuWrite(address, size);
  }
  void SyncForCpu(const void* address, size_t size) override {
    tovRvxHostSyncForCpu(address, size);
  }
};

}  // namespace

namespace gpu_internal {

// The device is built on the first call, and the language makes that initialisation happen once
// even when several threads arrive together.
GpuDevice& PlatformDevice() {
  static RvxGpuDevice* const device = new RvxGpuDevice();  // outlives static exit
  return *device;
}

// Null until SetGpuDevice stores a device. The constant initialiser puts that null in place before
// any dynamic initialiser runs, so start-up code in other files can already read it.
std::atomic<GpuDevice*> g_device{nullptr};

}  // namespace gpu_internal

// Stores the bare pointer without taking ownership: the previous device is not deleted, and the
// new one must live as long as anyone may use it. Null puts back the initial state.
void SetGpuDevice(GpuDevice* device) {
  // Release order publishes the writes made while building the device to a thread that reads this
  // pointer with acquire order.
  gpu_internal::g_device.store(device, std::memory_order_release);
}

}  // namespace qel
