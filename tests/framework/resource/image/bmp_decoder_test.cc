/*
 * Builds small BMP files in memory with the image writer, changes header fields or raw bytes where
 * a test needs it, and checks what decoding gives. Most tests go through DecodeBmp, which opens an
 * image, notes its format and size, asks for the pixels and copies them and the palette out.
 * Expected values are worked out by hand from the bits in the file, with red in the low byte of an
 * output word. Refusals are told apart by error code: unsupported for values the decoder does not
 * handle, broken data for missing bytes. The last test drives the decoder's row calls directly, in
 * the order they need.
 */
#include "framework/resource/image/bmp/bmp_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/image/bmp/bmp_image_info.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/bmp_writer.h"

namespace qel {
namespace {

using qrt::tools::BmpImage;
using qrt::tools::MakeBmp;
using qrt::tools::WriteBmp;

// A decoded BMP: the image with its pixels and palette copied out.
struct Decoded {
  // Set only once GetPixels has returned data, so an image that opens but does not decode leaves
  // it false.
  bool ok = false;
  int32_t error = 0;
  // Stays -1 when the image does not open, which lets a test tell a refused header from a failed
  // decode.
  int32_t format = -1;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
};

// Format and size are read before the pixels are asked for, so they are filled in even when the
// decode fails. The error then holds the code of whichever step refused the file.
Decoded DecodeBmp(const std::vector<uint8_t>& bytes) {
  Decoded d;
  SharedRef<Image> image = Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                   nullptr);
  if (!image) {
    d.error = GetImageError();
    return d;
  }
  d.format = image->GetPixelFormat();
  image->GetOutputSize(&d.width, &d.height);
  const ImageEntry pixels = image->GetPixels();
  // Read before GetPalette runs, so that the code belongs to the pixel decode. Nothing clears the
  // error beforehand, so it has a meaning only when no pixels came back.
  d.error = GetImageError();
  if (pixels.data == nullptr) return d;
  d.ok = true;
  // Copied because the image is released when this function returns.
  d.pixels.assign(pixels.data, pixels.data + pixels.size);
  const ImageEntry palette = image->GetPalette();
  if (palette.data != nullptr) d.palette.assign(palette.data, palette.data + palette.size);
  return d;
}

// The index counts 4-byte words, not bytes, and is not checked against the size. With the low byte
// first, the bytes 11 22 33 FF read as 0xFF332211.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t index) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + 4 * index, 4);
  return v;
}

