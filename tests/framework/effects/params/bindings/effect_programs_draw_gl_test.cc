// The particle, globe and page-turn program pairs drawn on the GPU stand-in
// (llvmpipe): each reads back as its source says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "framework/effects/params/bindings/earth_bindings.h"
#include "framework/effects/params/bindings/page_turn_program_set.h"
#include "framework/effects/params/bindings/particle_program_set.h"
#include "framework/effects/params/objects/earth_globe.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "tests/framework/effects/params/bindings/effect_programs_gl_fixture.h"

namespace qel {
namespace {

using test::Columns;
using test::Near;
using test::Rgba;

// What a pixel reads back as where nothing was drawn, since each target is cleared to four zeros
// first.
constexpr uint32_t kClear = 0x00000000;
// Stands for the reciprocal of a zero-length focus range.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Shared by the particle, globe and page tests, which take the same path: create the programs,
// clear a target, set the parameters, draw, then read single pixels back and compare them through
// Near.
class EffectProgramsDrawGlTest : public test::EffectProgramsGlTest {
 protected:
  void SetUp() override {
    EffectProgramsGlTest::SetUp();
    context_->Disable(0);
  }
  // A 1 x 1 texture of four half floats.
  SharedRef<QglTexture> HalfTexel(const Vector4& value) {
    const Half4 texel = PackHalf4(value);
    SharedRef<QglTexture> texture;
    CreateEffectTextureHalf4(&texture, allocator_, 1, 1, &texel, 0, 0);
    return texture;
  }
};

// ---- Particles ----------------------------------------------------------------------------

struct ParticleCase {
  const char* name;
  // 0 asks for the main pass and 1 for the glare pass. Together with global_align it decides which
  // pair ChoosePasses hands back.
  int32_t selector;
  float global_align;
  // Given apart from focus and not computed from it, so that a case can hand in the infinities
  // that a division by a zero length gives.
  Vector2 ranges_rcp;
  Vector4 focus;
};

// Every case should paint the same four sprites, whichever pair is chosen and even with infinite
// reciprocals, so one set of pixel checks serves them all.
TEST_F(EffectProgramsDrawGlTest, FourParticlesDrawFourInstancedSpritesInEveryChosenPass) {
  ParticleProgramSet set;
  set.CreatePrograms(context_, particle_layout_, corner_layout_);
  // Four particles along a 32 x 8 target, each a 4 x 4 sprite.
  const float particles[4][4] = {{4, 4, 0, 0.5f}, {12, 4, 0, 0.5f}, {20, 4, 0, 0.5f},
                                 {28, 4, 0, 0.5f}};
  // Two triangles that cover the unit square and share the diagonal from (0, 0) to (1, 1). The six
  // vertices are reused for each particle.
  const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
  const ParticleCase kCases[] = {
      {"main pass, camera plane mixed in by GlobalAlign 0", 0, 0.0f, Vector2(1, 1),
       Vector4(0, 0, 100, 200)},
      {"main pass, front-facing program", 0, 1.0f, Vector2(1, 1), Vector4(0, 0, 100, 200)},
      {"glare pass", 1, 0.0f, Vector2(1, 1), Vector4(0, 0, 100, 200)},
      {"zero-length focus ranges: infinite reciprocals stay finite", 0, 0.0f,
       Vector2(-kInfinity, kInfinity), Vector4(0, 0, 0, 0)},
      {"infinite reciprocals with the particles inside the near range", 0, 0.0f,
       Vector2(-kInfinity, kInfinity), Vector4(0, 5, 100, 100)},
  };
  const SharedRef<QglTexture> white = Solid(4, 4, 0xFFFFFFFF);
  const SharedRef<QglTexture> centre = Bytes(4, 4, 0);
  const SharedRef<QglTexture> glare = Bytes(4, 4, 255);
  // (0, 0, 0, 1) is the identity quaternion, the same value that SetFrontFacingQuaternion gets
  // below.
  const SharedRef<QglTexture> no_turn = HalfTexel(Vector4(0, 0, 0, 1));
  for (const ParticleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ParticleProgramPair pairs[2];
    const int32_t count = set.ChoosePasses(c.selector, c.global_align, pairs);
    // Just pairs[0] is drawn below, so a case that yields no pass, or two, has to stop the test
    // here.
    ASSERT_EQ(1, count);
    Surface* target = Target(32, 8);
    ClearTo(0, 0, 0, 0);
    // Working through the two parameter interfaces lets the same setters serve whichever program
    // pair was chosen.
    ParticlesVertexParams* v = pairs[0].vertex_params;
    ParticlesFragmentParams* f = pairs[0].fragment_params;
    // One unit is one pixel: x runs from 0 to 32 and y from 0 to 8, like the target.
    v->SetModelviewProjection(Matrix4::Ortho(0, 32, 0, 8, -1, 1));
    v->SetModelview(Matrix4::Identity());
    // 2 is half the side of a sprite: the particle at x = 4 covers 2 to 6, and the next one, at
    // 12, covers 10 to 14.
    v->SetParticleSize(Vector4(2, 0, 0, 0));
    v->SetLightPack(Columns(Vector4(0, 0, 10, 1), Vector4(0, 0, 10, 1), Vector4(1, 0, 0, 0),
                            Vector4(1, 0, 1, 0)));
    v->SetTransparency(Vector2(0, 1));
    v->SetFocus(c.focus);
    v->SetFocusRangesRcp(c.ranges_rcp);
    v->SetFocusCurves(Vector4(1, 1, 1, 0));
    // ParticlesVpBinding takes its orientation as a quaternion, the glare and front-facing
    // programs as a matrix. Both forms are set to no rotation, so the result does not depend on
    // the program chosen.
    v->SetFrontFacingQuaternion(Vector4(0, 0, 0, 1));
    v->SetFrontFacingMatrix(Matrix4::Identity());
    v->SetNearControl(Vector4(0, 0, 0, 0));
    // Bounds far wider than the particles' positions, x from 4 to 28, so none of them falls
    // outside.
    v->SetLifeBoundsMin(Vector4(-1000, -1000, -1000, 0));
    v->SetLifeBoundsMax(Vector4(1000, 1000, 1000, 0));
    v->SetDarkness(Vector2(0, 0));
    v->SetGlobalAlign(c.global_align);
    // The glare pass's full weight; the sprites fade by Glare.x out of focus.
    v->SetGlare(Vector4(c.selector == 1 ? 1.0f : 0.0f, 1, 1, 1));
    v->SetWorldScaleHack(1.0f);
    v->SetIridescentTex(TextureSource{white, nullptr});
    v->SetRotationsTex(TextureSource{no_turn, nullptr});
    // Reads back as (255, 128, 64): 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75, each rounded up. The
    // expected alpha is 255 although the fourth value here is 0.
    v->SetColor(Vector4(1.0f, 0.5f, 0.25f, 0.0f));
    f->SetRadiusTex(TextureSource{centre, nullptr});
    f->SetGlareTex(TextureSource{glare, nullptr});
    // Four instances of six indices: a particle row holds for a whole sprite, while the corners
    // change from vertex to vertex.
    Draw(pairs[0].vertex, pairs[0].fragment, test::kTriangles, particles, corners, indices, 4);
    const std::vector<uint32_t> pixels = Pixels(target, "effects_particles");
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const int32_t x = 4 + 8 * i;
      EXPECT_TRUE(Near(Rgba(255, 128, 64, 255), At(pixels, 32, x, 4)));
      EXPECT_TRUE(Near(Rgba(255, 128, 64, 255), At(pixels, 32, x - 2, 2)));
      // Columns 7, 15, 23 and 31. The last one lies past the fourth sprite, which ends at x = 30.
      EXPECT_TRUE(Near(kClear, At(pixels, 32, x + 3, 4))) << "between the sprites";
    }
  }
}

// ---- The globe ----------------------------------------------------------------------------

struct GlobeCase {
  const char* name;
  // Becomes the first column of PointLightPack2 and multiplies the environment colour channel by
  // channel.
  Vector4 ambient;
  float transparency;
  // One byte that fills the whole map: 255 samples as 1.0 and 0 as 0.0.
  uint8_t specular_map;
  Vector4 scale, offset;  // stretch rows
  uint32_t centre;
};

TEST_F(EffectProgramsDrawGlTest, TheGlobeIsItsEnvironmentInTheAmbientLightWeightedByGroundAndSea) {
  EarthProgramSet set;
  CreateProgramPairDefault(&set.vp_instance, context_, Layout(test::kLayoutUv));
  set.fp_instance.CreateDefault(context_);
  GridMesh mesh;
  BuildEarthMesh(&mesh, context_);
  // An empty mesh would leave the target clear, and the pixel checks would then fail without
  // telling why.
  ASSERT_FALSE(mesh.IsEmpty());
  // The environment is (200, 100, 50, 255) throughout. In the first case an ambient red of 0.5
  // takes 200 to 100 and leaves the rest. In the second, Transparency 0.5 takes alpha from 255 to
  // 128 and leaves the colour. In the third, the map is 0 and the fourth offset 0.5, which halves
  // the colour to (100, 50, 25).
  const GlobeCase kCases[] = {
      {"ambient light only", Vector4(0.5f, 1, 1, 1), 1.0f, 255, Vector4(0, 0, 1, 1),
       Vector4(0, 0, 0, 0), Rgba(100, 100, 50, 255)},
      {"Transparency scales the coverage", Vector4(1, 1, 1, 1), 0.5f, 255, Vector4(0, 0, 1, 1),
       Vector4(0, 0, 0, 0), Rgba(200, 100, 50, 128)},
      {"the specular map picks the ground's factors", Vector4(1, 1, 1, 1), 1.0f, 0,
       Vector4(0, 0, 1, 1), Vector4(0, 0, 1, 0.5f), Rgba(100, 50, 25, 255)},
  };
  for (const GlobeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Surface* target = Target(16, 16);
    ClearTo(0, 0, 0, 0);
    // With identity matrices the globe's positions are clip coordinates already, so the middle of
    // the target is the middle of the globe.
    set.vp.SetMVP(Matrix4::Identity());
    set.vp.SetModel(Matrix4::Identity());
    // 0.8 of the half width of 8 pixels is 6.4, so the disc spans about 1.6 to 14.4. Pixel (5, 10)
    // is some 3.5 from the middle and inside; (15, 8) is about 7.5 away and outside.
    set.vp.SetRadius(0.8f);
    set.vp.SetWorldScaleHack(1.0f);
    set.vp.SetMaterialPack(
        Columns(Vector4(1, 1, 1, 1), Vector4(1, 0, 1, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 0)));
    set.vp.SetPointLightPack2(Columns(c.ambient, Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 1),
                                      Vector4(1, 1, 1, 1)));
    set.vp.SetPointLightPack1(
        Columns(Vector4(0, 0, 5, 1), Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0)));
    set.vp.SetEye(Vector4(0, 0, 5, 1));
    set.vp.SetEdgeIrisControl(Vector4(0, 0, 1, 2));  // the rim starts past any grazing angle
    set.fp.SetSpecularMap(TextureSource{Bytes(4, 4, c.specular_map), nullptr});
    set.fp.SetEdgeIris(TextureSource{Solid(4, 4, 0xFFFFFFFF), nullptr});
    set.fp.SetEnvMapDetail(TextureSource{Solid(4, 4, Rgba(200, 100, 50, 255)), nullptr});
    set.fp.SetStretchRangeScale(c.scale);
    set.fp.SetStretchRangeOffset(c.offset);
    set.fp.SetTransparency(c.transparency);
    // The mesh issues its own draw call, so the pair is bound by hand around it, after all
    // parameters are set, and unbound in reverse order.
    set.vp_instance.Bind();
    set.fp_instance.Bind();
    mesh.Draw(context_);
    set.fp_instance.Unbind();
    set.vp_instance.Unbind();
    const std::vector<uint32_t> pixels = Pixels(target, "effects_globe");
    EXPECT_TRUE(Near(c.centre, At(pixels, 16, 8, 8)));
    EXPECT_TRUE(Near(c.centre, At(pixels, 16, 5, 10)));
    EXPECT_TRUE(Near(kClear, At(pixels, 16, 0, 0))) << "outside the globe";
    EXPECT_TRUE(Near(kClear, At(pixels, 16, 15, 8))) << "outside the globe";
  }
}

