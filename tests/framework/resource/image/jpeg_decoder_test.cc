/*
 * Checks JpegDecoder by writing small JPEGs in memory, decoding them and comparing the pixels with
 * what libjpeg gives for the same bytes. MakeJpeg builds a picture, WriteJpeg encodes it,
 * ReferenceDecode produces the expected samples and ExpectMatches compares the two. Some tests go
 * through Image by way of DecodeMemory and DecodeFile. Those that need a hand-made window, a
 * cancel callback or an odd buffer drive the decoder directly, in the order header, output size,
 * allocation, decode. Damaged streams are made by patching bytes of a good one and are judged by
 * the error code they leave.
 */
#include "framework/resource/image/jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>

// libjpeg's header needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder_factory.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/jpeg/jpeg_image_info.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/library_writers.h"

namespace qel {
namespace {

using qrt::tools::JpegImage;
using qrt::tools::WriteJpeg;
using testing::Decoded;
using testing::DecodeFile;
using testing::DecodeMemory;
using testing::FakeSizedFile;
using testing::PixelAt;

// The samples form a slanted ramp that jumps every 8 columns, so a shifted window or a swapped
// channel shows up as different pixels. Values wrap to a byte: x = 9, y = 2, c = 1 gives 45 + 6 +
// 70 = 121, and 121 xor 16 is 105. Components are interleaved, row after row. The default factors
// 2 and 2 mean 4:2:0 for three components.
JpegImage MakeJpeg(uint32_t width, uint32_t height, int components, int h = 2, int v = 2,
                   bool progressive = false) {
  JpegImage image;
  image.width = width;
  image.height = height;
  image.components = components;
  image.h_sampling = h;
  image.v_sampling = v;
  image.progressive = progressive;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        image.pixels.push_back(static_cast<uint8_t>((x * 5 + y * 3 + c * 70) ^ ((x / 8) * 16)));
      }
    }
  }
  return image;
}

// libjpeg's own decode, as djpeg does it: samples of every output
// component at 1 / `scale`.
struct Reference {
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;
  std::vector<uint8_t> samples;
};

// The standard error manager ends the process on a fatal error, so pass only streams that libjpeg
// can decode. Damaged streams are tested without a reference for that reason.
Reference ReferenceDecode(const std::vector<uint8_t>& bytes, unsigned scale = 1) {
  jpeg_decompress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, bytes.data(), bytes.size());
  jpeg_read_header(&c, TRUE);
  // The scale belongs between these two calls: reading the header resets it to 1/1, and starting
  // the decode fixes output_width and output_height from it. A 160 x 96 picture at scale 4 comes
  // out as 40 x 24.
  c.scale_num = 1;
  c.scale_denom = scale;
  jpeg_start_decompress(&c);
  Reference r;
  r.width = c.output_width;
  r.height = c.output_height;
  r.components = c.output_components;
  r.samples.resize(size_t{r.width} * r.height * r.components);
  // jpeg_read_scanlines advances output_scanline itself, so the loop has no counter and the row
  // pointer is worked out anew on each turn.
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = r.samples.data() + size_t{c.output_scanline} * r.width * r.components;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return r;
}

// Packs red into the lowest byte and sets alpha to 255, the layout PixelAt is compared in. A grey
// sample fills all three colours. Four components are taken as inverted CMYK, so each colour is
// multiplied by the black sample: 200 with black 128 gives 25600 / 255 = 100, the fraction being
// dropped.
uint32_t ReferencePixel(const Reference& r, uint32_t x, uint32_t y) {
  const uint8_t* s = r.samples.data() + (size_t{y} * r.width + x) * r.components;
  uint32_t rgb[3];
  if (r.components == 1) {
    rgb[0] = rgb[1] = rgb[2] = s[0];
  } else if (r.components == 3) {
    rgb[0] = s[0];
    rgb[1] = s[1];
    rgb[2] = s[2];
  } else {
    for (int i = 0; i < 3; ++i) rgb[i] = uint32_t{s[i]} * s[3] / 255;
  }
  return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16) | 0xFF000000u;
}

