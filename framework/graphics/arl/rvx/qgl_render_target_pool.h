// The platform's render-target objects, one per scene size and use in a
// frame, reused from frame to frame.
//
// Keys (width, height, flags) order and compare by width | height << 13 |
// flags << 26. Get walks the key's entries in order and takes the first one
// not yet used up in this frame (FrameCounter): last used in an earlier
// frame, never used, or used fewer times this frame than its scene count. A
// new entry's scene count is the key's reservation (1 without one); its
// memory is a "TovQelQglRenderTargetPool" block. Entries live as long as the
// pool. A block that cannot be had makes no render target: Get answers 0
// with a log line, and a later call tries again.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {

struct QglRenderTargetKey {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t flags = 0;

  uint32_t Value() const {
    return static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 13 | flags << 26;
  }
};

struct QglRenderTargetEntry {
  TovRvxRenderTarget* handle = nullptr;
  TovRvxRenderTargetParams params{};
  uint32_t frame_stamp = 0xFFFFFFFF;  // never used
  uint32_t uses = 0;
};

class QglRenderTargetPool : public GlobalHeapObject {
 public:
  static constexpr uint32_t kMemoryType = 0x0C208060;

  QglRenderTargetPool() = default;
  // Destroys the render targets and frees their blocks.
  virtual ~QglRenderTargetPool();
  QglRenderTargetPool(const QglRenderTargetPool&) = delete;
  QglRenderTargetPool& operator=(const QglRenderTargetPool&) = delete;

  TovRvxRenderTarget* Get(int32_t width, int32_t height, uint32_t flags);
  // `count` more scenes of the key may run in one frame; affects entries
  // made afterwards.
  void Reserve(int32_t width, int32_t height, uint32_t flags, uint32_t count);

  const std::vector<QglRenderTargetEntry*>* EntriesOf(int32_t width, int32_t height,
                                                      uint32_t flags) const;
  uint32_t ReservedCount(int32_t width, int32_t height, uint32_t flags) const;

 private:
  std::map<uint32_t, std::vector<QglRenderTargetEntry*>> entries_;
  std::map<uint32_t, uint32_t> reservations_;
};

}  // namespace qel
