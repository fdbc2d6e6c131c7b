// The image font file: pictogram glyphs as palette images, optionally
// animated. All values little-endian, offsets from the start of the file.
//
//   header (8 bytes)   version 0x0100 (u16), glyph count (s16, > 0),
//                      offset of the glyph index (s32)
//   glyph index        glyph count entries of 16 bytes (ImageFontGlyphEntry)
//   glyph header       a zlib stream at the entry's offset that expands to
//                      the entry's header size: palette count (s16), palette
//                      format (u8: 3 = RGB, 4 = RGBA), frame count (s8), loop
//                      time (u16, 10 ms), frame records of 12 bytes, then the
//                      palette (count x format bytes)
//   frame record       offset (s32) and compressed size (s16) of the frame's
//                      zlib stream, display time (u16, 10 ms), transparency
//                      flag (u8), transparent index (u8), two unused bytes
//   frame pixels       width x height palette indices, rows top to bottom
//
// The readers below only decode fields; ImageFont checks every figure
// against the file before it uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

inline constexpr uint16_t kImageFontVersion = 0x0100;
inline constexpr size_t kImageFontHeaderSize = 8;
inline constexpr size_t kImageFontEntrySize = 16;
inline constexpr size_t kImageFontGlyphHeaderFixedSize = 6;
inline constexpr size_t kImageFontFrameRecordSize = 12;
inline constexpr uint16_t kImageFontFlagTinted = 0x0001;
inline constexpr uint8_t kImageFontPaletteRgb = 3;
inline constexpr uint8_t kImageFontPaletteRgba = 4;

struct ImageFontGlyphEntry {
  int32_t offset;  // of the compressed glyph header
  int16_t compressed_size;
  int16_t header_size;  // expanded
  uint16_t code;
  int16_t width;
  int16_t height;
  uint16_t flags;
};

struct ImageFontGlyphHeader {
  int16_t palette_count;
  uint8_t palette_format;
  int8_t frame_count;
  uint16_t loop_time;  // 10 ms units
};

struct ImageFontFrameRecord {
  int32_t offset;
  int16_t compressed_size;
  uint16_t display_time;  // 10 ms units
  uint8_t transparent;
  uint8_t transparent_index;
};

// Each reads its record from exactly its size of bytes.
ImageFontGlyphEntry ReadImageFontGlyphEntry(const uint8_t* bytes);
ImageFontGlyphHeader ReadImageFontGlyphHeader(const uint8_t* bytes);
ImageFontFrameRecord ReadImageFontFrameRecord(const uint8_t* bytes);

}  // namespace qel