// Walks the size of d, not of r, and adds x0 and y0 to reach the matching place in the reference,
// which must cover the whole window. A size that matters has to be checked by the caller. The
// ASSERT macros leave only this function, so the calling test goes on after a mismatch.
void ExpectMatches(const Reference& r, const Decoded& d, uint32_t x0 = 0, uint32_t y0 = 0) {
  ASSERT_TRUE(d.ok);
  for (int32_t y = 0; y < d.height; ++y) {
    for (int32_t x = 0; x < d.width; ++x) {
      ASSERT_EQ(ReferencePixel(r, x0 + x, y0 + y), PixelAt(d, x, y)) << x << "," << y;
    }
  }
}

TEST(JpegDecoderTest, SignatureIsStartOfImage) {
  std::vector<uint8_t> head = {0xFF, 0xD8, 0xFF};
  // Two bytes, FF D8, are enough. One byte is too short to tell, and FF D9 marks the end of an
  // image, not its start.
  EXPECT_TRUE(IsJpegSignature(MakeSharedMemBufferView(head.data(), 2)));
  EXPECT_FALSE(IsJpegSignature(MakeSharedMemBufferView(head.data(), 1)));
  head[1] = 0xD9;
  EXPECT_FALSE(IsJpegSignature(MakeSharedMemBufferView(head.data(), 3)));
}

TEST(JpegDecoderTest, OutputSizesAndScales) {
  struct Case {
    const char* name;
    int32_t sw, sh;
    ImageRect clip;
    int32_t rw, rh;
    int32_t w, h, scale;
  };
  // The scale is the largest of 1, 2, 4 and 8 that does not take either side below the size asked
  // for, measured from the clip and not the source. For 800 x 400 into 100 x 100 the ratios are 8
  // and 4, so 4 wins and the output is 200 x 100. Sizes round up: 2003 / 2 gives 1002. A request
  // larger than the clip stays at scale 1 and yields the clip's own size.
  const Case cases[] = {
      {"4000 x 3000 at a quarter", 4000, 3000, {0, 0, 4000, 3000}, 1000, 750, 1000, 750, 4},
      {"just under a quarter still scale 4", 4000, 3000, {0, 0, 4000, 3000}, 999, 749, 1000, 750, 4},
      {"three quarters is scale 1", 4000, 3000, {0, 0, 4000, 3000}, 3000, 2250, 4000, 3000, 1},
      {"2003 square to 1001", 2003, 2003, {0, 0, 2003, 2003}, 1001, 1001, 1002, 1002, 2},
      {"an eighth", 800, 800, {0, 0, 800, 800}, 100, 100, 100, 100, 8},
      {"the smaller side decides", 800, 400, {0, 0, 800, 400}, 100, 100, 200, 100, 4},
      {"the same size", 640, 480, {0, 0, 640, 480}, 640, 480, 640, 480, 1},
      {"a clip smaller than asked", 640, 480, {10, 10, 100, 50}, 200, 100, 100, 50, 1},
      {"a clip at half", 640, 480, {0, 0, 320, 240}, 160, 120, 160, 120, 2},
      {"a clip at a quarter", 1000, 1000, {100, 100, 400, 400}, 100, 100, 100, 100, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegDecoder decoder;
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_TRUE(decoder.CalcOutputSize(c.sw, c.sh, c.clip, c.rw, c.rh, &w, &h));
    EXPECT_EQ(c.w, w);
    EXPECT_EQ(c.h, h);
    EXPECT_EQ(c.scale, decoder.GetScaleDenominator());
  }
  // A zero side in the source, in the requested size or in the clip makes the call fail instead of
  // dividing by it.
  JpegDecoder decoder;
  int32_t w = 0;
  int32_t h = 0;
  EXPECT_FALSE(decoder.CalcOutputSize(0, 10, {0, 0, 0, 10}, 5, 5, &w, &h));
  EXPECT_FALSE(decoder.CalcOutputSize(10, 10, {0, 0, 10, 10}, 0, 5, &w, &h));
  EXPECT_FALSE(decoder.CalcOutputSize(10, 10, {0, 0, 10, 0}, 5, 5, &w, &h));
}

TEST(JpegDecoderTest, LibraryMessagesMapByName) {
  // The codes are libjpeg's own enumerators, so the table follows whichever jerror.h the test is
  // built with and does not depend on their numbers.
  const struct {
    int32_t code;
    int32_t expected;
  } cases[] = {{JERR_EMPTY_IMAGE, kImageErrorUnsupported},
               {JERR_SOF_UNSUPPORTED, kImageErrorUnsupported},
               {JERR_UNKNOWN_MARKER, kImageErrorUnsupported},
               {JERR_OUT_OF_MEMORY, kImageErrorNoMemory},
               {JERR_INPUT_EMPTY, kImageErrorBrokenData},
               {JERR_BAD_HUFF_TABLE, kImageErrorBrokenData}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.expected, JpegDecoder::MapJpegError(c.code));
  }
}

