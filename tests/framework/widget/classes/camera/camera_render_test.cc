// The camera's walk of a page on the recording GPU device: which widgets it
// draws and in what order, what it culls, and the clip and pass calls it
// queues, read from a probe pass that the walk queues into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/function_render_call.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/camera/camera_clip_call.h"
#include "framework/widget/classes/page/page.h"
#include "platform/kernel/debug_capture.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

using testing::FrameHarness;

// A widget that logs its draws (with the sort key it was drawn at) and
// answers what it is told.
class Probe : public WidgetBase {
 public:
  Probe(WidgetBase* parent, std::string name, std::vector<std::string>* log)
      : WidgetBase(parent), name_(std::move(name)), log_(log) {}
  int32_t Draw(void* context) override {
    auto* pass = static_cast<DrawPass*>(context);
    log_->push_back(name_);
    keys.push_back(((pass->layer << 16) + (pass->sub_layer << 8) + pass->sequence) & 0x7FFFFFFF);
    return answer;
  }
  int32_t DrawOverlay(void*) override {
    log_->push_back(name_ + ".overlay");
    return 0;
  }
  int32_t answer = 0;
  std::vector<uint32_t> keys;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class CameraRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, harness_.start_result());
    ASSERT_EQ(0, harness_.init_result());
    if (GetEffectSceneLists().Get() == nullptr) {
      CreateEffectWorld();
      own_world_ = true;
    }
    page = NewForTest<Page>(&harness_.environment(), 1, -1);
    camera = NewForTest<Camera>(page);
    probe = GetEffectSceneLists()->CreateState(String("probe"), 0, 0, 16384);
    ASSERT_NE(nullptr, probe);
  }
  void TearDown() override {
    if (probe != nullptr) probe->mode = kPassModeDead;
    harness_.RunFrame();  // delivers what is still queued for the page
    delete page;
    if (own_world_) DestroyEffectWorld();
  }

  Probe* Add(WidgetBase* parent, const char* name, float x, float y, float w, float h) {
    auto* p = NewForTest<Probe>(parent, name, &log);
    EXPECT_EQ(0, p->SetSize(Vector4(w, h, 0.0f, 0.0f)));
    EXPECT_EQ(0, p->SetPosition(Vector4(x, y, 0.0f, 1.0f)));
    return p;
  }

  // One frame of the harness (which updates the matrices), then the walk
  // alone into the probe pass.
  void Walk() {
    harness_.RunFrame();
    log.clear();
    for (WidgetBase* w = page->first_child_; w != nullptr; w = w->next_sibling_) ClearKeys(w);
    probe->DestroyCalls();
    ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
    SetCurrentRenderPasses(probe, nullptr);
    camera->Render();
    SetCurrentRenderPasses(nullptr, nullptr);
  }

  static void ClearKeys(WidgetBase* w) {
    if (auto* p = dynamic_cast<Probe*>(w); p != nullptr) p->keys.clear();
    for (WidgetBase* c = w->first_child_; c != nullptr; c = c->next_sibling_) ClearKeys(c);
  }

  std::vector<const CameraClipCall*> ClipCalls(ClipCallKind kind, std::vector<uint32_t>* keys) {
    std::vector<const CameraClipCall*> calls;
    for (const RenderStateEntry& e : probe->entries) {
      const auto* call = dynamic_cast<const CameraClipCall*>(e.call);
      if (call == nullptr || call->kind() != kind) continue;
      calls.push_back(call);
      if (keys != nullptr) keys->push_back(e.key2);
    }
    return calls;
  }

  FrameHarness harness_;
  bool own_world_ = false;
  Page* page = nullptr;
  Camera* camera = nullptr;
  RenderState* probe = nullptr;
  std::vector<std::string> log;
};

