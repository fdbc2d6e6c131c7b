/*
 * Checks the TIFF decoder from signature to pixels, mostly by comparing its output with an
 * independent source: libtiff's own whole-image read, the samples the test wrote, or the tiff2rgba
 * tool. Images are generated with a fixed byte pattern and encoded by the writer. They are then
 * decoded through the image interface, or handed to the decoder directly where a test needs its
 * header results, its mode or its strip count. Colour images come out as RGBA, row by row from
 * strips or whole from tiles, while palette images keep their indices and are read whole.
 */
#include "framework/resource/image/tiff/tiff_decoder.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder_factory.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/library_writers.h"

namespace qel {
namespace {

using qrt::tools::TiffImage;
using qrt::tools::WriteTiff;
using testing::Decoded;
using testing::DecodeFile;
using testing::DecodeMemory;
using testing::PixelAt;

// Builds an image whose sample bytes follow i * 7 + y * 29 modulo 256, so neighbouring bytes and
// rows differ and a shifted read shows up. Byte 2 of row 3 is 14 + 87 = 101. Strips, tiles and
// compression stay at the defaults of TiffImage until the test sets them.
TiffImage MakeTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits = 8,
                   uint16_t photometric = PHOTOMETRIC_RGB) {
  TiffImage t;
  t.width = width;
  t.height = height;
  t.samples = samples;
  t.bits = bits;
  t.photometric = photometric;
  // Rows are packed and rounded up to whole bytes: 13 one-bit pixels take (13 + 7) / 8 = 2 bytes.
  const size_t row = (size_t{width} * samples * bits + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (size_t i = 0; i < row; ++i) t.pixels.push_back(static_cast<uint8_t>(i * 7 + y * 29));
  }
  return t;
}

// The colour map is stored by channel, as TIFF has it: all reds, then all greens, then all blues,
// so entry i of a channel is at channel * n + i. With 4 bits that makes 3 * 16 = 48 values. Values
// stay below 256 before scaling; a scale of 257 spreads them over 16 bits so that dividing by 256
// gives them back, as in 65 * 257 / 256 = 65.
TiffImage Palette(uint32_t width, uint32_t height, uint16_t bits, uint16_t scale = 1) {
  TiffImage t = MakeTiff(width, height, 1, bits, PHOTOMETRIC_PALETTE);
  const size_t n = size_t{1} << bits;
  for (int channel = 0; channel < 3; ++channel) {
    for (size_t i = 0; i < n; ++i) {
      t.colour_map.push_back(static_cast<uint16_t>(((i * 3 + channel * 50) % 256) * scale));
    }
  }
  return t;
}

// libtiff's own whole-image read, as tiff2rgba does it, top-down.
std::vector<uint32_t> Reference(const std::vector<uint8_t>& bytes, uint32_t* width, uint32_t* height) {
  testing::TempFolder folder;
  testing::WriteBytes(folder / "in.tif", bytes);
  TIFF* tif = TIFFOpen((folder / "in.tif").c_str(), "r");
  if (tif == nullptr) return {};
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, height);
  std::vector<uint32_t> raster(size_t{*width} * *height);
  // Asking for the top-left orientation puts row 0 first; libtiff's plain RGBA read would start
  // with the bottom row.
  if (TIFFReadRGBAImageOriented(tif, *width, *height, raster.data(), ORIENTATION_TOPLEFT, 0) != 1) {
    raster.clear();
  }
  TIFFClose(tif);
  return raster;
}

// A failed ASSERT leaves this helper but not the test that called it, so a loop over cases goes on
// to the next one.
void ExpectMatchesReference(const std::vector<uint8_t>& bytes, const Decoded& d) {
  uint32_t w = 0;
  uint32_t h = 0;
  const std::vector<uint32_t> expected = Reference(bytes, &w, &h);
  // Comes first so that a failure of the reference read is not taken for one of the decoder.
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(static_cast<int32_t>(w), d.width);
  ASSERT_EQ(static_cast<int32_t>(h), d.height);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(expected[size_t{y} * w + x], PixelAt(d, x, y)) << x << "," << y;
  }
}

// Holds what opening a decoder hands out. The info is a raw pointer that belongs to this struct;
// it starts as null, so the delete is harmless when the open was refused.
struct Opened {
  std::unique_ptr<ImageDecoder> decoder;
  ImageInfo* info = nullptr;
  ImageBuffer pixels;
  ImageBuffer palette;
  ~Opened() { delete info; }
};

