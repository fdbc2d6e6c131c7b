#include "framework/graphics/arl/rvx/qgl_texture_store.h"

#include <algorithm>

namespace qel {

QglTextureStore::QglTextureStore(SharedRef<QglBufferAllocator> allocator)
    : allocator_(std::move(allocator)) {}

uint32_t QglTextureStore::BytesPerTexel(int32_t format) {
  switch (format) {
    case 3: case 4: case 5: case 6: case 103: return 4;
    case 7: return 8;
    case 8: return 16;
    case 14: case 15: return 1;
    case 100: return 2;
    case 101: return 4;
    case 102: return 2;
    default: return 0;
  }
}

uint8_t* QglTextureStore::Data() const {
  return buffer_ ? static_cast<uint8_t*>(buffer_->Data()) : nullptr;
}

uint32_t QglTextureStore::BufferSize() const { return buffer_ ? buffer_->Size() : 0; }

void QglTextureStore::Init(int32_t format, uint32_t width, uint32_t height, uint32_t flags,
                           uint32_t levels) {
  uint32_t alignment = 0;
  if ((flags & 0x200) != 0) alignment = 32;
  if ((flags & 0x20000) != 0) alignment = 32;
  if ((flags & 0x8) != 0) alignment = std::max(alignment, 16u);
  if ((flags & 0x4) != 0) alignment = 64;
  row_length_ = alignment != 0 ? (width + alignment - 1) / alignment * alignment : width;
  width_ = width;
  height_ = height;
  flags_ = flags;
  level_count_ = std::min(levels, kMaxLevels);
  const uint32_t bytes = BytesPerTexel(format);
  uint64_t total = 0;
  for (uint32_t l = 0; l < level_count_; ++l) {
    QglTextureLevel& level = levels_[l];
    level.width = row_length_ >> l;
    level.height = height >> l;
    level.offset = static_cast<uint32_t>(total);
    level.size = level.width * level.height * bytes;
    total += level.size;
  }
  const auto needed = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  // A buffer too small for these levels is replaced: writing a level must
  // never run past the memory the store holds.
  if (!buffer_ || buffer_->Data() == nullptr || buffer_->Size() < needed) {
    buffer_ = nullptr;
    buffer_ = MakeShared<QglBufferHolder>(allocator_, needed);
  }
}

}  // namespace qel
