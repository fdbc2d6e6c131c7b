// The basic drawer and the progress signal drawing for real on the GPU
// stand-in: every routine's pixels follow from the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/drawer/draw_requests.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Near;
using test::Rgba;
using test::StripQuad;

// Pixels are words with red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque
// red. kClear differs from kBlack in its alpha alone.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kClear = 0x00000000;

// Texel (x, y) of the marker image: red follows x, green y, blue 200.
uint32_t Marker(int x, int y) {
  // The factors keep a 4 x 4 image within a byte: red ends at 40 + 3 * 60 = 220 and green at 30 +
  // 3 * 70 = 240. A wider image would wrap round and repeat colours.
  return Rgba(static_cast<uint8_t>(40 + x * 60), static_cast<uint8_t>(30 + y * 70), 200, 255);
}

// The GL context is shared by the whole suite, while the drawer is made anew for each test, so
// programs made by one test cannot hide a missing one in the next.
class BasicDrawerGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }

  void TearDown() override {
    // The drawer goes before the base class tears down, since its programs and image references
    // belong to what the base set up.
    drawer_.reset();
    GlFrameTest::TearDown();
  }

  static QglDrawRecord Request(uint32_t kind, const QglVertexBuffer* stream,
                               Surface* const* textures, uint32_t texture_count) {
    return test::StripRequest(kind, stream, textures, texture_count);
  }

  std::unique_ptr<BasicDrawer> drawer_ = UniqueForTest<BasicDrawer>();
};

TEST_F(BasicDrawerGlTest, ARectangleIsTheDrawColourWhereItsStripIs) {
  Surface* target = Target(32, 32);
  ClearTo(0, 0, 0, 1);
  Colour(1, 0, 0, 1);
  // The corners are in clip space, where y points up: x from -1 to 0 and y from 0 to 1 is the
  // upper left quarter, pixels 0..15 both ways. The checks at 15 and 16 sit on either side of its
  // edges.
  const QglDrawRecord request =
      Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, 0, 0, 1)), nullptr, 0);
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  const std::vector<uint32_t> p = Pixels(target, "drawer_rect");
  EXPECT_EQ(kRed, At(p, 32, 0, 0)) << "upper left quarter, top row first";
  EXPECT_EQ(kRed, At(p, 32, 15, 15));
  EXPECT_EQ(kBlack, At(p, 32, 16, 0));
  EXPECT_EQ(kBlack, At(p, 32, 0, 16));
}

TEST_F(BasicDrawerGlTest, AnImageShowsItsTexelsAtTheirPlacesTimesTheColour) {
  Surface* target = Target(64, 64);
  Surface* image = Image(4, 4, Marker);
  ClearTo(0, 0, 0, 1);
  Colour(1, 1, 1, 1);
  Surface* textures[1] = {image};
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)),
                                             textures, 1)));
  std::vector<uint32_t> p = Pixels(target, "drawer_image");
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      SCOPED_TRACE(testing::Message() << "texel " << tx << "," << ty);
      EXPECT_TRUE(Near(Marker(tx, ty), At(p, 64, tx * 16 + 8, ty * 16 + 8)));
      // Each texel covers 64 / 4 = 16 pixels. The second sample lies near a corner of that block,
      // so smoothing between neighbouring texels would show here although the centre still
      // matched.
      EXPECT_TRUE(Near(Marker(tx, ty), At(p, 64, tx * 16 + 1, ty * 16 + 14)));
    }
  }

  // The colour multiplies each channel.
  context_->BeginScene(0);
  // The target is not cleared again: the quad covers all of it and blending is off, so nothing of
  // the first picture remains.
  Colour(0.5f, 1, 0, 1);
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)),
                                             textures, 1)));
  p = Pixels(target, "drawer_image_tinted");
  // Pixel (40, 24) lies in texel (40 / 16, 24 / 16) = (2, 1), whose marker is 160, 100, 200. The
  // colour halves red to 80, keeps green and removes blue.
  const uint32_t texel = Marker(2, 1);
  EXPECT_TRUE(Near(Rgba(static_cast<uint8_t>(test::Channel(texel, 0) / 2),
                        static_cast<uint8_t>(test::Channel(texel, 1)), 0, 255),
                   At(p, 64, 40, 24)));
}

TEST_F(BasicDrawerGlTest, ARegionShowsThatPartOfTheImage) {
  Surface* target = Target(32, 32);
  Surface* image = Image(4, 4, Marker);
  ClearTo(0, 0, 0, 1);
  Colour(1, 1, 1, 1);
  Surface* textures[1] = {image};
  QglDrawRecord request =
      Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)), textures, 1);
  // The request carries a pointer to these values, so they have to live until Draw returns.
  // Starting at 0.5 with a width of 0.5 stretches columns 2 and 3 over 32 pixels: x = 4 falls in
  // column 2 and x = 28 in column 3.
  const float right_half[4] = {0.5f, 0.0f, 0.5f, 1.0f};  // u, v, width, height
  request.region = right_half;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  const std::vector<uint32_t> p = Pixels(target, "drawer_region");
  EXPECT_TRUE(Near(Marker(2, 0), At(p, 32, 4, 4)));
  EXPECT_TRUE(Near(Marker(3, 3), At(p, 32, 28, 28)));
}

