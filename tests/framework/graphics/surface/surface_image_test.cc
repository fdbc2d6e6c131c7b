// Surfaces made from encoded images, on a recording GPU device: what each
// option does, every refusal and its code, files and their reads, palettes,
// levels and the replaying pool.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/resource/file/file_result.h"
#include "framework/resource/file/memory_file.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/ref_counted.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/surface/image_fixtures.h"
#include "tests/framework/graphics/surface/surface_fixture.h"
#include "tests/framework/resource/image/fake_sized_file.h"

namespace qel {
namespace {

using qrt::tools::PikBlock;
using qrt::tools::WritePikImage;
using test::PictureBmp;
using test::PictureRgba;

// Adds a second balance to the fixture's: colour tables are counted as well as surfaces, so a
// table that outlives its surface fails the test.
class SurfaceImageTest : public test::SurfaceFixture {
 protected:
  void SetUp() override {
    // The base comes first because it builds the pool that Create uses.
    SurfaceFixture::SetUp();
    tables_before_ = SurfaceClut::ListedCountForTesting();
  }
  void TearDown() override {
    // By now the surfaces held by the test body are gone, since its locals are destroyed before
    // TearDown runs.
    SurfaceFixture::TearDown();
    EXPECT_EQ(tables_before_, SurfaceClut::ListedCountForTesting());
  }
  int32_t Create(const std::vector<uint8_t>& data, RefPtr<Surface>* out,
                 SurfaceImageOptions* options = nullptr) {
    return Surface::CreateFromImage(out, pool_.get(), data.data(),
                                    static_cast<uint32_t>(data.size()), options);
  }
  // Reads four bytes per texel from row-by-row storage, so it fits format 4 in layout 1 only.
  // Columns in the padding may be read too, as long as they lie within the pitch.
  static uint32_t Texel(const Surface& s, uint32_t x, uint32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(s.GetBufferPixels(0)) + y * s.GetPitch() + x * 4, 4);
    return v;
  }

