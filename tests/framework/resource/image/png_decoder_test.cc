/*
 * Builds PNGs sample by sample, decodes them and checks the outcome against formulas, hand-packed
 * bytes or libpng's simplified read. MakePng packs the rows and WritePng turns them into a file
 * image. Tests then either open a decoder directly, to see what the header alone decides or to
 * drive it row by row, or run whole decodes from memory and from a file through shared helpers.
 * The expected pixels come from the same sample functions that filled the picture. Helpers near
 * the end patch finished files and recompute the chunk CRC, so that a refusal is due to the
 * patched field and not to a checksum.
 */
#include "framework/resource/image/png/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder_factory.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/png/png_reader.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/png_chunks.h"

namespace qel {
namespace {

using qrt::tools::InsertPngChunk;
using qrt::tools::PngImage;
using qrt::tools::WritePng;
using testing::Decoded;
using testing::DecodeFile;
using testing::DecodeMemory;
using testing::PixelAt;

// Samples per pixel by PNG colour type: grey (0) and palette indices (3) have one, RGB (2) three,
// grey with alpha (4) two. RGBA (6) falls under the default.
int Channels(int colour_type) {
  switch (colour_type) {
    case 0:
    case 3:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    default:
      return 4;
  }
}

// A PNG whose sample c of pixel (x, y) is sample(x, y, c), cut to the depth.
template <typename Sample>
PngImage MakePng(int colour_type, int depth, uint32_t width, uint32_t height, Sample sample,
                 bool interlaced = false) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.colour_type = colour_type;
  image.bit_depth = depth;
  // The rows below are built in plain top-down order either way. The flag just travels along with
  // the image, so the sample function need not know about interlacing.
  image.interlaced = interlaced;
  const int channels = Channels(colour_type);
  // Values beyond the depth wrap and are not clamped: at depth 4 the mask is 15, so a sample of 37
  // is stored as 5.
  const uint32_t max = (1u << depth) - 1;
  for (uint32_t y = 0; y < height; ++y) {
    // Rounded up to whole bytes, since PNG rows start on a byte boundary: nine 1-bit pixels need
    // (9 + 7) / 8 = 2 bytes. The zero fill matters because narrow samples are OR-ed in.
    std::vector<uint8_t> row((size_t{width} * channels * depth + 7) / 8, 0);
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t v = static_cast<uint32_t>(sample(x, y, c)) & max;
        const size_t bit = (size_t{x} * channels + c) * depth;
        if (depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[bit / 8] = static_cast<uint8_t>(v >> 8);
          row[bit / 8 + 1] = static_cast<uint8_t>(v);
        } else if (depth == 8) {
          row[bit / 8] = static_cast<uint8_t>(v);
        } else {
          // Samples narrower than a byte fill it from the top. At depth 2 the second pixel starts
          // at bit 2 and is shifted by 8 - 2 - 2 = 4, into bits 5 and 4.
          row[bit / 8] |= static_cast<uint8_t>(v << (8 - depth - bit % 8));
        }
      }
    }
    image.rows.push_back(row);
  }
  return image;
}

// The steps differ for column, row and channel, so swapped axes or channels show up. Results pass
// 255 quickly, hence the & 0xFF where tests compare: (4, 2, 3) gives 350, stored as 94 in eight
// bits.
uint32_t Gradient(uint32_t x, uint32_t y, int c) { return x * 37 + y * 11 + c * 60; }

// Makes RGB triples, three bytes a colour as in a PLTE chunk. Red repeats its values after
// wrapping at 26 colours, but green counts down from 255 and stays distinct through all 256. A
// count of 0 gives no palette, which the table of headers uses for images without one.
std::vector<uint8_t> Palette(int count) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < count; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 10));
    rgb.push_back(static_cast<uint8_t>(255 - i));
    rgb.push_back(static_cast<uint8_t>(i * 3 + 1));
  }
  return rgb;
}

struct Opened {
  std::unique_ptr<ImageDecoder> decoder;
  // Set by the open call as a raw pointer and owned here. It stays null if nothing is filled in,
  // which the delete accepts. The unique_ptr member rules out copies of the struct, so the delete
  // runs once.
  ImageInfo* info = nullptr;
  ImageBuffer pixels;
  ImageBuffer palette;
  ~Opened() { delete info; }
};

