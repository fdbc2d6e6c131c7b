/*
 * Makes altered PNG files by splicing a chunk into a copy of the given bytes.
 * PngsNotBeginningWithTheHeader takes the header's data from the input and has InsertPngChunk
 * place it, or a text chunk, before the header or after it, where PngSecondChunk points.
 */
#include "tools/image_writer/png_chunks.h"

#include <zlib.h>

namespace qrt::tools {
namespace {

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

// `at` must not exceed the file's size, and `type` must have four characters.
std::vector<uint8_t> InsertPngChunk(const std::vector<uint8_t>& png, size_t at, const char* type,
                                    const std::vector<uint8_t>& data, std::optional<uint32_t> crc) {
  std::vector<uint8_t> chunk;
  Put32(&chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, hence the skipped 4 bytes. A given `crc`
  // replaces it.
  const uLong right = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  Put32(&chunk, crc.value_or(static_cast<uint32_t>(right)));
  std::vector<uint8_t> out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
  return out;
}

size_t PngSecondChunk(const std::vector<uint8_t>& png) {
  if (png.size() < 12) return png.size();
  const uint32_t length = uint32_t{png[8]} << 24 | uint32_t{png[9]} << 16 |
                          uint32_t{png[10]} << 8 | png[11];
  // Signature, then length, type and checksum fields, then data: 8 + 12 + 13 = 33 for a normal
  // header.
  return 8 + 12 + size_t{length};
}

std::vector<PngVariant> PngsNotBeginningWithTheHeader(const std::vector<uint8_t>& png) {
  if (png.size() < 33) return {};
  // The header's own data, under another chunk type.
  const std::vector<uint8_t> header(png.begin() + 16, png.begin() + 29);
  return {{"an unknown ancillary chunk first", InsertPngChunk(png, 8, "jIHD", header)},
          {"a damaged unknown ancillary chunk first",
           InsertPngChunk(png, 8, "jIHD", header, 0x0D0A1A0A)},
          {"a text chunk first", InsertPngChunk(png, 8, "tEXt", {'a', 0, 'b'})},
          {"a second header chunk", InsertPngChunk(png, PngSecondChunk(png), "IHDR", header)}};
}

}  // namespace qrt::tools