  size_t tables_before_ = 0;
};

TEST_F(SurfaceImageTest, ABmpBecomesALinearTexturePaddedByItsLastColumn) {
  RefPtr<Surface> surface;
  SurfaceImageOptions options;
  // A value no success would leave behind: the check for 0 below shows that the call writes the
  // result even when nothing fails.
  options.result = 12345;
  ASSERT_EQ(0, Create(PictureBmp(100, 60), &surface, &options));
  EXPECT_EQ(0, options.result);
  ASSERT_TRUE(surface);
  // The caller's pointer is the sole owner; a higher count would mean that creation kept a
  // reference and the surface would never go away.
  EXPECT_EQ(1u, surface->RefCount());
  EXPECT_EQ(4, surface->GetFormat());
  EXPECT_EQ(1, surface->GetLayout());
  EXPECT_EQ(104, surface->GetPaddedWidth());
  // The first row, one in the middle and the last. Columns 100 to 103 are padding and must repeat
  // column 99.
  for (uint32_t y : {0u, 31u, 59u}) {
    EXPECT_EQ(PictureRgba(57, static_cast<int32_t>(y)), Texel(*surface, 57, y));
    for (uint32_t x = 100; x < 104; ++x) EXPECT_EQ(PictureRgba(99, static_cast<int32_t>(y)), Texel(*surface, x, y));
  }
  EXPECT_FALSE(gpu_.Notices().empty());
}

TEST_F(SurfaceImageTest, ClipAndOutputSize) {
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    int32_t out_w, out_h;
    uint8_t keep_aspect;
    int32_t width, height;  // of the surface
    int32_t first_x, first_y;  // the picture pixel at the surface's (0, 0)
  };
  // With the aspect kept, the smaller of the two scales wins. 100 x 60 into 50 x 50 scales by 0.5
  // to 50 x 30; a 20 x 40 clip into 60 x 60 scales by 1.5 to 30 x 60. A clip from 90 that is 40
  // wide is cut at 100 and leaves 10. The negative corner moves to 0 without shrinking the clip,
  // so 8 x 6 stays 8 x 6. A clip and output size of 0 mean the whole image at its own size.
  const Case cases[] = {
      {"clip alone keeps the clipped size", 10, 20, 30, 15, 0, 0, 1, 30, 15, 10, 20},
      {"clip past the edge is cut", 90, 50, 40, 40, 0, 0, 1, 10, 10, 90, 50},
      {"negative corner counts as 0", -5, -5, 8, 6, 0, 0, 1, 8, 6, 0, 0},
      {"output size, aspect kept (wide)", 0, 0, 0, 0, 50, 50, 1, 50, 30, 0, 0},
      {"output size, aspect kept (tall)", 0, 0, 0, 0, 200, 60, 1, 100, 60, 0, 0},
      {"output size, aspect ignored", 0, 0, 0, 0, 25, 40, 0, 25, 40, 0, 0},
      {"clip then aspect", 0, 0, 20, 40, 60, 60, 1, 30, 60, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceImageOptions o;
    o.clip_x = c.x;
    o.clip_y = c.y;
    o.clip_width = c.w;
    o.clip_height = c.h;
    o.output_width = c.out_w;
    o.output_height = c.out_h;
    o.keep_aspect = c.keep_aspect;
    RefPtr<Surface> surface;
    ASSERT_EQ(0, Create(PictureBmp(100, 60), &surface, &o));
    EXPECT_EQ(c.width, surface->GetWidth());
    EXPECT_EQ(c.height, surface->GetHeight());
    // A resized picture has no single source pixel for its corner, so for those cases the size
    // alone is checked.
    if (c.out_w == 0) {
      EXPECT_EQ(PictureRgba(c.first_x, c.first_y), Texel(*surface, 0, 0));
    }
  }
  SurfaceImageOptions outside;
  // Columns run from 0 to 99, so a clip starting at 100 has nothing left after cutting and is
  // refused instead of giving an empty surface.
  outside.clip_x = 100;
  outside.clip_width = 5;
  outside.clip_height = 5;
  RefPtr<Surface> none;
  EXPECT_EQ(kSurfaceErrorInvalidArgument, Create(PictureBmp(100, 60), &none, &outside));
  EXPECT_EQ(kSurfaceErrorInvalidArgument, outside.result);
  EXPECT_FALSE(none);
}

PikBlock Rgba8Pik(uint16_t width, uint16_t height, uint16_t levels = 1, uint16_t frames = 1) {
  PikBlock block;
  block.format = 3;
  block.width = width;
  block.height = height;
  block.level_count = levels;
  block.frame_count = frames;
  // Entries are stored frame by frame, with all levels of one frame together: level l of frame f
  // is entry f * levels + l.
  for (uint16_t f = 0; f < frames; ++f) {
    for (uint16_t l = 0; l < levels; ++l) {
      // Halving rounds up, as in an odd side of 5 giving 3, and never goes below 1.
      const int32_t w = std::max(1, (width + (1 << l) - 1) >> l);
      const int32_t h = std::max(1, (height + (1 << l) - 1) >> l);
      std::vector<uint8_t> entry(static_cast<size_t>(w) * h * 4);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          // The shift makes every entry of the test's image a different picture: frame 1, level 2
          // starts at 100 + 14 = 114. A mixed-up level or frame then shows in the colours.
          const uint32_t v = PictureRgba(x + 7 * l + 100 * f, y);
          std::memcpy(&entry[(static_cast<size_t>(y) * w + x) * 4], &v, 4);
        }
      }
      block.entries.push_back(entry);
    }
  }
  return block;
}

TEST_F(SurfaceImageTest, PikImagesIgnoreClipAndSizeAndKeepTheirLevels) {
  SurfaceImageOptions o;
  o.clip_width = 8;
  o.clip_height = 8;
  o.output_width = 10;
  o.output_height = 10;
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Create(WritePikImage(Rgba8Pik(40, 24, 3, 2)), &surface, &o));
  EXPECT_EQ(40, surface->GetWidth());
  EXPECT_EQ(24, surface->GetHeight());
  EXPECT_EQ(3, surface->GetMipCount());
  // The two frames become the two buffers of one surface.
  EXPECT_EQ(2, surface->GetBufferCount());
  // With levels, 40 is padded up to 64, a power of two, so that the next level is exactly half of
  // it.
  EXPECT_EQ(64, surface->GetPaddedWidth());
  // Level 1 is the image's level 1 (20 x 12), padded to 32 x 16.
  const auto* level1 = static_cast<const uint8_t*>(surface->GetLevelPixels(0, 1));
  uint32_t v = 0;
  // Texel (5, 3) of level 1, reached with that level's own pitch; the + 7 below is the builder's
  // shift for level 1.
  std::memcpy(&v, level1 + 3 * surface->GetLevelPitch(1) + 5 * 4, 4);
  EXPECT_EQ(PictureRgba(5 + 7, 3), v);
  // The far corner of the padding, (31, 15), must repeat the level's last texel, (19, 11). This
  // shows that padding is filled downwards as well as to the right.
  std::memcpy(&v, level1 + 15 * surface->GetLevelPitch(1) + 31 * 4, 4);
  EXPECT_EQ(PictureRgba(19 + 7, 11), v);
}