// Opens the decoder without an Image around it, so that tests can look at what the header
// produced. The memory view refers to the caller's bytes; a test that goes on to read rows must
// keep those bytes and pass a view of them again.
void OpenHeader(const std::vector<uint8_t>& bytes, Opened* o) {
  const SharedRef<MemBuffer> memory = MakeSharedMemBufferView(
      const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  o->decoder = OpenDecoderFromMemory(memory, ImageFileFormat::Png, &o->info, &o->pixels,
                                     &o->palette);
}

TEST(PngDecoderTest, SignatureIsTheEightPngBytes) {
  std::vector<uint8_t> bytes = WritePng(MakePng(6, 8, 1, 1, Gradient));
  EXPECT_TRUE(IsPngSignature(MakeSharedMemBufferView(bytes.data(), 8)));
  EXPECT_FALSE(IsPngSignature(MakeSharedMemBufferView(bytes.data(), 7)));
  // Damages the last of the eight bytes, so a check that compares just the leading ones would not
  // do. The seven-byte view above must likewise be refused although what it holds is right.
  bytes[7] = 0;
  EXPECT_FALSE(IsPngSignature(MakeSharedMemBufferView(bytes.data(), 8)));
}

TEST(PngDecoderTest, TheHeaderChoosesFormatTransformsAndMode) {
  struct Case {
    const char* name;
    int colour_type;
    int depth;
    bool interlaced;
    int colours;
    int32_t format;
    uint32_t palette;
    uint32_t flags;
    int32_t mode;
  };
  constexpr uint32_t kExpand = PngTransform::kExpand;
  constexpr uint32_t kGrey = PngTransform::kGreyToRgb;
  constexpr uint32_t kFiller = PngTransform::kFillerAfter;
  constexpr uint32_t k16 = PngTransform::kStrip16;
  constexpr uint32_t kPack = PngTransform::kPacking;
  // The flags follow from the header. Grey below 8 bits is expanded, grey gets RGB, 16-bit samples
  // are stripped, and images without alpha get a filler. Palettes of 2 or 4 bits stay packed as
  // Index4, unless interlacing forces one byte per pixel; 1-bit ones become bytes in any case.
  // Palette and interlaced images are decoded whole, the rest by rows. The palette count is that
  // of the output format, so a 2-colour file still reports 256.
  const Case cases[] = {
      {"grey 1", 0, 1, false, 0, PixelFormat::Rgba8888, 0, kExpand | kGrey | kFiller, DecodeMode::Rows},
      {"grey 4", 0, 4, false, 0, PixelFormat::Rgba8888, 0, kExpand | kGrey | kFiller, DecodeMode::Rows},
      {"grey 8", 0, 8, false, 0, PixelFormat::Rgba8888, 0, kGrey | kFiller, DecodeMode::Rows},
      {"grey 16", 0, 16, false, 0, PixelFormat::Rgba8888, 0, kGrey | kFiller | k16, DecodeMode::Rows},
      {"RGB 8", 2, 8, false, 0, PixelFormat::Rgba8888, 0, kFiller, DecodeMode::Rows},
      {"RGB 16 interlaced", 2, 16, true, 0, PixelFormat::Rgba8888, 0, kFiller | k16, DecodeMode::Whole},
      {"grey + alpha 8", 4, 8, false, 0, PixelFormat::Rgba8888, 0, kGrey, DecodeMode::Rows},
      {"grey + alpha 16", 4, 16, false, 0, PixelFormat::Rgba8888, 0, kGrey | k16, DecodeMode::Rows},
      {"RGBA 8", 6, 8, false, 0, PixelFormat::Rgba8888, 0, 0, DecodeMode::Rows},
      {"RGBA 16", 6, 16, false, 0, PixelFormat::Rgba8888, 0, k16, DecodeMode::Rows},
      {"palette 1", 3, 1, false, 2, PixelFormat::Index8, 256, kPack, DecodeMode::Whole},
      {"palette 2", 3, 2, false, 4, PixelFormat::Index4, 16, 0, DecodeMode::Whole},
      {"palette 2 interlaced", 3, 2, true, 4, PixelFormat::Index8, 256, kPack, DecodeMode::Whole},
      {"palette 4", 3, 4, false, 16, PixelFormat::Index4, 16, 0, DecodeMode::Whole},
      {"palette 4 interlaced", 3, 4, true, 16, PixelFormat::Index8, 256, kPack, DecodeMode::Whole},
      {"palette 8", 3, 8, false, 256, PixelFormat::Index8, 256, 0, DecodeMode::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage png = MakePng(c.colour_type, c.depth, 5, 3, Gradient, c.interlaced);
    png.palette = Palette(c.colours);
    Opened o;
    OpenHeader(WritePng(png), &o);
    ASSERT_NE(nullptr, o.decoder);
    // The cast relies on the PNG format passed in OpenHeader; the flags and the mode are read
    // through PngDecoder.
    const auto* decoder = static_cast<PngDecoder*>(o.decoder.get());
    EXPECT_EQ(c.format, o.info->pixel_format);
    EXPECT_EQ(c.palette, o.info->palette_count);
    EXPECT_EQ(c.palette != 0 ? PixelFormat::Rgba8888 : PixelFormat::None, o.info->palette_format);
    EXPECT_EQ(c.flags, decoder->GetTransformFlags());
    EXPECT_EQ(c.mode, decoder->GetMode());
    EXPECT_EQ(uint32_t{ImageFileFormat::Png}, o.info->file_format);
    EXPECT_EQ(5, o.info->output_width);
    EXPECT_EQ(3, o.info->output_height);
    EXPECT_EQ(1u, o.pixels.GetEntryCount());
    // The palette buffer has an entry just for the indexed formats, in step with the palette
    // count.
    EXPECT_EQ(c.palette != 0 ? 1u : 0u, o.palette.GetEntryCount());
  }
}

TEST(PngDecoderTest, ColourImagesBecomeRgba) {
  struct Case {
    const char* name;
    int colour_type;
    int depth;
    // The RGBA expected of the sample function's values at (x, y).
    uint32_t (*expected)(uint32_t x, uint32_t y);
  };
  const auto s8 = [](uint32_t x, uint32_t y, int c) { return Gradient(x, y, c) & 0xFF; };
  // Expected words have red in the low byte and alpha in the high one. Pixel (1, 1) has the
  // samples 48, 108, 168 and 228, which makes 0xE4A86C30 as RGBA and 0xFFA86C30 as RGB, where
  // alpha is filled in. As grey with alpha, the second sample is the alpha: 0x6C303030.
  const Case cases[] = {
      {"RGBA 8", 6, 8,
       [](uint32_t x, uint32_t y) {
         return (Gradient(x, y, 0) & 0xFF) | ((Gradient(x, y, 1) & 0xFF) << 8) |
                ((Gradient(x, y, 2) & 0xFF) << 16) | ((Gradient(x, y, 3) & 0xFF) << 24);
       }},
      {"RGB 8", 2, 8,
       [](uint32_t x, uint32_t y) {
         return (Gradient(x, y, 0) & 0xFF) | ((Gradient(x, y, 1) & 0xFF) << 8) |
                ((Gradient(x, y, 2) & 0xFF) << 16) | 0xFF000000u;
       }},
      {"grey + alpha 8", 4, 8,
       [](uint32_t x, uint32_t y) {
         const uint32_t g = Gradient(x, y, 0) & 0xFF;
         return g | (g << 8) | (g << 16) | ((Gradient(x, y, 1) & 0xFF) << 24);
       }},
      {"grey 8", 0, 8,
       [](uint32_t x, uint32_t y) {
         const uint32_t g = Gradient(x, y, 0) & 0xFF;
         return g | (g << 8) | (g << 16) | 0xFF000000u;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodeMemory(WritePng(MakePng(c.colour_type, c.depth, 7, 4, s8)));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(PixelFormat::Rgba8888, d.format);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 7; ++x) EXPECT_EQ(c.expected(x, y), PixelAt(d, x, y));
    }
  }
}

TEST(PngDecoderTest, SixteenBitSamplesKeepTheirHighByte) {
  const auto s16 = [](uint32_t x, uint32_t y, int c) { return (x + 1) * 0x1234 + y * 0x0101 + c * 0x4000; };
  const Decoded d = DecodeMemory(WritePng(MakePng(6, 16, 3, 2, s16)));
  ASSERT_TRUE(d.ok);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 3; ++x) {
      uint32_t expected = 0;
      // The low byte is dropped and not rounded in: the first sample at x = 2 is 0x369C and
      // becomes 0x36, not 0x37.
      for (int c = 0; c < 4; ++c) expected |= ((s16(x, y, c) & 0xFFFF) >> 8) << (8 * c);
      EXPECT_EQ(expected, PixelAt(d, x, y));
    }
  }
}

