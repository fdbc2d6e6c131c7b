// The panel renderer's passes, keys, queueing and replayed calls on the
// recording GPU device.
#include "framework/effects/panel/glass_panel_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/drawobj/bubble/panel_instance_record.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/panel_keys.h"
#include "framework/effects/panel/panel_presets.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/effects/panel/panel_renderer_start.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Checks how panels and bubbles become sorted calls in a render pass and what those calls send to
// a recording device. Queueing a record adds an instance call, plus begin and end calls when its
// group is not yet open in that pass; the key of each call decides where it runs at replay. Other
// tests skip the queue and call the begin, draw and end methods directly, clearing the recorded
// calls after the begin so that just the draw is measured. The remaining tests cover the preset
// themes, the value ranges they need, timed transitions between them and the release of the
// passes.
TEST(PanelKeysTest, Fields) {
  struct Case {
    uint32_t key, want;
  };
  // In a panel key the first argument lands in bit 28, the second in bit 26, the kind at bit 18,
  // the order at bit 10 and the last argument at bit 2. Bubble keys have bit 28 set even when
  // opaque and carry translucency in bit 26, with the program kind at bit 18. The orders are 0 for
  // begin, 1 for instance and 2 for end.
  const Case kCases[] = {
      {PanelCallKey(false, 0, 0, kPanelOrderBegin, 4), 4u << 2},
      {PanelCallKey(true, 1, 1, kPanelOrderEnd, 4), (1u << 28) | (1u << 26) | (1u << 18) |
                                                        (2u << 10) | (4u << 2)},
      {PanelCallKey(false, 1, 0, kPanelOrderInstance, 0), (1u << 26) | (1u << 10)},
      {BubbleCallKey(false, 5, kPanelOrderBegin, 1), (1u << 28) | (5u << 18) | (1u << 2)},
      {BubbleCallKey(true, 6, kPanelOrderInstance, 2),
       (1u << 28) | (1u << 26) | (6u << 18) | (1u << 10) | (2u << 2)},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, c.key);
  // Opaque before translucent, rim before top, begin before instances
  // before end.
  EXPECT_LT(PanelCallKey(false, 1, 1, 2, 4), PanelCallKey(true, 0, 0, 0, 4));
  // The rim's end call has the higher kind and order here, yet bit 26 outweighs both, so the whole
  // rim runs before the top.
  EXPECT_LT(PanelCallKey(false, 0, 1, 2, 4), PanelCallKey(false, 1, 0, 0, 4));
  // The program kind sits above the order, so the group of program 5 closes before the group of
  // program 6 opens.
  EXPECT_LT(BubbleCallKey(false, 5, 2, 1), BubbleCallKey(false, 6, 0, 2));
}

// The limit itself counts as opaque: 254 / 255 is about 0.99607843, and the next float below it is
// already translucent.
TEST(PanelKeysTest, AlphaOf254Over255IsOpaque) {
  EXPECT_FALSE(IsTranslucent(254.0f / 255.0f));
  EXPECT_FALSE(IsTranslucent(1.0f));
  EXPECT_TRUE(IsTranslucent(std::nextafter(0.99607843f, 0.0f)));
  EXPECT_TRUE(IsTranslucent(0.5f));
}

// Starts a renderer on the recording device for each test. Queued calls are inspected through
// Keys, and drawing through the index counts and uniform values that the device recorded.
class GlassPanelRendererTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    // The uniforms that the tests read back by name are among these. They are put on the device
    // before the renderer starts.
    for (const char* name : {"Size", "BorderSize", "BorderGlow", "BorderPow", "Height",
                             "BackColorZRange", "cargs.MaterialPack", "cargs.LightPos",
                             "Transform", "TransformInverseTranspose", "Alpha"}) {
      gpu_.AddParameter(name, -1);
    }
    start_.Start();
  }
  void TearDown() override {
    // The renderer stops while the device of the base fixture is still there, the reverse of the
    // order in SetUp.
    start_.Stop();
    BindingFakeFixture::TearDown();
  }

  // An upright panel of 100 by 50 by 4 at the origin. The alpha goes into the colour's w, which
  // decides whether the panel joins an opaque or a translucent group.
  static PanelDrawRecord Panel(float alpha = 1.0f) {
    PanelDrawRecord r;
    r.size = Vector4(100, 50, 4, 0);
    r.border[0] = r.border[1] = 10;
    r.rotation = Vector4(0, 0, 0, 1);
    r.position = Vector4(0, 0, 0, 1);
    r.color = Vector4(1, 1, 1, alpha);
    return r;
  }
  static BubbleDrawRecord Bubble(float alpha = 1.0f) {
    BubbleDrawRecord r;
    r.size = Vector4(100, 100, 100, 0);
    r.rotation = Vector4(0, 0, 0, 1);
    r.position = Vector4(0, 0, 0, 1);
    r.color = Vector4(1, 1, 1, alpha);
    return r;
  }
  // Keys in the order the calls were queued, which is not the order in which they are replayed.
  static std::vector<uint32_t> Keys(const RenderState* state) {
    std::vector<uint32_t> keys;
    for (const RenderStateEntry& e : state->entries) keys.push_back(e.key1);
    return keys;
  }
  // One index count for each indexed draw since the calls were last cleared.
  std::vector<uint64_t> Draws() const { return test::DrawIndexCounts(gpu_); }

  test::PanelRendererStart start_;
  // A reference into start_, like renderer_ below, so start_ has to be declared first. Assigning
  // to renderer_ changes the pointer that start_ itself holds.
  SharedRef<EffectSceneLists>& lists_ = start_.lists;
  SharedRef<GlassPanelRenderer>& renderer_ = start_.renderer;
};

