/*
 * Checks image size arithmetic, buffer ownership, format detection and the decoding of small
 * pictures that the writer tools build in memory. An Image is created from memory or from a
 * FakeSizedFile, takes its clip, output size and decode options through setters, and hands out
 * pixels through GetPixels. Failures show as a false or null result together with an error code
 * that GetImageError reads for the calling thread. That code persists between calls, so several
 * tests set it to 0 first to prove that the next call set it or left it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tests/framework/resource/image/fake_sized_file.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/dds_writer.h"
#include "tools/image_writer/library_writers.h"
#include "tools/image_writer/pik_writer.h"
#include "tools/image_writer/rvt_writer.h"

namespace qel {
namespace {

using testing::FakeSizedFile;

// Cases are grouped by result, so a format number moves between rows when its depth changes. The
// last row holds numbers with no fixed bit depth, including the -1 a fresh ImageInfo carries; they
// must give 0 rather than a guess, because the row pitch is built on this figure.
TEST(ImageCoreTest, BitsPerPixelTable) {
  struct Case {
    int32_t bits;
    std::vector<int32_t> formats;
  };
  const Case cases[] = {
      {4, {16, 21}},
      {8, {14, 15, 18, 20, 22, 29, 30, 31, 32}},
      {16, {0, 1, 2, 23}},
      {24, {25}},
      {32, {3, 4, 6, 24}},
      {0, {-1, 5, 7, 8, 9, 10, 11, 12, 13, 17, 19, 26, 27, 28, 33, 100, 101, 102, 103}},
  };
  for (const Case& c : cases) {
    for (const int32_t format : c.formats) EXPECT_EQ(c.bits, BitsPerPixel(format)) << format;
  }
}

// Pitch is the width in bits rounded up to whole bytes, then up to the row alignment; the row
// count is rounded up separately. Width 3 at 4 bits is 12 bits, so 2 bytes. Five rows counted in
// fours become 8, and 8 rows of 8 bytes make 64.
TEST(ImageCoreTest, InfoSizeFigures) {
  struct Case {
    const char* name;
    int32_t format, width, height;
    uint16_t row_alignment, row_count_alignment;
    uint32_t level_layout;
    int32_t level;
    uint64_t pitch, bytes;
  };
  // The two level 2 rows differ only in level_layout. With 1 the size halves per level, rounding
  // up: 10 x 7 becomes 5 x 4, then 3 x 2, so 12 bytes by 2 rows is 24. With 2 the level is ignored
  // and the full 40 x 7 = 280 bytes come back.
  const Case cases[] = {
      {"8 bits, width 3, rows of 4", 22, 3, 5, 4, 1, 2, 0, 4, 20},
      {"4 bits, width 3", 21, 3, 2, 1, 1, 2, 0, 2, 4},
      {"rows counted in fours", 4, 2, 5, 1, 4, 2, 0, 8, 64},
      {"level 2 of a chain", 4, 10, 7, 1, 1, 1, 2, 12, 24},
      {"level 2 outside a chain", 4, 10, 7, 1, 1, 2, 2, 40, 280},
      {"zero alignments count as 1", 4, 3, 3, 0, 0, 2, 0, 12, 36},
      {"no size", 5, 100, 100, 1, 1, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    info.pixel_format = c.format;
    info.output_width = c.width;
    info.output_height = c.height;
    info.row_alignment = c.row_alignment;
    info.row_count_alignment = c.row_count_alignment;
    info.level_layout = c.level_layout;
    EXPECT_EQ(c.pitch, info.GetRowPitch(c.level));
    EXPECT_EQ(c.bytes, info.GetLevelByteSize(c.level));
    // ComputeImageBufferSize takes no level, so it is comparable only for level 0, where it must
    // agree with the ImageInfo method.
    if (c.level == 0) {
      EXPECT_EQ(c.bytes, ComputeImageBufferSize(c.width, c.height, c.row_alignment,
                                                c.row_count_alignment, c.format));
    }
  }
  // Sizes and rectangles both round up when halved: 5 x 3 becomes 3 x 2, and the rectangle's
  // origin 1, 3 becomes 1, 2. Plain integer division would give 2 x 1 and lose the odd column and
  // row.
  ImageInfo chain;
  chain.level_layout = 1;
  chain.output_width = 5;
  chain.output_height = 3;
  chain.valid_rect = {1, 3, 5, 3};
  int32_t w = 0;
  int32_t h = 0;
  chain.GetLevelSize(1, &w, &h);
  EXPECT_EQ(3, w);
  EXPECT_EQ(2, h);
  EXPECT_EQ((ImageRect{1, 2, 3, 2}), chain.GetLevelRect(1));
  // A level far beyond the chain still has a width of 1. The level number is much larger than the
  // bits in an int32_t, so it cannot be used directly as a shift count.
  chain.GetLevelSize(60000, &w, &h);
  EXPECT_EQ(1, w);
  // Figures no buffer could hold stay too large instead of wrapping.
  EXPECT_EQ(UINT64_MAX, ComputeImageBufferSize(INT32_MAX, INT32_MAX, 65535, 65535, 4));
}

// Pins the values a fresh ImageInfo starts with: -1 means no format has been set, for pixels and
// palette alike. Property queries report false when there is nothing to return.
TEST(ImageCoreTest, InfoDefaultsAndQueries) {
  ImageInfo info;
  EXPECT_EQ(-1, info.pixel_format);
  EXPECT_EQ(-1, info.palette_format);
  EXPECT_EQ(1, info.scale_mode);
  EXPECT_EQ(0u, info.file_format);
  bool b = false;
  int32_t i = 0;
  EXPECT_FALSE(info.GetBoolProperty(1, &b));
  EXPECT_FALSE(info.GetIntProperty(1, &i));
}

// Walks one buffer through its states: shaped by Init, sized per entry, allocated, released, then
// adopted. The calls build on each other, so moving one changes what the later lines test.
TEST(ImageCoreTest, BufferShapesAndStates) {
  ImageBuffer buffer;
  // One zero dimension is refused, but 0 x 0 is a valid shape with no entries. Allocate then
  // succeeds trivially, and Destroy is what allows the next Init to give the buffer a new shape.
  EXPECT_FALSE(buffer.Init(0, 5));
  EXPECT_FALSE(buffer.Init(3, 0));
  EXPECT_TRUE(buffer.Init(0, 0));
  EXPECT_FALSE(buffer.HasEntries());
  EXPECT_TRUE(buffer.Allocate());  // nothing to allocate
  buffer.Release();
  buffer.Destroy();
  ASSERT_TRUE(buffer.Init(2, 3));
  // A shaped buffer refuses a second Init, even with the same dimensions.
  EXPECT_FALSE(buffer.Init(2, 3));
  EXPECT_EQ(6u, buffer.GetEntryCount());
  // Entries lie row by row, so the index is x + width * y: column 1 of row 2 in a 2 x 3 buffer is
  // entry 5. Index 6 and column 2 are each one past the end and give null.
  EXPECT_EQ(buffer.GetEntry(1 + 2 * 2), buffer.GetEntryAt(1, 2));
  EXPECT_EQ(nullptr, buffer.GetEntry(6));
  EXPECT_EQ(nullptr, buffer.GetEntryAt(2, 0));
  EXPECT_EQ(nullptr, buffer.GetEntryAt(-1, 0));
  EXPECT_FALSE(buffer.SetEntrySize(0, 3, 1));
  // Setting a size marks the buffer stale until Allocate supplies matching memory. Once it owns
  // memory, both Allocate and Adopt are refused, which keeps owned blocks from being lost or mixed
  // with outside ones.
  ASSERT_TRUE(buffer.SetEntrySize(1, 2, 10));
  EXPECT_TRUE(buffer.IsStale());
  ASSERT_TRUE(buffer.Allocate());
  EXPECT_TRUE(buffer.IsAllocated());
  EXPECT_FALSE(buffer.IsStale());
  EXPECT_FALSE(buffer.Allocate());
  EXPECT_FALSE(buffer.Adopt());
  std::memset(buffer.GetEntryAt(1, 2)->data, 0x5A, 10);

  ImageBuffer copy;
  // Assign makes a deep copy: the data pointers differ while the 10 bytes match. Sharing the
  // pointer would leave the copy dangling after the Release below.
  ASSERT_TRUE(copy.Assign(buffer));
  EXPECT_EQ(6u, copy.GetEntryCount());
  ASSERT_NE(buffer.GetEntryAt(1, 2)->data, copy.GetEntryAt(1, 2)->data);
  EXPECT_EQ(0, std::memcmp(buffer.GetEntryAt(1, 2)->data, copy.GetEntryAt(1, 2)->data, 10));

  buffer.Release();
  EXPECT_TRUE(buffer.IsStale());
  EXPECT_EQ(nullptr, buffer.GetEntryAt(1, 2)->data);
  uint8_t outside[4] = {};
  // Adopt lets entries point at memory the caller owns, so IsAllocated stays false. Release must
  // then only clear the pointer; passing this stack array to a heap free would corrupt the heap.
  ASSERT_TRUE(buffer.Adopt());
  buffer.GetEntry(0)->data = outside;
  EXPECT_FALSE(buffer.IsAllocated());
  buffer.Release();  // frees nothing it does not own
  EXPECT_EQ(nullptr, buffer.GetEntry(0)->data);
}

// Both sizes overflow 32 bits. 70000 x 70000 x 4 is 19.6 billion bytes, and 0x40000000 palette
// entries of 4 bytes are exactly 2^32, which would wrap to 0 and look like an empty palette. Each
// must fail as out of memory instead of yielding a small buffer.
TEST(ImageCoreTest, SizesPastThirtyTwoBitsAreRefused) {
  ImageInfo info;
  info.pixel_format = PixelFormat::Rgba8888;
  info.output_width = 70000;
  info.output_height = 70000;
  info.palette_format = PixelFormat::Rgba8888;
  info.palette_count = 0x40000000;
  ImageBuffer buffer;
  ASSERT_TRUE(buffer.Init(1, 1));
  SetImageError(0);
  EXPECT_FALSE(buffer.SizeFromInfo(info));
  EXPECT_EQ(kImageErrorNoMemory, GetImageError());
  SetImageError(0);
  EXPECT_FALSE(buffer.SizeForPalette(info));
  EXPECT_EQ(kImageErrorNoMemory, GetImageError());
}

TEST(ImageCoreTest, DetectionOrderAndMinimumSizes) {
  // Pads a signature with zeros to the wanted size, or cuts it short, so the same bytes can be
  // tried just at and just below a format's minimum length.
  const auto with = [](std::vector<uint8_t> head, size_t size) {
    head.resize(size, 0);
    return head;
  };
  const std::vector<uint8_t> pik = {'K', 'I', 'P', '.', '0', '0', '.', '1', 'Q', 'R', 'T', 0};
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t format;
  };
  // Detection needs the whole signature and, for PIK, at least 16 bytes although the signature
  // takes only 12. One byte less gives 0. RVT also depends on its version bytes, so a 4 in place
  // of the 3 is unknown.
  const Case cases[] = {
      {"PIK of 16 bytes", with(pik, 16), 6},
      {"PIK of 15 bytes", with(pik, 15), 0},
      {"PNG of 8 bytes", png, 1},
      {"PNG of 7 bytes", with(png, 7), 0},
      {"JPEG", {0xFF, 0xD8}, 2},
      {"TIFF little-endian", {'I', 'I', 0x2A, 0}, 3},
      {"TIFF big-endian", {'M', 'M', 0, 0x2A}, 3},
      {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, 4},
      {"GIF89a", {'G', 'I', 'F', '8', '9', 'a'}, 4},
      {"five bytes of GIF", {'G', 'I', 'F', '8', '9'}, 0},
      {"GIF88a", {'G', 'I', 'F', '8', '8', 'a'}, 0},
      {"BMP", {'B', 'M'}, 5},
      {"DDS", {'D', 'D', 'S', ' '}, 7},
      {"RVT", {'R', 'V', 'T', 0, 0x03, 0, 0, 0x10}, 8},
      {"RVT of another version", {'R', 'V', 'T', 0, 0x04, 0, 0, 0x10}, 0},
      {"unknown", {1, 2, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetImageError(0);
    EXPECT_EQ(c.format, DetectImageFormat(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    // A recognised format must leave the error at 0; only an unrecognised one sets
    // kImageErrorUnsupported.
    EXPECT_EQ(c.format == 0 ? kImageErrorUnsupported : 0, GetImageError());
  }
  EXPECT_EQ(0, DetectImageFormat(nullptr, 16));
}

// Separates three failures: no known signature is unsupported, a known signature with unreadable
// contents is broken data, and a format number that disagrees with the contents is not this
// format. The trailing 1 in the last call asks for PNG, numbered as in the detection table.
TEST(ImageCoreTest, UnknownAndEmptyDataMakeNoImage) {
  const uint8_t junk[16] = {1, 2, 3};
  EXPECT_FALSE(Image::CreateFromMemory(junk, sizeof(junk), nullptr));
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
  EXPECT_FALSE(Image::CreateFromMemory(nullptr, 16, nullptr));
  EXPECT_FALSE(Image::CreateFromMemory(junk, 0, nullptr));
  // A PNG signature over nothing that reads as a PNG.
  const uint8_t png[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_FALSE(Image::CreateFromMemory(png, sizeof(png), nullptr));
  EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  // A BMP asked for as a PNG.
  const std::vector<uint8_t> bmp = qrt::tools::WriteBmp(
      qrt::tools::MakeBmp(2, 2, 24, [](int32_t, int32_t) { return 0u; }));
  EXPECT_FALSE(Image::CreateFromMemory(bmp.data(), uint32_t(bmp.size()), nullptr, 1));
  EXPECT_EQ(kImageErrorNotThisFormat, GetImageError());
}

TEST(ImageCoreTest, APictureWithoutPixelsIsBrokenData) {
  // Headers that give a width or height of 0 open, but there is no pixel to
  // decode: the file is damaged, and the decode says so.
  qrt::tools::RvtFile rvt;
  // The texture gets 64 bytes of data, so the zero width or height is what makes the decode fail
  // and not a missing payload.
  rvt.textures.resize(1);
  rvt.textures[0].data.assign(64, 0);
  qrt::tools::RvtFile rvt_no_rows = rvt;
  rvt_no_rows.textures[0].width = 4;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a BMP of no rows",
       qrt::tools::WriteBmp(qrt::tools::MakeBmp(3, 0, 24, [](int32_t, int32_t) { return 0u; }))},
      {"a DDS of 4 x 0", qrt::tools::WriteDds(qrt::tools::MakeDds("rgba", 4, 0, 1))},
      {"a DDS of 0 x 4", qrt::tools::WriteDds(qrt::tools::MakeDds("rgba", 0, 4, 1))},
      {"an RVT of 0 x 0", qrt::tools::WriteRvt(rvt)},
      {"an RVT of 4 x 0", qrt::tools::WriteRvt(rvt_no_rows)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ExpectDecodeFails(kImageErrorBrokenData, c.bytes);
  }
}

// An 8 x 6 picture of a row-mode format, and a 4 x 3 one of the same kind.
struct RowModePair {
  const char* name;
  std::vector<uint8_t> large;
  std::vector<uint8_t> small;
};

// Both sizes come from the same writer and settings, so swapping one for the other changes the
// picture's dimensions but not its format.
std::vector<RowModePair> RowModePairs() {
  const auto bmp = [](int32_t w, int32_t h) {
    return qrt::tools::WriteBmp(qrt::tools::MakeBmp(
        w, h, 32, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 40 + y); }));
  };
  const auto png = [](uint32_t w, uint32_t h) {
    qrt::tools::PngImage image;
    image.width = w;
    image.height = h;
    image.rows.assign(h, std::vector<uint8_t>(w * 4, 0x5A));
    return qrt::tools::WritePng(image);
  };
  const auto tiff = [](uint32_t w, uint32_t h) {
    qrt::tools::TiffImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t{w} * h * 3, 0x3C);
    return qrt::tools::WriteTiff(image);
  };
  return {{"BMP", bmp(8, 6), bmp(4, 3)},
          {"PNG", png(8, 6), png(4, 3)},
          {"TIFF", tiff(8, 6), tiff(4, 3)}};
}

TEST(ImageCoreTest, AFileRewrittenAfterItsHeaderWasReadIsBrokenData) {
  // The rows are read from the file as it is at decode time; a file that
  // changed since its header was read is refused as damaged, clipped and
  // scaled (row by row) or whole.
  const struct {
    const char* name;
    bool clipped;
  } decodes[] = {{"whole", false}, {"clipped and scaled", true}};
  for (const RowModePair& pair : RowModePairs()) {
    // An empty vector here would mean the writer produced nothing, and taking the first 8 bytes
    // below would then read out of bounds.
    ASSERT_FALSE(pair.large.empty());
    ASSERT_FALSE(pair.small.empty());
    const std::vector<uint8_t> junk = {pair.large.begin(), pair.large.begin() + 8};
    // The rewrites hold references, so pair and junk must outlive this array; both live for the
    // whole pass of the outer loop.
    const struct {
      const char* name;
      const std::vector<uint8_t>& bytes;
    } rewrites[] = {{"a smaller picture", pair.small}, {"its first bytes only", junk}};
    for (const auto& decode : decodes) {
      for (const auto& rewrite : rewrites) {
        SCOPED_TRACE(std::string(pair.name) + ", " + decode.name + ", " + rewrite.name);
        SharedRef<FakeSizedFile> file = SharedForTest<FakeSizedFile>(pair.large);
        SharedRef<Image> image =
            Image::CreateFromFile(file, nullptr, 0, 0, static_cast<uint32_t>(pair.large.size()));
        ASSERT_TRUE(image);
        // The clip and output size are set before the rewrite, while the 8 x 6 header still holds.
        // The clip reaches column 6 and row 5, outside the 4 x 3 picture that replaces it.
        if (decode.clipped) {
          ASSERT_TRUE(image->SetClipRect(1, 1, 5, 4));
          ASSERT_TRUE(image->SetOutputSize(3, 2, 2));
        }
        // The rewrite has to come after creation, which read the header, and before GetPixels,
        // which reads the rows. The error is cleared between them so that the code checked below
        // comes from the decode.
        file->Rewrite(rewrite.bytes);
        SetImageError(0);
        EXPECT_EQ(nullptr, image->GetPixels().data);
        EXPECT_EQ(kImageErrorBrokenData, GetImageError());
      }
    }
  }
}

// Every pixel gets its own 24-bit value, x in the low byte and y in the next, since both stay
// below 100.
std::vector<uint8_t> SmallBmp() {
  return qrt::tools::WriteBmp(qrt::tools::MakeBmp(
      100, 100, 24, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + 256 * y); }));
}

TEST(ImageCoreTest, ClipAndOutputSizeRules) {
  const std::vector<uint8_t> bytes = SmallBmp();
  SharedRef<Image> image = Image::CreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
  ASSERT_TRUE(image);
  ImageInfo* info = image->GetInfo();
  struct Clip {
    const char* name;
    int32_t x, y, w, h;
    bool accepted;
    ImageRect result;
  };
  // A clip is cut down to the 100 x 100 picture, and refused if nothing remains. Starting at -10
  // with width 20 leaves columns 0 to 9. In the last case x + width is 4294967294, which would
  // wrap to -2 in 32 bits, so the sum needs a wider type.
  const Clip clips[] = {{"hangs over the top left", -10, -10, 20, 20, true, {0, 0, 10, 10}},
                        {"starts at the right edge", 100, 0, 5, 5, false, {}},
                        {"hangs over the bottom right", 90, 95, 50, 50, true, {90, 95, 10, 5}},
                        {"empty", 5, 5, 0, 3, false, {}},
                        {"far past int range", INT32_MAX, 0, INT32_MAX, 1, false, {}}};
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    const ImageRect before = info->clip_rect;
    EXPECT_EQ(c.accepted, image->SetClipRect(c.x, c.y, c.w, c.h));
    // A refused clip must leave the previous one in place. The image is shared by all cases, so
    // after the third case the expected rectangle stays 90, 95, 10, 5 to the end.
    EXPECT_EQ(c.accepted ? c.result : before, info->clip_rect);
  }
  EXPECT_FALSE(image->SetOutputSize(0, 10, 1));
  EXPECT_FALSE(image->SetOutputSize(10, -1, 1));
  // An accepted output size also resets valid_rect to the full 7 x 9 output and stores the scale
  // mode, while the source width stays at 100.
  EXPECT_TRUE(image->SetOutputSize(7, 9, 3));
  EXPECT_EQ((ImageRect{0, 0, 7, 9}), info->valid_rect);
  EXPECT_EQ(3, info->scale_mode);
  EXPECT_EQ(100, info->source_width);
}

TEST(ImageCoreTest, DecodesOnceReleasesAndDecodesAgain) {
  const std::vector<uint8_t> bytes = SmallBmp();
  SharedRef<Image> image = Image::CreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->HasImage());
  // The callback is a lambda without captures, so it can count only through a static. Resetting it
  // here keeps the count right when the test runs more than once in a process.
  static int calls = 0;
  calls = 0;
  ASSERT_TRUE(image->SetDecodeOptions([](void*) -> int32_t { ++calls; return 0; }, nullptr));
  const ImageEntry first = image->GetPixels();
  ASSERT_NE(nullptr, first.data);
  EXPECT_EQ(100u * 100 * 4, first.size);
  const int after_first = calls;
  EXPECT_EQ(100, after_first);  // once per row
  // A second GetPixels must return the same buffer without decoding: the callback count stays at
  // 100. After ReleaseDecoded the pixels are decoded afresh, which brings it to 200.
  const ImageEntry second = image->GetPixels();
  EXPECT_EQ(first.data, second.data);
  EXPECT_EQ(after_first, calls);
  EXPECT_TRUE(image->ReleaseDecoded());
  EXPECT_NE(nullptr, image->GetPixels().data);
  EXPECT_EQ(2 * after_first, calls);
  EXPECT_EQ(nullptr, image->GetPalette().data);  // no palette
}

// Unlike the formats read at decode time, a PIK file is taken into memory when the image is
// created. The file is therefore already closed, and dropping the last outside reference to it
// must not affect the later decode.
TEST(ImageCoreTest, APikFileIsReadWholeAndClosed) {
  qrt::tools::PikBlock block;
  block.width = 2;
  block.height = 2;
  block.entries = {std::vector<uint8_t>(16, 0x33)};
  std::vector<uint8_t> bytes(7, 0xEE);  // the image starts at offset 7
  const std::vector<uint8_t> pik = qrt::tools::WritePikImage(block);
  bytes.insert(bytes.end(), pik.begin(), pik.end());
  SharedRef<FakeSizedFile> file = SharedForTest<FakeSizedFile>(bytes);
  SharedRef<Image> image =
      Image::CreateFromFile(file, nullptr, 0, 7, static_cast<uint32_t>(pik.size()));
  ASSERT_TRUE(image);
  EXPECT_TRUE(file->closed());
  EXPECT_EQ(0, file->position());
  file.Reset();
  const ImageEntry pixels = image->GetPixels();
  ASSERT_NE(nullptr, pixels.data);
  // Four pixels of 4 bytes make 16, so index 15 is the last byte. Its value shows that the read
  // began at offset 7 and reached the end.
  EXPECT_EQ(0x33, pixels.data[15]);
}

TEST(ImageCoreTest, ReadImageFileRefusesSizesItCannotTrust) {
  const std::vector<uint8_t> bytes(64, 1);
  struct Case {
    const char* name;
    int64_t reported;
    int64_t offset;
    uint32_t size;
    bool read;
    int32_t error;
  };
  // The reported size is set apart from the 64 bytes really held. A size of 0 asks for the whole
  // file; otherwise offset + size may reach the end but not pass it: 10 + 54 is accepted, 10 + 55
  // is not. The last case passes that check and fails only when the data runs out at 64 of 100
  // bytes.
  const Case cases[] = {
      {"whole file", 64, 0, 0, true, 0},
      {"a range", 64, 10, 20, true, 0},
      {"a range to the end", 64, 10, 54, true, 0},
      {"negative size", -0x7F50AF50, 0, 0, false, kImageErrorShortRead},
      {"size past 4 GiB", int64_t{1} << 33, 0, 0, false, kImageErrorShortRead},
      {"range past the end", 64, 10, 55, false, kImageErrorShortRead},
      {"offset past the end", 64, 100, 1, false, kImageErrorShortRead},
      {"a size the data does not hold", 100, 0, 0, false, kImageErrorShortRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedRef<FakeSizedFile> fake = SharedForTest<FakeSizedFile>(bytes);
    fake->SetReportedSize(c.reported);
    SharedRef<File> file = fake;
    void* data = nullptr;
    uint32_t size = 0;
    SetImageError(0);
    EXPECT_EQ(c.read, ReadImageFile(file, nullptr, c.offset, c.size, &data, &size));
    EXPECT_EQ(c.error, GetImageError());
    // The position must be back at 0 after success and failure alike.
    EXPECT_EQ(0, fake->position());
    if (c.read) {
      EXPECT_EQ(c.offset == 0 ? 64u : c.size, size);
      // On success the caller owns the block and has to return it to the global heap.
      GlobalFree(data);
    }
  }
}

TEST(ImageCoreTest, TheLastErrorIsPerThread) {
  SetImageError(kImageErrorBrokenData);
  // Starts at -1 so that the 0 expected below must have been written by the thread. The join comes
  // before the reads, which orders them after the thread's writes.
  int32_t seen_on_thread = -1;
  std::thread other([&] {
    seen_on_thread = GetImageError();
    SetImageError(kImageErrorCancelled);
  });
  other.join();
  EXPECT_EQ(0, seen_on_thread);
  EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  EXPECT_STREQ("kImageErrorCancelled", ImageResultName(kImageErrorCancelled));
  EXPECT_EQ(nullptr, ImageResultName(0x80af55ff));
}

}  // namespace
}  // namespace qel
