/*
 * Builds, publishes and tears down the graphics context that Get returns. Create makes the object
 * and runs Init, which sets up the ring memory, the GPU context, the shader patcher, the data heap
 * with its allocator, the helper objects and the default textures in that order, since later steps
 * use what earlier ones made. Once the ring block exists, a failing step calls Release, which
 * copes with a half-built context, and returns its error through Fail. Destroy goes through Term,
 * which lets the GPU finish before Release frees the memory it works in.
 */
#include "framework/graphics/arl/rvx/qgl_context.h"

#include "framework/graphics/arl/rvx/clear_base.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/frame_buffer_copy.h"
#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_render_target_pool.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Set before Init runs, so code called from Init can already use Get; null before Create, after a
// failed Init and after Destroy.
QglContext* g_context = nullptr;

void* ShaderPatcherHostAlloc(void* /*user_data*/, uint32_t size) { return GlobalAlloc(size); }
void ShaderPatcherHostFree(void* /*user_data*/, void* block) { GlobalFree(block); }

// Only logs and hands the code back; it frees nothing, so a step that holds resources calls
// Release first.
int32_t Fail(const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]QglContext::Init: %s: %08x\n", what, static_cast<uint32_t>(code));
  return code;
}

}  // namespace

QglContext::QglContext() : time_base_(GetSystemTimeBase()) {}

// Frees none of the raw pointers: Release must have run before the object is deleted, through Term
// or through a failing Init.
QglContext::~QglContext() = default;

QglContext* QglContext::Get() { return g_context; }

// The second ring gets three quarters less 147456 bytes, the third one quarter, both rounded down
// to a multiple of 4096. For 1000000 bytes q is 250000, so the second is 602544 rounded to 602112
// and the third 249856.
QglRingSizes QglContext::RingSizes(int32_t ring_buffer_size) {
  const int32_t q = ring_buffer_size / 4;
  QglRingSizes sizes;
  sizes.first = static_cast<int32_t>(kFirstRingSize);
  sizes.second = (3 * q - 147456) & ~4095;
  sizes.third = q & ~4095;
  return sizes;
}

int32_t QglContext::Create(const QglContextParams* params) {
  GlobalPtr<QglContext> made = MakeGlobal<QglContext>();
  if (made == nullptr) return Fail("no memory for the context", kQglErrorNoMemory);
  QglContext* context = made.Detach();
  g_context = context;
  const QglContextParams defaults;
  const int32_t result = context->Init(params != nullptr ? *params : defaults);
  // Success is any value from 0 up, as Init ends by returning the context size. After a failure
  // g_context is cleared before the delete, so Get does not return a destroyed object.
  if (result < 0) {
    g_context = nullptr;
    delete context;
  }
  return result;
}

void QglContext::Destroy() {
  QglContext* context = g_context;
  if (context == nullptr) return;
  context->Term();
  delete context;
  g_context = nullptr;
}

TovRvxShaderPatcher* QglContext::GetPatcher() const { return patcher_ ? *patcher_ : nullptr; }