TEST_F(BasicDrawerGlTest, BlendedImagesMixWithWhatIsThere) {
  Surface* target = Target(16, 16);
  Surface* white = Image(4, 4, [](int, int) { return 0xFFFFFFFF; });
  ClearTo(1, 0, 0, 1);
  context_->Enable(0);
  context_->SetBlendEquation(1, 1);
  // With these factors the source is weighted by its alpha and the target by one minus it.
  // Half-opaque blue over red gives 1 * 0.5 in both channels, about 128, and leaves green at 0.
  context_->SetBlendFactors(4, 5, 1, 5);
  Colour(0, 0, 1, 0.5f);
  Surface* textures[1] = {white};
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)),
                                             textures, 1)));
  context_->Disable(0);
  const std::vector<uint32_t> p = Pixels(target, "drawer_blend");
  const uint32_t mixed = At(p, 16, 8, 8);
  EXPECT_NEAR(128, test::Channel(mixed, 0), 2);
  EXPECT_NEAR(0, test::Channel(mixed, 1), 2);
  EXPECT_NEAR(128, test::Channel(mixed, 2), 2);
}

TEST_F(BasicDrawerGlTest, TwoImagesMultiply) {
  Surface* target = Target(16, 16);
  Surface* first = Image(4, 4, [](int, int) { return Rgba(255, 128, 64, 255); });
  // White on the left keeps the first image as it is, so the right half shows the multiplication
  // alone: 255 * 0 = 0, 128 * 255 / 255 = 128 and 64 * 128 / 255 = 32.
  Surface* second = Image(
      4, 4, [](int x, int) { return x < 2 ? Rgba(255, 255, 255, 255) : Rgba(0, 255, 128, 255); });
  ClearTo(0, 0, 0, 1);
  Colour(1, 1, 1, 1);
  Surface* textures[2] = {first, second};
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)),
                                             textures, 2)));
  // A texel covers 4 pixels here, so x = 2 is in column 0 and x = 13 in column 3, well away from
  // the change between columns 1 and 2.
  const std::vector<uint32_t> p = Pixels(target, "drawer_dual");
  EXPECT_TRUE(Near(Rgba(255, 128, 64, 255), At(p, 16, 2, 8)));
  EXPECT_TRUE(Near(Rgba(0, 128, 32, 255), At(p, 16, 13, 8)));
  EXPECT_TRUE(drawer_->HasProgram(BasicDrawer::kDualImageFp));
}

// An opaque 4 x 4 square in the middle of a transparent 16 x 16 image.
uint32_t Square(int x, int y) {
  return (x >= 6 && x < 10 && y >= 6 && y < 10) ? Rgba(0, 255, 0, 255) : kClear;
}

TEST_F(BasicDrawerGlTest, TheShadowFallsBelowRightAndTheImageIsDrawnOverIt) {
  Surface* target = Target(64, 64);
  Surface* image = Image(16, 16, Square);
  ClearTo(1, 1, 1, 1);
  // Blending has to be on, because the transparent texels around the square would otherwise
  // replace the white target and the shadow.
  context_->Enable(0);
  context_->SetBlendEquation(1, 1);
  context_->SetBlendFactors(4, 5, 1, 5);
  Colour(1, 1, 1, 1);
  const float shadow[4] = {0, 0, 0, 1};
  Surface* textures[1] = {image};
  QglDrawRecord request =
      Request(QglDrawRecord::kShadowedImage, Stream(StripQuad(-1, -1, 1, 1)), textures, 1);
  request.shadowColor = shadow;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  context_->Disable(0);
  const std::vector<uint32_t> p = Pixels(target, "drawer_shadow");
  // Each texel covers 4 x 4 pixels: the square is pixels 24..39.
  EXPECT_EQ(Rgba(0, 255, 0, 255), At(p, 64, 30, 30)) << "the image over its shadow";
  // Pixel 42 is texel 10, just past the square's last texel 9, so darkness there can only come
  // from the shadow. The bound is loose and asks for a clear darkening of white, not for full
  // black.
  EXPECT_LT(test::Channel(At(p, 64, 42, 42), 0), 200) << "shadow two texels down-right";
  EXPECT_EQ(0xFFFFFFFFu, At(p, 64, 20, 20)) << "nothing up-left of the square";
  EXPECT_EQ(0xFFFFFFFFu, At(p, 64, 60, 4));
}

