// The library object, its settings, the built-in table and its search.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr float kInitialEmScale = 1000.0f;
constexpr float kInitialResolution = 128.0f;
constexpr float kInitialCharSize = 10.125f;
constexpr uint16_t kInitialDefaultChar = 0x5F;  // "_"

struct BuiltinRow {
  const char* file_name;
  uint16_t family;
  uint16_t style;
  uint16_t language;
  uint16_t country;
};

constexpr BuiltinRow kBuiltinRows[kSysFontBuiltinCount] = {
    {"jpn0.vyr", 1, 1, 1, 1}, {"jpn1.vyr", 2, 1, 1, 1}, {"jpn2.vyr", 1, 5, 1, 1},
    {"jpn3.vyr", 2, 5, 1, 1}, {"ltn0.vyr", 1, 1, 2, 1}, {"ltn1.vyr", 2, 1, 2, 1},
    {"ltn2.vyr", 1, 2, 2, 1}, {"ltn3.vyr", 2, 2, 2, 1}, {"ltn4.vyr", 1, 5, 2, 1},
    {"ltn5.vyr", 2, 5, 2, 1}, {"ltn6.vyr", 1, 6, 2, 1}, {"ltn7.vyr", 2, 6, 2, 1},
    {"kr0.vyr", 1, 1, 3, 3},  {"kr1.vyr", 2, 1, 3, 3},  {"kr2.vyr", 1, 5, 3, 3},
    {"kr3.vyr", 2, 5, 3, 3},  {"cn0.vyr", 1, 1, 4, 1},  {"cn1.vyr", 2, 1, 4, 1},
};

struct BuiltinTable {
  SysFontStyle rows[kSysFontBuiltinCount];
  BuiltinTable() : rows() {
    for (int32_t i = 0; i < kSysFontBuiltinCount; ++i) {
      rows[i].family = kBuiltinRows[i].family;
      rows[i].style = kBuiltinRows[i].style;
      rows[i].language = kBuiltinRows[i].language;
      rows[i].country = kBuiltinRows[i].country;
      tovKernelStrlcpy(rows[i].file_name, kBuiltinRows[i].file_name, sizeof rows[i].file_name);
    }
  }
};

SysFontTraceHook g_trace_hook = nullptr;

// Which fields of a query are set.
enum QueryField : uint32_t {
  kFieldSize = 1 << 0,
  kFieldFamily = 1 << 1,
  kFieldStyle = 1 << 2,
  kFieldSubStyle = 1 << 3,
  kFieldLanguage = 1 << 4,
  kFieldRegion = 1 << 5,
  kFieldCountry = 1 << 6,
  kFieldName = 1 << 7,
  kFieldFileName = 1 << 8,
};

uint32_t QueryMask(const SysFontStyle& query) {
  uint32_t mask = 0;
  if (query.size > 0.0f) mask |= kFieldSize;
  if (query.family != 0) mask |= kFieldFamily;
  if (query.style != 0) mask |= kFieldStyle;
  if (query.sub_style != 0) mask |= kFieldSubStyle;
  if (query.language != 0) mask |= kFieldLanguage;
  if (query.region != 0) mask |= kFieldRegion;
  if (query.country != 0) mask |= kFieldCountry;
  if (query.name[0] != '\0') mask |= kFieldName;
  if (query.file_name[0] != '\0') mask |= kFieldFileName;
  return mask;
}

bool SizesMatch(float a, float b) {
  const float smaller = a < b ? a : b;
  const float larger = a < b ? b : a;
  return smaller > 0.999f * larger;
}

bool RowMatches(const SysFontStyle& row, const SysFontStyle& query, uint32_t mask) {
  if ((mask & kFieldSize) && !SizesMatch(row.size, query.size)) return false;
  if ((mask & kFieldFamily) && row.family != query.family) return false;
  if ((mask & kFieldStyle) && row.style != query.style) return false;
  if ((mask & kFieldSubStyle) && row.sub_style != query.sub_style) return false;
  if ((mask & kFieldLanguage) && row.language != query.language) return false;
  if ((mask & kFieldRegion) && row.region != query.region) return false;
  if ((mask & kFieldCountry) && row.country != query.country) return false;
  if ((mask & kFieldName) && tovKernelStrncmp(row.name, query.name, kSysFontNameSize) != 0) {
    return false;
  }
  if ((mask & kFieldFileName) &&
      tovKernelStrncmp(row.file_name, query.file_name, kSysFontNameSize) != 0) {
    return false;
  }
  return true;
}

// The first matching row; -1 when none; 0 for an empty query.
int32_t FirstMatch(const SysFontLibrary& library, const SysFontStyle& query, uint32_t mask) {
  if (mask == 0) return 0;
  for (int32_t i = 0; i < library.font_count; ++i) {
    if (RowMatches(SysFontBuiltinRow(i), query, mask)) return i;
  }
  return -1;
}

// Both values > 0 (NaN is refused too).
bool BothPositive(float a, float b) { return a > 0.0f && b > 0.0f; }

