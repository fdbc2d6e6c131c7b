/*
 * Builds small pictures in memory, wraps them in the pixel format, border, resize, rotate and flip
 * converters, and compares the resulting bytes with words worked out by hand or with what
 * libsquish makes of the same pixels. A converter factory either refuses with an empty reference
 * or hands back an image whose pixels are then fetched through GetPixels. A conversion can thus
 * fail at two points, at creation or not until the decode, and the last tests pin down which of
 * the two applies and which error code it leaves. That code is shared state that outlives a call,
 * so the helpers that read it clear it first.
 */
#include <gtest/gtest.h>

#include <squish.h>

#include <cstring>
#include <functional>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_converters.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/pik_writer.h"

namespace qel {
namespace {

using qrt::tools::PikBlock;

// A PIK image in memory (kept alive with the image).
struct Picture {
  Picture(uint16_t pik_format, int32_t width, int32_t height, std::vector<uint8_t> pixels,
          const std::vector<uint8_t>* palette = nullptr) {
    PikBlock block;
    block.format = pik_format;
    // The block holds 16-bit sizes, so a width or height above 65535 would wrap here without
    // notice. The pictures in these tests are at most 50 pixels wide.
    block.width = static_cast<uint16_t>(width);
    block.height = static_cast<uint16_t>(height);
    block.entries = {std::move(pixels)};
    PikBlock colours;
    if (palette != nullptr) {
      // The palette travels as a block of its own, in format 3 with four bytes a colour. Its width
      // is therefore the number of colours: 64 bytes of palette make a width of 16.
      colours.format = 3;
      colours.width = static_cast<uint16_t>(palette->size() / 4);
      colours.entries = {*palette};
    }
    bytes = qrt::tools::WritePikImage(block, palette != nullptr ? &colours : nullptr);
    image = Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  }
  // Declared ahead of the image so that it is destroyed after it. The image is opened on a bare
  // pointer into this vector, so the vector must not be resized or replaced while the image is in
  // use.
  std::vector<uint8_t> bytes;
  SharedRef<Image> image;
};

// Copies the pixels out, so the result stays valid whatever is done to the image afterwards, such
// as selecting another level. A failed decode comes back as an empty vector; tests that care for
// the reason ask for the error code instead.
std::vector<uint8_t> Pixels(const SharedRef<Image>& image) {
  const ImageEntry entry = image->GetPixels();
  if (entry.data == nullptr) return {};
  return std::vector<uint8_t>(entry.data, entry.data + entry.size);
}

// Reads the pixel as a number in the host's byte order. On a little-endian machine red is the
// lowest byte and alpha the highest, so the bytes 08 04 08 FF read as 0xFF080408. The index counts
// pixels, not bytes, and must lie inside the vector.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t index) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + 4 * index, 4);
  return v;
}

// The inverse of Word: both copy in host byte order, so a value stored here is read back unchanged
// if the pixel passes through unconverted.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(4 * words.size());
  size_t i = 0;
  for (const uint32_t w : words) std::memcpy(bytes.data() + 4 * i++, &w, 4);
  return bytes;
}

// Does for 16-bit pixels what Words does for 32-bit ones; 0x4321 is stored as 21 43 on a
// little-endian machine.
std::vector<uint8_t> Halves(std::initializer_list<uint16_t> halves) {
  std::vector<uint8_t> bytes(2 * halves.size());
  size_t i = 0;
  for (const uint16_t h : halves) std::memcpy(bytes.data() + 2 * i++, &h, 2);
  return bytes;
}

