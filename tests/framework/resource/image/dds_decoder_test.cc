/*
 * Checks how DDS files are recognised, measured and laid out, and how an image exposes them. Some
 * tests call the header functions directly on hand-made fields; the others write a file in memory,
 * open it and look at the levels. Pixels are not converted: the entries point into the caller's
 * bytes just past the 128-byte header, so the tests compare addresses as well as sizes. Damaged or
 * unhandled files fail at opening with broken data, while a cube map opens and fails only when its
 * pixels are asked for.
 */
#include "framework/resource/image/dds/dds_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tools/image_writer/dds_writer.h"

namespace qel {
namespace {

using qrt::tools::DdsImage;
using qrt::tools::MakeDds;
using qrt::tools::WriteDds;

// The image's entries point into these bytes, so the vector must outlive the image and must not be
// resized while it is in use.
SharedRef<Image> Open(const std::vector<uint8_t>& bytes) {
  return Image::CreateFromDdsMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
}

TEST(DdsDecoderTest, SignatureIsDdsAndASpace) {
  struct Case {
    const char* name;
    std::vector<uint8_t> head;
    bool expected;
  };
  const Case cases[] = {{"three bytes", {'D', 'D', 'S'}, false},
                        {"no space", {'D', 'D', 'S', 'X'}, false},
                        {"magic", {'D', 'D', 'S', ' '}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> head = c.head;
    EXPECT_EQ(c.expected, IsDdsSignature(MakeSharedMemBufferView(
                              head.data(), static_cast<uint32_t>(head.size()))));
  }
}

// The flags are tested bit by bit: 0x5 still counts as FourCC because 0x4 is set. A FourCC is four
// letters with the first in the low byte, so 0x31545844 is DXT1. For 32 bits both the alpha flag
// and the exact masks matter, while 24 bits pass even with zero masks.
TEST(DdsDecoderTest, PixelFormatBlocksChooseTheFormat) {
  struct Case {
    const char* name;
    uint32_t flags, four_cc, bits, r, g, b, a;
    int32_t expected;
  };
  const Case cases[] = {
      {"DXT1", 0x4, 0x31545844, 0, 0, 0, 0, 0, PixelFormat::Dxt1},
      {"DXT3", 0x4, 0x33545844, 0, 0, 0, 0, 0, PixelFormat::Dxt3},
      {"DXT5 with more flags", 0x5, 0x35545844, 0, 0, 0, 0, 0, PixelFormat::Dxt5},
      {"another FourCC", 0x4, 0x30315844, 0, 0, 0, 0, 0, PixelFormat::None},
      {"RGBA", 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, PixelFormat::Rgba8888},
      {"BGRA", 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, PixelFormat::Bgra8888},
      {"32 bits, masks in another order", 0x41, 0, 32, 0xFF00, 0xFF, 0xFF0000, 0xFF000000,
       PixelFormat::None},
      {"32 bits without the alpha flag", 0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0, PixelFormat::None},
      {"24 bits", 0x40, 0, 24, 0, 0, 0, 0, PixelFormat::Plain24B},
      {"alpha", 0x2, 0, 8, 0, 0, 0, 0, PixelFormat::Alpha8},
      {"luminance", 0x20000, 0, 8, 0, 0, 0, 0, PixelFormat::Luminance8},
      {"luminance of 16 bits", 0x20000, 0, 16, 0, 0, 0, 0, PixelFormat::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t header[128] = {};
    const uint32_t words[] = {c.flags, c.four_cc, c.bits, c.r, c.g, c.b, c.a};
    // The flags sit at byte 80 of the file, followed by FourCC, bit count and the four masks; the
    // rest of the header stays zero.
    std::memcpy(header + 80, words, sizeof(words));
    EXPECT_EQ(c.expected, DdsPixelFormatToPixelFormat(header));
  }
}

TEST(DdsDecoderTest, LevelByteSizes) {
  struct Case {
    int32_t format;
    uint32_t w, h;
    uint64_t expected;
  };
  // Block formats round each side up to whole 4 x 4 blocks: Dxt1 at 5 x 9 is 2 x 3 blocks of 8
  // bytes, 48 in all, and Dxt5 at 8 x 2 is 2 x 1 blocks of 16. A format without a DDS size, such
  // as Index8, gives 0.
  const Case cases[] = {{PixelFormat::Rgba8888, 3, 5, 60},  {PixelFormat::Bgra8888, 1, 1, 4},
                        {PixelFormat::Alpha8, 3, 5, 15},    {PixelFormat::Luminance8, 7, 1, 7},
                        {PixelFormat::Dxt1, 1, 1, 8},       {PixelFormat::Dxt1, 5, 9, 48},
                        {PixelFormat::Dxt3, 4, 4, 16},      {PixelFormat::Dxt5, 8, 2, 32},
                        {PixelFormat::Plain24B, 2, 3, 18},  {PixelFormat::Index8, 4, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.expected, DdsLevelByteSize(c.format, c.w, c.h));
  }
}

TEST(DdsDecoderTest, ADxt1ChainOfNineLevelsIsExposedLevelByLevel) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("dxt1", 256, 64, 9));
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelFormat::Dxt1, image->GetPixelFormat());
  EXPECT_EQ(ImageFileFormat::Dds, image->GetFileFormat());
  EXPECT_EQ(0, image->GetInfo()->scale_mode);
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  ASSERT_EQ(9u, levels);
  EXPECT_EQ(1u, pages);
  // Each side halves until it reaches 1 and then stays there, so the last two levels differ in
  // width alone.
  const uint32_t sizes[9][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                                {8, 2},    {4, 1},    {2, 1},   {1, 1}};
  // Moves on by each entry's size: the levels must follow one another without gaps and end exactly
  // at the end of the file.
  const uint8_t* expected = bytes.data() + 128;
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(image->SelectLevel(i, 0));
    const ImageEntry entry = image->GetPixels();
    EXPECT_EQ(expected, entry.data);
    EXPECT_EQ(DdsLevelByteSize(PixelFormat::Dxt1, sizes[i][0], sizes[i][1]), entry.size);
    // Even a 1 x 1 level takes one whole block.
    EXPECT_GE(entry.size, 8u);
    expected += entry.size;
  }
  EXPECT_EQ(bytes.data() + bytes.size(), expected);
}

