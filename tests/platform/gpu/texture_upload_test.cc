// Texels in every format and layout, uploaded and fetched back through GL.
#include <GLES3/gl32.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/texel_layout.h"
#include "platform/kernel/debug_capture.h"
#include "tests/platform/gpu/gpu_fixture.h"

namespace platform::test {
namespace {

using Rgba = std::array<int, 4>;

// Tests write texels into Memory(), describe them in record_, and fetch the result back through
// GL. Setting up a record makes no texture; that happens on use, which is why refusals show up at
// UseTextureForTesting and not at the set-up call.
class TextureUploadTest : public GpuContextTest {
 protected:
  // The texel (x, y) of a level as GL fetched it.
  static Rgba At(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    // Rows are tightly packed here whatever the padding in memory: with width 4, texel (3, 2)
    // starts at byte (2 * 4 + 3) * 4 = 44. The width must be that of the level read.
    const size_t i = (size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  std::vector<uint8_t> Read(uint32_t level, uint32_t* w, uint32_t* h) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(ReadTextureLevelBytesForTesting(record_, level, w, h, &rgba));
    return rgba;
  }
  // GL writes one RGBA texel of level 0 and the memory is brought up to date
  // for the CPU; false without a texture.
  bool WriteTexelThroughGl(uint32_t x, uint32_t y, const uint8_t texel[4], size_t memory_bytes) {
    const GLuint texture = UseTextureForTesting(record_);
    if (texture == 0) return false;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, texel);
    // A direct GL call goes past the library's own tracking, so the texture has to be marked as
    // newer than memory before the sync. Without the mark the sync would have no sign of anything
    // to copy back.
    MarkTextureGpuWrittenForTesting(record_);
    tovRvxHostSyncForCpu(Memory(), memory_bytes);
    return true;
  }
};

void ExpectNear(const Rgba& expected, const Rgba& actual) {
  // One step of slack covers rounding: a half float of 0.5 is 127.5 on the 0 to 255 scale and may
  // come back as 127 or 128.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected[c], actual[c], 1) << "channel " << c;
}

struct FormatCase {
  const char* name;
  uint32_t word;
  std::vector<uint8_t> even, odd;  // memory bytes of the texels at even and odd x + y
  Rgba even_rgba, odd_rgba;
};

TEST_F(TextureUploadTest, EveryPlainFormatReadsAsItsColours) {
  // Packed words are little-endian. The even 5551 texel is 0x801F: the low five bits give red 255
  // and the top bit alpha 255. The odd 4444 texel is 0x80F0: its second nibble gives green 255,
  // and its top nibble 8 gives alpha 8 * 17 = 136.
  const FormatCase cases[] = {
      {"RGBA8", 0x0C000000, {10, 20, 30, 40}, {250, 128, 0, 255}, {10, 20, 30, 40},
       {250, 128, 0, 255}},
      {"BGRA8", 0x0C001000, {1, 2, 3, 4}, {200, 100, 50, 255}, {3, 2, 1, 4}, {50, 100, 200, 255}},
      {"A8 (surface word)", 0x00007000, {0x80}, {0xFF}, {0, 0, 0, 0x80}, {0, 0, 0, 0xFF}},
      {"A8 (texture word)", 0x00006000, {0x10}, {0x00}, {0, 0, 0, 0x10}, {0, 0, 0, 0}},
      {"L8", 0x00005000, {0x40}, {0xFF}, {0x40, 0x40, 0x40, 255}, {255, 255, 255, 255}},
      // Red in the low bits.
      {"565", 0x05000000, {0x1F, 0x00}, {0x00, 0xF8}, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"4444", 0x02000000, {0x0F, 0xF0}, {0xF0, 0x80}, {255, 0, 0, 255}, {0, 255, 0, 136}},
      {"5551", 0x04000000, {0x1F, 0x80}, {0xE0, 0x03}, {255, 0, 0, 255}, {0, 255, 0, 0}},
      // Halves 1.0, 0.5, 0.0, 1.0 and 0.0, 0.25, 1.0, 0.5.
      {"RGBA16F", 0x1B002000, {0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x3C},
       {0x00, 0x00, 0x00, 0x34, 0x00, 0x3C, 0x00, 0x38}, {255, 128, 0, 255}, {0, 64, 255, 128}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The texel size comes from the table's byte list, so even and odd must have the same length
    // in each row.
    const uint32_t bytes = static_cast<uint32_t>(c.even.size());
    // 4 x 4 texels in rows of 8 texels, as surfaces pad their rows.
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 4; ++x) {
        // A checkerboard: a texel fetched one place off along a row or a column shows the other
        // colour.
        const auto& texel = (x + y) % 2 == 0 ? c.even : c.odd;
        std::memcpy(Memory() + (y * 8 + x) * bytes, texel.data(), bytes);
      }
    }
    // The last argument is the row length in texels, 8 against a width of 4. Read with rows of 4,
    // row 1 would come from the padding of row 0.
    ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), c.word, 4, 4, 1, 8));
    // The cases share one address, so the notice is what tells the library that the bytes have
    // changed since the case before.
    tovRvxHostNotifyCpuWrite(Memory(), 8 * 4 * bytes);
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> rgba = Read(0, &w, &h);
    ASSERT_EQ(4u, w);
    ASSERT_EQ(4u, h);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 4; ++x) {
        ExpectNear((x + y) % 2 == 0 ? c.even_rgba : c.odd_rgba, At(rgba, w, x, y));
      }
    }
  }
}

