// A font file from anywhere, opened from memory by the system-font library:
// font info, character lookups, metrics, image sizes and drawing of fixed
// codes at two sizes with embolden and skew, into 4- and 8-bit buffers of odd
// widths at odd pens, through the glyph cache and without it. Every request
// either fails with a code of the library or draws inside its buffer; the
// library's memory all comes back at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

long g_live = 0;
void* Alloc(uintptr_t, size_t size) {
  void* p = std::malloc(size > 0 ? size : 1);
  if (p != nullptr) ++g_live;
  return p;
}
void* Realloc(uintptr_t, void* p, size_t size) {
  if (p == nullptr) return Alloc(0, size);
  return std::realloc(p, size > 0 ? size : 1);
}
void Free(uintptr_t, void* p) {
  if (p == nullptr) return;
  --g_live;
  std::free(p);
}
void* CacheAlloc(size_t size) { return std::malloc(size); }
void CacheFree(void* p) { std::free(p); }
void CacheCopy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

bool IsLibraryCode(int32_t code) {
  return code >= 0 || (static_cast<uint32_t>(code) & 0xFFFF0000u) == 0x80460000u;
}

// A buffer with guard bytes after its last row.
struct Target {
  Target(uint32_t format, uint16_t width, uint16_t height) {
    const uint16_t stride = format == qel::kSysFontPixel4 ? (width + 1) / 2 : width;
    memory.assign(static_cast<size_t>(stride) * height + kGuard, 0);
    buffer = qel::SysGlyphBuffer{format, 0, 0, width, height, stride, memory.data()};
  }
  void CheckGuard() const {
    for (size_t i = memory.size() - kGuard; i < memory.size(); ++i) Check(memory[i] == 0);
  }
  static constexpr size_t kGuard = 16;
  std::vector<uint8_t> memory;
  qel::SysGlyphBuffer buffer{};
};

constexpr uint16_t kCodes[] = {'A', '_', ' ', 'g', 0x00E9, 0x3042, 0x65E5, 0xAC00, 0xFFFF, 0};

void Exercise(qel::SysFontHandle* handle) {
  qel::SysFontInfo info{};
  Check(IsLibraryCode(qel::SysFontGetFontInfo(handle, &info)));
  Target four(qel::kSysFontPixel4, 37, 29);
  Target eight(qel::kSysFontPixel8, 41, 33);
  const float sizes[] = {9.0f, 31.0f};
  for (const float size : sizes) {
    Check(qel::SysFontSetCharSize(size, size * 1.25f, handle) == qel::kSysFontOk);
    for (int effects = 0; effects < 2; ++effects) {
      Check(qel::SysFontSetEmbolden(effects ? 25.0f : 0.0f, handle) == qel::kSysFontOk);
      Check(qel::SysFontSetSkew(effects ? -12.0f : 0.0f, effects ? 17.0f : 0.0f, handle) ==
            qel::kSysFontOk);
      for (const uint16_t code : kCodes) {
        (void)qel::SysFontHasChar(handle, code);
        qel::SysCharInfo char_info{};
        Check(IsLibraryCode(qel::SysFontGetCharInfo(handle, code, &char_info)));
        Check(IsLibraryCode(qel::SysFontGetCharInfoDirect(handle, code, &char_info)));
        uint16_t width = 0;
        uint16_t rows = 0;
        Check(IsLibraryCode(qel::SysFontGetCharImageSize(handle, code, &width, &rows)));
        four.buffer.x = 3 * 64 + 17;
        four.buffer.y = 21 * 64 + 5;
        Check(IsLibraryCode(qel::SysFontDrawChar(handle, code, &four.buffer)));
        eight.buffer.x = -5 * 64 + 41;
        eight.buffer.y = 27 * 64 + 63;
        Check(IsLibraryCode(qel::SysFontDrawChar(handle, code, &eight.buffer)));
        Check(
            IsLibraryCode(qel::SysFontDrawCharClipped(handle, code, &eight.buffer, 7, 3, 13, 11)));
      }
    }
  }
  four.CheckGuard();
  eight.CheckGuard();
  qel::SysFontOutline outline{};
  Check(IsLibraryCode(qel::SysFontEngineGetOutline(handle, 'A', &outline)));
  qel::SysFontEngineFreeOutline(handle, &outline);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  qel::VyrGlyphCache* cache = qel::VyrGlyphCache::Create(CacheAlloc, CacheFree, CacheCopy, 383);
  Check(cache != nullptr);
  // The first byte's low bit chooses whether the library gets the cache.
  const bool cached = (data[0] & 1) != 0;
  const qel::SysFontLibraryParams params{0,       2,   cached ? cache->ops() : nullptr, 0, Alloc,
                                         Realloc, Free};
  int32_t code = -1;
  qel::SysFontLibrary* library = qel::SysFontOpenLibrary(&params, &code);
  Check(library != nullptr && code == qel::kSysFontOk);
  Check(qel::SysFontSetResolution(library, 72.0f, 96.0f) == qel::kSysFontOk);
  qel::SysFontHandle* handle =
      qel::SysFontOpenFromMemory(library, data, static_cast<uint32_t>(size), &code);
  Check(IsLibraryCode(code) && (handle != nullptr) == (code == qel::kSysFontOk));
  if (handle != nullptr) {
    Exercise(handle);
    Check(qel::SysFontClose(handle) == qel::kSysFontOk);
  }
  Check(qel::SysFontCloseLibrary(library) == qel::kSysFontOk);
  Check(g_live == 0);
  qel::VyrGlyphCache::Destroy(cache);
  return 0;
}
