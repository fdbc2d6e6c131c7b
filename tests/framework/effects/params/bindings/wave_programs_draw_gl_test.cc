// The wave's passes on the GPU stand-in (llvmpipe): the position pass writes
// model-space positions into a four-half-float target, which the lit pass,
// the wave surface and the sky dome then read.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <cstring>
#include <vector>

#include "framework/effects/params/bindings/skydome_bindings.h"
#include "framework/effects/params/bindings/wave_bindings.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "tests/framework/effects/params/bindings/effect_programs_gl_fixture.h"

namespace qel {
namespace {

using test::Columns;
using test::Near;
using test::Rgba;

// Draws the wave's passes as a chain and checks the pixels of each stage. The position pass
// renders into a half-float texture; the lit pass samples it and renders to a surface; the wave
// grid then takes its vertex positions from the texture and its colours from that surface. The sky
// dome is finally drawn with the same position texture as an input. The stages share context_ and
// the positions texture, so their order is fixed, and GPU writes have to be flushed and synced
// before the CPU reads them.
constexpr int32_t kSide = 8;
constexpr uint32_t kHalfColourFormat = 0x01200000;  // the colour surface's RGBA16F word

// Splits the 16 bits into sign, five exponent bits with bias 15 and ten mantissa bits. For example
// 0x3C00 has exponent 15 and mantissa 0, giving 1.0, and 0xB800 has the sign set and exponent 14,
// giving -0.5. Exponent 0 has no implicit leading one, so the mantissa is scaled by 2^-24 and zero
// stays zero.
float HalfToFloat(uint16_t h) {
  const uint32_t sign = (h >> 15) & 1;
  const int32_t exponent = (h >> 10) & 0x1F;
  const uint32_t mantissa = h & 0x3FF;
  float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                              : std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f,
                                           exponent - 15);
  return sign != 0 ? -value : value;
}

class WaveProgramsDrawGlTest : public test::EffectProgramsGlTest {
 protected:
  void SetUp() override {
    EffectProgramsGlTest::SetUp();
    context_->Disable(0);
  }
  // A render target whose colour surface is the half-float texture's level 0.
  void TargetOnto(const SharedRef<QglTexture>& texture) {
    // An ordinary target is made first, then its colour surface is set up again over the texture's
    // own memory, so that later draws land in the texture.
    SurfaceRenderTarget* target = Target(kSide, kSide);
    const QglTextureStore& store = *texture->GetStore();
    ASSERT_EQ(0, Gpu().ColorSurfaceInit(target->GetColorSurface(0), kHalfColourFormat, 0, 0, 0,
                                        kSide, kSide, store.GetRowLength(), store.Data()));
  }
  // The texel (x, y) of a four-half-float texture, after the GPU's writes.
  Vector4 HalfTexel(const SharedRef<QglTexture>& texture, int32_t x, int32_t y) {
    const QglTextureStore& store = *texture->GetStore();
    // The CPU may only read the store once the GPU's writes have been made visible to it.
    Gpu().SyncForCpu(store.Data(), store.GetLevel(0).size);
    // Rows are stepped by the store's row length, which may exceed the width, with four halves per
    // texel. With a row length of 8, texel (3, 7) starts at half (8 x 7 + 3) x 4 = 236.
    const auto* texel = reinterpret_cast<const uint16_t*>(store.Data()) +
                        (size_t{store.GetRowLength()} * y + x) * 4;
    return Vector4(HalfToFloat(texel[0]), HalfToFloat(texel[1]), HalfToFloat(texel[2]),
                   HalfToFloat(texel[3]));
  }
  void Quad(VertexProgramInstance* vertex, FragmentProgramInstance* fragment) {
    // Each vertex is x, y, u, v with the position equal to the coordinate, in strip order. It
    // fills the target only under a matrix that maps 0..1 to the whole clip range.
    static constexpr float kQuad[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    Draw(vertex, fragment, test::kStrip, kQuad, nullptr, {0, 1, 2, 3});
  }
};

TEST_F(WaveProgramsDrawGlTest, ThePositionPassFeedsTheLitPassTheSurfaceAndTheDome) {
  // The position pass: x = (2u - 1), y = (2v - 1), the rise
  // z = 2 x 0.2 x 2 + (height - 0.5) x 0.5, stored rise first.
  WavePosVpBinding pos_vp;
  WavePosFpBinding pos_fp;
  VertexProgramInstance pos_vertex(&pos_vp);
  FragmentProgramInstance pos_fragment(&pos_fp);
  CreateVertex(&pos_vertex, test::kLayoutQuad);
  // The output word has to be set before the program is created. The other fragment programs here
  // are created without one.
  pos_fragment.SetOutputWord(kWavePosOutputWord);
  pos_fragment.CreateDefault(context_);
  SharedRef<QglTexture> positions;
  CreateEffectTextureHalf4(&positions, allocator_, kSide, kSide, nullptr, 0, 0);
  ASSERT_TRUE(positions);
  TargetOnto(positions);
  ClearTo(0, 0, 0, 0);
  // Maps the unit quad onto the whole target.
  const Matrix4 unit = Matrix4::Ortho(0, 1, 0, 1, -1, 1);
  pos_vp.SetMVP(unit);
  pos_fp.SetHeightMap(TextureSource{Bytes(4, 4, 128), nullptr});
  pos_fp.SetDistortionScale(0.5f);
  pos_fp.SetDistortionUVScaleRotate(Vector2(1, 0));
  pos_fp.SetCrossSection(Vector4(0, 0, 0, 0.2f));  // the constant cubic 0.2
  pos_fp.SetCrossSectionScale(Vector4(1, 1, 2, 0));
  pos_fp.SetVM(Matrix4::Identity());
  pos_fp.SetPerspHack(Vector4(0, 0, -1, 0));
  Quad(&pos_vertex, &pos_fragment);
  // The draw has to be submitted before HalfTexel syncs and reads the texture.
  context_->FlushScene();
  // The byte 128 is slightly above one half: 128 / 255 - 0.5 is about 0.00196, so the rise is
  // about 0.801 rather than 0.8.
  const float rise = 0.8f + (128.0f / 255.0f - 0.5f) * 0.5f;
  for (int32_t x : {0, 3, 7}) {
    for (int32_t y : {0, 7}) {
      SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
      const Vector4 p = HalfTexel(positions, x, y);
      EXPECT_NEAR(rise, p.x, 2e-3f) << "the rise comes first";
      // Rows 0 and 7 have their centres at -0.875 and 0.875, so taking the absolute value makes
      // the check independent of the row direction.
      EXPECT_NEAR(0.875f, std::fabs(p.y), 2e-3f);
      // Texel centres 0, 3 and 7 of 8 map to -0.875, -0.125 and 0.875.
      EXPECT_NEAR((x + 0.5f) / kSide * 2 - 1, p.z, 2e-3f) << "negative x survives";
      EXPECT_EQ(1.0f, p.w);
    }
  }

  // The lit pass: the ambient light fogged by the distance from the eye.
  WaveLitTexFpBinding lit_fp;
  FragmentProgramInstance lit_fragment(&lit_fp);
  lit_fragment.CreateDefault(context_);
  Surface* lit = Target(kSide, kSide);
  ClearTo(0, 0, 0, 0);
  const Vector4 zero(0, 0, 0, 0);
  lit_fp.SetModelMatrix(Matrix4::Identity());
  lit_fp.SetPosTex(TextureSource{positions, nullptr});
  lit_fp.SetNorTex(TextureSource{Solid(4, 4, Rgba(128, 255, 128, 255)), nullptr});
  // Half a texel of the position texture, 0.5 / 8 = 0.0625.
  lit_fp.SetHalfPixel(Vector2(0.5f / kSide, 0.5f / kSide));
  // The eye is at the height of the flat wave, so the distance to a texel depends only on its x
  // and y.
  lit_fp.SetEyePos(Vector4(0, 0, rise, 0));
  lit_fp.SetMaterialPack(Columns(Vector4(1, 1, 1, 1), zero, zero, zero));
  lit_fp.SetPointLightPack2(Columns(Vector4(0, 0.5f, 1, 1), zero, zero, Vector4(1, 1, 1, 1)));
  lit_fp.SetPointLightPack1(Columns(Vector4(0, 5, 0, 1), Vector4(1, 0, 0, 0), zero, zero));
  lit_fp.SetEdgeColor(Vector4(1, 1, 1, 1));
  lit_fp.SetCenterColor(Vector4(1, 1, 1, 1));
  lit_fp.SetFogPack(Columns(Vector4(1, 0, 0, 1), Vector4(1, 1, 1, 1), Vector4(1, 0, 0, 1),
                            Vector4(1, 0, 0, 0)));
  lit_fp.SetEdgeFade(Vector2(0, 1));
  // The position pass's vertex program is used again and still holds the unit matrix.
  Quad(&pos_vertex, &lit_fragment);
  const std::vector<uint32_t> lit_pixels = Pixels(lit, "effects_wave_lit");
  for (auto [x, y] : {std::pair{0, 0}, {3, 4}, {7, 7}, {7, 2}}) {
    SCOPED_TRACE(testing::Message() << "lit texel " << x << ", " << y);
    // The expected colour comes from the stored position, so half-float rounding does not count as
    // an error.
    const Vector4 p = HalfTexel(positions, x, y);
    const float fog = 1.0f - std::exp(-std::sqrt(p.y * p.y + p.z * p.z));
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    // Fog adds red and dims the light (0, 0.5, 1). At a corner texel the distance is about 1.237
    // and the fog about 0.71, which gives roughly (181, 37, 74).
    EXPECT_TRUE(Near(Rgba(byte(fog), byte(0.5f * (1 - fog)), byte(1 - fog), 255),
                     At(lit_pixels, kSide, x, y)));
  }

  // The surface: each grid vertex where the position pass put it (seen from
  // above: clip x from x, clip y from y), coloured by the lit pass.
  WaveVpBinding wave_vp;
  WaveFpBinding wave_fp;
  VertexProgramInstance wave_vertex(&wave_vp);
  FragmentProgramInstance wave_fragment(&wave_fp);
  CreateVertex(&wave_vertex, test::kLayoutGrid);
  wave_fragment.CreateDefault(context_);
  GridMesh grid = GridMesh::Build(kSide, kSide, Layout(test::kLayoutGrid), allocator_);
  grid.FillVertices(WaveVertexFunction());
  Surface* surface = Target(16, 16);
  ClearTo(0, 0, 0, 0);
  // The zero third column drops the height, so the rise cannot move a vertex on screen.
  const Matrix4 from_above =
      Columns(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 1));
  wave_vp.SetVP(from_above);
  wave_vp.SetModelMatrix(Matrix4::Identity());
  wave_vp.SetPosTex(TextureSource{positions, nullptr});
  wave_vp.SetHalfPixel(Vector2(0.5f / kSide, 0.5f / kSide));
  wave_vp.SetWorldScaleHack(1.0f);
  // The lit pass is handed over as a surface with no texture object, unlike the positions.
  wave_fp.SetLitTex(TextureSource{nullptr, lit});
  wave_vertex.Bind();
  wave_fragment.Bind();
  grid.Draw(context_);
  wave_fragment.Unbind();
  wave_vertex.Unbind();
  const std::vector<uint32_t> surface_pixels = Pixels(surface, "effects_wave_surface");
  // Pixel 7 of 16 has its centre at -0.0625 while texel 3 of 8 has its at -0.125, so the colours
  // are close but not equal, hence the tolerance of 24.
  EXPECT_TRUE(Near(At(lit_pixels, kSide, 3, 3), At(surface_pixels, 16, 7, 7), 24))
      << "the middle of the surface is the middle of the lit pass";
  // Pixel 0 has its centre at -0.9375, outside the outermost position of -0.875, and pixel 15
  // mirrors it. Pixel 2, at -0.6875, is inside and must be coloured.
  EXPECT_TRUE(Near(0, At(surface_pixels, 16, 0, 8))) << "the surface stops at x -0.875";
  EXPECT_TRUE(Near(0, At(surface_pixels, 16, 15, 8)));
  EXPECT_FALSE(Near(0, At(surface_pixels, 16, 2, 8)));