// The index counts 16-bit pixels: the bytes 1F 80 at the start give 0x801F for index 0.
uint16_t Half(const std::vector<uint8_t>& bytes, size_t index) {
  return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

// A different value for each nearby position, so that a swapped row, column or channel shows.
// Channels fit their bytes up to x 5 and y 3; at y 4 the product 280 spills into the next byte,
// which does no harm where two decodes of one file are compared.
uint32_t Rgb(int32_t x, int32_t y) {
  return static_cast<uint32_t>((x * 50) | ((y * 70) << 8) | (((x + y) * 20) << 16));
}

TEST(BmpDecoderTest, SignatureNeedsBm) {
  struct Case {
    const char* name;
    std::vector<uint8_t> head;
    bool expected;
  };
  // Two bytes are enough for a match and anything after them is ignored; a single byte must be
  // refused on its length.
  const Case cases[] = {{"one byte", {'B'}, false},
                        {"BA", {'B', 'A', 0}, false},
                        {"BM alone", {'B', 'M'}, true},
                        {"BM and more", {'B', 'M', 1, 2, 3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view takes a writable pointer, and the cases are const.
    std::vector<uint8_t> head = c.head;
    EXPECT_EQ(c.expected, BmpImageInfo::CheckSignature(MakeSharedMemBufferView(
                              head.data(), static_cast<uint32_t>(head.size()))));
  }
}

// Five pixels of 3 bytes make 15, which the file pads to 16, so a decoder that forgot the padding
// would drift from the second row on.
TEST(BmpDecoderTest, TwentyFourBitsBecomeRgbaTopDownWhateverTheFileOrder) {
  BmpImage bottom_up = MakeBmp(5, 3, 24, Rgb);
  // Same picture, other row order in the file: both decodes must give equal bytes.
  BmpImage top_down = bottom_up;
  top_down.top_down = true;
  const Decoded a = DecodeBmp(WriteBmp(bottom_up));
  const Decoded b = DecodeBmp(WriteBmp(top_down));
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(PixelFormat::Rgba8888, a.format);
  EXPECT_EQ(a.pixels, b.pixels);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const uint32_t file = Rgb(x, y);  // blue, green, red in the file
      // Swaps blue and red and adds full alpha. At (1,1) the file value is 0x284632, and the
      // expected word is 0xFF324628.
      const uint32_t expected = ((file >> 16) & 0xFF) | (file & 0xFF00) | ((file & 0xFF) << 16) |
                                0xFF000000u;
      EXPECT_EQ(expected, Word(a.pixels, static_cast<size_t>(y * 5 + x)));
    }
  }
}

// Output formats hold red in the low bits, the file in the high ones, so each expected value is
// the file pixel with its channels reversed. In 5-6-5 a full red 0xF800 becomes 0x001F; in 5-5-5 a
// full blue 0x001F becomes 0x7C00, and with bit 15 set 0xFC00.
TEST(BmpDecoderTest, SixteenBitMasksChooseTheFormat) {
  struct Case {
    const char* name;
    uint32_t compression;
    uint32_t masks[3];
    int32_t format;
    uint16_t file_pixel;
    uint32_t expected;  // 16-bit output, or the RGBA word for format 4
  };
  const Case cases[] = {
      {"no masks: 5-5-5, bit 15 set", 0, {0, 0, 0}, PixelFormat::Rgba5551, 0x7C00, 0x801F},
      {"5-6-5", 3, {0xF800, 0x07E0, 0x001F}, PixelFormat::Rgb565, 0xF800, 0x001F},
      {"4-4-4, bits 12-15 set", 3, {0x0F00, 0x00F0, 0x000F}, PixelFormat::Rgba4444, 0x0F00,
       0xF00F},
      {"5-5-5 masks", 3, {0x7C00, 0x03E0, 0x001F}, PixelFormat::Rgba5551, 0x001F, 0xFC00},
      {"other masks widen to RGBA", 3, {0x7000, 0x0FC0, 0x003F}, PixelFormat::Rgba8888, 0x7FFF,
       0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two pixels of 2 bytes fill a 4-byte row exactly. The checks read the second one, which also
    // covers the step from one pixel to the next.
    BmpImage image = MakeBmp(2, 1, 16, [&](int32_t, int32_t) { return c.file_pixel; });
    image.compression = c.compression;
    std::memcpy(image.masks, c.masks, sizeof(c.masks));
    const Decoded d = DecodeBmp(WriteBmp(image));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(c.format, d.format);
    if (c.format == PixelFormat::Rgba8888) {
      EXPECT_EQ(c.expected, Word(d.pixels, 1));
    } else {
      EXPECT_EQ(c.expected, Half(d.pixels, 1));
    }
  }
}

// A 5-bit value v widens to (v << 3) | (v >> 2): 0x10 gives 0x80 | 0x04, and 0x01 gives 0x08
// because its upper bits are zero. A plain shift would leave full red at 0xF8.
TEST(BmpDecoderTest, ChannelsWidenByBitReplication) {
  struct Case {
    uint16_t value;
    uint32_t red;
  };
  // A 5-bit red channel in the top bits; 0x1F widens to 0xFF, 0x10 to 0x84.
  const Case cases[] = {{0x1F, 0xFF}, {0x10, 0x84}, {0x01, 0x08}, {0x00, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BmpImage image = MakeBmp(1, 1, 16, [&](int32_t, int32_t) { return c.value << 11; });
    image.compression = 3;
    image.masks[0] = 0xF800;
    image.masks[1] = 0x0780;  // 5-4-4: no 16-bit output format, so RGBA
    image.masks[2] = 0x0078;
    const Decoded d = DecodeBmp(WriteBmp(image));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(PixelFormat::Rgba8888, d.format);
    // Red is the low byte of the word; the other channels are zero and alpha is not looked at
    // here.
    EXPECT_EQ(c.red, Word(d.pixels, 0) & 0xFF);
  }
}

// A zero mask has no bits to take a shift or a width from. Every file bit is set, so red or blue
// would show at once if such a channel picked up anything.
TEST(BmpDecoderTest, EmptyMasksReadAsZero) {
  BmpImage image = MakeBmp(3, 2, 32, [](int32_t x, int32_t y) { return 0xFFFFFFFFu; });
  image.compression = 3;
  image.masks[0] = 0;
  image.masks[1] = 0x0000FF00;
  image.masks[2] = 0;
  const Decoded d = DecodeBmp(WriteBmp(image));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(0xFF00FF00u, Word(d.pixels, 0));
}

TEST(BmpDecoderTest, OneBitImageOfWidthThree) {
  BmpImage image;
  image.width = 3;
  image.height = 1;
  image.bit_count = 1;
  image.colours = {0x00112233, 0x00445566};
  // Pixels 1, 0, 1 from the high bit down. The fourth bit is set although the width is 3, so that
  // it can be seen in the spare half of the last output byte.
  image.rows = {{0b10110000}};
  const Decoded d = DecodeBmp(WriteBmp(image));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(PixelFormat::Index4, d.format);
  ASSERT_EQ(2u, d.pixels.size());
  EXPECT_EQ(0x01, d.pixels[0]);  // pixel 0 (1) low, pixel 1 (0) high
  EXPECT_EQ(0x11, d.pixels[1]);  // pixel 2 (1), then the next bit of the file byte
  // The palette has the full 16 entries of a 4-bit format even though the file lists two colours;
  // the rest are opaque black.
  ASSERT_EQ(16u * 4, d.palette.size());
  EXPECT_EQ(0xFF332211u, Word(d.palette, 0));
  EXPECT_EQ(0xFF665544u, Word(d.palette, 1));
  for (size_t i = 2; i < 16; ++i) EXPECT_EQ(0xFF000000u, Word(d.palette, i));
}

// The file puts the first pixel in the high half of a byte, the output in the low half: 0x12 0x30
// is pixels 1, 2, 3 and becomes 0x21 0x03. Index 3 lies past the three listed colours and is still
// passed through.
TEST(BmpDecoderTest, FourAndEightBitIndices) {
  BmpImage four;
  four.width = 3;
  four.height = 1;
  four.bit_count = 4;
  four.colours = {0, 0x10, 0x20};
  four.rows = {{0x12, 0x30}};
  const Decoded d4 = DecodeBmp(WriteBmp(four));
  ASSERT_TRUE(d4.ok);
  EXPECT_EQ((std::vector<uint8_t>{0x21, 0x03}), d4.pixels);
  // Keeps the width, height and colours of the 4-bit image; only the depth and the rows differ.
  BmpImage eight = four;
  eight.bit_count = 8;
  eight.rows = {{2, 0, 1}};
  const Decoded d8 = DecodeBmp(WriteBmp(eight));
  ASSERT_TRUE(d8.ok);
  EXPECT_EQ(PixelFormat::Index8, d8.format);
  EXPECT_EQ((std::vector<uint8_t>{2, 0, 1}), d8.pixels);
  // Again the full size for the format, not the three colours of the file.
  EXPECT_EQ(256u * 4, d8.palette.size());
}

// The masks put red in the low byte, so the pixel keeps its colour bytes and only gains alpha. Had
// the usual order with blue lowest been used, the word would be 0xFF1155AA.
TEST(BmpDecoderTest, V5HeaderTakesItsMasksAndSkipsTheRest) {
  BmpImage image = MakeBmp(2, 2, 32, [](int32_t x, int32_t y) { return 0x00AA5511u; });
  image.header_size = 124;
  image.compression = 3;
  image.masks[0] = 0x000000FF;
  image.masks[1] = 0x0000FF00;
  image.masks[2] = 0x00FF0000;
  const Decoded d = DecodeBmp(WriteBmp(image));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(0xFFAA5511u, Word(d.pixels, 3));
}

TEST(BmpDecoderTest, RefusedHeaders) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything.
    void (*spoil)(std::vector<uint8_t>&);
    int32_t error;
  };
  const auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // Static, so that those lambdas can use it without a capture.
  static decltype(put32) put = put32;
  // The info header starts at byte 14: width is at 18, height at 22, planes at 26, bit count at
  // 28, colours used at 46. Height 0x80000000 has no positive counterpart in 32 bits. Width
  // 0x01000000 at 3 bytes a pixel and 64 rows makes 0xC0000000 bytes, past 2^31. Cutting the file
  // to 40 bytes leaves 26 of the info header.
  const Case cases[] = {
      {"header below 40", [](std::vector<uint8_t>& b) { put(b, 14, 39); }, kImageErrorUnsupported},
      {"two planes", [](std::vector<uint8_t>& b) { b[26] = 2; }, kImageErrorUnsupported},
      {"colour table on 24 bits", [](std::vector<uint8_t>& b) { put(b, 46, 1); },
       kImageErrorUnsupported},
      {"bit count 7", [](std::vector<uint8_t>& b) { b[28] = 7; }, kImageErrorUnsupported},
      {"width 0", [](std::vector<uint8_t>& b) { put(b, 18, 0); }, kImageErrorUnsupported},
      {"negative width", [](std::vector<uint8_t>& b) { put(b, 18, 0xFFFFFFF0); },
       kImageErrorUnsupported},
      {"height 0x80000000", [](std::vector<uint8_t>& b) { put(b, 22, 0x80000000); },
       kImageErrorUnsupported},
      {"rows past 2^31", [](std::vector<uint8_t>& b) { put(b, 18, 0x01000000); put(b, 22, 64); },
       kImageErrorUnsupported},
      {"row bits past 2^31", [](std::vector<uint8_t>& b) { put(b, 18, 0x7FFFFFFF); },
       kImageErrorUnsupported},
      {"short info header", [](std::vector<uint8_t>& b) { b.resize(40); }, kImageErrorBrokenData},
      {"longer header past the end", [](std::vector<uint8_t>& b) { put(b, 14, 4000); },
       kImageErrorBrokenData},
  };
  const std::vector<uint8_t> good = WriteBmp(MakeBmp(2, 2, 24, Rgb));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own copy, so that one change cannot hide another.
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    const Decoded d = DecodeBmp(bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(c.error, d.error);
  }
}

TEST(BmpDecoderTest, DecodeFailuresAfterAGoodHeader) {
  // An 8-bit run-length image reads its header, then fails at the colour
  // table; a 24-bit image with compression 3 has no row routine: both are
  // unsupported.
  BmpImage rle;
  rle.width = 2;
  rle.height = 1;
  rle.bit_count = 8;
  rle.compression = 1;
  rle.colours = {0, 1};
  rle.rows = {{0, 1}};
  const Decoded d = DecodeBmp(WriteBmp(rle));
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(kImageErrorUnsupported, d.error);
  // Not -1, so the header was accepted and it was the decode that failed.
  EXPECT_EQ(PixelFormat::Index8, d.format);

  BmpImage bitfields24 = MakeBmp(2, 2, 24, Rgb);
  bitfields24.compression = 3;
  std::vector<uint8_t> bytes = WriteBmp(bitfields24);
  const Decoded e = DecodeBmp(bytes);
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(kImageErrorUnsupported, e.error);

  BmpImage truncated = MakeBmp(4, 4, 32, Rgb);
  std::vector<uint8_t> short_rows = WriteBmp(truncated);
  // Header intact, last stored row 5 bytes short: missing pixels are broken data, not an
  // unsupported file.
  short_rows.resize(short_rows.size() - 5);
  const Decoded f = DecodeBmp(short_rows);
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(kImageErrorBrokenData, f.error);
}

TEST(BmpDecoderTest, CompressionsWithoutARowRoutineAreUnsupportedWholeClippedOrScaled) {
  // Such files read their headers and go to the row strategy (their output
  // is Rgba8888); whole, the decode refuses them, and clipped or scaled so
  // must the row run.
  struct Case {
    const char* name;
    uint16_t bit_count;
    uint32_t compression;
  };
  const Case cases[] = {{"24 bits with masks", 24, 3},
                        {"32 bits run-length", 32, 1},
                        {"32 bits of an unknown compression", 32, 0x9F00}};
  // The setup runs between opening and decoding; an empty one leaves the request at the full
  // picture.
  const struct {
    const char* name;
    testing::ImageSetup setup;
  } decodes[] = {
      {"whole", {}},
      {"clipped", [](Image* image) { ASSERT_TRUE(image->SetClipRect(1, 1, 3, 3)); }},
      {"scaled", [](Image* image) { ASSERT_TRUE(image->SetOutputSize(8, 6, 2)); }},
  };
  for (const Case& c : cases) {
    BmpImage bmp = MakeBmp(4, 4, c.bit_count, Rgb);
    bmp.compression = c.compression;
    const std::vector<uint8_t> bytes = WriteBmp(bmp);
    for (const auto& decode : decodes) {
      SCOPED_TRACE(std::string(c.name) + ", " + decode.name);
      // Within qel this names the shared helper namespace, not GoogleTest's, and its Decoded is
      // another type than the one above. The helper also checks that the image opened.
      const testing::Decoded d =
          testing::ExpectDecodeFails(kImageErrorUnsupported, bytes, decode.setup);
      EXPECT_EQ(PixelFormat::Rgba8888, d.format);
    }
  }
}

TEST(BmpDecoderTest, ColourTablesLargerThanThePaletteAreBroken) {
  BmpImage image;
  image.width = 2;
  image.height = 1;
  image.bit_count = 4;
  // One more than the 16 entries a 4-bit palette can hold.
  image.colours.assign(17, 0x00FFFFFF);
  image.rows = {{0x01}};
  const Decoded d = DecodeBmp(WriteBmp(image));
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(kImageErrorBrokenData, d.error);
  // A colours-used count far past the data reads short instead of looping.
  image.colours = {0, 1};
  image.colors_used = 0x7FFFFFFF;
  const Decoded e = DecodeBmp(WriteBmp(image));
  // Just the refusal is checked here, not its code.
  EXPECT_FALSE(e.ok);
}

TEST(BmpDecoderTest, RowModeClipsAndScales) {
  // A 32-bit image is decoded row by row when clipped or scaled; the clipped
  // pixels come out as the whole decode's.
  const std::vector<uint8_t> bytes = WriteBmp(MakeBmp(6, 5, 32, Rgb));
  SharedRef<Image> whole = Image::CreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
  SharedRef<Image> clipped = Image::CreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
  ASSERT_TRUE(whole && clipped);
  ASSERT_TRUE(clipped->SetClipRect(1, 2, 3, 2));
  // The same size as the clip, so no pixel is blended and the values can be compared exactly.
  ASSERT_TRUE(clipped->SetOutputSize(3, 2, 3));
  const ImageEntry all = whole->GetPixels();
  const ImageEntry part = clipped->GetPixels();
  ASSERT_NE(nullptr, all.data);
  ASSERT_NE(nullptr, part.data);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      uint32_t a = 0;
      uint32_t b = 0;
      // Both outputs are packed without gaps, 6 and 3 pixels a row. The first clipped pixel is
      // number 2 * 6 + 1 = 13 of the whole picture, at byte 52.
      std::memcpy(&a, all.data + 4 * ((2 + y) * 6 + 1 + x), 4);
      std::memcpy(&b, part.data + 4 * (y * 3 + x), 4);
      EXPECT_EQ(a, b) << x << "," << y;
    }
  }
}

