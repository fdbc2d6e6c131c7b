// The particle program set on the recording device: its pass choice, the
// streams its vertex programs are created with, and every interface
// operation reaching the row of its name or nothing.
#include "framework/effects/params/bindings/particle_program_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/framework/effects/params/bindings/interface_ops.h"

namespace qel {
namespace {

using test::InterfaceOps;

// Runs a particle program set against a GPU device that records calls instead of drawing. Pass
// choice is tested on a bare set, while the stream and operation tests first create the programs
// from the shared context, a particle layout and the fixture's quad layout. Parameters have to be
// registered on gpu_ before CreatePrograms, because a binding looks up its rows at creation. After
// that, the tests call the bindings through their vertex or fragment interface and compare rows,
// streams and recorded calls.
class ParticleProgramSetTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    // The base goes first because the lookup needs its context_ and that context's layout cache.
    BindingFakeFixture::SetUp();
    QglVertexLayout::Lookup(&quad_, context_->LayoutCache(), 4, 0);
  }
  void TearDown() override {
    // The layout reference is dropped while the context it was looked up through is still up.
    quad_ = nullptr;
    BindingFakeFixture::TearDown();
  }
  SharedRef<QglVertexLayout> quad_;
};

// Selector 0 takes one main pass, 1 takes glare alone, 2 takes the main pass and then glare, and
// other values, negative ones included, take none. The alignment only switches the main pass:
// 0.999 still gives particles_vp and 0.9991 gives front_facing_vp, while glare is the same at 0
// and 1.
TEST_F(ParticleProgramSetTest, PassChoice) {
  ParticleProgramSet set;
  struct Case {
    int32_t selector;
    float global_align;
    std::vector<const ShaderBinding*> vertex;  // main first
  };
  const Case kCases[] = {
      {0, 0.0f, {&set.particles_vp}},
      {0, 0.999f, {&set.particles_vp}},
      {0, 0.9991f, {&set.front_facing_vp}},
      {1, 1.0f, {&set.glare_vp}},
      {1, 0.0f, {&set.glare_vp}},
      {2, 0.0f, {&set.particles_vp, &set.glare_vp}},
      {2, 1.0f, {&set.front_facing_vp, &set.glare_vp}},
      {3, 1.0f, {}},
      {-1, 0.0f, {}},
  };
  // The interface part of each vertex binding.
  const auto params_of = [&set](const ShaderBinding* b) -> const ParticlesVertexParams* {
    // A binding has ShaderBinding and ParticlesVertexParams as separate bases, whose addresses can
    // differ. Matching the concrete member first lets the compiler convert to the right base.
    if (b == &set.particles_vp) return &set.particles_vp;
    if (b == &set.front_facing_vp) return &set.front_facing_vp;
    if (b == &set.glare_vp) return &set.glare_vp;
    return nullptr;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "p " << c.selector << ", align " << c.global_align);
    ParticleProgramPair pairs[2];
    const int32_t count = set.ChoosePasses(c.selector, c.global_align, pairs);
    // This has to stop the test on a mismatch, since the loop below indexes both c.vertex and the
    // two-element pairs array up to count.
    ASSERT_EQ(c.vertex.size(), static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const ShaderBinding* vertex = pairs[i].vertex->GetBinding();
      EXPECT_EQ(c.vertex[i], vertex);
      EXPECT_EQ(params_of(vertex), pairs[i].vertex_params);
      const bool glare = vertex == &set.glare_vp;
      // The two fragment bindings are different classes, so one arm is cast to the base to give
      // the conditional a common type.
      EXPECT_EQ(glare ? static_cast<ShaderBinding*>(&set.glare_fp) : &set.particles_fp,
                pairs[i].fragment->GetBinding());
      EXPECT_EQ(glare ? static_cast<ParticlesFragmentParams*>(&set.glare_fp) : &set.particles_fp,
                pairs[i].fragment_params);
    }
  }
}

// Stream 0 carries one 16-byte particle per instance and stream 1 one 8-byte corner per vertex.
// The debug program, which ChoosePasses is not seen to return, is held to the same layout.
TEST_F(ParticleProgramSetTest, VertexProgramsStreamAParticlePerInstanceAndTheCornerPerVertex) {
  ParticleProgramSet set;
  const SharedRef<QglVertexLayout> particle = MakeParticleLayout();
  set.CreatePrograms(context_, particle, quad_);
  for (const VertexProgramInstance* v :
       {&set.particles_vp_instance, &set.glare_vp_instance, &set.front_facing_vp_instance,
        &set.debug_vp_instance}) {
    ASSERT_EQ(2u, v->GetStreamCount());
    EXPECT_EQ(2u, v->GetStream(0).mode) << "per instance";
    EXPECT_EQ(16u, v->GetStream(0).stride);
    EXPECT_EQ(0u, v->GetStream(1).mode) << "per vertex";
    EXPECT_EQ(8u, v->GetStream(1).stride);
  }
  // The list type is spelled out because the addresses are of different binding classes, from
  // which no element type could be deduced.
  for (const ShaderBinding* b : std::initializer_list<const ShaderBinding*>{
           &set.particles_vp, &set.particles_fp, &set.glare_vp, &set.glare_fp,
           &set.front_facing_vp, &set.debug_vp, &set.debug_fp}) {
    EXPECT_NE(nullptr, b->program_record) << b->ProgramPath();
  }
}

