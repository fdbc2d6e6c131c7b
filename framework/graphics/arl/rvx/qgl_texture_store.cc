/*
 * Computes where each mip level lies in one shared buffer and fills surface records that point
 * into it. Init sets the row length, level table and buffer together, and the surface methods read
 * that state later. Records keep plain addresses, so they must be rebuilt after an Init, as the
 * buffer may have been replaced.
 */
#include "framework/graphics/arl/rvx/qgl_texture_store.h"

#include <algorithm>

#include "framework/graphics/arl/rvx/gpu_device.h"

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
    // An unknown format counts as 0 bytes, which makes every level's size 0 in Init.
    default: return 0;
  }
}

bool QglTextureStore::GetColorSurface(void* record, int32_t format, uint32_t flags,
                                      uint32_t level) const {
  uint32_t word = 0;
  switch (format) {
    case 4: word = 0; break;
    case 7: word = 0x01200000; break;
    case 14: word = 0x80900000; break;
    default: return false;
  }
  // Format and level are both checked before the record is written, so a false answer leaves it as
  // it was.
  if (level >= level_count_) return false;
  uint32_t type = 0;
  if ((flags & 0x400) != 0) {
    type = 0;
  } else if ((flags & 0x800) != 0) {
    type = 0x04000000;
  } else if ((flags & 0x1000) != 0) {
    type = 0x08000000;
  }
  // The lower bit of each pair wins: 0x4000 alone gives 1, but together with 0x2000 it gives 0.
  // The same holds for 0x10000 and 0x8000.
  const uint32_t mode_a = (flags & 0x4000) != 0 && (flags & 0x2000) == 0 ? 1 : 0;
  const uint32_t mode_b = (flags & 0x10000) != 0 && (flags & 0x8000) == 0 ? 1 : 0;
  const QglTextureLevel& l = levels_[level];
  uint8_t* data = Data();
  // The offset is added only to a real buffer; without one the record is still filled, with a null
  // address, and the answer is true.
  if (data != nullptr) data += l.offset;
  (void)Gpu().ColorSurfaceInit(record, word, type, mode_a, mode_b, l.width, l.height, l.width,
                               data);
  return true;
}

bool QglTextureStore::GetDepthStencilSurface(void* record, int32_t format, uint32_t flags) const {
  uint32_t word = 0;
  switch (format) {
    case 100: word = 0x02444000; break;
    case 101: word = 0x00044000; break;
    default: return false;
  }
  uint32_t type = 0;
  if ((flags & 0x40000) != 0) {
    type = 0;
  } else if ((flags & 0x80000) != 0) {
    type = 0x00011000;
  }
  GpuDevice& gpu = Gpu();
  (void)gpu.DepthStencilSurfaceInit(record, word, type, row_length_, Data());
  (void)gpu.TextureSetModeB(record, (flags & 0x100000) != 0 ? 4 : 0);
  (void)gpu.TextureSetModeA(record, (flags & 0x200000) != 0 ? 2 : 0);
  return true;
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
  // Taking the maximum keeps an alignment of 32 chosen above, while 0x4 below overrides everything
  // with 64.
  if ((flags & 0x8) != 0) alignment = std::max(alignment, 16u);
  if ((flags & 0x4) != 0) alignment = 64;
  // Rounds up to a multiple of the alignment: width 100 becomes 112 at 16 and 128 at 32 or 64.
  row_length_ = alignment != 0 ? (width + alignment - 1) / alignment * alignment : width;
  width_ = width;
  height_ = height;
  flags_ = flags;
  level_count_ = std::min(levels, kMaxLevels);
  const uint32_t bytes = BytesPerTexel(format);
  uint64_t total = 0;
  for (uint32_t l = 0; l < level_count_; ++l) {
    QglTextureLevel& level = levels_[l];
    // Level widths come from the padded row length, not the width. For 100 x 50 in format 4 at
    // alignment 16, level 0 is 112 x 50 (22400 bytes at 0), level 1 is 56 x 25 (5600 bytes at
    // 22400) and level 2 starts at 28000.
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
    // The old buffer is let go first, so both need not be held at once. Its texels are not carried
    // over, and if no new one can be made, Data answers null while the level table stays filled.
    buffer_ = nullptr;
    MustTest<SharedRef<QglBufferHolder>> made_buffer =
        MakeShared<QglBufferHolder>(allocator_, needed);
    buffer_ = made_buffer ? made_buffer.Take() : nullptr;
  }
}

}  // namespace qel