float Convert(SysFontLibrary* library, float value, float numerator, bool horizontal, bool to_point,
              int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return 0.0f;
  }
  const float resolution = horizontal ? library->resolution_h : library->resolution_v;
  if (!(resolution > 0.0f)) {
    SysFontSetCode(out_code, kSysFontErrorUnsupported);
    return 0.0f;
  }
  const float result = to_point ? value * numerator / resolution : value * resolution / numerator;
  if (std::isinf(result)) {
    SysFontSetCode(out_code, kSysFontErrorUnsupported);
    return 0.0f;
  }
  SysFontSetCode(out_code, kSysFontOk);
  return result;
}

}  // namespace

const SysFontStyle& SysFontBuiltinRow(int32_t index) {
  static const BuiltinTable table;
  return table.rows[index];
}

void* SysFontAlloc(SysFontLibrary* library, size_t size) {
  return library->allocate(library->user_data, size);
}

void* SysFontRealloc(SysFontLibrary* library, void* pointer, size_t size) {
  return library->reallocate(library->user_data, pointer, size);
}

void SysFontFree(SysFontLibrary* library, void* pointer) {
  if (pointer != nullptr) library->free(library->user_data, pointer);
}

void SysFontSetTraceHook(SysFontTraceHook hook) { g_trace_hook = hook; }

void SysFontTrace(const char* format, ...) {
  const SysFontTraceHook hook = g_trace_hook;
  if (hook == nullptr) return;
  char text[256];
  va_list args;
  va_start(args, format);
  tovKernelVsnprintf(text, sizeof text, format, args);
  va_end(args);
  hook(text);
}

int32_t SysFontRoundAway(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = value > 0.0f ? std::ceil(value) : std::floor(value);
  if (rounded >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

SysFontLibrary* SysFontOpenLibrary(const SysFontLibraryParams* params, int32_t* out_code) {
  if (params == nullptr || params->reserved != 0 || params->allocate == nullptr ||
      params->reallocate == nullptr || params->free == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorInvalidArgument);
    return nullptr;
  }
  void* memory = params->allocate(params->user_data, sizeof(SysFontLibrary));
  if (memory == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoMemory);
    return nullptr;
  }
  auto* library = new (memory) SysFontLibrary{};
  tovKernelStrlcpy(library->font_folder, kSysFontFolder, sizeof library->font_folder);
  if (params->handle_count < 1 || params->handle_count > kSysFontMaxHandles) {
    params->free(params->user_data, memory);
    SysFontSetCode(out_code, kSysFontErrorInvalidArgument);
    return nullptr;
  }
  library->em_scale = kInitialEmScale;
  library->user_data = params->user_data;
  library->handle_count = params->handle_count;
  library->glyph_cache = params->glyph_cache;
  library->reserved = params->reserved;
  library->allocate = params->allocate;
  library->reallocate = params->reallocate;
  library->free = params->free;
  library->resolution_h = library->resolution_v = kInitialResolution;
  library->default_char_width = library->default_char_height = kInitialCharSize;
  library->font_count = kSysFontBuiltinCount;
  library->default_char = kInitialDefaultChar;

  const size_t count = static_cast<size_t>(library->handle_count);
  library->handles =
      static_cast<SysFontHandle*>(SysFontAlloc(library, sizeof(SysFontHandle) * count));
  library->faces = static_cast<SysFontFace*>(SysFontAlloc(library, sizeof(SysFontFace) * count));
  if (library->handles == nullptr || library->faces == nullptr) {
    SysFontFree(library, library->handles);
    SysFontFree(library, library->faces);
    params->free(params->user_data, memory);
    SysFontSetCode(out_code, kSysFontErrorNoMemory);
    return nullptr;
  }
  for (size_t i = 0; i < count; ++i) {
    new (&library->handles[i]) SysFontHandle{};
    library->handles[i].block_id = -1;
    library->handles[i].render_mode = kSysFontPixel8;
    library->handles[i].library = library;
    library->handles[i].char_width = library->default_char_width;
    library->handles[i].char_height = library->default_char_height;
    new (&library->faces[i]) SysFontFace{};
    library->faces[i].library = library;
    library->faces[i].engine_face = -1;
  }
  library->engine = SysFontEngineCreate(library, library->handle_count);
  if (library->engine == nullptr) {
    SysFontFree(library, library->handles);
    SysFontFree(library, library->faces);
    params->free(params->user_data, memory);
    SysFontSetCode(out_code, kSysFontErrorNoMemory);
    return nullptr;
  }
  library->engine->resolution_h = static_cast<int32_t>(library->resolution_h);
  library->engine->resolution_v = static_cast<int32_t>(library->resolution_v);
  library->engine->char_width = static_cast<int32_t>(library->default_char_width * 64.0f);
  library->engine->char_height = static_cast<int32_t>(library->default_char_height * 64.0f);
  library->next_id = library->font_count;
  SysFontSetCode(out_code, kSysFontOk);
  return library;
}