TEST_F(GlassPanelRendererTest, InitMakesFourParkedPassesAndTheMeshes) {
  struct Case {
    RenderState* state;
    const char* name;
    uint32_t order, flags;
  };
  const Case kCases[] = {
      {renderer_->PanelState(), "m_rs_solid_3x3_panel", 232, kRenderStateBracketScene},
      {renderer_->OpaqueState(), "m_rs_bubble_opaque", 230, kRenderStateBracketScene},
      {renderer_->GlassState(), "m_rs_bubble_glass", 225, kRenderStateBracketScene},
      {renderer_->DebugState(), "m_rs_panel_debug", 900, kRenderStateKeepCalls},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, c.state);
    EXPECT_STREQ(c.name, c.state->name.CStr());
    EXPECT_EQ(c.order, c.state->order);
    EXPECT_EQ(c.flags, c.state->flags);
    EXPECT_EQ(EffectSceneLists::kParked, c.state->mode);
    // With 8-byte pointers this is 16384 * 8 / 4 = 32768.
    EXPECT_EQ(16384u * sizeof(void*) / 4, c.state->buffer_size);
  }
  // The debug pass already holds its one call after start-up and is the pass flagged to keep its
  // calls; the panel pass begins empty.
  EXPECT_EQ(1, renderer_->DebugState()->entries.Count());
  EXPECT_EQ(0, renderer_->PanelState()->entries.Count());
  // Creation order in the schedule's list of passes.
  std::vector<std::string> names;
  for (RenderState* s = lists_->AllStates()->first; s != nullptr; s = s->list_link.next) {
    names.emplace_back(s->name.CStr());
  }
  EXPECT_EQ((std::vector<std::string>{"m_rs_solid_3x3_panel", "m_rs_bubble_opaque",
                                       "m_rs_bubble_glass", "m_rs_panel_debug"}),
            names);

  const PanelMeshSet& panel = renderer_->PanelMeshes();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(54u, panel.corners[i].columns * panel.corners[i].rows);
    EXPECT_EQ(48u, panel.edges[i].columns * panel.edges[i].rows);
  }
  EXPECT_EQ(64u, panel.top.columns * panel.top.rows);
  // Bubble meshes 0 and 1 are both the 32 by 19 body, which spans -0.3 to 0.3. Mesh 2 is the 48 by
  // 48 sphere, which spans -1 to 1.
  for (int32_t i = 0; i < 2; ++i) {
    const BubbleMesh& body = renderer_->BubbleMeshAt(i);
    EXPECT_EQ(32u, body.mesh.columns);
    EXPECT_EQ(19u, body.mesh.rows);
    EXPECT_NEAR(-0.3f, body.lowest, 1e-6f);
    EXPECT_NEAR(0.3f, body.highest, 1e-6f);
  }
  const BubbleMesh& sphere = renderer_->BubbleMeshAt(2);
  EXPECT_EQ(48u, sphere.mesh.columns);
  EXPECT_EQ(48u, sphere.mesh.rows);
  EXPECT_NEAR(-1.0f, sphere.lowest, 1e-6f);
  EXPECT_NEAR(1.0f, sphere.highest, 1e-6f);
}

