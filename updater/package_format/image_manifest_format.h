// The text of an image segment's manifest, as the package builder writes it
// and the engine's manifest parser reads it: the first line's prefix, the two
// entry types and the longest path a line may carry.
#pragma once

#include <cstdint>

namespace updater {

// The first line: this prefix, then one to eight hexadecimal digits.
inline constexpr char kManifestSerialPrefix[] = "### serialNumber: 0x";

// An entry line ends in one of these after its permission.
inline constexpr char kManifestTypeKeep = 'K';  // made anew, or kept from the partition
inline constexpr char kManifestTypeFile = 'F';  // taken from the package's archives

// The parser holds a path in a buffer of this many bytes, its NUL included.
inline constexpr uint32_t kManifestPathSize = 512;

}  // namespace updater
