// Two pages' scene passes drawing for real on the GPU stand-in: the pass of
// the higher order number is on top whatever order the pages asked in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/drawobj/pass/render_call.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "tests/framework/graphics/drawer/draw_requests.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Rgba;
using test::StripQuad;

// What a page's scene queues: one rectangle of one colour.
class RectPainter {
 public:
  RectPainter(test::GlFrameTest* frame, QglContext* context) : frame_(frame), context_(context) {}
  // Runs when its pass runs, not when it is queued. The colour is set right before the draw, so
  // the other page's call cannot leave its own colour behind for this one.
  void Fill(const QglVertexBuffer* stream, Vector4 colour) {
    const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};
    context_->SetDrawColour(rgba);
    (void)drawer_.Draw(test::StripRequest(QglDrawRecord::kPlain, stream));
    (void)frame_;
  }

 private:
  test::GlFrameTest* frame_;
  QglContext* context_;
  BasicDrawer drawer_;
};

using FillCall = RenderCall<RectPainter, void (RectPainter::*)(const QglVertexBuffer*, Vector4),
                            const QglVertexBuffer*, Vector4>;

class ScenePassesGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    SetEffectWorldHooks(EffectWorldHooks());
    // The hooks are empty, so this provides the schedule without a world made by a hook.
    CreateEffectWorld();
  }
  void TearDown() override {
    // Goes in the reverse of SetUp, so the schedule ends before the frame fixture beneath it.
    DestroyEffectWorld();
    GlFrameTest::TearDown();
  }
};

TEST_F(ScenePassesGlTest, TheHigherOrderIsOnTopWhateverTheRequestOrder) {
  struct Case {
    const char* name;
    bool later_page_first;
  };
  for (const Case& c : {Case{"in order", false}, Case{"the later page asks first", true}}) {
    SCOPED_TRACE(c.name);
    Surface* target = Target(32, 32);
    ClearTo(0, 0, 0, 1);
    SharedRef<EffectSceneLists> lists = GetEffectSceneLists();
    RenderState* first = lists->CreateState(String("Scene"), 300, 0);
    RenderState* second = lists->CreateState(String("Scene"), 301, 0);
    // The queued calls hold a pointer to the painter, so it must live until the requests below
    // have run them.
    RectPainter painter(this, context_);
    // The first page's rectangle covers the left three quarters, the
    // second's the right three quarters.
    (void)first->QueueCall<FillCall>(0, 0, &RectPainter::Fill, &painter,
                                     Stream(StripQuad(-1, -1, 0.5f, 1)), Vector4(1, 0, 0, 1));
    (void)second->QueueCall<FillCall>(0, 0, &RectPainter::Fill, &painter,
                                      Stream(StripQuad(-0.5f, -1, 1, 1)), Vector4(0, 1, 0, 1));
    lists->BeginFrame();
    // When the later page asks first, this request draws nothing, because order 300 has not been
    // asked for. The next request then runs both passes, 300 before 301.
    lists->Render(c.later_page_first ? second : first);
    lists->Render(c.later_page_first ? first : second);
    lists->EndFrame();
    // On 32 pixels the first rectangle covers columns 0 to 23 and the second 8 to 31. Column 2
    // therefore belongs to the first alone, 16 to both and 30 to the second alone.
    const std::vector<uint32_t> p = Pixels(target, "scene_passes");
    EXPECT_EQ(Rgba(255, 0, 0, 255), At(p, 32, 2, 16)) << "the first page alone";
    EXPECT_EQ(Rgba(0, 255, 0, 255), At(p, 32, 16, 16)) << "where both draw";
    EXPECT_EQ(Rgba(0, 255, 0, 255), At(p, 32, 30, 16)) << "the second page alone";
    // The schedule outlives the case. Passes left active would sort ahead of the next case's
    // passes of equal order and, never asked for, hold them back; the frame start below frees
    // them.
    first->mode = EffectSceneLists::kDead;
    second->mode = EffectSceneLists::kDead;
    lists->BeginFrame();
  }
}

}  // namespace
}  // namespace qel
