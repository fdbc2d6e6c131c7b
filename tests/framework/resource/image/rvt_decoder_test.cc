/*
 * Checks how texture files are recognised, mapped to pixel formats and memory layouts, set up as
 * texture records and opened as images. The tests describe a texture, let the writer turn it into
 * file bytes and copy these to a block of known alignment, because set-up depends on the address
 * as well as the content. From there they either read the header and set up a record directly,
 * which shows the exact result code, or open an image, where a refusal shows as an empty reference
 * plus a broken-data error. An opened image points into the copied bytes, so the copy has to
 * outlive it.
 */
#include "framework/resource/image/rvt/rvt_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "platform/gpu/texture_record.h"
#include "platform/gpu/tov_rvx.h"
#include "tools/image_writer/rvt_writer.h"

namespace qel {
namespace {

using qrt::tools::RvtFile;
using qrt::tools::RvtLayout;
using qrt::tools::RvtTexture;
using qrt::tools::WriteRvt;

// A copy of a file at a 64-byte boundary (plus `shift` bytes), as texture
// memory lies.
class AlignedFile {
 public:
  // std::aligned_alloc is given a multiple of its alignment, hence the rounding up: 100 bytes
  // shifted by 8 take (100 + 8 + 63) / 64 * 64 = 128. A shift that is no multiple of 64 misaligns
  // the data on purpose.
  explicit AlignedFile(const std::vector<uint8_t>& bytes, size_t shift = 0)
      : block_(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes.size() + shift + 63) / 64 * 64))),
        data_(block_ + shift),
        size_(bytes.size()) {
    std::memcpy(data_, bytes.data(), bytes.size());
  }
  // Frees block_ and not data_, which is not the start of the allocation once shift is nonzero.
  ~AlignedFile() { std::free(block_); }
  // A copy would hold the same block_ and free it a second time.
  AlignedFile(const AlignedFile&) = delete;
  AlignedFile& operator=(const AlignedFile&) = delete;

  uint8_t* data() const { return data_; }
  uint32_t size() const { return static_cast<uint32_t>(size_); }
  // The image's pixels stay in this block, so declare the AlignedFile before the image it opens.
  SharedRef<Image> Open() const { return Image::CreateFromRvtMemory(data_, size(), nullptr); }

 private:
  // Has to stay ahead of data_: members are initialised in the order of declaration, and data_ is
  // computed from block_.
  uint8_t* block_;
  uint8_t* data_;
  size_t size_;
};

// Rows are padded to a multiple of 8 pixels at 4 bytes each: width 12 becomes (12 + 7) & ~7 = 16,
// so 12 x 3 takes 16 * 3 * 4 = 192 bytes. More levels raise the count in the entry but add no
// data, and tests that change the format afterwards keep this size.
RvtTexture Linear(uint16_t width, uint16_t height, uint8_t levels = 1) {
  RvtTexture t;
  t.width = width;
  t.height = height;
  t.levels = levels;
  t.data.assign(size_t{(width + 7u) & ~7u} * height * 4, 0x3C);
  return t;
}

// Adds no palettes; a test with a palette format puts them into the returned file before writing
// it.
RvtFile OneTexture(const RvtTexture& texture) {
  RvtFile file;
  file.textures = {texture};
  return file;
}

// Zeroed storage for one texture record, aligned to 16 bytes.
struct Record {
  alignas(16) uint8_t bytes[kTovRvxTextureRecordSize] = {};
};

// Eight bytes are enough to decide and seven are too few, even when those seven match.
TEST(RvtDecoderTest, SignatureNeedsTheMagicAndTheVersion) {
  std::vector<uint8_t> file = WriteRvt(OneTexture(Linear(8, 1)));
  EXPECT_TRUE(IsRvtSignature(MakeSharedMemBufferView(file.data(), 8)));
  EXPECT_FALSE(IsRvtSignature(MakeSharedMemBufferView(file.data(), 7)));
  // Byte 4 is the first one after the four-byte magic, so this spoils the version and leaves the
  // magic whole.
  file[4] = 0x04;
  EXPECT_FALSE(IsRvtSignature(MakeSharedMemBufferView(file.data(), 8)));
}

