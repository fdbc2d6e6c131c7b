// The panel and bubble programs on the GPU stand-in (llvmpipe): what GL
// finds in each program is exactly its binding's list, and each pair draws
// a nine-piece panel or a 19-point, 32-column bubble under the panel
// renderer's GPU state (face mode 1, depth test, no blending for opaque
// colours), covering its whole outline in the colour its source computes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/panel_program_set.h"
#include "framework/effects/params/objects/panel_mesh_set.h"
#include "framework/effects/params/objects/panel_vertex_functions.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/program_store.h"
#include "tests/framework/effects/params/bindings/gl_program_interface.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Interface;
using test::Near;
using test::Rgba;

// Primitive code handed to DrawIndexed for the shadow quad. kQuad lists its four corners in strip
// order, with no index data, so the code and that vertex order must be changed together.
constexpr uint32_t kStrip = 0x0C000000;
// Width and height of each target in pixels. With the [-1, 1] views used below, one unit is 16
// pixels and clip 0 falls on pixel edge 16, so clip x = 0.8 lands at 16 + 12.8 = 28.8. The pixel
// rectangles in the tests are worked out from this size and must be recomputed if it changes.
constexpr int32_t kSize = 32;

// The 19-point bubble profile: (cos t, 0.3 sin t), t from 90 down to -90
// degrees.
std::vector<Vector2> BubbleProfile() {
  std::vector<Vector2> points;
  // Both ends are included, so a step of 10 gives 180 / 10 + 1 = 19 points. The profile starts at
  // about (0, 0.3), passes (1, 0) at d = 0 and ends at about (0, -0.3), so both ends close on the
  // axis.
  for (int d = 90; d >= -90; d -= 10) {
    const float t = static_cast<float>(d) * 3.14159265f / 180.0f;
    points.emplace_back(std::cos(t), 0.3f * std::sin(t));
  }
  return points;
}