TEST_F(GlassPanelRendererTest, PanelGroupsOpenOncePerFrame) {
  RenderState* state = renderer_->PanelState();
  // The first panel opens two groups, rim and top, with a begin and an end for each, and adds its
  // two instances: 6 calls. The second panel finds both groups open and adds 2, which makes 8. The
  // end calls are queued ahead of the instances and rely on their keys to run last.
  renderer_->QueuePanel(Panel(), 0, 4);
  renderer_->QueuePanel(Panel(), 0, 4);
  const std::vector<uint32_t> one_group = {
      PanelCallKey(false, 0, 0, kPanelOrderBegin, 4),    PanelCallKey(false, 0, 0, kPanelOrderEnd, 4),
      PanelCallKey(false, 1, 0, kPanelOrderBegin, 4),    PanelCallKey(false, 1, 0, kPanelOrderEnd, 4),
      PanelCallKey(false, 0, 0, kPanelOrderInstance, 4), PanelCallKey(false, 1, 0, kPanelOrderInstance, 4),
      PanelCallKey(false, 0, 0, kPanelOrderInstance, 4), PanelCallKey(false, 1, 0, kPanelOrderInstance, 4)};
  EXPECT_EQ(one_group, Keys(state));
  renderer_->QueuePanel(Panel(), 1, 4);
  // Another kind means new groups, so 8 + 6 = 14 calls.
  EXPECT_EQ(14, state->entries.Count());
  renderer_->QueuePanel(Panel(0.5f), 0, 4);
  // Translucency is part of the group as well: the same kind at half alpha opens two more groups,
  // 14 + 6 = 20, and the first of its calls is entry 14.
  EXPECT_EQ(20, state->entries.Count());
  EXPECT_EQ(PanelCallKey(true, 0, 0, kPanelOrderBegin, 4), state->entries[14].key1);
  // A replayed (and so emptied) pass opens its groups again.
  state->DestroyCalls();
  renderer_->QueuePanel(Panel(), 0, 4);
  EXPECT_EQ(6, state->entries.Count());
}

// The frame the passes are sized for: 100 bubbles of both kinds (a third
// translucent) into the bubble pass and 50 panels (a fifth glowing, a
// seventh translucent) into the panel pass; every call gets in.
TEST_F(GlassPanelRendererTest, AFrameOf100BubblesAnd50PanelsDropsNoCall) {
  std::set<uint32_t> bubble_groups, panel_groups;
  for (int i = 0; i < 100; ++i) {
    BubbleDrawRecord r = Bubble(i % 3 == 0 ? 0.5f : 1.0f);
    // Kinds alternate while each third bubble is translucent, so all four pairings turn up within
    // the first six bubbles.
    const auto kind = static_cast<uint32_t>(i % 2);
    renderer_->QueueBubbleKind(&r, kind, nullptr);
    // Builds the key the renderer should use: kind 0 goes with program 5 and material 1, kind 1
    // with program 6 and material 2. The set keeps one key per group however many bubbles share
    // it.
    bubble_groups.insert(BubbleCallKey(IsTranslucent(r.color.w), 5 + kind, kPanelOrderBegin, 1 + kind));
  }
  for (int i = 0; i < 50; ++i) {
    // The glowing and translucent panels meet first at i = 10, which completes the four groups.
    const uint32_t kind = i % 5 == 0 ? 1 : 0;
    const PanelDrawRecord r = Panel(i % 7 == 3 ? 0.5f : 1.0f);
    renderer_->QueuePanel(r, kind, 4);
    panel_groups.insert(PanelCallKey(IsTranslucent(r.color.w), 0, kind, kPanelOrderBegin, 4));
  }
  ASSERT_EQ(4u, bubble_groups.size());
  ASSERT_EQ(4u, panel_groups.size());
  // Each bubble is one call and each group adds a begin and an end: 100 + 2 * 4 = 108. Translucent
  // bubbles are counted here too, because a null pass sends them to the opaque bubble pass.
  EXPECT_EQ(static_cast<int32_t>(100 + 2 * bubble_groups.size()),
            renderer_->OpaqueState()->entries.Count());
  // A panel makes two calls, rim and top, and a group needs a begin and an end for both: 2 * 50 +
  // 4 * 4 = 116. The set holds just the rim keys, hence the factor of 4.
  EXPECT_EQ(static_cast<int32_t>(2 * 50 + 4 * panel_groups.size()),
            renderer_->PanelState()->entries.Count());
}

TEST_F(GlassPanelRendererTest, BubbleKindsPickProgramsMaterialsAndPasses) {
  RenderState* opaque = renderer_->OpaqueState();
  // A pass of the caller's own, to show that a pass handed to QueueBubbleKind receives the calls
  // in place of the opaque one.
  RenderState* other = lists_->CreateState(String("page"), 10, 0);
  BubbleDrawRecord a = Bubble();
  renderer_->QueueBubbleKind(&a, 0, nullptr);
  BubbleDrawRecord b = Bubble();
  renderer_->QueueBubbleKind(&b, 1, nullptr);
  // Queueing writes the chosen mesh back into the caller's record.
  EXPECT_EQ(0, a.mesh_index);
  EXPECT_EQ(1, b.mesh_index);
  EXPECT_EQ((std::vector<uint32_t>{BubbleCallKey(false, 5, 0, 1), BubbleCallKey(false, 5, 2, 1),
                                   BubbleCallKey(false, 5, 1, 1), BubbleCallKey(false, 6, 0, 2),
                                   BubbleCallKey(false, 6, 2, 2), BubbleCallKey(false, 6, 1, 2)}),
            Keys(opaque));
  BubbleDrawRecord c = Bubble(0.25f);
  renderer_->QueueBubbleKind(&c, 1, other);
  EXPECT_EQ((std::vector<uint32_t>{BubbleCallKey(true, 6, 0, 2), BubbleCallKey(true, 6, 2, 2),
                                   BubbleCallKey(true, 6, 1, 2)}),
            Keys(other));
  BubbleDrawRecord d = Bubble();
  d.mesh_index = 7;
  renderer_->QueueBubbleKind(&d, 2, nullptr);
  EXPECT_EQ(7, d.mesh_index) << "an unknown kind leaves the record";
  // Still the 6 calls of the first two bubbles: the one sent to the other pass and the one of
  // unknown kind added nothing here.
  EXPECT_EQ(6, opaque->entries.Count());
}

