/*
 * Builds small GIF files, decodes them and compares the indices, palettes and error codes with the
 * values the files were made from. Map, Frame and Screen fill colours and pixels by formula,
 * WriteGif turns the result into bytes, and the decode helpers return a Decoded that tells an
 * image that opened from one that decoded. The failure tests alter a file or give it no pixels,
 * then expect a particular error code. Options such as a clip, an output size or a cancel callback
 * are set on the image through a function passed to the helper. The last test takes its expected
 * colours from gif2rgb instead and is skipped where that tool is not installed.
 */
#include "framework/resource/image/gif/gif_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/library_writers.h"

namespace qel {
namespace {

using qrt::tools::GifFrame;
using qrt::tools::GifImage;
using qrt::tools::WriteGif;
using testing::Decoded;
using testing::DecodeFile;
using testing::DecodeMemory;

// Entry i is (16 * i, 200 - i, i + 5), so entry 3 is (48, 197, 8). The channels follow different
// formulas, which makes swapped ones visible. Red stays within its byte for up to 16 entries, and
// a count of 0 gives an empty map.
std::vector<uint8_t> Map(int count) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < count; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 16));
    rgb.push_back(static_cast<uint8_t>(200 - i));
    rgb.push_back(static_cast<uint8_t>(i + 5));
  }
  return rgb;
}

// The index at (x, y) is (x + 3 * y) % modulo: 5 % 4 = 1 at (2, 1) with a modulo of 4. The modulo
// must not exceed the number of colours in the map that serves the frame, and a modulo of 1 fills
// the frame with index 0.
GifFrame Frame(int left, int top, int width, int height, int modulo) {
  GifFrame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) f.pixels.push_back(static_cast<uint8_t>((x + 3 * y) % modulo));
  }
  return f;
}

// The screen has no frame yet; the tests add theirs. With 0 colours its global map is empty.
GifImage Screen(int width, int height, int colours, int background = 0) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.background = background;
  image.global_map = Map(colours);
  return image;
}

// The palette entry k of a decode as {r, g, b, a}.
std::vector<uint8_t> Entry(const Decoded& d, size_t k) {
  // The palette must hold at least 4 * k + 4 bytes, so the tests check that the decode succeeded
  // before they call this.
  return {d.palette.begin() + 4 * k, d.palette.begin() + 4 * k + 4};
}

