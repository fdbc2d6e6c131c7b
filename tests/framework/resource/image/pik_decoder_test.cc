/*
 * Builds PIK files with the writer tools, opens them through Image and checks the header fields,
 * the entries handed out and the error codes. A file is a 16-byte start followed by nested chunks:
 * a root (type 2) holds a picture (3), which holds an image block (4) and perhaps a palette block
 * (5). Each block's payload leads to a table of entry offsets. Get32 and Put32 read and patch
 * words at fixed offsets, so those tests depend on the exact layout that the first test pins down.
 */
#include "framework/resource/image/pik/pik_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pik/pik_format.h"
#include "framework/resource/image/pixel_format.h"
#include "tests/framework/resource/image/decode_helpers.h"
#include "tools/image_writer/pik_writer.h"

namespace qel {
namespace {

using qrt::tools::PikBlock;
using qrt::tools::PikChunk;
using qrt::tools::PikLayout;

// Copying through memcpy allows any alignment. Neither helper checks the range, so at + 4 must not
// pass the end of the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The image uses the caller's bytes in place, as the pointer check in the first test shows, so the
// vector must outlive the image and its entries.
SharedRef<Image> Open(const std::vector<uint8_t>& bytes) {
  return Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
}

// The embedded containers' example: 64 x 128 RGBA8888, rows aligned to 16
// bytes, one level of a mipmap chain, frame type 3.
PikBlock ExampleBlock() {
  PikBlock block;
  block.format = 3;
  block.width = 64;
  block.height = 128;
  block.row_alignment = 16;
  block.frame_type = 3;
  // A row takes 64 x 4 = 256 bytes, already a multiple of 16, so the rows have no padding.
  std::vector<uint8_t> data(64 * 4 * 128);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  block.entries = {data};
  return block;
}

TEST(PikDecoderTest, TheExampleFileLaysOutAndReadsAsDescribed) {
  PikLayout layout;
  const std::vector<uint8_t> bytes = qrt::tools::WritePikImage(ExampleBlock(), nullptr, &layout);
  // Root at 16 spanning the rest, picture at 32, image block at 48 with its
  // payload at 64, the table at payload + 48 holding the offset 64.
  EXPECT_EQ(2u, Get32(bytes, 16) & 0xFFFF);
  // A chunk header is 16 bytes: the type in the low half of the first word, the chunk's size at 4,
  // its first child at 8 and its payload at 12. Offsets count from the start of the chunk, and the
  // size includes the header. The root begins at 16, so its size is the file's length less 16.
  EXPECT_EQ(bytes.size() - 16, Get32(bytes, 20));
  EXPECT_EQ(16u, Get32(bytes, 24));
  EXPECT_EQ(3u, Get32(bytes, 32) & 0xFFFF);
  EXPECT_EQ(16u, Get32(bytes, 40));
  EXPECT_EQ(4u, Get32(bytes, 48) & 0xFFFF);
  // A first-child offset equal to the chunk's own size points just past it, which is how a chunk
  // without children is written.
  EXPECT_EQ(Get32(bytes, 52), Get32(bytes, 56));  // no children
  EXPECT_EQ(16u, Get32(bytes, 60));
  EXPECT_EQ(64u, layout.image_payload);
  // Offsets inside a block count from its payload. The table is at 64 + 48 = 112, and its value 64
  // puts the pixels at 64 + 64 = 128, the address compared below.
  EXPECT_EQ(48u, Get32(bytes, 64 + 24));
  EXPECT_EQ(64u, Get32(bytes, 64 + 48));

  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(ImageFileFormat::Pik, image->GetFileFormat());
  EXPECT_EQ(PixelFormat::Rgba8888, image->GetPixelFormat());
  EXPECT_EQ(MemoryLayout::Linear, image->GetPixelOrder());
  EXPECT_EQ(-1, image->GetPaletteFormat());
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  EXPECT_EQ(64, w);
  EXPECT_EQ(128, h);
  // The info does not repeat the file's numbers: the frame type 3 written by ExampleBlock reads
  // back as 1.
  EXPECT_EQ(1u, image->GetInfo()->frame_type);
  EXPECT_EQ(1u, image->GetInfo()->level_layout);
  EXPECT_EQ(256u, image->GetRowPitch(0));
  const ImageEntry pixels = image->GetPixels();
  // The entry points into the file's own bytes.
  EXPECT_EQ(bytes.data() + 128, pixels.data);
  EXPECT_EQ(64u * 4 * 128, pixels.size);
  // Pixels are given out as stored, so neither scaling nor clipping is accepted.
  EXPECT_FALSE(image->SetOutputSize(32, 32, 1));
  EXPECT_FALSE(image->SetClipRect(0, 0, 8, 8));
}

TEST(PikDecoderTest, LevelsFramesAndPalette) {
  PikBlock image;
  image.format = 5;  // Index8
  image.width = 4;
  image.height = 4;
  image.level_count = 2;
  image.frame_count = 2;
  // Entries go frame by frame, with the levels inside each frame. At one byte per pixel level 0
  // takes 4 x 4 = 16 bytes and level 1 takes 2 x 2 = 4.
  image.entries = {std::vector<uint8_t>(16, 1), std::vector<uint8_t>(4, 2),
                   std::vector<uint8_t>(16, 3), std::vector<uint8_t>(4, 4)};
  PikBlock palette;
  palette.format = 3;
  palette.width = 256;
  palette.entries = {std::vector<uint8_t>(1024, 9)};
  const std::vector<uint8_t> bytes = qrt::tools::WritePikImage(image, &palette);
  SharedRef<Image> decoded = Open(bytes);
  ASSERT_TRUE(decoded);
  uint32_t levels = 0;
  uint32_t pages = 0;
  decoded->GetLevelCount(&levels, &pages);
  EXPECT_EQ(2u, levels);
  EXPECT_EQ(2u, pages);
  EXPECT_EQ(PixelFormat::Rgba8888, decoded->GetPaletteFormat());
  EXPECT_EQ(256u, decoded->GetInfo()->palette_count);
  // Level 1 of frame 1 is entry 1 x 2 + 1 = 3, the one filled with 4.
  ASSERT_TRUE(decoded->SelectLevel(1, 1));
  const ImageEntry entry = decoded->GetPixels();
  ASSERT_NE(nullptr, entry.data);
  EXPECT_EQ(4u, entry.size);
  EXPECT_EQ(4, entry.data[0]);
  EXPECT_FALSE(decoded->SelectLevel(2, 0));
  const ImageEntry colours = decoded->GetPalette();
  ASSERT_EQ(1024u, colours.size);
  EXPECT_EQ(9, colours.data[0]);
}

TEST(PikDecoderTest, FormatNumbers) {
  const int32_t expected[] = {0, 1, 2, 4, 21, 22, 23, 24, 16, 18, 20, -1};
  for (uint32_t n = 0; n < 12; ++n) EXPECT_EQ(expected[n], pik::PikFormatToPixelFormat(n));
  // Only the low 16 bits count, so 0x10003 is read as 3. Numbers from 11 on have no format in the
  // table above and give -1.
  EXPECT_EQ(PixelFormat::Rgba8888, pik::PikFormatToPixelFormat(0x10003));
}

TEST(PikDecoderTest, TheFirstImageBlockWinsAndOtherChunksAreSkipped) {
  PikBlock first;
  first.width = 2;
  first.height = 2;
  first.entries = {std::vector<uint8_t>(16, 0xAA)};
  PikBlock second = first;
  second.width = 8;
  second.entries = {std::vector<uint8_t>(64, 0xBB)};
  PikChunk picture;
  picture.type = 3;
  // Unknown chunks precede the wanted ones at both levels, so the reader has to step over them by
  // size. Widths 2 and 8 and the fills 0xAA and 0xBB tell which image block was taken.
  picture.children.push_back(PikChunk{9, std::vector<uint8_t>(20, 0), {}});
  picture.children.push_back(qrt::tools::MakePikBlockChunk(4, first));
  picture.children.push_back(qrt::tools::MakePikBlockChunk(4, second));
  PikChunk root;
  root.type = 2;
  root.children.push_back(PikChunk{7, {}, {}});
  root.children.push_back(picture);
  const std::vector<uint8_t> bytes = qrt::tools::WritePikFile(root);
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  int32_t w = 0;
  image->GetOutputSize(&w, nullptr);
  EXPECT_EQ(2, w);
  EXPECT_EQ(-1, image->GetPaletteFormat());
  EXPECT_EQ(0u, image->GetInfo()->palette_count);
  EXPECT_EQ(0xAA, image->GetPixels().data[0]);
}

TEST(PikDecoderTest, BrokenFilesAreRefused) {
  PikBlock block;
  block.width = 4;
  block.height = 4;
  block.entries = {std::vector<uint8_t>(64, 1)};
  PikLayout layout;
  const std::vector<uint8_t> good = qrt::tools::WritePikImage(block, nullptr, &layout);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    bool shorten;
  };
  const uint32_t file_size = static_cast<uint32_t>(good.size());
  // Each case overwrites one word of a good file. Words 20 and 36 are the sizes of the root and
  // the picture, 40 is the picture's first child and 60 the image block's payload offset. The root
  // size allowed is file_size - 16, so file_size - 15 is one byte too many.
  const Case cases[] = {
      {"root larger than the file", 20, file_size - 15, false},
      {"root of another type", 16, 3, false},
      {"child of size 0", 36, 0, false},
      {"child past its parent", 36, file_size, false},
      {"child smaller than a header", 36, 8, false},
      {"first child past the chunk", 40, 0x1000, false},
      {"payload past the end", 60, 0x10000, false},
      {"table past the end", layout.image_payload + 24, 0x10000, false},
      {"entry past the end", layout.image_payload + 48, 0x10000, false},
      {"entry running past the end", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    if (c.shorten) {
      // The chunks still fit once their sizes shrink, but the entry does not.
      bytes.resize(bytes.size() - 8);
      // The last word is the block's first-child offset; it must shrink with the block's size to
      // go on meaning no children. The 64-byte entry now has only 56 bytes left.
      Put32(bytes, 20, Get32(bytes, 20) - 8);
      Put32(bytes, 36, Get32(bytes, 36) - 8);
      Put32(bytes, 52, Get32(bytes, 52) - 8);
      Put32(bytes, 56, Get32(bytes, 56) - 8);
    } else {
      Put32(bytes, c.at, c.value);
    }
    SharedRef<Image> image = Open(bytes);
    // Damage may be noticed at opening or only when the pixels are asked for. Both are accepted,
    // as long as no pixels come out and the code says broken data.
    if (image) {
      EXPECT_EQ(nullptr, image->GetPixels().data);
      EXPECT_EQ(kImageErrorBrokenData, image->GetSourceError());
    }
    EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  }
}

TEST(PikDecoderTest, AnAlignmentChangedAfterTheHeaderIsRefused) {
  PikBlock block;
  block.width = 4;
  block.height = 4;
  block.entries = {std::vector<uint8_t>(64, 1)};
  const std::vector<uint8_t> bytes = qrt::tools::WritePikImage(block);
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  // Rows of 16 bytes are also a multiple of 8, so the pitch would not change and the entry would
  // still fit. The request is refused because the info no longer agrees with the block.
  image->GetInfo()->row_alignment = 8;
  EXPECT_EQ(nullptr, image->GetPixels().data);
  EXPECT_EQ(kImageErrorBrokenData, GetImageError());
}

TEST(PikDecoderTest, TheMagicIsTwelveBytesAndTheNextFourAreFree) {
  PikBlock block;
  block.width = 1;
  block.height = 1;
  block.entries = {std::vector<uint8_t>(4, 1)};
  std::vector<uint8_t> bytes = qrt::tools::WritePikImage(block);
  // Bytes 12 to 15 may hold any value, while byte 11, changed below, is the last one compared.
  Put32(bytes, 12, 0xDEADBEEF);
  EXPECT_TRUE(Open(bytes));
  bytes[11] = 1;
  EXPECT_FALSE(Open(bytes));
}

TEST(PikDecoderTest, ZeroAlignmentsAndEmptyShapes) {
  PikBlock block;
  block.width = 3;
  block.height = 2;
  // Zero means no padding: the pitch is 3 x 4 = 12 bytes, and two rows fill the 24-byte entry
  // exactly.
  block.row_alignment = 0;
  block.row_count_alignment = 0;
  block.entries = {std::vector<uint8_t>(24, 5)};
  const std::vector<uint8_t> bytes = qrt::tools::WritePikImage(block);
  SharedRef<Image> image = Open(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(12u, image->GetRowPitch(0));
  EXPECT_NE(nullptr, image->GetPixels().data);
  PikBlock one_sided = block;
  // A block with levels but no frames is refused at opening. One with neither, as in the next
  // test, still opens.
  one_sided.frame_count = 0;
  one_sided.entries.clear();
  const std::vector<uint8_t> one_sided_bytes = qrt::tools::WritePikImage(one_sided);
  EXPECT_FALSE(Open(one_sided_bytes));
}

TEST(PikDecoderTest, PicturesWithoutPixelEntriesOpenButHaveNoPixelsToGive) {
  // Such a file opens, but asked for its pixels it has none: the file is
  // damaged, and the answer says so.
  PikBlock palette;
  palette.width = 16;
  palette.entries = {std::vector<uint8_t>(64, 9)};
  PikBlock empty;
  empty.width = 4;
  empty.height = 4;
  empty.level_count = 0;
  empty.frame_count = 0;
  // Wraps the given blocks in a picture and a root, so a file can be written with a palette alone
  // or with no block at all, which WritePikImage is not used for here.
  const auto picture_of = [](std::vector<PikChunk> blocks) {
    PikChunk picture;
    picture.type = 3;
    picture.children = std::move(blocks);
    PikChunk root;
    root.type = 2;
    root.children.push_back(picture);
    return qrt::tools::WritePikFile(root);
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a palette block only", picture_of({qrt::tools::MakePikBlockChunk(5, palette)})},
      {"an image block of no levels or frames", qrt::tools::WritePikImage(empty)},
      {"neither block", picture_of({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ExpectDecodeFails(kImageErrorBrokenData, c.bytes);
  }
}

}  // namespace
}  // namespace qel
