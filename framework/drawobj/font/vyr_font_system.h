// The process-wide state of the system-font rasterizers: the system-font
// library with its heap and glyph cache, the four font slots, the cache of
// opened fonts, the mutex every library call sequence holds, and the
// 16-level palette that every rendered text surface shares.
//
// Slots: 0 Japanese, 1 Latin, 2 Korean, 3 Chinese. A slot is served by a
// font in memory, a font file path, or the built-in system font of its
// language (slots 0 and 1 open the system's default fonts at start-up when
// they are given neither).
//
// VyrFontSystemInit runs once, before any rasterizer is used; every
// rasterizer must be gone before VyrFontSystemTerm.
#pragma once

#include <cstdint>
#include <map>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/vyr_font_instance.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class HeapAllocator;
class Mutex;
class SurfaceClut;
class VyrGlyphCache;

inline constexpr int32_t kVyrSlotCount = 4;
inline constexpr int32_t kVyrSlotJapanese = 0;
inline constexpr int32_t kVyrSlotLatin = 1;
inline constexpr int32_t kVyrSlotKorean = 2;
inline constexpr int32_t kVyrSlotChinese = 3;
inline constexpr uint32_t kVyrDefaultHeapSize = 1048576;
inline constexpr int32_t kVyrGlyphCacheEntries = 383;
inline constexpr int32_t kVyrHandleCount = 18;
// The framework's language numbers that pick the Chinese slot first.
inline constexpr int32_t kVyrLanguageKorean = 9;
inline constexpr int32_t kVyrLanguageChineseTraditional = 10;
inline constexpr int32_t kVyrLanguageChineseSimplified = 11;

struct VyrFontMemory {
  const void* data;
  uint32_t size;
};

struct VyrFontSystemParams {
  uint32_t heap_size;                         // 0: kVyrDefaultHeapSize
  int32_t language;                           // the framework's language number
  VyrFontMemory memory_fonts[kVyrSlotCount];  // null data: none
  const char* paths[kVyrSlotCount];           // null or empty: none
};

struct VyrFontSlot {
  const void* memory_font = nullptr;
  uint32_t memory_size = 0;
  String path;
  SysFontHandle* default_handle = nullptr;  // slots 0 and 1 only
  float embolden[2] = {};                   // percent: regular, bold
  float skew[2] = {};                       // degrees: upright, oblique

  bool HasOwnFont() const {
    return default_handle != nullptr || memory_font != nullptr || !path.IsEmpty();
  }
};

struct VyrFontSystem {
  HeapAllocator* heap = nullptr;
  VyrGlyphCache* glyph_cache = nullptr;
  SysFontLibrary* library = nullptr;
  int32_t language = 0;
  VyrFontSlot slots[kVyrSlotCount];
  // Built-in font index -> the opened font of that index.
  std::map<int32_t, SharedRef<VyrFontInstance>> instances;
  SurfaceClut* shared_palette = nullptr;  // counted; null until the first rendering
};

// The one font system, and the mutex "TovQelFontRasterizerVyrMutex" held
// around every library call sequence.
VyrFontSystem& GetVyrFontSystem();
Mutex& GetVyrFontMutex();

[[nodiscard]] int32_t VyrFontSystemInit(const VyrFontSystemParams& params);
// Always 0; safe on a half-initialised system.
[[nodiscard]] int32_t VyrFontSystemTerm();

// The framework's run mode, which decides the heap's memory kind and the
// regular embolden (5 gives the heavier text of that mode). The framework
// installs its reader at start-up; without one the run mode is 0.
using VyrRunModeHook = int32_t (*)();
void SetVyrRunModeHook(VyrRunModeHook hook);
int32_t GetVyrRunMode();

// Tests: how often a library allocation emptied the glyph cache to retry.
uint32_t VyrHeapRetryCountForTesting();

}  // namespace qel
