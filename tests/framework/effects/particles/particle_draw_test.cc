// The particle drawing on the recording device: the program choice, every
// parameter the passes send, the glare texture cache, the two streams and
// the instanced draws, and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/effects/particles/particle_system.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "tests/framework/effects/particles/particle_fake_fixture.h"

namespace qel {
namespace {

// Holds a system of 16 particles over the recording device. A test queues particles with `Fill`,
// draws, and then reads back the calls and uniforms that the draw recorded.
class ParticleDrawTest : public test::ParticleFakeFixture {
 protected:
  void SetUp() override {
    ParticleFakeFixture::SetUp();
    // The expected FocusCurves value is worked out from this same ratio, so the two must change
    // together.
    camera_->SetAspect(960.0f / 544.0f);
    system_ = System(16);
    // The values a declared set reads out: "far_focus" clamped to 10.
    const FocusValues focus(true);
    ReadFocusParams(focus, &system_->Params().focus);
  }
  // The system is released before the base class drops the camera and the resources it was built
  // on.
  void TearDown() override {
    system_ = nullptr;
    ParticleFakeFixture::TearDown();
  }
  // `n` particles written by an update, then the next frame, which draws them.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) Spawn(system_.Get(), Vector4(0.1f * i, 0, 0, 0), Vector4(), 0.01f);
    system_->Update(0.0f);
    // Drawing uses the stream written in the frame before: the update at frame 0 fills stream 0,
    // and the draw at frame 1 reads it. Without this step the draw would not find these particles.
    FrameCounter::Increment();
    gpu_.ClearCalls();
  }
  std::vector<float> Sent(const char* name) const { return gpu_.LastUniformSent(name); }
  size_t Sends(const char* name) const { return gpu_.UniformsSent(name).size(); }

  SharedRef<ParticleSystem> system_;
};

TEST_F(ParticleDrawTest, DrawsTheSpritesThenTheGlareAsInstancesOfTheQuad) {
  Fill(3);
  system_->Draw();
  const std::vector<test::FakeGpuCall> streams = gpu_.CallsNamed("tovRvxSetVertexStream");
  ASSERT_EQ(4u, streams.size());
  // Each pass binds the shared quad as stream 1 and then the particle vertices as stream 0, so the
  // four calls come in pairs.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(1u, streams[2 * pass].args[0]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(resources_->quadVertices->Data()), streams[2 * pass].args[1]);
    EXPECT_EQ(0u, streams[2 * pass + 1].args[0]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(system_->StreamVertices(0)), streams[2 * pass + 1].args[1]);
  }
  const std::vector<test::FakeGpuCall> draws = gpu_.CallsNamed("tovRvxDrawInstanced");
  ASSERT_EQ(2u, draws.size());
  // Both passes draw the quad's 6 indices once for each of the 3 particles.
  for (const test::FakeGpuCall& d : draws) {
    EXPECT_EQ((std::vector<uint64_t>{0, 0, reinterpret_cast<uintptr_t>(resources_->quadIndices.Data()),
                                     6, 3}),
              d.args);
  }
  QglContext* context = QglContext::Get();
  EXPECT_TRUE(context->IsEnabled(0)) << "blending on";
  EXPECT_FALSE(context->IsEnabled(3)) << "no depth test";
  EXPECT_EQ(0u, context->GetRecordedStreamMask()) << "cleared after the draw";
  EXPECT_EQ(1u, context->Projection().GetDepth()) << "the camera pushes are undone";
}

