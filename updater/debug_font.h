// The debug font: draws ASCII text into a 32-bit frame buffer without any
// graphics library. Printing only queues glyphs; DbgFontRender draws the
// whole queue into a buffer and empties it. One mutex guards the queue, so
// one thread may print while another renders.
#pragma once

#include <cstdint>

#define UPDATER_DEBUG_FONT_RESULTS(X)                          \
  X(kDbgFontNotInitialized, 0x80570000)                        \
  X(kDbgFontAlreadyInitialized, 0x80570001)                    \
  X(kDbgFontUnknownMode, 0x80570002)                           \
  X(kDbgFontNoFrameBuffer, 0x80570004)                         \
  /* The glyph list already holds kDbgFontMaxGlyphs glyphs. */ \
  X(kDbgFontListFull, 0x80570005)                              \
  X(kDbgFontNullArgument, 0x80570006)                          \
  /* A frame whose width, height or pitch is below 1. */       \
  X(kDbgFontBadGeometry, 0x80570007)

namespace updater {

#define UPDATER_DEBUG_FONT_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_DEBUG_FONT_RESULTS(UPDATER_DEBUG_FONT_RESULT_CONSTANT)
#undef UPDATER_DEBUG_FONT_RESULT_CONSTANT

// The constant's name ("kDbgFontListFull"), or null for a code that the list
// does not hold.
const char* DbgFontResultName(int32_t code);

inline constexpr int32_t kDbgFontMaxGlyphs = 4096;

// Mode 0: 8 x 8 pixel cells; mode 1: every glyph pixel drawn as 2 x 2 (16 x 16 cells).
struct DbgFontInitRecord {
  uint32_t mode;
};

struct DbgFontFrameBuffer {
  uint32_t* base;
  int32_t pitch;  // in pixels
  int32_t format;  // not read
  int32_t width;
  int32_t height;
};

[[nodiscard]] int32_t DbgFontInit(const DbgFontInitRecord* record);
[[nodiscard]] int32_t DbgFontTerm();
// Queues the text at (x, y); '\n' starts a new line at x. Answers the number
// of queued glyphs or a negative code.
[[nodiscard]] int32_t DbgFontPrint(int32_t x, int32_t y, uint32_t colour, const char* text);
// Draws the queue (glyphs that do not fit whole are left out) and empties it.
[[nodiscard]] int32_t DbgFontRender(const DbgFontFrameBuffer* frame);

// The glyph table: two little-endian words per character 0x20..0x7F, rows
// 0-3 in the first and 4-7 in the second, bit 0 of each row the leftmost pixel.
inline constexpr int kDbgFontFirstChar = 0x20;
inline constexpr int kDbgFontGlyphCount = 96;
const uint32_t* DbgFontGlyph(int character);

}  // namespace updater