TEST(RvtDecoderTest, FormatWordsTypeWordsAndRowAlignment) {
  // The word 0x0C002000 differs from the Rgba8888 and Bgra8888 words just in its lower bits, so
  // the lookup can't go by the top byte alone. 0x94000000 is a palette format for RvtInitTexture,
  // yet has no pixel format here.
  const struct {
    uint32_t word;
    int32_t format;
  } formats[] = {{0x0C000000, PixelFormat::Rgba8888}, {0x0C001000, PixelFormat::Bgra8888},
                 {0x85000000, PixelFormat::Dxt1},     {0x86000000, PixelFormat::Dxt3},
                 {0x87000000, PixelFormat::Dxt5},     {0x80000000, 29},
                 {0x81000000, 30},                    {0x82000000, 31},
                 {0x83000000, 32},                    {0x00006000, PixelFormat::Alpha8},
                 {0x00005000, PixelFormat::Luminance8}, {0x0C002000, PixelFormat::None},
                 {0x94000000, PixelFormat::None}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.word);
    EXPECT_EQ(f.format, RvtFormatToPixelFormat(f.word));
  }
  const struct {
    uint32_t type;
    int32_t order;
    uint16_t alignment_rgba;
  } types[] = {{0x60000000, MemoryLayout::Linear, 32}, {0x00000000, MemoryLayout::Swizzled, 32},
               {0x80000000, MemoryLayout::Tiled, 1},   {0x40000000, MemoryLayout::None, 1},
               {0xE0000000, MemoryLayout::None, 1},    {0xA0000000, MemoryLayout::None, 1}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    EXPECT_EQ(t.order, RvtTypeToPixelOrder(t.type));
    EXPECT_EQ(t.alignment_rgba, RvtRowAlignment(t.type, PixelFormat::Rgba8888));
  }
  // For linear and swizzled types the alignment is the size of 8 pixels: 8 * 4 = 32 bytes for
  // Rgba8888, 8 / 2 = 4 for Dxt1 with its half byte per pixel, and 8 for Alpha8. Tiled types and
  // those without a known layout give 1.
  EXPECT_EQ(4, RvtRowAlignment(0x60000000, PixelFormat::Dxt1));
  EXPECT_EQ(8, RvtRowAlignment(0x00000000, PixelFormat::Alpha8));
}

// Each refused call spoils one thing in a set of arguments that the last call shows to be good, so
// a code can be traced to a single cause.
TEST(RvtDecoderTest, InitTextureAnswersItsCodesInOrder) {
  RvtTexture palette_texture = Linear(8, 1);
  palette_texture.format = 0x95000000;
  palette_texture.palette_index = 0;
  RvtFile file = OneTexture(palette_texture);
  file.palettes256 = {std::vector<uint8_t>(1024, 1)};
  const AlignedFile aligned(WriteRvt(file));
  const RvtHeader header = ReadRvtHeader(aligned.data());
  const uint8_t* data = aligned.data() + header.data_offset;
  Record record;
  EXPECT_EQ(kRvtErrorMissingArgument, RvtInitTexture(nullptr, &header, aligned.data(), data, 0));
  EXPECT_EQ(kRvtErrorMissingArgument, RvtInitTexture(record.bytes, nullptr, aligned.data(), data, 0));
  EXPECT_EQ(kRvtErrorMissingArgument, RvtInitTexture(record.bytes, &header, aligned.data(), nullptr, 0));
  // The file holds one texture, so index 1 is the first one out of range.
  EXPECT_EQ(kRvtErrorInvalid, RvtInitTexture(record.bytes, &header, aligned.data(), data, 1));
  // An offset of 16 is refused because this texture has a palette; without one the same offset
  // passes, as the next test shows.
  EXPECT_EQ(kRvtErrorAlignment, RvtInitTexture(record.bytes, &header, aligned.data(), data + 16, 0));
  // The version is checked again at set-up, from the header passed in and not from the file bytes.
  RvtHeader old = header;
  old.version = 0x10000002;
  EXPECT_EQ(kRvtErrorInvalid, RvtInitTexture(record.bytes, &old, aligned.data(), data, 0));
  EXPECT_EQ(0, RvtInitTexture(record.bytes, &header, aligned.data(), data, 0));
}

TEST(RvtDecoderTest, TexturesWithoutAPaletteNeedOnly16ByteAlignment) {
  const AlignedFile aligned(WriteRvt(OneTexture(Linear(8, 1))));
  const RvtHeader header = ReadRvtHeader(aligned.data());
  Record record;
  const uint8_t* data = aligned.data() + header.data_offset;
  EXPECT_EQ(0, RvtInitTexture(record.bytes, &header, aligned.data(), data + 16, 0));
  EXPECT_EQ(kRvtErrorAlignment, RvtInitTexture(record.bytes, &header, aligned.data(), data + 8, 0));
}

