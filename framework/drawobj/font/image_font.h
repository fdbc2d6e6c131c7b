// ImageFont: the glyph source of pictograms (U+F000..U+F8FF), drawn from the
// image font file (image_font_format.h) as 8-bit palette text surfaces with
// one buffer per frame and a palette of their own.
//
// The file is opened and its glyph index read on first need; each glyph is
// decoded when the text surface cache does not hold a surface for it. The
// file is outside input: every count, size and offset is checked against
// the file before it is used, and a glyph that fails any check answers
// kTextErrorUnavailable and makes no surface. The source has no styles:
// every style operation answers kTextErrorNotSupported. It takes no lock;
// only the text thread uses it.
#pragma once

#include <cstdint>
#include <map>

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/font/image_font_format.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class File;
class TextSurface;

// Whether a font file is read into memory whole when it is opened.
enum class ImageFontLoad : uint8_t { kStream = 0, kWhole = 1 };

class ImageFont final : public FontRasterizer {
 public:
  // Over a file: opened for reading at first need (and read into memory
  // whole then, with kWhole).
  ImageFont(const char* path, ImageFontLoad load);
  // Over a copy of such a file in memory, which stays the caller's and must
  // outlive the font.
  ImageFont(const void* data, uint32_t size);
  ~ImageFont() override;

  // Closes and releases the file, and frees a copy the font loaded. 0.
  [[nodiscard]] int32_t Close();

  [[nodiscard]] int32_t Preload() override;
  [[nodiscard]] int32_t SetStyle(const SharedRef<TextStyle>& style) override;
  [[nodiscard]] int32_t ClearStyle() override;
  [[nodiscard]] int32_t GetFontMetrics(FontMetrics* metrics) override;
  // left -1, right width + 4, advance width; line height + 8 and ascent
  // trunc(height x 0.9) + 4 of the glyph's own height.
  [[nodiscard]] int32_t GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) override;
  // One character a call. Each frame is written from row 4, column 1 of its
  // buffer over the transparent index, cut to the surface.
  [[nodiscard]] int32_t DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                   const char16_t* text, uint32_t count, uint32_t key,
                                   Surface** slot) override;

 private:
  // Opens the file; 0 at once while one is open.
  [[nodiscard]] int32_t Load();
  // Reads the glyph index once.
  [[nodiscard]] int32_t LoadIndex();
  void FreeIndex();
  // Exactly `size` bytes from `offset`, which must lie inside the file.
  [[nodiscard]] int32_t ReadAt(int64_t offset, void* buffer, uint32_t size);
  // Reads and expands the zlib stream at [offset, offset + compressed) into
  // `out` (`capacity` bytes); `*expanded` receives the expanded length.
  [[nodiscard]] int32_t ReadCompressed(int64_t offset, int32_t compressed, uint8_t* out,
                                       uint32_t capacity, uint32_t* expanded);
  [[nodiscard]] int32_t DrawGlyph(const ImageFontGlyphEntry& entry, TextSurfaceCache* cache,
                                  uint32_t width, uint32_t height, const char16_t* text,
                                  uint32_t key, Surface** slot);
  // Write one frame's indices into buffer `frame` with the glyph's palette
  // of 4-byte (RGBA) or 3-byte (RGB, opaque) entries.
  [[nodiscard]] static int32_t WriteFrameRgba(TextSurface* surface, int32_t frame,
                                              const ImageFontFrameRecord& record,
                                              const uint8_t* palette, int32_t palette_count,
                                              const uint8_t* indices, int32_t width,
                                              int32_t height);
  [[nodiscard]] static int32_t WriteFrameRgb(TextSurface* surface, int32_t frame,
                                             const ImageFontFrameRecord& record,
                                             const uint8_t* palette, int32_t palette_count,
                                             const uint8_t* indices, int32_t width, int32_t height);

  String path_;
  ImageFontLoad load_ = ImageFontLoad::kStream;
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool owns_data_ = false;
  SharedRef<File> file_;
  int64_t file_size_ = 0;
  ImageFontGlyphEntry* index_ = nullptr;  // glyph count entries, global heap
  std::map<uint16_t, const ImageFontGlyphEntry*> code_map_;
};

}  // namespace qel
