/*
 * Makes DDS test images in two steps. `MakeDds` picks the pixel-format fields for a named kind and
 * fills every level with its own byte value; `WriteDds` puts the 128-byte header in front of that
 * data. The second step takes any DdsImage and does not compare the header with the data.
 */
#include "tools/image_writer/dds_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qrt::tools {
namespace {

void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Block formats round both sides up to whole 4x4 blocks: 5x5 in "dxt1" is 2 * 2 blocks of 8 bytes,
// 32 in all. The products are 64-bit so that large sides do not wrap.
uint64_t LevelBytes(const std::string& kind, uint32_t w, uint32_t h) {
  const uint64_t blocks = ((uint64_t{w} + 3) / 4) * ((uint64_t{h} + 3) / 4);
  if (kind == "dxt1") return blocks * 8;
  if (kind == "dxt3" || kind == "dxt5") return blocks * 16;
  if (kind == "rgb") return uint64_t{w} * h * 3;
  if (kind == "alpha" || kind == "luminance") return uint64_t{w} * h;
  return uint64_t{w} * h * 4;
}

}  // namespace

DdsImage MakeDds(const char* kind_text, uint32_t width, uint32_t height, uint32_t levels,
                 uint32_t faces) {
  const std::string kind = kind_text;
  DdsImage image;
  image.width = width;
  image.height = height;
  image.mip_count = levels;
  if (kind == "dxt1" || kind == "dxt3" || kind == "dxt5") {
    image.format_flags = 0x4;
    image.four_cc = kind == "dxt1" ? kDdsFourCcDxt1 : kind == "dxt3" ? kDdsFourCcDxt3 : kDdsFourCcDxt5;
  } else if (kind == "rgba" || kind == "bgra") {
    image.format_flags = 0x41;
    // Cleared because a new DdsImage starts out with the DXT1 code.
    image.four_cc = 0;
    image.bit_count = 32;
    const bool rgba = kind == "rgba";
    // The masks apply to the pixel as a little-endian number, so 0x000000FF is the first byte in
    // the file: red for "rgba", blue for "bgra".
    image.masks[0] = rgba ? 0x000000FF : 0x00FF0000;
    image.masks[1] = 0x0000FF00;
    image.masks[2] = rgba ? 0x00FF0000 : 0x000000FF;
    image.masks[3] = 0xFF000000;
  } else if (kind == "rgb") {
    image.format_flags = 0x40;
    image.four_cc = 0;
    image.bit_count = 24;
  } else {
    image.format_flags = kind == "alpha" ? 0x2 : 0x20000;
    image.four_cc = 0;
    image.bit_count = 8;
  }
  // Marks a cube map and sets the six bits that say each face is present.
  if (faces == 6) image.caps2 = 0x200 | 0xFC00;
  uint8_t value = 1;
  for (uint32_t face = 0; face < faces; ++face) {
    uint32_t w = width;
    uint32_t h = height;
    // A count of 0 is kept in the header but still gets one level of data.
    for (uint32_t level = 0; level < std::max<uint32_t>(levels, 1); ++level) {
      // The value goes up across levels and faces, so a reader that picks the wrong one shows it.
      // An 8x8 "dxt1" with two levels is 32 bytes of 1, then 8 bytes of 2; after 255 it wraps to
      // 0.
      image.data.insert(image.data.end(), LevelBytes(kind, w, h), value++);
      // Each side halves on its own and stops at 1: 8x2, 4x1, 2x1, 1x1.
      w = std::max<uint32_t>(w / 2, 1);
      h = std::max<uint32_t>(h / 2, 1);
    }
  }
  return image;
}

std::vector<uint8_t> WriteDds(const DdsImage& image) {
  // Four bytes of magic and a 124-byte header; fields not set below stay zero.
  std::vector<uint8_t> out(128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(&out, 4, 124);
  Put32(&out, 8, 0x1007 | (image.mip_count > 1 ? 0x20000 : 0));
  Put32(&out, 12, image.height);
  Put32(&out, 16, image.width);
  Put32(&out, 24, image.depth);
  Put32(&out, 28, image.mip_count);
  // The pixel-format block starts here with its own size, 32, and ends before the caps at 108.
  Put32(&out, 76, 32);
  Put32(&out, 80, image.format_flags);
  Put32(&out, 84, image.four_cc);
  Put32(&out, 88, image.bit_count);
  for (int i = 0; i < 4; ++i) Put32(&out, 92 + 4 * i, image.masks[i]);
  Put32(&out, 108, 0x1000 | (image.mip_count > 1 ? 0x400008 : 0));
  Put32(&out, 112, image.caps2);
  // Sized first, then copied: g++ 12 misreads an insert at the end of the
  // 128-byte header as a write past it.
  out.resize(128 + image.data.size());
  if (!image.data.empty()) std::memcpy(out.data() + 128, image.data.data(), image.data.size());
  return out;
}

}  // namespace qrt::tools