// Every test gets a freshly built program set and layouts, while the GL context is started once
// for the suite and shared. Tests draw into a Target, read it back with Pixels and judge it with
// Check.
class PanelProgramsGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    // The base goes first because the lines below already use context_, both for the layout cache
    // and for creating the programs.
    GlFrameTest::SetUp();
    panel_layout_ = MakePanelLayout();
    QglVertexLayout::Lookup(&bubble_layout_, context_->LayoutCache(), 23, 0);
    QglVertexLayout::Lookup(&quad_layout_, context_->LayoutCache(), 2, 0);
    set_ = UniqueForTest<PanelProgramSet>();
    PanelProgramSet &s = *set_;
    // Each vertex program is created against the layout of the vertices it will be fed, so these
    // lists follow the geometry: panel pieces, bubble grid, then the shadow quad. A program added
    // to the set needs a place in one of these lists, or in the fragment list, and a row in the
    // interface table. The lists hold 7 + 4 + 1 + 9 = 21 programs, as many as the table has rows.
    for (VertexProgramInstance *v :
         {&s.panel_glass_border.instance, &s.panel_glass_top.instance,
          &s.panel_opaque_border.instance, &s.panel_opaque_top.instance,
          &s.panel_glass_border_glowing.instance, &s.panel_opaque_wave_border.instance,
          &s.panel_opaque_wave_top.instance}) {
      CreateProgramPairDefault(v, context_, panel_layout_);
    }
    for (VertexProgramInstance *v :
         {&s.bubble_glass_vp.instance, &s.bubble_image_vp.instance, &s.bubble_opaque_vp.instance,
          &s.bubble_opaque_simple_vp.instance}) {
      CreateProgramPairDefault(v, context_, bubble_layout_);
    }
    CreateProgramPairDefault(&s.bubble_shadow_vp.instance, context_, quad_layout_);
    // Fragment programs read no vertex data, so they are created without a layout.
    for (FragmentProgramInstance *f :
         {&s.panel_glass.instance, &s.panel_opaque.instance, &s.panel_glass_glowing.instance,
          &s.panel_opaque_wave.instance, &s.bubble_glass_fp.instance, &s.bubble_image_fp.instance,
          &s.bubble_opaque_fp.instance, &s.bubble_opaque_simple_fp.instance,
          &s.bubble_shadow_fp.instance}) {
      f->CreateDefault(context_);
    }
  }
  void TearDown() override {
    size_t count = 0;
    std::string log;
    // Runs before the set is released, so the programs the test has drawn with still exist when
    // the pipelines are validated. A failure here is reported against the test that has just run,
    // along with the log text.
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
    // Undoes the face mode and the switch that PassState turns on, so neither is left set when the
    // test ends.
    context_->SetCullMode(0);
    context_->Disable(3);
    // The programs go before the layouts they were created with, and the base TearDown comes last
    // because the context is used until then.
    set_.reset();
    panel_layout_ = nullptr;
    bubble_layout_ = nullptr;
    quad_layout_ = nullptr;
    GlFrameTest::TearDown();
  }

  // Makes a 4 x 4 texture whose texels all hold the same word. Sampling it gives that colour
  // wherever the coordinates fall, so the expected colours in the tests do not depend on texture
  // coordinates or filtering.
  SharedRef<QglTexture> Solid(uint32_t word) {
    SharedRef<QglTexture> texture = SharedForTest<QglTextureRef>(allocator_);
    texture->InitFromPixels(4, 4, 4, 1, 0);
    // The buffer is sized by the store's row length, not by the width of 4, because rows may be
    // padded. With a row length of 8, for example, it holds 8 * 4 = 32 texels. A buffer of 16
    // would then be read past its end.
    const std::vector<uint32_t> texels(size_t{texture->GetStore()->GetRowLength()} * 4, word);
    EXPECT_EQ(1, texture->UploadLevel(0, 4, 4, 4, 0, texels.data()));
    return texture;
  }

  // The panel renderer's GPU state for an opaque group of a program kind.
  void PassState(int32_t kind) {
    context_->SetCullMode(1);
    context_->SetColorMask(1, 1, 1, 1);
    // The kind is the look index: 0 to 3 for panels, 4 to 7 for bubbles. Kind 6, the simple opaque
    // bubble, is the one drawn with this switch off. It is set in both branches, so the result
    // does not depend on the previous draw.
    if (kind == 6)
      context_->Disable(3);
    else
      context_->Enable(3);
    context_->SetDepthFunc(0xc00000, 3);
    context_->SetDepthWrite(1, 3);
    context_->Disable(0);
  }

  // The pixels of the target whose colour is near `expected` inside the
  // rectangle [x0, x1) x [y0, y1), and those not of the clear colour
  // outside the rectangle [ox0, ox1) x [oy0, oy1).
  struct Coverage {
    int inside_wrong = 0;
    int outside_drawn = 0;
  };
  static Coverage Check(const std::vector<uint32_t> &pixels, uint32_t expected, int x0, int y0,
                        int x1, int y1, int ox0, int oy0, int ox1, int oy1, uint32_t clear,
                        int tolerance = 3) {
    // The two counts are independent. A pixel that lies outside the first rectangle but inside the
    // second is not judged at all, which leaves room for partly covered edge pixels. An empty
    // first rectangle such as (0, 0, 0, 0) turns the colour check off, and a second rectangle as
    // large as the target turns the outside check off, whatever clear colour is passed.
    Coverage c;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const uint32_t p = At(pixels, kSize, x, y);
        if (x >= x0 && x < x1 && y >= y0 && y < y1 && !Near(expected, p, tolerance))
          ++c.inside_wrong;
        const bool out = x < ox0 || x >= ox1 || y < oy0 || y >= oy1;
        if (out && !Near(clear, p, 1)) ++c.outside_drawn;
      }
    }
    return c;
  }

  // Holds the bindings and the program instances together. The looks used by the tests contain
  // pointers into it, so they are valid only until TearDown resets it.
  std::unique_ptr<PanelProgramSet> set_;
  SharedRef<QglVertexLayout> panel_layout_;
  SharedRef<QglVertexLayout> bubble_layout_;
  SharedRef<QglVertexLayout> quad_layout_;
};

