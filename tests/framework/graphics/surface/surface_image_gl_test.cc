// Images made into surfaces on the real GPU stand-in: in every layout and
// format a surface can take from an image, each level read back through GL
// is the image's own picture (as the image core converts it to RGBA8888),
// and every write reached the GPU with its notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/surface/pixel_copy.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_converters.h"
#include "framework/resource/image/image_info.h"
#include "framework/runtime/memory/ref_counted.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/surface/gl_surface_fixture.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/surface/image_fixtures.h"

namespace qel {
namespace {

using qrt::tools::PikBlock;
using qrt::tools::WritePikImage;

// One level of a picture as RGBA8888 rows.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

// The image core's RGBA8888 view of every level of the image `data` becomes
// after `convert` (the same converters the surface's options ask for).
std::vector<Picture> CoreLevels(const std::vector<uint8_t>& data,
                                const std::function<SharedRef<Image>(SharedRef<Image>)>& convert) {
  // ASSERT macros need a void function, so a failure here answers an empty list instead, which
  // ExpectLevels refuses.
  SharedRef<Image> image =
      Image::CreateFromMemory(data.data(), static_cast<uint32_t>(data.size()), nullptr);
  if (!image) return {};
  // The conversion to the target format comes before the one to RGBA8888. A DXT case therefore
  // expects the picture after compression, with the same loss the surface has, and not the source
  // picture.
  if (convert) image = convert(image);
  if (!image) return {};
  SharedRef<Image> rgba = CreatePixelConverter(image, PixelFormat::Rgba8888, 0);
  if (!rgba) return {};
  uint32_t levels = 0;
  uint32_t pages = 0;
  rgba->GetLevelCount(&levels, &pages);
  std::vector<Picture> out;
  for (uint32_t l = 0; l < levels; ++l) {
    // The level has to be selected before GetPixels, which takes no level of its own and answers
    // for the current selection.
    if (!rgba->SelectLevel(static_cast<int32_t>(l), 0)) return {};
    const ImageEntry entry = rgba->GetPixels();
    Picture p;
    rgba->GetInfo()->GetLevelSize(static_cast<int32_t>(l), &p.width, &p.height);
    const uint64_t pitch = rgba->GetRowPitch(static_cast<int32_t>(l));
    // The last row needs its texels but not the rest of its pitch. With a pitch of 160 and three
    // rows of 37 texels, 2 * 160 + 148 = 468 bytes are enough.
    if (entry.data == nullptr || entry.size < pitch * (p.height - 1) + 4u * p.width) return {};
    for (int32_t y = 0; y < p.height; ++y) {
      // Rows are packed without the pitch's tail, so a Picture's stride is exactly width * 4
      // bytes, as ExpectLevels assumes.
      p.rgba.insert(p.rgba.end(), entry.data + y * pitch, entry.data + y * pitch + 4 * p.width);
    }
    out.push_back(std::move(p));
  }
  return out;
}

// The salt moves the pattern sideways, so that two levels of one chain hold different pictures and
// a level read from the wrong place is noticed.
Picture LinearPicture(int32_t w, int32_t h, int32_t salt) {
  Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = test::PictureRgba(x + salt, y);
      std::memcpy(&p.rgba[(static_cast<size_t>(y) * w + x) * 4], &v, 4);
    }
  }
  return p;
}