TEST(PngDecoderTest, OneBitGreyIsOpaqueBlackAndWhite) {
  // A set bit has to widen to 255, not to 1. Nine columns make each row run into a second byte.
  const auto bits = [](uint32_t x, uint32_t y, int) { return (x + y) & 1; };
  const Decoded d = DecodeMemory(WritePng(MakePng(0, 1, 9, 2, bits)));
  ASSERT_TRUE(d.ok);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 9; ++x) {
      EXPECT_EQ(((x + y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF000000u, PixelAt(d, x, y));
    }
  }
}

TEST(PngDecoderTest, PaletteRowsArePackedLowNibbleFirst) {
  struct Case {
    const char* name;
    int depth;
    uint32_t width;
    std::vector<uint32_t> indices;
    std::vector<uint8_t> expected;
  };
  // PNG puts the first pixel into the high bits and Index4 wants it in the low nibble, so the
  // order is reversed within the byte: AB becomes BA. Two-bit pixels are widened as well: 1, 2, 3
  // is the single PNG byte 6C and comes out as 21 03. An odd width leaves the last high nibble at
  // 0.
  const Case cases[] = {
      {"2 bits, pixels 1 2 3", 2, 3, {1, 2, 3}, {0x21, 0x03}},
      {"2 bits, four pixels", 2, 4, {3, 0, 1, 2}, {0x03, 0x21}},
      {"2 bits, five pixels", 2, 5, {1, 1, 2, 2, 3}, {0x11, 0x22, 0x03}},
      {"4 bits, the byte AB", 4, 2, {0xA, 0xB}, {0xBA}},
      {"4 bits, three pixels", 4, 3, {1, 2, 3}, {0x21, 0x03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage png = MakePng(3, c.depth, c.width, 1, [&](uint32_t x, uint32_t, int) { return c.indices[x]; });
    // Fills the palette to what the depth can index, so that the indices in the table have a
    // colour.
    png.palette = Palette(1 << c.depth);
    const Decoded d = DecodeMemory(WritePng(png));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(PixelFormat::Index4, d.format);
    // The buffer may be longer than the packed pixels, so just the leading bytes are compared.
    ASSERT_GE(d.pixels.size(), c.expected.size());
    EXPECT_EQ(c.expected, std::vector<uint8_t>(d.pixels.begin(), d.pixels.begin() + c.expected.size()));
  }
}

TEST(PngDecoderTest, OneBitPalettesSpreadToBytesWithOpaqueBlackBeyond) {
  PngImage png = MakePng(3, 1, 10, 1, [](uint32_t x, uint32_t, int) { return x % 3 == 0; });
  png.palette = {10, 20, 30, 40, 50, 60};
  const Decoded d = DecodeMemory(WritePng(png));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(PixelFormat::Index8, d.format);
  for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(x % 3 == 0 ? 1 : 0, d.pixels[x]);
  // The output palette has its full 256 colours of 4 bytes, although the file declares two. Those
  // two gain an alpha of 255 and the remaining 254 are opaque black, not zero.
  ASSERT_EQ(1024u, d.palette.size());
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}),
            std::vector<uint8_t>(d.palette.begin(), d.palette.begin() + 8));
  for (size_t i = 2; i < 256; ++i) {
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}),
              std::vector<uint8_t>(d.palette.begin() + 4 * i, d.palette.begin() + 4 * i + 4));
  }
}