TEST_F(TextureUploadTest, DepthFormatsReadAsTheirDepth) {
  const uint16_t depth16[2] = {0xFFFF, 0x0000};
  std::memcpy(Memory(), depth16, sizeof(depth16));
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x09001000, 2, 1, 1, 2));
  std::vector<float> values;
  uint32_t w = 0;
  uint32_t h = 0;
  ASSERT_TRUE(ReadTextureLevelForTesting(record_, 0, &w, &h, &values));
  // Each texel is four floats with the depth in the first, so values[4] is the depth of the second
  // texel.
  EXPECT_FLOAT_EQ(1.0f, values[0]);
  EXPECT_FLOAT_EQ(0.0f, values[4]);

  const float depth32[2] = {0.25f, 0.75f};
  std::memcpy(Memory() + 64, depth32, sizeof(depth32));
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory() + 64, 0x13001000, 2, 1, 1, 2));
  ASSERT_TRUE(ReadTextureLevelForTesting(record_, 0, &w, &h, &values));
  EXPECT_FLOAT_EQ(0.25f, values[0]);
  EXPECT_FLOAT_EQ(0.75f, values[4]);
}

TEST_F(TextureUploadTest, IndexFormatsExpandThroughTheirPaletteAgainWhenItIsWritten) {
  uint8_t* palette = Memory() + 4096;
  for (int i = 0; i < 256; ++i) {
    // The entry spells out its own index: entry 200 is (200, 55, 7, 255), so a wrong lookup shows
    // which index was used.
    const uint8_t entry[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 255};
    std::memcpy(palette + i * 4, entry, 4);
  }
  // Index8: 4 x 1 texels 0, 1, 2, 200.
  const uint8_t index8[4] = {0, 1, 2, 200};
  std::memcpy(Memory(), index8, 4);
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x95000000, 4, 1, 1, 8));
  ASSERT_EQ(0, tovRvxTextureSetPalette(record_, palette));
  uint32_t w = 0;
  uint32_t h = 0;
  std::vector<uint8_t> rgba = Read(0, &w, &h);
  ExpectNear({200, 55, 7, 255}, At(rgba, w, 3, 0));

  palette[200 * 4 + 2] = 99;
  // The notice covers just the palette entry, and the index bytes stay as they were. The new
  // colour can therefore appear only if the texture also follows writes to its palette.
  tovRvxHostNotifyCpuWrite(palette + 200 * 4, 4);
  rgba = Read(0, &w, &h);
  ExpectNear({200, 55, 99, 255}, At(rgba, w, 3, 0));

  // Index4: the first texel of a byte in its low nibble.
  const uint8_t index4[2] = {0x21, 0xF3};
  // Byte 0x21 gives index 1 and then 2, and 0xF3 gives 3 and then 15, which are the four colours
  // expected below.
  std::memcpy(Memory() + 512, index4, 2);
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory() + 512, 0x94000000, 4, 1, 1, 8));
  ASSERT_EQ(0, tovRvxTextureSetPalette(record_, palette));
  rgba = Read(0, &w, &h);
  ExpectNear({1, 254, 7, 255}, At(rgba, w, 0, 0));
  ExpectNear({2, 253, 7, 255}, At(rgba, w, 1, 0));
  ExpectNear({3, 252, 7, 255}, At(rgba, w, 2, 0));
  ExpectNear({15, 240, 7, 255}, At(rgba, w, 3, 0));
}