TEST_F(SurfaceImageTest, ABlockChainDownToOneTexelIsWrittenWhole) {
  // The image counts the levels below 4 x 4 texels in fewer bytes than a
  // block; each still lands in a block of its own.
  PikBlock block;
  block.format = 8;  // DXT1
  block.width = 16;
  block.height = 16;
  block.level_count = 5;
  for (int32_t l = 0; l < 5; ++l) {
    // Blocks per side are 4, 2, 1, 1 and 1. The last two levels are 2 x 2 and 1 x 1 texels, yet
    // each has a full block of 8 bytes.
    const int32_t blocks = std::max(1, 4 >> l);
    // The fill value carries the level's number, so the first byte of a level is enough to tell
    // which entry was written there.
    block.entries.push_back(std::vector<uint8_t>(static_cast<size_t>(blocks) * blocks * 8,
                                                 static_cast<uint8_t>(0x40 + l)));
  }
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Create(WritePikImage(block), &surface));
  EXPECT_EQ(2, surface->GetLayout());
  EXPECT_EQ(5, surface->GetMipCount());
  for (int32_t l = 0; l < 5; ++l) {
    EXPECT_EQ(0x40 + l, static_cast<const uint8_t*>(surface->GetLevelPixels(0, l))[0]) << l;
  }
}

TEST_F(SurfaceImageTest, PaletteImagesGetTheirTableOrBecomeAlpha) {
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Create(test::PaletteBmp(9, 4, 8, [](int32_t x, int32_t y) { return x * 20 + y; }),
                      &surface));
  EXPECT_EQ(22, surface->GetFormat());
  ASSERT_NE(nullptr, surface->GetClut());
  EXPECT_EQ(256, surface->GetClut()->GetEntryCount());
  const auto* table = static_cast<const uint8_t*>(surface->GetClut()->GetMemory());
  // Entries are 4 bytes each, so entry 5 starts at byte 20. Its first byte is 83 and its second
  // 250, which tells the two channels apart if they are swapped.
  EXPECT_EQ(5 * 16 + 3, table[5 * 4 + 0]);
  EXPECT_EQ(255 - 5, table[5 * 4 + 1]);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTextureSetPalette").size());
  // A 9-texel row is padded to 16 one-byte texels, so the index of column 8 in row 3 is byte 3 *
  // 16 + 8 and holds 8 * 20 + 3 = 163.
  EXPECT_EQ(8 * 20 + 3, static_cast<const uint8_t*>(surface->GetBufferPixels(0))[3 * 16 + 8]);

  // The colour tables may come from a pool of their own.
  std::vector<uint8_t> other(1 << 16);
  // The pool works in memory owned by the vector above and must outlive the table it hands out.
  // The order of declaration sees to that: surface, pool and vector are destroyed in that order.
  SurfacePool tables(other.data(), 1 << 16, "TovQelTestTables", &no_abort_, 0);
  SurfaceImageOptions o;
  o.clut_pool = &tables;
  RefPtr<Surface> four;
  ASSERT_EQ(0, Create(test::PaletteBmp(7, 3, 4, [](int32_t x, int32_t) { return x; }), &four, &o));
  EXPECT_EQ(21, four->GetFormat());
  EXPECT_EQ(&tables, four->GetClut()->GetPool());
  four = nullptr;

  // An 8-bit PIK without palette is an alpha surface, and its texture
  // record says so; a 4-bit one has no meaning without colours.
  PikBlock indices;
  indices.format = 5;
  indices.width = 16;
  indices.height = 2;
  indices.entries = {test::PikEntry(16, 2, 8, [](size_t i) { return i * 3; })};
  RefPtr<Surface> alpha;
  ASSERT_EQ(0, Create(WritePikImage(indices), &alpha));
  EXPECT_EQ(14, alpha->GetFormat());
  EXPECT_EQ(nullptr, alpha->GetClut());
  // The last recorded call belongs to the alpha surface; earlier ones come from the palette
  // surfaces made above.
  EXPECT_EQ(0x00007000u, gpu_.CallsNamed("tovRvxTextureInitA").back().args[2]);

  indices.format = 4;
  indices.entries = {test::PikEntry(16, 2, 4, [](size_t i) { return i; })};
  // Started just before the call that fails, so the message found below can only come from it.
  platform::DebugCapture capture;
  RefPtr<Surface> none;
  SurfaceImageOptions failed;
  // The missing palette is answered with the same code as a lack of memory; the logged line is
  // what tells the two apart.
  EXPECT_EQ(kSurfaceErrorNoMemory, Create(WritePikImage(indices), &none, &failed));
  EXPECT_EQ(kSurfaceErrorNoMemory, failed.result);
  EXPECT_FALSE(none);
  EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]Surface::AttachPalette")) << capture.Text();
}

