/*
 * Ties texels in a QglTextureStore to the platform records that describe them for sampling and for
 * rendering. Init normalises the flags and level count, has the store lay out its memory, then
 * builds a fresh texture record over the store's address. Surface records are built lazily from
 * the same store and cached until the next Init. The sampler setters write straight into the
 * current texture record, so they belong after Init.
 */
#include "framework/graphics/arl/rvx/qgl_texture.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"

namespace qel {

QglTexture::QglTexture(SharedRef<QglBufferAllocator> allocator, uint32_t word) : word_(word) {
  // When the store cannot be made, store_ stays null and the object still exists; the methods that
  // need the store test for this.
  if (auto made = MakeShared<QglTextureStore>(std::move(allocator))) store_ = made.Take();
}

QglTexture::~QglTexture() {
  for (QglRecordSlot& slot : color_surfaces_) {
    // Slots start with owned set to 1 and a null record, so a slot that was never filled also
    // reaches GlobalFree, with null.
    if (slot.owned != 0) GlobalFree(slot.record);
  }
  if (depth_stencil_.owned != 0) GlobalFree(depth_stencil_.record);
  if (texture_.owned != 0) GlobalFree(texture_.record);
}

uint32_t QglTexture::GetTextureFormatWord(int32_t format) {
  switch (format) {
    case 4: return 0x0C000000;
    case 6: return 0x0C001000;
    case 7: return 0x1B002000;
    case 14: return 0x00006000;
    case 15: return 0x00005000;
    case 101: return 0x13001000;
    case 102: return 0x0B006000;
    case 103: return 0x13006000;
    default: return 0;
  }
}

uint32_t QglTexture::LodBiasCode(float bias) {
  // The cast drops the fraction after clamping: a bias of 0 gives 31, 1 gives 39, 0.1 gives 31
  // (from 31.8), and -4 gives 0 (from -1).
  return static_cast<uint32_t>(std::clamp(31.0f + 8.0f * bias, 0.0f, 63.0f));
}

int32_t QglTexture::Init(int32_t width, int32_t height, int32_t format, uint32_t levels,
                         uint32_t, uint32_t, uint32_t flags) {
  width_ = width;
  height_ = height;
  format_ = format;
  flags |= 0x8;
  // At least one layout bit is set from here on, so exactly one of the initialisers below runs
  // once the record and store exist.
  if ((flags & 0xF0) == 0) flags |= 0x10;
  uint32_t count = levels;
  if ((flags & 0x100) != 0) {
    uint32_t n = 0;
    // Counts halvings until the shorter side reaches zero: 256 x 64 gives 7. A request for 3
    // levels then stays 3, while 0 or 10 becomes 7. The bound of 31 keeps the shift within the
    // width of the type.
    while (n < 31 && (static_cast<uint32_t>(width) >> n) != 0 &&
           (static_cast<uint32_t>(height) >> n) != 0) {
      ++n;
    }
    count = levels != 0 && levels < n ? levels : n;
  }
  // Even a request for 0 levels yields one, and the upper limit matches the size of the store's
  // level table.
  level_count_ = std::min(std::max<uint32_t>(1, count), QglTextureStore::kMaxLevels);
  const auto w = static_cast<uint32_t>(std::max(width, 0));
  const auto h = static_cast<uint32_t>(std::max(height, 0));
  // This must come before the address is read below, since the store may replace its buffer here.
  if (store_) store_->Init(format, w, h, flags, level_count_);

  // Surface records describe the old layout: they are built again on use.
  for (QglRecordSlot& slot : color_surfaces_) {
    if (slot.owned != 0) GlobalFree(slot.record);
    // Clearing the pointer makes the next GetColorSurface build a record over the new layout; a
    // pointer handed out earlier is no longer valid.
    slot.record = nullptr;
  }
  if (depth_stencil_.owned != 0) GlobalFree(depth_stencil_.record);
  depth_stencil_.record = nullptr;
  if (texture_.owned != 0) GlobalFree(texture_.record);
  // Each Init starts from a new zeroed record, so wrap modes, filters and LOD bias set earlier are
  // lost and have to be set again.
  texture_.record = GlobalCalloc(1, kTovRvxTextureRecordSize);
  texture_.owned = 1;
  if (texture_.record == nullptr || !store_) return 1;
  GpuDevice& gpu = Gpu();
  void* record = texture_.record;
  const void* address = store_->Data();
  const uint32_t word = GetTextureFormatWord(format);
  if ((flags & 0x80) != 0) {
    (void)gpu.TextureInitB(record, address, word, w, h, level_count_);
  } else if ((flags & 0x10) != 0) {
    (void)gpu.TextureInitA(record, address, word, w, h, level_count_, store_->GetRowLength());
  } else if ((flags & 0x20) != 0) {
    (void)gpu.TextureInitG(record, address, word, w, h, w * QglTextureStore::BytesPerTexel(format));
  } else if ((flags & 0x40) != 0) {
    (void)gpu.TextureInitD(record, address, word, w, h, level_count_);
  }
  (void)gpu.TextureSetMipMode(record, level_count_ > 1 ? 512 : 0);
  (void)gpu.TextureSetFilterA(record, 1);
  (void)gpu.TextureSetFilterB(record, 1);
  return 1;
}

bool QglTexture::IsMade() const {
  return texture_.record != nullptr && store_ && store_->Data() != nullptr;
}

int32_t QglTexture::InitFromPixels(int32_t width, int32_t height, int32_t format,
                                   uint32_t levels, uint32_t flags) {
  return Init(width, height, format, levels, 0, 0, flags);
}

int32_t QglTexture::InitFromImage(const SharedRef<QglTexture>& other) {
  if (!other) return 0;
  // Only the shape and flags are taken over, not the texels. The flags come from the other store
  // and so already hold the bits its Init added.
  const uint32_t flags = other->store_ ? other->store_->GetFlags() : 0;
  return Init(other->width_, other->height_, other->format_, other->level_count_, 0, 0, flags);
}

int32_t QglTexture::UploadLevel(uint32_t level, int32_t, int32_t, int32_t, int32_t,
                                const void* source) {
  if (width_ == 0 || height_ == 0) return 0;
  if (!store_ || level >= store_->GetLevelCount() || source == nullptr) return 0;
  uint8_t* data = store_->Data();
  if (data == nullptr) return 0;
  const QglTextureLevel& entry = store_->GetLevel(level);
  // The whole level is copied whatever the four unnamed arguments say, so `source` must hold
  // entry.size bytes with rows at the padded length. A level 0 of width 100 in format 4, padded to
  // 112, needs 448 bytes per row.
  std::memcpy(data + entry.offset, source, entry.size);
  Gpu().NotifyCpuWrite(data + entry.offset, entry.size);
  return 1;
}

void* QglTexture::GetColorSurface(uint32_t level) {
  if (level >= kColorSurfaces || !store_) return nullptr;
  QglRecordSlot& slot = color_surfaces_[level];
  if (slot.record != nullptr) return slot.record;
  void* record = GlobalCalloc(1, kTovRvxColorSurfaceRecordSize);
  if (record == nullptr) return nullptr;
  const uint32_t store_flags = store_->GetFlags();
  uint32_t flags = store_flags;
  // The store reads a surface's type from separate bits, so the layout bits are translated here.
  // Layout 0x20 has no counterpart and ends up with type 0, like 0x10.
  if ((store_flags & 0x10) != 0) flags |= 0x400;
  if ((store_flags & 0x40) != 0) flags |= 0x800;
  if ((store_flags & 0x80) != 0) flags |= 0x1000;
  if (!store_->GetColorSurface(record, format_, flags, level)) {
    // The slot is filled only on success, so a refused format or level leaves it empty and a later
    // call tries again.
    GlobalFree(record);
    return nullptr;
  }
  slot.record = record;
  slot.owned = 1;
  return record;
}

void* QglTexture::GetDepthStencilSurface() {
  if (!store_) return nullptr;
  if (depth_stencil_.record != nullptr) return depth_stencil_.record;
  void* record = GlobalCalloc(1, kTovRvxDepthStencilRecordSize);
  if (record == nullptr) return nullptr;
  const uint32_t store_flags = store_->GetFlags();
  uint32_t flags = store_flags;
  // Only layouts 0x10 and 0x40 are translated for depth; with the others, and no type bit given by
  // the caller of Init, the store uses type 0.
  if ((store_flags & 0x10) != 0) flags |= 0x40000;
  if ((store_flags & 0x40) != 0) flags |= 0x80000;
  if (!store_->GetDepthStencilSurface(record, format_, flags)) {
    GlobalFree(record);
    return nullptr;
  }
  depth_stencil_.record = record;
  depth_stencil_.owned = 1;
  return record;
}

void QglTexture::SetMinFilter(uint32_t filter, uint8_t mip) {
  (void)Gpu().TextureSetMipMode(texture_.record, mip != 0 ? 512 : 0);
  (void)Gpu().TextureSetFilterA(texture_.record, filter);
}

void QglTexture::SetMagFilter(uint32_t filter) {
  (void)Gpu().TextureSetFilterB(texture_.record, filter);
}

void QglTexture::SetWrapU(uint32_t mode) {
  const bool swizzled = store_ && (store_->GetFlags() & 0x80) != 0;
  // Modes 5 and 7 pass through only for a swizzled store; otherwise, or without a store, mode 2 is
  // set in their place. The test uses the flags of the last Init.
  if ((mode == 5 || mode == 7) && !swizzled) mode = 2;
  (void)Gpu().TextureSetAddrModeA(texture_.record, mode);
}

void QglTexture::SetWrapV(uint32_t mode) {
  const bool swizzled = store_ && (store_->GetFlags() & 0x80) != 0;
  if ((mode == 5 || mode == 7) && !swizzled) mode = 2;
  (void)Gpu().TextureSetAddrModeB(texture_.record, mode);
}

void QglTexture::SetLodBias(float bias) {
  (void)Gpu().TextureSetLodBias(texture_.record, LodBiasCode(bias));
}

}  // namespace qel