TEST_F(TextureUploadTest, DxtBlocksDecodeAsS3tc) {
  // One block per format: colour 0 pure red, colour 1 pure blue (565 with red
  // high, as S3TC has it), every index 0 but texel (1, 0) at index 1.
  const uint8_t colours[8] = {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00};
  struct Case {
    const char* name;
    uint32_t word;
    // Size of the alpha part that comes before the eight colour bytes; 0 for a block of colours
    // alone.
    uint32_t alpha_bytes;
  };
  for (const Case& c : {Case{"DXT1", 0x85000000, 0}, Case{"DXT3", 0x86000000, 8},
                        Case{"DXT5", 0x87000000, 8}}) {
    SCOPED_TRACE(c.name);
    // For DXT3 these bytes are four bits of alpha per texel, so 0xFF makes each texel opaque. DXT5
    // reads the same eight bytes as two end values and a set of indices, and so gets a block of
    // its own.
    std::vector<uint8_t> block(c.alpha_bytes, 0xFF);
    if (c.alpha_bytes != 0 && c.word == 0x87000000) {
      block = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};  // alpha 0 = alpha 1 = 255, all index 0
    }
    block.insert(block.end(), colours, colours + 8);
    std::memcpy(Memory(), block.data(), block.size());
    tovRvxHostNotifyCpuWrite(Memory(), block.size());
    ASSERT_EQ(0, tovRvxTextureInitB(record_, Memory(), c.word, 4, 4, 1));
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> rgba = Read(0, &w, &h);
    ExpectNear({255, 0, 0, 255}, At(rgba, w, 0, 0));
    // The first index byte is 0x04, two bits per texel from the low end: texel 0 gets 0 and texel
    // 1 gets 1, colour 1, which is blue.
    ExpectNear({0, 0, 255, 255}, At(rgba, w, 1, 0));
    ExpectNear({255, 0, 0, 255}, At(rgba, w, 3, 3));
  }
}

TEST_F(TextureUploadTest, YuvPlanesConvertToRgb) {
  // 16 x 2: luma 235 (white) on the left half, 16 (black) on the right;
  // neutral chroma.
  for (int format = 0; format < 2; ++format) {
    SCOPED_TRACE(format == 0 ? "P2" : "P3");
    std::memset(Memory(), 0, 256);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 16; ++x) Memory()[y * 16 + x] = x < 8 ? 235 : 16;
    }
    // Chroma starts at 32, right after the 16 * 2 luma bytes. The 16 bytes all hold 128, so the
    // same memory serves both formats, however they arrange the two chroma components.
    std::memset(Memory() + 32, 128, 2 * 8);  // chroma stride 8
    // The level count is 0 here, and level 0 still has to be readable.
    ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), format == 0 ? 0x90001000 : 0x91000000, 16,
                                    2, 0, 16));
    tovRvxHostNotifyCpuWrite(Memory(), 256);
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> rgba = Read(0, &w, &h);
    // Both texels lie well away from the luma edge at x = 8, so filtering there can't disturb
    // them. Luma 235 has to come out as 255 and 16 as 0, which a conversion without range
    // expansion would miss.
    ExpectNear({255, 255, 255, 255}, At(rgba, w, 0, 1));
    ExpectNear({0, 0, 0, 255}, At(rgba, w, 15, 0));
  }
}