TEST(PixelConverterTest, SixteenBitAndBgraPixelsToRgba) {
  struct Case {
    const char* name;
    uint16_t pik_format;
    std::vector<uint8_t> pixels;
    uint32_t expected;
  };
  // The field in the lowest source bits goes to the lowest output byte: 0x801F has its low five
  // bits set and gives 0x0000FF below the alpha. Widening must reach both ends of the scale. A 1
  // becomes 8 from five bits and 4 from six, yet 31 has to become 255, which a plain shift (31 <<
  // 3 = 248) would miss. For 4444 a nibble n becomes n * 17, so 0x4321 turns into 0x44332211.
  const Case cases[] = {
      {"565 white", 0, Halves({0xFFFF}), 0xFFFFFFFF},
      {"565 red 1 green 1 blue 1", 0, Halves({0x0821}), 0xFF080408},
      {"5551 alpha set", 1, Halves({0x801F}), 0xFF0000FF},
      {"5551 alpha clear", 1, Halves({0x7C00}), 0x00FF0000},
      {"4444 nibbles times 17", 2, Halves({0x4321}), 0x44332211},
      {"RGBA is copied", 3, Words({0x80112233}), 0x80112233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture(c.pik_format, 1, 1, c.pixels);
    ASSERT_TRUE(picture.image);
    SharedRef<Image> converted = CreatePixelConverter(picture.image, PixelFormat::Rgba8888, 0);
    ASSERT_TRUE(converted);
    EXPECT_EQ(PixelFormat::Rgba8888, converted->GetPixelFormat());
    EXPECT_EQ(0, converted->GetFileFormat());
    const std::vector<uint8_t> out = Pixels(converted);
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(c.expected, Word(out, 0));
  }
}

TEST(PixelConverterTest, IndexedPixelsLookUpTheirPalette) {
  std::vector<uint8_t> palette(16 * 4);
  for (uint32_t i = 0; i < 16; ++i) {
    // Puts the index into all four bytes of the colour, alpha included, so that an output word
    // names the palette entry it came from: 0x03030303 is entry 3.
    const uint32_t grey = i * 0x01010101u;
    std::memcpy(palette.data() + 4 * i, &grey, 4);
  }
  // Index4 of width 3: each row takes two bytes, the last pixel the low
  // nibble of the second.
  Picture four(4, 3, 2, {0x21, 0x03, 0x54, 0x06}, &palette);
  ASSERT_TRUE(four.image);
  SharedRef<Image> rgba = CreatePixelConverter(four.image, PixelFormat::Rgba8888, 0);
  ASSERT_TRUE(rgba);
  const std::vector<uint8_t> out = Pixels(rgba);
  ASSERT_EQ(3u * 2 * 4, out.size());
  // The bytes 21 03 are read low nibble first as 1, 2, 3, and the high nibble of 03 is row
  // padding. The second row starts on a new byte, so 54 06 gives 4, 5, 6. Reading the rows as one
  // run of nibbles would put the padding 0 in fourth place.
  const uint32_t expected[6] = {1, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i] * 0x01010101u, Word(out, i));
  // Index8 needs 256 entries.
  Picture eight(5, 2, 1, {1, 2}, &palette);
  // The picture itself opens with its 16 colours. It is the conversion that refuses, even though
  // the indices 1 and 2 would be found in the short palette.
  ASSERT_TRUE(eight.image);
  EXPECT_FALSE(CreatePixelConverter(eight.image, PixelFormat::Rgba8888, 0));
}

// These requests are turned down by the factories themselves, with an empty reference, before any
// pixels are asked for.
TEST(PixelConverterTest, RefusedSourcesAndTargets) {
  Picture index16(6, 2, 2, std::vector<uint8_t>(8, 0));
  ASSERT_TRUE(index16.image);
  EXPECT_FALSE(CreatePixelConverter(index16.image, PixelFormat::Rgba8888, 0));
  EXPECT_FALSE(CreateBorderConverter(index16.image, 1));
  Picture rgba(3, 4, 4, std::vector<uint8_t>(64, 0));
  // These numbers are values of PixelFormat, which does not count like the format codes of a PIK
  // block: the picture's RGBA code is 3, while the tables below pass 4 to ask for RGBA.
  for (const int32_t target : {0, 5, 6, 17, 19, 21}) {
    EXPECT_FALSE(CreatePixelConverter(rgba.image, target, 0)) << target;
  }
  Picture rgb565(0, 4, 4, std::vector<uint8_t>(32, 0));
  EXPECT_FALSE(CreatePixelConverter(rgb565.image, PixelFormat::Dxt1, 0));
  // The same source and size are refused with mode 2 and accepted with mode 1, so it is the mode
  // that decides. Mode 2 filters, which means blending pixels, and 565 pixels can be picked but
  // not blended.
  EXPECT_FALSE(CreateResizeConverter(rgb565.image, 2, 2, 2));
  EXPECT_TRUE(CreateResizeConverter(rgb565.image, 2, 2, 1));
  EXPECT_FALSE(CreateResizeConverter(rgba.image, 0, 2, 1));
  EXPECT_FALSE(CreateRotateConverter(rgba.image, 4));
}