TEST(JpegDecoderTest, TheHeaderGivesTheFrameProperties) {
  struct Case {
    const char* name;
    JpegImage image;
    bool progressive;
    int32_t chroma;
  };
  const Case cases[] = {
      {"4:2:0", MakeJpeg(16, 16, 3, 2, 2), false, JpegImageInfo::kChroma420},
      {"4:2:2", MakeJpeg(16, 16, 3, 2, 1), false, JpegImageInfo::kChroma422},
      {"4:4:4", MakeJpeg(16, 16, 3, 1, 1), false, JpegImageInfo::kChroma444},
      {"1 x 2", MakeJpeg(16, 16, 3, 1, 2), false, JpegImageInfo::kChromaOther},
      {"grey", MakeJpeg(16, 16, 1), false, JpegImageInfo::kChromaOther},
      {"progressive", MakeJpeg(16, 16, 3, 2, 2, true), true, JpegImageInfo::kChroma420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WriteJpeg(c.image);
    SharedRef<Image> image =
        Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    ASSERT_TRUE(image);
    const ImageInfo* info = image->GetInfo();
    EXPECT_EQ(PixelFormat::Rgba8888, info->pixel_format);
    EXPECT_EQ(uint32_t{ImageFileFormat::Jpeg}, info->file_format);
    // Both start out different from the expected answer, so a getter that returned true without
    // writing its result would fail the comparisons below.
    bool progressive = !c.progressive;
    int32_t chroma = 99;
    EXPECT_TRUE(info->GetBoolProperty(JpegImageInfo::kProgressive, &progressive));
    EXPECT_TRUE(info->GetIntProperty(JpegImageInfo::kChromaSubsampling, &chroma));
    EXPECT_EQ(c.progressive, progressive);
    EXPECT_EQ(c.chroma, chroma);
    bool b = false;
    int32_t i = 0;
    // Each getter refuses an id under which it has no property of its own type.
    EXPECT_FALSE(info->GetBoolProperty(1, &b));
    EXPECT_FALSE(info->GetIntProperty(0, &i));
  }
}

TEST(JpegDecoderTest, WholeImagesMatchTheLibrarysOwnDecode) {
  struct Case {
    const char* name;
    JpegImage image;
  };
  // The odd sizes leave partly filled blocks at the right and bottom edges. At 4:2:0 a coded unit
  // is 16 x 16, so 37 x 21 uses only 5 columns and 5 rows of the last units. The same bytes are
  // read from memory and from a file, and both must give the same pixels.
  const Case cases[] = {{"colour 4:2:0", MakeJpeg(37, 21, 3)},
                        {"colour 4:4:4 progressive", MakeJpeg(24, 9, 3, 1, 1, true)},
                        {"grey", MakeJpeg(19, 13, 1)},
                        {"CMYK", MakeJpeg(16, 8, 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WriteJpeg(c.image);
    ExpectMatches(ReferenceDecode(bytes), DecodeMemory(bytes));
    ExpectMatches(ReferenceDecode(bytes), DecodeFile(bytes, {}, 77));
  }
}

TEST(JpegDecoderTest, ReducedSizesAreDecodedAtTheirScale) {
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(160, 96, 3));
  for (const unsigned scale : {2u, 4u, 8u}) {
    SCOPED_TRACE(scale);
    const Reference r = ReferenceDecode(bytes, scale);
    // Both 160 and 96 divide evenly by 2, 4 and 8, so the requested size is exactly what libjpeg
    // produces at that scale, and the pixels can be compared one to one.
    const Decoded d = DecodeMemory(bytes, [&](Image* image) {
      ASSERT_TRUE(image->SetOutputSize(static_cast<int32_t>(160 / scale),
                                       static_cast<int32_t>(96 / scale), ScaleMode::Box));
    });
    // ExpectMatches would accept a narrower result, so the width is checked on its own.
    EXPECT_EQ(static_cast<int32_t>(r.width), d.width);
    ExpectMatches(r, d);
  }
}

TEST(JpegDecoderTest, ClipWindowsAreCutWhileReading) {
  for (const int components : {3, 1, 4}) {
    SCOPED_TRACE(components);
    const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(64, 48, components));
    const Reference r = ReferenceDecode(bytes);
    const Decoded d = DecodeMemory(bytes, [](Image* image) {
      // The window starts one pixel past a block edge, at 9 = 8 + 1, and 7 is inside the first
      // block row, so whole blocks cannot simply be copied. The output size equals the clip, which
      // keeps the scale at 1.
      ASSERT_TRUE(image->SetClipRect(9, 7, 30, 20));
      ASSERT_TRUE(image->SetOutputSize(30, 20, ScaleMode::Box));
    });
    EXPECT_EQ(30, d.width);
    EXPECT_EQ(20, d.height);
    ExpectMatches(r, d, 9, 7);
  }
}

TEST(JpegDecoderTest, AScaledWindowPastTheEdgeMovesBackInside) {
  // 100 x 100 at scale 2 is 50 x 50; a 30-pixel window at 71 scales to 36
  // and its 15 columns end past 50: it moves left to 35.
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(100, 100, 3));
  const Reference r = ReferenceDecode(bytes, 2);
  const Decoded d = DecodeMemory(bytes, [](Image* image) {
    // The clip itself is valid, as 71 + 29 = 100; only rounding after the scaling carries it over
    // the edge. 29 / 14 is a little above 2, which selects scale 2, and the 15 columns are then
    // resampled to 14.
    ASSERT_TRUE(image->SetClipRect(71, 71, 29, 29));
    ASSERT_TRUE(image->SetOutputSize(14, 14, ScaleMode::Nearest));
  });
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(14, d.width);
}