// Row calls go in a fixed order: header, BeginRows, PrepareRows, then one ReadRow or SkipRow for
// each row, then FinishRows and EndRows.
TEST(BmpDecoderTest, ReadRowStaysInsideItsRow) {
  const std::vector<uint8_t> bytes = WriteBmp(MakeBmp(4, 2, 24, Rgb));
  BmpDecoder decoder;
  BmpImageInfo info;
  ImageBuffer pixels;
  ImageBuffer palette;
  const SharedRef<MemBuffer> memory =
      MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  ASSERT_TRUE(decoder.ReadHeaderFromMemory(memory, &info, &pixels, &palette));
  ASSERT_TRUE(decoder.BeginRowsFromMemory(memory, &info));
  uint32_t row_bytes = 0;
  // Starts at the opposite of the expected answer, so the 0 below must come from PrepareRows.
  uint8_t top_down = 1;
  ASSERT_TRUE(decoder.PrepareRows(&info, &pixels, &row_bytes, &top_down));
  // Four output pixels of 4 bytes, not the 12 bytes a file row holds.
  EXPECT_EQ(16u, row_bytes);
  EXPECT_EQ(0, top_down);
  uint8_t row[16] = {};
  EXPECT_FALSE(decoder.ReadRow(row, sizeof(row), {2, 0, 3, 1}));   // past the right edge
  EXPECT_FALSE(decoder.ReadRow(row, sizeof(row), {-1, 0, 2, 1}));  // before the left edge
  // Two pixels need 8 bytes.
  EXPECT_FALSE(decoder.ReadRow(row, 7, {0, 0, 2, 1}));             // more than the row holds
  // Ends exactly at the right edge, 1 + 3 = 4. The refused reads used up no row: this takes the
  // first and the skip the second of the two.
  EXPECT_TRUE(decoder.ReadRow(row, sizeof(row), {1, 0, 3, 1}));
  EXPECT_TRUE(decoder.SkipRow());
  EXPECT_FALSE(decoder.SkipRow());  // no third row
  EXPECT_EQ(kImageErrorBrokenData, decoder.GetError());
  EXPECT_TRUE(decoder.FinishRows());
  EXPECT_TRUE(decoder.EndRows());
}

}  // namespace
}  // namespace qel