// Opens the decoder without an Image around it, which gives access to its mode and row calls. A
// refusal leaves the decoder null and the reason in GetImageError.
void OpenHeader(const std::vector<uint8_t>& bytes, Opened* o) {
  const SharedRef<MemBuffer> memory = MakeSharedMemBufferView(
      const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  o->decoder = OpenDecoderFromMemory(memory, ImageFileFormat::Tiff, &o->info, &o->pixels, &o->palette);
}

TEST(TiffDecoderTest, BothByteOrdersPassTheSignature) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    TiffImage t = MakeTiff(4, 4, 3);
    t.big_endian = big;
    std::vector<uint8_t> bytes = WriteTiff(t);
    ASSERT_GE(bytes.size(), 4u);
    const std::vector<uint8_t> expected =
        big ? std::vector<uint8_t>{0x4D, 0x4D, 0x00, 0x2A} : std::vector<uint8_t>{0x49, 0x49, 0x2A, 0x00};
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    EXPECT_TRUE(IsTiffSignature(MakeSharedMemBufferView(bytes.data(), 4)));
    EXPECT_FALSE(IsTiffSignature(MakeSharedMemBufferView(bytes.data(), 3)));
    ExpectMatchesReference(bytes, DecodeMemory(bytes));
  }
  // The first two bytes say little-endian, but read that way 00 2A is 0x2A00 and not 42, so the
  // two valid signatures can't be mixed.
  std::vector<uint8_t> mixed = {0x49, 0x49, 0x00, 0x2A};
  EXPECT_FALSE(IsTiffSignature(MakeSharedMemBufferView(mixed.data(), 4)));
}