TEST(JpegDecoderTest, TheClippedDecoderShiftsTheWindowButNeverBelowZero) {
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(40, 40, 3));
  const Reference half = ReferenceDecode(bytes, 2);
  // The half-size picture is 20 x 20. For the right edge, 31 halves to 16 and 9 to 5, and 16 + 5
  // passes 20, so x moves back to 15. For the bottom, 33 and 7 become 17 and 4, so y moves to 16.
  // A 40-pixel clip at 1 fills all 20 columns and can only start at 0.
  const struct {
    const char* name;
    ImageRect clip;
    int32_t x, y, w, h;  // the window in the scaled picture
  } cases[] = {{"inside", {4, 6, 10, 8}, 2, 3, 5, 4},
               {"past the right edge", {31, 0, 9, 4}, 15, 0, 5, 2},
               {"past the bottom", {0, 33, 4, 7}, 0, 16, 2, 4},
               {"wider than the picture", {1, 0, 40, 2}, 0, 0, 20, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JpegDecoder decoder;
    ImageInfo info;
    ImageBuffer pixels;
    ImageBuffer palette;
    const SharedRef<MemBuffer> memory =
        MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(decoder.ReadHeaderFromMemory(memory, &info, &pixels, &palette));
    info.source_width = info.source_height = 40;
    info.clip_rect = c.clip;
    int32_t w = 0;
    int32_t h = 0;
    // This call must come before the decode, because the decoder keeps the chosen scale as its own
    // state. Halving rounds down, so the ratio is at least 2, and for these clips it stays below
    // 4. The lower bound of 1 keeps a one-pixel clip from asking for a zero size.
    ASSERT_TRUE(decoder.CalcOutputSize(40, 40, c.clip, std::max(c.clip.width / 2, 1),
                                       std::max(c.clip.height / 2, 1), &w, &h));
    ASSERT_EQ(2, decoder.GetScaleDenominator());
    // No Image stands between the test and the decoder here, so the output fields that
    // SizeFromInfo and the decode work from are filled in by hand.
    info.output_width = c.w;
    info.output_height = c.h;
    info.valid_rect = {0, 0, c.w, c.h};
    ASSERT_TRUE(pixels.SizeFromInfo(info));
    ASSERT_TRUE(pixels.Allocate());
    ASSERT_TRUE(decoder.DecodeFromMemory(memory, &info, &pixels, &palette, nullptr, nullptr));
    Decoded d;
    d.ok = true;
    d.width = c.w;
    d.height = c.h;
    d.pitch = info.GetRowPitch(0);
    d.pixels.assign(pixels.GetEntry(0)->data, pixels.GetEntry(0)->data + pixels.GetEntry(0)->size);
    ExpectMatches(half, d, c.x, c.y);
  }
}