TEST(GifDecoderTest, SignatureIsGif87aOrGif89a) {
  const struct {
    const char* text;
    size_t size;
    bool expected;
  } cases[] = {{"GIF87a", 6, true}, {"GIF89a", 6, true}, {"GIF88a", 6, false},
               {"GIF89", 5, false}, {"GIF89b", 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The length comes from the case, so "GIF89" is seen as 5 bytes and must be refused for being
    // short.
    EXPECT_EQ(c.expected, IsGifSignature(MakeSharedMemBufferView(text.data(), static_cast<uint32_t>(c.size))));
  }
}

TEST(GifDecoderTest, TheHeaderGivesAnIndexedScreen) {
  GifImage gif = Screen(21, 13, 16);
  gif.frames = {Frame(0, 0, 21, 13, 16)};
  const std::vector<uint8_t> bytes = WriteGif(gif);
  SharedRef<Image> image = Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  ASSERT_TRUE(image);
  const ImageInfo* info = image->GetInfo();
  EXPECT_EQ(PixelFormat::Index8, info->pixel_format);
  EXPECT_EQ(PixelFormat::Rgba8888, info->palette_format);
  // The palette is announced at its full 256 entries although the file's map has only 16. No
  // pixels have been asked for at this point.
  EXPECT_EQ(256u, info->palette_count);
  EXPECT_EQ(uint32_t{ImageFileFormat::Gif}, info->file_format);
  EXPECT_EQ(1u, info->frame_type);
  EXPECT_EQ(2u, info->level_layout);
  EXPECT_EQ(21, info->output_width);
  EXPECT_EQ(13, info->output_height);
}

TEST(GifDecoderTest, FramesAndTheirSurroundings) {
  struct Case {
    const char* name;
    GifImage gif;
    // Pixel (x, y) of the screen: the frame's index, or the background.
    int left, top, width, height, background;
  };
  GifImage small = Screen(10, 8, 8, 5);
  // The frame leaves a border on all sides, where the background index 5 must show.
  small.frames = {Frame(2, 3, 5, 4, 8)};
  GifImage whole = Screen(6, 6, 4);
  whole.frames = {Frame(0, 0, 6, 6, 4)};
  GifImage animation = Screen(6, 4, 4);
  // The second frame is all index 0. Were it drawn too, the pixel at (2, 1) would be 0 instead of
  // (2 + 3) % 4 = 1.
  animation.frames = {Frame(0, 0, 6, 4, 4), Frame(1, 1, 2, 2, 1)};
  const Case cases[] = {{"a frame smaller than the screen", small, 2, 3, 5, 4, 5},
                        {"a frame filling the screen", whole, 0, 0, 6, 6, 0},
                        {"only the first frame of an animation", animation, 0, 0, 6, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodeMemory(WriteGif(c.gif));
    ASSERT_TRUE(d.ok);
    const GifFrame& f = c.gif.frames[0];
    for (int y = 0; y < c.gif.height; ++y) {
      for (int x = 0; x < c.gif.width; ++x) {
        const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
        // In the first case the screen pixel (4, 5) is (2, 2) in the frame, element 2 * 5 + 2 =
        // 12. Frame rows are as wide as the frame, while decoded rows are pitch bytes apart.
        const int expected = inside ? f.pixels[size_t(y - c.top) * f.width + (x - c.left)] : c.background;
        ASSERT_EQ(expected, d.pixels[size_t(y) * d.pitch + x]) << x << "," << y;
      }
    }
  }
}

TEST(GifDecoderTest, InterlacedFramesLandOnTheirRows) {
  // Rows arrive in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  GifImage gif = Screen(3, 10, 16);
  GifFrame f;
  f.width = 3;
  f.height = 10;
  f.interlaced = true;
  // Each row is filled with its own number, so a row put in the wrong place shows which one it
  // was. Ten rows are enough for the first pass to bring two, 0 and 8.
  for (int y = 0; y < 10; ++y) f.pixels.insert(f.pixels.end(), 3, static_cast<uint8_t>(y));
  gif.frames = {f};
  const Decoded d = DecodeMemory(WriteGif(gif));
  ASSERT_TRUE(d.ok);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(y, d.pixels[size_t(y) * 3 + x]);
  }
}

TEST(GifDecoderTest, ThePaletteComesFromTheColourMapWithTransparency) {
  GifImage gif = Screen(4, 4, 16);
  GifFrame f = Frame(0, 0, 4, 4, 16);
  // Index 7 must keep its colour from the map and only lose its alpha.
  f.transparent = 7;
  gif.frames = {f};
  const Decoded d = DecodeMemory(WriteGif(gif));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(1024u, d.palette.size());
  const std::vector<uint8_t> map = Map(16);
  for (size_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ((std::vector<uint8_t>{map[3 * k], map[3 * k + 1], map[3 * k + 2],
                                    static_cast<uint8_t>(k == 7 ? 0 : 255)}),
              Entry(d, k));
  }
  // Entries past the end of the file's map are opaque black.
  for (size_t k = 16; k < 256; ++k) EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), Entry(d, k));
}

