// Draw objects drawing for real: the GPU stand-in on llvmpipe with the
// graphics start-up's global draw context (the BasicDrawer), the fixture's
// image pool as the default surface pool, a render target per test whose
// world units are its pixels (x to the right, y up, the origin at its
// centre), and a render pass that draws replay as the effect scene lists
// do. QRT_GPU_DUMP_DIR keeps every read-back as PNG.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/base/draw_pass.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/runtime/maths/matrix4.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel::test {

class DrawObjGlTest : public GlFrameTest {
 protected:
  static void SetUpTestSuite() { StartGlContext(); }
  static void TearDownTestSuite() { StopGlContext(); }

  void SetUp() override {
    GlFrameTest::SetUp();
    SetDefaultSurfacePool(pool_);
    GraphicsUtilityParams params;
    params.skip_text = 1;
    ASSERT_EQ(0, GraphicsUtilityInit(params));
    ASSERT_TRUE(*GetDrawContext());
    pass_ = RenderState::Create(nullptr, String("page"), 0, 0, RenderState::kDefaultBufferSize);
    ASSERT_NE(nullptr, pass_);
  }
  void TearDown() override {
    SetCurrentRenderPasses(nullptr, nullptr);
    delete pass_;
    // The pool is the fixture's: the shut-down must not delete it.
    SetDefaultSurfacePool(nullptr);
    GraphicsUtilityTerm();
    GlFrameTest::TearDown();
  }

  // A w x h target cleared to the colour, world units its pixels.
  Surface* Screen(int16_t w, int16_t h, float r, float g, float b, float a) {
    Surface* target = Target(w, h);
    ClearTo(r, g, b, a);
    const float hw = static_cast<float>(w) / 2.0f;
    const float hh = static_cast<float>(h) / 2.0f;
    context_->Projection().LoadMatrix(Matrix4::Ortho(-hw, hw, -hh, hh, -1.0f, 1.0f));
    context_->View().LoadIdentity();
    context_->Model().LoadIdentity();
    return target;
  }

  // One frame of the widget core for each object: Validate, then Update
  // with the identity world matrix while the pass is current; then the
  // pass replays its draws.
  void DrawFrame(std::initializer_list<DrawObj*> objects, uint32_t colour = 0xFFFFFFFF,
                 float alpha = 1.0f) {
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    for (DrawObj* object : objects) {
      object->Validate();
      object->Update(&world_, colour, &draw_pass, alpha);
    }
    SetCurrentRenderPasses(nullptr, nullptr);
    ReplayRenderState(pass_);
  }

  RenderState* pass_ = nullptr;
  Matrix4 world_ = Matrix4::Identity();
};

}  // namespace qel::test