// Texel (x, y) of the layout tests: distinct in every channel.
std::array<uint8_t, 4> Pattern(uint32_t x, uint32_t y) {
  // The products wrap at 256: x = 86 gives red 258 - 256 = 2. Alpha still tells the columns apart
  // up to x = 255, and green tells rows apart up to y = 255; from there the pattern repeats.
  return {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y),
          static_cast<uint8_t>(255 - x)};
}

TEST_F(TextureUploadTest, SwizzledAndTiledMemoryReadsLikeLinear) {
  struct Case {
    const char* name;
    uint32_t width, height;
    bool tiled;
  };
  // Swizzled sizes come square, wide and tall, since the index depends on both dimensions. The 96
  // texel width makes three tiles across, a count that is not a power of two.
  for (const Case& c : {Case{"swizzled square", 16, 16, false}, Case{"swizzled wide", 32, 8, false},
                        Case{"swizzled tall", 4, 32, false}, Case{"tiled", 64, 64, false ? 1 : true},
                        Case{"tiled wide", 96, 32, true}}) {
    SCOPED_TRACE(c.name);
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        uint64_t at;
        if (c.tiled) {
          // Tiles of 32 x 32 texels follow each other row by row, and texels run row by row inside
          // a tile. In a 96 wide texture, (33, 40) is in tile 1 * 3 + 1 = 4, at 4 * 1024 + 8 * 32
          // + 1 = 4353.
          at = (uint64_t{y / 32} * (c.width / 32) + x / 32) * 1024 + (y % 32) * 32 + x % 32;
        } else {
          // The index comes from the gpu code itself, so this checks that uploads agree with
          // SwizzledIndex, not that its order is right. The tiled offset above is worked out
          // independently.
          at = gpu::SwizzledIndex(x, y, c.width, c.height);
        }
        std::memcpy(Memory() + at * 4, Pattern(x, y).data(), 4);
      }
    }
    tovRvxHostNotifyCpuWrite(Memory(), c.width * c.height * 4);
    if (c.tiled) {
      ASSERT_EQ(0, tovRvxTextureInitD(record_, Memory(), 0x0C000000, c.width, c.height, 1));
    } else {
      ASSERT_EQ(0, tovRvxTextureInitB(record_, Memory(), 0x0C000000, c.width, c.height, 1));
    }
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> rgba = Read(0, &w, &h);
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        const auto p = Pattern(x, y);
        // RGBA8 needs no conversion, so the comparison is exact. The extra parentheses keep the
        // commas of the braces from splitting the macro's arguments.
        ASSERT_EQ((Rgba{p[0], p[1], p[2], p[3]}), At(rgba, w, x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(TextureUploadTest, LevelsAreReadWhereTheyArePacked) {
  // 8 x 8 RGBA8 with two levels: level 1 (4 x 4) follows at 8 * 8 * 4 bytes
  // with a pitch of 16 bytes.
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // Texel (3, 2) lands at 256 + 2 * 16 + 3 * 4 = 300. With the 32 byte pitch of level 0 it
      // would be looked for at 332, beyond the 64 bytes written here.
      std::memcpy(Memory() + 256 + y * 16 + x * 4, Pattern(x, y).data(), 4);
    }
  }
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x0C000000, 8, 8, 2, 8));
  uint32_t w = 0;
  uint32_t h = 0;
  const std::vector<uint8_t> rgba = Read(1, &w, &h);
  ASSERT_EQ(4u, w);
  const auto p = Pattern(3, 2);
  EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), At(rgba, w, 3, 2));
}