TEST_F(ParticleDrawTest, SendsTheParametersOfItsRecordsAndTheCamera) {
  Fill(1);
  system_->Draw();
  // Turns the camera's angle across the width into the one over the height by dividing the tangent
  // of its half by the aspect. That gives about 0.472 radians, so the last FocusCurves value is
  // about 4.24.
  const float v = 2.0f * std::atan(std::tan(0.80285144f / 2.0f) / (960.0f / 544.0f));
  struct Case {
    const char* name;
    std::vector<float> want;
  };
  // ParticleSize goes out as a base and two differences from it: 0.0845, 0.0855 and 0.0975.
  // FocusRangesRcp is built from the four Focus values, so the clamped 10 enters both.
  const Case kCases[] = {
      {"WorldScaleHack", {500.0f}},
      {"ParticleSize", {0.0845f, 0.17f - 0.0845f, 0.182f - 0.0845f}},
      {"Darkness", {1.0f, 13.9f}},
      {"Transparency", {1.24f, 0.93f}},
      {"Focus", {3.88f, 7.28f, 10.0f, 12.4f}},
      {"FocusRangesRcp", {1.0f / (3.88f - 7.28f), 1.0f / (12.4f - 10.0f)}},
      {"NearControl", {13.19f, 3.79f, 0.722f, 0.0f}},
      {"LifeBoundsMin", {-2.5f, -2.5f, -2.5f}},
      {"LifeBoundsMax", {2.5f, 2.5f, 2.5f}},
      {"FocusCurves", {3.05f, 1.72f, 2.0f / v}},
      {"Glare", {1.0f, 4.16f, 0.99f, 4.44f}},
      {"GlobalAlign", {0.0f}},
      {"Color", {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> sent = Sent(c.name);
    ASSERT_EQ(c.want.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(c.want[i], sent[i], 1e-4f) << i;
  }
  // Plain numbers guard the table's own formula: 1 / (3.88 - 7.28) = 1 / -3.4 and 1 / (12.4 - 10)
  // = 1 / 2.4. The near one is negative.
  EXPECT_NEAR(-0.294f, Sent("FocusRangesRcp")[0], 1e-3f);
  EXPECT_NEAR(0.4167f, Sent("FocusRangesRcp")[1], 1e-3f);
  // The light pack: eye and light over the scale, attenuation, coefficients.
  const std::vector<float> pack = Sent("LightPack");
  ASSERT_EQ(16u, pack.size());
  const Vector4 eye = camera_->EyePosition();
  const float want[16] = {eye.x / 500, eye.y / 500, eye.z / 500, 1, 4.16f / 500, 2.63f / 500,
                          -7.6f / 500, 13.94f, 1, 0, 0, 0, 8, 74.74f, 0.0537f, 1};
  // The tolerance is tighter than the table's because the scaled positions are small: 4.16 / 500
  // is 0.00832, where 1e-4 would already be more than one percent.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(want[i], pack[i], 1e-5f) << i;
  // The front-facing quaternion of the camera's inverse model-view is unit.
  const std::vector<float> q = Sent("FrontFacingQuaternion");
  ASSERT_EQ(4u, q.size());
  EXPECT_NEAR(1.0f, q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1e-4f);
  // The glare program's matrix is the camera's world rotation: its eye
  // looks down -z, so the matrix's z axis is +z.
  const std::vector<float> f = Sent("FrontFacingMatrix");
  ASSERT_EQ(16u, f.size());
  // Element 10 is the z of the z axis in row and in column order alike, so the check does not
  // depend on the layout.
  EXPECT_NEAR(1.0f, f[10], 1e-5f);
}

TEST_F(ParticleDrawTest, GlobalAlignAboveTheThresholdTakesTheFrontFacingProgram) {
  struct Case {
    float align;
    size_t global_align_sends, matrix_sends, quaternion_sends;
  };
  // The glare program always takes the matrix.
  const Case kCases[] = {{0.999f, 1, 1, 1}, {1.0f, 0, 2, 0}};
  // One fill serves both cases, since drawing does not use the particles up and the frame counter
  // stays put between the draws.
  Fill(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.align);
    system_->Params().focus.global_align = c.align;
    gpu_.ClearCalls();
    system_->Draw();
    EXPECT_EQ(c.global_align_sends, Sends("GlobalAlign"));
    EXPECT_EQ(c.matrix_sends, Sends("FrontFacingMatrix"));
    EXPECT_EQ(c.quaternion_sends, Sends("FrontFacingQuaternion"));
  }
}

TEST_F(ParticleDrawTest, FillsTheGlareTextureOnlyWhenItsTwoValuesChange) {
  Fill(1);
  system_->Draw();
  system_->Draw();
  // The second draw finds the same values and reuses the texture, so two draws make one fill.
  EXPECT_EQ(1u, system_->Streams().glare.GetFills());
  system_->Params().glare.glare_p2 = 2.0f;
  system_->Draw();
  EXPECT_EQ(2u, system_->Streams().glare.GetFills());
}

TEST_F(ParticleDrawTest, AZeroFocusDistanceSendsAnInfiniteReciprocal) {
  Fill(1);
  system_->Params().focus.near_focus_dist = 0.0f;
  system_->Draw();
  // The quotient is sent as float division gives it, with no guard. Either sign of infinity
  // passes.
  EXPECT_TRUE(std::isinf(Sent("FocusRangesRcp")[0]));
}

TEST_F(ParticleDrawTest, DrawsNothingBlackEmptyOrNeverUpdated) {
  struct Case {
    const char* name;
    int particles;
    bool update;
    Vector4 colour;
  };
  const Case kCases[] = {
      {"never updated", 0, false, Vector4(1, 1, 1, 1)},
      {"no particle", 0, true, Vector4(1, 1, 1, 1)},
      {"black", 2, true, Vector4(0, 0, 0, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh system and frame 0 for each case keep streams written by an earlier case from being
    // drawn.
    system_ = System(16);
    FrameCounter::Reset();
    if (c.update) Fill(c.particles);
    gpu_.ClearCalls();
    if (c.update) {
      // Black is judged by the colour's x, y and z: the w of 1 does not make the pass draw.
      system_->DrawPasses(1.0f, c.colour);
    } else {
      system_->Draw();
    }
    EXPECT_EQ(0u, Count("tovRvxDrawInstanced"));
    // Nothing may be bound either, so the early return has to come before the streams are set.
    EXPECT_EQ(0u, Count("tovRvxSetVertexStream"));
  }
}

}  // namespace
}  // namespace qel