TEST(DdsDecoderTest, AMipCountOfZeroIsOneLevel) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("rgba", 4, 2, 0));
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  EXPECT_EQ(1u, levels);
  const ImageEntry entry = image->GetPixels();
  EXPECT_EQ(bytes.data() + 128, entry.data);
  // 4 x 2 pixels of 4 bytes.
  EXPECT_EQ(32u, entry.size);
}

// The refusal comes at GetPixels, and the code must be found both in the global error and in the
// image's own source error.
TEST(DdsDecoderTest, ACubeMapOpensButDoesNotDecode) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("bgra", 8, 8, 2, 6));
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(nullptr, image->GetPixels().data);
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
  EXPECT_EQ(kImageErrorUnsupported, image->GetSourceError());
}

TEST(DdsDecoderTest, RefusedFilesReadAsBrokenData) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> masks = WriteDds(MakeDds("rgba", 2, 2, 1));
  // The red mask lies at bytes 92 to 95; this moves it from 0xFF to 0xFF00, where no known 32-bit
  // order has it.
  masks[92] = 0x00;
  masks[93] = 0xFF;  // red mask 0xFF00
  DdsImage volume = MakeDds("rgba", 2, 2, 1);
  volume.caps2 = 0x200000;
  volume.depth = 2;
  std::vector<uint8_t> short_levels = WriteDds(MakeDds("dxt5", 16, 16, 3));
  // A single missing byte at the end of the smallest level is enough to refuse the file.
  short_levels.resize(short_levels.size() - 1);
  std::vector<uint8_t> short_header = WriteDds(MakeDds("dxt1", 4, 4, 1));
  short_header.resize(100);
  // One level more than the 16 allowed; the test after this one takes exactly 16.
  DdsImage many = MakeDds("alpha", 1, 1, 17);
  const Case cases[] = {{"32 bits with masks in another order", masks},
                        {"a volume texture", WriteDds(volume)},
                        {"level data cut short", short_levels},
                        {"a header cut short", short_header},
                        {"seventeen levels", WriteDds(many)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Open(c.bytes));
    EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  }
}

// At 1 x 1 with one byte a pixel each level is one byte long, so level 15 starts 15 bytes after
// the header.
TEST(DdsDecoderTest, SixteenLevelsAreTheMost) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("luminance", 1, 1, 16));
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->SelectLevel(15, 0));
  EXPECT_EQ(bytes.data() + 128 + 15, image->GetPixels().data);
}

// Both requests would fit inside the 8 x 8 picture; they are refused because DDS data is handed
// out unchanged.
TEST(DdsDecoderTest, PicturesAreUsedAsStored) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("rgba", 8, 8, 1));
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->SetClipRect(0, 0, 4, 4));
  EXPECT_FALSE(image->SetOutputSize(4, 4, ScaleMode::Box));
}

TEST(DdsDecoderTest, TheLayoutHoldsEveryFace) {
  const std::vector<uint8_t> bytes = WriteDds(MakeDds("dxt3", 8, 4, 2, 6));
  DdsLayout layout;
  // The outcome is reported in the layout's error, with 0 for success, so it is checked before the
  // counts.
  ParseDdsHeader(bytes.data(), bytes.size(), &layout);
  ASSERT_EQ(0, layout.error);
  EXPECT_EQ(6u, layout.face_count);
  EXPECT_EQ(2u, layout.level_count);
  // 32 bytes for 8 x 4, 16 for 4 x 2: each face 48 bytes.
  for (uint32_t face = 0; face < 6; ++face) {
    // Indexed by face, then level. Each face stores its whole chain before the next face begins:
    // level 1 of face 2 is at 128 + 96 + 32 = 256.
    EXPECT_EQ(bytes.data() + 128 + 48 * face, layout.levels[face][0]);
    EXPECT_EQ(bytes.data() + 128 + 48 * face + 32, layout.levels[face][1]);
  }
}

}  // namespace
}  // namespace qel
