// Chunks put into a written PNG by hand, for fixtures that libpng's writer
// will not make (a chunk ahead of the header chunk, a damaged CRC).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrt::tools {

// `png` with a chunk of `type` (four characters) and `data` put in at byte
// `at`, which must be a chunk boundary (8 is before the first chunk). Its CRC
// is the right one unless `crc` gives another.
std::vector<uint8_t> InsertPngChunk(const std::vector<uint8_t>& png, size_t at, const char* type,
                                    const std::vector<uint8_t>& data,
                                    std::optional<uint32_t> crc = std::nullopt);

// The byte at which the chunk after the first one starts (where a chunk
// goes in right behind the header chunk).
size_t PngSecondChunk(const std::vector<uint8_t>& png);

struct PngVariant {
  std::string name;
  std::vector<uint8_t> bytes;
};

// `png` with a chunk ahead of its header chunk, which a PNG must begin with:
// an unknown ancillary chunk (libpng takes it), the same with a damaged CRC
// (libpng drops it with a warning), a text chunk, and a second header chunk
// behind the first.
std::vector<PngVariant> PngsNotBeginningWithTheHeader(const std::vector<uint8_t>& png);

}  // namespace qrt::tools