// A non-zero return asks the decoder to stop. The argument is the user pointer, which is null in
// the test below.
int32_t CancelAtOnce(void*) { return 1; }

TEST(JpegDecoderTest, ACancelBeforeTheFirstRowLeavesTheBufferUntouched) {
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(16, 16, 3));
  JpegDecoder decoder;
  ImageInfo info;
  ImageBuffer pixels;
  ImageBuffer palette;
  const SharedRef<MemBuffer> memory =
      MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(decoder.ReadHeaderFromMemory(memory, &info, &pixels, &palette));
  info.source_width = info.source_height = 16;
  info.clip_rect = {0, 0, 16, 16};
  ASSERT_TRUE(pixels.SizeFromInfo(info));
  ASSERT_TRUE(pixels.Allocate());
  ImageEntry* entry = pixels.GetEntry(0);
  // The fill pattern shows whether a row was written before the cancel took effect.
  std::memset(entry->data, 0x5A, entry->size);
  EXPECT_FALSE(decoder.DecodeFromMemory(memory, &info, &pixels, &palette, CancelAtOnce, nullptr));
  EXPECT_EQ(kImageErrorCancelled, GetImageError());
  for (uint32_t i = 0; i < entry->size; ++i) ASSERT_EQ(0x5A, entry->data[i]);
  // The lock was let go: the decoder decodes again.
  EXPECT_TRUE(decoder.DecodeFromMemory(memory, &info, &pixels, &palette, nullptr, nullptr));
}

TEST(JpegDecoderTest, BuffersOfTheWrongShapeFailWithoutACode) {
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(8, 8, 3));
  const SharedRef<MemBuffer> memory =
      MakeSharedMemBufferView(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  JpegDecoder decoder;
  ImageInfo info;
  ImageBuffer header_pixels;
  ImageBuffer palette;
  ASSERT_TRUE(decoder.ReadHeaderFromMemory(memory, &info, &header_pixels, &palette));
  info.source_width = info.source_height = 8;
  info.clip_rect = {0, 0, 8, 8};
  ImageBuffer two;
  // Two entries where the decode expects a single one.
  ASSERT_TRUE(two.Init(2, 1));
  ASSERT_TRUE(two.SizeFromInfo(info));
  ASSERT_TRUE(two.Allocate());
  // A stale code is planted first, so the 0 read afterwards proves that the failing decode cleared
  // it.
  SetImageError(kImageErrorBrokenData);
  EXPECT_FALSE(decoder.DecodeFromMemory(memory, &info, &two, &palette, nullptr, nullptr));
  EXPECT_EQ(0, GetImageError());
  ImageBuffer short_one;
  ASSERT_TRUE(short_one.Init(1, 1));
  // An 8 x 8 RGBA picture needs 256 bytes; this entry has 255, the nearest size that must still be
  // turned down.
  ASSERT_TRUE(short_one.SetEntrySize(0, 0, 8 * 8 * 4 - 1));
  ASSERT_TRUE(short_one.Allocate());
  // The first failure left 0 behind, so the stale code has to be planted again for the second
  // check to mean anything.
  SetImageError(kImageErrorBrokenData);
  EXPECT_FALSE(decoder.DecodeFromMemory(memory, &info, &short_one, &palette, nullptr, nullptr));
  EXPECT_EQ(0, GetImageError());
}

