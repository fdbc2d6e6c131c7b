/*
 * Checks a font whose glyphs are palette pictures of one or more frames, read from a binary font
 * in memory or through a path. Metrics need only the glyph's index entry, while drawing also
 * expands its compressed header and frames, so some damage shows up in drawing alone. Drawn
 * surfaces land in the fixture's cache and are handed out through a hold; a failed draw must leave
 * both empty. The damage tests patch copies of a good font at fixed byte offsets, so they depend
 * on the layout of the format and must change with it.
 */
#include "framework/drawobj/font/image_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/drawobj/font/image_font_format.h"
#include "framework/drawobj/text/animated_text_surface.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/runtime/compress/decompress.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/framework/drawobj/text/text_test_support.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

using qel_test::SurfaceHold;

// Fonts in memory are built from a pointer and a size, so the tests keep the returned string in a
// variable declared before the font, which makes it outlive the font.
std::string TestFontBytes() {
  return qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "image_font_test.bin");
}

class ImageFontTest : public qel_test::TextCacheTest {
 protected:
  // Draws `code` into a surface of the glyph's metrics' size.
  int32_t Draw(ImageFont* font, char16_t code, SurfaceHold* hold, uint32_t w = 0, uint32_t h = 0) {
    GlyphMetrics metrics;
    // A width of 0 asks for the glyph's own size, and h is then ignored. A code without metrics
    // returns its error here, before any draw. For U+F010 the size is 24 - (-1) = 25 wide and 24
    // high.
    if (w == 0) {
      const int32_t rc = font->GetGlyphMetrics(code, &metrics);
      if (rc < 0) return rc;
      w = static_cast<uint32_t>(metrics.right - metrics.left);
      h = static_cast<uint32_t>(metrics.font.height);
    }
    return font->DrawGlyphs(cache_.get(), w, h, &code, 1, code, hold->slot());
  }
  static uint8_t Pixel(Surface* surface, int32_t buffer, int32_t x, int32_t y) {
    // One byte per pixel holds the palette index. Rows are stepped by the pitch, which need not
    // equal the width.
    return static_cast<const uint8_t*>(
        surface->GetBufferPixels(buffer))[y * surface->GetPitch() + x];
  }
  static uint32_t PaletteEntry(Surface* surface, int32_t k) {
    uint32_t word = 0;
    // Palette entries are four bytes each. Read as a little-endian word, red is the lowest byte
    // and alpha the highest, so 0xFF0000FF is opaque red.
    std::memcpy(&word, static_cast<const uint8_t*>(surface->GetClut()->GetMemory()) + 4 * k, 4);
    return word;
  }
};

TEST_F(ImageFontTest, MetricsFollowTheGlyphSize) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  struct Case {
    char16_t code;
    float left, right, advance, height, ascent;
  };
  // For a glyph of w x h the expected figures are right = w + 4, advance = w, height = h + 8 and
  // ascent = trunc(0.9 h) + 4. With 20 x 16 that gives 24, 20, 24 and trunc(14.4) + 4 = 18. When a
  // code has two entries, the later one counts.
  const Case cases[] = {
      {0xF010, -1, 24, 20, 24, 18},  // 20 x 16
      {0xF011, -1, 8, 4, 10, 5},     // 4 x 2: trunc(1.8) + 4
      {0xF013, -1, 9, 5, 14, 9},     // the later of two entries: 5 x 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    GlyphMetrics m;
    ASSERT_EQ(kTextOk, font.GetGlyphMetrics(c.code, &m));
    EXPECT_EQ(c.left, m.left);
    EXPECT_EQ(c.right, m.right);
    EXPECT_EQ(c.advance, m.advance);
    EXPECT_EQ(c.height, m.font.height);
    EXPECT_EQ(c.ascent, m.font.ascent);
    EXPECT_EQ(1.0f, m.font.scale);
  }
  GlyphMetrics m;
  EXPECT_EQ(kTextErrorUnavailable, font.GetGlyphMetrics(0xF0FF, &m));
  EXPECT_EQ(kTextErrorUnavailable, font.GetGlyphMetrics(u'A', &m));
}

TEST_F(ImageFontTest, StyleOperationsAreNotSupported) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  FontMetrics metrics;
  // These requests fail on an intact font too, so the result says nothing about the file.
  EXPECT_EQ(kTextErrorNotSupported, font.Preload());
  EXPECT_EQ(kTextErrorNotSupported, font.SetStyle(qel_test::MakeStyle(10.0f)));
  EXPECT_EQ(kTextErrorNotSupported, font.ClearStyle());
  EXPECT_EQ(kTextErrorNotSupported, font.GetFontMetrics(&metrics));
}