TEST_F(SurfaceImageTest, ConvertersRunInOrderOnTheImage) {
  struct Case {
    const char* name;
    int32_t rotation, flip, target, border;
    int32_t format, width, height;
    uint32_t first;  // the surface's texel (0, 0)
  };
  // Each row sets one option on a 10 x 6 picture. The turn is clockwise: the bottom left pixel (0,
  // 5) comes to the top left and the sides change places. The DXT5 surface grows to 16 x 8, the
  // next powers of two. The border adds 2 texels on every side, and its corner has the colour of
  // pixel (0, 0) with the alpha byte cleared.
  const Case cases[] = {
      {"a quarter turn", 1, 0, -1, 0, 4, 6, 10, PictureRgba(0, 5)},
      {"mirrored rows", 0, 1, -1, 0, 4, 10, 6, PictureRgba(9, 0)},
      {"reversed rows", 0, 2, -1, 0, 4, 10, 6, PictureRgba(0, 5)},
      {"to DXT5", 0, 0, 20, 0, 20, 16, 8, 0},
      {"a border", 0, 0, -1, 2, 4, 14, 10, PictureRgba(0, 0) & 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceImageOptions o;
    o.rotation = c.rotation;
    o.flip = c.flip;
    o.target_format = c.target;
    o.border = c.border;
    RefPtr<Surface> surface;
    ASSERT_EQ(0, Create(PictureBmp(10, 6), &surface, &o));
    EXPECT_EQ(c.format, surface->GetFormat());
    EXPECT_EQ(c.width, surface->GetWidth());
    EXPECT_EQ(c.height, surface->GetHeight());
    // Texel reads single 4-byte texels, which a DXT5 surface does not have, so the 0 in that row
    // is not compared.
    if (c.format == 4) {
      EXPECT_EQ(c.first, Texel(*surface, 0, 0));
    }
  }
  SurfaceImageOptions refused;
  refused.target_format = 0;  // no converter makes 565
  RefPtr<Surface> none;
  // Any negative code will do here; which one it is depends on the converter and is not fixed by
  // this test.
  EXPECT_GT(0, Create(PictureBmp(10, 6), &none, &refused));
  EXPECT_FALSE(none);
}

TEST_F(SurfaceImageTest, LayoutRequestThreeTilesALinearImage) {
  SurfaceImageOptions o;
  o.layout_request = 3;
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Create(PictureBmp(40, 33), &surface, &o));
  EXPECT_EQ(3, surface->GetLayout());
  // Both sides are padded to whole tiles of 32 texels: 40 and 33 each need two tiles, giving 64.
  EXPECT_EQ(64, surface->GetPaddedWidth());
  EXPECT_EQ(64, surface->GetPaddedHeight());
  // Texel (35, 32) lies in the fourth tile, its row 0, column 3.
  uint32_t v = 0;
  // Tiles are stored one after the other, 32 * 32 = 1024 texels each and two to a row. Texel (35,
  // 32) is in tile column 1 of tile row 1, which is tile 1 * 2 + 1 = 3, so its index is 3 * 1024 +
  // 3 = 3075.
  std::memcpy(&v, static_cast<const uint8_t*>(surface->GetBufferPixels(0)) + (3 * 1024 + 3) * 4, 4);
  EXPECT_EQ(PictureRgba(35, 32), v);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTextureInitD").size());
}