TEST(JpegDecoderTest, DataEndingAfterTheHeaderStillDecodes) {
  std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(64, 64, 3));
  // Half the bytes keep the header whole and cut into the coded picture. The decode must still
  // succeed at full width; the pixels are not compared, as those after the cut have no source
  // data.
  bytes.resize(bytes.size() / 2);
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "file" : "memory");
    const Decoded d = from_file ? DecodeFile(bytes) : DecodeMemory(bytes);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(64, d.width);
  }
}

TEST(JpegDecoderTest, AnEmptySourceIsBrokenData) {
  JpegDecoder decoder;
  ImageInfo info;
  ImageBuffer pixels;
  ImageBuffer palette;
  // With no byte to read, opening fails in ReadHeader itself, before there is any size or pixel
  // format.
  SharedRef<FakeSizedFile> file = SharedForTest<FakeSizedFile>(std::vector<uint8_t>{});
  EXPECT_FALSE(decoder.ReadHeader(file, 0, 0, &info, &pixels, &palette));
  EXPECT_EQ(kImageErrorBrokenData, GetImageError());
}

TEST(JpegDecoderTest, UnsupportedStreamsMapToUnsupported) {
  const std::vector<uint8_t> good = WriteJpeg(MakeJpeg(16, 16, 3));
  // Starts after the two bytes of the start marker and returns the position of the 0xFF, or 0 when
  // the marker is absent.
  const auto find = [&](uint8_t marker) {
    for (size_t i = 2; i + 1 < good.size(); ++i) {
      if (good[i] == 0xFF && good[i + 1] == marker) return i;
    }
    return size_t{0};
  };
  std::vector<uint8_t> lossless = good;
  // 0xC0 opens a baseline frame and 0xC3 a lossless one; only the marker changes, the rest of the
  // stream stays as it was.
  lossless[find(0xC0) + 1] = 0xC3;
  std::vector<uint8_t> empty = good;
  const size_t sof = find(0xC0);
  // A frame header is the marker (2 bytes), a length (2), the precision (1), then the height at 5
  // and the width at 7, each two bytes with the high one first.
  empty[sof + 5] = 0;  // height
  empty[sof + 6] = 0;
  std::vector<uint8_t> unknown = good;
  // The length 4 counts its own two bytes plus the two zeros. The segment goes in straight after
  // the start marker, ahead of the tables.
  const uint8_t marker[] = {0xFF, 0x02, 0x00, 0x04, 0x00, 0x00};
  unknown.insert(unknown.begin() + 2, marker, marker + sizeof(marker));
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } cases[] = {{"a lossless frame", lossless}, {"an empty frame", empty}, {"an unknown marker", unknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodeMemory(c.bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kImageErrorUnsupported, d.error);
  }
}