TEST(GifDecoderTest, WithoutAGlobalMapTheFramesMapServes) {
  GifImage gif = Screen(4, 2, 0);
  GifFrame f = Frame(0, 0, 4, 2, 4);
  f.local_map = Map(4);
  gif.frames = {f};
  const Decoded d = DecodeMemory(WriteGif(gif));
  ASSERT_TRUE(d.opened);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ((std::vector<uint8_t>{48, 197, 8, 255}), Entry(d, 3));

  // giflib writes no frame without a map: the local map is taken out of the
  // file written above (its descriptor flags, then 4 x 3 bytes).
  std::vector<uint8_t> bare = WriteGif(gif);
  // The signature takes 6 bytes and the screen descriptor 7. With no global map, the blocks start
  // right after them, and the search runs to the image descriptor's 0x2C.
  size_t descriptor = 13;
  while (descriptor < bare.size() && bare[descriptor] != 0x2C) ++descriptor;
  ASSERT_LT(descriptor + 10, bare.size());
  // The descriptor is 10 bytes long with its flags last, and 0x80 says that a local map follows.
  // The check proves that the 12 bytes cut below are that map.
  ASSERT_NE(0, bare[descriptor + 9] & 0x80);
  bare[descriptor + 9] = 0;
  // The map goes together with its flag; clearing the flag alone would leave the colours to be
  // read as pixel data.
  bare.erase(bare.begin() + descriptor + 10, bare.begin() + descriptor + 10 + 12);
  const Decoded none = DecodeMemory(bare);
  // The image still opens without any map; the lack of one comes out in the decode.
  ASSERT_TRUE(none.opened);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(kImageErrorBrokenData, none.error);
}

TEST(GifDecoderTest, TheFramesMapWinsOverTheGlobalOne) {
  GifImage gif = Screen(2, 2, 2);
  GifFrame f = Frame(0, 0, 2, 2, 2);
  // Entry 1 is (4, 5, 6) here and (16, 199, 6) in the global map, so the entry tells which map was
  // used.
  f.local_map = {1, 2, 3, 4, 5, 6};
  gif.frames = {f};
  const Decoded d = DecodeMemory(WriteGif(gif));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6, 255}), Entry(d, 1));
}

TEST(GifDecoderTest, BrokenFilesFailTheDecode) {
  GifImage gif = Screen(8, 8, 4);
  GifFrame f = Frame(2, 2, 4, 4, 4);
  f.transparent = 1;
  gif.frames = {f};
  const std::vector<uint8_t> good = WriteGif(gif);
  // Answers 0 when the pattern is missing. That can't be mistaken for a match, since the file
  // starts with its signature, and the assertions after each search rely on it.
  const auto find = [&](std::vector<uint8_t> pattern) {
    for (size_t i = 0; i + pattern.size() <= good.size(); ++i) {
      if (std::equal(pattern.begin(), pattern.end(), good.begin() + i)) return i;
    }
    return size_t{0};
  };
  std::vector<uint8_t> outside = good;
  // The descriptor's marker followed by left = 2 and top = 2, each in 16 bits with the low byte
  // first.
  const size_t descriptor = find({0x2C, 0x02, 0x00, 0x02, 0x00});
  ASSERT_NE(0u, descriptor);
  outside[descriptor + 1] = 6;  // left 6 + width 4 > 8
  std::vector<uint8_t> control = good;
  const size_t gce = find({0x21, 0xF9, 0x04});
  ASSERT_NE(0u, gce);
  // This byte is the length of the graphic control block, which is 4 in a well-formed file.
  control[gce + 2] = 3;
  std::vector<uint8_t> cut = good;
  // Leaves the 10 bytes of the descriptor and 4 more, so the file ends before its pixel data does.
  cut.resize(descriptor + 14);
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } cases[] = {{"a frame outside the screen", outside},
               {"a graphic control of 3 bytes", control},
               {"data cut inside the frame", cut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodeMemory(c.bytes);
    // All three files open, as the damage lies behind the screen's header; the decode is what must
    // fail.
    ASSERT_TRUE(d.opened);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kImageErrorBrokenData, d.error);
  }
}