TEST_F(ImageFontTest, DrawingTakesOneCharacterAndACache) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SurfaceHold hold;
  const char16_t two[] = {0xF010, 0xF011};
  // Two characters are refused although both have glyphs and would draw one at a time. A wrong
  // count, cache or text is an argument error; a code without a glyph, further down, is reported
  // as unavailable instead.
  EXPECT_EQ(kTextErrorBadArgument, font.DrawGlyphs(cache_.get(), 24, 24, two, 2, 1, hold.slot()));
  EXPECT_EQ(kTextErrorBadArgument, font.DrawGlyphs(nullptr, 24, 24, two, 1, 1, hold.slot()));
  EXPECT_EQ(kTextErrorBadArgument,
            font.DrawGlyphs(cache_.get(), 24, 24, nullptr, 1, 1, hold.slot()));
  const char16_t missing = 0xF0FF;
  EXPECT_EQ(kTextErrorUnavailable,
            font.DrawGlyphs(cache_.get(), 24, 24, &missing, 1, 1, hold.slot()));
  EXPECT_EQ(nullptr, hold.get());
  EXPECT_EQ(0u, cache_->count());
}

TEST_F(ImageFontTest, AFrameLandsAtRowFourColumnOneOverTheTransparentIndex) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, Draw(&font, 0xF010, &hold));
  Surface* s = hold.get();
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(pixel_format::kIndex8, s->GetFormat());
  EXPECT_EQ(1, s->GetBufferCount());
  EXPECT_EQ(0, static_cast<TextSurface*>(s)->IsTinted());
  // The pixels are taken in pairs just inside and just outside the frame's corners. Glyph pixel
  // (x, y) belongs at (x + 1, y + 4), so the last one, (19, 15), lands at (20, 19), and its
  // neighbours to the right and below show the ground again.
  EXPECT_EQ(0, Pixel(s, 0, 0, 0));
  EXPECT_EQ(0, Pixel(s, 0, 1, 3));
  EXPECT_EQ(1, Pixel(s, 0, 1, 4));    // glyph (0, 0)
  EXPECT_EQ(1, Pixel(s, 0, 20, 19));  // glyph (19, 15)
  EXPECT_EQ(0, Pixel(s, 0, 21, 19));
  EXPECT_EQ(0, Pixel(s, 0, 20, 20));
  EXPECT_EQ(2, Pixel(s, 0, 6, 9));    // the rect at glyph (5, 5)
  EXPECT_EQ(0u, PaletteEntry(s, 0));  // transparent: alpha 0 (and here colour 0)
  EXPECT_EQ(0xFF0000FFu, PaletteEntry(s, 1));
  EXPECT_EQ(0x8000FF00u, PaletteEntry(s, 2));
  EXPECT_EQ(0u, PaletteEntry(s, 3));  // past the palette: cleared
  // A second draw of the same glyph comes from the cache.
  SurfaceHold again;
  ASSERT_EQ(kTextOk, Draw(&font, 0xF010, &again));
  // The same surface pointer and a cache count still at 1 show that nothing was drawn twice.
  EXPECT_EQ(s, again.get());
  EXPECT_EQ(1u, cache_->count());
}

TEST_F(ImageFontTest, AnimatedGlyphsGetDurationsAndTheLoopTimeCorrection) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, Draw(&font, 0xF011, &hold));
  Surface* s = hold.get();
  ASSERT_EQ(2, s->GetBufferCount());
  // The cast to the animated type comes after the check for two buffers, since a single frame
  // gives no ground to expect durations.
  auto* animated = static_cast<AnimatedTextSurface*>(s);
  EXPECT_EQ(300.0f, animated->durations()[0]);  // (50 - 30 + 10) x 10 ms
  EXPECT_EQ(200.0f, animated->durations()[1]);
  // Transparency flag clear: the ground is the opaque colour of index 1.
  EXPECT_EQ(0xFF605040u, PaletteEntry(s, 1));
  EXPECT_EQ(0xFF302010u, PaletteEntry(s, 0));
  EXPECT_EQ(1, Pixel(s, 0, 0, 0));
  // The two frames are opposite checkerboards, so swapped or shared buffers would show. Glyph
  // pixel (1, 0) is 1 in the first frame and 0 in the second, both read at surface position (2,
  // 4).
  const uint8_t frame0[2][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(frame0[y][x], Pixel(s, 0, x + 1, y + 4));
      EXPECT_EQ(1 - frame0[y][x], Pixel(s, 1, x + 1, y + 4));
    }
  }
}

