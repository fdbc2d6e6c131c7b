// The context's clear pass and frame-buffer copy against the recording fake,
// and on llvmpipe for their pixels.
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/arl/rvx/clear_base.h"
#include "framework/graphics/arl/rvx/frame_buffer_copy.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_fixed_memory_allocator.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

// Sets up a recording GPU, a graphics memory pool and the context on top of it, in that order, and
// takes them down in reverse. Surfaces made by a test are kept in targets_ together with their
// memory, because the two are given back separately.
class ClearAndCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    // Made known to the fake before the context exists, so the clear and copy programs find their
    // parameters by name; ClearColoursSent reads the first one back.
    gpu_.AddParameter("ClearColor", 0);
    gpu_.AddParameter("Source", 0);
    GraphMem::Init(8u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    // Drops the calls made during creation, so the tests count from zero.
    gpu_.ClearCalls();
  }
  void TearDown() override {
    // The open scene is flushed and the surface unbound before any surface is released, so the
    // context is no longer drawing into memory that is about to be freed.
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    for (auto& [target, memory] : targets_) {
      // Null when a test has already released the surface itself; its memory is still freed here,
      // after the surface that lay in it.
      if (target != nullptr) target->Release();
      GraphMem::Free(0, memory);
    }
    QglContext::Destroy();
    GraphMem::Term();
  }

  // A two-buffer render-target surface of its own memory.
  SurfaceRenderTarget* Target(int16_t w, int16_t h) {
    const int32_t bytes = 2 * GetRenderTargetBufferSize(w, h, 4, 1);
    void* memory =
        GraphMem::Alloc(0, static_cast<uint32_t>(bytes + 1024), "TovQelTestTarget", nullptr);
    SurfaceRenderTarget* target = SurfaceRenderTarget::Create(w, h, 4, 1, 2, 0, 1, memory, 1);
    // The reference given back by TearDown, or by a test that lets the surface go early.
    target->AddRef();
    targets_.emplace_back(target, memory);
    return target;
  }
  size_t Count(const char* name) const { return gpu_.CallsNamed(name).size(); }
  std::vector<float> ClearColoursSent() const { return gpu_.LastUniformSent("ClearColor"); }

  test::FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
  std::vector<std::pair<SurfaceRenderTarget*, void*>> targets_;
};

TEST_F(ClearAndCopyTest, OnlyTheColourFlagClears) {
  ASSERT_EQ(0, Target(16, 16)->BeginDraw());
  // 1 | 2 | 8 is 11, the low four bits without 4. The clear pass is not even initialised, which
  // shows that it is set up on the first clear that needs it.
  context_->Clear(1 | 2 | 8);
  EXPECT_EQ(0u, Count("tovRvxDraw"));
  EXPECT_EQ(0u, Count("tovRvxBeginScene"));
  EXPECT_FALSE(context_->GetClearPass()->IsInitialised());
  EXPECT_FALSE(context_->SceneSetUp());
}

TEST_F(ClearAndCopyTest, AClearOpensTheSceneItNeedsAndLeavesItForTheDrawingAfter) {
  ASSERT_EQ(0, Target(16, 16)->BeginDraw());
  context_->Clear(4);
  EXPECT_EQ(1u, Count("tovRvxBeginScene"));
  EXPECT_EQ(1u, Count("tovRvxDraw"));
  EXPECT_TRUE(context_->SceneSetUp()) << "still open";
  EXPECT_EQ(0u, Count("tovRvxEndScene"));
  EXPECT_FALSE(context_->IsEnabled(0)) << "blending off";
  // Drawing after it shares the scene, and so does a second clear.
  context_->BeginScene(0);
  context_->Clear(4);
  EXPECT_EQ(1u, Count("tovRvxBeginScene"));
  EXPECT_EQ(2u, Count("tovRvxDraw"));
  const std::vector<test::FakeGpuCall> draws = gpu_.CallsNamed("tovRvxDraw");
  EXPECT_EQ(0x0C000000u, draws[0].args[0]);
  EXPECT_EQ(4u, draws[0].args[3]);
}

TEST_F(ClearAndCopyTest, TheClearColourIsBlueWithoutAlphaUntilSet) {
  ASSERT_EQ(0, Target(16, 16)->BeginDraw());
  context_->Clear(4);
  // Read from the last uniform sent, so this checks the colour that reached the GPU rather than
  // the one stored in the context.
  EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), ClearColoursSent());
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
  context_->SetClearColor(grey);
  context_->Clear(4);
  EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 1}), ClearColoursSent());
}