TEST(GifDecoderTest, AScreenWithoutRowsOrColumnsIsBrokenData) {
  // giflib reads such a screen; it has no pixel to decode.
  for (const auto& [width, height] : {std::pair{12, 0}, std::pair{0, 9}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    testing::ExpectDecodeFails(kImageErrorBrokenData, WriteGif(Screen(width, height, 4)));
  }
}

// Any answer other than 0 asks the decode to stop.
int32_t CancelAtOnce(void*) { return 1; }

TEST(GifDecoderTest, ACancelStopsBeforeTheFirstRow) {
  GifImage gif = Screen(4, 4, 4);
  gif.frames = {Frame(0, 0, 4, 4, 4)};
  const Decoded d = DecodeMemory(WriteGif(gif), [](Image* image) {
    ASSERT_TRUE(image->SetDecodeOptions(CancelAtOnce, nullptr));
  });
  EXPECT_FALSE(d.ok);
  // A cancelled decode must be told apart from a broken file by its code.
  EXPECT_EQ(kImageErrorCancelled, d.error);
}

TEST(GifDecoderTest, FilesClipsAndSizes) {
  GifImage gif = Screen(12, 9, 16, 3);
  // The frame leaves a border one pixel wide, so the comparisons cover background as well as frame
  // pixels.
  gif.frames = {Frame(1, 1, 10, 7, 16)};
  const std::vector<uint8_t> bytes = WriteGif(gif);
  const Decoded memory = DecodeMemory(bytes);
  const Decoded file = DecodeFile(bytes, {}, 19);
  ASSERT_TRUE(memory.ok);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(memory.pixels, file.pixels);
  EXPECT_EQ(memory.palette, file.palette);
  const Decoded clipped = DecodeMemory(bytes, [](Image* image) {
    // An assertion that fails in here leaves only this function, not the test, which goes on to
    // check the decode.
    ASSERT_TRUE(image->SetClipRect(2, 3, 5, 4));
    // The output is as large as the clip, so nothing is resampled and the pixels can be compared
    // one to one.
    ASSERT_TRUE(image->SetOutputSize(5, 4, ScaleMode::Nearest));
  });
  ASSERT_TRUE(clipped.ok);
  EXPECT_EQ(5, clipped.width);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      // The clip starts at (2, 3), so its first pixel is column 2 of row 3 in the whole picture.
      EXPECT_EQ(memory.pixels[size_t(y + 3) * memory.pitch + x + 2], clipped.pixels[size_t(y) * clipped.pitch + x]);
    }
  }
  const Decoded resized = DecodeMemory(bytes, [](Image* image) {
    // Indices can't be averaged, as the mean of two would name an unrelated colour; hence the
    // nearest pixel is picked.
    ASSERT_TRUE(image->SetOutputSize(6, 3, ScaleMode::Nearest));
  });
  ASSERT_TRUE(resized.ok);
  EXPECT_EQ(6, resized.width);
  EXPECT_EQ(3, resized.height);
}

TEST(GifDecoderTest, DecodesAgreeWithGif2rgb) {
  if (!testing::HaveTool("gif2rgb")) GTEST_SKIP() << "gif2rgb is not installed";
  testing::TempFolder folder;
  GifImage gif = Screen(17, 11, 16, 2);
  GifFrame f = Frame(3, 2, 9, 8, 16);
  // With interlacing on, the comparison covers the order of the rows as well as the colours.
  f.interlaced = true;
  gif.frames = {f};
  const std::vector<uint8_t> bytes = WriteGif(gif);
  testing::WriteBytes(folder / "in.gif", bytes);
  ASSERT_TRUE(testing::Run("gif2rgb -1 -o " + (folder / "out.rgb").string() + " " +
                           (folder / "in.gif").string()));
  const std::vector<uint8_t> rgb = testing::ReadBytes(folder / "out.rgb");
  const Decoded d = DecodeMemory(bytes);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(size_t{17} * 11 * 3, rgb.size());
  for (size_t i = 0; i < size_t{17} * 11; ++i) {
    // Pixel 20 is column 3 of row 1. The tool writes colours rather than indices, so each index is
    // looked up in the palette first; alpha has no counterpart and is left out.
    const size_t index = d.pixels[(i / 17) * d.pitch + i % 17];
    for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb[3 * i + c], d.palette[4 * index + c]) << i;
  }
}

}  // namespace
}  // namespace qel
