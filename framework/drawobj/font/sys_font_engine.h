// SysFontEngine: the system-font library's wrapper of FreeType. One per
// library; it owns FreeType's library object (whose memory goes through the
// library's callbacks) and a fixed table of face slots.
//
// A slot holds one FreeType face and what it reads from: a stream over a
// font file port record (streamed kinds), or a buffer of the whole file in
// library memory (read-whole kinds), or nothing of its own (caller memory).
// Glyph requests use the settings stored in the engine (resolution, size,
// embolden strength, transform or shear), which the library sets from the
// handle before each request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/forward.h"

namespace qel {

// How a face slot gets its data.
enum class SysFontSource : int32_t {
  kStream,     // the file, read through the font file port as FreeType asks
  kReadWhole,  // the file, read whole into library memory first
  kMemory,     // caller memory
};

// Face figures the library keeps (font units).
struct SysFontFaceFigures {
  int32_t units_per_em;
  int32_t glyph_count;
  int32_t ascender;
  int32_t descender;
  int32_t max_advance_width;
  int32_t max_advance_height;
  int32_t line_height;
  const char* family_name;  // FreeType's; valid while the face is open
  const char* style_name;
};

// Glyph metrics in 26.6 pixels.
struct SysFontGlyphMetrics {
  int32_t width;
  int32_t height;
  int32_t hori_bearing_x;
  int32_t hori_bearing_y;
  int32_t hori_advance;
  int32_t vert_bearing_x;
  int32_t vert_bearing_y;
  int32_t vert_advance;
};

// A bitmap the engine made in library memory: rows of `pitch` bytes, top row
// first. `pixels` is null when FreeType gave a pixel mode the library does not
// convert (or the bitmap is empty).
struct SysFontEngineBitmap {
  int32_t width;
  int32_t rows;
  int32_t pitch;
  int32_t left;
  int32_t top;
  uint8_t* pixels;
};

struct SysFontEngine {
  SysFontLibrary* library;
  SysFontEngineFaces* faces;
  int32_t hinting;  // non-zero: load with the auto-hinter forced
  int32_t smooth;   // 1 anti-aliased coverage, 0 monochrome
  int32_t resolution_h;
  int32_t resolution_v;
  int32_t char_width;  // 26.6 points
  int32_t char_height;
  int32_t embolden_strength;  // 26.6
  int32_t transform_xx;       // 16.16
  int32_t transform_xy;
  int32_t transform_yx;
  int32_t transform_yy;
  int32_t shear;  // 16.16; non-zero replaces the transform by {1, shear, 0, 1}
};

// FreeType's error number (its low byte counts) as a library code.
[[nodiscard]] int32_t SysFontMapEngineError(int32_t freetype_error);

// Creates the engine through the library's memory; null on any failure
// (a face count below 1, a missing callback, no memory, FreeType refusing).
SysFontEngine* SysFontEngineCreate(SysFontLibrary* library, int32_t face_count);
// Closes every open slot and FreeType, and frees the engine.
void SysFontEngineDestroy(SysFontEngine* engine);

// Opens face 0 of the source into the first free slot: answers the slot, or
// -1 with *code set (a code of 0 means the library's own choice applies).
[[nodiscard]] int32_t SysFontEngineOpenFace(SysFontEngine* engine, SysFontSource source,
                                            const char* path, const void* data, size_t size,
                                            int32_t* code);
[[nodiscard]] int32_t SysFontEngineCloseFace(SysFontEngine* engine, int32_t slot);
// Figures of an open slot; false for a slot that holds no face.
bool SysFontEngineFaceFigures(const SysFontEngine* engine, int32_t slot,
                              SysFontFaceFigures* figures);
// The glyph index of a code, 0 when the face has none.
uint32_t SysFontEngineGlyphIndex(const SysFontEngine* engine, int32_t slot, uint32_t code);

// With the engine's size and resolution.
[[nodiscard]] int32_t SysFontEngineGetMetrics(SysFontEngine* engine, int32_t slot, uint32_t code,
                                              SysFontGlyphMetrics* metrics);
// Renders with the engine's effects in kSysFontPixel4 or kSysFontPixel8;
// the caller frees bitmap->pixels through the library. With `metrics` it
// also answers what SysFontEngineGetMetrics would, from the same load.
[[nodiscard]] int32_t SysFontEngineRender(SysFontEngine* engine, int32_t slot, uint32_t code,
                                          uint32_t pixel_format, SysFontEngineBitmap* bitmap,
                                          SysFontGlyphMetrics* metrics = nullptr);
// The unscaled outline; contour ends and points in library memory.
[[nodiscard]] int32_t SysFontEngineOutline(SysFontEngine* engine, int32_t slot, uint32_t code,
                                           int32_t* contour_count, int32_t** contour_ends,
                                           int32_t* point_count, SysFontOutlinePoint** points);

}  // namespace qel