TEST_F(TextureUploadTest, AWriteNoticeUploadsAgainAndTheCheckLogsAMissedOne) {
  std::memset(Memory(), 0x11, 16);
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x0C000000, 2, 2, 1, 2));
  uint32_t w = 0;
  uint32_t h = 0;
  ExpectNear({0x11, 0x11, 0x11, 0x11}, At(Read(0, &w, &h), w, 1, 1));
  // Taken after the first read, so that the upload it caused is already counted.
  const uint64_t uploads = GpuUploadsForTesting();

  // Without a write, a use uploads nothing.
  Read(0, &w, &h);
  EXPECT_EQ(uploads, GpuUploadsForTesting());

  std::memset(Memory(), 0x22, 16);
  // The notice names just the last four of the sixteen bytes. A write that touches part of a
  // texture is enough for one new upload, and the texel checked is the one inside the noticed
  // range.
  tovRvxHostNotifyCpuWrite(Memory() + 12, 4);
  ExpectNear({0x22, 0x22, 0x22, 0x22}, At(Read(0, &w, &h), w, 1, 1));
  EXPECT_EQ(uploads + 1, GpuUploadsForTesting());

  // A write without a notice: unseen without the check, logged with it.
  SetGpuCheckForTesting(false);
  std::memset(Memory(), 0x33, 16);
  // With the check off the texture keeps the old 0x22, as nothing has told the library about the
  // write.
  ExpectNear({0x22, 0x22, 0x22, 0x22}, At(Read(0, &w, &h), w, 1, 1));
  SetGpuCheckForTesting(true);
  // Settles the unannounced 0x33 write before the capture starts, so that the line found in the
  // log can come only from the 0x44 write.
  tovRvxHostNotifyCpuWrite(Memory(), 16);
  Read(0, &w, &h);
  {
    DebugCapture capture;
    std::memset(Memory(), 0x44, 16);
    // The check does more than log: the missed write is uploaded too, so the read returns the new
    // bytes.
    ExpectNear({0x44, 0x44, 0x44, 0x44}, At(Read(0, &w, &h), w, 1, 1));
    EXPECT_NE(std::string::npos, capture.Text().find("without a write notice"));
  }
  SetGpuCheckForTesting(false);
}

TEST_F(TextureUploadTest, RefusedWordsAndMemoryLogOneLineEach) {
  DebugCapture capture;
  for (uint32_t word : {0x80000000u, 0x83000000u, 0x0C003000u, 0x77000000u}) {
    SCOPED_TRACE(word);
    // Set-up answers 0 even for a word that is refused later, because the refusal comes with the
    // first use.
    ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), word, 4, 4, 1, 4));
    EXPECT_EQ(0u, UseTextureForTesting(record_));
    // The second use must be refused again without another line; the count at the end relies on
    // it.
    EXPECT_EQ(0u, UseTextureForTesting(record_));
  }
  // Plain heap memory that was never passed to a map call.
  std::vector<uint8_t> unmapped(64);
  ASSERT_EQ(0, tovRvxTextureInitA(record_, unmapped.data(), 0x0C000000, 4, 4, 1, 4));
  EXPECT_EQ(0u, UseTextureForTesting(record_));
  // Index8 without a colour table.
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x95000000, 4, 4, 1, 4));
  EXPECT_EQ(0u, UseTextureForTesting(record_));
  const std::string text = capture.Text();
  // Four words, one unmapped address and one missing colour table make six lines.
  EXPECT_EQ(6, std::count(text.begin(), text.end(), '\n')) << text;
  EXPECT_NE(std::string::npos, text.find("GPU-compressed"));
  EXPECT_NE(std::string::npos, text.find("outside the mapped ranges"));
}

TEST_F(TextureUploadTest, UnmappingDropsTheTexturesInside) {
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x0C000000, 4, 4, 1, 4));
  // The use creates the entry that the unmapping below has to drop.
  ASSERT_NE(0u, UseTextureForTesting(record_));
  EXPECT_EQ(1u, GpuTextureEntriesForTesting());
  ASSERT_EQ(0, tovRvxUnmapMemory(Memory()));
  EXPECT_EQ(0u, GpuTextureEntriesForTesting());
  // Puts the mapping back, as the test found the memory mapped.
  ASSERT_EQ(0, tovRvxMapMemory(Memory(), kMemoryBytes, 3));
}

