// Glyph bitmaps of the system-font library: conversion of the outline
// engine's coverage into the library's 4- and 8-bit layouts, and their
// saturating addition into a caller's buffer at a sub-pixel pen position.
#pragma once

#include <cstdint>

#include "framework/drawobj/font/sys_font.h"

namespace qel {

// A bitmap as the engine rendered it: rows `pitch` bytes apart (a negative
// pitch: the rows flow upward from the end of the buffer), 8-bit coverage, or
// 1 bit a pixel, most significant bit first, when `mono`.
struct SysFontSourceBitmap {
  int32_t width;
  int32_t rows;
  int32_t pitch;
  const uint8_t* buffer;
  bool mono;
};

// Bytes per row of a library bitmap: (width + 1) / 2 for kSysFontPixel4,
// width for kSysFontPixel8 (rows are kept packed whatever the engine's pitch).
int32_t SysFontBitmapPitch(uint32_t pixel_format, int32_t width);

// Writes rows x SysFontBitmapPitch bytes. 4-bit: a grey value g becomes
// (g + 8) / 17, a mono pixel 0 or 15; the even column goes to the low nibble.
// 8-bit: grey is copied, a mono pixel becomes 0 or 255.
void SysFontConvertBitmap(const SysFontSourceBitmap& source, uint32_t pixel_format,
                          uint8_t* destination);

// A glyph bitmap in the library's layout with its placement.
struct SysFontGlyphImage {
  const uint8_t* pixels;
  int32_t width;
  int32_t rows;
  int32_t pitch;  // source row distance of a 4-bit bitmap
  int32_t left;   // pixels right of the pen
  int32_t top;    // pixels above the baseline
};

// The clip rectangle, in buffer pixels: [x, x + width) x [y, y + height).
struct SysFontClip {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Adds the glyph into the buffer (in the buffer's own pixel format) with the
// pen at buffer->x, buffer->y (26.6). Each source value s is split by the
// pen's x fraction f into p = (s x f) >> 6 for the column to the right and
// s - p for its own; additions saturate at 15 or 255. Only pixels inside
// both the clip and the buffer change. The caller has checked the buffer
// (format, pixels, stride).
void SysFontComposite(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer,
                      const SysFontClip& clip);

}  // namespace qel