// The type word has to come back from the record unchanged, including the three that
// RvtTypeToPixelOrder maps to MemoryLayout::None.
TEST(RvtDecoderTest, EachTypeWordHasItsSetUp) {
  const struct {
    const char* name;
    uint32_t type;
    uint8_t levels;
    uint32_t mip_count;
  } cases[] = {{"A, linear", 0x60000000, 3, 3},   {"B, swizzled", 0x00000000, 2, 2},
               {"E", 0x40000000, 1, 1},           {"C", 0xE0000000, 1, 1},
               {"F", 0xA0000000, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RvtTexture texture = Linear(16, 8, c.levels);
    texture.type = c.type;
    // At one byte per pixel a 16 x 8 Dxt5 level needs 128 bytes, so the 512 that Linear made are
    // more than enough.
    texture.format = 0x87000000;
    texture.flags = 1;
    const AlignedFile aligned(WriteRvt(OneTexture(texture)));
    const RvtHeader header = ReadRvtHeader(aligned.data());
    Record record;
    ASSERT_EQ(0, RvtInitTexture(record.bytes, &header, aligned.data(),
                                aligned.data() + header.data_offset, 0));
    EXPECT_EQ(c.type, tovRvxTextureGetType(record.bytes));
    EXPECT_EQ(0x87000000u, tovRvxTextureGetFormat(record.bytes));
    EXPECT_EQ(16u, tovRvxTextureGetWidth(record.bytes));
    EXPECT_EQ(8u, tovRvxTextureGetHeight(record.bytes));
    EXPECT_EQ(c.mip_count, tovRvxTextureGetMipCount(record.bytes));
    const platform::gpu::TextureRecord* typed = platform::gpu::RecordOf(record.bytes);
    // Has to be an ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(5u, typed->sampler.address_u);
    EXPECT_EQ(5u, typed->sampler.address_v);
    EXPECT_EQ(aligned.data() + header.data_offset, typed->description.address);
  }
}

// The 256-entry palettes of 1024 bytes come last, with the 16-entry ones of 64 bytes just before
// them. With two and three of these, 16-entry palette 2 starts 2 * 1024 + 64 = 2112 bytes before
// the end, and palette 0 starts 2 * 1024 + 3 * 64 = 2240 before it.
TEST(RvtDecoderTest, PalettesLieAtTheEndOfTheDataSection) {
  const struct {
    const char* name;
    uint32_t format;
    uint32_t index;
    uint32_t back;  // bytes before the end of the data section
  } cases[] = {{"256 entries, index 0 of two", 0x95000000, 0, 2048},
               {"256 entries, index 1 of two", 0x95001000, 1, 1024},
               {"16 entries, index 0 of three", 0x94000000, 0, 2048 + 192},
               {"16 entries, index 2 of three", 0x94007000, 2, 2048 + 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RvtTexture texture = Linear(8, 2);
    texture.format = c.format;
    texture.palette_index = c.index;
    RvtFile file = OneTexture(texture);
    // Both kinds are present in each case, so a 16-entry palette is found only if the larger ones
    // behind it are counted too.
    file.palettes16.assign(3, std::vector<uint8_t>(64, 2));
    file.palettes256.assign(2, std::vector<uint8_t>(1024, 3));
    RvtLayout layout;
    const AlignedFile aligned(WriteRvt(file, &layout));
    const RvtHeader header = ReadRvtHeader(aligned.data());
    Record record;
    const uint8_t* data = aligned.data() + header.data_offset;
    ASSERT_EQ(0, RvtInitTexture(record.bytes, &header, aligned.data(), data, 0));
    EXPECT_EQ(data + layout.data_size - c.back,
              platform::gpu::RecordOf(record.bytes)->description.palette);
  }
}

// The file has one 256-entry palette and no 16-entry ones, so index 1 is too high for the first
// kind and index 0 already for the second. In the last case the index is in range, but the format
// can't use a palette.
TEST(RvtDecoderTest, APaletteThatCannotBePlacedIsRefused) {
  const struct {
    const char* name;
    uint32_t format;
    uint32_t index;
    int32_t init;
  } cases[] = {{"index past the 256-entry palettes", 0x95000000, 1, kRvtErrorInvalid},
               {"index past the 16-entry palettes", 0x94000000, 0, kRvtErrorInvalid},
               {"a format without a palette", 0x0C000000, 0, kRvtErrorInvalid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RvtTexture texture = Linear(8, 1);
    texture.format = c.format;
    texture.palette_index = c.index;
    RvtFile file = OneTexture(texture);
    file.palettes256 = {std::vector<uint8_t>(1024, 1)};
    const AlignedFile aligned(WriteRvt(file));
    const RvtHeader header = ReadRvtHeader(aligned.data());
    Record record;
    EXPECT_EQ(c.init, RvtInitTexture(record.bytes, &header, aligned.data(),
                                     aligned.data() + header.data_offset, 0));
  }
}

TEST(RvtDecoderTest, ALinearTextureOpensWithItsShape) {
  RvtTexture texture = Linear(12, 3, 2);
  const AlignedFile aligned(WriteRvt(OneTexture(texture)));
  SharedRef<Image> image = aligned.Open();
  ASSERT_TRUE(image);
  const ImageInfo* info = image->GetInfo();
  EXPECT_EQ(PixelFormat::Rgba8888, info->pixel_format);
  EXPECT_EQ(ImageFileFormat::Rvt, info->file_format);
  EXPECT_EQ(uint32_t{MemoryLayout::Linear}, info->pixel_order);
  EXPECT_EQ(32, info->row_alignment);
  EXPECT_EQ(1, info->row_count_alignment);
  EXPECT_EQ(0u, info->level_layout);
  EXPECT_EQ(-1, info->palette_format);
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  EXPECT_EQ(12, w);
  EXPECT_EQ(3, h);
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  EXPECT_EQ(2u, levels);
  EXPECT_EQ(1u, pages);
  // 12 pixels padded to 16: 64-byte rows.
  EXPECT_EQ(64u, image->GetRowPitch(0));
  const RvtHeader header = ReadRvtHeader(aligned.data());
  // Level 1 gives the same address and the same 64 * 3 = 192 bytes as level 0. The address also
  // shows that the pixels are used in place and not copied.
  for (int32_t level = 0; level < 2; ++level) {
    ASSERT_TRUE(image->SelectLevel(level, 0));
    const ImageEntry entry = image->GetPixels();
    EXPECT_EQ(aligned.data() + header.data_offset, entry.data);
    EXPECT_EQ(192u, entry.size);
  }
}

// A type without a known layout still opens and gives pixels; it just loses the row padding rule.
TEST(RvtDecoderTest, OtherTypesHaveRowAlignmentOne) {
  RvtTexture texture = Linear(8, 8);
  texture.type = 0x40000000;
  const AlignedFile aligned(WriteRvt(OneTexture(texture)));
  SharedRef<Image> image = aligned.Open();
  ASSERT_TRUE(image);
  EXPECT_EQ(1, image->GetInfo()->row_alignment);
  EXPECT_EQ(0, image->GetPixelOrder());
  EXPECT_NE(nullptr, image->GetPixels().data);
}

// The refusal comes late here: callers have to check the format or the pixel size, as a valid
// image reference alone doesn't promise pixels.
TEST(RvtDecoderTest, AnUnknownFormatWordOpensButGivesNoPixels) {
  RvtTexture texture = Linear(8, 8);
  texture.format = 0x12345678;
  const AlignedFile aligned(WriteRvt(OneTexture(texture)));
  SharedRef<Image> image = aligned.Open();
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelFormat::None, image->GetPixelFormat());
  EXPECT_EQ(0u, image->GetPixels().size);
}

TEST(RvtDecoderTest, BrokenFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  RvtFile two = OneTexture(Linear(8, 1));
  two.textures.push_back(Linear(8, 1));
  std::vector<uint8_t> short_file = WriteRvt(OneTexture(Linear(8, 1)));
  short_file.resize(60);
  std::vector<uint8_t> past_end = WriteRvt(OneTexture(Linear(8, 4)));
  // The section now claims at least 65535 bytes, while the texture has 8 * 4 * 4 = 128 bytes of
  // pixels.
  past_end[16] = 0xFF;  // data size
  past_end[17] = 0xFF;
  RvtTexture paletted = Linear(8, 1);
  paletted.format = 0x95000000;
  paletted.palette_index = 3;
  RvtFile palette_file = OneTexture(paletted);
  palette_file.palettes256 = {std::vector<uint8_t>(1024, 1)};
  RvtTexture big = Linear(8, 1);
  // Level 0 would need 32 * 64 = 2048 bytes, and the data has 32.
  big.height = 64;  // the data holds one row
  const Case cases[] = {{"two textures", WriteRvt(two)},
                        {"header and entry cut short", short_file},
                        {"a data section past the end", past_end},
                        {"a palette outside the data section", WriteRvt(palette_file)},
                        {"level 0 past the end", WriteRvt(OneTexture(big))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AlignedFile aligned(c.bytes);
    EXPECT_FALSE(aligned.Open());
    // Read right after Open, because the error is not part of the returned reference.
    EXPECT_EQ(kImageErrorBrokenData, GetImageError());
  }
}

// RvtInitTexture has its own code for bad alignment, but through Open it shows as broken data. The
// same bytes at an unshifted address would open.
TEST(RvtDecoderTest, AnUnalignedDataSectionLeavesTheRecordEmpty) {
  // Shifted by 8 bytes, the data section is no longer 16-byte aligned: the
  // record is not set up, so the texture has no shape and is refused.
  const AlignedFile aligned(WriteRvt(OneTexture(Linear(8, 2))), 8);
  EXPECT_FALSE(aligned.Open());
  EXPECT_EQ(kImageErrorBrokenData, GetImageError());
}

}  // namespace
}  // namespace qel