TEST_F(TextureUploadTest, ANewDescriptionOverTheSameMemoryReplacesTheOld) {
  ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x0C000000, 4, 4, 1, 4));
  ASSERT_NE(0u, UseTextureForTesting(record_));
  // Same address, but another size and layout. The count of 1 below shows that the first entry was
  // replaced and did not stay beside the new one.
  ASSERT_EQ(0, tovRvxTextureInitB(record_, Memory(), 0x0C000000, 8, 8, 1));
  ASSERT_NE(0u, UseTextureForTesting(record_));
  EXPECT_EQ(1u, GpuTextureEntriesForTesting());
}

TEST_F(TextureUploadTest, GlWrittenTexelsAreReadBackInTheMemoryLayout) {
  ASSERT_EQ(0, tovRvxTextureInitB(record_, Memory(), 0x0C000000, 8, 4, 1));
  const uint8_t texel[4] = {9, 8, 7, 6};
  ASSERT_TRUE(WriteTexelThroughGl(5, 2, texel, 8 * 4 * 4));
  EXPECT_EQ(0, std::memcmp(Memory() + gpu::SwizzledIndex(5, 2, 8, 4) * 4, texel, 4));
  // The test writes nothing to memory itself, so byte 0 is expected to start as zero. A texel put
  // back at the wrong place, at the start, would leave 9 here.
  EXPECT_EQ(0, Memory()[0]);
}

// Levels large enough to go up in several strips, in each layout: what GL
// holds matches the memory, a second upload after a write notice writes the
// new texels, and texels GL writes come back to their place in memory
// without touching a padded row's tail.
TEST_F(TextureUploadTest, LargeLevelsRoundTripInEveryLayout) {
  struct Case {
    const char* name;
    gpu::TexelLayout layout;
    uint32_t row_length;  // texels, linear only
  };
  // The padded case needs 300 * 512 * 4 = 614400 bytes, so kMemoryBytes must be at least that when
  // these sizes change.
  constexpr uint32_t kWidth = 256;
  constexpr uint32_t kHeight = 512;
  const Case cases[] = {{"swizzled", gpu::TexelLayout::kSwizzled, kWidth},
                        {"tiled", gpu::TexelLayout::kTiled, kWidth},
                        {"linear padded", gpu::TexelLayout::kLinear, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Byte offset of a texel in the current case's layout. Texel (201, 399) is at (399 * 300 +
    // 201) * 4 = 479604 in the padded rows, and in tile 12 * 8 + 6 = 102 when tiled.
    auto offset = [&](uint32_t x, uint32_t y) -> uint64_t {
      switch (c.layout) {
        case gpu::TexelLayout::kSwizzled:
          return gpu::SwizzledIndex(x, y, kWidth, kHeight) * 4;
        case gpu::TexelLayout::kTiled:
          return ((uint64_t{y / 32} * (kWidth / 32) + x / 32) * 1024 + (y % 32) * 32 + x % 32) * 4;
        default:
          return (uint64_t{y} * c.row_length + x) * 4;
      }
    };
    auto fill = [&](uint8_t salt) {
      // The whole memory gets 0xA5 first, so that row padding has a known value to be checked for
      // at the end.
      std::memset(Memory(), 0xA5, kMemoryBytes);
      for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
          auto p = Pattern(x, y);
          // A nonzero salt changes the alpha of each texel, so a strip left over from the first
          // upload can't pass for the second.
          p[3] = static_cast<uint8_t>(p[3] ^ salt);
          std::memcpy(Memory() + offset(x, y), p.data(), 4);
        }
      }
      tovRvxHostNotifyCpuWrite(Memory(), kMemoryBytes);
    };
    auto expect_gl_holds = [&](uint8_t salt) {
      uint32_t w = 0;
      uint32_t h = 0;
      const std::vector<uint8_t> rgba = Read(0, &w, &h);
      // A failing ASSERT in a lambda leaves just the lambda, so the rest of the case still runs
      // after a mismatch.
      ASSERT_EQ(kWidth, w);
      ASSERT_EQ(kHeight, h);
      for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
          const auto p = Pattern(x, y);
          ASSERT_EQ((Rgba{p[0], p[1], p[2], p[3] ^ salt}), At(rgba, w, x, y)) << x << "," << y;
        }
      }
    };
    switch (c.layout) {
      case gpu::TexelLayout::kSwizzled:
        ASSERT_EQ(0, tovRvxTextureInitB(record_, Memory(), 0x0C000000, kWidth, kHeight, 1));
        break;
      case gpu::TexelLayout::kTiled:
        ASSERT_EQ(0, tovRvxTextureInitD(record_, Memory(), 0x0C000000, kWidth, kHeight, 1));
        break;
      default:
        ASSERT_EQ(0, tovRvxTextureInitA(record_, Memory(), 0x0C000000, kWidth, kHeight, 1,
                                        c.row_length));
        break;
    }
    fill(0);
    expect_gl_holds(0);
    fill(0x5A);
    expect_gl_holds(0x5A);

    const uint8_t texel[4] = {9, 8, 7, 6};
    ASSERT_TRUE(WriteTexelThroughGl(201, 399, texel, kMemoryBytes));
    EXPECT_EQ(0, std::memcmp(Memory() + offset(201, 399), texel, 4));
    auto p = Pattern(200, 399);
    // The neighbour keeps what the second fill gave it: alpha 255 - 200 = 55, and 55 ^ 0x5A = 109.
    p[3] ^= 0x5A;
    EXPECT_EQ(0, std::memcmp(Memory() + offset(200, 399), p.data(), 4));
    if (c.layout == gpu::TexelLayout::kLinear) {
      EXPECT_EQ(0xA5, Memory()[offset(kWidth, 0)]);  // the row's padding
      // The last padding byte of row 510, to go with the first padding byte of row 0 checked
      // above.
      EXPECT_EQ(0xA5, Memory()[offset(c.row_length - 1, kHeight - 2) + 3]);
    }
  }
}

