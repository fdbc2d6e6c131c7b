// The page-turn program set on the recording device: every interface
// operation reaches the row of its name or nothing, the names the programs
// lack, and what the set lets go of.
#include "framework/effects/params/bindings/page_turn_program_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/framework/effects/params/bindings/interface_ops.h"

namespace qel {
namespace {

// A program finds a parameter only if its name is on the device when the program is created. Each
// test therefore declares its names first, then creates the instances, then sets values or binds.
class PageTurnProgramSetTest : public test::BindingFakeFixture {
 protected:
  // The programs declare every name any page program has.
  void DeclareAll() {
    // The second argument is the texture unit a sampler sits at, and -1 stands for a plain
    // uniform. Vertex textures go to unit 0 here, the fragment textures below to unit 4.
    for (const auto& op : test::PageTurnVertexOps()) gpu_.AddParameter(op.name, op.texture ? 0 : -1);
    for (const auto& op : test::PageTurnFragmentOps()) {
      // An operation with an empty name has no parameter to declare, so it is passed over instead
      // of putting a nameless entry on the device.
      if (op.name[0] != '\0') gpu_.AddParameter(op.name, op.texture ? 4 : -1);
    }
  }
  // Creates all ten instances of the set, so that every row has looked up its name before a test
  // drives it. The vertex instances also need the input layout, the fragment instances just the
  // context.
  void CreatePages(PageTurnProgramSet* set) {
    for (VertexProgramInstance* v :
         {&set->bottom_vp_instance, &set->top_vp_instance, &set->bottom_round_vp_instance,
          &set->bottom_round_empty_vp_instance, &set->top_round_vp_instance}) {
      CreateProgramPairDefault(v, context_, layout_);
    }
    for (FragmentProgramInstance* f :
         {&set->bottom_fp_instance, &set->top_fp_instance, &set->bottom_round_fp_instance,
          &set->bottom_round_empty_fp_instance, &set->top_round_fp_instance}) {
      f->CreateDefault(context_);
    }
  }
};

TEST_F(PageTurnProgramSetTest, EveryInterfaceOperationSetsTheRowOfItsNameOrNothing) {
  DeclareAll();
  auto set = UniqueForTest<PageTurnProgramSet>();
  CreatePages(set.get());
  const SharedRef<QglTexture> texture = Texture();
  const auto& v = test::PageTurnVertexOps();
  const auto& f = test::PageTurnFragmentOps();
  using test::CheckEveryOp;
  using test::TableNames;
  using V = PageTurnVertexParams;
  using F = PageTurnFragmentParams;
  // The same list of operations runs against each of the ten bindings, and what changes is the
  // table of names. An operation whose name is absent from a binding's table is expected to leave
  // that binding alone.
  CheckEveryOp<V>(&gpu_, &set->bottom_round_vp, &set->bottom_round_vp,
                  TableNames<PageTurnBottomRoundVpBinding>(), v, texture);
  CheckEveryOp<V>(&gpu_, &set->bottom_round_empty_vp, &set->bottom_round_empty_vp,
                  TableNames<PageTurnBottomRoundEmptyVpBinding>(), v, texture);
  CheckEveryOp<V>(&gpu_, &set->top_round_vp, &set->top_round_vp,
                  TableNames<PageTurnTopRoundVpBinding>(), v, texture);
  CheckEveryOp<V>(&gpu_, &set->bottom_vp, &set->bottom_vp, TableNames<PageTurnBottomVpBinding>(),
                  v, texture);
  CheckEveryOp<V>(&gpu_, &set->top_vp, &set->top_vp, TableNames<PageTurnTopVpBinding>(), v,
                  texture);
  CheckEveryOp<F>(&gpu_, &set->bottom_round_fp, &set->bottom_round_fp,
                  TableNames<PageTurnBottomRoundFpBinding>(), f, texture);
  CheckEveryOp<F>(&gpu_, &set->bottom_round_empty_fp, &set->bottom_round_empty_fp,
                  TableNames<PageTurnBottomRoundEmptyFpBinding>(), f, texture);
  CheckEveryOp<F>(&gpu_, &set->top_round_fp, &set->top_round_fp,
                  TableNames<PageTurnTopRoundFpBinding>(), f, texture);
  CheckEveryOp<F>(&gpu_, &set->bottom_fp, &set->bottom_fp, TableNames<PageTurnBottomFpBinding>(),
                  f, texture);
  CheckEveryOp<F>(&gpu_, &set->top_fp, &set->top_fp, TableNames<PageTurnTopFpBinding>(), f,
                  texture);
  // The set holds one reference per texture row (the two bottom vertex
  // programs' falloff, two rows in each of the three round fragment
  // programs, one in each flat one), and lets them all go.
  EXPECT_EQ(1u + 2 + 6 + 2, texture.UseCount());
  // Before this the count is 11: the test's own reference and ten rows. Destroying the set must
  // bring it back to the test's one.
  set.reset();
  EXPECT_EQ(1u, texture.UseCount());
}

TEST_F(PageTurnProgramSetTest, AnEmptyBackgroundLetsGoOfWhatTheRowHeldAndBindsNothing) {
  DeclareAll();
  PageTurnProgramSet set;
  CreatePages(&set);
  const SharedRef<QglTexture> texture = Texture();
  PageTurnFragmentParams* empty = &set.bottom_round_empty_fp;
  const TextureSource held{texture, nullptr};
  empty->SetEmptyBackground(&held);
  EXPECT_EQ(3u, texture.UseCount()) << "ours, the argument's and the row's";
  const TextureSource none;
  // An empty source replaces the held one, so the row gives up its reference and two remain:
  // `texture` and `held`.
  empty->SetEmptyBackground(&none);
  EXPECT_EQ(2u, texture.UseCount());
  // Calls from creation and from the setters are dropped here, so the check below speaks of
  // BindAll alone.
  gpu_.ClearCalls();
  set.bottom_round_empty_fp.BindAll();
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetTextureB").empty());
}

TEST_F(PageTurnProgramSetTest, AMissingRowKeepsItsSetterButCountsADropPerBindAll) {
  DeclareAll();
  // The full list is replaced by one without shape.NormalScaleZ. This has to happen before the
  // instance is created, because the row resolves its handle at creation and would otherwise find
  // the name.
  gpu_.ClearParameters();
  for (const auto& op : test::PageTurnVertexOps()) {
    const std::string name = op.name;
    if (name != "shape.NormalScaleZ") gpu_.AddParameter(name, op.texture ? 0 : -1);
  }
  PageTurnProgramSet set;
  CreateProgramPairDefault(&set.bottom_vp_instance, context_, layout_);
  const float z = 3.0f;
  PageTurnVertexParams* v = &set.bottom_vp;
  v->SetNormalScaleZ(&z);
  const ShaderParam& row =
      set.bottom_vp.ParamAt(PageTurnBottomVpBinding::Row("shape.NormalScaleZ"));
  EXPECT_EQ(0u, row.GetDroppedWrites()) << "a setter counts nothing";
  gpu_.ClearCalls();
  // Each BindAll reaches the row once and finds no handle, so two rounds give two dropped writes
  // and not a single uniform sent. The setter call above adds nothing to the count.
  set.bottom_vp.BindAll();
  set.bottom_vp.BindAll();
  EXPECT_EQ(2u, row.GetDroppedWrites());
  EXPECT_TRUE(gpu_.UniformsSent("shape.NormalScaleZ").empty());
}

}  // namespace
}  // namespace qel
