// The background-layer program pairs on the GPU stand-in (llvmpipe): what
// GL finds in each program is exactly its binding's table, and each pair
// draws what its source says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/background_image_bindings.h"
#include "framework/effects/params/bindings/cube_map_bindings.h"
#include "framework/effects/params/bindings/rect2env_bindings.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/program_store.h"
#include "tests/framework/effects/params/bindings/gl_program_interface.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Expected;
using test::Interface;
using test::Near;
using test::Rgba;

// Creates the three background-layer program pairs in a real GL context, compares what GL finds in
// them with the binding tables, then draws each pair into a small target and reads pixels back. A
// drawing test creates its instances once, and for each draw it picks a target, clears it, sets
// parameters on the bindings and calls Draw, which binds the pair and so needs the parameters set
// beforehand. The textures are split into a left and a right half, so a pixel's colour tells which
// part was sampled. TearDown validates the pipelines that the draws put together.
constexpr uint32_t kStrip = 0x0C000000;
// The low byte is red and the high byte alpha: kBlue, 0xFFFF0000, has R 0, G 0, B 255 and A 255.
constexpr uint32_t kRed = 0xFF0000FF;  // bytes R, G, B, A
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

class EnvLayerProgramsGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    // Layout 2 takes four floats per vertex, as in kUnitQuad; layout 23 takes two four-float
    // attributes, as in the eight-float rows of the cube face.
    QglVertexLayout::Lookup(&quad_layout_, context_->LayoutCache(), 2, 0);
    QglVertexLayout::Lookup(&face_layout_, context_->LayoutCache(), 23, 0);
  }
  void TearDown() override {
    size_t count = 0;
    std::string log;
    // Only reports on failure, so the layouts are still released and the base teardown still runs.
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
    quad_layout_ = nullptr;
    face_layout_ = nullptr;
    GlFrameTest::TearDown();
  }

  // A w x h texture whose left half is `left` and right half `right`.
  SharedRef<QglTexture> Halves(int32_t w, int32_t h, uint32_t left, uint32_t right) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(w, h, 4, 1, 0);
    const uint32_t row = texture->GetStore()->GetRowLength();
    // Rows are spaced by the store's row length, not by w, and any columns past w stay 0. With a
    // row length of 16, texel (3, 1) is at 16 * 1 + 3 = 19.
    std::vector<uint32_t> texels(size_t{row} * h, 0);
    for (int32_t y = 0; y < h; ++y) {
      // With w = 16, columns 0 to 7 are left. An odd width gives the extra column to the right
      // half: w = 5 splits into 2 and 3.
      for (int32_t x = 0; x < w; ++x) texels[size_t{row} * y + x] = x < w / 2 ? left : right;
    }
    // The upload is expected to return 1, unlike the device calls in Draw, which return 0 on
    // success.
    EXPECT_EQ(1, texture->UploadLevel(0, w, h, 4, 0, texels.data()));
    return texture;
  }
  SharedRef<QglTexture> Solid(int32_t w, int32_t h, uint32_t word) {
    return Halves(w, h, word, word);
  }

  // Binds the pair, streams the vertices and draws them as one strip.
  void Draw(VertexProgramInstance* vertex, FragmentProgramInstance* fragment,
            const void* vertices, uint32_t count) {
    vertex->Bind();
    fragment->Bind();
    // Only the pointer is handed over here, so the caller's vertex array has to outlive the draw
    // below.
    ASSERT_EQ(0, Gpu().SetVertexStream(context_->GetGpuContext(), 0, vertices));
    EXPECT_EQ(0, context_->DrawIndexed(kStrip, 0, count));
    fragment->Unbind();
    vertex->Unbind();
  }

  SharedRef<QglVertexLayout> quad_layout_;
  SharedRef<QglVertexLayout> face_layout_;
};

// (x, y, u, v) of the unit quad's corners, as a strip.
constexpr float kUnitQuad[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};

