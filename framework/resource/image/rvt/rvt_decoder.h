// RvtDecoder: the GPU's own texture files (a 32-byte header, 32-byte texture
// entries, then a data section that the GPU uses as it lies, palettes at its
// end), read when they hold exactly one texture and used in place.
//
// The texture's shape (size, format word, level count, type word) is what a
// GPU texture record built from the entry answers (RvtInitTexture).
//
// A file must hold its header, its first entry, its data section, the
// palette its texture uses and the texture's level 0; anything else, and a
// texture count other than 1, is refused as broken data. Only from memory,
// through an in-place image source.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_decoder.h"

namespace qel {

inline constexpr int32_t kRvtErrorInvalid = static_cast<int32_t>(0x805D0000);
inline constexpr int32_t kRvtErrorMissingArgument = static_cast<int32_t>(0x805D0001);
inline constexpr int32_t kRvtErrorAlignment = static_cast<int32_t>(0x805D0002);

// The first five words of the file header, and the two palette counts.
struct RvtHeader {
  static constexpr uint32_t kMagic = 0x00545652;  // "RVT\0"
  static constexpr uint32_t kVersion = 0x10000003;
  static constexpr uint32_t kBytes = 32;
  static constexpr uint32_t kEntryBytes = 32;

  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t texture_count = 0;
  uint32_t data_offset = 0;
  uint32_t data_size = 0;
  uint32_t palette16_count = 0;
  uint32_t palette256_count = 0;
};

// One texture entry.
struct RvtEntry {
  static constexpr uint32_t kNoPalette = 0xFFFFFFFF;

  uint32_t data_offset = 0;
  uint32_t palette_index = kNoPalette;
  uint32_t flags = 0;
  uint32_t type = 0;
  uint32_t format = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t level_count = 0;
};

// Reads the header at `file` (32 bytes) and entry `index` (32 bytes at
// 32 + 32 x index); the caller has checked that they lie in the file.
RvtHeader ReadRvtHeader(const uint8_t* file);
RvtEntry ReadRvtEntry(const uint8_t* file, uint32_t index);

// The pixel format of a GPU format word, or -1.
int32_t RvtFormatToPixelFormat(uint32_t word);
// The MemoryLayout of a texture type word (0 for none).
int32_t RvtTypeToPixelOrder(uint32_t type);
// Bytes a row is a multiple of: the format's bits per pixel for linear and
// swizzled textures (a row of whole 8-pixel groups), else 1.
uint16_t RvtRowAlignment(uint32_t type, int32_t pixel_format);

// Sets up the texture record `record` (kTovRvxTextureRecordSize bytes) for
// texture `index` of a file whose header is `header` and whose data section
// lies at `data`: 0, or kRvtErrorMissingArgument, kRvtErrorInvalid (index,
// version, a palette that cannot be placed inside the data section) or
// kRvtErrorAlignment. `file` is the file's first byte (for the entry).
[[nodiscard]] int32_t RvtInitTexture(void* record, const RvtHeader* header, const uint8_t* file,
                                     const uint8_t* data, uint32_t index);

class RvtDecoder final : public ImageDecoder {
 public:
  RvtDecoder() = default;

  // Not from a file, and not decoded: false.
  [[nodiscard]] bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) override;
  [[nodiscard]] bool DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel,
                                      void* cancel_argument) override;
  // Points every entry at the texture's data, where its level chain lies as
  // the GPU expects it.
  [[nodiscard]] bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette) override;
  [[nodiscard]] bool ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                ImageInfo* info, ImageBuffer* pixels,
                                ImageBuffer* palette) override;
  // Fills the info and shapes the pixel buffer (levels x textures).
  [[nodiscard]] bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                          ImageBuffer* pixels, ImageBuffer* palette) override;

  const RvtHeader& Header() const { return header_; }

 private:
  // Reads and checks the header of `memory`; false with the reason logged.
  bool ReadFileHeader(const SharedRef<MemBuffer>& memory);
  // Builds the record of texture 0; checks that its palette and its level 0
  // (as `info` sizes it) lie in the file.
  bool BuildRecord(const SharedRef<MemBuffer>& memory, void* record);
  bool Broken(const char* what);

  RvtHeader header_;
  const uint8_t* data_start_ = nullptr;
};

}  // namespace qel