TEST(PngDecoderTest, OnlyTheTransparencyEntriesThatExistChangeAlpha) {
  PngImage png = MakePng(3, 8, 4, 1, [](uint32_t x, uint32_t, int) { return x; });
  png.palette = Palette(4);
  // Two alpha values for four colours, which PNG allows. The alpha of colour i is at byte 4 * i +
  // 3 of the palette, so bytes 3 and 7 take the given values, and bytes 11 and 15 stay opaque.
  png.trns = {0, 128};
  const Decoded d = DecodeMemory(WritePng(png));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(0, d.palette[3]);
  EXPECT_EQ(128, d.palette[7]);
  EXPECT_EQ(255, d.palette[11]);
  EXPECT_EQ(255, d.palette[15]);
}

TEST(PngDecoderTest, InterlacedImagesDecodeAsTheirPlainTwins) {
  for (const int colour_type : {6, 2, 0}) {
    SCOPED_TRACE(colour_type);
    // Neither 13 nor 11 is a multiple of 8, the side of the interlacing pattern, so the passes end
    // in incomplete tiles at the right and bottom edges.
    const Decoded plain = DecodeMemory(WritePng(MakePng(colour_type, 8, 13, 11, Gradient)));
    const Decoded interlaced = DecodeMemory(WritePng(MakePng(colour_type, 8, 13, 11, Gradient, true)));
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(interlaced.ok);
    EXPECT_EQ(plain.pixels, interlaced.pixels);
  }
  PngImage p4 = MakePng(3, 4, 9, 9, [](uint32_t x, uint32_t y, int) { return (x * 3 + y) % 16; }, true);
  p4.palette = Palette(16);
  const Decoded d = DecodeMemory(WritePng(p4));
  ASSERT_TRUE(d.ok);
  // A 4-bit palette would give Index4 if it were not interlaced. Here there is one byte per pixel,
  // so pixel (x, y) is at y * 9 + x.
  EXPECT_EQ(PixelFormat::Index8, d.format);
  for (uint32_t y = 0; y < 9; ++y) {
    for (uint32_t x = 0; x < 9; ++x) EXPECT_EQ((x * 3 + y) % 16, d.pixels[y * 9 + x]);
  }
}

