// The Qgl layer's texture: a GPU texture record over texels in a
// QglTextureStore, its mip chain and its sampler settings.
//
// Flag word bits: 0x4 row alignment 64, 0x8 at least 16 (always added),
// 0x200 and 0x20000 alignment 32; layout 0x10 linear (added when no layout
// bit is given), 0x20 linear with an explicit stride, 0x40 tiled, 0x80
// swizzled (tested in the order 0x80, 0x10, 0x20, 0x40); 0x100 mip-mapped;
// the colour-surface and depth-stencil bits serve render targets.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

struct QglRecordSlot {
  void* record = nullptr;
  uint8_t owned = 1;
};

class QglTexture : public GlobalHeapObject {
 public:
  static constexpr uint32_t kColorSurfaces = 12;

  virtual ~QglTexture();
  virtual void Reserved() {}

  // Returns 1.
  int32_t Init(int32_t width, int32_t height, int32_t format, uint32_t levels, uint32_t ignored1,
               uint32_t ignored2, uint32_t flags);
  int32_t InitFromPixels(int32_t width, int32_t height, int32_t format, uint32_t levels,
                         uint32_t flags);
  int32_t InitFromImage(const SharedRef<QglTexture>& other);
  // Ours: the last Init found room for the texture's record and its store's
  // memory, so the texture can be drawn from and into. Init answers 1
  // either way; a texture without them takes no pixels and shows nothing.
  bool IsMade() const;
  // Copies the level's bytes from `source` into its place in the store; 0
  // (nothing copied) before initialisation, for a level outside the chain or
  // without store memory, else 1.
  int32_t UploadLevel(uint32_t level, int32_t, int32_t, int32_t, int32_t, const void* source);

  void SetMinFilter(uint32_t filter, uint8_t mip);
  void SetMagFilter(uint32_t filter);
  void SetWrapU(uint32_t mode);
  void SetWrapV(uint32_t mode);
  void SetLodBias(float bias);
  void Apply() {}

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetFormat() const { return format_; }
  uint32_t GetLevelCount() const { return level_count_; }
  void* GetRecord() const { return texture_.record; }
  // The colour-surface record of a level, built on first use and owned; null
  // for a format other than 4, 7 and 14 or a level outside the table.
  void* GetColorSurface(uint32_t level);
  // The depth-stencil record, built on first use; null for formats other
  // than 100 and 101.
  void* GetDepthStencilSurface();
  const SharedRef<QglTextureStore>& GetStore() const { return store_; }
  // The word the texture was made with (0 for a QglTextureRef).
  uint32_t GetConstructionWord() const { return word_; }

  // The Qgl texture path's format word (0 where there is none).
  static uint32_t GetTextureFormatWord(int32_t format);
  // The code of a bias: 31 + 8 x bias, clamped to 0..63.
  static uint32_t LodBiasCode(float bias);

 protected:
  QglTexture(SharedRef<QglBufferAllocator> allocator, uint32_t word);

 private:
  SharedRef<QglTextureStore> store_;
  SharedRef<QglTextureStore> second_;
  QglRecordSlot color_surfaces_[kColorSurfaces];
  QglRecordSlot depth_stencil_;
  QglRecordSlot texture_;
  uint32_t word_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t format_ = -1;
  uint32_t level_count_ = 0;
};

class QglTextureRef final : public QglTexture {
 public:
  explicit QglTextureRef(SharedRef<QglBufferAllocator> allocator)
      : QglTexture(std::move(allocator), 0) {}
};

}  // namespace qel
