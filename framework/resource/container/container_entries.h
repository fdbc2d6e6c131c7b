// The prepared tables of a container: for each texture or sound item id,
// where its bytes are and what kind of data they are.
#pragma once

#include <cstdint>

namespace qel {

struct TextureEntry {
  uint32_t id;
  const uint8_t* data;  // into the container's texture block or memory image
  uint32_t size;
  int32_t kind;  // TextureTypeFromName
};

struct SoundEntry {
  uint32_t id;
  const uint8_t* left;   // the left (or mono) data
  const uint8_t* right;  // null for mono
  uint32_t left_size;
  uint32_t right_size;  // 0 for mono
  int32_t rate;
  int32_t kind;  // SoundTypeFromName
};

}  // namespace qel