// ---- Page turn ----------------------------------------------------------------------------

// One page program pair, bound through the two interfaces.
struct PagePair {
  const char* name;
  // The four pointers lead into a PageTurnProgramSet owned by the test, which has to outlive the
  // pair.
  PageTurnVertexParams* vertex_params;
  VertexProgramInstance* vertex;
  PageTurnFragmentParams* fragment_params;
  FragmentProgramInstance* fragment;
  // DrawPage does not read this, so tests that check pixels of their own pass 0.
  uint32_t expected;  // inside the page with the settings of PageSettings
};

// PageSettings reads fold_, corner_size_ and back_side_ on each DrawPage, so a test that wants
// other values has to change them before it draws.
class PageTurnDrawGlTest : public EffectProgramsDrawGlTest {
 protected:
  void SetUp() override {
    EffectProgramsDrawGlTest::SetUp();
    // The page as a strip of 17 columns of two points, x and y in [0, 1].
    for (int32_t i = 0; i <= 16; ++i) {
      const float x = static_cast<float>(i) / 16.0f;
      // Two points per column, (x, 0) and (x, 1), make 34 points with indices 0 to 33. Columns
      // 1/16 apart give the page places to bend when it rolls over a fold.
      strip_.insert(strip_.end(), {x, 0.0f, x, 1.0f});
      indices_.push_back(static_cast<uint16_t>(2 * i));
      indices_.push_back(static_cast<uint16_t>(2 * i + 1));
    }
  }
  void CreatePage(VertexProgramInstance* vertex, FragmentProgramInstance* fragment) {
    CreateProgramPairDefault(vertex, context_, Layout(test::kLayoutUv));
    fragment->CreateDefault(context_);
  }
  // Every parameter through the interfaces, as the page-turn code sets them
  // on whichever program it holds: nothing folded, half the light, half the
  // shadow.
  void PageSettings(PageTurnVertexParams* v, PageTurnFragmentParams* f) {
    // Maps the unit page onto the whole target, so on 16 pixels the centre of column n lies at
    // page x = (n + 0.5) / 16.
    const Matrix4 mvp = Matrix4::Ortho(0, 1, 0, 1, -1, 1);
    const Matrix4 identity = Matrix4::Identity();
    const Vector2 grep(0, 0), range(0, 0), one(1, 1), zero2(0, 0);
    const Vector4 eye(0.5f, 0.5f, 5, 1), aspect(1, 1, 0, 0), params(0.05f, 0, 0, 0);
    const Vector4 zero(0, 0, 0, 0), shadow(0.5f, 0, 0, 0), uv(0, 0, 1, 1), squeeze(1, 1, 1, 1);
    const float normal_z = 1.0f, empty_shadow = 0.0f, back_side = 1.0f;
    const Matrix4 material =
        Columns(Vector4(1, 1, 1, 1), Vector4(1, 0, 1, 0), Vector4(0, 0, 1, 0), zero);
    // The 0.5 in the first column is the half light that the top pages are checked for; the 0.5 in
    // shadow does the same for the bottom pages.
    const Matrix4 light2 =
        Columns(Vector4(0.5f, 0.5f, 0.5f, 1), zero, Vector4(0, 0, 0, 1), Vector4(1, 1, 1, 1));
    const Matrix4 light1 = Columns(eye, Vector4(1, 0, 0, 0), zero, zero);
    const TextureSource falloff{Bytes(8, 8, 255), nullptr};
    // The setters get addresses of locals that end with this function, before DrawPage calls Draw,
    // so they have to take the values during the call.
    v->SetMVP(&mvp);
    v->SetModelMatrix(&identity);
    v->SetGrep(&grep);
    v->SetFoldPlane(&fold_);
    v->SetParams(&params);
    v->SetDeepest(&zero);
    v->SetAspect(&aspect);
    v->SetNormalScaleZ(&normal_z);
    v->SetEye(&eye);
    v->SetMaterialPack(&material);
    v->SetPointLightPack2(&light2);
    v->SetPointLightPack1(&light1);
    v->SetShadow(&shadow);
    v->SetUVTransform(&uv);
    v->SetSqueezeZ(&squeeze);
    v->SetExpMinusTexture(&falloff);
    v->SetExpMinusRange(&range);
    const TextureSource page{Solid(4, 4, kPage), nullptr};
    // All zero, hence clear: wherever a round program applies this texture, the page is cut away.
    // With the default corner size of 0 that happens nowhere.
    const TextureSource corner{Solid(4, 4, 0), nullptr};
    const TextureSource background{Solid(4, 4, kBackground), nullptr};
    // Tints the background (40, 200, 100): green is halved to 100, and the other channels stay.
    const Vector4 empty_colour(1, 0.5f, 1, 1), empty_shadow_colour(0, 0, 0, 1);
    f->SetMaterialPack(&material);
    f->SetPointLightPack2(&light2);
    f->SetTex(&page);
    f->SetCornerSize(&corner_size_);
    f->SetCornerTex(&corner);
    f->SetCornerRefract(&zero2);
    f->SetEmptyShadow(&empty_shadow);
    f->SetEmptyColor(&empty_colour);
    f->SetEmptyShadowColor(&empty_shadow_colour);
    f->SetEmptyBackground(&background);
    f->SetEmptyBackgroundUVFactor(&one);
    // empty_shadow serves here simply as a float that holds 0, for an opacity of 0 when back_side_
    // is false.
    f->SetBackSideOpacity(back_side_ ? &back_side : &empty_shadow);
  }
  std::vector<uint32_t> DrawPage(const PagePair& pair, const char* dump) {
    Surface* target = Target(16, 16);
    ClearTo(0, 0, 0, 0);
    PageSettings(pair.vertex_params, pair.fragment_params);
    // The page has one vertex stream and is not instanced, so the second stream is null and no
    // instance count is given.
    Draw(pair.vertex, pair.fragment, test::kStrip, strip_.data(), nullptr, indices_);
    return Pixels(target, dump);
  }