TEST_F(GlassPanelRendererTest, InstanceRecordsKeepTheirKind) {
  PanelInstanceRecord record;
  renderer_->DrawBubble(&record, 1, nullptr);
  EXPECT_EQ(1, record.kind);
  renderer_->DrawBubble(&record, 0, nullptr);
  EXPECT_EQ(0, record.kind);
  record.kind = 1;
  // Kind 3 is refused: the record keeps the 1 set just above, and the pass stays at the 6 calls of
  // the two accepted bubbles.
  renderer_->DrawBubble(&record, 3, nullptr);
  EXPECT_EQ(1, record.kind);
  EXPECT_EQ(6, renderer_->OpaqueState()->entries.Count());
  // The true argument becomes kind 1, the glowing border, in the panel's key.
  renderer_->DrawPanel(&record, true, 4);
  EXPECT_EQ(PanelCallKey(false, 0, 1, kPanelOrderBegin, 4),
            renderer_->PanelState()->entries[0].key1);
}

TEST_F(GlassPanelRendererTest, NothingIsQueuedIntoAPassThatTakesNoCalls) {
  RenderState* state = renderer_->PanelState();
  // It is the state field, not mode, that shuts the pass to calls. Mode is already kParked after
  // start-up, and the pass still takes panels then.
  state->state = EffectSceneLists::kParked;
  renderer_->QueuePanel(Panel(), 0, 4);
  EXPECT_EQ(0, state->entries.Count());
}

TEST_F(GlassPanelRendererTest, ReplayRunsGroupsInOrderWithTheirState) {
  RenderState* state = renderer_->OpaqueState();
  BubbleDrawRecord a = Bubble();
  renderer_->QueueBubbleKind(&a, 1, nullptr);
  renderer_->QueueBubbleKind(&a, 0, nullptr);
  // The pass is made active before the replay, and the recorded calls are cleared so that start-up
  // draws are not counted.
  state->state = EffectSceneLists::kActive;
  gpu_.ClearCalls();
  state->Replay(1);
  // Two groups, each drawing its whole 19-row mesh once.
  const std::vector<uint64_t> draws = Draws();
  // The pass held six calls, but just the two instances draw; the begin and end calls set up and
  // undo state. Meshes 0 and 1 have the same grid, so both counts match. Replay also empties the
  // pass.
  ASSERT_EQ(2u, draws.size());
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_EQ(renderer_->BubbleMeshAt(0).mesh.indexCount, draws[0]);
  EXPECT_EQ(0, state->entries.Count());
}

TEST_F(GlassPanelRendererTest, BubbleFillDrawsItsShareOfRows) {
  const GridMesh& mesh = renderer_->BubbleMeshAt(0).mesh;
  struct Case {
    float fill;
    int32_t strips;
  };
  // The 19 rows make 18 strips. The fill is held to the range 0 to 1, multiplied by 18 and rounded
  // down: 0.99 * 18 = 17.82 gives 17 strips, and a fill of 3 gives all 18.
  const Case kCases[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 9}, {0.99f, 17}, {1.0f, 18}, {3.0f, 18}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fill);
    gpu_.ClearCalls();
    mesh.DrawRows(context_, c.strips);
    // The mesh's own DrawRows supplies the expected counts. For no strips the expectation is
    // simply an empty list, whatever DrawRows recorded.
    const std::vector<uint64_t> want = c.strips > 0 ? Draws() : std::vector<uint64_t>{};
    BubbleDrawRecord r = Bubble();
    r.fill = c.fill;
    renderer_->BeginBubblePass(5, 1, 0);
    gpu_.ClearCalls();
    renderer_->DrawRevolutionPanel(5, r);
    EXPECT_EQ(want, Draws());
    renderer_->EndBubblePass(5);
  }
}