TEST_F(ClearAndCopyTest, TheFixedAllocatorHandsOutItsOneAddress) {
  uint8_t memory[64];
  QglFixedMemoryAllocator allocator(memory);
  QglBufferBlock a;
  QglBufferBlock b;
  // Both requests get the start of the same array: 32 + 48 is 80 bytes, which would not fit into
  // 64 side by side. The blocks therefore overlap, and a caller may rely on the contents of one at
  // a time.
  allocator.Alloc(&a, 32);
  allocator.Alloc(&b, 48);
  EXPECT_EQ(memory, a.data);
  EXPECT_EQ(memory, b.data);
  EXPECT_EQ(48u, b.size);
  EXPECT_EQ(2, allocator.GetLiveBlocks());
  // Empties the block passed in and lowers the live count from 2 to 1; the array itself belongs to
  // the test.
  allocator.Free(&a);
  EXPECT_EQ(nullptr, a.data);
  EXPECT_EQ(0u, a.size);
  EXPECT_EQ(1, allocator.GetLiveBlocks());
  EXPECT_TRUE(allocator.GetName().IsEmpty());
}

TEST_F(ClearAndCopyTest, TheCopysTexturesAreTheBuffersOfTheBoundSurface) {
  EXPECT_EQ(nullptr, context_->UnbindTarget(0)) << "no surface was ever bound";
  SurfaceRenderTarget* target = Target(20, 10);
  ASSERT_EQ(0, target->BeginDraw());
  // The current buffer is 1 once drawing has begun, so argument 0 of UnbindTarget gives the
  // texture over buffer 1, and argument 1 the one over buffer 0.
  ASSERT_EQ(1, target->GetCurrentBuffer());
  SharedRef<QglTexture>* current = context_->UnbindTarget(0);
  SharedRef<QglTexture>* other = context_->UnbindTarget(1);
  ASSERT_NE(nullptr, current);
  ASSERT_NE(nullptr, other);
  ASSERT_TRUE(*current);
  ASSERT_TRUE(*other);
  EXPECT_NE(current->Get(), other->Get());
  EXPECT_EQ(target->GetBufferPixels(1), (*current)->GetStore()->Data());
  EXPECT_EQ(target->GetBufferPixels(0), (*other)->GetStore()->Data());
  // The width comes from the pitch divided by 4 bytes a pixel, not from the 20 pixels asked for,
  // since a row may be padded.
  EXPECT_EQ(target->GetPitch() / 4, (*current)->GetWidth()) << "the row pitch in pixels";
  EXPECT_EQ(10, (*current)->GetHeight());

  // The current buffer goes from 1 to 0, so what was the other texture is now the current one. The
  // same pointer comes back: the textures are kept for each buffer and not made anew on a flip.
  target->NextBuffer();
  EXPECT_EQ(other, context_->UnbindTarget(0));

  // Without a bound surface the frame counter's parity picks the buffer.
  (void)context_->SetCurrentTarget(nullptr);
  // At count 0 argument 0 picks the even buffer and at count 1 the odd one; argument 1 at count 1
  // flips the choice back to the even buffer.
  FrameCounter::Reset();
  SharedRef<QglTexture>* even = context_->UnbindTarget(0);
  FrameCounter::Increment();
  SharedRef<QglTexture>* odd = context_->UnbindTarget(0);
  EXPECT_NE(even, odd);
  EXPECT_EQ(even, context_->UnbindTarget(1)) << "the other buffer";
}

TEST_F(ClearAndCopyTest, AnotherSurfaceGetsTexturesOfItsOwnAndAGoneOneIsForgotten) {
  SurfaceRenderTarget* first = Target(16, 16);
  ASSERT_EQ(0, first->BeginDraw());
  // Saved as a plain address, because the textures stand for the second surface's memory once that
  // one is bound and asked for.
  const void* first_memory = (*context_->UnbindTarget(0))->GetStore()->Data();
  SurfaceRenderTarget* second = Target(32, 8);
  ASSERT_EQ(0, second->BeginDraw());
  SharedRef<QglTexture>* texture = context_->UnbindTarget(0);
  EXPECT_NE(first_memory, (*texture)->GetStore()->Data());
  EXPECT_EQ(second->GetBufferPixels(1), (*texture)->GetStore()->Data());
  EXPECT_EQ(second, context_->GetFrameBufferCopy()->GetAliasedSurface());

  // The surface goes: nothing is left that stands for its memory.
  (void)context_->SetCurrentTarget(nullptr);
  targets_[1].first->Release();
  // Cleared so that TearDown does not release the surface a second time.
  targets_[1].first = nullptr;
  EXPECT_EQ(nullptr, context_->GetFrameBufferCopy()->GetAliasedSurface());
  EXPECT_EQ(nullptr, context_->UnbindTarget(0));
}

