/*
 * Builds the whole file in one byte vector. Zeroed room for the header and the entry table comes
 * first, the data sections are appended behind it, and the header and entries are filled in last,
 * once the offsets and the data size are known.
 */
#include "tools/image_writer/rvt_writer.h"

#include <cstring>

namespace qrt::tools {
namespace {

// Low byte first: 0x10000003 is stored as 03 00 00 10. The four bytes must already exist, since
// the vector is not grown here.
void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PadTo(std::vector<uint8_t>* out, size_t alignment) {
  while (out->size() % alignment != 0) out->push_back(0);
}

}  // namespace

std::vector<uint8_t> WriteRvt(const RvtFile& file, RvtLayout* layout) {
  const size_t count = file.textures.size();
  std::vector<uint8_t> out(32 + 32 * count, 0);
  // Two textures take 32 + 64 = 96 bytes, so their data section starts at 128.
  PadTo(&out, 64);
  const auto data_offset = static_cast<uint32_t>(out.size());
  std::vector<uint32_t> offsets;
  for (const RvtTexture& t : file.textures) {
    PadTo(&out, 64);
    // Counted from the start of the file, not from data_offset.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), t.data.begin(), t.data.end());
  }
  PadTo(&out, 64);
  for (const auto& p : file.palettes16) {
    std::vector<uint8_t> entry = p;
    // A palette of another length is cut or filled up with zeros, which keeps the ones behind it
    // at a fixed stride.
    entry.resize(64);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  for (const auto& p : file.palettes256) {
    std::vector<uint8_t> entry = p;
    entry.resize(1024);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  const auto data_size = static_cast<uint32_t>(out.size() - data_offset);
  // Four bytes: the three letters and the literal's NUL.
  std::memcpy(out.data(), "RVT", 4);
  Put32(&out, 4, file.version);
  Put32(&out, 8, static_cast<uint32_t>(count));
  Put32(&out, 12, data_offset);
  Put32(&out, 16, data_size);
  Put32(&out, 20, static_cast<uint32_t>(file.palettes16.size()));
  Put32(&out, 24, static_cast<uint32_t>(file.palettes256.size()));
  for (size_t i = 0; i < count; ++i) {
    const RvtTexture& t = file.textures[i];
    const size_t e = 32 + 32 * i;
    Put32(&out, e, offsets[i]);
    Put32(&out, e + 8, t.palette_index);
    Put32(&out, e + 12, t.flags);
    Put32(&out, e + 16, t.type);
    Put32(&out, e + 20, t.format);
    out[e + 24] = static_cast<uint8_t>(t.width);
    out[e + 25] = static_cast<uint8_t>(t.width >> 8);
    out[e + 26] = static_cast<uint8_t>(t.height);
    out[e + 27] = static_cast<uint8_t>(t.height >> 8);
    out[e + 28] = t.levels;
  }
  if (layout != nullptr) {
    layout->data_offset = data_offset;
    layout->data_size = data_size;
    layout->texture_offsets = offsets;
  }
  return out;
}

}  // namespace qrt::tools