TEST_F(SurfaceImageTest, HookAndFactory) {
  struct Seen {
    int calls = 0;
    uint32_t pages = 0;
    uint32_t mips = 0;
  } seen;
  SurfaceImageOptions o;
  // The hook and the factory capture nothing and reach the test's state through their argument
  // pointer. The hook accepts the first image and refuses the second, so one set of options serves
  // both checks.
  o.image_hook = [](const SharedRef<Image>&, void* argument) -> int32_t {
    ++static_cast<Seen*>(argument)->calls;
    return static_cast<Seen*>(argument)->calls == 1 ? 0 : static_cast<int32_t>(0x80AF0042);
  };
  o.image_hook_argument = &seen;
  // The factory makes the surface but writes no pixels. The texel checked after creation therefore
  // shows that the image is still copied into a surface made by the caller.
  o.factory = [](RefPtr<Surface>* out, SurfacePool* pool, const SharedRef<Image>& image,
                 uint32_t pages, uint32_t mips, void* argument) {
    auto* s = static_cast<Seen*>(argument);
    s->pages = pages;
    s->mips = mips;
    int32_t w = 0;
    int32_t h = 0;
    image->GetOutputSize(&w, &h);
    *out = RefPtr<Surface>(
        NewForTest<Surface>(pool, static_cast<int16_t>(w), static_cast<int16_t>(h), 4, 1, 1, 1));
  };
  o.factory_argument = &seen;
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Create(PictureBmp(12, 5), &surface, &o));
  EXPECT_EQ(1, seen.calls);
  // A plain BMP counts as one page with one level, not as zero.
  EXPECT_EQ(1u, seen.pages);
  EXPECT_EQ(1u, seen.mips);
  EXPECT_EQ(PictureRgba(11, 4), Texel(*surface, 11, 4));
  // The hook's own code comes back unchanged. The surface from the first call is still held in the
  // pointer, and the failure must clear it.
  EXPECT_EQ(static_cast<int32_t>(0x80AF0042), Create(PictureBmp(12, 5), &surface, &o));
  EXPECT_FALSE(surface);

  SurfaceImageOptions empty;
  // A factory has no return value, so leaving the pointer empty is its way to fail, and that is
  // answered as a lack of memory.
  empty.factory = [](RefPtr<Surface>*, SurfacePool*, const SharedRef<Image>&, uint32_t, uint32_t,
                     void*) {};
  EXPECT_EQ(kSurfaceErrorNoMemory, Create(PictureBmp(12, 5), &surface, &empty));
}

TEST_F(SurfaceImageTest, RefusedImagesLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t expected;
  };
  std::vector<uint8_t> truncated = PictureBmp(20, 20);
  // The whole file is 54 + 20 * 60 = 1254 bytes. At 200 the header is intact but just two full
  // rows follow, so the failure comes while decoding the rows and not while recognising the
  // format.
  truncated.resize(200);
  SurfaceImageOptions small_pool_options;
  // The three cases fail at different stages: recognising the format, decoding the rows, and
  // making the surface. The codes of the first two come from the image side and must arrive
  // unchanged.
  const Case cases[] = {
      {"no image", std::vector<uint8_t>(64, 0x33), kImageErrorUnsupported},
      {"broken rows", truncated, kImageErrorBrokenData},
      {"wider than a surface", PictureBmp(4097, 1), kSurfaceErrorNoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceImageOptions o;
    RefPtr<Surface> surface;
    EXPECT_EQ(c.expected, Create(c.data, &surface, &o));
    // The code is both returned and stored in the options, and the two must agree.
    EXPECT_EQ(c.expected, o.result);
    EXPECT_FALSE(surface);
  }
  // A pool without room.
  std::vector<uint8_t> little(4096);
  // 64 x 64 texels of 4 bytes need 16384 bytes, four times what this pool has. The no_abort_
  // options let it answer the failure instead of ending the program.
  SurfacePool tiny(little.data(), 4096, "TovQelTinyPool", &no_abort_, 0);
  RefPtr<Surface> surface;
  const std::vector<uint8_t> big = PictureBmp(64, 64);
  EXPECT_EQ(kSurfaceErrorNoMemory,
            Surface::CreateFromImage(&surface, &tiny, big.data(), static_cast<uint32_t>(big.size()), nullptr));
  EXPECT_EQ(kSurfaceErrorBadPointer,
            Surface::CreateFromImage(nullptr, pool_.get(), big.data(), static_cast<uint32_t>(big.size()), nullptr));
  SurfaceImageOptions o;
  // An empty image is refused before anything is made, and the options still receive the code.
  EXPECT_EQ(kSurfaceErrorBadPointer, Surface::CreateFromImageObject(pool_.get(), &o, &surface, {}));
  EXPECT_EQ(kSurfaceErrorBadPointer, o.result);
}

