// An image font from anywhere, in memory: its index, the metrics of every
// code it names (and of a few it may not), and DrawGlyphs of each into a text
// surface cache over a small pool, at the size the metrics give and at a
// fixed small one. Every request either fails with a text-layer code and
// leaves no surface, or delivers a surface of the asked size; every surface
// is gone once the cache is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/drawobj/font/image_font.h"
#include "framework/drawobj/font/image_font_format.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr uint32_t kPoolBytes = 256 * 1024;
constexpr int kMaxCodes = 64;

// The codes the input's index names, read as the font would (bounded).
std::vector<char16_t> CodesOf(const uint8_t* data, size_t size) {
  std::vector<char16_t> codes = {0xF000, 0xF001, 0xF8FF, u'A'};
  if (size < qel::kImageFontHeaderSize) return codes;
  const int count = static_cast<int16_t>(data[2] | (data[3] << 8));
  const uint32_t offset = static_cast<uint32_t>(data[4]) | (static_cast<uint32_t>(data[5]) << 8) |
                          (static_cast<uint32_t>(data[6]) << 16) |
                          (static_cast<uint32_t>(data[7]) << 24);
  for (int i = 0; i < count && i < kMaxCodes; ++i) {
    const uint64_t at = uint64_t{offset} + uint64_t(i) * qel::kImageFontEntrySize;
    if (at + qel::kImageFontEntrySize > size) break;
    codes.push_back(static_cast<char16_t>(qel::ReadImageFontGlyphEntry(data + at).code));
  }
  return codes;
}

void Draw(qel::ImageFont* font, qel::TextSurfaceCache* cache, char16_t code, uint32_t w,
          uint32_t h) {
  qel::Surface* surface = nullptr;
  const uint32_t before = cache->count();
  const int32_t rc = font->DrawGlyphs(cache, w, h, &code, 1, code, &surface);
  if (rc >= 0 && surface != nullptr) {
    Check(static_cast<uint32_t>(surface->GetWidth()) == w);
    Check(static_cast<uint32_t>(surface->GetHeight()) == h);
  } else if (rc == qel::kTextErrorUnavailable || rc == qel::kTextErrorBadArgument) {
    Check(surface == nullptr && cache->count() == before);
  }
  if (surface != nullptr) surface->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);  // the font reads the caller's memory
  // The pool is made once: a fresh block of this size each run cost more
  // than the run (the allocator maps and zeroes it anew every time).
  static uint8_t* const pool_memory = new uint8_t[kPoolBytes];
  const size_t listed = qel::Surface::ListedCountForTesting();
  {
    qel::TextSurfaceCache cache(pool_memory, kPoolBytes, "TovQelTextSurfaceCache");
    qel::ImageFont font(copy.data(), static_cast<uint32_t>(copy.size()));
    for (char16_t code : CodesOf(copy.data(), copy.size())) {
      qel::GlyphMetrics metrics;
      const int32_t rc = font.GetGlyphMetrics(code, &metrics);
      if (rc >= 0) {
        const auto w = static_cast<int64_t>(metrics.right - metrics.left);
        const auto h = static_cast<int64_t>(metrics.font.height);
        if (w > 0 && h > 0 && w <= 512 && h <= 512) {
          Draw(&font, &cache, code, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        }
      }
      Draw(&font, &cache, code, 6, 7);
    }
    (void)font.Close();
  }
  Check(qel::Surface::ListedCountForTesting() == listed);
  return 0;
}