TEST(GpuLibraryTest, ContextsNeedTheLibraryStarted) {
  TovRvxContextParams params{};
  TovRvxContext* context = nullptr;
  // A plain TEST without the GPU fixture, so nothing here starts the library; the answer depends
  // on no earlier test having left it started.
  EXPECT_EQ(kTovRvxErrorUninitialized, tovRvxCreateContext(&params, &context));
  EXPECT_EQ(kTovRvxErrorUninitialized, tovRvxTerminate());
}

TEST(GpuMappingTest, OverlapsAreRefusedAndUsseRangesAnswerOffsets) {
  std::vector<uint8_t> memory(3 * 4096);
  uint32_t offset_e = 0;
  uint32_t offset_d = 0;
  ASSERT_EQ(0, tovRvxMapMemoryE(memory.data(), 4096, &offset_e));
  ASSERT_EQ(0, tovRvxMapMemoryD(memory.data() + 4096, 4096, &offset_d));
  uint32_t second = 0;
  ASSERT_EQ(0, tovRvxMapMemoryE(memory.data() + 8192, 4096, &second));
  // Offsets follow on from the previous range of the same kind, and the range of the other kind
  // mapped in between takes no space. The first offset itself is not assumed to have a fixed
  // value.
  EXPECT_EQ(offset_e + 4096, second);
  // These 16 bytes lie inside the first range, so the mapping is refused although its start
  // differs.
  EXPECT_EQ(kTovRvxErrorMapping, tovRvxMapMemory(memory.data() + 100, 16, 3));
  EXPECT_EQ(kTovRvxErrorMapping, tovRvxUnmapMemory(memory.data()));  // a USSE range
  EXPECT_EQ(0, tovRvxUnmapMemoryD(memory.data()));
  EXPECT_EQ(0, tovRvxUnmapMemoryE(memory.data() + 4096));
  EXPECT_EQ(0, tovRvxUnmapMemoryE(memory.data() + 8192));
  // The range is gone after the call before, so a second release is an error.
  EXPECT_EQ(kTovRvxErrorMapping, tovRvxUnmapMemoryE(memory.data() + 8192));
}

}  // namespace
}  // namespace platform::test