TEST(PngDecoderTest, DataEndingInsideTheImageIsBroken) {
  std::vector<uint8_t> bytes = WritePng(MakePng(6, 8, 64, 64, Gradient));
  // The header survives the cut, so opening succeeds and the failure must come from the decode,
  // with the same code from a file as from memory.
  bytes.resize(bytes.size() / 2);
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "file" : "memory");
    const Decoded d = from_file ? DecodeFile(bytes, {}, 3) : DecodeMemory(bytes);
    ASSERT_TRUE(d.opened);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kImageErrorBrokenData, d.error);
  }
}

TEST(PngDecoderTest, AFailedDecodeLeavesTheDecoderUsable) {
  // A bad CRC in the image data: libpng's long jump must neither keep the
  // lock nor leak; the same image then fails the same way again, in each
  // mode.
  std::vector<uint8_t> bytes = WritePng(MakePng(6, 8, 32, 32, Gradient));
  // Counted from the end, the IEND chunk takes 12 bytes and the CRC of the chunk before it 4, so
  // this byte is one of the last four data bytes of that chunk. The damage is met late, after the
  // header and most of the data have been read.
  bytes[bytes.size() - 20] ^= 0x55;
  SharedRef<Image> image = Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(image);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nullptr, image->GetPixels().data);
    EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  }
  // Clipping and scaling make the same image decode by rows, so the failure is now met on the
  // other path, after the earlier ones have gone through the same decoder.
  ASSERT_TRUE(image->SetClipRect(4, 4, 8, 8));
  ASSERT_TRUE(image->SetOutputSize(4, 4, ScaleMode::Box));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(nullptr, image->GetPixels().data);
    EXPECT_NE(0, GetImageError());
  }
}

TEST(PngDecoderTest, AFirstChunkOtherThanTheHeaderIsRefused) {
  // libpng itself takes an unknown ancillary chunk (and drops a damaged one)
  // before IHDR. The fuzz stage's find is kept as a seed of the PNG targets.
  const std::vector<uint8_t> png = WritePng(MakePng(4, 8, 9, 7, Gradient));
  std::vector<qrt::tools::PngVariant> refused = qrt::tools::PngsNotBeginningWithTheHeader(png);
  refused.push_back({"the fuzz stage's find",
                     testing::ReadBytes(std::filesystem::path(QRT_SOURCE_DIR) /
                                        "fuzz/corpus/fuzz_png_decoder/png_chunk_before_header")});
  for (const qrt::tools::PngVariant& c : refused) {
    SCOPED_TRACE(c.name);
    // The signature takes 8 bytes and the header chunk 25. An empty or stunted input would be
    // refused as well, but for another reason, so it must not count as a success here.
    ASSERT_GT(c.bytes.size(), 33u);
    for (const bool from_file : {false, true}) {
      SCOPED_TRACE(from_file ? "file" : "memory");
      const Decoded d = from_file ? DecodeFile(c.bytes, {}, 7) : DecodeMemory(c.bytes);
      EXPECT_FALSE(d.opened);
      EXPECT_EQ(kImageErrorBrokenData, d.error);
    }
  }
  // Behind the header the same chunk is an ancillary chunk like any other.
  const std::vector<uint8_t> header(png.begin() + 16, png.begin() + 29);
  // The lower-case first letter marks the chunk as ancillary, which a reader may skip without
  // knowing it. Its data are the real header's, so it is the position that makes the difference.
  const std::vector<uint8_t> taken =
      InsertPngChunk(png, qrt::tools::PngSecondChunk(png), "jIHD", header);
  EXPECT_TRUE(DecodeMemory(taken).ok);
  EXPECT_TRUE(DecodeFile(taken, {}, 7).ok);
}