  // Red sits in the lowest byte: C8 is 200, 64 is 100, 28 is 40, and FF on top is the alpha.
  static constexpr uint32_t kPage = 0xFF2864C8;        // (200, 100, 40, 255)
  static constexpr uint32_t kBackground = 0xFF64C828;  // (40, 200, 100, 255)
  std::vector<float> strip_;
  std::vector<uint16_t> indices_;
  // Read as 1 * x + 0 * y = 2. The page ends at x = 1, so no point of it gets past the line.
  Vector4 fold_{1, 0, 2, 0};  // the fold line x = 2: nothing turns
  Vector4 corner_size_{0, 0, 0, 0};
  bool back_side_ = true;
};

TEST_F(PageTurnDrawGlTest, EachPagePairShadesTheFlatPageAsItsSourceSays) {
  PageTurnProgramSet set;
  CreatePage(&set.bottom_vp_instance, &set.bottom_fp_instance);
  CreatePage(&set.top_vp_instance, &set.top_fp_instance);
  CreatePage(&set.bottom_round_vp_instance, &set.bottom_round_fp_instance);
  CreatePage(&set.bottom_round_empty_vp_instance, &set.bottom_round_empty_fp_instance);
  CreatePage(&set.top_round_vp_instance, &set.top_round_fp_instance);
  // kPage with its colour halved and its alpha kept. The bottom pages get there by the shadow and
  // the top pages by the light.
  const uint32_t half_page = Rgba(100, 50, 20, 255);
  const PagePair kPairs[] = {
      {"bottom: the page under half the shadow", &set.bottom_vp, &set.bottom_vp_instance,
       &set.bottom_fp, &set.bottom_fp_instance, half_page},
      {"bottom_round: the same inside its corners", &set.bottom_round_vp,
       &set.bottom_round_vp_instance, &set.bottom_round_fp, &set.bottom_round_fp_instance,
       half_page},
      {"bottom_round_empty: the background tinted by EmptyColor", &set.bottom_round_empty_vp,
       &set.bottom_round_empty_vp_instance, &set.bottom_round_empty_fp,
       &set.bottom_round_empty_fp_instance, Rgba(40, 100, 100, 255)},
      {"top: the page in half the light", &set.top_vp, &set.top_vp_instance, &set.top_fp,
       &set.top_fp_instance, half_page},
      {"top_round: the same inside its corners", &set.top_round_vp, &set.top_round_vp_instance,
       &set.top_round_fp, &set.top_round_fp_instance, half_page},
  };
  for (const PagePair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    const std::vector<uint32_t> pixels = DrawPage(pair, "effects_page_turn");
    // Columns near both edges and in the middle, on an inner row and on the border row 0, which
    // must be filled too while the corner size is 0.
    for (int32_t x : {1, 8, 14}) {
      EXPECT_TRUE(Near(pair.expected, At(pixels, 16, x, 7))) << "x " << x;
      EXPECT_TRUE(Near(pair.expected, At(pixels, 16, x, 0))) << "x " << x;
    }
  }
}