// A PIK of RGBA8888 levels stored in Morton order (power-of-two sizes), and
// the pictures they hold.
std::vector<uint8_t> SwizzledPik(int32_t w, int32_t h, int32_t levels, std::vector<Picture>* pictures) {
  PikBlock block;
  block.format = 3;
  block.order = 1;
  block.width = static_cast<uint16_t>(w);
  block.height = static_cast<uint16_t>(h);
  block.level_count = static_cast<uint16_t>(levels);
  for (int32_t l = 0; l < levels; ++l) {
    // Plain halving is exact here because the sizes are powers of two: 64 x 32 gives 32 x 16 and
    // then 16 x 8. The lower bound of 1 keeps a long chain from reaching a zero side.
    const int32_t lw = std::max(1, w >> l);
    const int32_t lh = std::max(1, h >> l);
    Picture p = LinearPicture(lw, lh, 31 * l);
    std::vector<uint8_t> entry(p.rgba.size());
    for (int32_t y = 0; y < lh; ++y) {
      for (int32_t x = 0; x < lw; ++x) {
        // The index counts texels, not bytes, and is worked out from this level's own size, since
        // the order of the texels depends on both sides. Multiplying by 4 gives the byte offset.
        const uint64_t at = SwizzledElementIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                 static_cast<uint32_t>(lw), static_cast<uint32_t>(lh));
        std::memcpy(&entry[at * 4], &p.rgba[(static_cast<size_t>(y) * lw + x) * 4], 4);
      }
    }
    block.entries.push_back(entry);
    // The picture is moved away only after its texels were copied into the entry. Levels are
    // appended, so the caller hands in an empty list.
    pictures->push_back(std::move(p));
  }
  return WritePikImage(block);
}

// A PIK of one format's raw entries (a mip chain when levels > 1).
std::vector<uint8_t> RawPik(uint16_t format, uint32_t bits, bool blocks, int32_t w, int32_t h,
                            int32_t levels) {
  PikBlock block;
  block.format = format;
  block.width = static_cast<uint16_t>(w);
  block.height = static_cast<uint16_t>(h);
  block.level_count = static_cast<uint16_t>(levels);
  for (int32_t l = 0; l < levels; ++l) {
    // Sides are rounded up when halved, so 5 texels give 3 at the next level. The chain from 40 x
    // 24 divides evenly: 20 x 12, 10 x 6, 5 x 3.
    const int32_t lw = std::max(1, (w + (1 << l) - 1) >> l);
    const int32_t lh = std::max(1, (h + (1 << l) - 1) >> l);
    // Each row is filled up to a whole byte: 5 texels of 4 bits are 20 bits, stored in 3 bytes.
    size_t bytes = (static_cast<size_t>(lw) * bits + 7) / 8 * lh;
    // A block covers 4 x 4 texels, so its bytes are 16 * bits / 8 = bits * 2, which is 8 for DXT1
    // and 16 for DXT5. A partly covered block counts whole: a 16 x 16 DXT1 level takes 4 * 4 * 8 =
    // 128 bytes.
    if (blocks) bytes = static_cast<size_t>((lw + 3) / 4) * ((lh + 3) / 4) * (bits * 2);
    std::vector<uint8_t> entry(bytes);
    // The product alone would repeat after 256 bytes; mixing in i >> 5 breaks that up, and l * 19
    // sets the levels apart.
    for (size_t i = 0; i < bytes; ++i) entry[i] = static_cast<uint8_t>((i * 73 + l * 19) ^ (i >> 5));
    block.entries.push_back(entry);
  }
  return WritePikImage(block);
}

