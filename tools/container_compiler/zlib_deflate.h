// zlib streams (RFC 1950) for the compressed items of a container.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The bytes as one zlib stream at the best compression.
std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& bytes);

}  // namespace tools
