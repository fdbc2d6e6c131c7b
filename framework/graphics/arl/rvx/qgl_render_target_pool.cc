/*
 * Hands out render targets that scenes within a frame can share, and makes a new one only when the
 * key's existing entries are used up for that frame. A miss in Get passes one params struct
 * through three steps: ask the size, allocate the block, create the target over it. Reserve only
 * adds to a count that Get reads at creation, so it has to come before the first Get of a key to
 * shape that entry.
 */
#include "framework/graphics/arl/rvx/qgl_render_target_pool.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

QglRenderTargetPool::~QglRenderTargetPool() {
  GpuDevice& gpu = Gpu();
  for (auto& [key, list] : entries_) {
    for (QglRenderTargetEntry* entry : list) {
      // The handle is dealt with before its block is freed, because the target was created over
      // that memory.
      if (entry->handle != nullptr) (void)gpu.QueryC(entry->handle);
      if (entry->params.memory_block >= 0) (void)gpu.SysmemFreeBlock(entry->params.memory_block);
      delete entry;
    }
  }
}

TovRvxRenderTarget* QglRenderTargetPool::Get(int32_t width, int32_t height, uint32_t flags) {
  const QglRenderTargetKey key{width, height, flags};
  const uint32_t frame = FrameCounter::Get();
  // Indexing the map creates an empty list for a new key, so after a failed first Get, EntriesOf
  // answers an empty list instead of null.
  std::vector<QglRenderTargetEntry*>& list = entries_[key.Value()];
  QglRenderTargetEntry* entry = nullptr;
  for (QglRenderTargetEntry* candidate : list) {
    // With a reservation of 2, the first Get in a frame makes an entry with uses 1, the second
    // takes it again with uses 2, and a third finds 2 < 2 false and makes another entry. In the
    // next frame the older stamp makes both available again.
    if (candidate->frame_stamp == 0xFFFFFFFF || candidate->frame_stamp < frame ||
        (candidate->frame_stamp == frame && candidate->uses < candidate->params.scene_count)) {
      entry = candidate;
      break;
    }
  }
  if (entry == nullptr) {
    GpuDevice& gpu = Gpu();
    TovRvxRenderTargetParams params{};
    params.width = static_cast<uint16_t>(width);
    params.height = static_cast<uint16_t>(height);
    const auto reserved = reservations_.find(key.Value());
    params.scene_count = static_cast<uint16_t>(reserved != reservations_.end() ? reserved->second : 1);
    params.key_flags = static_cast<uint16_t>(flags);
    params.memory_block = -1;
    uint32_t size = 0;
    if (const int32_t rc = gpu.GetRenderTargetMemSize(&params, &size); rc < 0) {
      tovKernelPrintf("[ERROR]QglRenderTargetPool::Get: %08x\n", static_cast<uint32_t>(rc));
      return nullptr;
    }
    params.memory_block =
        gpu.SysmemAllocBlock("TovQelQglRenderTargetPool", kMemoryType, size, nullptr);
    if (params.memory_block < 0) {
      // A render target over a failed block would hand the platform memory
      // that is not there: none is made.
      tovKernelPrintf("[ERROR]QglRenderTargetPool::Get: %08x\n",
                      static_cast<uint32_t>(params.memory_block));
      return nullptr;
    }
    TovRvxRenderTarget* handle = nullptr;
    if (const int32_t rc = gpu.CreateRenderTarget(&params, &handle); rc < 0) {
      tovKernelPrintf("[ERROR]QglRenderTargetPool::Get: %08x\n", static_cast<uint32_t>(rc));
      (void)gpu.SysmemFreeBlock(params.memory_block);
      return nullptr;
    }
    // The entry joins the list only after both the block and the target exist, so a failure leaves
    // nothing half made behind.
    entry = new QglRenderTargetEntry();
    entry->handle = handle;
    entry->params = params;
    list.push_back(entry);
  }
  if (entry->frame_stamp != frame) {
    entry->uses = 1;
  } else {
    ++entry->uses;
  }
  entry->frame_stamp = frame;
  return entry->handle;
}

void QglRenderTargetPool::Reserve(int32_t width, int32_t height, uint32_t flags, uint32_t count) {
  // A missing count starts at 0, so reserving 2 on a fresh key gives 2, not 3; the implied 1
  // applies only without a reservation.
  reservations_[QglRenderTargetKey{width, height, flags}.Value()] += count;
}

const std::vector<QglRenderTargetEntry*>* QglRenderTargetPool::EntriesOf(int32_t width,
                                                                         int32_t height,
                                                                         uint32_t flags) const {
  const auto it = entries_.find(QglRenderTargetKey{width, height, flags}.Value());
  return it != entries_.end() ? &it->second : nullptr;
}

uint32_t QglRenderTargetPool::ReservedCount(int32_t width, int32_t height, uint32_t flags) const {
  const auto it = reservations_.find(QglRenderTargetKey{width, height, flags}.Value());
  return it != reservations_.end() ? it->second : 0;
}

}  // namespace qel