TEST_F(ImageFontTest, SingleFramesSetNoDurationAndTintedGlyphsAreTinted) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, Draw(&font, 0xF012, &hold));
  EXPECT_EQ(1, hold.get()->GetBufferCount());
  EXPECT_EQ(1, static_cast<TextSurface*>(hold.get())->IsTinted());
}

TEST_F(ImageFontTest, PalettesAreCutTo256AndFramesToTheSurface) {
  const std::string bytes = TestFontBytes();
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SurfaceHold big;
  ASSERT_EQ(kTextOk, Draw(&font, 0xF014, &big));  // 300 RGB entries
  // A pixel index is one byte, so entry 255 is the last that can be used. Its bytes are red 1,
  // green 2, blue 3; entries given as RGB become opaque, with alpha 0xFF.
  EXPECT_EQ(0xFF030201u, PaletteEntry(big.get(), 255));
  EXPECT_EQ(255, Pixel(big.get(), 0, 1, 4));
  // An 8 x 8 glyph into a 5 x 6 surface: rows 4 and 5, columns 1 to 4.
  SurfaceHold small;
  // The explicit size bypasses the metrics, which would ask for 13 x 16. The frame still starts at
  // column 1, row 4, so 4 columns and 2 rows of it fit and the rest must be cut without touching
  // memory past the surface.
  ASSERT_EQ(kTextOk, Draw(&font, 0xF015, &small, 5, 6));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ((y >= 4 && x >= 1) ? 1 : 0, Pixel(small.get(), 0, x, y)) << x << "," << y;
    }
  }
}

TEST_F(ImageFontTest, AFontFileIsReadThroughThePathOrWhole) {
  qrt_test::TempUnit unit;
  unit.WriteFile("vs0/data/external/font/emoji/imagefont.bin", TestFontBytes());
  for (ImageFontLoad load : {ImageFontLoad::kStream, ImageFontLoad::kWhole}) {
    SCOPED_TRACE(static_cast<int>(load));
    ImageFont font("vs0:data/external/font/emoji/imagefont.bin", load);
    GlyphMetrics m;
    ASSERT_EQ(kTextOk, font.GetGlyphMetrics(0xF010, &m));
    EXPECT_EQ(24.0f, m.right);
    SurfaceHold hold;
    ASSERT_EQ(kTextOk, Draw(&font, 0xF011, &hold));
    // Emptying the cache makes the second load mode draw the glyph from its own font instead of
    // finding the surface of the first.
    cache_->Clear();
    EXPECT_EQ(kTextOk, font.Close());
  }
  // The constructor returns no result, so a missing file shows only at the first request.
  ImageFont missing("vs0:data/external/font/emoji/none.bin", ImageFontLoad::kStream);
  GlyphMetrics m;
  EXPECT_EQ(kTextErrorUnavailable, missing.GetGlyphMetrics(0xF010, &m));
}

// Damaged files: every figure is checked against the file, and a damaged
// glyph makes no surface.
class DamagedImageFontTest : public ImageFontTest {
 protected:
  // Writes the value in place, low byte first, as the format stores its numbers. The bytes must
  // already exist in the string. Negative figures are written as their bit pattern, for instance
  // 0x8000 for -32768.
  static void Put16(std::string* bytes, size_t at, uint16_t value) {
    (*bytes)[at] = static_cast<char>(value & 0xFF);
    (*bytes)[at + 1] = static_cast<char>(value >> 8);
  }
  static void Put32(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
  }
  // The index entry of the first glyph (U+F010).
  static constexpr size_t kEntry = 8;
};

