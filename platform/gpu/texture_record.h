// What a texture record holds: the whole description of the memory it
// stands for, inline, so that the registry never refers back to a record
// (records are the caller's memory and go without notice).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gpu/tov_rvx.h"

namespace platform::gpu {

enum class TexelLayout : uint8_t { kNone = 0, kLinear = 1, kSwizzled = 2, kTiled = 3 };

// The memory a texture stands for; the registry's key.
struct TextureDescription {
  const uint8_t* address = nullptr;
  const uint8_t* palette = nullptr;
  uint32_t format = 0;      // the GPU texture-format word
  uint32_t width = 0;       // texels of level 0
  uint32_t height = 0;
  uint32_t levels = 1;      // at least 1
  uint32_t row_length = 0;  // texels from one row of level 0 to the next
  TexelLayout layout = TexelLayout::kNone;

  bool operator==(const TextureDescription&) const = default;
};

struct SamplerSettings {
  uint32_t min_filter = 1;
  uint32_t mag_filter = 1;
  uint32_t mip_mode = 0;
  uint32_t address_u = 0;
  uint32_t address_v = 0;
  uint32_t lod_bias = 31;
};

struct TextureRecord {
  static constexpr uint32_t kMagic = 0x54585652;  // "RVXT"
  uint32_t magic;
  uint32_t type;  // the set-up's type word (kTovRvxTextureType*)
  TextureDescription description;
  SamplerSettings sampler;
};
static_assert(sizeof(TextureRecord) <= kTovRvxTextureRecordSize);

// The record behind a caller's pointer, or null when it was never set up.
inline TextureRecord* RecordOf(void* record) {
  auto* typed = static_cast<TextureRecord*>(record);
  return typed != nullptr && typed->magic == TextureRecord::kMagic ? typed : nullptr;
}
inline const TextureRecord* RecordOf(const void* record) {
  return RecordOf(const_cast<void*>(record));
}

}  // namespace platform::gpu
