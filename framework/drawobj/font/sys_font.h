// The system-font library: the console's outline system fonts, and fonts a
// user hands in as files or memory, opened as handles that carry a size and
// effects and answer metrics and glyph bitmaps.
//
// How it works: a library (SysFontOpenLibrary) owns a fixed number of handle
// records and as many face records. Opening a handle finds or opens a face:
// a built-in font by its row of the table of 18 (files "sa0:data/font/vyr/"),
// a font file by path, or a font in caller memory. Faces of the same
// built-in row or the same path are shared by up to 255 handles; memory
// fonts never are. Each face is one face of the outline engine (FreeType):
// streamed faces read their file through the font file port, the others are
// read whole into library memory first.
//
// Drawing renders the glyph in the target's pixel format (4 or 8 bits a
// pixel), optionally through a caller-supplied glyph cache
// (SysGlyphCacheOps, e.g. VyrGlyphCache), and adds it into the buffer at a
// 26.6 pen position, splitting each pixel between two columns by the pen's
// fraction.
//
// Every operation answers a result code of sys_font_result.h (or a value with
// the code in an out-parameter). The library takes no lock: callers
// serialise every call on one library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/drawobj/forward.h"

namespace qel {

// The glyph cache a library user may hand in. Every operation gets the
// handle first; results below 0 are failures, and a failure of the cache
// never fails a request (the glyph is then rendered without being kept).
struct SysGlyphCacheOps {
  void* handle;
  int32_t (*lock)(void* handle);
  int32_t (*unlock)(void* handle);
  // The slot for the hash; *found is 1 when it holds this 36-byte key.
  void* (*find)(void* handle, uint32_t hash, const void* key, int32_t* found);
  // Stores the key into the slot.
  int32_t (*claim)(void* handle, void* slot, const void* key);
  int32_t (*store_record)(void* handle, void* slot, const void* data, uint32_t size);
  int32_t (*store_bitmap)(void* handle, void* slot, const void* data, uint32_t size);
  int32_t (*load_record)(void* handle, void* slot, void* destination);
  int32_t (*load_bitmap)(void* handle, void* slot, void* destination);
};

using SysFontAllocFunction = void* (*)(uintptr_t user_data, size_t size);
using SysFontReallocFunction = void* (*)(uintptr_t user_data, void* pointer, size_t size);
using SysFontFreeFunction = void (*)(uintptr_t user_data, void* pointer);

struct SysFontLibraryParams {
  uintptr_t user_data;                  // first argument of every memory callback
  int32_t handle_count;                 // 1 to 18; also the number of face records
  const SysGlyphCacheOps* glyph_cache;  // null: no cache
  uint32_t reserved;                    // must be 0
  SysFontAllocFunction allocate;        // all three callbacks are required
  SysFontReallocFunction reallocate;
  SysFontFreeFunction free;
};

inline constexpr size_t kSysFontNameSize = 64;

// A row of the built-in table, or the query of a search. Zero codes, a size
// of 0 and empty strings mean "any".
struct SysFontStyle {
  float size;
  uint16_t family;
  uint16_t style;
  uint16_t sub_style;
  uint16_t language;  // 1 Japanese, 2 Latin, 3 Korean, 4 Chinese
  uint16_t region;
  uint16_t country;
  char name[kSysFontNameSize];
  char unused[kSysFontNameSize];
  char file_name[kSysFontNameSize];
  uint8_t trailing[8];
};

// The glyph record of a handle, 64 bytes: also what a glyph cache keeps.
// Bitmap figures are pixels; the others 26.6 pixels.
struct SysCharInfo {
  int32_t bitmap_width;
  int32_t bitmap_rows;
  int32_t bitmap_pitch;  // bytes per row of the library's bitmap
  int32_t bitmap_left;
  int32_t bitmap_top;
  int32_t width;
  int32_t height;
  int32_t top;
  int32_t bottom;  // top - height
  int32_t hori_bearing_x;
  int32_t hori_bearing_y;  // equal to top
  int32_t vert_bearing_x;
  int32_t vert_bearing_y;
  int32_t hori_advance;
  int32_t vert_advance;
  uint8_t flags[4];
};
static_assert(sizeof(SysCharInfo) == 64);

// Face metrics (SysFontGetFontInfo), scaled by 1 / (units per em x em scale)
// and rounded away from zero; with the em scale 1 / pixel size they are 26.6
// pixels.
struct SysFontInfo {
  int32_t zero0;
  int32_t line_height;
  int32_t ascender;
  int32_t descender;
  int32_t zero1[4];
  int32_t max_advance_width;
  int32_t max_advance_height;
  // The ten values above divided by 64.
  float zero0_f;
  float line_height_f;
  float ascender_f;
  float descender_f;
  float zero1_f[4];
  float max_advance_width_f;
  float max_advance_height_f;
  int32_t glyph_count;
  // The table row's fields for a built-in font, else zero.
  float size;
  uint16_t family;
  uint16_t style;
  uint16_t sub_style;
  uint16_t language;
  uint16_t region;
  uint16_t country;
  char family_name[kSysFontNameSize];
  char style_name[kSysFontNameSize];
  char file_name[kSysFontNameSize];
  uint8_t trailing[8];
};

// Pixel formats of a glyph buffer and of rendered bitmaps.
inline constexpr uint32_t kSysFontPixel4 = 0;  // two pixels a byte, even column low
inline constexpr uint32_t kSysFontPixel8 = 2;

// The target of SysFontDrawChar.
struct SysGlyphBuffer {
  uint32_t pixel_format;  // kSysFontPixel4 or kSysFontPixel8
  int32_t x;              // pen on the baseline, 26.6, from the top-left corner
  int32_t y;
  uint16_t width;  // pixels
  uint16_t height;
  uint16_t stride;  // bytes per row; at least what `width` pixels take
  uint8_t* pixels;
};

// Which way a handle is opened.
enum class SysFontReadMode : int32_t { kStream = 0, kReadWhole = 1 };

// ---- The library --------------------------------------------------------------
[[nodiscard]] SysFontLibrary* SysFontOpenLibrary(const SysFontLibraryParams* params,
                                                 int32_t* out_code);
// Closes every handle and the engine, and frees the library.
[[nodiscard]] int32_t SysFontCloseLibrary(SysFontLibrary* library);

// Dots per inch; both > 0.
[[nodiscard]] int32_t SysFontSetResolution(SysFontLibrary* library, float horizontal,
                                           float vertical);
// Points; both > 0. Sets the default of new handles and the size of every
// handle record.
[[nodiscard]] int32_t SysFontSetDefaultCharSize(SysFontLibrary* library, float horizontal,
                                                float vertical);
// Non-zero values override every handle's own embolden (in 26.6 pixels) and
// skew (a shear factor).
[[nodiscard]] int32_t SysFontSetEmboldenAbsolute(SysFontLibrary* library, float value);
[[nodiscard]] int32_t SysFontSetShearAbsolute(SysFontLibrary* library, float value);
// 0 or 1; kept and read by nobody.
[[nodiscard]] int32_t SysFontSetOption(SysFontLibrary* library, uint32_t option);
// The divisor of the face metrics that SysFontGetFontInfo reports; > 0.
[[nodiscard]] int32_t SysFontSetEmScale(SysFontLibrary* library, float value);
// The character drawn in place of one the font lacks; 0 makes such a draw fail.
[[nodiscard]] int32_t SysFontSetDefaultChar(SysFontLibrary* library, uint16_t code);

// The built-in table.
int32_t SysFontGetFontCount(SysFontLibrary* library, int32_t* out_code);
[[nodiscard]] int32_t SysFontGetFontList(SysFontLibrary* library, SysFontStyle* rows,
                                         int32_t count);
[[nodiscard]] int32_t SysFontGetFontStyle(SysFontLibrary* library, SysFontStyle* row,
                                          int32_t index);
// The first row that matches every set field of the query; when none does
// and the query has the language with other fields, the best match of the
// language alone; else 0.
int32_t SysFontFindFont(SysFontLibrary* library, const SysFontStyle* query, int32_t* out_code);
// The first matching row, or -1.
int32_t SysFontFindFontIndex(SysFontLibrary* library, const SysFontStyle* query, int32_t* out_code);

// ---- Handles ------------------------------------------------------------------
// Each answers the handle, or null with the code in *out_code.
[[nodiscard]] SysFontHandle* SysFontOpenByIndex(SysFontLibrary* library, int32_t index,
                                                SysFontReadMode mode, int32_t* out_code);
[[nodiscard]] SysFontHandle* SysFontOpenByPath(SysFontLibrary* library, const char* path,
                                               SysFontReadMode mode, int32_t* out_code);
// The memory stays the caller's and must outlive the handle.
[[nodiscard]] SysFontHandle* SysFontOpenFromMemory(SysFontLibrary* library, const void* data,
                                                   uint32_t size, int32_t* out_code);
// The system's shared copy of the default font (named memory block
// "TovSysDefaultJpnFont" / "TovSysDefaultLtnFont") when there is one, else a
// copy of its file loaded into a block of that name.
[[nodiscard]] SysFontHandle* SysFontOpenDefaultJapanese(SysFontLibrary* library, int32_t* out_code);
[[nodiscard]] SysFontHandle* SysFontOpenDefaultLatin(SysFontLibrary* library, int32_t* out_code);
[[nodiscard]] int32_t SysFontClose(SysFontHandle* handle);

// Whether the face maps the code to a glyph; false for a null handle and
// 0xFFFF. Records the code as the handle's current character.
bool SysFontHasChar(SysFontHandle* handle, uint16_t code);
[[nodiscard]] int32_t SysFontGetFontInfo(SysFontHandle* handle, SysFontInfo* info);

// value x 72 / resolution, and back.
float SysFontPixelToPointH(SysFontLibrary* library, float value, int32_t* out_code);
float SysFontPixelToPointV(SysFontLibrary* library, float value, int32_t* out_code);
float SysFontPointToPixelH(SysFontLibrary* library, float value, int32_t* out_code);
float SysFontPointToPixelV(SysFontLibrary* library, float value, int32_t* out_code);

// ---- Sizes, effects and glyphs ------------------------------------------------
// Points; both > 0.
[[nodiscard]] int32_t SysFontSetCharSize(float horizontal, float vertical, SysFontHandle* handle);
// Percent of the horizontal size, -20 to 40.
[[nodiscard]] int32_t SysFontSetEmbolden(float percent, SysFontHandle* handle);
// Degrees, each -30 to 30; a vertical skew slants glyphs to the right.
[[nodiscard]] int32_t SysFontSetSkew(float horizontal, float vertical, SysFontHandle* handle);

// Metrics of a character (a code the font lacks gives the default
// character's), through the glyph cache or without it.
[[nodiscard]] int32_t SysFontGetCharInfo(SysFontHandle* handle, uint16_t code, SysCharInfo* info);
[[nodiscard]] int32_t SysFontGetCharInfoDirect(SysFontHandle* handle, uint16_t code,
                                               SysCharInfo* info);
// Bitmap width and rows of the character in the handle's last pixel format.
[[nodiscard]] int32_t SysFontGetCharImageSize(SysFontHandle* handle, uint16_t code, uint16_t* width,
                                              uint16_t* rows);
// Renders the character in the buffer's format and adds it into the buffer,
// saturating.
[[nodiscard]] int32_t SysFontDrawChar(SysFontHandle* handle, uint16_t code,
                                      const SysGlyphBuffer* buffer);
// The same, touching only pixels inside the clip rectangle.
[[nodiscard]] int32_t SysFontDrawCharClipped(SysFontHandle* handle, uint16_t code,
                                             const SysGlyphBuffer* buffer, int32_t clip_x,
                                             int32_t clip_y, int32_t clip_width,
                                             int32_t clip_height);
// Frees the handle's last glyph bitmap and clears its glyph record.
[[nodiscard]] int32_t SysFontClearGlyph(SysFontHandle* handle);

// The handle's glyph record of its last character (metrics and bitmap
// figures) and that bitmap (null when none): rows of bitmap_pitch bytes.
const SysCharInfo* SysFontGetGlyphRecord(const SysFontHandle* handle);
const uint8_t* SysFontGetGlyphBitmap(const SysFontHandle* handle);

// The unscaled outline of a character: contour end indices and points.
struct SysFontOutlinePoint {
  int32_t x;
  int32_t y;
  int32_t tag;
};
struct SysFontOutline {
  int32_t contour_count;
  int32_t* contour_ends;  // library memory
  int32_t point_count;
  SysFontOutlinePoint* points;  // library memory
};
// A glyph that is no outline yields an empty outline (and result 0).
[[nodiscard]] int32_t SysFontEngineGetOutline(SysFontHandle* handle, uint16_t code,
                                              SysFontOutline* outline);
void SysFontEngineFreeOutline(SysFontHandle* handle, SysFontOutline* outline);

// ---- Trace --------------------------------------------------------------------
// The library reports file problems as text lines ("Can not open font
// file.\n", ...) to this hook; without one they are discarded.
using SysFontTraceHook = void (*)(const char* text);
void SysFontSetTraceHook(SysFontTraceHook hook);

}  // namespace qel