TEST_F(GlassPanelRendererTest, EmptyExtentsDrawNothing) {
  struct Case {
    Vector4 size;
  };
  // A panel is skipped when its width or height is zero or negative. The draw sends the
  // reciprocals of both, so a zero would have nothing valid to send.
  const Case kCases[] = {{Vector4(0, 50, 4, 0)}, {Vector4(100, 0, 4, 0)}, {Vector4(-5, 10, 4, 0)}};
  for (const Case& c : kCases) {
    PanelDrawRecord p = Panel();
    p.size = c.size;
    renderer_->BeginPanelPass(0, 4, 0);
    gpu_.ClearCalls();
    renderer_->DrawSolid3x3Panel(0, p, 0);
    EXPECT_TRUE(Draws().empty());
    renderer_->EndPanelPass(0, 0);
  }
  // A bubble needs an extent on all three axes, so a zero on one of them is enough to skip it.
  for (const Vector4& size : {Vector4(0, 1, 1, 0), Vector4(1, 0, 1, 0), Vector4(1, 1, 0, 0)}) {
    BubbleDrawRecord b = Bubble();
    b.size = size;
    renderer_->BeginBubblePass(5, 1, 0);
    gpu_.ClearCalls();
    renderer_->DrawRevolutionPanel(5, b);
    EXPECT_TRUE(Draws().empty());
    renderer_->EndBubblePass(5);
  }
}

TEST_F(GlassPanelRendererTest, RimFlagsPickTheRimMeshes) {
  const PanelMeshSet& m = renderer_->PanelMeshes();
  const uint64_t corner = m.corners[0].indexCount;
  const uint64_t edge = m.edges[0].indexCount;
  struct Case {
    uint8_t no_x, no_y;
    std::vector<uint64_t> draws;
  };
  // Without flags the rim is four corners followed by four edges. Either flag alone drops the
  // corners and two of the edges, and both flags together leave no rim at all.
  const Case kCases[] = {
      {0, 0, {corner, corner, corner, corner, edge, edge, edge, edge}},
      {1, 0, {edge, edge}},
      {0, 1, {edge, edge}},
      {1, 1, {}},
  };
  for (const Case& c : kCases) {
    PanelDrawRecord p = Panel();
    p.no_x_side_rims = c.no_x;
    p.no_y_side_rims = c.no_y;
    renderer_->BeginPanelPass(0, 4, 0);
    gpu_.ClearCalls();
    renderer_->DrawSolid3x3Panel(0, p, 0);
    EXPECT_EQ(c.draws, Draws());
    renderer_->EndPanelPass(0, 0);
  }
  // The last argument picks the part that is drawn: 0 for the rim, as above, and 1 for the top,
  // which is one mesh and so one draw.
  renderer_->BeginPanelPass(0, 4, 1);
  gpu_.ClearCalls();
  renderer_->DrawSolid3x3Panel(0, Panel(), 1);
  EXPECT_EQ((std::vector<uint64_t>{m.top.indexCount}), Draws());
  renderer_->EndPanelPass(0, 1);
}

TEST_F(GlassPanelRendererTest, PassStateFollowsKindAndTranslucency) {
  struct Case {
    uint32_t program_kind;
    uint8_t translucent;
    bool depth, blend;
  };
  // Program 5 keeps the depth test when it blends, while program 6 blends without it. Program 4
  // does not blend even when asked for translucency.
  const Case kCases[] = {
      {5, 0, true, false}, {5, 1, true, true}, {6, 1, false, true}, {4, 1, true, false}};
  for (const Case& c : kCases) {
    // The trace packs both inputs into one number: 61 is program 6, translucent.
    SCOPED_TRACE(c.program_kind * 10 + c.translucent);
    renderer_->BeginBubblePass(c.program_kind, 1, c.translucent);
    EXPECT_EQ(c.depth, context_->IsEnabled(3));
    EXPECT_EQ(c.blend, context_->IsEnabled(0));
    renderer_->EndBubblePass(c.program_kind);
  }
}