TEST_F(PanelProgramsGlTest, EachProgramDeclaresExactlyItsBindingsList) {
  PanelProgramSet &s = *set_;
  // Inputs shared by the border programs and the bubble programs that take a grid. The top
  // programs take a position alone.
  const std::vector<std::string> border = {"i:vin_pos:0", "i:vin_tex:3"};
  const std::vector<std::string> top = {"i:vin_pos:0"};
  struct Case {
    const char *path;
    SharedRef<ShaderProgramRecord> record;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"panel_glass_border.vp", s.panel_glass_border.instance.GetRecord(),
       test::Expected<decltype(s.panel_glass_border.binding)>(border)},
      {"panel_glass_top.vp", s.panel_glass_top.instance.GetRecord(),
       test::Expected<decltype(s.panel_glass_top.binding)>(top)},
      {"panel_glass.fp", s.panel_glass.instance.GetRecord(),
       test::Expected<decltype(s.panel_glass.binding)>({})},
      {"panel_opaque_border.vp", s.panel_opaque_border.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque_border.binding)>(border)},
      {"panel_opaque_top.vp", s.panel_opaque_top.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque_top.binding)>(top)},
      {"panel_opaque.fp", s.panel_opaque.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque.binding)>({})},
      {"panel_glass_border_glowing.vp", s.panel_glass_border_glowing.instance.GetRecord(),
       test::Expected<decltype(s.panel_glass_border_glowing.binding)>(border)},
      {"panel_glass_glowing.fp", s.panel_glass_glowing.instance.GetRecord(),
       test::Expected<decltype(s.panel_glass_glowing.binding)>({})},
      {"panel_opaque_wave_border.vp", s.panel_opaque_wave_border.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque_wave_border.binding)>(border)},
      {"panel_opaque_wave_top.vp", s.panel_opaque_wave_top.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque_wave_top.binding)>(top)},
      {"panel_opaque_wave.fp", s.panel_opaque_wave.instance.GetRecord(),
       test::Expected<decltype(s.panel_opaque_wave.binding)>({})},
      {"bubble_glass.vp", s.bubble_glass_vp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_glass_vp.binding)>(border, {"Height", "BackColorZRange"})},
      {"bubble_glass.fp", s.bubble_glass_fp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_glass_fp.binding)>({})},
      {"bubble_image.vp", s.bubble_image_vp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_image_vp.binding)>(border, {"Height", "BackColorZRange"})},
      {"bubble_image.fp", s.bubble_image_fp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_image_fp.binding)>({})},
      {"bubble_opaque.vp", s.bubble_opaque_vp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_opaque_vp.binding)>(border)},
      {"bubble_opaque.fp", s.bubble_opaque_fp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_opaque_fp.binding)>({})},
      {"bubble_opaque_simple.vp", s.bubble_opaque_simple_vp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_opaque_simple_vp.binding)>(border)},
      {"bubble_opaque_simple.fp", s.bubble_opaque_simple_fp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_opaque_simple_fp.binding)>({})},
      {"bubble_shadow.vp", s.bubble_shadow_vp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_shadow_vp.binding)>({"i:in_pos:0"})},
      {"bubble_shadow.fp", s.bubble_shadow_fp.instance.GetRecord(),
       test::Expected<decltype(s.bubble_shadow_fp.binding)>({})},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.path);
    // A missing record ends the whole test here, before Interface is given an empty reference, so
    // the rows after it are not examined.
    ASSERT_TRUE(c.record) << "the program compiles and registers";
    // This compares whole vectors, so a missing entry, an extra one or a different order fails,
    // not just a wrong name.
    EXPECT_EQ(c.expected, Interface(c.record));
  }
}

// ---- Panels
// ------------------------------------------------------------------

struct PanelDraw {
  const char *name;
  // Index given to both PanelLookAt and PassState.
  int32_t look;
  // Colour wanted over the inner part of the panel, the same for border and top, so a seam or a
  // gap between pieces shows up as a wrong pixel.
  uint32_t expected;
};