// Opening alone settles format, palette size and mode, and refuses sample layouts that can't be
// decoded. Strips of colour are read in rows, while tiles and palettes need the whole image.
TEST(TiffDecoderTest, TheHeaderChoosesTheOutput) {
  struct Case {
    const char* name;
    TiffImage tiff;
    int32_t format;  // -1: refused with kImageErrorUnsupported
    uint32_t palette;
    int32_t mode;
  };
  TiffImage tiled = MakeTiff(32, 32, 3);
  tiled.tile_width = 16;
  tiled.tile_length = 16;
  const Case cases[] = {
      {"grey", MakeTiff(5, 3, 1, 8, PHOTOMETRIC_MINISBLACK), PixelFormat::Rgba8888, 0, DecodeMode::Rows},
      {"white is zero", MakeTiff(5, 3, 1, 1, PHOTOMETRIC_MINISWHITE), PixelFormat::Rgba8888, 0, DecodeMode::Rows},
      {"RGB", MakeTiff(5, 3, 3), PixelFormat::Rgba8888, 0, DecodeMode::Rows},
      {"RGBA 16 bits", MakeTiff(5, 3, 4, 16), PixelFormat::Rgba8888, 0, DecodeMode::Rows},
      {"CMYK", MakeTiff(5, 3, 4, 8, PHOTOMETRIC_SEPARATED), PixelFormat::Rgba8888, 0, DecodeMode::Rows},
      {"tiled RGB", tiled, PixelFormat::Rgba8888, 0, DecodeMode::Whole},
      {"palette of 4 bits", Palette(5, 3, 4), PixelFormat::Index4, 16, DecodeMode::Whole},
      {"palette of 8 bits", Palette(5, 3, 8), PixelFormat::Index8, 256, DecodeMode::Whole},
      {"palette of 2 bits", Palette(5, 3, 2), -1, 0, 0},
      {"grey with alpha", MakeTiff(5, 3, 2, 8, PHOTOMETRIC_MINISBLACK), -1, 0, 0},
      {"RGB of 2 samples", MakeTiff(5, 3, 2, 8, PHOTOMETRIC_RGB), -1, 0, 0},
      {"CMYK of 3 samples", MakeTiff(5, 3, 3, 8, PHOTOMETRIC_SEPARATED), -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WriteTiff(c.tiff);
    ASSERT_FALSE(bytes.empty());
    Opened o;
    OpenHeader(bytes, &o);
    if (c.format < 0) {
      EXPECT_EQ(nullptr, o.decoder);
      EXPECT_EQ(kImageErrorUnsupported, GetImageError());
      // The remaining checks would go through an info that a refused open need not have set.
      continue;
    }
    ASSERT_NE(nullptr, o.decoder);
    EXPECT_EQ(c.format, o.info->pixel_format);
    EXPECT_EQ(c.palette, o.info->palette_count);
    EXPECT_EQ(c.mode, o.decoder->GetMode());
    EXPECT_EQ(uint32_t{ImageFileFormat::Tiff}, o.info->file_format);
    EXPECT_EQ(static_cast<int32_t>(c.tiff.width), o.info->output_width);
  }
}

// The limit is 2^14 - 1, tested on both sides of the edge. One row of grey keeps the files at
// about 16 KB.
TEST(TiffDecoderTest, SidesAreLimitedTo16383) {
  for (const uint32_t width : {16383u, 16384u}) {
    SCOPED_TRACE(width);
    TiffImage t = MakeTiff(width, 1, 1, 8, PHOTOMETRIC_MINISBLACK);
    Opened o;
    OpenHeader(WriteTiff(t), &o);
    if (width == 16383) {
      EXPECT_NE(nullptr, o.decoder);
    } else {
      EXPECT_EQ(nullptr, o.decoder);
      EXPECT_EQ(kImageErrorUnsupported, GetImageError());
    }
  }
}

TEST(TiffDecoderTest, ColourImagesMatchLibtiffsOwnRead) {
  struct Case {
    const char* name;
    TiffImage tiff;
  };
  TiffImage lzw = MakeTiff(31, 17, 3);
  // Strips of 5 rows divide 17 rows into 4 strips, the last with just 2 rows.
  lzw.compression = COMPRESSION_LZW;
  lzw.rows_per_strip = 5;
  TiffImage deflate = MakeTiff(20, 9, 4);
  deflate.compression = COMPRESSION_ADOBE_DEFLATE;
  deflate.rows_per_strip = 2;
  TiffImage jpeg = MakeTiff(24, 16, 3);
  jpeg.compression = COMPRESSION_JPEG;
  // JPEG works in blocks of 8 rows, so the strip height has to be a multiple of 8. The compression
  // is lossy, which is why the result is compared with libtiff's read and not with the samples
  // written.
  jpeg.rows_per_strip = 8;
  TiffImage big = MakeTiff(9, 7, 3, 16);
  big.big_endian = true;
  // 40 x 37 takes 3 x 3 tiles covering 48 x 48; the last column of tiles holds 8 valid pixel
  // columns and the last row of tiles 5 valid rows, and the padding must not reach the output.
  TiffImage tiles = MakeTiff(40, 37, 3);
  tiles.tile_width = 16;
  tiles.tile_length = 16;
  TiffImage even_tiles = MakeTiff(32, 32, 4);
  even_tiles.tile_width = 16;
  even_tiles.tile_length = 16;
  const Case cases[] = {{"LZW strips of 5 rows", lzw},
                        {"deflate RGBA strips of 2 rows", deflate},
                        {"JPEG strips", jpeg},
                        {"16-bit big-endian", big},
                        {"grey", MakeTiff(7, 5, 1, 8, PHOTOMETRIC_MINISBLACK)},
                        {"one-bit white is zero", MakeTiff(13, 3, 1, 1, PHOTOMETRIC_MINISWHITE)},
                        {"CMYK", MakeTiff(6, 6, 4, 8, PHOTOMETRIC_SEPARATED)},
                        {"tiles past the edges", tiles},
                        {"tiles filling the image", even_tiles}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WriteTiff(c.tiff);
    ExpectMatchesReference(bytes, DecodeMemory(bytes));
  }
}

// Palette pixels are compared with the indices as written, since no conversion to colour takes
// place. The tiled case again has tiles that stick out at the right and at the bottom.
TEST(TiffDecoderTest, PaletteImagesAreReadRaw) {
  for (const bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiles" : "strips");
    for (const uint16_t bits : {uint16_t{4}, uint16_t{8}}) {
      SCOPED_TRACE(bits);
      TiffImage t = Palette(37, 19, bits);
      if (tiled) {
        t.tile_width = 16;
        t.tile_length = 16;
      }
      const Decoded d = DecodeMemory(WriteTiff(t));
      ASSERT_TRUE(d.ok);
      // With 4 bits, 37 pixels make (148 + 7) / 8 = 19 bytes. The decoded rows may be longer, so
      // they are addressed by their own pitch.
      const size_t row = (size_t{37} * bits + 7) / 8;
      for (uint32_t y = 0; y < 19; ++y) {
        for (size_t i = 0; i < row; ++i) {
          uint8_t expected = t.pixels[y * row + i];
          if (bits == 4) expected = static_cast<uint8_t>((expected >> 4) | (expected << 4));
          // The last byte of an odd row holds one pixel.
          if (bits == 4 && i == row - 1) {
            // The single pixel sits in the high nibble of the file and in the low one after the
            // swap; the other nibble belongs to no pixel and is masked out.
            ASSERT_EQ(expected & 0x0F, d.pixels[y * d.pitch + i] & 0x0F);
          } else {
            ASSERT_EQ(expected, d.pixels[y * d.pitch + i]) << y << "," << i;
          }
        }
      }
    }
  }
}

// TIFF keeps the first pixel of a byte in the high nibble, while the output has it in the low one:
// pixels 1 and 2 are 0x12 in the file and 0x21 here.
TEST(TiffDecoderTest, AFourBitByteHasItsNibblesSwapped) {
  TiffImage t = Palette(2, 1, 4);
  t.pixels = {0x12};
  const Decoded d = DecodeMemory(WriteTiff(t));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(0x21, d.pixels[0]);
}

// The map is judged as a whole: if all its values are below 256 they are used directly, otherwise
// each is divided by 256. The output has 256 entries of 4 bytes, red, green, blue and an alpha of
// 255.
TEST(TiffDecoderTest, ColourMapsOfEightBitValuesAreTakenAsTheyAre) {
  const struct {
    const char* name;
    uint16_t scale;
  } cases[] = {{"all below 256", 1}, {"16-bit values", 257}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TiffImage t = Palette(4, 1, 8, c.scale);
    const Decoded d = DecodeMemory(WriteTiff(t));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(1024u, d.palette.size());
    for (size_t i = 0; i < 256; ++i) {
      for (int channel = 0; channel < 3; ++channel) {
        const uint16_t stored = t.colour_map[channel * 256 + i];
        ASSERT_EQ(c.scale == 1 ? stored : stored / 256, d.palette[4 * i + channel]);
      }
      ASSERT_EQ(255, d.palette[4 * i + 3]);
    }
  }
  // One value of 256 makes every entry the stored value divided by 256.
  TiffImage one = Palette(4, 1, 8);
  // Entry 5 gets a red of 256 / 256 = 1. Entry 6 has a stored red of 6 * 3 = 18, which now becomes
  // 18 / 256 = 0.
  one.colour_map[5] = 256;
  const Decoded d = DecodeMemory(WriteTiff(one));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(1, d.palette[4 * 5]);
  EXPECT_EQ(0, d.palette[4 * 6]);
}

// The strips cover rows 0 to 3, 4 to 7 and 8 to 9. A clip of rows 3 and 4 therefore touches two
// strips, while row 9 alone touches one, as skipped rows don't cause their strips to be decoded.
TEST(TiffDecoderTest, RowModeDecodesOnlyTheStripsTheClipReaches) {
  TiffImage t = MakeTiff(6, 10, 3);
  t.rows_per_strip = 4;
  const std::vector<uint8_t> bytes = WriteTiff(t);
  const struct {
    int32_t top;
    int32_t height;
    uint32_t strips;
  } cases[] = {{9, 1, 1}, {0, 10, 3}, {3, 2, 2}, {4, 4, 1}, {8, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    Opened o;
    OpenHeader(bytes, &o);
    ASSERT_NE(nullptr, o.decoder);
    // The decoder is driven by hand here, so the source size and the clip are filled in before the
    // rows begin.
    o.info->source_width = o.info->output_width;
    o.info->source_height = o.info->output_height;
    o.info->clip_rect = {1, c.top, 4, c.height};
    const SharedRef<MemBuffer> memory =
        MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    // The cast holds because the decoder was opened as TIFF; it is needed for GetStripsDecoded.
    auto* decoder = static_cast<TiffDecoder*>(o.decoder.get());
    ASSERT_TRUE(decoder->BeginRowsFromMemory(memory, o.info));
    uint32_t row_bytes = 0;
    uint8_t top_down = 0;
    ASSERT_TRUE(decoder->PrepareRows(o.info, &o.pixels, &row_bytes, &top_down));
    EXPECT_EQ(1, top_down);
    // Four clipped pixels at 4 bytes each.
    EXPECT_EQ(16u, row_bytes);
    // Rows are counted from the top of the image and not of the clip, so those above it have to be
    // skipped one by one before the first read.
    for (int32_t i = 0; i < c.top; ++i) ASSERT_TRUE(decoder->SkipRow());
    std::vector<uint8_t> row(16);
    for (int32_t i = 0; i < c.height; ++i) {
      ASSERT_TRUE(decoder->ReadRow(row.data(), 16, o.info->clip_rect));
      const uint32_t y = static_cast<uint32_t>(c.top + i);
      // RGB bytes of columns 1 to 4, opaque.
      for (uint32_t x = 0; x < 4; ++x) {
        // A source row has 6 * 3 = 18 bytes, and x + 1 accounts for the clip starting at column 1.
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(t.pixels[y * 18 + (x + 1) * 3 + ch], row[4 * x + ch]);
        ASSERT_EQ(255, row[4 * x + 3]);
      }
    }
    EXPECT_EQ(c.strips, decoder->GetStripsDecoded());
    // Refused in turn: a buffer one byte short of 16, a clip that ends at column 3 + 4 = 7 of 6,
    // and a negative left edge. The row sequence can still be finished afterwards.
    EXPECT_FALSE(decoder->ReadRow(row.data(), 15, o.info->clip_rect));
    EXPECT_FALSE(decoder->ReadRow(row.data(), 16, {3, 0, 4, 1}));
    EXPECT_FALSE(decoder->ReadRow(row.data(), 16, {-1, 0, 4, 1}));
    EXPECT_TRUE(decoder->FinishRows());
    EXPECT_TRUE(decoder->EndRows());
  }
}

// The clip starts at row 4, in the middle of the strip of rows 3 to 5, so a strip has to be
// entered part-way.
TEST(TiffDecoderTest, ClippedAndScaledDecodesThroughTheImage) {
  const struct {
    const char* name;
    uint32_t rows_per_strip;
  } cases[] = {{"strips of 3 rows", 3}, {"one strip without the tag", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffImage t = MakeTiff(16, 11, 3);
    t.rows_per_strip = c.rows_per_strip;
    const std::vector<uint8_t> bytes = WriteTiff(t);
    const Decoded whole = DecodeMemory(bytes);
    ASSERT_TRUE(whole.ok);
    const Decoded clipped = DecodeMemory(bytes, [](Image* image) {
      ASSERT_TRUE(image->SetClipRect(2, 4, 9, 5));
      // The output is as large as the clip, so nearest scaling maps pixels one to one and they can
      // be compared exactly.
      ASSERT_TRUE(image->SetOutputSize(9, 5, ScaleMode::Nearest));
    });
    ASSERT_TRUE(clipped.ok);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(whole, x + 2, y + 4), PixelAt(clipped, x, y));
    }
    const Decoded scaled = DecodeMemory(bytes, [](Image* image) {
      ASSERT_TRUE(image->SetOutputSize(5, 3, ScaleMode::Box));
    });
    EXPECT_TRUE(scaled.ok);
  }
}

// Offsets inside a TIFF count from its own first byte, so with bytes in front of it each seek has
// to add where the image starts. The prefix of 1 also puts the image at an odd position.
TEST(TiffDecoderTest, ImagesInsideAFileDecodeAtTheirOffset) {
  const struct {
    const char* name;
    bool tiled;
    uint16_t compression;
  } kinds[] = {{"LZW strips", false, COMPRESSION_LZW},
               {"LZW tiles", true, COMPRESSION_LZW},
               {"plain tiles", true, COMPRESSION_NONE}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const bool tiled = kind.tiled;
    TiffImage t = MakeTiff(20, 18, 3);
    t.compression = kind.compression;
    t.rows_per_strip = 4;
    if (tiled) {
      t.tile_width = 16;
      t.tile_length = 16;
    }
    const std::vector<uint8_t> bytes = WriteTiff(t);
    const Decoded memory = DecodeMemory(bytes);
    ASSERT_TRUE(memory.ok);
    for (const uint32_t prefix : {0u, 1u, 4096u}) {
      SCOPED_TRACE(prefix);
      const Decoded file = DecodeFile(bytes, {}, prefix);
      ASSERT_TRUE(file.ok);
      EXPECT_EQ(memory.pixels, file.pixels);
      const Decoded clipped = DecodeFile(bytes, [](Image* image) {
        ASSERT_TRUE(image->SetClipRect(1, 5, 8, 8));
        ASSERT_TRUE(image->SetOutputSize(8, 8, ScaleMode::Nearest));
      }, prefix);
      ASSERT_TRUE(clipped.ok);
      // The clip starts at (1, 5), so that pixel of the whole image has to be the first one here.
      EXPECT_EQ(PixelAt(memory, 1, 5), PixelAt(clipped, 0, 0));
    }
  }
}

TEST(TiffDecoderTest, RefusedAndBrokenImages) {
  TiffImage wide_tiles = MakeTiff(16, 16, 3);
  wide_tiles.tile_width = 2048;
  wide_tiles.tile_length = 16;
  TiffImage cut_source = MakeTiff(64, 64, 3);
  cut_source.compression = COMPRESSION_LZW;
  std::vector<uint8_t> cut = WriteTiff(cut_source);
  // The directory follows the strips; the strip data is what goes.
  for (size_t i = 16; i < cut.size() / 2; ++i) cut[i] = 0xFF;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t error;
  } cases[] = {{"tiles wider than 1024", WriteTiff(wide_tiles), kImageErrorUnsupported},
               {"broken strip data", cut, kImageErrorBrokenData}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and scaled (strips then come row by row).
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(scaled ? "scaled" : "whole");
      const Decoded d = DecodeMemory(c.bytes, [&](Image* image) {
        if (scaled) {
          ASSERT_TRUE(image->SetOutputSize(8, 8, ScaleMode::Box));
        }
      });
      // Both files have a header that passes; the error comes from decoding and not from opening.
      ASSERT_TRUE(d.opened);
      EXPECT_FALSE(d.ok);
      EXPECT_EQ(c.error, d.error);
    }
  }
}

