/*
 * Draws bars and glows through a render pass that is replayed at once, then reads the requests
 * that reached the test drawer, so the checks cover what is drawn as well as the objects' own
 * state. The fixture keeps one pass per test, and frames of the same test share it. The remaining
 * tests leave the frame path alone: they check the type names, the drawer that signal objects
 * share by reference count, and the batches that drawer refuses.
 */
#include <gtest/gtest.h>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/drawobj/progress/bar_obj.h"
#include "framework/drawobj/progress/glow_obj.h"
#include "framework/drawobj/progress/progress_signal_obj.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"

namespace qel {
namespace {

class ProgressDrawObjsTest : public test::DrawObjTest {
 protected:
  // The passes are detached before the delete so that the current-pass pointers never refer to a
  // freed object. A test that draws no frame leaves pass_ null, and deleting null does nothing.
  void TearDown() override {
    SetCurrentRenderPasses(nullptr, nullptr);
    delete pass_;
    test::DrawObjTest::TearDown();
  }
  // Runs one frame from start to end: the plane is validated, then updated with the given alpha,
  // and the replay turns the pass into drawer requests. Requests are only worth reading after this
  // returns.
  void Frame(PlaneObj* plane, float alpha = 1.0f) {
    if (pass_ == nullptr) pass_ = RenderState::Create(nullptr, String("page"), 0, 0, 4096);
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    plane->Validate();
    plane->Update(&world_, 0xFFFFFFFF, &draw_pass, alpha);
    test::ReplayRenderState(pass_);
  }
  // A three-slice texture 16 texels wide whose ends take half of it each.
  RefPtr<Surface> ThreeSlice() {
    RefPtr<Surface> s = MakeSurface(16, 8);
    s->SetDivMode(2);
    const float h[2] = {0.5f, 0.5f};
    const float v[2] = {0.0f, 0.0f};
    s->SetDivRatio(h, v);
    return s;
  }
  // The x of the inner edges of the ends (first row), in the unit square.
  std::pair<float, float> InnerEdges() {
    // A vertex is five floats with x first, so indices 5 and 10 are the x of the second and third
    // vertices. The last request is read, so a caller must first check that there is one.
    const std::vector<float>& v = drawer_->Requests().back().vertices;
    return {v[1 * 5], v[2 * 5]};
  }
  RenderState* pass_ = nullptr;
  Matrix4 world_ = Matrix4::Identity();
};

TEST_F(ProgressDrawObjsTest, ANarrowBarShrinksItsEndsForItsOwnMeshOnly) {
  RefPtr<Surface> texture = ThreeSlice();
  BarObj bar(0x41);
  bar.SetTexture(texture, 0);
  struct Case {
    const char* name;
    float width;
    float left_edge;  // the left end's inner edge
    bool shrunk;
  };
  // 10 wide: ends of 5 meet in the middle; 20 wide: full ends of 8.
  const Case kCases[] = {{"narrower than the ends", 10, 0.0f, true},
                         {"wide enough again", 20, -0.5f + 8.0f / 20.0f, false},
                         {"exactly the ends", 16, 0.0f, false}};
  // One bar goes through all the widths in this order, so the second case also shows that the
  // shrunk state is dropped once there is room again.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.SetSize(Vector4(c.width, 8, 0, 0));
    drawer_->Clear();
    Frame(&bar);
    ASSERT_FALSE(drawer_->Requests().empty());
    EXPECT_NEAR(c.left_edge, InnerEdges().first, 1e-5f);
    EXPECT_NEAR(-c.left_edge, InnerEdges().second, 1e-5f);
    EXPECT_EQ(c.shrunk, bar.ends_shrunk());
    float h[2];
    float v[2];
    texture->GetDivRatio(h, v);
    EXPECT_FLOAT_EQ(0.5f, h[0]) << "the texture's ratios are put back";
    EXPECT_FLOAT_EQ(0.5f, h[1]);
  }
}

TEST_F(ProgressDrawObjsTest, AHiddenOrTransparentBarDoesNoWork) {
  RefPtr<Surface> texture = ThreeSlice();
  BarObj bar(0x41);
  bar.SetTexture(texture, 0);
  bar.SetSize(Vector4(10, 8, 0, 0));
  // An alpha of one 8-bit step already counts as transparent. The width of 10 would shrink the
  // ends if a mesh were built, so ends_shrunk() staying false shows that none was.
  bar.SetColor(Vector4(1, 1, 1, 1.0f / 255.0f));
  Frame(&bar);
  EXPECT_TRUE(drawer_->Requests().empty());
  EXPECT_FALSE(bar.ends_shrunk());
  EXPECT_NE(0, bar.GetStateFlags() & PlaneObj::kRebuildPositions) << "still pending";
}

TEST_F(ProgressDrawObjsTest, AGlowIsDrawnAtItsAlphaTimesItsIntensity) {
  struct Case {
    // A negative drawn value marks a case that must make no request at all.
    float intensity, alpha, drawn;
  };
  for (const Case& c : {Case{0.5f, 0.8f, 0.4f}, Case{1.0f, 0.6f, 0.6f}, Case{0.0f, 1.0f, -1.0f}}) {
    GlowObj glow(0x41);
    glow.SetSize(Vector4(10, 10, 0, 0));
    glow.intensity = c.intensity;
    drawer_->Clear();
    Frame(&glow, c.alpha);
    if (c.drawn < 0.0f) {
      EXPECT_TRUE(drawer_->Requests().empty()) << "intensity 0 draws nothing";
      continue;
    }
    ASSERT_EQ(1u, drawer_->Requests().size());
    EXPECT_NEAR(c.drawn, drawer_->Requests()[0].colour[3], 1e-5f);
  }
}

TEST_F(ProgressDrawObjsTest, TypeNamesAnswerTheirBases) {
  BarObj bar(0x41);
  GlowObj glow(0x41);
  ProgressSignalObj signal(0x41);
  EXPECT_TRUE(bar.IsKindOf(PlaneObj::kTypeName));
  EXPECT_FALSE(bar.IsKindOf(GlowObj::kTypeName));
  EXPECT_TRUE(glow.IsKindOf(PlaneObj::kTypeName));
  EXPECT_TRUE(signal.IsKindOf(GlowObj::kTypeName));
  EXPECT_TRUE(signal.IsKindOf(ProgressSignalObj::kTypeName));
  EXPECT_TRUE(signal.IsKindOf(DrawObj::kTypeName));
  EXPECT_STREQ("ProgressSignalObj", signal.TypeName());
  EXPECT_FLOAT_EQ(1.0f, signal.intensity);
}

TEST_F(ProgressDrawObjsTest, SignalObjectsShareOneDrawerWhileAnyLives) {
  const Drawer* first = nullptr;
  {
    // The inner scope ends both objects before the drawer is asked for again below.
    ProgressSignalObj a(0x41);
    ProgressSignalObj b(0x41);
    first = a.GetDrawContext().Get();
    EXPECT_EQ(first, b.GetDrawContext().Get());
    EXPECT_NE(static_cast<const Drawer*>(drawer_), first) << "not the global draw context";
    EXPECT_EQ(2u, a.GetDrawContext().UseCount()) << "one use for each object";
  }
  // This reference is the only one counted, so neither object left a use behind.
  SharedRef<ProgressSignalDrawer> after = GetProgressSignalDrawer();
  EXPECT_EQ(1u, after.UseCount()) << "a new drawer once every signal object went";
}

TEST_F(ProgressDrawObjsTest, TheSignalDrawerRefusesAnIncompleteBatch) {
  RefPtr<Surface> image = MakeSurface(8, 8);
  Surface* textures[1] = {image.Get()};
  Surface* none[1] = {nullptr};
  const float region[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  struct Case {
    const char* name;
    Surface* const* textures;
    const float* region;
  };
  for (const Case& c : {Case{"no texture list", nullptr, region},
                        Case{"no first texture", none, region},
                        Case{"no texture coordinates", textures, nullptr}}) {
    SCOPED_TRACE(c.name);
    // Each case gets its own drawer, so programs made in one case could not hide a failure in the
    // next.
    ProgressSignalDrawer drawer;
    QglDrawRecord request;
    request.textures = c.textures;
    request.textureCount = 1;
    request.region = c.region;
    // The cast is needed because the code has its top bit set, which makes it negative as an
    // int32_t.
    EXPECT_EQ(static_cast<int32_t>(0x80AF008F), drawer.Draw(request));
    EXPECT_EQ(nullptr, drawer.GetPrograms()) << "nothing made for a refused batch";
  }
}

}  // namespace
}  // namespace qel
