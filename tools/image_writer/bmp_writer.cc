/*
 * Assembles a BMP file in one growing buffer: file header, info header, masks, colour table, then
 * pixel rows. Fields that depend on later sizes, the data offset and the file size, are filled in
 * once those are known. Header values are written as the caller gave them, without checking that
 * they agree with the rows.
 */
#include "tools/image_writer/bmp_writer.h"

#include <cstddef>

namespace qrt::tools {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> WriteBmp(const BmpImage& image) {
  // At least 40 bytes are laid out, as the fields below reach that far; the size field still gets
  // the caller's smaller number.
  const uint32_t header = image.header_size < 40 ? 40 : image.header_size;
  std::vector<uint8_t> out(14 + header, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 14, image.header_size);
  Put32(out, 18, static_cast<uint32_t>(image.width));
  Put32(out, 22, static_cast<uint32_t>(image.top_down ? -image.height : image.height));
  Put16(out, 26, 1);
  Put16(out, 28, image.bit_count);
  Put32(out, 30, image.compression);
  const uint32_t used = image.colors_used >= 0 ? static_cast<uint32_t>(image.colors_used)
                                               : static_cast<uint32_t>(image.colours.size());
  Put32(out, 46, used);
  if (image.compression == 3) {
    // In a 40-byte header the masks follow it; a longer header holds them.
    if (header == 40) out.resize(out.size() + 12, 0);
    for (int i = 0; i < 3; ++i) Put32(out, 54 + 4 * i, image.masks[i]);
  }
  for (const uint32_t colour : image.colours) {
    const size_t at = out.size();
    out.resize(at + 4);
    Put32(out, at, colour);
  }
  const auto offset = static_cast<uint32_t>(out.size());
  // A given offset below the real end of the headers changes the field only; a larger one also
  // moves the rows, with zeros between.
  Put32(out, 10, image.data_offset != 0 ? image.data_offset : offset);
  if (image.data_offset > offset) out.resize(image.data_offset, 0);
  const size_t count = image.rows.size();
  for (size_t i = 0; i < count; ++i) {
    // Files hold the bottom row first unless they are top-down.
    const std::vector<uint8_t>& row = image.rows[image.top_down ? i : count - 1 - i];
    out.insert(out.end(), row.begin(), row.end());
    // The outer remainder keeps full rows unpadded: 9 bytes get 3 more, 12 bytes get none.
    out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
  }
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace qrt::tools