TEST_F(SurfaceImageTest, DataOverTheSizeLimit) {
  // 3000 bytes against 2 KiB: refused; 2048 bytes fit exactly.
  std::vector<uint8_t> data = PictureBmp(30, 25);  // 54 + 25 x 92 bytes
  // The picture takes 2354 bytes; the zeros bring the data to 3000 without changing the picture,
  // so the size alone is the reason for the refusal.
  data.resize(3000, 0);
  SurfaceImageOptions o;
  o.size_limit_kib = 2;
  RefPtr<Surface> surface;
  EXPECT_EQ(kSurfaceErrorDecode, Create(data, &surface, &o));
  auto file = SharedRef<File>(SharedForTest<qel::testing::FakeSizedFile>(data));
  EXPECT_EQ(kSurfaceErrorDecode, Surface::CreateFromFile(&surface, pool_.get(), file, &o));
  // The limit counts the part that is read, not the file: 2048 bytes are exactly 2 KiB. The part
  // starts inside the picture, so it need not decode; the test asks only that the answer is not
  // the one for the limit.
  o.read_offset = 100;
  o.read_length = 2048;
  EXPECT_NE(kSurfaceErrorDecode, Surface::CreateFromFile(&surface, pool_.get(), file, &o));
}

TEST_F(SurfaceImageTest, FilesAreReadWholeAndTheirPartHandedOn) {
  // Foreign bytes on both sides of the picture: 300 before it and 50 after. Reading from the wrong
  // offset would meet 0xCC instead of a BMP header.
  std::vector<uint8_t> bytes(300, 0xCC);
  const std::vector<uint8_t> bmp = PictureBmp(9, 7);
  bytes.insert(bytes.end(), bmp.begin(), bmp.end());
  bytes.resize(bytes.size() + 50, 0xDD);
  auto file = SharedRef<File>(SharedForTest<qel::testing::FakeSizedFile>(bytes));

  struct Blocks {
    int taken = 0;
    int given = 0;
    void* last = nullptr;
  } blocks;
  SurfaceImageOptions o;
  o.read_offset = 300;
  o.read_length = static_cast<uint32_t>(bmp.size());
  // The callbacks count their calls and remember the block, so the test can see that one block is
  // taken, that it is given back and that the options name it.
  o.allocate = [](uint32_t size, void* argument) -> void* {
    auto* b = static_cast<Blocks*>(argument);
    ++b->taken;
    b->last = GlobalAlloc(size);
    return b->last;
  };
  o.allocate_argument = &blocks;
  o.free = [](void* block, void* argument) {
    ++static_cast<Blocks*>(argument)->given;
    GlobalFree(block);
  };
  o.free_argument = &blocks;
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Surface::CreateFromFile(&surface, pool_.get(), file, &o));
  EXPECT_EQ(PictureRgba(8, 6), Texel(*surface, 8, 6));
  EXPECT_EQ(1, blocks.taken);
  EXPECT_EQ(1, blocks.given);
  // The block has already been freed at this point. Its address may be compared but must not be
  // read through.
  EXPECT_EQ(blocks.last, o.data_block);
  EXPECT_EQ(bmp.size(), o.data_size);

  // A decode heap takes the place of the callbacks; a length past the end
  // means to the end.
  std::vector<uint8_t> heap_memory(1 << 16);
  HeapAllocator heap(heap_memory.data(), heap_memory.size(), "TovQelTestDecodeHeap");
  // The callbacks are still set, and the count staying at 1 below shows that the heap wins over
  // them.
  o.decode_heap = &heap;
  o.read_length = 1 << 20;
  const uint32_t free_before = heap.GetFreeSize();
  ASSERT_EQ(0, Surface::CreateFromFile(&surface, pool_.get(), file, &o));
  EXPECT_EQ(1, blocks.taken);
  // Reading ran from byte 300 to the end of the file, so the 50 trailing bytes are included; they
  // do not disturb the decoding.
  EXPECT_EQ(bmp.size() + 50, o.data_size);
  // Equal free sizes before and after show that the block was returned to the heap it came from.
  EXPECT_EQ(free_before, heap.GetFreeSize());

  // Streamed from the file itself.
  SurfaceImageOptions streamed;
  streamed.stream = 1;
  streamed.read_offset = 300;
  streamed.read_length = static_cast<uint32_t>(bmp.size());
  ASSERT_EQ(0, Surface::CreateFromFile(&surface, pool_.get(), file, &streamed));
  EXPECT_EQ(PictureRgba(3, 2), Texel(*surface, 3, 2));
  // No block is read in advance when streaming, so there is none to report.
  EXPECT_EQ(nullptr, streamed.data_block);
}