int32_t QglContext::Init(const QglContextParams& params) {
  GpuDevice& gpu = Gpu();
  const int32_t ring_size = params.ring_buffer_size;
  const QglRingSizes rings = RingSizes(ring_size);
  // Sizes too small come out of RingSizes as zero or negative: 196608 bytes give q = 49152 and a
  // second ring of 147456 - 147456 = 0. Nothing is held yet, so these early returns skip Release.
  if (ring_size <= 0 || rings.second <= 0 || rings.third <= 0) {
    return Fail("ring buffer too small", kQglErrorNoMemory);
  }
  // A matrix stack whose entries found no room holds one: every pass that
  // pushes through it (the cameras' scenes) would draw nothing.
  for (const MatrixStack* stack : {&projection_, &model_, &view_, &texture_}) {
    if (!stack->IsWhole()) return Fail("matrix stack", kQglErrorNoMemory);
  }

  // 1-2. The ring-buffer block, its heap and the three rings.
  GraphMemOptions ring_options;
  ring_options.mapping_attribute = 1;
  ring_block_ = GraphMem::Alloc(0, static_cast<uint32_t>(ring_size), "TovQelRvxRingBuffer",
                                &ring_options);
  if (ring_block_ == nullptr) return Fail("ring buffer block", kQglErrorNoMemory);
  HeapAllocatorOptions no_abort{};
  no_abort.no_abort = 1;  // a failed ring is reported, not fatal
  MustTest<SharedRef<GraphMemHeap>> made_ring_heap = MakeShared<GraphMemHeap>(
      ring_block_, static_cast<size_t>(ring_size), "TovQelRvxRingBuffer", &no_abort);
  ring_heap_ = made_ring_heap ? made_ring_heap.Take() : nullptr;
  if (!ring_heap_) {
    Release();
    return Fail("ring heap", kQglErrorNoMemory);
  }
  const int32_t ring_bytes[3] = {rings.first, rings.second, rings.third};
  for (int i = 0; i < 3; ++i) {
    // The three rings must fit into ring_block_ together. The size test above leaves out the first
    // ring, so a block too small for it shows here as a null ring.
    rings_[i] = ring_heap_->Alloc(static_cast<size_t>(ring_bytes[i]));
    if (rings_[i] == nullptr) {
      Release();
      return Fail("ring", kQglErrorNoMemory);
    }
  }

  // 3-5. Fragment USSE ring, host memory, the GPU context.
  GraphMemOptions usse_ring;
  usse_ring.mapping_kind = kGraphMemMapFragmentUsse;
  fragment_usse_ring_ =
      GraphMem::Alloc(0, kFragmentUsseRingSize, "TovQelRvxRingFragUsse", &usse_ring);
  host_memory_ = GlobalAlloc(kHostMemorySize);
  if (fragment_usse_ring_ == nullptr || host_memory_ == nullptr) {
    Release();
    return Fail("fragment USSE ring or host memory", kQglErrorNoMemory);
  }
  params_.host_memory = host_memory_;
  params_.host_memory_size = kHostMemorySize;
  params_.ring0 = rings_[0];
  params_.ring0_size = static_cast<uint32_t>(rings.first);
  params_.ring1 = rings_[1];
  params_.ring1_size = static_cast<uint32_t>(rings.second);
  params_.ring2 = rings_[2];
  params_.ring2_size = static_cast<uint32_t>(rings.third);
  params_.fragment_usse_ring = fragment_usse_ring_;
  params_.fragment_usse_ring_size = kFragmentUsseRingSize;
  // GraphMem::Alloc is given usse_ring to fill in, so out_offset can be read only after that call.
  params_.fragment_usse_offset = usse_ring.out_offset;
  if (const int32_t rc = gpu.CreateContext(&params_, &gpu_context_); rc < 0) {
    gpu_context_ = nullptr;
    Release();
    return Fail("tovRvxCreateContext", rc);
  }

  // 6-7. Shader-patcher memory and the patcher.
  patcher_buffer_ = GraphMem::Alloc(0, kPatcherBufferSize, "TovQelRvxRingFragUsse", nullptr);
  GraphMemOptions vertex_usse;
  vertex_usse.mapping_kind = kGraphMemMapVertexUsse;
  patcher_vertex_usse_ =
      GraphMem::Alloc(0, kPatcherUsseSize, "TovQelRvxShaderPatcherVertUsse", &vertex_usse);
  GraphMemOptions fragment_usse;
  fragment_usse.mapping_kind = kGraphMemMapFragmentUsse;
  patcher_fragment_usse_ =
      GraphMem::Alloc(0, kPatcherUsseSize, "TovQelRvxShaderPatcherFragUsse", &fragment_usse);
  if (patcher_buffer_ == nullptr || patcher_vertex_usse_ == nullptr ||
      patcher_fragment_usse_ == nullptr) {
    Release();
    return Fail("shader patcher memory", kQglErrorNoMemory);
  }
  patcher_params_ = {};
  patcher_params_.host_alloc = &ShaderPatcherHostAlloc;
  patcher_params_.host_free = &ShaderPatcherHostFree;
  patcher_params_.buffer_memory = patcher_buffer_;
  patcher_params_.buffer_memory_size = kPatcherBufferSize;
  patcher_params_.vertex_usse_memory = patcher_vertex_usse_;
  patcher_params_.vertex_usse_memory_size = kPatcherUsseSize;
  patcher_params_.vertex_usse_offset = vertex_usse.out_offset;
  patcher_params_.fragment_usse_memory = patcher_fragment_usse_;
  patcher_params_.fragment_usse_memory_size = kPatcherUsseSize;
  patcher_params_.fragment_usse_offset = fragment_usse.out_offset;
  TovRvxShaderPatcher* patcher = nullptr;
  if (const int32_t rc = gpu.PatcherCreate(&patcher_params_, &patcher); rc < 0) {
    Release();
    return Fail("tovRvxPatcherCreate", rc);
  }
  MustTest<SharedRef<TovRvxShaderPatcher*>> made_patcher =
      MakeShared<TovRvxShaderPatcher*>(patcher);
  // patcher_ is still empty, so Release would not see this patcher: it is destroyed by hand, and
  // before Release frees the memory it works in.
  if (!made_patcher) {
    (void)gpu.PatcherDestroy(patcher);
    Release();
    return Fail("patcher cell", kQglErrorNoMemory);
  }
  patcher_ = made_patcher.Take();

  // 8-9. The data heap and the "default" allocator.
  data_heap_ = GraphMem::GetSystemHeap().Lock();
  // The system heap comes first; the video heap stands in only when mode is not 4. With neither,
  // data_heap_ stays null and the allocator hands out blocks without data.
  if (params.mode != 4 && !data_heap_) data_heap_ = GraphMem::GetVideoHeap().Lock();
  // The allocator refers to the heap only weakly, so a buffer returned after the heap is gone just
  // skips the heap call.
  MustTest<SharedRef<QglBufferAllocator>> made_allocator =
      MakeShared<QglBufferAllocator>("default", WeakRef<GraphMemHeap>(data_heap_));
  allocator_ = made_allocator ? made_allocator.Take() : nullptr;
  if (!allocator_) {
    Release();
    return Fail("default allocator", kQglErrorNoMemory);
  }

  // 10-11. Owned objects; the sequential index buffer holds 0 .. 65535.
  GlobalPtr<ClearBase> made_clear = MakeGlobal<ClearBase>();
  // A failed allocation leaves its pointer null; the owned objects and the indices are tested
  // together below, and Release deletes those that were made.
  clear_ = made_clear ? made_clear.Detach() : nullptr;
  MustTest<SharedRef<QglBufferHolder>> made_indices =
      MakeShared<QglBufferHolder>(allocator_, kSequentialIndexBytes);
  SharedRef<QglBufferHolder> indices = made_indices ? made_indices.Take() : nullptr;
  GlobalPtr<QglIndexBuffer> made_index_buffer = MakeGlobal<QglIndexBuffer>(0, indices);
  index_buffer_ = made_index_buffer ? made_index_buffer.Detach() : nullptr;
  GlobalPtr<QglRenderTargetPool> made_render_target_pool = MakeGlobal<QglRenderTargetPool>();
  render_target_pool_ = made_render_target_pool ? made_render_target_pool.Detach() : nullptr;
  GlobalPtr<FrameBufferCopy> made_frame_buffer_copy = MakeGlobal<FrameBufferCopy>();
  frame_buffer_copy_ = made_frame_buffer_copy ? made_frame_buffer_copy.Detach() : nullptr;
  // Without a data heap the allocator hands out no memory at all (mode 4
  // without a system heap); only a heap that fails is an error.
  const bool indices_missing = !indices || (data_heap_ && indices->Data() == nullptr);
  if (clear_ == nullptr || index_buffer_ == nullptr || render_target_pool_ == nullptr ||
      frame_buffer_copy_ == nullptr || indices_missing) {
    Release();
    return Fail("owned objects", kQglErrorNoMemory);
  }
  // 65536 values of two bytes need 131072 bytes. The counter is 32 bits wide because a uint16_t
  // would wrap from 65535 to 0 and never end the loop.
  if (auto* values = static_cast<uint16_t*>(indices->Data())) {
    for (uint32_t i = 0; i < 65536; ++i) values[i] = static_cast<uint16_t>(i);
  }

  // 12. Default textures, from the effects' makers when they are installed.
  const DefaultTextureMakers makers = GetDefaultTextureMakers();
  // A missing maker is not an error: its textures stay null and Init goes on, so code that uses
  // default_textures_ has to expect null.
  if (makers.solid != nullptr) {
    default_textures_[0] = makers.solid(allocator_, 0xFFFFFFFF, 16, 16, 0);
    default_textures_[1] = makers.solid(allocator_, 0x000000FF, 16, 16, 0);
  } else {
    tovKernelPrintf("[INFO]QglContext::Init: no solid texture maker registered; skipped\n");
  }
  if (makers.noise != nullptr) {
    default_textures_[2] = makers.noise(allocator_, 64, 64, 0);
  } else {
    tovKernelPrintf("[INFO]QglContext::Init: no noise texture maker registered; skipped\n");
  }

  // 13.
  return gpu.GetContextSize();
}