TEST(JpegDecoderTest, DecodesAgreeWithDjpeg) {
  if (!testing::HaveTool("djpeg")) GTEST_SKIP() << "djpeg is not installed";
  testing::TempFolder folder;
  const std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(48, 40, 3));
  testing::WriteBytes(folder / "in.jpg", bytes);
  for (const int scale : {1, 4}) {
    SCOPED_TRACE(scale);
    const std::string out = (folder / "out.ppm").string();
    ASSERT_TRUE(testing::Run("djpeg -ppm -scale 1/" + std::to_string(scale) + " -outfile " + out +
                             " " + (folder / "in.jpg").string()));
    const std::vector<uint8_t> ppm = testing::ReadBytes(out);
    // The text part, such as P6, 48 40 and 255 on lines of their own, takes 13 bytes, so 32 are
    // enough to read the fields without turning the whole picture into a string.
    std::istringstream header(std::string(ppm.begin(), ppm.begin() + std::min<size_t>(ppm.size(), 32)));
    std::string magic;
    int w = 0;
    int h = 0;
    int max = 0;
    header >> magic >> w >> h >> max;
    ASSERT_EQ("P6", magic);
    // Counting back from the end avoids having to know the length of the text part. At full size
    // the pixels take 48 x 40 x 3 = 5760 bytes.
    const size_t start = ppm.size() - size_t(w) * h * 3;
    const Decoded d = DecodeMemory(bytes, [&](Image* image) {
      if (scale != 1) {
        ASSERT_TRUE(image->SetOutputSize(48 / scale, 40 / scale, ScaleMode::Box));
      }
    });
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(w, d.width);
    ASSERT_EQ(h, d.height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = ppm.data() + start + (size_t(y) * w + x) * 3;
        ASSERT_EQ(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | 0xFF000000u,
                  PixelAt(d, x, y));
      }
    }
  }
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// 65000 x 65000 pixels of 4 bytes come to about 16.9 billion bytes, far past what 32 bits can
// count. Each side is still below libjpeg's own limit of 65500, so it is the buffer size that
// causes the refusal, and it comes at opening, before any pixel is asked for.
TEST(JpegDecoderTest, SizesWhoseBuffersPassFourGigabytesAreRefused) {
  std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(8, 8, 3));
  size_t sof = 2;
  while (sof + 1 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0)) ++sof;
  // Without a match the search stops at the last byte, so this also fails when the frame marker is
  // not found, before anything is patched.
  ASSERT_LT(sof + 9, bytes.size());
  for (const size_t at : {sof + 5, sof + 7}) {  // height, width
    bytes[at] = 0xFD;
    bytes[at + 1] = 0xE8;  // 65000
  }
  const Decoded d = DecodeMemory(bytes);
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(kImageErrorUnsupported, d.error);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// A progressive picture keeps every coefficient of the whole picture while it
// is read, even for a small scaled window. A damaged header claiming
// 20000 x 20000 would make libjpeg take gigabytes; its working memory is
// capped, so the decode fails for want of memory instead.
TEST(JpegDecoderTest, AProgressivePictureTooLargeForTheWorkingMemoryFailsForWantOfMemory) {
  std::vector<uint8_t> bytes = WriteJpeg(MakeJpeg(16, 16, 3, 2, 2, true));
  size_t sof = 2;
  while (sof + 1 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC2)) ++sof;
  ASSERT_LT(sof + 9, bytes.size());
  // 20000 x 20000 x 4 is 1.6 billion bytes, which still fits 32 bits. Unlike the 65000 case the
  // image therefore opens, and the failure comes only in the decode.
  for (const size_t at : {sof + 5, sof + 7}) {  // height, width
    bytes[at] = 0x4E;
    bytes[at + 1] = 0x20;  // 20000
  }
  const Decoded d = DecodeMemory(bytes, [](Image* image) {
    // A 64-pixel clip reduced to 8 asks for scale 8, so the output is tiny and the shortage can
    // come only from the coefficients. The return values are dropped because the outcome is judged
    // below.
    static_cast<void>(image->SetClipRect(0, 0, 64, 64));
    static_cast<void>(image->SetOutputSize(8, 8, ScaleMode::Box));
  });
  ASSERT_TRUE(d.opened);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(kImageErrorNoMemory, d.error);
}

}  // namespace
}  // namespace qel