TEST(PixelConverterTest, DxtTargetsArePaddedAndCodeOutsidePixelsAsTransparentBlack) {
  // The 60 bytes run from 255 down to 196 and alpha is set to 255 throughout, so no source pixel
  // is black or transparent. A zero found after decompressing can then only stem from the area
  // outside the picture.
  std::vector<uint8_t> pixels(5 * 3 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(0xFF - i);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
  Picture picture(3, 5, 3, pixels);
  SharedRef<Image> dxt1 = CreatePixelConverter(picture.image, PixelFormat::Dxt1, 0);
  ASSERT_TRUE(dxt1);
  int32_t w = 0;
  int32_t h = 0;
  dxt1->GetOutputSize(&w, &h);
  EXPECT_EQ(8, w);
  EXPECT_EQ(4, h);
  const std::vector<uint8_t> blocks = Pixels(dxt1);
  // The padded 8 x 4 pixels are two blocks of 8 bytes. The second block begins at byte 8 and
  // covers columns 4 to 7, of which column 4 alone belongs to the picture; its local column 1 is
  // column 5.
  ASSERT_EQ(16u, blocks.size());
  uint8_t rgba[64];
  squish::Decompress(rgba, blocks.data() + 8, squish::kDxt1);
  EXPECT_EQ(0, rgba[4 * 1 + 3]);  // pixel (5, 0) lies outside: alpha 0
  EXPECT_EQ(0, rgba[4 * 1]);

  std::vector<uint8_t> wide(9 * 4 * 4, 0x80);
  Picture nine(3, 9, 4, wide);
  SharedRef<Image> dxt3 = CreatePixelConverter(nine.image, PixelFormat::Dxt3, 1);
  ASSERT_TRUE(dxt3);
  dxt3->GetOutputSize(&w, &h);
  // A width of 9 goes to 16, not to 12, so sizes grow to the next power of two and not just to a
  // multiple of four. That makes four blocks of 16 bytes. The third holds column 8, and the
  // fourth, columns 12 to 15, has no picture pixel in it and must be zero throughout.
  EXPECT_EQ(16, w);
  EXPECT_EQ(4, h);
  const std::vector<uint8_t> d3 = Pixels(dxt3);
  ASSERT_EQ(64u, d3.size());
  for (size_t i = 48; i < 64; ++i) EXPECT_EQ(0, d3[i]) << i;  // the fourth block
}

TEST(PixelConverterTest, DxtRoundTripsThroughTheLibrary) {
  std::vector<uint8_t> pixels(8 * 8 * 4);
  // The product wraps at 256, so alpha takes values on both sides of 128 and DXT1's one-bit
  // transparency is exercised along with the colours. Since 8 x 8 is already a power of two, no
  // padding comes into play and whole buffers can be compared.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 5);
  for (const int32_t format : {PixelFormat::Dxt1, PixelFormat::Dxt3, PixelFormat::Dxt5}) {
    for (uint32_t option = 0; option < 4; ++option) {
      // Packs both loop variables into one number for the trace: 163 means format 16 with option
      // 3.
      SCOPED_TRACE(format * 10 + static_cast<int32_t>(option));
      Picture picture(3, 8, 8, pixels);
      SharedRef<Image> compressed = CreatePixelConverter(picture.image, format, option);
      ASSERT_TRUE(compressed);
      const std::vector<uint8_t> ours = Pixels(compressed);
      // Maps the converter's option to the library's fit: 1 is the range fit, 3 the iterative
      // cluster fit, and both 0 and 2 the plain cluster fit. The comparison is byte for byte, so a
      // different fit on either side would fail here even where the pictures look alike.
      const int flags = (format == PixelFormat::Dxt1 ? squish::kDxt1
                         : format == PixelFormat::Dxt3 ? squish::kDxt3
                                                       : squish::kDxt5) |
                        (option == 1 ? squish::kColourRangeFit
                         : option == 3 ? squish::kColourIterativeClusterFit
                                       : squish::kColourClusterFit);
      std::vector<uint8_t> theirs(static_cast<size_t>(squish::GetStorageRequirements(8, 8, flags)));
      squish::CompressImage(pixels.data(), 8, 8, theirs.data(), flags);
      EXPECT_EQ(theirs, ours);
      SharedRef<Image> back = CreatePixelConverter(compressed, PixelFormat::Rgba8888, option);
      ASSERT_TRUE(back);
      std::vector<uint8_t> expected(pixels.size());
      squish::DecompressImage(expected.data(), 8, 8, theirs.data(), flags);
      EXPECT_EQ(expected, Pixels(back));
    }
  }
}

// Meant for the three DXT formats: anything other than Dxt1 or Dxt3 is taken as Dxt5. The range
// fit goes with option 1, which the callers use; when decompressing, the format flag alone
// matters.
int SquishFlagsOf(int32_t format) {
  return (format == PixelFormat::Dxt1   ? squish::kDxt1
          : format == PixelFormat::Dxt3 ? squish::kDxt3
                                        : squish::kDxt5) |
         squish::kColourRangeFit;
}

// A 50 x 30 picture becomes 64 x 32 of blocks: sixteen to a row, of which
// the picture covers thirteen. Decoding reads each row of blocks at the
// level's block pitch.
TEST(PixelConverterTest, PaddedDxtLevelsDecodeTheirOwnBlocks) {
  std::vector<uint8_t> pixels(50 * 30 * 4);
  // A row has 50 * 4 = 200 bytes, so i / 200 is the row number and shifts each row by one more.
  // Blocks taken from the wrong row of blocks then decode to visibly different bytes.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 200);
  for (const int32_t format : {PixelFormat::Dxt1, PixelFormat::Dxt3, PixelFormat::Dxt5}) {
    SCOPED_TRACE(format);
    Picture picture(3, 50, 30, pixels);
    SharedRef<Image> compressed = CreatePixelConverter(picture.image, format, 1);
    ASSERT_TRUE(compressed);
    const std::vector<uint8_t> blocks = Pixels(compressed);
    // 64 x 32 pixels are 16 * 8 = 128 blocks, which is 1024 bytes for DXT1 and 2048 for the other
    // two.
    ASSERT_EQ(size_t{16} * 8 * (format == PixelFormat::Dxt1 ? 8 : 16), blocks.size());
    std::vector<uint8_t> expected(64 * 32 * 4);
    // The reference is decoded from the converter's own blocks, not from the source pixels. What
    // compression lost is the same on both sides, so a difference can only come from decoding.
    squish::DecompressImage(expected.data(), 64, 32, blocks.data(), SquishFlagsOf(format));
    SharedRef<Image> back = CreatePixelConverter(compressed, PixelFormat::Rgba8888, 1);
    ASSERT_TRUE(back);
    const std::vector<uint8_t> decoded = Pixels(back);
    ASSERT_FALSE(decoded.empty());
    const uint64_t pitch = back->GetRowPitch(0);
    for (uint32_t y = 0; y < 30; ++y) {
      // The library's rows are 64 pixels apart, the decoded ones as far as the image's own pitch
      // says. The comparison stops at column 50 and row 30, leaving the padding out.
      ASSERT_EQ(0, std::memcmp(&expected[y * 64 * 4], &decoded[y * pitch], 50 * 4)) << "row " << y;
    }
  }
}

TEST(PixelConverterTest, DxtLevelSizesCountWholeBlocks) {
  struct Case {
    int32_t format;
    int32_t width, height;
    uint64_t bytes;
  };
  // A DXT level takes ceil(width / 4) * ceil(height / 4) blocks. For 6 x 6 that is 2 * 2 blocks of
  // 8 bytes, 32 in all; for 5 x 9 in DXT5 it is 2 * 3 blocks of 16 bytes, 96. The RGBA case is the
  // counterexample: 2 x 2 pixels take 4 bytes each and are not rounded up to a block.
  const Case cases[] = {{PixelFormat::Dxt1, 8, 4, 16},  {PixelFormat::Dxt1, 2, 2, 8},
                        {PixelFormat::Dxt1, 1, 1, 8},   {PixelFormat::Dxt1, 6, 6, 32},
                        {PixelFormat::Dxt5, 2, 1, 16},  {PixelFormat::Dxt3, 16, 8, 128},
                        {PixelFormat::Dxt5, 5, 9, 96},  {PixelFormat::Rgba8888, 2, 2, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
    ImageInfo info;
    info.pixel_format = c.format;
    info.output_width = c.width;
    info.output_height = c.height;
    // Alignments of 1 add no row padding, so the size depends on format, width and height alone.
    // The info is filled in by hand here, which is why 5 x 9 is not enlarged to powers of two
    // first.
    info.row_alignment = 1;
    info.row_count_alignment = 1;
    EXPECT_EQ(c.bytes, info.GetLevelByteSize(0));
  }
}

// A mipmap chain of 8 x 8 pixels has levels of 2 x 2 and 1 x 1: each is
// one whole block, compressed and decoded like the larger ones.
TEST(PixelConverterTest, DxtLevelsBelowFourPixelsHoldOneBlock) {
  PikBlock block;
  block.width = 8;
  block.height = 8;
  block.level_count = 4;
  // Runs for sides 8, 4, 2 and 1, matching the level count of 4. After 1 the division gives 0 and
  // ends the loop.
  for (uint32_t side = 8; side >= 1; side /= 2) {
    std::vector<uint8_t> level(side * side * 4);
    for (size_t i = 0; i < level.size(); ++i) level[i] = static_cast<uint8_t>(side * 31 + i * 9);
    // DXT1 keeps a single bit of alpha and turns a pixel of low alpha into transparent black. With
    // alpha at 255 the colours survive and can be compared with the originals below.
    for (size_t i = 3; i < level.size(); i += 4) level[i] = 0xFF;
    block.entries.push_back(level);
  }
  const std::vector<uint8_t> bytes = qrt::tools::WritePikImage(block, nullptr);
  SharedRef<Image> picture =
      Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(picture);
  for (const int32_t format : {PixelFormat::Dxt1, PixelFormat::Dxt5}) {
    SCOPED_TRACE(format);
    SharedRef<Image> compressed = CreatePixelConverter(picture, format, 1);
    ASSERT_TRUE(compressed);
    SharedRef<Image> back = CreatePixelConverter(compressed, PixelFormat::Rgba8888, 1);
    ASSERT_TRUE(back);
    const size_t block_bytes = format == PixelFormat::Dxt1 ? 8 : 16;
    for (int32_t level = 2; level < 4; ++level) {
      SCOPED_TRACE(level);
      const int32_t side = 8 >> level;
      // Both images must be moved to the level before their pixels are fetched: the blocks and the
      // decoded pixels are compared with each other. Level 2 is 8 >> 2 = 2 pixels wide, level 3 is
      // 1.
      ASSERT_TRUE(compressed->SelectLevel(level, 0));
      const std::vector<uint8_t> blocks = Pixels(compressed);
      ASSERT_EQ(block_bytes, blocks.size());
      uint8_t rgba[64];
      squish::Decompress(rgba, blocks.data(), SquishFlagsOf(format));
      ASSERT_TRUE(back->SelectLevel(level, 0));
      const std::vector<uint8_t> decoded = Pixels(back);
      ASSERT_EQ(static_cast<size_t>(side * side * 4), decoded.size());
      // The library always unpacks a full 4 x 4 block, with 16 bytes to a row, while the level's
      // own rows are 8 or 4 bytes long. Comparing row by row skips the part of the block that lies
      // outside the level.
      for (int32_t y = 0; y < side; ++y) {
        EXPECT_EQ(0, std::memcmp(&rgba[y * 16], &decoded[static_cast<size_t>(y * side * 4)],
                                 static_cast<size_t>(side * 4)));
      }
      // What went in comes out, near enough for the range fit.
      const std::vector<uint8_t>& original = block.entries[static_cast<size_t>(level)];
      for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_NEAR(original[i], decoded[i], 40) << i;
      }
    }
  }
}

// An unknown compression option does not stop a converter from being made. It takes effect when
// the pixels are asked for, which then yields null data.
TEST(PixelConverterTest, OptionFourFailsBothWays) {
  Picture picture(3, 4, 4, std::vector<uint8_t>(64, 9));
  SharedRef<Image> compressed = CreatePixelConverter(picture.image, PixelFormat::Dxt5, 4);
  ASSERT_TRUE(compressed);
  EXPECT_EQ(nullptr, compressed->GetPixels().data);
  // Compressed with a valid option, so that the null result below can be put down to the option
  // given for decompressing.
  SharedRef<Image> good = CreatePixelConverter(picture.image, PixelFormat::Dxt5, 0);
  SharedRef<Image> back = CreatePixelConverter(good, PixelFormat::Rgba8888, 4);
  ASSERT_TRUE(back);
  EXPECT_EQ(nullptr, back->GetPixels().data);
}

TEST(PixelConverterTest, BorderRepeatsTheEdgesWithoutAlpha) {
  Picture picture(3, 2, 2, Words({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
  SharedRef<Image> framed = CreateBorderConverter(picture.image, 1);
  ASSERT_TRUE(framed);
  int32_t w = 0;
  int32_t h = 0;
  framed->GetOutputSize(&w, &h);
  ASSERT_EQ(4, w);
  ASSERT_EQ(4, h);
  const std::vector<uint8_t> out = Pixels(framed);
  // A border of 1 makes 2 + 2 * 1 = 4 pixels a side. Each added pixel repeats the nearest picture
  // pixel with its alpha cleared, so 0xFF000001 is repeated as 1 in the corner, above it and to
  // its left. The four in the middle keep their alpha.
  const uint32_t expected[16] = {1, 1, 2, 2,  //
                                 1, 0xFF000001, 0xFF000002, 2,
                                 3, 0xFF000003, 0xFF000004, 4,
                                 3, 3, 4, 4};
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(expected[i], Word(out, i)) << i;
  // With no border the pixels pass through untouched, alpha included.
  SharedRef<Image> plain = CreateBorderConverter(picture.image, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Pixels(picture.image), Pixels(plain));
}

TEST(PixelConverterTest, RotationsAndFlips) {
  // 3 x 2: a b c / d e f.
  Picture picture(3, 3, 2, Words({'a', 'b', 'c', 'd', 'e', 'f'}));
  struct Case {
    const char* name;
    SharedRef<Image> image;
    int32_t width, height;
    std::vector<uint32_t> pixels;
  };
  // Turns go clockwise. After one turn, pixel (x, y) comes from column y of the source, counted
  // from the bottom row up: (0, 0) is d and (1, 0) is a. Odd numbers of turns swap width and
  // height, two turns reverse the whole sequence, and flip mode 1 reverses columns while mode 2
  // reverses rows.
  const Case cases[] = {
      {"one turn", CreateRotateConverter(picture.image, 1), 2, 3, {'d', 'a', 'e', 'b', 'f', 'c'}},
      {"two turns", CreateRotateConverter(picture.image, 2), 3, 2, {'f', 'e', 'd', 'c', 'b', 'a'}},
      {"three turns", CreateRotateConverter(picture.image, 3), 2, 3, {'c', 'f', 'b', 'e', 'a', 'd'}},
      {"mirror", CreateFlipConverter(picture.image, 1), 3, 2, {'c', 'b', 'a', 'f', 'e', 'd'}},
      {"upside down", CreateFlipConverter(picture.image, 2), 3, 2, {'d', 'e', 'f', 'a', 'b', 'c'}},
      {"no turn", CreateRotateConverter(picture.image, 0), 3, 2, {'a', 'b', 'c', 'd', 'e', 'f'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image);
    int32_t w = 0;
    int32_t h = 0;
    c.image->GetOutputSize(&w, &h);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    const std::vector<uint8_t> out = Pixels(c.image);
    ASSERT_EQ(4 * c.pixels.size(), out.size());
    for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(c.pixels[i], Word(out, i)) << i;
  }
  // Unlike a count of four turns, which the factory refuses, an unknown flip mode yields an image
  // and fails at the decode.
  SharedRef<Image> bad_mode = CreateFlipConverter(picture.image, 3);
  ASSERT_TRUE(bad_mode);
  EXPECT_EQ(nullptr, bad_mode->GetPixels().data);
}

TEST(PixelConverterTest, ResizeConverterAndChains) {
  // A picture of one value must keep that value under a correctly weighted filter, edges included,
  // so no reference picture is needed. The tolerance of 1 allows for rounding.
  Picture picture(3, 4, 4, std::vector<uint8_t>(64, 0x40));
  SharedRef<Image> bigger = CreateResizeConverter(picture.image, 8, 6, 7);
  ASSERT_TRUE(bigger);
  const std::vector<uint8_t> out = Pixels(bigger);
  ASSERT_EQ(8u * 6 * 4, out.size());
  for (const uint8_t b : out) ASSERT_NEAR(0x40, b, 1);
  // A converted image converts again.
  SharedRef<Image> turned = CreateRotateConverter(bigger, 1);
  ASSERT_TRUE(turned);
  // The 8 x 6 picture turned once is 6 wide. The height is not asked for, which the null pointer
  // tells GetOutputSize.
  int32_t w = 0;
  turned->GetOutputSize(&w, nullptr);
  EXPECT_EQ(6, w);
  EXPECT_EQ(8u * 6 * 4, Pixels(turned).size());
}

TEST(PixelConverterTest, ACropOfFourBitPixelsAtAnOddColumn) {
  // Clipping a 4-bit BMP at x = 1 must start at the second nibble.
  std::vector<uint8_t> palette(16 * 4);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t v = i | 0xFF000000u;
    std::memcpy(palette.data() + 4 * i, &v, 4);
  }
  Picture picture(4, 4, 1, {0x21, 0x43}, &palette);
  ASSERT_TRUE(picture.image);
  // PIK images are not clipped by request; shift the valid rectangle the way
  // a crop does.
  picture.image->GetInfo()->valid_rect = {1, 0, 3, 1};
  // The output width has to follow the rectangle, which starts at column 1 and is 3 pixels wide.
  picture.image->GetInfo()->output_width = 3;
  SharedRef<Image> rgba = CreatePixelConverter(picture.image, PixelFormat::Rgba8888, 0);
  ASSERT_TRUE(rgba);
  const std::vector<uint8_t> out = Pixels(rgba);
  ASSERT_EQ(12u, out.size());
  // The bytes 21 43 hold the indices 1, 2, 3, 4, low nibble first. Starting at column 1 gives 2,
  // 3, 4; starting at the byte boundary would give 1, 2, 3.
  EXPECT_EQ(0xFF000002u, Word(out, 0));
  EXPECT_EQ(0xFF000003u, Word(out, 1));
  EXPECT_EQ(0xFF000004u, Word(out, 2));
}

// The last error after `make`, with the error cleared first, so that only
// that call's own code counts; `made` tells whether it made an image.
template <typename Make>
int32_t CodeOf(Make make, bool* made) {
  // Without this, a code left by an earlier call could pass for the one under test. The image that
  // make returns is dropped again before the code is read.
  SetImageError(kImageOk);
  *made = static_cast<bool>(make());
  return GetImageError();
}

// What a converted image's decode leaves, the error cleared first.
int32_t PixelsCode(const SharedRef<Image>& image) {
  // Cleared after the converter was made, so the code returned belongs to the decode and not to
  // the creation. A decode that does yield pixels is reported as a failure, and the code is
  // returned all the same.
  SetImageError(kImageOk);
  EXPECT_EQ(nullptr, image->GetPixels().data);
  return GetImageError();
}

TEST(PixelConverterTest, EveryRefusedConversionLeavesItsCode) {
  std::vector<uint8_t> palette16(16 * 4, 0x11);
  Picture index16(6, 2, 2, std::vector<uint8_t>(8, 0));
  Picture rgba(3, 4, 4, std::vector<uint8_t>(64, 0));
  Picture rgb565(0, 4, 4, std::vector<uint8_t>(32, 0));
  Picture index4(4, 4, 2, std::vector<uint8_t>(4, 0x21), &palette16);
  Picture short_palette(5, 2, 1, {1, 2}, &palette16);
  // With no levels and no frames the file has a header but no pixel entry. It still opens, and
  // converting it counts as broken data, not as an unsupported request.
  qrt::tools::PikBlock no_levels;
  no_levels.width = 4;
  no_levels.height = 4;
  no_levels.level_count = 0;
  no_levels.frame_count = 0;
  const std::vector<uint8_t> no_levels_bytes = qrt::tools::WritePikImage(no_levels);
  const SharedRef<Image> without_entries = Image::CreateFromMemory(
      no_levels_bytes.data(), static_cast<uint32_t>(no_levels_bytes.size()), nullptr);
  ASSERT_TRUE(index16.image && rgba.image && rgb565.image && index4.image &&
              short_palette.image && without_entries);
  // The conversions are wrapped in functions so that they run one at a time inside CodeOf, after
  // the error is cleared. Made right here, they would all have run before the loop, leaving one
  // code for the whole table.
  const struct {
    const char* name;
    std::function<SharedRef<Image>()> make;
    int32_t code;
  } cases[] = {
      {"Index16 to RGBA", [&] { return CreatePixelConverter(index16.image, 4, 0); },
       kImageErrorUnsupported},
      {"Index16 framed", [&] { return CreateBorderConverter(index16.image, 1); },
       kImageErrorUnsupported},
      {"to format 0", [&] { return CreatePixelConverter(rgba.image, 0, 0); },
       kImageErrorUnsupported},
      {"to format 6", [&] { return CreatePixelConverter(rgba.image, 6, 0); },
       kImageErrorUnsupported},
      {"to format 21", [&] { return CreatePixelConverter(rgba.image, 21, 0); },
       kImageErrorUnsupported},
      {"RGB565 to DXT1", [&] { return CreatePixelConverter(rgb565.image, 16, 0); },
       kImageErrorUnsupported},
      {"RGB565 filtered", [&] { return CreateResizeConverter(rgb565.image, 2, 2, 2); },
       kImageErrorUnsupported},
      {"a width of 0", [&] { return CreateResizeConverter(rgba.image, 0, 2, 1); },
       kImageErrorUnsupported},
      {"four quarter turns", [&] { return CreateRotateConverter(rgba.image, 4); },
       kImageErrorUnsupported},
      {"a border of -1", [&] { return CreateBorderConverter(rgba.image, -1); },
       kImageErrorUnsupported},
      {"Index4 mirrored", [&] { return CreateFlipConverter(index4.image, 1); },
       kImageErrorUnsupported},
      {"Index4 turned", [&] { return CreateRotateConverter(index4.image, 1); },
       kImageErrorUnsupported},
      {"Index4 filtered", [&] { return CreateResizeConverter(index4.image, 2, 2, 2); },
       kImageErrorUnsupported},
      {"Index8 with 16 colours",
       [&] { return CreatePixelConverter(short_palette.image, 4, 0); }, kImageErrorUnsupported},
      {"a file without pixel entries",
       [&] { return CreatePixelConverter(without_entries, 4, 0); }, kImageErrorBrokenData},
      {"no image", [] { return CreateRotateConverter({}, 1); }, kImageErrorUnsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts out true so that the check below depends on CodeOf having written the outcome.
    bool made = true;
    EXPECT_EQ(c.code, CodeOf(c.make, &made));
    EXPECT_FALSE(made);
  }
}

TEST(PixelConverterTest, AConversionOfAFailedImageKeepsTheFailuresCode) {
  // A chain of conversions over a picture that could not be made answers
  // the first failure's code, not one of its own.
  SetImageError(kImageErrorNoMemory);
  // An empty source leaves a code that is already set. With the error cleared beforehand, as in
  // the table above, the same kind of call reports an unsupported request.
  EXPECT_FALSE(CreateFlipConverter(SharedRef<Image>(), 1));
  EXPECT_EQ(kImageErrorNoMemory, GetImageError());
  Picture index16(6, 2, 2, std::vector<uint8_t>(8, 0));
  SetImageError(kImageOk);
  // The inner call refuses the Index16 picture and yields an empty reference, which the outer call
  // then receives as its source.
  EXPECT_FALSE(CreateRotateConverter(CreateResizeConverter(index16.image, 2, 2, 3), 1));
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
}

TEST(PixelConverterTest, AConvertedImageWhosePixelsCannotBeMadeLeavesItsCode) {
  Picture rgba(3, 4, 4, std::vector<uint8_t>(64, 9));
  Picture dxt1(8, 4, 4, std::vector<uint8_t>(8, 0x55));
  ASSERT_TRUE(rgba.image && dxt1.image);
  const SharedRef<Image> compressed = CreatePixelConverter(rgba.image, PixelFormat::Dxt5, 0);
  // A BMP whose rows are cut short opens, but its decode fails.
  std::vector<uint8_t> cut = qrt::tools::WriteBmp(
      qrt::tools::MakeBmp(4, 4, 32, [](int32_t x, int32_t y) { return uint32_t(x + y); }));
  // A row of four 32-bit pixels takes 16 bytes, so this cuts off one whole row and 4 bytes of
  // another, and leaves the header as it was.
  cut.resize(cut.size() - 20);
  const SharedRef<Image> cut_image =
      Image::CreateFromMemory(cut.data(), static_cast<uint32_t>(cut.size()), nullptr);
  ASSERT_TRUE(compressed && cut_image);
  // Here the images can be made within the table, because creating them is expected to succeed.
  // PixelsCode clears the error before each decode.
  const struct {
    const char* name;
    SharedRef<Image> image;
    int32_t code;
  } cases[] = {
      {"DXT option 4", CreatePixelConverter(rgba.image, PixelFormat::Dxt5, 4),
       kImageErrorUnsupported},
      {"DXT decompressed with option 4", CreatePixelConverter(compressed, 4, 4),
       kImageErrorUnsupported},
      {"flip mode 3", CreateFlipConverter(rgba.image, 3), kImageErrorUnsupported},
      {"scale mode 0", CreateResizeConverter(rgba.image, 2, 3, 0), kImageErrorUnsupported},
      {"scale mode 9", CreateResizeConverter(rgba.image, 2, 3, 9), kImageErrorUnsupported},
      {"DXT blocks sampled", CreateResizeConverter(dxt1.image, 2, 2, 1), kImageErrorUnsupported},
      {"a source that does not decode", CreatePixelConverter(cut_image, 4, 0),
       kImageErrorBrokenData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image);
    EXPECT_EQ(c.code, PixelsCode(c.image));
  }
}

}  // namespace
}  // namespace qel