TEST_F(ClearAndCopyTest, ACopyLeavesViewportTargetsAndScenesAsTheyWere) {
  SurfaceRenderTarget* target = Target(16, 16);
  ASSERT_EQ(0, target->BeginDraw());
  // Inset from the edges of the 16 by 16 surface, so a copy that left a full-size viewport behind
  // would be noticed.
  const int32_t viewport[4] = {1, 2, 15, 14};
  context_->SetViewport(viewport);
  SharedRef<QglBufferAllocator> allocator;
  context_->GetDefaultAllocator(&allocator);
  auto texture = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator));
  texture->Init(8, 4, 4, 1, 0, 0, 0);
  // The copy sets a viewport and a target of its own; equal depths before and after show that it
  // took both off again.
  const uint32_t viewport_depth = context_->GetViewportDepth();
  const uint32_t target_depth = context_->GetTargetDepth();
  context_->BindTarget(texture);
  EXPECT_EQ(viewport_depth, context_->GetViewportDepth());
  EXPECT_EQ(target_depth, context_->GetTargetDepth());
  EXPECT_EQ(0, std::memcmp(viewport, context_->TopViewport().viewport, sizeof(viewport)));
  EXPECT_FALSE(context_->SceneOpen());
  EXPECT_EQ(1u, Count("tovRvxBeginScene"));
  EXPECT_EQ(1u, Count("tovRvxEndScene"));
  EXPECT_EQ(1u, Count("tovRvxDraw"));
  EXPECT_EQ(1u, Count("tovRvxSetTextureB")) << "the source texture";

  // Cleared again, so the check covers the call with the empty target alone.
  gpu_.ClearCalls();
  context_->BindTarget(SharedRef<QglTexture>());
  EXPECT_TRUE(gpu_.Calls().empty()) << "an empty target copies nothing";
}

// On llvmpipe: what the copy reads is what was drawn.
class ClearAndCopyGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
};

TEST_F(ClearAndCopyGlTest, ClearingFillsTheTargetAndTheCopyScalesItIntoATexture) {
  SurfaceRenderTarget* target = Target(32, 16);
  ClearTo(0.0f, 0.5f, 1.0f, 1.0f);
  const std::vector<uint32_t> cleared = Pixels(target, "clear");
  EXPECT_TRUE(test::Near(test::Rgba(0, 128, 255, 255), At(cleared, 32, 0, 0)));
  // (31, 15) is the last pixel of the 32 by 16 surface, so the two checks cover opposite corners.
  EXPECT_TRUE(test::Near(test::Rgba(0, 128, 255, 255), At(cleared, 32, 31, 15)));

  auto texture = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
  // 32 by 16 shrinks to 8 by 8, by 4 across and by 2 down. The source has one colour throughout,
  // so scaling must leave each texel at that colour.
  texture->Init(8, 8, 4, 1, 0, 0, 0);
  context_->BindTarget(texture);
  EXPECT_FALSE(context_->SceneOpen());
  uint32_t w = 0;
  uint32_t h = 0;
  std::vector<uint8_t> texels;
  ASSERT_TRUE(platform::ReadTextureLevelBytesForTesting(texture->GetRecord(), 0, &w, &h, &texels));
  ASSERT_EQ(8u, w);
  ASSERT_EQ(8u, h);
  EXPECT_NEAR(0, texels[0], 2);
  EXPECT_NEAR(128, texels[1], 2);
  EXPECT_NEAR(255, texels[2], 2);
  // (7 * 8 + 7) * 4 + 1 is byte 253, the green of the last texel, which shows that the copy
  // reached the far corner.
  EXPECT_NEAR(128, texels[(7 * 8 + 7) * 4 + 1], 2);

  // The frame-buffer texture samples what the scene drew.
  SharedRef<QglTexture>* current = context_->UnbindTarget(0);
  ASSERT_NE(nullptr, current);
  ASSERT_TRUE(
      platform::ReadTextureLevelBytesForTesting((*current)->GetRecord(), 0, &w, &h, &texels));
  EXPECT_NEAR(128, texels[1], 2);
  EXPECT_NEAR(255, texels[2], 2);
}

}  // namespace
}  // namespace qel