TEST_F(BasicDrawerGlTest, EmbossingKeepsFlatAreasAndLightsEdges) {
  Surface* target = Target(64, 64);
  // Dark left half, bright right half: a step up facing the light.
  Surface* image = Image(
      16, 16, [](int x, int) { return x < 8 ? Rgba(60, 60, 60, 255) : Rgba(180, 180, 180, 255); });
  ClearTo(0, 0, 0, 1);
  Colour(1, 1, 1, 1);
  Surface* textures[1] = {image};
  // No shadow colour is given, as this kind does not need one.
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kEmbossedImage,
                                             Stream(StripQuad(-1, -1, 1, 1)), textures, 1)));
  const std::vector<uint32_t> p = Pixels(target, "drawer_emboss");
  EXPECT_TRUE(Near(Rgba(60, 60, 60, 255), At(p, 64, 10, 30)));
  EXPECT_TRUE(Near(Rgba(180, 180, 180, 255), At(p, 64, 52, 30)));
  // Texel 8 rises from texel 7: it faces the light and brightens; texel 7
  // is as flat as texel 6 before it.
  EXPECT_TRUE(Near(Rgba(60, 60, 60, 255), At(p, 64, 30, 30)));
  // At 4 pixels a texel, x = 34 is texel 8 and x = 30 is texel 7. Without the lit edge this pixel
  // would read 180 like the flat area at x = 52.
  EXPECT_GT(test::Channel(At(p, 64, 34, 30), 0), 230);
  EXPECT_TRUE(drawer_->HasProgram(BasicDrawer::kEmbossFp));
  // Programs are made when a routine first needs them, so embossing alone leaves the shadow
  // program unmade.
  EXPECT_FALSE(drawer_->HasProgram(BasicDrawer::kShadowFp));
}

TEST_F(BasicDrawerGlTest, LinesAreDrawnBetweenTheirVertexPairs) {
  Surface* target = Target(32, 32);
  ClearTo(0, 0, 0, 1);
  Colour(1, 0, 0, 1);
  // One horizontal line across the middle row and one vertical one.
  const std::vector<test::TexturedVertex> lines = {{-1, 1.0f / 32, 0, 0},
                                                   {1, 1.0f / 32, 0, 0},
                                                   {-1.0f / 32 * 17, 1, 0, 0},
                                                   {-1.0f / 32 * 17, -1, 0, 0}};
  // The vertices aim at pixel centres, which are 2 / 32 apart: y = 1 / 32 is the centre of row 15
  // from the top, and x = -17 / 32 is the centre of column 7. A line on a pixel boundary could
  // fall to either side.
  QglDrawRecord request = Request(QglDrawRecord::kLines, Stream(lines), nullptr, 0);
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  const std::vector<uint32_t> p = Pixels(target, "drawer_lines");
  int red_in_row = 0;
  int red_in_column = 0;
  for (int x = 0; x < 32; ++x) red_in_row += At(p, 32, x, 15) == kRed ? 1 : 0;
  for (int y = 0; y < 32; ++y) red_in_column += At(p, 32, 7, y) == kRed ? 1 : 0;
  // The two missing pixels allowed leave room for how a line's ends are rasterised. The crossing
  // pixel is red for both lines and counts in both sums.
  EXPECT_GE(red_in_row, 30);
  EXPECT_GE(red_in_column, 30);
  EXPECT_EQ(kBlack, At(p, 32, 3, 3));
}

TEST_F(BasicDrawerGlTest, TheProgressSignalRunsWithItsTextureOffset) {
  Surface* target = Target(32, 8);
  // A signal image of two stripes.
  Surface* signal =
      Image(4, 4, [](int x, int) { return x < 2 ? Rgba(255, 255, 0, 255) : Rgba(0, 0, 255, 255); });
  ClearTo(0, 0, 0, 1);
  Colour(1, 1, 1, 1);
  Surface* textures[1] = {signal};
  // A local drawer with programs of its own. It is destroyed when the test body ends, before
  // TearDown.
  ProgressSignalDrawer drawer;
  QglDrawRecord request =
      Request(QglDrawRecord::kPlain, Stream(StripQuad(-1, -1, 1, 1)), textures, 1);
  // In the image's own terms (the drawer scales them onto the padded
  // texture), a scale of 1 shows the image once; moving by half of it
  // starts at the blue stripe.
  const float uv[4] = {0.5f, 0.0f, 1.0f, 1.0f};
  request.region = uv;
  ASSERT_EQ(kDrawerOk, drawer.Draw(request));
  const std::vector<uint32_t> p = Pixels(target, "progress_signal");
  printf("\n");
  // With an offset of 0.5, pixel 4 reads u = 0.5 + 4.5 / 32 = 0.64 and pixel 12 reads 0.5 + 12.5 /
  // 32 = 0.89. Both are past the middle of the image, in the blue stripe. An ignored offset would
  // give yellow at both.
  EXPECT_EQ(Rgba(0, 0, 255, 255), At(p, 32, 4, 4));
  EXPECT_EQ(Rgba(0, 0, 255, 255), At(p, 32, 12, 4));
  ASSERT_NE(nullptr, drawer.GetPrograms());
  // The handles show that the compiled program really has both parameters, and a count of 0 shows
  // that no write to the offset was lost.
  EXPECT_NE(nullptr, drawer.GetPrograms()->vertex_binding.uv_offset.GetHandle());
  EXPECT_NE(nullptr, drawer.GetPrograms()->vertex_binding.uv_scale.GetHandle());
  EXPECT_EQ(0u, drawer.GetPrograms()->vertex_binding.uv_offset.GetDroppedWrites());
}

}  // namespace
}  // namespace qel