// A nonzero answer asks the decode to stop.
int32_t CancelAtOnce(void*) { return 1; }

TEST(TiffDecoderTest, ACancelStopsEveryPath) {
  TiffImage tiles = MakeTiff(16, 16, 3);
  tiles.tile_width = 16;
  tiles.tile_length = 16;
  // One file for each route: colour strips in rows, colour tiles whole and palette indices whole.
  const std::vector<std::vector<uint8_t>> files = {WriteTiff(MakeTiff(8, 8, 3)), WriteTiff(tiles),
                                                   WriteTiff(Palette(8, 8, 8))};
  for (const auto& bytes : files) {
    const Decoded d = DecodeMemory(bytes, [](Image* image) {
      ASSERT_TRUE(image->SetDecodeOptions(CancelAtOnce, nullptr));
    });
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kImageErrorCancelled, d.error);
  }
}

// Compares with a separate program, and is skipped where that is not installed. Both files go
// through the same decoder, so what is tested is that the LZW strips give the same pixels as the
// tool's uncompressed copy.
TEST(TiffDecoderTest, DecodesAgreeWithTiff2rgba) {
  if (!testing::HaveTool("tiff2rgba")) GTEST_SKIP() << "tiff2rgba is not installed";
  testing::TempFolder folder;
  TiffImage t = MakeTiff(23, 14, 3);
  t.compression = COMPRESSION_LZW;
  t.rows_per_strip = 3;
  const std::vector<uint8_t> bytes = WriteTiff(t);
  testing::WriteBytes(folder / "in.tif", bytes);
  ASSERT_TRUE(testing::Run("tiff2rgba -c none " + (folder / "in.tif").string() + " " +
                           (folder / "out.tif").string()));
  // The tool writes plain RGBA strips, which the decoder reads as they are.
  const Decoded tool = DecodeMemory(testing::ReadBytes(folder / "out.tif"));
  const Decoded ours = DecodeMemory(bytes);
  ASSERT_TRUE(tool.ok);
  ASSERT_TRUE(ours.ok);
  EXPECT_EQ(tool.pixels, ours.pixels);
}

}  // namespace
}  // namespace qel