int32_t SysFontCloseLibrary(SysFontLibrary* library) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  for (int32_t i = 0; i < library->handle_count; ++i) {
    if (library->handles[i].in_use != 0) (void)SysFontClose(&library->handles[i]);
  }
  SysFontEngineDestroy(library->engine);
  for (int32_t i = 0; i < library->handle_count; ++i) {
    SysFontFree(library, library->faces[i].full_path);
  }
  SysFontFree(library, library->handles);
  SysFontFree(library, library->faces);
  const SysFontFreeFunction free = library->free;
  const uintptr_t user_data = library->user_data;
  library->~SysFontLibrary();
  free(user_data, library);
  return kSysFontOk;
}

int32_t SysFontSetResolution(SysFontLibrary* library, float horizontal, float vertical) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  if (!BothPositive(horizontal, vertical)) return kSysFontErrorInvalidArgument;
  library->resolution_h = horizontal;
  library->resolution_v = vertical;
  return kSysFontOk;
}

int32_t SysFontSetDefaultCharSize(SysFontLibrary* library, float horizontal, float vertical) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  if (!BothPositive(horizontal, vertical)) return kSysFontErrorInvalidArgument;
  library->default_char_width = horizontal;
  library->default_char_height = vertical;
  for (int32_t i = 0; i < library->handle_count; ++i) {
    library->handles[i].char_width = horizontal;
    library->handles[i].char_height = vertical;
  }
  return kSysFontOk;
}

int32_t SysFontSetEmboldenAbsolute(SysFontLibrary* library, float value) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  library->embolden_absolute = value;
  for (int32_t i = 0; i < library->handle_count; ++i) library->handles[i].embolden_absolute = value;
  return kSysFontOk;
}

int32_t SysFontSetShearAbsolute(SysFontLibrary* library, float value) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  library->shear_absolute = value;
  for (int32_t i = 0; i < library->handle_count; ++i) library->handles[i].shear_absolute = value;
  return kSysFontOk;
}

int32_t SysFontSetOption(SysFontLibrary* library, uint32_t option) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  if (option > 1) return kSysFontErrorInvalidArgument;
  library->option = option;
  return kSysFontOk;
}

int32_t SysFontSetEmScale(SysFontLibrary* library, float value) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  // Zero (or NaN) would make every reported metric infinite.
  if (!(value > 0.0f)) return kSysFontErrorInvalidArgument;
  library->em_scale = value;
  return kSysFontOk;
}

int32_t SysFontSetDefaultChar(SysFontLibrary* library, uint16_t code) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  library->default_char = code;
  return kSysFontOk;
}

int32_t SysFontGetFontCount(SysFontLibrary* library, int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return 0;
  }
  SysFontSetCode(out_code, kSysFontOk);
  return library->font_count;
}

int32_t SysFontGetFontList(SysFontLibrary* library, SysFontStyle* rows, int32_t count) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  if (rows == nullptr) return kSysFontErrorInvalidArgument;
  const int32_t n = count < library->font_count ? count : library->font_count;
  for (int32_t i = 0; i < n; ++i) rows[i] = SysFontBuiltinRow(i);
  return kSysFontOk;
}

int32_t SysFontGetFontStyle(SysFontLibrary* library, SysFontStyle* row, int32_t index) {
  if (library == nullptr) return kSysFontErrorNoLibrary;
  if (row == nullptr || index < 0 || index >= library->font_count) {
    return kSysFontErrorInvalidArgument;
  }
  *row = SysFontBuiltinRow(index);
  return kSysFontOk;
}

int32_t SysFontFindFont(SysFontLibrary* library, const SysFontStyle* query, int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return kSysFontErrorNoLibrary;
  }
  if (query == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorInvalidArgument);
    return kSysFontErrorInvalidArgument;
  }
  SysFontSetCode(out_code, kSysFontOk);
  const uint32_t mask = QueryMask(*query);
  const int32_t found = FirstMatch(*library, *query, mask);
  if (found >= 0) return found;
  if ((mask & kFieldLanguage) != 0 && mask != kFieldLanguage) {
    SysFontStyle language_only{};
    language_only.language = query->language;
    const int32_t retry = SysFontFindFont(library, &language_only, out_code);
    return retry < 0 ? 0 : retry;
  }
  return 0;
}

int32_t SysFontFindFontIndex(SysFontLibrary* library, const SysFontStyle* query,
                             int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return -1;
  }
  if (query == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorInvalidArgument);
    return -1;
  }
  SysFontSetCode(out_code, kSysFontOk);
  return FirstMatch(*library, *query, QueryMask(*query));
}

float SysFontPixelToPointH(SysFontLibrary* library, float value, int32_t* out_code) {
  return Convert(library, value, 72.0f, true, true, out_code);
}

float SysFontPixelToPointV(SysFontLibrary* library, float value, int32_t* out_code) {
  return Convert(library, value, 72.0f, false, true, out_code);
}

float SysFontPointToPixelH(SysFontLibrary* library, float value, int32_t* out_code) {
  return Convert(library, value, 72.0f, true, false, out_code);
}

float SysFontPointToPixelV(SysFontLibrary* library, float value, int32_t* out_code) {
  return Convert(library, value, 72.0f, false, false, out_code);
}

}  // namespace qel
