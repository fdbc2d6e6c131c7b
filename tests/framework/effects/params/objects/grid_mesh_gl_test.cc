// A grid mesh drawn for real (llvmpipe) with back faces culled: the joined
// strip keeps every band's winding, so the whole square is covered.
#include <gtest/gtest.h>

#include <vector>

#include "framework/effects/params/bindings/cube_map_bindings.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

// The GL context is started once for the whole suite and stopped after its last test; the frame
// state is handled for each test by the base fixture.
class GridMeshGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void TearDown() override {
    // The test ends with mode 2 set, so culling is put back to 0 while the context is still there,
    // before the base fixture takes it down.
    context_->SetCullMode(0);
    GlFrameTest::TearDown();
  }
};

TEST_F(GridMeshGlTest, ASixtyFourBySixtyFourGridUnderFaceModeOneCoversItsSquare) {
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context_->LayoutCache(), 23, 0);
  GridMesh mesh = GridMesh::Build(64, 64, layout, allocator_);
  ASSERT_FALSE(mesh.IsEmpty());
  mesh.FillVertices(WaveVertexFunction());

  CubeMapVpBinding vp;
  CubeMapFpBinding fp;
  VertexProgramInstance vertex(&vp);
  FragmentProgramInstance fragment(&fp);
  CreateProgramPairDefault(&vertex, context_, layout);
  fragment.CreateDefault(context_);

  // (u, v) in [0, 1] onto the clip square [-0.5, 0.5].
  const Matrix4 place = Matrix4::FromColumns(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                             Vector4(0, 0, 1, 0), Vector4(-0.5f, -0.5f, 0, 1));
  // Scale 1 and an offset of -0.5 keep the square at half the width of clip space, which leaves a
  // black border to check as well.
  vp.SetMVP(place);
  vp.SetColor(Vector4(0, 1, 0, 1));
  SharedRef<QglTexture> white = SharedForTest<QglTextureRef>(allocator_);
  white->InitFromPixels(4, 4, 4, 1, 0);
  // Sized by the store's row length and not by the width of 4, since the upload is given no source
  // row length and the stored rows may be longer. All bits set makes white, which leaves the green
  // vertex colour as the one to expect.
  const std::vector<uint32_t> texels(size_t{white->GetStore()->GetRowLength()} * 4, 0xFFFFFFFF);
  ASSERT_EQ(1, white->UploadLevel(0, 4, 4, 4, 0, texels.data()));
  fp.SetTex(TextureSource{white, nullptr});
  // Face mode 1 keeps every band, mode 2 culls every band: all of them are
  // wound the same way.
  struct Case {
    uint32_t face_mode;
    bool covered;
  };
  // Mode 2 is the counter-check. If culling did nothing, mode 1 would still pass, but the square
  // would then show up under mode 2 as well.
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.face_mode);
    Surface* target = Target(32, 32);
    ClearTo(0, 0, 0, 1);
    // Set after clearing and before drawing, so each round uses its own mode and starts on a black
    // target.
    context_->SetCullMode(c.face_mode);
    vertex.Bind();
    fragment.Bind();
    mesh.Draw(context_);
    fragment.Unbind();
    vertex.Unbind();
    const std::vector<uint32_t> pixels = Pixels(target, "effects_grid_culled");
    int wrong = 0;
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 32; ++x) {
        // Clip -0.5 to 0.5 on 32 pixels runs from (−0.5 + 1) / 2 * 32 = 8 up to 24, with 24 itself
        // outside.
        const bool inside = c.covered && x >= 8 && x < 24 && y >= 8 && y < 24;
        const uint32_t expected = inside ? test::Rgba(0, 255, 0, 255) : test::Rgba(0, 0, 0, 255);
        // Wrong pixels are counted and checked once, so a missing band gives one failure and not
        // hundreds.
        if (!test::Near(expected, At(pixels, 32, x, y))) ++wrong;
      }
    }
    EXPECT_EQ(0, wrong);
  }
  size_t count = 0;
  std::string log;
  // Asks the driver for its view of the program pipelines that were used, with its log as the
  // failure text.
  EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
}

}  // namespace
}  // namespace qel