TEST_F(PanelProgramsGlTest, EveryPanelLookDrawsItsNinePiecesOverTheWholePanel) {
  PanelMeshSet meshes;
  meshes.Build(allocator_, 9, 6, 8);
  const SharedRef<QglTexture> image = Solid(Rgba(200, 100, 50, 255));
  // Pure blue, so any reflection that leaked into the result would lift the blue channel well
  // above the 13 expected from each look.
  const SharedRef<QglTexture> environment = Solid(Rgba(0, 0, 255, 255));
  // Lit colour 1 everywhere: white material, ambient 1, no diffuse, no
  // specular, no fresnel; so each look shows its base colour times Color.
  Matrix4 material = Matrix4::Identity();
  material.SetColumn(0, Vector4(1, 1, 1, 1));
  material.SetColumn(1, Vector4(0, 0, 1, 0));
  material.SetColumn(2, Vector4(0, 1, 0, 0));
  material.SetColumn(3, Vector4(0, 0, 0, 0));
  Matrix4 light_colours = Matrix4::Identity();
  light_colours.SetColumn(0, Vector4(1, 1, 1, 1));
  light_colours.SetColumn(1, Vector4(0, 0, 0, 0));
  light_colours.SetColumn(2, Vector4(1, 1, 1, 1));
  light_colours.SetColumn(3, Vector4(1, 1, 1, 1));
  Matrix4 light = Matrix4::Identity();
  light.SetColumn(0, Vector4(0, 0, 5, 1));
  Matrix4 fog = Matrix4::Identity();
  fog.SetColumn(0, Vector4(1, 0, 1, 0));  // no fog
  fog.SetColumn(1, Vector4(100, 1, 0, 0));
  const Vector4 colour(0.5f, 1.0f, 0.25f, 1.0f);
  const Vector4 wave(0.4f, 0.8f, 0.2f, 1.0f);
  // The panel is 1.6 x 1.2 round the origin; the view is [-1, 1]^2.
  const Matrix4 mvp = Matrix4::Ortho(-1, 1, -1, 1, -10, 10);

  // Channel by channel, the image gives 200 * 0.5 = 100, 100 * 1 = 100 and 50 * 0.25 = 12.5,
  // rounded to 13. The wave gives 0.4 * 0.5 * 255 = 51, 0.8 * 255 = 204 and 0.2 * 0.25 * 255 =
  // 12.75, also 13. The tolerance of 3 in Check absorbs the rounding.
  const PanelDraw kDraws[] = {
      {"glass: the background times Color", 0, Rgba(100, 100, 13, 255)},
      {"glowing glass without glow: the same", 1, Rgba(100, 100, 13, 255)},
      {"opaque: the image times Color", 2, Rgba(100, 100, 13, 255)},
      {"opaque wave: the wave colour times Color", 3, Rgba(51, 204, 13, 255)},
  };
  for (const PanelDraw &d : kDraws) {
    SCOPED_TRACE(d.name);
    const PanelLook look = set_->PanelLookAt(d.look);
    // Each look gets its own target and clear, so pixels from the previous look cannot hide a
    // piece that was not drawn.
    Surface *target = Target(kSize, kSize);
    ClearTo(0, 0, 0, 1);
    PassState(d.look);
    // Part 0 draws the rim with the border program and part 1 the middle with the top program.
    // Both use the same fragment program and accumulate in one target, which is read only after
    // the second part.
    for (int part = 0; part < 2; ++part) {
      const auto &vertex = part == 0 ? look.border : look.top;
      PanelVertexParams *v = vertex.params;
      v->SetMVP(mvp);
      v->SetWorldScaleHack(1.0f);
      v->SetEyePos(Vector4(0, 0, 10, 1));
      v->SetMaterialPack(material);
      v->SetPointLightPack2(light_colours);
      v->SetPointLightPack1(light);
      v->SetBackgroundRatio(Vector2(1, 1));
      v->SetView(Matrix4::Identity());
      vertex.instance->Bind();
      PanelFragmentParams *f = look.fragment.params;
      f->SetEnvMapDetail(TextureSource{environment, nullptr});
      f->SetColorMap(TextureSource{image, nullptr});
      f->SetBackground(TextureSource{image, nullptr});
      f->SetSpecularFactor(Vector4(0, 0, 0, 0));
      f->SetGlowColor(Vector4(0.7f, 1, 1, 1));
      look.fragment.instance->Bind();
      // The first two values are the panel's size and the last two their reciprocals, so all four
      // must change together. Half of 1.6 is 0.8, or 12.8 pixels either side of the centre. From
      // here on the values are set after Bind, and the draw has to pick them up: the expected
      // colours depend on the Color set below.
      v->SetSize(Vector4(1.6f, 1.2f, 1 / 1.6f, 1 / 1.2f));
      v->SetRoundness(Vector2(0, 1));
      v->SetBorderSize(Vector4(0.2f, 0.2f, 0.1f, 0));
      v->SetTransform(Matrix4::Identity());
      // The direction part is zero, so the strong glow colour set above must add nothing. That is
      // why look 1 expects the same colour as plain glass.
      v->SetBorderGlow(Vector4(0, 0, 1, 0));
      v->SetBorderPow(Vector2(1, 1));
      v->SetWaveCenterColor(wave);
      v->SetWaveEdgeColor(wave);
      v->SetWaveFogPack(fog);
      f->SetColor(colour);
      if (part == 0) {
        // Four corners and four edges, with the top in the second part, make up the nine pieces.
        // The pieces share one set of parameters, so none is set between the draws.
        for (const GridMesh &mesh : meshes.corners) mesh.Draw(context_);
        for (int e : {0, 2, 1, 3}) meshes.edges[e].Draw(context_);
      } else {
        meshes.top.Draw(context_);
      }
      look.fragment.instance->Unbind();
      vertex.instance->Unbind();
    }
    const std::vector<uint32_t> pixels = Pixels(target, "effects_panel_look");
    // The panel spans x 3.2 .. 28.8 and y 4.8 .. 27.2 pixels.
    const Coverage c = Check(pixels, d.expected, 4, 6, 28, 26, 3, 4, 29, 28, Rgba(0, 0, 0, 255));
    EXPECT_EQ(0, c.inside_wrong);
    EXPECT_EQ(0, c.outside_drawn);
  }
}