TEST_F(EnvLayerProgramsGlTest, EachProgramDeclaresExactlyItsBindingsTable) {
  Rect2envVpBinding rect_vp;
  Rect2envFpBinding rect_fp;
  BackgroundImageVpBinding image_vp;
  BackgroundImageFpBinding image_fp;
  CubeMapVpBinding cube_vp;
  CubeMapFpBinding cube_fp;
  // Declared after the bindings they point to, so they are destroyed before them.
  VertexProgramInstance rect_v(&rect_vp), image_v(&image_vp), cube_v(&cube_vp);
  FragmentProgramInstance rect_f(&rect_fp), image_f(&image_fp), cube_f(&cube_fp);
  CreateProgramPairDefault(&rect_v, context_, quad_layout_);
  CreateProgramPairDefault(&image_v, context_, quad_layout_);
  CreateProgramPairDefault(&cube_v, context_, face_layout_);
  for (FragmentProgramInstance* f : {&rect_f, &image_f, &cube_f}) f->CreateDefault(context_);

  struct Case {
    const char* path;
    SharedRef<ShaderProgramRecord> record;
    std::vector<std::string> expected;
  };
  // Not static, because it holds the records of the instances created above, which exist only in
  // this run.
  const Case kCases[] = {
      {"rect2env.vp", rect_v.GetRecord(), Expected<Rect2envVpBinding>({"i:data:0"})},
      {"rect2env.fp", rect_f.GetRecord(), Expected<Rect2envFpBinding>({})},
      {"background_image.vp", image_v.GetRecord(),
       Expected<BackgroundImageVpBinding>({"i:in_pos:0"})},
      {"background_image.fp", image_f.GetRecord(),
       Expected<BackgroundImageFpBinding>({})},
      {"cube_map.vp", cube_v.GetRecord(),
       Expected<CubeMapVpBinding>({"i:in_pos:0", "i:in_tex0:3"})},
      {"cube_map.fp", cube_f.GetRecord(), Expected<CubeMapFpBinding>({})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(c.record) << "the program compiles and registers";
    EXPECT_EQ(c.expected, Interface(c.record));
  }
  // Every row found: the bindings hold a handle for each.
  for (const ShaderBinding* b : std::initializer_list<const ShaderBinding*>{
           &rect_fp, &image_vp, &image_fp, &cube_vp, &cube_fp}) {
    SCOPED_TRACE(b->ProgramPath());
    EXPECT_NE(nullptr, b->program_record);
  }
  // Row 2 of rect2env.fp is Previous, whose sampler GL must report on unit 4. Row 1 of
  // cube_map.vp, checked below, is MVP.
  EXPECT_NE(nullptr, rect_fp.ParamAt(2).GetHandle());
  EXPECT_EQ(4, rect_fp.ParamAt(2).GetResourceIndex());
  EXPECT_NE(nullptr, cube_vp.ParamAt(1).GetHandle());
}

TEST_F(EnvLayerProgramsGlTest, TheBackgroundImagePlacesAndMapsItsImage) {
  BackgroundImageVpBinding vp;
  BackgroundImageFpBinding fp;
  VertexProgramInstance vertex(&vp);
  FragmentProgramInstance fragment(&fp);
  CreateProgramPairDefault(&vertex, context_, quad_layout_);
  fragment.CreateDefault(context_);
  const Matrix4 ortho = Matrix4::Ortho(0, 1, 0, 1, 0, 1);
  // The placement of the rectangle (0, 0) .. (0.5, 1): x scaled by a half.
  Matrix4 left_half = ortho;
  // Clip x is 2x - 1 for the unit quad. Halving the x column makes it x - 1, so the quad runs from
  // -1 to 0, the left half of the target, and the image is squeezed into it.
  left_half.SetColumn(0, ortho.Column(0) * 0.5f);

  struct Case {
    const char* name;
    Matrix4 mvp;
    // Offset in x and y, scale in z and w. With (0.5, 0, 0.5, 1), pixel 3 has u = 3.5 / 16 = 0.22,
    // which maps to 0.5 + 0.22 * 0.5 = 0.61, already in the green half.
    Vector4 uv;
    uint32_t left_pixel, right_pixel;  // at x 3 and x 12 of 16
  };
  const Case kCases[] = {
      {"the whole image over the whole target", ortho, Vector4(0, 0, 1, 1), kRed, kGreen},
      {"UVTransform offset and scale: the right half only", ortho, Vector4(0.5f, 0, 0.5f, 1),
       kGreen, kGreen},
      {"MVP places the quad on the left half", left_half, Vector4(0, 0, 1, 1), kRed, kBlue},
  };
  const SharedRef<QglTexture> image = Halves(16, 4, kRed, kGreen);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Surface* target = Target(16, 8);
    // Blue does not occur in the image, so a blue pixel is one the quad left uncovered, as the
    // third case expects at x 12.
    ClearTo(0, 0, 1, 1);
    vp.SetMVP(c.mvp);
    vp.SetUVTransform(c.uv);
    fp.SetColorMap(TextureSource{image, nullptr});
    Draw(&vertex, &fragment, kUnitQuad, 4);
    const std::vector<uint32_t> pixels = Pixels(target, "effects_background_image");
    // The image does not vary with y, so one row near each edge shows that the quad covers the
    // full height, whichever way up the target is read.
    for (int32_t y : {1, 6}) {
      EXPECT_TRUE(Near(c.left_pixel, At(pixels, 16, 3, y))) << "y " << y;
      EXPECT_TRUE(Near(c.right_pixel, At(pixels, 16, 12, y))) << "y " << y;
    }
  }
}