  // The dome, reading the wave's texture: horizon to zenith by elevation.
  SkydomeVpBinding dome_vp;
  SkydomeFpBinding dome_fp;
  VertexProgramInstance dome_vertex(&dome_vp);
  FragmentProgramInstance dome_fragment(&dome_fp);
  CreateVertex(&dome_vertex, test::kLayoutUv);
  dome_fragment.CreateDefault(context_);
  GridMesh dome = GridMesh::Build(16, 16, Layout(test::kLayoutUv), allocator_);
  dome.FillVertices(IdentityUvFunction());
  Surface* sky = Target(16, 16);
  ClearTo(0, 0, 0, 0);
  dome_vp.SetVP(Matrix4::Identity());
  dome_vp.SetM(Matrix4::Identity());
  dome_vp.SetWorldScaleHack(1.0f);
  dome_vp.SetHorizonAngle(Vector4(0, 1.5707964f, 0, 0));
  dome_vp.SetEyePos(zero);
  dome_vp.SetSunPos(Vector4(0, -1, 0, 0));
  // With the fog and sun colours at zero, the checks below expect just the zenith's blue and the
  // horizon's red.
  dome_vp.SetWaveFogColor(zero);
  dome_vp.SetSunColor(zero);
  dome_vp.SetSunPower(1.0f);
  dome_vp.SetSunControl(0.0f);
  dome_vp.SetZenithColor(Vector4(0, 0, 1, 0));
  dome_vp.SetHorizonColor(Vector4(1, 0, 0, 0));
  dome_vp.SetColorBlendRange(Vector2(0.2f, 0.8f));
  dome_vp.SetWaveNorTex(TextureSource{positions, nullptr});
  dome_vp.SetDistortionScale(zero);
  dome_vp.SetWaveModelMatrix(Matrix4::Identity());
  dome_vertex.Bind();
  dome_fragment.Bind();
  dome.Draw(context_);
  dome_fragment.Unbind();
  dome_vertex.Unbind();
  const std::vector<uint32_t> sky_pixels = Pixels(sky, "effects_skydome");
  // Under the identity matrix rows 0, 7 and 12 have their centres at heights 0.9375, 0.0625 and
  // -0.5625: near the top, just above the middle and below it, where the cleared target must show.
  EXPECT_TRUE(Near(Rgba(0, 0, 255, 255), At(sky_pixels, 16, 8, 0), 8)) << "the zenith";
  EXPECT_TRUE(Near(Rgba(255, 0, 0, 255), At(sky_pixels, 16, 8, 7), 8)) << "the horizon";
  EXPECT_TRUE(Near(0, At(sky_pixels, 16, 8, 12))) << "nothing below the horizon";
}

}  // namespace
}  // namespace qel