TEST_F(PanelProgramsGlTest, TheGlowingBorderAddsGlowColourWhereItFacesTheGlow) {
  PanelMeshSet meshes;
  meshes.Build(allocator_, 9, 6, 8);
  // Black is bound as both background and environment, and the target is cleared to black, so any
  // green that appears can come only from the glow colour.
  const SharedRef<QglTexture> black = Solid(Rgba(0, 0, 0, 255));
  const PanelLook look = set_->PanelLookAt(1);
  Surface *target = Target(kSize, kSize);
  ClearTo(0, 0, 0, 1);
  PassState(1);
  Matrix4 material = Matrix4::Identity();
  material.SetColumn(1, Vector4(0, 0, 1, 0));
  material.SetColumn(2, Vector4(0, 1, 0, 0));
  material.SetColumn(3, Vector4(0, 0, 0, 0));
  PanelVertexParams *v = look.border.params;
  v->SetMVP(Matrix4::Ortho(-1, 1, -1, 1, -10, 10));
  v->SetWorldScaleHack(1.0f);
  v->SetMaterialPack(material);
  // The same panel as in the test above, so its left and right edges are again at 3.2 and 28.8
  // pixels. Here every vertex parameter is set before Bind.
  v->SetSize(Vector4(1.6f, 1.2f, 1 / 1.6f, 1 / 1.2f));
  v->SetRoundness(Vector2(0, 1));
  v->SetBorderSize(Vector4(0.2f, 0.2f, 0.1f, 0));
  v->SetTransform(Matrix4::Identity());
  v->SetBorderGlow(Vector4(1, 0, 1, 0));  // towards +x, full amount
  v->SetBorderPow(Vector2(1, 0.0001f));
  look.border.instance->Bind();
  PanelFragmentParams *f = look.fragment.params;
  f->SetBackground(TextureSource{black, nullptr});
  f->SetEnvMapDetail(TextureSource{black, nullptr});
  f->SetGlowColor(Vector4(0, 1, 0, 1));
  f->SetColor(Vector4(1, 1, 1, 1));
  look.fragment.instance->Bind();
  meshes.edges[3].Draw(context_);  // the rim along x = +1
  meshes.edges[1].Draw(context_);  // the rim along x = -1
  look.fragment.instance->Unbind();
  look.border.instance->Unbind();
  const std::vector<uint32_t> pixels = Pixels(target, "effects_panel_glow");
  // Columns 27 and 4 lie just within the right and left edges, and row 16 is at mid height, away
  // from the corners, which are not drawn here. The two pixels sit on opposite rims, so together
  // they show that the glow depends on direction.
  EXPECT_TRUE(Near(Rgba(0, 255, 0, 255), At(pixels, kSize, 27, 16), 8)) << "the right rim glows";
  EXPECT_TRUE(Near(Rgba(0, 0, 0, 255), At(pixels, kSize, 4, 16), 2)) << "the left rim does not";
}