TEST_F(EnvLayerProgramsGlTest, ACubeFaceIsItsTextureTimesTheFaceColour) {
  CubeMapVpBinding vp;
  CubeMapFpBinding fp;
  VertexProgramInstance vertex(&vp);
  FragmentProgramInstance fragment(&fp);
  CreateProgramPairDefault(&vertex, context_, face_layout_);
  fragment.CreateDefault(context_);
  Surface* target = Target(8, 8);
  ClearTo(0, 0, 0, 1);
  // The corners are already in clip space, so the identity makes the face fill the target.
  vp.SetMVP(Matrix4::Identity());
  // Each colour channel has its own factor, so swapped channels would show: the left texel 200
  // gives 200, 100 and 50, the right texel 100 gives 100, 50 and 25.
  vp.SetColor(Vector4(1.0f, 0.5f, 0.25f, 1.0f));
  fp.SetTex(TextureSource{Halves(8, 8, Rgba(200, 200, 200, 255), Rgba(100, 100, 100, 255)),
                          nullptr});
  // Position (x, y, z, w) and (u, v, 0, 0) of the face's corners, clip-sized.
  const float face[4][8] = {{-1, -1, 0, 1, 0, 0, 0, 0},
                            {1, -1, 0, 1, 1, 0, 0, 0},
                            {-1, 1, 0, 1, 0, 1, 0, 0},
                            {1, 1, 0, 1, 1, 1, 0, 0}};
  Draw(&vertex, &fragment, face, 4);
  const std::vector<uint32_t> pixels = Pixels(target, "effects_cube_face");
  EXPECT_TRUE(Near(Rgba(200, 100, 50, 255), At(pixels, 8, 1, 4)));
  EXPECT_TRUE(Near(Rgba(100, 50, 25, 255), At(pixels, 8, 6, 4)));
}

TEST_F(EnvLayerProgramsGlTest, ScreenToEnvironmentReadsTheScreenWhereTheLookupSaysAndBlends) {
  Rect2envVpBinding vp;
  Rect2envFpBinding fp;
  VertexProgramInstance vertex(&vp);
  FragmentProgramInstance fragment(&fp);
  CreateProgramPairDefault(&vertex, context_, quad_layout_);
  fragment.CreateDefault(context_);

  struct Case {
    const char* name;
    // As a fraction of 255 this is the u at which the screen is read: 191 gives 0.75, column 11 of
    // 16 and green; 64 gives 0.25, column 4 and red. Both lie well away from the seam at column 8,
    // so filtering cannot mix the halves.
    uint8_t u8;       // the screen point's u in the lookup's first byte
    float blend;      // PreviousBlend in all lanes
    uint32_t expected;
  };
  const Case kCases[] = {
      {"no blend: the screen's right half", 191, 0.0f, kGreen},
      {"no blend: the screen's left half", 64, 0.0f, kRed},
      {"half and half with the previous map", 191, 0.5f, Rgba(0, 128, 128, 255)},
      {"all previous", 191, 1.0f, kBlue},
  };
  const SharedRef<QglTexture> screen = Halves(16, 16, kRed, kGreen);
  const SharedRef<QglTexture> previous = Solid(8, 8, kBlue);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Surface* target = Target(8, 8);
    // Clears alpha to 0 while every expected colour has alpha 255, so an undrawn pixel cannot
    // pass.
    ClearTo(0, 0, 0, 0);
    fp.SetSource(TextureSource{screen, nullptr});
    // One colour throughout, so all pixels of the target read the same screen point. The second
    // byte, 128, gives a v near the middle, which does not matter because the screen varies only
    // with u.
    fp.SetRect2SphereMap(TextureSource{Solid(8, 8, Rgba(c.u8, 128, 0, 255)), nullptr});
    fp.SetPrevious(TextureSource{previous, nullptr});
    // One texel of the 8 x 8 previous map. That map is solid blue, so the results depend on the
    // blend and do not show where the offset lands.
    fp.SetPreviousOffset(Vector2(1.0f / 8, 1.0f / 8));
    fp.SetPreviousBlend(Vector4(c.blend, c.blend, c.blend, c.blend));
    Draw(&vertex, &fragment, kUnitQuad, 4);
    const std::vector<uint32_t> pixels = Pixels(target, "effects_rect2env");
    // Samples the diagonal (0, 7), (3, 4), (7, 0), two opposite corners and the middle, all of
    // which must have the same colour.
    for (int32_t i : {0, 3, 7}) EXPECT_TRUE(Near(c.expected, At(pixels, 8, i, 7 - i))) << i;
  }
}

}  // namespace
}  // namespace qel