TEST_F(ParticleProgramSetTest, ASetWhoseProgramsWereNeverCreatedReleasesOnlyItsEmptyCaches) {
  auto set = UniqueForTest<ParticleProgramSet>();
  ParticlesVertexParams* v = &set->particles_vp;
  v->SetIridescentTex(TextureSource{Texture(), nullptr});  // no handle: nothing held
  EXPECT_FALSE(set->particles_vp.Param<ParticlesVpBinding::Row("IridescentTex")>().source.texture);
  // Destroying the set here runs its release path inside the test body, while the fixture is still
  // up.
  set.reset();
}

TEST_F(ParticleProgramSetTest, EveryInterfaceOperationSetsTheRowOfItsNameOrNothing) {
  ParticleProgramSet set;
  const std::vector<InterfaceOps<ParticlesVertexParams>::Op>& vertex_ops =
      test::ParticleVertexOps();
  const std::vector<InterfaceOps<ParticlesFragmentParams>::Op>& fragment_ops =
      test::ParticleFragmentOps();
  for (const auto& op : vertex_ops) {
    // An empty name marks an operation without a parameter. Otherwise a texture is registered at
    // unit 0 and a uniform with -1.
    if (op.name[0] != '\0') gpu_.AddParameter(op.name, op.texture ? 0 : -1);
  }
  for (const auto& op : fragment_ops) {
    if (op.name[0] != '\0') gpu_.AddParameter(op.name, 3);
  }
  // Every named operation is registered by now, whichever program has it. An operation that
  // changes nothing therefore does so because the binding's table has no such row, not because the
  // device lacks the parameter.
  set.CreatePrograms(context_, MakeParticleLayout(), quad_);
  const SharedRef<QglTexture> texture = Texture();
  {
    SCOPED_TRACE("particles.vp");
    // The same object is passed twice, once as the binding to inspect and once as the interface to
    // call through.
    test::CheckEveryOp<ParticlesVertexParams>(&gpu_, &set.particles_vp, &set.particles_vp,
                                              test::TableNames<ParticlesVpBinding>(), vertex_ops,
                                              texture);
  }
  {
    SCOPED_TRACE("particles_glare.vp");
    test::CheckEveryOp<ParticlesVertexParams>(&gpu_, &set.glare_vp, &set.glare_vp,
                                              test::TableNames<ParticlesGlareVpBinding>(),
                                              vertex_ops, texture);
  }
  {
    SCOPED_TRACE("particles_front_facing.vp");
    test::CheckEveryOp<ParticlesVertexParams>(
        &gpu_, &set.front_facing_vp, &set.front_facing_vp,
        test::TableNames<ParticlesFrontFacingVpBinding>(), vertex_ops, texture);
  }
  {
    SCOPED_TRACE("particles_debug.vp");
    test::CheckEveryOp<ParticlesVertexParams>(&gpu_, &set.debug_vp, &set.debug_vp,
                                              test::TableNames<ParticlesDebugVpBinding>(),
                                              vertex_ops, texture);
  }
  {
    SCOPED_TRACE("particles.fp");
    test::CheckEveryOp<ParticlesFragmentParams>(&gpu_, &set.particles_fp, &set.particles_fp,
                                                test::TableNames<ParticlesFpBinding>(),
                                                fragment_ops, texture);
  }
  {
    SCOPED_TRACE("particles_glare.fp");
    test::CheckEveryOp<ParticlesFragmentParams>(&gpu_, &set.glare_fp, &set.glare_fp,
                                                test::TableNames<ParticlesGlareFpBinding>(),
                                                fragment_ops, texture);
  }
  {
    SCOPED_TRACE("particles_debug.fp");
    test::CheckEveryOp<ParticlesFragmentParams>(&gpu_, &set.debug_fp, &set.debug_fp,
                                                test::TableNames<ParticlesDebugFpBinding>(),
                                                fragment_ops, texture);
  }
}

}  // namespace
}  // namespace qel