// ---- Bubbles
// -----------------------------------------------------------------

TEST_F(PanelProgramsGlTest, EveryBubbleLookDrawsTheWholeBubble) {
  const std::vector<Vector2> profile = BubbleProfile();
  // The count 19 is written out again in the mesh, the vertex function and the loops, so a profile
  // of another length must stop the test before its points are read.
  ASSERT_EQ(19u, profile.size());
  GridMesh mesh = GridMesh::Build(32, 19, bubble_layout_, allocator_);
  ASSERT_FALSE(mesh.IsEmpty());
  const BubbleProfileVertexFunction function(profile.data(), 19, 6);
  auto *out = static_cast<BubbleVertex *>(mesh.VertexData());
  // Profile points are the outer loop and columns the inner one, so vertex (i, j) lands at j * 32
  // + i. Column 5 of point 2, for example, is element 69. The loops write 32 * 19 = 608 vertices,
  // exactly the grid the mesh was built for.
  for (int32_t j = 0; j < 19; ++j) {
    for (int32_t i = 0; i < 32; ++i) *out++ = function.Compute(i, j, 32, 19);
  }
  // Comes after the last write and before the first draw, and covers all 608 vertices. The size
  // has to follow the grid, or part of the new data would go unannounced to the GPU.
  Gpu().NotifyCpuWrite(mesh.VertexData(), size_t{32} * 19 * sizeof(BubbleVertex));

  const SharedRef<QglTexture> image = Solid(Rgba(200, 100, 50, 255));
  const SharedRef<QglTexture> environment = Solid(Rgba(0, 0, 255, 255));
  const Matrix4 mvp = Matrix4::Ortho(-1, 1, -1, 1, -10, 10);
  // Radius 0.9, height 1.2: the outline is |y| <= 0.6 sqrt(1 - (x / 0.9)^2).
  Matrix4 transform = Matrix4::Identity();
  transform.SetColumn(0, Vector4(0.9f, 0, 0, 0));
  // The profile reaches 0.3 up and down, so a scale of 2 gives the half height of 0.6, while the
  // unit radius becomes 0.9.
  transform.SetColumn(1, Vector4(0, 2, 0, 0));
  transform.SetColumn(2, Vector4(0, 0, 0.9f, 0));
  // For a pure scale the inverse transpose is just the reciprocals: 1 / 0.9, 1 / 2 and 1 / 0.9. It
  // must be kept in step with transform, or normals would no longer be perpendicular to the
  // stretched surface.
  Matrix4 inverse_transpose = Matrix4::Identity();
  inverse_transpose.SetColumn(0, Vector4(1 / 0.9f, 0, 0, 0));
  inverse_transpose.SetColumn(1, Vector4(0, 0.5f, 0, 0));
  inverse_transpose.SetColumn(2, Vector4(0, 0, 1 / 0.9f, 0));
  const Vector4 back(0.1f, 0.9f, 0.3f, 1);

  struct Case {
    const char *name;
    int32_t look;  // 4 .. 6, or 7 for the image pair
    float diffuse;
    // The cases use two settings: (2, 1), with which the image or background is expected, and (-1,
    // 100), with which the back colour is expected over the whole band. That colour is 0.1, 0.9
    // and 0.3 times 255, rounded to 26, 230 and 77.
    Vector2 back_range;
    uint32_t expected;  // over the centre band
  };
  const Case kCases[] = {
      {"opaque: the image", 5, 0, Vector2(2, 1), Rgba(200, 100, 50, 255)},
      {"opaque: the back colour over its band", 5, 0, Vector2(-1, 100), Rgba(26, 230, 77, 255)},
      {"opaque, lit head on: the outside faces the eye", 5, 1, Vector2(2, 1),
       Rgba(200, 100, 50, 255)},
      {"opaque simple: the image", 6, 0, Vector2(2, 1), Rgba(200, 100, 50, 255)},
      {"opaque simple: the back colour", 6, 0, Vector2(-1, 100), Rgba(26, 230, 77, 255)},
      {"glass: the background", 4, 0, Vector2(2, 1), Rgba(200, 100, 50, 255)},
      {"image: the image", 7, 0, Vector2(2, 1), Rgba(200, 100, 50, 255)},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    BubbleLook look = set_->BubbleLookAt(c.look);
    // BubbleLookAt is called with 7 as well, but its result is replaced whole by the image pair,
    // taken straight from the set. PassState still receives 7 and treats it like every kind other
    // than 6.
    if (c.look == 7) {
      look = {{&set_->bubble_image_vp.binding, &set_->bubble_image_vp.instance},
              {&set_->bubble_image_fp.binding, &set_->bubble_image_fp.instance}};
    }
    Surface *target = Target(kSize, kSize);
    ClearTo(0, 0, 0, 1);
    PassState(c.look);
    Matrix4 material = Matrix4::Identity();
    material.SetColumn(0, Vector4(1, 1, 1, 1));
    material.SetColumn(1, Vector4(c.diffuse, 0, 1, 0));
    material.SetColumn(2, Vector4(0, 1, 0, 0));
    material.SetColumn(3, Vector4(0, 0, 0, 0));
    BubbleVertexParams *v = look.vertex.params;
    v->SetMVP(mvp);
    v->SetEyePos(Vector4(0, 0, 10, 1));
    v->SetMaterialPack(material);
    // Ambient and diffuse add up to 1. With diffuse 0 the surface has full colour at any angle,
    // and with diffuse 1 the ambient is black, so colour can come only from the light.
    v->SetAmbientColor(Vector4(1 - c.diffuse, 1 - c.diffuse, 1 - c.diffuse, 1));
    v->SetDiffuseColor(Vector4(1, 1, 1, 1));
    v->SetLightPos(Vector4(0, 0, 100, 0));
    v->SetBackgroundRatio(Vector2(1, 1));
    v->SetView(Matrix4::Identity());
    v->SetBackColorZRange(c.back_range);
    look.vertex.instance->Bind();
    BubbleFragmentParams *f = look.fragment.params;
    f->SetEnvMapDetail(TextureSource{environment, nullptr});
    f->SetColorMap(TextureSource{image, nullptr});
    f->SetBackground(TextureSource{image, nullptr});
    f->SetSpecularFactor(Vector4(0, 0, 0, 0));
    look.fragment.instance->Bind();
    v->SetTransform(transform);
    v->SetTransformInverseTranspose(inverse_transpose);
    // The lowest y of the profile and the reciprocal of its height, in mesh units before the
    // transform doubles them. They suffice to map y to 0 .. 1: (-0.3 + 0.3) / 0.6 = 0 at the
    // bottom and (0.3 + 0.3) / 0.6 = 1 at the top.
    v->SetHeight(Vector2(-0.3f, 1 / 0.6f));
    f->SetAlpha(1.0f);
    f->SetBackColor(back);
    mesh.Draw(context_);
    look.fragment.instance->Unbind();
    look.vertex.instance->Unbind();
    const std::vector<uint32_t> pixels = Pixels(target, "effects_bubble_look");
    // The centre: x 16 +- 2, y 16 +- 2. Lit by a light at the eye, the
    // outside is at full colour where it faces the eye (back faces would be
    // black) and darkens towards the rim.
    const bool lit = c.diffuse > 0;
    // The outside rectangle is the whole target, so only the colour count matters here. The lit
    // case has a tolerance of 24 because shading already falls off slightly within two pixels of
    // the centre.
    const Coverage centre =
        Check(pixels, c.expected, 14, 14, 18, 18, 0, 0, kSize, kSize, 0, lit ? 24 : 3);
    EXPECT_EQ(0, centre.inside_wrong);
    // The lit bubble is left out because it has no single colour over the wider band.
    if (!lit) {
      // The whole band |x| < 0.7, |y| < 0.3 in clip space is covered, and
      // nothing is drawn beyond the outline (|x| > 0.95 or |y| > 0.65).
      const Coverage band =
          Check(pixels, c.expected, 6, 12, 26, 20, 0, 5, kSize, 27, Rgba(0, 0, 0, 255));
      EXPECT_EQ(0, band.inside_wrong);
      EXPECT_EQ(0, band.outside_drawn);
      // The empty first rectangle leaves only the outside check, here for columns 0 and 31. The
      // bubble spans 1.6 to 30.4 pixels across, so both must be clear.
      const Coverage sides =
          Check(pixels, c.expected, 0, 0, 0, 0, 1, 0, 31, kSize, Rgba(0, 0, 0, 255));
      EXPECT_EQ(0, sides.outside_drawn);
    }
  }
}