TEST_F(PageTurnDrawGlTest, RoundedCornersCutThePageWhereTheCornerTextureIsClear) {
  PageTurnProgramSet set;
  CreatePage(&set.bottom_round_vp_instance, &set.bottom_round_fp_instance);
  // Set before DrawPage, which passes it on through PageSettings. The corners now have a size, so
  // the clear corner texture takes effect.
  corner_size_ = Vector4(0.25f, 0, 0, 0);
  const std::vector<uint32_t> pixels =
      DrawPage({"bottom_round", &set.bottom_round_vp, &set.bottom_round_vp_instance,
                &set.bottom_round_fp, &set.bottom_round_fp_instance, 0},
               "effects_page_corner");
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
    EXPECT_TRUE(Near(kClear, At(pixels, 16, x, y))) << x << ", " << y;
  }
  EXPECT_TRUE(Near(Rgba(100, 50, 20, 255), At(pixels, 16, 8, 8)));
  // The middle of the left edge stays filled, which shows that the cut keeps to the corners and
  // does not run along the sides.
  EXPECT_TRUE(Near(Rgba(100, 50, 20, 255), At(pixels, 16, 0, 8)));
}

TEST_F(PageTurnDrawGlTest, TheTopPageRollsOverPastTheFoldAndShowsItsBack) {
  PageTurnProgramSet set;
  CreatePage(&set.top_vp_instance, &set.top_fp_instance);
  fold_ = Vector4(1, 0, 0.5f, 0);  // the fold line x = 0.5; radius 0.05
  back_side_ = false;              // the back shows the plain lit paper
  const std::vector<uint32_t> pixels =
      DrawPage({"top", &set.top_vp, &set.top_vp_instance, &set.top_fp, &set.top_fp_instance, 0},
               "effects_page_fold");
  // x in [0, 0.5] stays; past the curl (0.5 + 0.05 pi) the page lies back
  // over [0.16, 0.5]; nothing remains right of the curl.
  EXPECT_TRUE(Near(Rgba(100, 50, 20, 255), At(pixels, 16, 1, 8))) << "the page in front";
  // Column 5 has its centre at 5.5 / 16 = 0.34, within the part laid back. Half the light on white
  // paper gives 127.5, read as 128. Column 1, at 0.09, still shows the front, and column 13, at
  // 0.84, is beyond the curl.
  EXPECT_TRUE(Near(Rgba(128, 128, 128, 255), At(pixels, 16, 5, 8))) << "its back, laid over";
  EXPECT_TRUE(Near(kClear, At(pixels, 16, 13, 8))) << "rolled away";
}

