// Where a Qgl texture's texels live: the level table over one buffer of the
// texture's allocator.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

struct QglTextureLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
};

class QglTextureStore : public GlobalHeapObject {
 public:
  static constexpr uint32_t kMaxLevels = 16;

  explicit QglTextureStore(SharedRef<QglBufferAllocator> allocator);

  // Lays the levels out. The buffer is taken at the first call; a later call
  // keeps it while it holds every level, and takes a new one when the levels
  // need more than it holds.
  void Init(int32_t format, uint32_t width, uint32_t height, uint32_t flags, uint32_t levels);

  uint32_t GetWidth() const { return width_; }
  uint32_t GetRowLength() const { return row_length_; }
  uint32_t GetHeight() const { return height_; }
  uint32_t GetFlags() const { return flags_; }
  uint32_t GetLevelCount() const { return level_count_; }
  const QglTextureLevel& GetLevel(uint32_t level) const { return levels_[level]; }
  uint8_t* Data() const;
  uint32_t BufferSize() const;

  static uint32_t BytesPerTexel(int32_t format);

  // Fills a colour-surface record over a level: pixel formats 4, 7 and 14
  // only (true); any other format leaves the record untouched (false). The
  // flag word carries the colour-surface type bits 0x400, 0x800, 0x1000 and
  // the mode bits 0x2000 to 0x10000.
  bool GetColorSurface(void* record, int32_t format, uint32_t flags, uint32_t level) const;
  // Fills a depth-stencil record: formats 100 and 101 only; type bits
  // 0x40000 and 0x80000, mode bits 0x100000 and 0x200000.
  bool GetDepthStencilSurface(void* record, int32_t format, uint32_t flags) const;

 private:
  uint32_t width_ = 0;
  uint32_t row_length_ = 0;
  uint32_t height_ = 0;
  uint32_t flags_ = 0;
  uint32_t level_count_ = 0;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglBufferHolder> buffer_;
  QglTextureLevel levels_[kMaxLevels];
};

}  // namespace qel