// The shadow pair belongs to no look, so this test sets its parameters through the bindings by row
// name and draws a quad of its own instead of a mesh.
TEST_F(PanelProgramsGlTest, TheShadowIsItsLevelColourWhereItsTextureCovers) {
  BubbleShadowVpBinding &vp = set_->bubble_shadow_vp.binding;
  BubbleShadowFpBinding &fp = set_->bubble_shadow_fp.binding;
  Surface *target = Target(kSize, kSize);
  ClearTo(0, 0, 0, 1);
  context_->SetCullMode(0);
  // Maps the unit square onto the whole target, so the quad covers all 32 x 32 pixels and the
  // check below needs no margin.
  const Matrix4 mvp = Matrix4::Ortho(0, 1, 0, 1, -1, 1);
  vp.Param<BubbleShadowVpBinding::Row("MVP")>().Set(mvp.m);
  const float scale = 1.0f;
  vp.Param<BubbleShadowVpBinding::Row("WorldScaleHack")>().Set(&scale);
  const float level[4] = {0.2f, 0.4f, 0.6f, 0.0f};
  fp.Param<BubbleShadowFpBinding::Row("ShadowLevel")>().Set(level);
  // The texture is black with full alpha, so the colour read back has to come from ShadowLevel:
  // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
  fp.Param<BubbleShadowFpBinding::Row("ShadowTex")>().Set(Solid(Rgba(0, 0, 0, 255)), nullptr);
  // Each vertex is x, y followed by a texture coordinate equal to it. Its four floats have to
  // agree with quad_layout_, which the vertex program was created with.
  static constexpr float kQuad[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  set_->bubble_shadow_vp.instance.Bind();
  set_->bubble_shadow_fp.instance.Bind();
  ASSERT_EQ(0, Gpu().SetVertexStream(context_->GetGpuContext(), 0, kQuad));
  EXPECT_EQ(0, context_->DrawIndexed(kStrip, 0, 4));
  set_->bubble_shadow_fp.instance.Unbind();
  set_->bubble_shadow_vp.instance.Unbind();
  const std::vector<uint32_t> pixels = Pixels(target, "effects_bubble_shadow");
  const Coverage c =
      Check(pixels, Rgba(51, 102, 153, 255), 0, 0, kSize, kSize, 0, 0, kSize, kSize, 0);
  EXPECT_EQ(0, c.inside_wrong);
}

}  // namespace
}  // namespace qel