TEST_F(GlassPanelRendererTest, PanelInstanceValues) {
  // The glow values go only to the glowing border program (kind 1).
  struct Case {
    const char* name;
    uint32_t kind;
    Vector4 size;
    float border;
    float glow_amount;
    std::vector<float> size_sent, border_sent, glow_sent, pow_sent;
  };
  // Size carries the width, the height and their reciprocals, so 100 by 50 gives 0.01 and 0.02.
  // BorderSize carries both borders, held to half the width and height, and then the depth: a
  // border of 60 becomes 50 and 25. A glow of zero or less sends neutral values, with both powers
  // at 1 in place of the record's 3 and 4.
  const Case kCases[] = {
      {"plain", 0, Vector4(100, 50, 4, 0), 10, 0, {100, 50, 0.01f, 0.02f}, {10, 10, 4}, {}, {}},
      {"border clamped to half the size", 0, Vector4(100, 50, 4, 0), 60, 0,
       {100, 50, 0.01f, 0.02f}, {50, 25, 4}, {}, {}},
      {"glowing", 1, Vector4(20, 40, 2, 0), 5, 0.5f, {20, 40, 0.05f, 0.025f}, {5, 5, 2},
       {1, 0, 0.5f, 0}, {3, 4}},
      {"no glow", 1, Vector4(20, 40, 2, 0), 5, 0, {20, 40, 0.05f, 0.025f}, {5, 5, 2},
       {0, 0, 1, 0}, {1, 1}},
      {"negative glow", 1, Vector4(20, 40, 2, 0), 5, -2, {20, 40, 0.05f, 0.025f}, {5, 5, 2},
       {0, 0, 1, 0}, {1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelDrawRecord p = Panel();
    p.size = c.size;
    p.border[0] = p.border[1] = c.border;
    p.glow_amount = c.glow_amount;
    p.glow_powers[0] = 3;
    p.glow_powers[1] = 4;
    renderer_->BeginPanelPass(c.kind, 4, 0);
    gpu_.ClearCalls();
    renderer_->DrawSolid3x3Panel(c.kind, p, 0);
    for (const auto& [name, want] :
         {std::pair<const char*, std::vector<float>>{"Size", c.size_sent},
          {"BorderSize", c.border_sent}, {"BorderGlow", c.glow_sent}, {"BorderPow", c.pow_sent}}) {
      SCOPED_TRACE(name);
      const std::vector<float> got = gpu_.LastUniformSent(name);
      // An empty expectation means that the uniform was not sent at all. The check is fatal
      // because the loop below indexes both lists.
      ASSERT_EQ(want.size(), got.size());
      for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], 1e-6f);
    }
    renderer_->EndPanelPass(c.kind, 0);
  }
}

TEST_F(GlassPanelRendererTest, FlatRangesGiveAZeroReciprocal) {
  // The shadow's back colour range and a flat profile's height range.
  renderer_->Shadow()->back_color_end.SetClamped(renderer_->Shadow()->back_color_begin.Value());
  renderer_->BeginBubblePass(5, 1, 0);
  const std::vector<float> range = gpu_.LastUniformSent("BackColorZRange");
  ASSERT_EQ(2u, range.size());
  EXPECT_FLOAT_EQ(renderer_->Shadow()->back_color_begin.Value(), range[0]);
  EXPECT_EQ(0.0f, range[1]);
  gpu_.ClearCalls();
  renderer_->DrawRevolutionPanel(5, Bubble());
  const std::vector<float> height = gpu_.LastUniformSent("Height");
  ASSERT_EQ(2u, height.size());
  EXPECT_NEAR(-0.3f, height[0], 1e-6f);
  // This profile runs from -0.3 to 0.3, so the uniform holds the lowest point and 1 / 0.6, about
  // 1.667.
  EXPECT_NEAR(1.0f / 0.6f, height[1], 1e-4f);
  renderer_->EndBubblePass(5);
}

TEST_F(GlassPanelRendererTest, BubbleOverridesAreRestoredAfterTheDraw) {
  renderer_->BeginBubblePass(5, 1, 0);
  BubbleDrawRecord b = Bubble();
  // The bits choose which fields of the record replace the stored values for this one draw.
  b.overrides = BubbleDrawRecord::kOverrideRefraction | BubbleDrawRecord::kOverrideLightPos;
  b.refraction_coeff = 2.5f;
  b.refraction_amount = 0.25f;
  b.light_pos = Vector4(7, 8, 9, 0);
  gpu_.ClearCalls();
  renderer_->DrawRevolutionPanel(5, b);
  const std::vector<std::vector<float>> packs = gpu_.UniformsSent("cargs.MaterialPack");
  ASSERT_FALSE(packs.empty());
  // In the material pack, element 12 is the refraction coefficient and element 14 the refraction
  // amount.
  EXPECT_FLOAT_EQ(2.5f, packs.front()[12]);
  EXPECT_FLOAT_EQ(0.25f, packs.front()[14]);
  const std::vector<float> light = gpu_.UniformsSent("cargs.LightPos").front();
  EXPECT_FLOAT_EQ(7.0f, light[0]);
  // After the draw the stored values are back for the next instance.
  const std::vector<float>& pack = packs.back();
  // Just two uploads belong to the draw: one with the overrides and one that puts the stored
  // values back. The upload made when the pass began was cleared before the draw.
  ASSERT_EQ(2u, packs.size());
  ASSERT_EQ(16u, pack.size());
  const std::vector<std::vector<float>> lights = gpu_.UniformsSent("cargs.LightPos");
  ASSERT_FALSE(lights.empty());
  EXPECT_NE(7.0f, lights.back()[0]);
  // Material 1 is the one named when the pass began, so its stored values must be the ones sent
  // last.
  EXPECT_FLOAT_EQ(renderer_->MaterialFor(1)->refraction_coeff.Value(), pack[12]);
  EXPECT_FLOAT_EQ(renderer_->MaterialFor(1)->refraction_amount.Value(), pack[14]);
  renderer_->EndBubblePass(5);
}