// The comparison is shared by the tests below. An ASSERT inside it ends only the helper, so the
// calling test goes on and is still marked as failed.
class SurfaceImageGlTest : public test::GlSurfaceFixture {
 protected:
  // Every level of the surface, read through GL, against the pictures.
  static void ExpectLevels(const Surface& surface, const std::vector<Picture>& levels,
                           int tolerance) {
    // An empty list means that CoreLevels failed. Without this check the loop would compare
    // nothing and the test would pass.
    ASSERT_FALSE(levels.empty());
    ASSERT_GE(surface.GetMipCount(), static_cast<int16_t>(levels.size()));
    for (size_t l = 0; l < levels.size(); ++l) {
      SCOPED_TRACE("level " + std::to_string(l));
      uint32_t w = 0;
      uint32_t h = 0;
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(platform::ReadTextureLevelBytesForTesting(
          surface.GetCurrentTexture(), static_cast<uint32_t>(l), &w, &h, &rgba));
      const Picture& p = levels[l];
      // The texture may be larger than the picture because of padding, but never smaller, or the
      // indexing below would leave the row.
      ASSERT_LE(static_cast<uint32_t>(p.width), w);
      ASSERT_LE(static_cast<uint32_t>(p.height), h);
      for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
          for (int c = 0; c < 4; ++c) {
            // The same texel sits at different offsets on the two sides: the texture's rows are w
            // texels long, the picture's p.width.
            const int got = rgba[(static_cast<size_t>(y) * w + x) * 4 + c];
            const int want = p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + c];
            ASSERT_NEAR(want, got, tolerance) << "texel " << x << "," << y << " channel " << c;
          }
        }
        // The padding on the right repeats the row's last texel.
        if (static_cast<uint32_t>(p.width) < w && surface.GetFormat() != 16 &&
            surface.GetFormat() != 18 && surface.GetFormat() != 20) {
          // The last padding column stands for the whole padding: for a picture 100 wide in a
          // texture 104 wide, column 103 must equal column 99. Both values come from the same
          // read-back, so they must match exactly. Formats 16, 18 and 20 are the DXT ones, whose
          // texels are not stored singly, and are left out.
          for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(rgba[(static_cast<size_t>(y) * w + p.width - 1) * 4 + c],
                      rgba[(static_cast<size_t>(y) * w + w - 1) * 4 + c])
                << "padding of row " << y;
          }
        }
      }
    }
  }

};

TEST_F(SurfaceImageGlTest, EveryFormatAndLayoutReadsBackAsTheImage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    // In the rows below, a request of 0 ends in layout 1 or 2 depending on the image and its
    // format, and a request of 3 ends in layout 3.
    int32_t layout_request;
    // With -1 no format converter is asked for, and the surface takes the format that belongs to
    // the image.
    int32_t target_format;
    int32_t format;  // of the surface
    int32_t layout;  // of the surface
    // Full 8-bit channels and palette colours must match exactly. The 16-bit formats may be off by
    // 1 after widening to 8 bits, and the DXT formats by 4, since two decoders are being compared.
    int tolerance;
  };
  const auto palette8 = test::PaletteBmp(37, 21, 8, [](int32_t x, int32_t y) { return x * 7 + y * 3; });
  // A width of 37 is odd, so at 4 bits a row ends in a half-used byte: 37 * 4 = 148 bits, or 18.5
  // bytes.
  const auto palette4 = test::PaletteBmp(37, 21, 4, [](int32_t x, int32_t y) { return x + 2 * y; });
  // The format numbers given to RawPik are the image file's, not the surface's: 3 arrives as
  // surface format 4, 8 as 16 and 10 as 20, while 0, 1 and 2 stay the same.
  const Case cases[] = {
      {"RGBA8888 linear", test::PictureBmp(100, 60), 0, -1, 4, 1, 0},
      {"RGBA8888 tiled", test::PictureBmp(100, 60), 3, -1, 4, 3, 0},
      {"RGBA8888 level chain", RawPik(3, 32, false, 40, 24, 4), 0, -1, 4, 1, 0},
      {"RGBA8888 level chain tiled", RawPik(3, 32, false, 64, 64, 2), 3, -1, 4, 3, 0},
      {"8-bit palette linear", palette8, 0, -1, 22, 1, 0},
      {"8-bit palette tiled", palette8, 3, -1, 22, 3, 0},
      {"4-bit palette linear", palette4, 0, -1, 21, 1, 0},
      {"4-bit palette tiled", palette4, 3, -1, 21, 3, 0},
      {"565 linear", RawPik(0, 16, false, 30, 20, 1), 0, -1, 0, 1, 1},
      {"5551 linear", RawPik(1, 16, false, 30, 20, 1), 0, -1, 1, 1, 1},
      {"4444 tiled", RawPik(2, 16, false, 30, 20, 1), 3, -1, 2, 3, 1},
      {"DXT1 from RGBA, swizzled", test::PictureBmp(64, 32), 0, 16, 16, 2, 4},
      {"DXT3 from RGBA, swizzled", test::PictureBmp(32, 64), 0, 18, 18, 2, 4},
      {"DXT5 from RGBA, tiled", test::PictureBmp(64, 40), 3, 20, 20, 3, 4},
      {"DXT1 level chain", RawPik(8, 4, true, 16, 16, 3), 0, -1, 16, 2, 4},
      {"DXT5 level chain", RawPik(10, 8, true, 32, 16, 3), 0, -1, 20, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CreateFromImage writes the pixels itself, so the capture has to be running before that call.
    platform::DebugCapture capture;
    SurfaceImageOptions o;
    o.layout_request = c.layout_request;
    o.target_format = c.target_format;
    RefPtr<Surface> surface;
    ASSERT_EQ(0, Surface::CreateFromImage(&surface, pool_.get(), c.data.data(),
                                          static_cast<uint32_t>(c.data.size()), &o));
    EXPECT_EQ(c.format, surface->GetFormat());
    EXPECT_EQ(c.layout, surface->GetLayout());
    const int32_t target = c.target_format;
    // The expected picture goes through the same conversion as the surface; for -1 the image is
    // handed back unchanged.
    const std::vector<Picture> levels = CoreLevels(c.data, [target](SharedRef<Image> image) {
      return target == -1 ? image : CreatePixelConverter(image, target, 0);
    });
    ExpectLevels(*surface, levels, c.tolerance);
    EXPECT_EQ(std::string::npos, capture.Text().find("without a write notice")) << capture.Text();
  }
}