TEST(PngDecoderTest, FilesAtAnOffsetDecodeAsMemoryDoes) {
  const std::vector<uint8_t> bytes = WritePng(MakePng(2, 8, 9, 7, Gradient));
  const Decoded memory = DecodeMemory(bytes);
  const Decoded file = DecodeFile(bytes, {}, 41);
  ASSERT_TRUE(memory.ok);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(memory.pixels, file.pixels);
}

TEST(PngDecoderTest, RowModeClipsAndScales) {
  const std::vector<uint8_t> bytes = WritePng(MakePng(6, 8, 20, 16, Gradient));
  const Decoded whole = DecodeMemory(bytes);
  ASSERT_TRUE(whole.ok);
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "file" : "memory");
    // The ASSERT macros return from the function they stand in, so this lambda has to return void,
    // and a failure leaves the lambda but not the test.
    const auto clip = [](Image* image) {
      ASSERT_TRUE(image->SetClipRect(3, 5, 9, 6));
      // The output size equals the clip size, so nothing is scaled and clipped pixel (0, 0) must
      // be exactly pixel (3, 5) of the whole picture.
      ASSERT_TRUE(image->SetOutputSize(9, 6, ScaleMode::Nearest));
    };
    const Decoded clipped = from_file ? DecodeFile(bytes, clip, 5) : DecodeMemory(bytes, clip);
    ASSERT_TRUE(clipped.ok);
    EXPECT_EQ(9, clipped.width);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(whole, x + 3, y + 5), PixelAt(clipped, x, y));
    }
  }
  const Decoded scaled = DecodeMemory(bytes, [](Image* image) {
    ASSERT_TRUE(image->SetOutputSize(10, 8, ScaleMode::Box));
  });
  ASSERT_TRUE(scaled.ok);
  EXPECT_EQ(10, scaled.width);
  EXPECT_EQ(8, scaled.height);
}

// A nonzero answer tells the decode to stop, so this ends it at the first call.
int32_t CancelAtOnce(void*) { return 1; }

TEST(PngDecoderTest, ACancelEndsTheDecodeInEveryMode) {
  const std::vector<uint8_t> rgba = WritePng(MakePng(6, 8, 8, 8, Gradient));
  PngImage indexed = MakePng(3, 8, 8, 8, [](uint32_t x, uint32_t, int) { return x; });
  indexed.palette = Palette(8);
  const auto cancel = [](Image* image) { ASSERT_TRUE(image->SetDecodeOptions(CancelAtOnce, nullptr)); };
  const auto cancel_clipped = [](Image* image) {
    ASSERT_TRUE(image->SetDecodeOptions(CancelAtOnce, nullptr));
    ASSERT_TRUE(image->SetClipRect(1, 1, 4, 4));
  };
  // Covers a plain RGBA decode, a clipped one, and a palette image, which the header table above
  // lists as decoded whole. The error has to say cancelled in each, not broken data.
  for (const Decoded& d : {DecodeMemory(rgba, cancel), DecodeMemory(rgba, cancel_clipped),
                           DecodeMemory(WritePng(indexed), cancel)}) {
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kImageErrorCancelled, d.error);
  }
}

