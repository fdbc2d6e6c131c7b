// The system-font library's records and the helpers its sources share.
// Internal to framework/drawobj/font (and its tests).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_engine.h"
#include "framework/drawobj/font/sys_glyph_key.h"

namespace qel {

inline constexpr int32_t kSysFontBuiltinCount = 18;
inline constexpr int32_t kSysFontMaxHandles = 18;
inline constexpr uint8_t kSysFontMaxFaceReferences = 255;
inline constexpr size_t kSysFontFolderSize = 1024;
inline constexpr char kSysFontFolder[] = "sa0:data/font/vyr/";
// Paths of faces and built-in files are kept to 63 characters.
inline constexpr size_t kSysFontPathLimit = 63;

// How a face was opened.
enum class SysFontKind : int32_t {
  kBuiltinStream = 0,
  kBuiltinWhole = 1,
  kFileStream = 2,
  kFileWhole = 3,
  kMemory = 4,
};

// One opened font source, shared by handles.
struct SysFontFace {
  char path[kSysFontNameSize];  // the path's first 63 characters (path kinds)
  SysFontKind kind;
  int32_t number;  // the table index (built-in kinds), else the library's next id
  SysFontLibrary* library;
  uint8_t in_use;
  uint8_t references;
  int32_t engine_face;  // slot in the engine
  int32_t units_per_em;
  int32_t glyph_count;
  char family_name[kSysFontNameSize];
  char style_name[kSysFontNameSize];
  int32_t ascender;  // font units x 64
  int32_t descender;
  int32_t zero0[4];
  int32_t max_advance_width;
  int32_t max_advance_height;
  int32_t zero1;
  int32_t line_height;
  int32_t glyph_cache_enabled;
  // The whole path of the path kinds (library memory), so that two paths
  // sharing their first 63 characters are different faces.
  char* full_path;
};

// One open font handle.
struct SysFontHandle {
  uint8_t in_use;
  uint16_t current_char;
  float resolution_h;
  float resolution_v;
  float char_width;  // points
  float char_height;
  float embolden;  // percent of the horizontal size
  float skew_h;    // degrees
  float skew_v;
  float embolden_absolute;
  float shear_absolute;
  SysFontFace* face;
  uint8_t* bitmap;  // the last rendered glyph (library memory)
  SysCharInfo glyph;
  int32_t block_id;  // platform memory block of a default font, -1 when none
  int32_t owns_block;
  int32_t attached_block;
  void* block_base;
  uint32_t render_mode;  // the pixel format of the last cached rendering
  SysFontLibrary* library;
  size_t bitmap_capacity;  // bytes of the block `bitmap` points at
  // The block of an earlier bitmap, kept for a cached rendering to load
  // into (null when none), and its bytes.
  uint8_t* spare_bitmap;
  size_t spare_bytes;
};

struct SysFontLibrary {
  SysFontEngine* engine;
  float em_scale;
  uintptr_t user_data;
  int32_t handle_count;
  const SysGlyphCacheOps* glyph_cache;
  uint32_t reserved;
  SysFontAllocFunction allocate;
  SysFontReallocFunction reallocate;
  SysFontFreeFunction free;
  SysFontHandle* handles;
  SysFontFace* faces;
  uint16_t open_handles;
  uint16_t open_faces;
  float resolution_h;
  float resolution_v;
  float default_char_width;
  float default_char_height;
  float embolden_absolute;
  float shear_absolute;
  uint32_t option;
  int32_t font_count;
  uint16_t default_char;
  char font_folder[kSysFontFolderSize];
  int32_t next_id;
  // The glyph key hashed last and its hash: a character is measured and
  // then drawn under the same key, and the digest need not be taken twice.
  SysGlyphKey hashed_key;
  uint32_t hashed_key_hash;
  bool has_hashed_key;
};

// The built-in table.
const SysFontStyle& SysFontBuiltinRow(int32_t index);

// Library memory.
void* SysFontAlloc(SysFontLibrary* library, size_t size);
void* SysFontRealloc(SysFontLibrary* library, void* pointer, size_t size);
void SysFontFree(SysFontLibrary* library, void* pointer);

// A line for the trace hook, formatted.
void SysFontTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens a handle of any kind (the open operations' common road).
SysFontHandle* SysFontOpenHandle(SysFontLibrary* library, SysFontKind kind, int32_t index,
                                 const char* path, const void* data, uint32_t size,
                                 int32_t* out_code);

// Frees the handle's glyph bitmap (and the block kept aside) and clears its
// glyph record.
void SysFontClearGlyphRecord(SysFontHandle* handle);

// Stores a code into an optional out-parameter.
inline void SysFontSetCode(int32_t* out_code, int32_t code) {
  if (out_code != nullptr) *out_code = code;
}

// Rounds away from zero to a whole number: up for positive values, down for
// negative ones. A value beyond the 32-bit range saturates; NaN gives 0.
int32_t SysFontRoundAway(float value);

}  // namespace qel