TEST_F(SurfaceImageGlTest, SwizzledImagesGoInAsTheyAre) {
  std::vector<Picture> pictures;
  // The expected pictures come from the builder, not from the image core, so this test does not
  // depend on the core's own reading of the swizzled order.
  const std::vector<uint8_t> pik = SwizzledPik(64, 32, 3, &pictures);
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Surface::CreateFromImage(&surface, pool_.get(), pik.data(),
                                        static_cast<uint32_t>(pik.size()), nullptr));
  EXPECT_EQ(2, surface->GetLayout());
  ExpectLevels(*surface, pictures, 0);
}

TEST_F(SurfaceImageGlTest, AnIndexImageWithoutPaletteReadsAsAlpha) {
  PikBlock block;
  block.format = 5;
  block.width = 21;
  block.height = 9;
  block.entries = {test::PikEntry(21, 9, 8, [](size_t i) { return i * 5; })};
  const std::vector<uint8_t> pik = WritePikImage(block);
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Surface::CreateFromImage(&surface, pool_.get(), pik.data(),
                                        static_cast<uint32_t>(pik.size()), nullptr));
  ASSERT_EQ(14, surface->GetFormat());
  Picture alpha{21, 9, std::vector<uint8_t>(21 * 9 * 4, 0)};
  // The index lands in the alpha channel and the colours stay 0. Values wrap at 256: texel 52
  // gives 260, kept as 4.
  for (size_t i = 0; i < 21 * 9; ++i) alpha.rgba[i * 4 + 3] = static_cast<uint8_t>(i * 5);
  ExpectLevels(*surface, {alpha}, 0);
}

TEST_F(SurfaceImageGlTest, TurnedMirroredAndBorderedImages) {
  SurfaceImageOptions o;
  o.rotation = 1;
  o.flip = 1;
  o.border = 3;
  const std::vector<uint8_t> bmp = test::PictureBmp(23, 17);
  RefPtr<Surface> surface;
  ASSERT_EQ(0, Surface::CreateFromImage(&surface, pool_.get(), bmp.data(),
                                        static_cast<uint32_t>(bmp.size()), &o));
  // The quarter turn makes the old height of 17 the width, and the border adds 3 texels on either
  // side.
  EXPECT_EQ(17 + 6, surface->GetWidth());
  ExpectLevels(*surface, CoreLevels(bmp, [](SharedRef<Image> image) {
                 // The innermost call runs first: turn, then mirror, then border. Mirroring before
                 // the turn would give a different picture.
                 return CreateBorderConverter(CreateFlipConverter(CreateRotateConverter(image, 1), 1), 3);
               }),
               0);
}

}  // namespace
}  // namespace qel