TEST(PngDecoderTest, PixelsMatchLibpngsOwnSimplifiedRead) {
  struct Case {
    const char* name;
    int colour_type;
    int depth;
  };
  // The 8-bit cases with grey and alpha or RGBA must match byte for byte. The 16-bit and 2-bit
  // ones go through the tolerant branch below.
  const Case cases[] = {{"RGB 16", 2, 16}, {"grey + alpha 8", 4, 8}, {"grey 2", 0, 2}, {"RGBA 8", 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WritePng(MakePng(c.colour_type, c.depth, 17, 5, Gradient));
    const Decoded d = DecodeMemory(bytes);
    ASSERT_TRUE(d.ok);
    png_image reference{};
    // The simplified API refuses a structure whose version is not set, so this must come before
    // the read begins.
    reference.version = PNG_IMAGE_VERSION;
    ASSERT_NE(0, png_image_begin_read_from_memory(&reference, bytes.data(), bytes.size()));
    // Has to precede the size calculation: PNG_IMAGE_SIZE works from this field, which the begin
    // call has set to the file's own format.
    reference.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> expected(PNG_IMAGE_SIZE(reference));
    // The simplified read would undo the gamma of 16-bit and grey data; a
    // linear colour map keeps it to plain scaling.
    reference.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    ASSERT_NE(0, png_image_finish_read(&reference, nullptr, expected.data(), 0, nullptr));
    if (c.depth == 8 && c.colour_type != 0) {
      EXPECT_EQ(expected, d.pixels);
    } else {
      // 16-bit and sub-byte grey data: the simplified read rounds where the
      // decoder truncates; no sample is more than one step apart.
      ASSERT_EQ(expected.size(), d.pixels.size());
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], d.pixels[i], 1) << i;
    }
  }
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// A PNG whose header claims `width` x `height` (the CRC made to match).
std::vector<uint8_t> WithSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
  // Width and height are at bytes 16 and 20, high byte first: 40000 is written as 00 00 9C 40. The
  // vector was passed by value, so the caller's file stays as it is.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  // The CRC covers the chunk type and its 13 data bytes, 17 from byte 12 on, but not the length
  // before them. It is stored right behind, at byte 29. Left stale, it would make libpng reject
  // the file before the size is looked at.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17));
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return bytes;
}

// `bytes` with its PLTE chunk replaced by one of `count` colours (the CRC
// made to match): libpng's writer refuses to write more colours than the
// depth allows, so the chunk is rewritten by hand.
std::vector<uint8_t> WithPaletteOf(const std::vector<uint8_t>& bytes, int count) {
  const auto be32 = [&](size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
  };
  const auto put32 = [](std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
  };
  size_t at = 8;
  // Walks from chunk to chunk, starting behind the 8-byte signature. A chunk has 12 bytes besides
  // its data (length, type and CRC), so the 13-byte header leads from 8 to 8 + 12 + 13 = 33.
  while (at + 12 <= bytes.size() && std::memcmp(bytes.data() + at + 4, "PLTE", 4) != 0) {
    at += 12 + be32(at);
  }
  // No PLTE was found before the end, so there is nothing to replace.
  if (at + 12 > bytes.size()) return bytes;
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  const std::vector<uint8_t> colours = Palette(count);
  // The length counts data bytes, three to a colour: 17 colours are 51 bytes.
  put32(&out, static_cast<uint32_t>(colours.size()));
  // Remembered after the length is written, because the CRC starts at the type.
  const size_t type_at = out.size();
  out.insert(out.end(), {'P', 'L', 'T', 'E'});
  out.insert(out.end(), colours.begin(), colours.end());
  put32(&out, static_cast<uint32_t>(crc32(0, out.data() + type_at, static_cast<uInt>(out.size() - type_at))));
  // Resumes behind the old chunk, whose own length is still taken from the input, since the new
  // chunk may be longer or shorter.
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 12 + be32(at)), bytes.end());
  return out;
}

