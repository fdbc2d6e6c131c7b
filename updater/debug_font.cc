#include "updater/debug_font.h"

#include <cstring>

#include "platform/kernel/tov_kernel.h"

namespace updater {
namespace {

struct QueuedGlyph {
  int32_t x;
  int32_t y;
  uint32_t colour;
  uint32_t index;  // character code - 0x20
};

struct DbgFontState {
  bool initialised = false;
  int32_t cell_size = 8;
  int32_t count = 0;
  QueuedGlyph glyphs[kDbgFontMaxGlyphs];
  TovLwMutexWork mutex;
};

DbgFontState g_font;

void DrawGlyph(const DbgFontFrameBuffer& frame, const QueuedGlyph& glyph, int32_t scale) {
  const uint32_t* words = DbgFontGlyph(static_cast<int>(glyph.index) + kDbgFontFirstChar);
  for (int row = 0; row < 8; ++row) {
    const uint32_t word = words[row / 4];
    for (int column = 0; column < 8; ++column) {
      if ((word & (1u << (8 * (row % 4) + column))) == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        uint32_t* line = frame.base + static_cast<ptrdiff_t>(glyph.y + scale * row + dy) * frame.pitch;
        for (int dx = 0; dx < scale; ++dx) line[glyph.x + scale * column + dx] = glyph.colour;
      }
    }
  }
}

}  // namespace

const char* DbgFontResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define UPDATER_DEBUG_FONT_RESULT_NAME(name, value) \
  case value:                                       \
    return #name;
    UPDATER_DEBUG_FONT_RESULTS(UPDATER_DEBUG_FONT_RESULT_NAME)
#undef UPDATER_DEBUG_FONT_RESULT_NAME
  }
  return nullptr;
}

int32_t DbgFontInit(const DbgFontInitRecord* record) {
  if (record == nullptr) return kDbgFontNullArgument;
  if (g_font.initialised) return kDbgFontAlreadyInitialized;
  int32_t cell_size;
  switch (record->mode) {
    case 0: cell_size = 8; break;
    case 1: cell_size = 16; break;
    default: return kDbgFontUnknownMode;
  }
  g_font.count = 0;
  const int32_t rc = tovKernelCreateLwMutex(&g_font.mutex, "TovDbgFontMutex", 0x2000, 0, nullptr);
  if (rc < 0) return rc;
  g_font.cell_size = cell_size;
  g_font.initialised = true;
  return 0;
}

int32_t DbgFontTerm() {
  g_font.count = 0;
  g_font.cell_size = 8;
  if (!g_font.initialised) return 0;
  const int32_t rc = tovKernelDeleteLwMutex(&g_font.mutex);
  if (rc < 0) return rc;
  g_font.initialised = false;
  return 0;
}

int32_t DbgFontPrint(int32_t x, int32_t y, uint32_t colour, const char* text) {
  if (text == nullptr) return kDbgFontNullArgument;
  if (!g_font.initialised) return kDbgFontNotInitialized;

  size_t printable = 0;
  for (const char* p = text; *p != '\0'; ++p) printable += (*p != '\n');
  if (printable > static_cast<size_t>(kDbgFontMaxGlyphs) || g_font.count >= kDbgFontMaxGlyphs) {
    return kDbgFontListFull;
  }

  int32_t rc = tovKernelLockLwMutex(&g_font.mutex, 1, nullptr);
  if (rc < 0) return rc;
  int32_t count = g_font.count;
  int32_t pen_x = x;
  int32_t pen_y = y;
  for (const char* p = text; *p != '\0' && count < kDbgFontMaxGlyphs; ++p) {
    if (*p == '\n') {
      pen_x = x;
      pen_y += g_font.cell_size;
      continue;
    }
    const uint32_t index = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - kDbgFontFirstChar;
    g_font.glyphs[count++] = QueuedGlyph{pen_x, pen_y, colour, index};
    pen_x += g_font.cell_size;
  }
  g_font.count = count;
  rc = tovKernelUnlockLwMutex(&g_font.mutex, 1);
  return rc < 0 ? rc : count;
}

int32_t DbgFontRender(const DbgFontFrameBuffer* frame) {
  if (frame == nullptr) return kDbgFontNullArgument;
  if (!g_font.initialised) return kDbgFontNotInitialized;
  if (frame->base == nullptr) return kDbgFontNoFrameBuffer;
  if (frame->width < 1 || frame->height < 1 || frame->pitch < 1) return kDbgFontBadGeometry;
  if (g_font.count == 0) return 0;

  int32_t rc = tovKernelLockLwMutex(&g_font.mutex, 1, nullptr);
  if (rc < 0) return rc;
  const int32_t cell = g_font.cell_size;
  const int32_t scale = cell / 8;
  for (int32_t i = 0; i < g_font.count; ++i) {
    const QueuedGlyph& glyph = g_font.glyphs[i];
    // A glyph is drawn whole or not at all. Compare in 64 bits so that
    // positions near the int range cannot wrap into the frame.
    if (glyph.x < 0 || glyph.y < 0 || int64_t{glyph.x} + cell > frame->width ||
        int64_t{glyph.y} + cell > frame->height) {
      continue;
    }
    DrawGlyph(*frame, glyph, scale);
  }
  g_font.count = 0;
  rc = tovKernelUnlockLwMutex(&g_font.mutex, 1);
  return rc < 0 ? rc : 0;
}

}  // namespace updater
