// The wave, sky, particle, earth and page-turn bindings on the recording GPU
// device: each class's table drives what it resolves and what one BindAll
// sends (uniform float counts, texture units and their stage), and a name
// its program lacks counts one dropped write per BindAll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/effects/params/bindings/earth_bindings.h"
#include "framework/effects/params/bindings/page_turn_fragment_bindings.h"
#include "framework/effects/params/bindings/page_turn_vertex_bindings.h"
#include "framework/effects/params/bindings/particle_bindings.h"
#include "framework/effects/params/bindings/skydome_bindings.h"
#include "framework/effects/params/bindings/wave_bindings.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/framework/effects/params/bindings/effect_binding_rows.h"

namespace qel {
namespace {

using test::BindingRows;
using test::MakeRows;

// One binding class and what a BindAll of it should send. The three table tests below all walk the
// same list, so a single entry gives a class its lookup, send, drop and embedding checks.
struct Case {
  // Builds a new binding and instance on each call, so handles, textures and dropped-write counts
  // from one test or case do not reach the next.
  std::function<BindingRows()> make;
  // Create picks its cast by this flag, while MakeRows picks the instance class by the path's
  // suffix, so the two have to agree: true goes with .vp.
  bool vertex;
  // Matched by exact name against the table. A name listed here must be left out of sent, as its
  // row gets no handle to write to.
  std::vector<std::string> lacking;  // names the program does not declare
  // Compared as a whole vector, so order counts as well as content: the entries stand in the order
  // in which BindAll sends them.
  std::vector<std::string> sent;     // one BindAll with every texture set
};

// "Name:n" per uniform, "A<unit>" / "B<unit>" per vertex / fragment texture.
const std::vector<Case>& Cases() {
  // Built on the first call and shared after that. The first entry reads: WaveVpBinding is a
  // vertex program that lacks no name and sends 16 floats for VP, 16 for ModelMatrix, a texture on
  // vertex unit 6, then 2 floats and 1 float. An empty last list, as for SkydomeFpBinding, means
  // that BindAll sends nothing.
  static const std::vector<Case> kCases = {
      {MakeRows<WaveVpBinding>, true, {},
       {"VP:16", "ModelMatrix:16", "A6", "HalfPixel:2", "WorldScaleHack:1"}},
      {MakeRows<WaveFpBinding>, false, {}, {"B1"}},
      {MakeRows<WavePosVpBinding>, true, {}, {"MVP:16"}},
      {MakeRows<WavePosFpBinding>, false, {},
       {"B7", "DistortionScale:1", "DistortionUVScaleRotate:2", "extrude_args.CrossSection:4",
        "extrude_args.CrossSectionScale:3", "extrude_args.VM:16", "extrude_args.PerspHack:4"}},
      {MakeRows<WaveLitTexFpBinding>, false, {},
       {"ModelMatrix:16", "B3", "B4", "HalfPixel:2", "EyePos:3", "MaterialPack:16",
        "PointLightPack2:16", "PointLightPack1:16", "EdgeColor:4", "CenterColor:4", "FogPack:16",
        "EdgeFade:2"}},
      {MakeRows<SkydomeVpBinding>, true, {},
       {"VP:16", "M:16", "WorldScaleHack:1", "HorizonAngle:4", "EyePos:3", "SunPos:3",
        "WaveFogColor:4", "SunColor:3", "SunPower:1", "SunControl:1", "ZenithColor:3",
        "HorizonColor:3", "ColorBlendRange:2", "A15", "DistortionScale:3",
        "WaveModelMatrix:16"}},
      {MakeRows<SkydomeFpBinding>, false, {}, {}},
      {MakeRows<ParticlesVpBinding>, true, {},
       {"ModelviewProjection:16", "Modelview:16", "ParticleSize:3", "LightPack:16",
        "Transparency:2", "Focus:4", "FocusRangesRcp:2", "FocusCurves:3",
        "FrontFacingQuaternion:4", "NearControl:4", "LifeBoundsMin:3", "LifeBoundsMax:3",
        "Darkness:2", "GlobalAlign:1", "Glare:4", "WorldScaleHack:1", "A4", "A5", "Color:3"}},
      {MakeRows<ParticlesGlareVpBinding>, true, {},
       {"ModelviewProjection:16", "Modelview:16", "ParticleSize:3", "LightPack:16",
        "Transparency:2", "Focus:4", "FocusRangesRcp:2", "FocusCurves:3",
        "FrontFacingMatrix:16", "NearControl:4", "LifeBoundsMin:3", "LifeBoundsMax:3",
        "Darkness:2", "Glare:4", "WorldScaleHack:1", "A4", "A5", "Color:3"}},
      {MakeRows<ParticlesFrontFacingVpBinding>, true, {},
       {"ModelviewProjection:16", "Modelview:16", "ParticleSize:3", "LightPack:16",
        "Transparency:2", "Focus:4", "FocusRangesRcp:2", "FocusCurves:3",
        "FrontFacingMatrix:16", "NearControl:4", "LifeBoundsMin:3", "LifeBoundsMax:3",
        "Darkness:2", "Glare:4", "WorldScaleHack:1", "A4", "A5", "Color:3"}},
      {MakeRows<ParticlesDebugVpBinding>, true, {"Modelview"},
       {"ModelviewProjection:16", "ParticleSize:3", "LightPack:16", "Focus:4",
        "FocusRangesRcp:2", "FocusCurves:3", "FrontFacingQuaternion:4", "NearControl:4",
        "GlobalAlign:1", "Glare:4", "WorldScaleHack:1", "A5", "Color:3"}},
      {MakeRows<ParticlesFpBinding>, false, {}, {"B3"}},
      {MakeRows<ParticlesGlareFpBinding>, false, {}, {"B3", "B4"}},
      {MakeRows<ParticlesDebugFpBinding>, false, {}, {"B3"}},
      {MakeRows<EarthVpBinding>, true, {},
       {"MVP:16", "Model:16", "Radius:1", "WorldScaleHack:1", "lit_params.MaterialPack:16",
        "lit_params.PointLightPack2:16", "lit_params.PointLightPack1:16", "lit_params.Eye:4",
        "EdgeIrisControl:4"}},
      {MakeRows<EarthFpBinding>, false, {},
       {"B3", "B4", "B5", "StretchRangeScale:4", "StretchRangeOffset:4", "Transparency:1"}},
      {MakeRows<PageTurnBottomRoundVpBinding>, true, {"shape.NormalScaleZ"},
       {"MVP:16", "shape.Grep:2", "shape.FoldPlane:4", "shape.Params:4", "shape.Deepest:4",
        "shape.Aspect:4", "Shadow:4", "UVTransform:4", "SqueezeZ:4", "A0", "ExpMinusRange:2"}},
      {MakeRows<PageTurnBottomVpBinding>, true, {"shape.NormalScaleZ"},
       {"MVP:16", "shape.Grep:2", "shape.FoldPlane:4", "shape.Params:4", "shape.Deepest:4",
        "shape.Aspect:4", "Shadow:4", "UVTransform:4", "SqueezeZ:4", "A0", "ExpMinusRange:2"}},
      {MakeRows<PageTurnBottomRoundEmptyVpBinding>, true,
       {"shape.Grep", "shape.Params", "shape.Deepest", "shape.NormalScaleZ"},
       {"MVP:16", "shape.FoldPlane:4", "shape.Aspect:4", "Shadow:4", "UVTransform:4",
        "SqueezeZ:4"}},
      {MakeRows<PageTurnTopRoundVpBinding>, true, {},
       {"MVP:16", "ModelMatrix:16", "shape.Grep:2", "shape.FoldPlane:4", "shape.Params:4",
        "shape.Deepest:4", "shape.Aspect:4", "shape.NormalScaleZ:1", "lit_params.Eye:4",
        "lit_params.MaterialPack:16", "lit_params.PointLightPack2:16",
        "lit_params.PointLightPack1:16", "UVTransform:4", "SqueezeZ:4"}},
      {MakeRows<PageTurnTopVpBinding>, true, {},
       {"MVP:16", "ModelMatrix:16", "shape.Grep:2", "shape.FoldPlane:4", "shape.Params:4",
        "shape.Deepest:4", "shape.Aspect:4", "shape.NormalScaleZ:1", "lit_params.Eye:4",
        "lit_params.MaterialPack:16", "lit_params.PointLightPack2:16",
        "lit_params.PointLightPack1:16", "UVTransform:4", "SqueezeZ:4"}},
      {MakeRows<PageTurnQuadVpBinding>, true, {}, {"MVP:16", "UVtransform:4"}},
      {MakeRows<PageTurnBottomRoundFpBinding>, false, {},
       {"B4", "CornerSize:4", "B6", "CornerRefract:2"}},
      {MakeRows<PageTurnBottomRoundEmptyFpBinding>, false, {},
       {"CornerSize:4", "B6", "EmptyShadow:1", "EmptyColor:4", "EmptyShadowColor:4", "B11",
        "EmptyBackgroundUVFactor:2"}},
      {MakeRows<PageTurnTopRoundFpBinding>, false, {},
       {"lit_params.MaterialPack:16", "lit_params.PointLightPack2:16", "B4", "CornerSize:4",
        "B6", "BackSideOpacity:1"}},
      {MakeRows<PageTurnBottomFpBinding>, false, {}, {"B4"}},
      {MakeRows<PageTurnTopFpBinding>, false, {},
       {"lit_params.MaterialPack:16", "lit_params.PointLightPack2:16", "B4",
        "BackSideOpacity:1"}},
      {MakeRows<PageTurnPureCopyFpBinding>, false, {}, {"B1"}},
      {MakeRows<PageTurnShadowFpBinding>, false, {},
       {"B1", "Border:4", "Level:1", "Color:4"}},
  };
  return kCases;
}

// Readies a program in two steps. Declare tells the recording device which names exist, and Create
// then makes the program, during which the rows look their names up. Declaring after Create would
// come too late for the handles.
class EffectProgramBindingsTest : public test::BindingFakeFixture {
 protected:
  // The program declares every row of the table but `lacking`, samplers at
  // the units the programs give them.
  void Declare(const BindingRows& rows, const std::vector<std::string>& lacking) {
    // Earlier cases of the same test used this device too. Without the clear, the Modelview
    // declared for ParticlesFrontFacingVpBinding would still be there for ParticlesDebugVpBinding,
    // which is meant to lack it.
    gpu_.ClearParameters();
    for (size_t i = 0; i < rows.names.size(); ++i) {
      if (std::find(lacking.begin(), lacking.end(), rows.names[i]) != lacking.end()) continue;
      // A uniform row passes -1 and a sampler row its ProgramUnit, which comes back as the number
      // in an "A" or "B" entry.
      gpu_.AddParameter(rows.names[i], rows.units[i]);
    }
  }
  // The instance is held by its base pointer and static_cast checks nothing at run time, so the
  // flag must fit the class that MakeRows created.
  void Create(BindingRows* rows, bool vertex) {
    if (vertex) {
      CreateProgramPairDefault(static_cast<VertexProgramInstance*>(rows->instance.get()),
                               context_, layout_);
    } else {
      static_cast<FragmentProgramInstance*>(rows->instance.get())->CreateDefault(context_);
    }
  }
};

TEST_F(EffectProgramBindingsTest, EachTableDrivesResolveBindAllAndDroppedWrites) {
  const SharedRef<QglTexture> texture = Texture();
  for (const Case& c : Cases()) {
    BindingRows rows = c.make();
    SCOPED_TRACE(rows.binding->ProgramPath());
    Declare(rows, c.lacking);
    // Cleared just before Create, so the log compared below holds this case's lookups and no
    // earlier calls.
    gpu_.ClearCalls();
    Create(&rows, c.vertex);
    // Lacking names are looked up too, so the full list is expected even where the program
    // declares fewer.
    EXPECT_EQ(rows.names, Texts("tovRvxProgramFindParameter")) << "every row, in table order";
    // The kind is 1 for a vertex program and 0 for a fragment program.
    EXPECT_EQ(c.vertex ? 1u : 0u, rows.binding->program_record->GetKind());
    // One texture can serve every sampler row, because the expected entries tell stage and unit,
    // not which texture was bound.
    rows.SetTextures(TextureSource{texture, nullptr});
    // The second pass shows that BindAll sends everything again, with no row skipped for being
    // unchanged, and that dropped writes add up over calls.
    for (int pass = 1; pass <= 2; ++pass) {
      gpu_.ClearCalls();
      rows.binding->BindAll();
      EXPECT_EQ(c.sent, Sent());
      for (size_t i = 0; i < rows.names.size(); ++i) {
        const bool lacks =
            std::find(c.lacking.begin(), c.lacking.end(), rows.names[i]) != c.lacking.end();
        // The count is not reset between passes: a lacking row reads 1 after the first and 2 after
        // the second, while a declared row stays at 0.
        EXPECT_EQ(lacks ? static_cast<uint32_t>(pass) : 0u, rows.Row(i).GetDroppedWrites())
            << rows.names[i];
        EXPECT_EQ(lacks, rows.Row(i).GetHandle() == nullptr) << rows.names[i];
      }
    }
  }
}

TEST_F(EffectProgramBindingsTest, ABindingWithoutItsProgramResolvesNothingAndCountsEveryRow) {
  for (const Case& c : Cases()) {
    BindingRows rows = c.make();
    SCOPED_TRACE(rows.binding->ProgramPath());
    // No name is declared for any case here, so each lookup comes back empty, yet Create and
    // BindAll still have to run to their end.
    gpu_.ClearParameters();
    Create(&rows, c.vertex);
    gpu_.ClearCalls();
    rows.binding->BindAll();
    EXPECT_TRUE(Sent().empty());
    for (size_t i = 0; i < rows.names.size(); ++i) {
      // Sampler rows count a dropped write as well, although no texture was set on them in this
      // test.
      EXPECT_EQ(1u, rows.Row(i).GetDroppedWrites()) << rows.names[i];
    }
  }
}

TEST_F(EffectProgramBindingsTest, EveryProgramIsEmbeddedUnderItsPathWithItsRoundedSize) {
  for (const Case& c : Cases()) {
    BindingRows rows = c.make();
    SCOPED_TRACE(rows.binding->ProgramPath());
    const auto* data = static_cast<const uint8_t*>(rows.binding->ProgramData());
    // An ASSERT, since the memcpy below reads through this pointer. A null ends the whole test,
    // not just this case.
    ASSERT_NE(nullptr, data);
    uint32_t stored = 0;
    // Copied out because the embedded bytes need not be aligned for a uint32_t.
    std::memcpy(&stored, data + 8, 4);
    // Rounds up to a multiple of 4: a stored 9 gives 12 & ~3 = 12, and a stored 12 gives 15 & ~3 =
    // 12.
    EXPECT_EQ((stored + 3) & ~3u, rows.binding->ProgramSize());
    const std::string path = rows.binding->ProgramPath();
    // Ties the case's flag to the suffix on which the cast in Create depends. One side is a
    // std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(c.vertex ? ".vp" : ".fp", path.substr(path.size() - 3));
  }
}

TEST_F(EffectProgramBindingsTest, UniformCachesStartAtZeroSoAnUnsetRowSendsZeros) {
  // Nothing writes the quad, copy and shadow caches: their first sends are
  // zeros, never leftover memory.
  PageTurnQuadVpBinding quad;
  PageTurnShadowFpBinding shadow;
  // Each instance is built on the address of a local binding. Being declared after the bindings,
  // the instances are destroyed before them.
  VertexProgramInstance quad_instance(&quad);
  FragmentProgramInstance shadow_instance(&shadow);
  gpu_.ClearParameters();
  // Both programs look their names up in this one list. The five names do not overlap, so each can
  // still be checked by itself after both BindAll calls.
  for (const char* name : {"MVP", "UVtransform", "Border", "Level", "Color"}) {
    gpu_.AddParameter(name, -1);
  }
  CreateProgramPairDefault(&quad_instance, context_, layout_);
  shadow_instance.CreateDefault(context_);
  gpu_.ClearCalls();
  quad.BindAll();
  shadow.BindAll();
  // A single inner vector means exactly one send under this name, holding 16 zeros.
  EXPECT_EQ(std::vector<std::vector<float>>{std::vector<float>(16, 0.0f)},
            gpu_.UniformsSent("MVP"));
  for (const char* name : {"UVtransform", "Border", "Color"}) {
    EXPECT_EQ(std::vector<std::vector<float>>{std::vector<float>(4, 0.0f)},
              gpu_.UniformsSent(name))
        << name;
  }
  EXPECT_EQ(std::vector<std::vector<float>>{{0.0f}}, gpu_.UniformsSent("Level"));
}

}  // namespace
}  // namespace qel
