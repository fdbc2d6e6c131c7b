/*
 * Decodes the records of the image font byte by byte, so neither the alignment of the buffer nor
 * the machine's byte order matters.
 */
#include "framework/drawobj/font/image_font_format.h"

namespace qel {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Bytes FF FF give -1, which lets ImageFont refuse negative counts and sizes.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
int32_t S32(const uint8_t* p) {
  // Widened to unsigned first, so that shifting the top byte cannot overflow a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

ImageFontGlyphEntry ReadImageFontGlyphEntry(const uint8_t* bytes) {
  return ImageFontGlyphEntry{S32(bytes),      S16(bytes + 4),  S16(bytes + 6), U16(bytes + 8),
                             S16(bytes + 10), S16(bytes + 12), U16(bytes + 14)};
}

ImageFontGlyphHeader ReadImageFontGlyphHeader(const uint8_t* bytes) {
  return ImageFontGlyphHeader{S16(bytes), bytes[2], static_cast<int8_t>(bytes[3]), U16(bytes + 4)};
}

ImageFontFrameRecord ReadImageFontFrameRecord(const uint8_t* bytes) {
  return ImageFontFrameRecord{S32(bytes), S16(bytes + 4), U16(bytes + 6), bytes[8], bytes[9]};
}

}  // namespace qel