void QglContext::Term() {
  (void)Gpu().Finish(gpu_context_);
  // The current target and the open scene are forgotten, no scene is ended.
  current_target_ = nullptr;
  if (current_target_surface_ != nullptr) std::exchange(current_target_surface_, nullptr)->Release();
  for (int32_t& v : current_region_) v = 0;
  open_target_ = nullptr;
  if (open_surface_ != nullptr) std::exchange(open_surface_, nullptr)->Release();
  for (int32_t& v : open_region_) v = 0;
  Release();
}

// Undoes Init from whatever point it reached, roughly in reverse order. Pointers are reset once
// their objects are gone, so a second call does not free them again.
void QglContext::Release() {
  GpuDevice& gpu = Gpu();
  // The textures were made with allocator_, so they go while it and the data heap are still held.
  for (SharedRef<QglTexture>& texture : default_textures_) texture = nullptr;
  delete index_buffer_;
  index_buffer_ = nullptr;
  delete clear_;
  clear_ = nullptr;
  delete frame_buffer_copy_;
  frame_buffer_copy_ = nullptr;
  delete render_target_pool_;
  render_target_pool_ = nullptr;
  allocator_ = nullptr;
  data_heap_ = nullptr;
  // The patcher goes before its three memory blocks, which it uses until it is destroyed; likewise
  // the GPU context goes before the host memory and the rings.
  if (patcher_) {
    (void)gpu.PatcherDestroy(*patcher_);
    patcher_ = nullptr;
  }
  GraphMem::Free(0, patcher_fragment_usse_);
  GraphMem::Free(0, patcher_vertex_usse_);
  GraphMem::Free(0, patcher_buffer_);
  patcher_fragment_usse_ = patcher_vertex_usse_ = patcher_buffer_ = nullptr;
  if (gpu_context_ != nullptr) {
    (void)gpu.DestroyContext(gpu_context_);
    gpu_context_ = nullptr;
  }
  GlobalFree(host_memory_);
  host_memory_ = nullptr;
  GraphMem::Free(0, fragment_usse_ring_);
  fragment_usse_ring_ = nullptr;
  // A ring left null by a failed Init is skipped. The heap manages ring_block_, so the rings go
  // back to it first, then the heap is dropped, and only then is the block freed.
  for (int i = 2; i >= 0; --i) {
    if (rings_[i] != nullptr && ring_heap_) ring_heap_->Free(rings_[i]);
    rings_[i] = nullptr;
  }
  ring_heap_ = nullptr;
  GraphMem::Free(0, ring_block_);
  ring_block_ = nullptr;
}

}  // namespace qel
