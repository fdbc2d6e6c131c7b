// The wave, sky, particle, earth and page-turn programs on the GPU stand-in
// (llvmpipe): each compiles, and what GL finds in it is exactly its
// binding's table (without the names its program must lack) and its inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/earth_bindings.h"
#include "framework/effects/params/bindings/page_turn_fragment_bindings.h"
#include "framework/effects/params/bindings/page_turn_vertex_bindings.h"
#include "framework/effects/params/bindings/particle_bindings.h"
#include "framework/effects/params/bindings/skydome_bindings.h"
#include "framework/effects/params/bindings/wave_bindings.h"
#include "framework/effects/params/objects/effect_textures.h"
#include "tests/framework/effects/params/bindings/effect_binding_rows.h"
#include "tests/framework/effects/params/bindings/effect_programs_gl_fixture.h"

namespace qel {
namespace {

using test::BindingRows;
using test::Interface;
using test::MakeRows;

// Runs one check over a table of bindings: each Case builds a binding's rows, the fixture's
// CreateRows compiles the program, and the sorted list that Expected derives from the rows must
// equal the one Interface reads back from GL. A wrong name, float count, unit or input location
// thus shows up as a difference between two string lists. The test then looks at the handles the
// rows themselves resolved. Vertex inputs are not rows, so a Case lists them by hand, and lacking
// names the rows its program is expected not to have.
struct Case {
  std::function<BindingRows()> make;
  std::vector<std::string> inputs;  // "i:name:location" of a vertex program
  std::vector<std::string> lacking;
  // CreateRows reads this for vertex programs only, so the 0 given for fragment programs does not
  // select kLayoutUv, which has the same value.
  int layout;  // the stream layout a vertex program is created with
};

// The expected interface: "u:Name:floats", "s:Name:unit", "i:Name:location".
std::vector<std::string> Expected(const BindingRows& rows, const Case& c) {
  std::vector<std::string> expected = c.inputs;
  // The vectors in rows are parallel: index i is the same row in each. A texture row named Tex on
  // unit 0 becomes "s:Tex:0".
  for (size_t i = 0; i < rows.names.size(); ++i) {
    const std::string& name = rows.names[i];
    if (std::find(c.lacking.begin(), c.lacking.end(), name) != c.lacking.end()) continue;
    if (rows.textures[i]) {
      expected.push_back("s:" + name + ":" + std::to_string(rows.units[i]));
    } else {
      expected.push_back("u:" + name + ":" + std::to_string(rows.floats[i]));
    }
  }
  // Interface sorts its list as well, and the vectors are compared element by element, so without
  // this the table's order would count as a mismatch.
  std::sort(expected.begin(), expected.end());
  return expected;
}

const std::vector<Case>& Cases() {
  using test::kLayoutGrid;
  using test::kLayoutParticles;
  using test::kLayoutQuad;
  using test::kLayoutUv;
  // Built on the first call and kept, so the returned reference stays valid. Lacking names are
  // compared whole, prefix included: "Deepest" would not skip the row shape.Deepest.
  static const std::vector<Case> kCases = {
      {MakeRows<WaveVpBinding>, {"i:in_pos:0", "i:in_tex:3"}, {}, kLayoutGrid},
      {MakeRows<WaveFpBinding>, {}, {}, 0},
      {MakeRows<WavePosVpBinding>, {"i:in_pos:0"}, {}, kLayoutQuad},
      {MakeRows<WavePosFpBinding>, {}, {}, 0},
      {MakeRows<WaveLitTexFpBinding>, {}, {}, 0},
      {MakeRows<SkydomeVpBinding>, {"i:in_uv:0"}, {}, kLayoutUv},
      {MakeRows<SkydomeFpBinding>, {}, {}, 0},
      {MakeRows<ParticlesVpBinding>, {"i:vin_pos:0", "i:vin_uv0:3"}, {}, kLayoutParticles},
      {MakeRows<ParticlesGlareVpBinding>, {"i:vin_pos:0", "i:vin_uv0:3"}, {}, kLayoutParticles},
      {MakeRows<ParticlesFrontFacingVpBinding>, {"i:vin_pos:0", "i:vin_uv0:3"}, {},
       kLayoutParticles},
      {MakeRows<ParticlesDebugVpBinding>, {"i:vin_pos:0", "i:vin_uv0:3"}, {"Modelview"},
       kLayoutParticles},
      {MakeRows<ParticlesFpBinding>, {}, {}, 0},
      {MakeRows<ParticlesGlareFpBinding>, {}, {}, 0},
      {MakeRows<ParticlesDebugFpBinding>, {}, {}, 0},
      {MakeRows<EarthVpBinding>, {"i:vin_uv:0"}, {}, kLayoutUv},
      {MakeRows<EarthFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnBottomRoundVpBinding>, {"i:vin_pos:0"}, {"shape.NormalScaleZ"},
       kLayoutQuad},
      {MakeRows<PageTurnBottomRoundEmptyVpBinding>, {"i:vin_pos:0"},
       {"shape.Grep", "shape.Params", "shape.Deepest", "shape.NormalScaleZ"}, kLayoutQuad},
      {MakeRows<PageTurnTopRoundVpBinding>, {"i:vin_pos:0"}, {}, kLayoutQuad},
      {MakeRows<PageTurnBottomVpBinding>, {"i:vin_pos:0"}, {"shape.NormalScaleZ"},
       kLayoutQuad},
      {MakeRows<PageTurnTopVpBinding>, {"i:vin_pos:0"}, {}, kLayoutQuad},
      {MakeRows<PageTurnQuadVpBinding>, {"i:data:0"}, {}, kLayoutQuad},
      {MakeRows<PageTurnBottomRoundFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnBottomRoundEmptyFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnTopRoundFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnBottomFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnTopFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnPureCopyFpBinding>, {}, {}, 0},
      {MakeRows<PageTurnShadowFpBinding>, {}, {}, 0},
  };
  return kCases;
}

// TEST_F needs a plain identifier, which it also uses as the suite name, so the fixture is brought
// in here without its namespace.
class EffectProgramsGlTest : public test::EffectProgramsGlTest {};

TEST_F(EffectProgramsGlTest, EachProgramDeclaresExactlyItsBindingsTable) {
  for (const Case& c : Cases()) {
    BindingRows rows = c.make();
    SCOPED_TRACE(rows.binding->ProgramPath());
    const SharedRef<ShaderProgramRecord> record = CreateRows(&rows, c.layout);
    // Ends the test at the first program without a record, since Interface reads through it. The
    // checks below only report, so the remaining programs still run.
    ASSERT_TRUE(record) << "the program compiles and registers";
    EXPECT_EQ(Expected(rows, c), Interface(record));
    for (size_t i = 0; i < rows.names.size(); ++i) {
      const bool lacks =
          std::find(c.lacking.begin(), c.lacking.end(), rows.names[i]) != c.lacking.end();
      // Works both ways: it fails when a row that should resolve has no handle and when a name
      // listed as lacking is found after all.
      EXPECT_EQ(lacks, rows.Row(i).GetHandle() == nullptr) << rows.names[i];
      if (rows.textures[i] && !lacks) {
        EXPECT_EQ(rows.units[i], rows.Row(i).GetResourceIndex()) << rows.names[i];
      }
    }
  }
}

}  // namespace
}  // namespace qel