TEST_F(GlassPanelRendererTest, InitWidensTheRendererRanges) {
  struct Case {
    const char* name;
    PsetsFloat* value;
    float asked, kept;
  };
  // SetClamped cuts a value to its range, so asking for more than the range allows shows where it
  // ends: 20000 comes back as 10000 for the panel light, and 150 as 100 for the panel material.
  const Case kCases[] = {
      {"bubble light", &renderer_->LightFor(3)->distance, 5000, 5000},
      {"panel light", &renderer_->LightFor(4)->distance, 20000, 10000},
      {"colour chip light", &renderer_->LightFor(6)->distance, 5000, 5000},
      {"opaque bubble", &renderer_->MaterialFor(1)->specular_power, 150, 150},
      {"opaque simple bubble", &renderer_->MaterialFor(2)->specular_power, 150, 150},
      {"panel material unchanged", &renderer_->MaterialFor(4)->specular_power, 150, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.value->SetClamped(c.asked);
    EXPECT_FLOAT_EQ(c.kept, c.value->Value());
  }
}

TEST(PanelPresetsTest, BuildOrderIsByBytesThenIboot) {
  const char* const* order = PanelPresetBuildOrder();
  std::vector<std::string> keys(order, order + kPanelPresetKeyCount);
  // Byte order puts digits before capitals, capitals before the underscore and the underscore
  // before small letters. So "effects_A1" comes before "effects_black", and "effects_blueTB"
  // before "effects_blue_FLAT".
  EXPECT_EQ("effects_0406_ruby", keys.front());
  EXPECT_EQ("effects_yellow_0512_01", keys[25]);
  EXPECT_EQ("iboot", keys.back());
  const auto at = [&keys](const char* key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  EXPECT_LT(at("effects_A1"), at("effects_black"));
  EXPECT_LT(at("effects_blueTB_0513_01"), at("effects_blue_FLAT"));
  // The registered keys have an order of their own, so both lists are sorted before they are
  // compared. This sorts keys in place, so it has to follow the checks on the build order.
  std::vector<std::string> registered(kPanelPresetKeys, kPanelPresetKeys + kPanelPresetKeyCount);
  std::sort(registered.begin(), registered.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(registered, keys) << "the same 27 keys";
  EXPECT_EQ(std::string("effects_default_0512_01"), kPanelPresetKeys[0]);
  EXPECT_EQ(std::string("iboot"), kPanelPresetKeys[1]);
  EXPECT_EQ(std::string("effects_turquoise_0513_01"), kPanelPresetKeys[26]);
}

TEST_F(GlassPanelRendererTest, StartThemeIsAppliedWithinTheWidenedRanges) {
  EXPECT_EQ(27, renderer_->MainPsets().Keys().Count());
  EXPECT_EQ(nullptr, renderer_->MainPsets().Keys().Find("default"));
  EXPECT_EQ(1, renderer_->ColorChipPsets().Keys().Count());
  struct Case {
    const char* name;
    float got, want;
  };
  // The specular powers 153.75714 and 200 lie above the 100 at which the panel material's value is
  // cut, so the ranges have to be widened before the theme is applied.
  const Case kCases[] = {
      {"opaque fresnel control", renderer_->MaterialFor(1)->fresnel_control.Value(), 0.609865f},
      {"opaque fresnel coeff", renderer_->MaterialFor(1)->fresnel_coeff.Value(), 0.940949f},
      {"opaque specular power", renderer_->MaterialFor(1)->specular_power.Value(), 153.75714f},
      {"simple specular power", renderer_->MaterialFor(2)->specular_power.Value(), 200.0f},
      {"glass refraction", renderer_->MaterialFor(0)->refraction_coeff.Value(), 2.277776f},
      {"panel specular", renderer_->MaterialFor(4)->specular_coeff.Value(), 0.106742f},
      {"bubble light distance", renderer_->LightFor(1)->distance.Value(), 939.0627f},
      {"panel light distance", renderer_->LightFor(4)->distance.Value(), 1582.03125f},
      {"chip light distance", renderer_->LightFor(6)->distance.Value(), 1582.03125f},
      {"chip specular", renderer_->MaterialFor(6)->specular_coeff.Value(), 2.735693f},
      {"chip second reflection", renderer_->MaterialFor(6)->second_reflection.Value(), 0.0f},
      {"shadow back colour end", renderer_->Shadow()->back_color_end.Value(), 0.802326f},
      {"touch wave scale", renderer_->TouchWave()->scale.Value(), 151.0f},
  };
  for (const Case& c : kCases) EXPECT_FLOAT_EQ(c.want, c.got) << c.name;
}

TEST_F(GlassPanelRendererTest, ThemesDifferOnlyInTheOpaqueBubbleFresnel) {
  struct Case {
    const char* key;
    float control, coeff;
  };
  const Case kCases[] = {
      {"effects_0518_gray_FLAT", 0.260046f, 1.821123f},
      {"iboot", 0.771703f, 0.576211f},
      {"default", 0.771703f, 0.576211f},  // not held: the defaults, which hold "iboot"
      {"effects_turquoise_0513_01", 0.495684f, 0.610351f},
  };
  // Read once under the start theme. The themes are then applied one on top of another with no
  // reset, and these three values must not move.
  const float panel_refraction = renderer_->MaterialFor(4)->refraction_coeff.Value();
  const float glass_control = renderer_->MaterialFor(0)->fresnel_control.Value();
  const float distance = renderer_->LightFor(1)->distance.Value();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    renderer_->MainPsets().ApplyPreset(String(c.key));
    EXPECT_FLOAT_EQ(c.control, renderer_->MaterialFor(1)->fresnel_control.Value());
    EXPECT_FLOAT_EQ(c.coeff, renderer_->MaterialFor(1)->fresnel_coeff.Value());
    EXPECT_FLOAT_EQ(panel_refraction, renderer_->MaterialFor(4)->refraction_coeff.Value());
    EXPECT_FLOAT_EQ(glass_control, renderer_->MaterialFor(0)->fresnel_control.Value());
    EXPECT_FLOAT_EQ(distance, renderer_->LightFor(1)->distance.Value());
  }
}

TEST_F(GlassPanelRendererTest, ThemeTransitionOfTwoSecondsEndsOnTheVirtualClock) {
  struct Case {
    const char* name;
    int32_t curve;
  };
  const Case kCases[] = {{"smoothstep", kPsetsCurveSmoothstep}, {"linear", kPsetsCurveLinear}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::SetVirtualClockForTesting(true);
    // Puts the value back to its starting point, since the previous curve left it at the target.
    renderer_->MainPsets().ApplyPreset(String("iboot"));
    const float start = renderer_->MaterialFor(1)->fresnel_control.Value();
    const float target = 0.260046f;  // "effects_0518_gray_FLAT"
    renderer_->MainPsets().ForEachGroup([&c](PsetsGroup* group) {
      // The 2.0f is the length in seconds, which the frames below divide into eight quarters.
      group->TransitionTo(String("effects_0518_gray_FLAT"), c.curve, 2.0f, 0.9f);
    });
    QglContext* context = QglContext::Get();
    context->FrameTimeDelta();  // the frame clock starts now
    // Eight frames of a quarter second each: only the eighth ends it.
    float previous = start;
    for (int frame = 1; frame <= 8; ++frame) {
      SCOPED_TRACE(frame);
      // 250000 microseconds make 0.25 s, which a float holds exactly, so eight steps add up to 2 s
      // with no rounding. The clock has to move before FrameTimeDelta measures the frame, and that
      // has to come before Update uses it.
      platform::Clock::Delay(250000);
      context->FrameTimeDelta();
      ASSERT_EQ(0.25f, context->GetFrameDelta());
      renderer_->Update();
      const float now = renderer_->MaterialFor(1)->fresnel_control.Value();
      if (frame < 8) {
        EXPECT_LT(now, previous) << "moves towards the target every frame";
        EXPECT_GT(now, target);
        EXPECT_NE(0, renderer_->MaterialFor(1)->Transition().active);
      } else {
        EXPECT_FLOAT_EQ(target, now);
        EXPECT_EQ(0, renderer_->MaterialFor(1)->Transition().active);
      }
      previous = now;
    }
    // One more update after the end must neither overshoot nor start the transition again.
    renderer_->Update();
    EXPECT_FLOAT_EQ(target, renderer_->MaterialFor(1)->fresnel_control.Value());
  }
  // The virtual clock is not part of the fixture, so it is switched off here for the tests that
  // follow.
  platform::SetVirtualClockForTesting(false);
}

TEST_F(GlassPanelRendererTest, DestructionMarksThePassesDead) {
  // The pointers are collected first, because the renderer is needed to reach them.
  std::vector<RenderState*> states = {renderer_->PanelState(), renderer_->OpaqueState(),
                                      renderer_->GlassState(), renderer_->DebugState()};
  // Dropping the renderer only marks its passes dead. The schedule still owns them, so they can be
  // read until BeginFrame frees them; after that the pointers in states must not be used.
  renderer_ = nullptr;
  for (RenderState* s : states) EXPECT_EQ(EffectSceneLists::kDead, s->mode);
  lists_->BeginFrame();
  EXPECT_EQ(nullptr, lists_->AllStates()->first) << "the schedule freed them";
}

}  // namespace
}  // namespace qel