TEST_F(SurfaceImageTest, FileFailuresAnswerTheirOwnCodes) {
  RefPtr<Surface> surface;
  SurfaceImageOptions o;
  // A leftover value from an earlier use: the failing call has to set it back to 0, so that no
  // stale size stays beside the error.
  o.data_size = 77;
  EXPECT_EQ(kSurfaceErrorBadPointer, Surface::CreateFromFile(&surface, pool_.get(), {}, &o));
  EXPECT_EQ(kSurfaceErrorBadPointer, o.result);
  EXPECT_EQ(0u, o.data_size);

  // A size the file cannot tell is the answer, not a success.
  auto unsized = SharedForTest<qel::testing::FakeSizedFile>(PictureBmp(4, 4));
  // The file reports its error code in place of a size. The code must be passed on and not be
  // taken for a length.
  unsized->SetReportedSize(kFileNotOpen);
  EXPECT_EQ(kFileNotOpen, Surface::CreateFromFile(&surface, pool_.get(), SharedRef<File>(unsized), &o));
  EXPECT_EQ(kFileNotOpen, o.result);
  EXPECT_FALSE(surface);

  // A size that promises more than the file holds.
  auto short_file = SharedForTest<qel::testing::FakeSizedFile>(PictureBmp(4, 4));
  // The file holds 54 + 4 * 12 = 102 bytes, so a read of 4000 comes up short and is refused before
  // anything is decoded.
  short_file->SetReportedSize(4000);
  EXPECT_EQ(kImageErrorShortRead,
            Surface::CreateFromFile(&surface, pool_.get(), SharedRef<File>(short_file), &o));
}

TEST_F(SurfaceImageTest, AReplayingPoolFindsThePixelsWhereTheyWere) {
  const std::vector<uint8_t> bmp = test::PaletteBmp(16, 4, 8, [](int32_t x, int32_t y) { return x + y; });
  std::vector<uint8_t> shared(1 << 20);
  // The last argument sets the pool's mode: 1 for this pool, which writes as usual, and 2 for the
  // one that replays. Both work in the same memory under the same name.
  SurfacePool recorder(shared.data(), 1 << 20, "TovQelReplayPool", &no_abort_, 1);
  RefPtr<Surface> first;
  ASSERT_EQ(0, Surface::CreateFromImage(&first, &recorder, bmp.data(),
                                        static_cast<uint32_t>(bmp.size()), nullptr));
  auto* pixels = static_cast<uint8_t*>(first->GetPixelMemory());
  auto* table = static_cast<uint8_t*>(first->GetClut()->GetMemory());
  // What another program left there.
  std::memset(pixels, 0x5C, static_cast<size_t>(first->GetBufferSize()));
  std::memset(table, 0x5C, first->GetClut()->GetTableSize());
  // Taken after the first surface is complete, so that an increase could only come from the
  // second.
  const size_t notices = gpu_.Notices().size();

  SurfacePool replay(shared.data(), 1 << 20, "TovQelReplayPool", nullptr, 2);
  RefPtr<Surface> again;
  // The same image asks for the same blocks, and the replaying pool answers with the addresses
  // given out before, for the pixels and for the colour table.
  ASSERT_EQ(0, Surface::CreateFromImage(&again, &replay, bmp.data(),
                                        static_cast<uint32_t>(bmp.size()), nullptr));
  EXPECT_EQ(pixels, again->GetPixelMemory());
  EXPECT_EQ(table, again->GetClut()->GetMemory());
  EXPECT_EQ(0x5C, pixels[5]) << "nothing written";
  EXPECT_EQ(0x5C, table[5]);
  // Since nothing was written, no write may be announced to the GPU either.
  EXPECT_EQ(notices, gpu_.Notices().size());
}

}  // namespace
}  // namespace qel