TEST_F(PageTurnDrawGlTest, TheQuadCopiesItsSourceAndCastsTheShadowItsCachesSay) {
  // Nothing here writes these three bindings' caches: their owner does, as
  // this test does row by row.
  PageTurnProgramSet set;
  CreateProgramPairDefault(&set.quad_vp_instance, context_, Layout(test::kLayoutQuad));
  set.pure_copy_fp_instance.CreateDefault(context_);
  set.shadow_fp_instance.CreateDefault(context_);
  const Matrix4 mvp = Matrix4::Ortho(0, 1, 0, 1, -1, 1);
  // Param takes the row's place in the binding's table: for the quad, 0 is MVP and 1 is
  // UVtransform.
  set.quad_vp.Param<0>().Set(mvp.m);
  const Vector4 uv(0, 0, 1, 1);
  // The row reads four floats from this address, so x, y, z and w have to lie next to each other
  // in Vector4.
  set.quad_vp.Param<1>().Set(&uv.x);
  // Each vertex is x, y, u, v, in strip order: two corners at y = 0, then two at y = 1.
  const float quad[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  const std::vector<uint16_t> strip = {0, 1, 2, 3};

  Surface* target = Target(8, 8);
  ClearTo(0, 0, 0, 0);
  set.pure_copy_fp.Param<0>().Set(Solid(4, 4, kPage), nullptr);
  Draw(&set.quad_vp_instance, &set.pure_copy_fp_instance, test::kStrip, quad, nullptr, strip);
  std::vector<uint32_t> pixels = Pixels(target, "effects_page_copy");
  EXPECT_TRUE(Near(kPage, At(pixels, 8, 1, 1)));
  EXPECT_TRUE(Near(kPage, At(pixels, 8, 6, 5)));

  target = Target(8, 8);
  ClearTo(0, 0, 0, 0);
  // Rows 0 to 3 of the shadow binding are its texture, Border, Level and Color. All are filled
  // before the draw, as the caches would otherwise send zeros.
  set.shadow_fp.Param<0>().Set(Solid(4, 4, 0xFFFFFFFF), nullptr);
  const Vector4 no_border(0, 0, 0, 0), blue(0, 0, 1, 1);
  const float level = 0.5f;
  set.shadow_fp.Param<1>().Set(&no_border.x);
  set.shadow_fp.Param<2>().Set(&level);
  set.shadow_fp.Param<3>().Set(&blue.x);
  // The quad's vertex binding still holds the matrix and UV row set for the copy, so just the
  // fragment side changes.
  Draw(&set.quad_vp_instance, &set.shadow_fp_instance, test::kStrip, quad, nullptr, strip);
  pixels = Pixels(target, "effects_page_shadow");
  // Level 0.5 scales the alpha alone, 255 to 128, and the blue stays at 255.
  EXPECT_TRUE(Near(Rgba(0, 0, 255, 128), At(pixels, 8, 1, 1)));
  EXPECT_TRUE(Near(Rgba(0, 0, 255, 128), At(pixels, 8, 6, 5)));
}

}  // namespace
}  // namespace qel
