// The C++ source that embeds a compiled container into the program: one
// 64-byte aligned byte array and its size, so that the container can be
// opened from memory in place (its sections are then aligned for their
// values).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The text of a source defining
//   extern const uint8_t <symbol>[];       (alignas(64))
//   extern const uint32_t <symbol>_size;
// in namespace `name_space` (none when empty).
std::string EmbeddedSourceText(const std::vector<uint8_t>& bytes, const std::string& symbol,
                               const std::string& name_space);

}  // namespace tools