TEST_F(CameraRenderTest, DrawsFirstFlaggedWidgetsBeforeTheirChildrenAndTheOthersAfter) {
  Probe* p = Add(page, "P", -200.0f, 0.0f, 100.0f, 100.0f);
  p->state_flags1_ &= static_cast<uint8_t>(~kFlag1DrawnFirst);
  Add(p, "A", 0.0f, 0.0f, 10.0f, 10.0f);
  Add(p, "B", 0.0f, 0.0f, 10.0f, 10.0f);
  Probe* q = Add(page, "Q", 200.0f, 0.0f, 100.0f, 100.0f);
  Add(q, "C", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_EQ((std::vector<std::string>{"A", "B", "P", "Q", "C"}), log);
}

TEST_F(CameraRenderTest, OverlayFollowsTheChildrenWhenTheDrawAskedForIt) {
  Probe* r = Add(page, "R", 0.0f, 0.0f, 100.0f, 100.0f);
  r->answer = 1;
  Add(r, "S", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_EQ((std::vector<std::string>{"R", "S", "R.overlay"}), log);
}

TEST_F(CameraRenderTest, AlmostHiddenWidgetAndItsSubtreeAreNotVisited) {
  Probe* h = Add(page, "H", 0.0f, 0.0f, 100.0f, 100.0f);
  Probe* k = Add(h, "K", 0.0f, 0.0f, 10.0f, 10.0f);
  h->ApplyShowRatio(0.01f);
  Add(page, "V", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_EQ((std::vector<std::string>{"V"}), log);
  EXPECT_EQ(0, k->state_flags2_ & kFlag2OutsideView) << "not even marked";
}

TEST_F(CameraRenderTest, CullsAgainstTheClip) {
  // The page's clip is the 960 x 544 screen: visible while the nearer edge
  // is within 0.6 of the clip's size from its centre, wholly inside while
  // within 0.5 of it.
  struct Case {
    const char* name;
    float x, y, w, h, z;
    bool drawn, partly;
  };
  const Case cases[] = {
      {"centre", 0.0f, 0.0f, 100.0f, 100.0f, 0.0f, true, false},
      {"edge within a half", 500.0f, 0.0f, 100.0f, 100.0f, 0.0f, true, false},
      {"edge past a half", 540.0f, 0.0f, 100.0f, 100.0f, 0.0f, true, true},
      {"edge past 0.6", 700.0f, 0.0f, 100.0f, 100.0f, 0.0f, false, false},
      {"far below", 0.0f, -400.0f, 100.0f, 100.0f, 0.0f, false, false},
      {"wide enough to reach in", 900.0f, 0.0f, 1000.0f, 10.0f, 0.0f, true, false},
  };
  std::vector<Probe*> probes;
  for (const Case& c : cases) probes.push_back(Add(page, c.name, c.x, c.y, c.w, c.h));
  Walk();
  for (size_t i = 0; i < probes.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.drawn, !probes[i]->keys.empty());
    EXPECT_EQ(!c.drawn, (probes[i]->state_flags2_ & kFlag2OutsideView) != 0);
    if (c.drawn) {
      EXPECT_EQ(c.partly, (probes[i]->state_flags3_ & kFlag3PartlyOutsideView) != 0);
    }
  }
}

TEST_F(CameraRenderTest, WidgetsAtTheEyeAreCulled) {
  const float d = camera->GetViewDistance();
  Probe* near = Add(page, "near", 0.0f, 0.0f, 10.0f, 10.0f);
  ASSERT_EQ(0, near->SetPosition(Vector4(0.0f, 0.0f, d * 0.95f, 1.0f)));
  Probe* always = Add(page, "always", 2000.0f, 0.0f, 10.0f, 10.0f);
  always->draw_flags_ |= kDrawFlagAlways;
  Walk();
  EXPECT_TRUE(near->keys.empty());
  EXPECT_NE(0, near->state_flags2_ & kFlag2OutsideView);
  EXPECT_EQ((std::vector<std::string>{"always"}), log) << "drawn though culled";
}

TEST_F(CameraRenderTest, WholeTreeSwitchDrawsWhatIsOutOfView) {
  Probe* far = Add(page, "far", 3000.0f, 0.0f, 10.0f, 10.0f);
  Probe* below = Add(far, "below", 0.0f, 0.0f, 10.0f, 10.0f);
  Camera::SetDrawWholeTree(true);
  Walk();
  Camera::SetDrawWholeTree(false);
  EXPECT_EQ((std::vector<std::string>{"far", "below"}), log);
  EXPECT_NE(0, below->draw_flags_ & kDrawFlagAlways);
  SetSubtreeFlags(far, false);
  EXPECT_EQ(0, far->draw_flags_ & kDrawFlagAlways);
  EXPECT_EQ(0, below->draw_flags_ & kDrawFlagAlways);
}

TEST(SubtreeFlagsTest, LeafChangesOnlyItself) {
  WidgetBase parent(nullptr);
  auto* leaf = NewForTest<WidgetBase>(&parent);
  SetSubtreeFlags(leaf, true);
  EXPECT_NE(0, leaf->draw_flags_ & kDrawFlagAlways);
  EXPECT_EQ(0, parent.draw_flags_ & kDrawFlagAlways);
}

TEST_F(CameraRenderTest, BackgroundWidgetsKeepTheirOrderInsteadOfDrawing) {
  auto* bg = NewForTest<Probe>(nullptr, "bg", &log);
  (void)bg->SetSize(Vector4(10.0f, 10.0f, 0.0f, 0.0f));
  bg->draw_flags_ |= kDrawModeDeferred;
  ASSERT_EQ(0, bg->SetParent(page, nullptr));
  ASSERT_NE(nullptr, page->scene_bg());
  ASSERT_EQ(1u, page->background_widgets().size());
  Add(page, "after", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_EQ((std::vector<std::string>{"after"}), log);
  const CameraOrder& order = page->background_widgets().front().order;
  EXPECT_GT(order.pass.layer, 0u) << "the walk's record reached it";
}

TEST_F(CameraRenderTest, KeysFollowTheWalk) {
  Probe* a = Add(page, "a", 0.0f, 0.0f, 10.0f, 10.0f);
  Probe* b = Add(page, "b", 0.0f, 0.0f, 10.0f, 10.0f);
  Probe* c = Add(b, "c", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  ASSERT_EQ(1u, a->keys.size());
  ASSERT_EQ(1u, b->keys.size());
  ASSERT_EQ(1u, c->keys.size());
  EXPECT_LT(a->keys[0], b->keys[0]);
  EXPECT_LT(b->keys[0], c->keys[0]);
  EXPECT_EQ(0u, a->keys[0] & 0xFF) << "the sequence starts at 0 for each widget";
}

// What is walked later sorts later however deep the widget before it lies:
// a leaf at the bottom of a chain must not hand its parents' later children
// a layer under its own (they would be drawn beneath it).
TEST_F(CameraRenderTest, AWidgetAfterADeepChainSortsAfterItsLeaf) {
  Probe* frame = Add(page, "frame", 0.0f, 0.0f, 100.0f, 100.0f);
  frame->state_flags1_ |= kFlag1TouchClip;
  Probe* scroller = Add(frame, "scroller", 0.0f, 0.0f, 100.0f, 100.0f);
  Probe* document = Add(scroller, "document", 0.0f, 0.0f, 100.0f, 100.0f);
  Probe* plane = Add(frame, "plane", 0.0f, 0.0f, 50.0f, 50.0f);
  Probe* after = Add(page, "after", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  ASSERT_EQ((std::vector<std::string>{"frame", "scroller", "document", "plane", "after"}), log);
  const std::vector<Probe*> in_walk_order{frame, scroller, document, plane, after};
  for (size_t i = 1; i < in_walk_order.size(); ++i) {
    ASSERT_EQ(1u, in_walk_order[i - 1]->keys.size());
    ASSERT_EQ(1u, in_walk_order[i]->keys.size());
    EXPECT_LT(in_walk_order[i - 1]->keys[0], in_walk_order[i]->keys[0]) << log[i];
  }
}

TEST_F(CameraRenderTest, ClipModeOneParentQueuesScissorAndRegionAroundItsChildren) {
  Probe* parent = Add(page, "parent", 0.0f, 0.0f, 320.0f, 192.0f);
  parent->state_flags1_ |= kFlag1TouchClip;
  parent->draw_flags_ = static_cast<uint16_t>((parent->draw_flags_ & ~kDrawFlagClipModeMask) | 1);
  Probe* child = Add(parent, "child", 0.0f, 0.0f, 640.0f, 10.0f);
  Walk();
  EXPECT_EQ((std::vector<std::string>{"parent", "child"}), log);
  std::vector<uint32_t> scissor_keys;
  const std::vector<const CameraClipCall*> scissors =
      ClipCalls(ClipCallKind::kScissor, &scissor_keys);
  ASSERT_EQ(2u, scissors.size()) << "entering and leaving";
  // 320 x 192 about the centre of the 960 x 544 target: x 320..640, y 176..368.
  const Rect& in = scissors[0]->pixels();
  EXPECT_FLOAT_EQ(320.0f, in.GetMinX());
  EXPECT_FLOAT_EQ(640.0f, in.GetMaxX());
  EXPECT_FLOAT_EQ(176.0f, in.GetMinY());
  EXPECT_FLOAT_EQ(368.0f, in.GetMaxY());
  EXPECT_FLOAT_EQ(960.0f, scissors[1]->pixels().GetWidth()) << "back to the viewport";
  EXPECT_EQ(GetDisplaySurface(), scissors[0]->target());
  std::vector<uint32_t> region_keys;
  const std::vector<const CameraClipCall*> regions = ClipCalls(ClipCallKind::kRegion, &region_keys);
  ASSERT_EQ(3u, regions.size()) << "entering, leaving, and the scene's own at the end";
  // The region is snapped outward on the 32-pixel grid: 320 wide already
  // fits; 192 high sits half a cell off and grows to 224.
  EXPECT_FLOAT_EQ(320.0f, regions[0]->pixels().GetWidth());
  EXPECT_FLOAT_EQ(224.0f, regions[0]->pixels().GetHeight());
  // In replay order: scissor in, region in, the child, scissor out, region out.
  ASSERT_EQ(1u, child->keys.size());
  EXPECT_LT(scissor_keys[0], region_keys[0]);
  EXPECT_LT(region_keys[0], child->keys[0]);
  EXPECT_LT(child->keys[0], scissor_keys[1]);
  EXPECT_LE(scissor_keys[1], region_keys[1]);
}

TEST_F(CameraRenderTest, EmptyClipCullsTheWholeSubtree) {
  Probe* parent = Add(page, "parent", 0.0f, 0.0f, 0.0f, 0.0f);
  parent->state_flags1_ |= kFlag1TouchClip;
  parent->draw_flags_ = static_cast<uint16_t>((parent->draw_flags_ & ~kDrawFlagClipModeMask) | 2);
  Probe* child = Add(parent, "child", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_TRUE(log.empty());
  EXPECT_NE(0, parent->state_flags2_ & kFlag2OutsideView);
  EXPECT_NE(0, child->state_flags2_ & kFlag2OutsideView);
}

TEST_F(CameraRenderTest, SceneWithCallsIsBracketedByTheBackgroundPassCalls) {
  Probe* parent = Add(page, "parent", 0.0f, 0.0f, 100.0f, 100.0f);
  parent->state_flags1_ |= kFlag1TouchClip;
  Walk();
  ASSERT_GE(probe->entries.Count(), 2);
  int begins = 0;
  int ends = 0;
  for (const RenderStateEntry& e : probe->entries) {
    if (dynamic_cast<CameraBeginCall*>(e.call) != nullptr && e.key1 == 0 && e.key2 == 0) {
      ++begins;
    }
    if (dynamic_cast<CameraEndCall*>(e.call) != nullptr && e.key1 == 0x800 && e.key2 == 0) {
      ++ends;
    }
  }
  EXPECT_EQ(1, begins);
  EXPECT_EQ(1, ends);
}

TEST_F(CameraRenderTest, EmptySceneGetsNoPassCalls) {
  Add(page, "plain", 0.0f, 0.0f, 10.0f, 10.0f);
  Walk();
  EXPECT_EQ(0, probe->entries.Count()) << "a probe widget queues nothing itself";
}

TEST_F(CameraRenderTest, BackgroundPassSetsTheGpuStateAndTheCameraMatrices) {
  ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
  QglContext* context = QglContext::Get();
  ASSERT_NE(nullptr, context);
  const uint32_t depth[3] = {context->Projection().GetDepth(), context->Model().GetDepth(),
                             context->View().GetDepth()};
  camera->BeginBackgroundPass(nullptr);
  EXPECT_EQ(depth[0] + 1, context->Projection().GetDepth());
  EXPECT_EQ(depth[1] + 1, context->Model().GetDepth());
  EXPECT_EQ(depth[2] + 1, context->View().GetDepth());
  EXPECT_EQ(camera->GetProjectionMatrix(), context->Projection().Top().matrix);
  EXPECT_EQ(camera->GetViewMatrix(), context->View().Top().matrix);
  EXPECT_EQ(0, context->View().Top().identity);
  EXPECT_EQ(depth[2], context->View().Top().index);
  camera->EndBackgroundPass();
  EXPECT_EQ(depth[0], context->Projection().GetDepth());
  EXPECT_EQ(depth[2], context->View().GetDepth());
}

// What a call drawn between the background pass's calls saw.
struct SceneSeen {
  bool drawn = false;
  Matrix4 projection;
};
SceneSeen g_scene_seen;

void NoteTheScene(const uintptr_t*) {
  g_scene_seen.drawn = true;
  g_scene_seen.projection = QglContext::Get()->Projection().Top().matrix;
}

// A stack without room for the pass's entry (a full one; a stack whose
// entries found no room holds one) refuses the whole pass: nothing is
// pushed or loaded, what the pass would have drawn through the camera is
// not drawn, and its end pops nothing. The pass used to push the stacks
// that had room, load the camera's view over the outer entry of the full
// one, draw with it, and pop an entry of that stack that it never pushed.
TEST_F(CameraRenderTest, ABackgroundPassWithoutRoomOnTheStacksDrawsNothingAndLeavesThemAlone) {
  ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
  QglContext* context = QglContext::Get();
  ASSERT_NE(nullptr, context);
  RenderState* pass = GetEffectSceneLists()->CreateState(String("refused"), 0, 0, 16384);
  ASSERT_NE(nullptr, pass);
  pass->state = 1;
  MatrixStack& view = context->View();
  uint32_t filled = 0;
  while (view.Push()) ++filled;
  Matrix4 marker = Matrix4::Identity();
  marker.m[12] = 7.0f;
  view.LoadMatrix(marker);
  const uint32_t depth[3] = {context->Projection().GetDepth(), context->Model().GetDepth(),
                             view.GetDepth()};
  const auto replay = [&] {
    g_scene_seen = SceneSeen();
    camera->QueueBackgroundPass(pass);
    ASSERT_NE(nullptr, pass->QueueCall<FunctionRenderCall>(0, 0x10000, &NoteTheScene, 0, 0, 0, 0));
    pass->Replay(1);
  };
  {
    platform::DebugCapture capture;
    replay();
    EXPECT_NE(std::string::npos, capture.Text().find("Camera::BeginBackgroundPass"));
  }
  EXPECT_FALSE(g_scene_seen.drawn) << "the scene was drawn with the outer matrices";
  EXPECT_EQ(depth[0], context->Projection().GetDepth());
  EXPECT_EQ(depth[1], context->Model().GetDepth());
  EXPECT_EQ(depth[2], view.GetDepth());
  EXPECT_TRUE(view.Top().matrix == marker) << "the outer entry was loaded over";
  // With room again, the pass draws through the camera.
  for (uint32_t i = 0; i < filled; ++i) ASSERT_TRUE(view.Pop());
  replay();
  EXPECT_TRUE(g_scene_seen.drawn);
  EXPECT_EQ(camera->GetProjectionMatrix(), g_scene_seen.projection);
  EXPECT_EQ(depth[0], context->Projection().GetDepth());
  EXPECT_EQ(depth[2] - filled, view.GetDepth());
  pass->mode = kPassModeDead;
}

}  // namespace
}  // namespace qel::widget