TEST(PngDecoderTest, MorePaletteColoursThanTheDepthAllowsAreRefused) {
  // libpng keeps only the colours the depth can index; the count the file
  // declares is what decides.
  struct Case {
    const char* name;
    int depth;
    int colours;
    bool interlaced;
    int32_t error;
  };
  // A depth of d bits can index 1 << d colours, and one more is already refused: 2 pass at depth 1
  // and 3 do not, 16 pass at depth 4 and 17 do not.
  const Case cases[] = {
      {"1 bit, 2 colours", 1, 2, false, 0},
      {"1 bit, 3 colours", 1, 3, false, kImageErrorUnsupported},
      {"2 bits, 5 colours", 2, 5, false, kImageErrorUnsupported},
      {"4 bits, 16 colours", 4, 16, false, 0},
      {"4 bits, 17 colours", 4, 17, false, kImageErrorUnsupported},
      {"4 bits interlaced, 17 colours", 4, 17, true, kImageErrorUnsupported},
      {"8 bits, 256 colours", 8, 256, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage png = MakePng(3, c.depth, 6, 2, [](uint32_t x, uint32_t, int) { return x; }, c.interlaced);
    // Written first with a palette the library accepts, which WithPaletteOf then exchanges.
    // MakePng masks the indices to the depth, so the pixels themselves stay in range and the
    // declared count is the one thing out of line.
    png.palette = Palette(1 << c.depth);
    const std::vector<uint8_t> bytes = WithPaletteOf(WritePng(png), c.colours);
    for (const bool from_file : {false, true}) {
      SCOPED_TRACE(from_file ? "file" : "memory");
      const Decoded d = from_file ? DecodeFile(bytes, {}, 5) : DecodeMemory(bytes);
      EXPECT_EQ(c.error, d.error);
      // The refusal belongs to the opening, so with too many colours the image must not open at
      // all.
      EXPECT_EQ(c.error == 0, d.opened);
      EXPECT_EQ(c.error == 0, d.ok);
    }
  }
}

TEST(PngDecoderTest, SizesWhoseBuffersPassFourGigabytesAreRefused) {
  const std::vector<uint8_t> small = WritePng(MakePng(6, 8, 2, 2, Gradient));
  // At 4 bytes a pixel, 40000 x 40000 needs 6.4 billion bytes, more than the 4294967296 that 32
  // bits can count. 32768 x 32767 needs 4294836224, which is 131072 below it. The file behind both
  // claims holds just 2 x 2 pixels.
  const Decoded huge = DecodeMemory(WithSize(small, 40000, 40000));
  EXPECT_FALSE(huge.opened);
  EXPECT_EQ(kImageErrorUnsupported, huge.error);
  // Just under the limit the header is read (the pixels then fail).
  const Decoded large = DecodeMemory(WithSize(small, 32768, 32767));
  EXPECT_TRUE(large.opened);
}

TEST(PngDecoderTest, RowModeReadsOnlyInsideTheRow) {
  const std::vector<uint8_t> bytes = WritePng(MakePng(6, 8, 8, 4, Gradient));
  Opened o;
  OpenHeader(bytes, &o);
  ASSERT_NE(nullptr, o.decoder);
  // The decoder is driven without an Image, so the test fills in the source size and the clip
  // rectangle itself, before the rows are begun.
  o.info->source_width = o.info->output_width;
  o.info->source_height = o.info->output_height;
  o.info->clip_rect = {2, 1, 4, 2};
  const SharedRef<MemBuffer> memory =
      MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  ImageDecoder* decoder = o.decoder.get();
  ASSERT_TRUE(decoder->BeginRowsFromMemory(memory, o.info));
  uint32_t row_bytes = 0;
  uint8_t top_down = 0;
  // The row length follows the clip, not the picture: 4 pixels of 4 bytes are 16.
  ASSERT_TRUE(decoder->PrepareRows(o.info, &o.pixels, &row_bytes, &top_down));
  EXPECT_EQ(16u, row_bytes);
  EXPECT_EQ(1, top_down);
  // The clip starts at row 1, so row 0 has to be passed over first.
  ASSERT_TRUE(decoder->SkipRow());
  // One byte more than a row needs; the 0xEE in the last place shows whether a read ran past the
  // 16 bytes.
  std::vector<uint8_t> row(17, 0xEE);
  // Four reads that must be refused: a buffer one byte short, a rectangle ending at column 5 + 4 =
  // 9 of 8, a negative column, and a width of 0. None of them may use up a row, since the valid
  // read that follows still has to deliver row 1.
  EXPECT_FALSE(decoder->ReadRow(row.data(), 15, {2, 1, 4, 2}));
  EXPECT_FALSE(decoder->ReadRow(row.data(), 16, {5, 1, 4, 2}));
  EXPECT_FALSE(decoder->ReadRow(row.data(), 16, {-1, 1, 4, 2}));
  EXPECT_FALSE(decoder->ReadRow(row.data(), 16, {0, 1, 0, 2}));
  ASSERT_TRUE(decoder->ReadRow(row.data(), 16, {2, 1, 4, 2}));
  EXPECT_EQ(0xEE, row[16]);
  for (uint32_t x = 0; x < 4; ++x) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Gradient(x + 2, 1, c) & 0xFF, row[4 * x + c]);
  }
  // Row 2 is the last of the clip. Row 3 of the picture is never read, and finishing must succeed
  // all the same.
  ASSERT_TRUE(decoder->ReadRow(row.data(), 16, {2, 1, 4, 2}));
  EXPECT_TRUE(decoder->FinishRows());
  EXPECT_TRUE(decoder->EndRows());
}

}  // namespace
}  // namespace qel