TEST_F(DamagedImageFontTest, DamagedHeadersAndEntriesFailEveryRequestCleanly) {
  struct Case {
    const char* name;
    void (*damage)(std::string*);
    // Tells the two groups of damage apart. A bad file header, index, width or height stops the
    // metrics as well, while a bad glyph header leaves them working, and drawing fails in both
    // groups.
    bool metrics_fail;
  };
  // The offsets follow the layout: the version at byte 0, the glyph count at 2 and the index
  // offset at 4. Within an entry, the header offset is at 0, its compressed size at 4, its
  // expanded size at 6, the width at 10 and the height at 12. A file cut to 20 bytes ends inside
  // the first entry, which begins at 8 and whose height takes bytes 20 and 21.
  const Case cases[] = {
      {"version", [](std::string* b) { (*b)[0] = 0x02; }, true},
      {"no glyphs", [](std::string* b) { Put16(b, 2, 0); }, true},
      {"negative glyph count", [](std::string* b) { Put16(b, 2, 0x8000); }, true},
      {"index past the end", [](std::string* b) { Put32(b, 4, 0x7FFFFFF0); }, true},
      {"negative index offset", [](std::string* b) { Put32(b, 4, 0xFFFFFFF8); }, true},
      {"too many glyphs", [](std::string* b) { Put16(b, 2, 0x7FFF); }, true},
      {"truncated file", [](std::string* b) { b->resize(20); }, true},
      {"zero width", [](std::string* b) { Put16(b, kEntry + 10, 0); }, true},
      {"negative height", [](std::string* b) { Put16(b, kEntry + 12, 0xFFFF); }, true},
      {"header offset past the end", [](std::string* b) { Put32(b, kEntry, 0x7FFFFFFF); }, false},
      {"negative header offset", [](std::string* b) { Put32(b, kEntry, 0x80000000); }, false},
      {"compressed header size 0", [](std::string* b) { Put16(b, kEntry + 4, 0); }, false},
      {"compressed header too long", [](std::string* b) { Put16(b, kEntry + 4, 0x7FFF); }, false},
      {"header size 0", [](std::string* b) { Put16(b, kEntry + 6, 0); }, false},
      {"header size below its records", [](std::string* b) { Put16(b, kEntry + 6, 10); }, false},
      {"header size negative", [](std::string* b) { Put16(b, kEntry + 6, 0x8001); }, false},
      {"header stream damaged",
       [](std::string* b) {
         // Only the low two bytes of the offset are read, which is enough while the header lies
         // within the first 64 KiB. Byte 3 of the stream is past the two-byte zlib header, so the
         // damage hits the compressed data itself.
         const uint32_t at =
             static_cast<uint8_t>((*b)[kEntry]) | (static_cast<uint8_t>((*b)[kEntry + 1]) << 8);
         (*b)[at + 3] ^= 0x55;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = TestFontBytes();
    c.damage(&bytes);
    ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
    GlyphMetrics m;
    const int32_t metrics = font.GetGlyphMetrics(0xF010, &m);
    EXPECT_EQ(c.metrics_fail ? kTextErrorUnavailable : kTextOk, metrics);
    SurfaceHold hold;
    // The size is given so that Draw skips its metrics call; the failure then has to come from
    // DrawGlyphs, also where the metrics are bad.
    EXPECT_EQ(kTextErrorUnavailable, Draw(&font, 0xF010, &hold, 24, 24));
    EXPECT_EQ(nullptr, hold.get());
    EXPECT_EQ(0u, cache_->count());
  }
}

// Writes a font from a description through make-image-font.
std::string FontFrom(const std::string& json) {
  qrt_test::TempUnit unit;
  const std::filesystem::path dir = unit.root();
  const std::filesystem::path source = dir / "font.json";
  const std::filesystem::path out = dir / "font.bin";
  {
    // The inner scope closes the stream, so the whole description is on disk before the tool reads
    // it.
    std::ofstream file(source);
    file << json;
  }
  const std::string command =
      std::string(QRT_MAKE_IMAGE_FONT) + " '" + out.string() + "' '" + source.string() + "'";
  // A failing tool is recorded but does not stop the function. With no output file the result is
  // an empty string, which the caller has to check for.
  EXPECT_EQ(0, std::system(command.c_str()));
  return qel_test::ReadBytes(out);
}

TEST_F(DamagedImageFontTest, DamagedFramesMakeNoSurface) {
  // Two frames of a 4 x 2 glyph; frame records start at header byte 6.
  const std::string good =
      FontFrom(R"({"glyphs": [{"code": "F020", "width": 4, "height": 2, "palette": ["#000000"],)"
               R"( "frames": [{"time": 1}, {"time": 1}]}]})");
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* name;
    int frame_field;  // 0 offset, 1 compressed size; or -1: change the glyph width
    uint32_t value;
  };
  const Case cases[] = {
      {"frame offset past the end", 0, 0x7FFFFF00},
      {"negative frame offset", 0, 0x80000000},
      {"frame size 0", 1, 0},
      {"frame size past the end", 1, 0x7FFF},
      {"frames expand to more than width x height", -1, 3},
      {"frames expand to less than width x height", -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    if (c.frame_field < 0) {
      // The frames still expand to 4 x 2 = 8 bytes, but a width of 3 asks for 6 and a width of 5
      // for 10. The test therefore expects an exact match, not just enough data.
      Put16(&bytes, kEntry + 10, static_cast<uint16_t>(c.value));
    } else {
      // Rewrite the header: expand, patch the second frame record, recompress.
      // The header is small; rebuild the font from a patched description
      // instead by editing the expanded header in place through zlib.
      const uint32_t at =
          static_cast<uint8_t>(bytes[kEntry]) | (static_cast<uint8_t>(bytes[kEntry + 1]) << 8);
      const auto packed_size = static_cast<uint16_t>(
          static_cast<uint8_t>(bytes[kEntry + 4]) | (static_cast<uint8_t>(bytes[kEntry + 5]) << 8));
      const auto size = static_cast<uint16_t>(static_cast<uint8_t>(bytes[kEntry + 6]) |
                                              (static_cast<uint8_t>(bytes[kEntry + 7]) << 8));
      std::string header(size, '\0');
      // Expanding to exactly the size in the entry also confirms that the offsets used here still
      // fit the format.
      ASSERT_EQ(size,
                Decompress(header.data(), size, bytes.data() + at, packed_size, kDecompressZlib));
      // Six bytes of header fields and one 12-byte record come first, so the second record starts
      // at byte 18. Its offset is at 18 and its compressed size at 22.
      const size_t record = 6 + 12;  // the second frame
      if (c.frame_field == 0) {
        Put32(&header, record, c.value);
      } else {
        Put16(&header, record + 4, static_cast<uint16_t>(c.value));
      }
      // Store the patched header uncompressed in a zlib stream of stored blocks.
      std::string stream = "\x78\x01";
      // The byte 1 marks a final block of the stored kind. Its length follows, low byte first,
      // then the length's complement, then the plain bytes. Such a block holds up to 65535 bytes,
      // so a 16-bit size always fits in one.
      stream += '\x01';
      stream += static_cast<char>(size & 0xFF);
      stream += static_cast<char>(size >> 8);
      stream += static_cast<char>(~size & 0xFF);
      stream += static_cast<char>((~size >> 8) & 0xFF);
      stream += header;
      // The Adler-32 checksum of the uncompressed header, which closes a zlib stream. It has to be
      // right, or the font could be refused for a broken stream and the patched record would never
      // be tested. A single byte 5 would give a = 6 and b = 6, thus 0x00060006.
      uint32_t a = 1, b = 0;
      for (unsigned char ch : header) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
      }
      const uint32_t adler = (b << 16) | a;
      // The checksum goes high byte first, unlike the other numbers written here.
      for (int i = 3; i >= 0; --i) stream += static_cast<char>(adler >> (8 * i));
      // The new stream goes at the end of the file, so its offset is the size before the append
      // and has to be stored first. The expanded size in the entry stays as it is, because
      // patching did not change the header's length.
      Put32(&bytes, kEntry, static_cast<uint32_t>(bytes.size()));
      Put16(&bytes, kEntry + 4, static_cast<uint16_t>(stream.size()));
      bytes += stream;
    }
    ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
    SurfaceHold hold;
    const char16_t code = 0xF020;
    // The frame needs 1 + 4 columns and 4 + 2 rows, so it fits into 8 x 10 and the refusal cannot
    // be due to the surface size.
    EXPECT_EQ(kTextErrorUnavailable,
              font.DrawGlyphs(cache_.get(), 8, 10, &code, 1, 1, hold.slot()));
    EXPECT_EQ(nullptr, hold.get());
    EXPECT_EQ(0u, cache_->count());
  }
  // The untouched font draws.
  ImageFont font(good.data(), static_cast<uint32_t>(good.size()));
  // The same arguments succeed on the good font, which ties the failures above to the patches.
  SurfaceHold hold;
  const char16_t code = 0xF020;
  EXPECT_EQ(kTextOk, font.DrawGlyphs(cache_.get(), 8, 10, &code, 1, 1, hold.slot()));
}

TEST_F(ImageFontTest, TheUnitsBuiltInPictogramsDraw) {
  const std::string bytes =
      qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "image_font_builtin.bin");
  ImageFont font(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Each code draws at the size its own metrics give, so this covers metrics, header and frames of
  // all four glyphs.
  for (char16_t code = 0xF001; code <= 0xF004; ++code) {
    SCOPED_TRACE(static_cast<int>(code));
    SurfaceHold hold;
    EXPECT_EQ(kTextOk, Draw(&font, code, &hold));
  }
}

}  // namespace
}  // namespace qel
