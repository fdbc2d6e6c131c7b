// The Qgl layer's render state, scenes, targets, layouts, draws and program
// protocol against the recording fake.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_draw_helpers.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_render_target_pool.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/fake_gpu_device.h"
#include "tests/framework/graphics/test_bindings.h"

namespace qel {
namespace {

// The cache has a slot for each pair of kind and stream mode, kKinds * 4 in all. Looking up (17,
// 0) twice gives one shared object, while (17, 1) lands in another slot, so layouts from one cache
// can be compared by pointer.
TEST(QglVertexLayoutTest, KindsGiveTheirAttributes) {
  SharedRef<QglVertexLayout> cache[QglVertexLayout::kKinds * 4];
  SharedRef<QglVertexLayout> a, b, c;
  QglVertexLayout::Lookup(&a, cache, 17, 0);
  QglVertexLayout::Lookup(&b, cache, 17, 0);
  QglVertexLayout::Lookup(&c, cache, 17, 1);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(1u, c->GetStreamMode());
  SharedRef<QglVertexLayout> none;
  // Stream modes run from 0 to 3, as the factor of 4 in the cache size shows. Mode 4 leaves the
  // reference empty, so a caller has to test the result.
  QglVertexLayout::Lookup(&none, cache, 17, 4);
  EXPECT_FALSE(none);

  SharedRef<QglVertexLayout> k21;
  QglVertexLayout::Lookup(&k21, cache, 21, 0);
  struct Want { uint32_t id, components, offset; };
  // The offsets follow from packed 4-byte components: 3 * 4 = 12 puts id 3 at 12, another 2 * 4
  // puts id 1 at 20, and its 3 * 4 bytes end the vertex at the stride of 32. Attributes are kept
  // in memory order, not in the order of their ids.
  const Want want[] = {{0, 3, 0}, {3, 2, 12}, {1, 3, 20}};
  ASSERT_EQ(3u, k21->GetAttributeCount());
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].id, k21->GetAttribute(i).id);
    EXPECT_EQ(want[i].components, k21->GetAttribute(i).components);
    EXPECT_EQ(want[i].offset, k21->GetAttribute(i).offset);
    EXPECT_EQ(32u, k21->GetAttribute(i).stride);
  }
  // One bit per attribute id: 1 << 0, 1 << 3 and 1 << 1 make 0b1011.
  EXPECT_EQ(0b1011u, k21->GetIdMask());

  QglVertexLayout k14(0);
  // The second argument is the offset at which the kind's attributes begin. The first takes 8
  // bytes, so the next follows at 8 + 8 = 16.
  k14.AddAttribute(14, 8);
  EXPECT_EQ(8u, k14.GetAttribute(0).offset);
  EXPECT_EQ(16u, k14.GetAttribute(1).offset);
  QglVertexLayout k3(0);
  k3.AddAttribute(3, 0);
  EXPECT_EQ(8u, k3.GetAttribute(0).format);
  EXPECT_EQ(8u, k3.GetStride());
  QglVertexLayout nothing(0);
  nothing.AddAttribute(34, 0);
  EXPECT_EQ(0u, nothing.GetAttributeCount());
}

TEST(QglDrawHelpersTest, ColourWordsAndMatrices) {
  float c[4];
  // The low byte of the word is the first component: 0x80FF0000 holds 00, 00, FF and 80 from the
  // bottom up, which gives 0, 0, 1 and 128 / 255 = 0.50196.
  ColorWordToVec4(0x80FF0000, c);
  EXPECT_FLOAT_EQ(0.0f, c[0]);
  EXPECT_FLOAT_EQ(0.0f, c[1]);
  EXPECT_FLOAT_EQ(1.0f, c[2]);
  EXPECT_NEAR(0.50196f, c[3], 1e-5);
  const Matrix4 m = Matrix4FromTranslationScale(10, 20, 0, 2, 2, 1);
  // The point (1, 1, 0, 1) as a row vector times the rows.
  const float p[4] = {1, 1, 0, 1};
  float out[4] = {};
  for (int col = 0; col < 4; ++col) {
    // With row vectors the translation sits in the fourth row, so x becomes 1 * 2 + 1 * 10 = 12
    // and y becomes 1 * 2 + 1 * 20 = 22. A transposed matrix would fail here, because the
    // translation would end up in out[3].
    for (int row = 0; row < 4; ++row) out[col] += p[row] * m.m[row * 4 + col];
  }
  EXPECT_FLOAT_EQ(12, out[0]);
  EXPECT_FLOAT_EQ(22, out[1]);
  EXPECT_FLOAT_EQ(1, out[3]);
}

// Gives each test fresh graphics memory and a fresh context on the recording fake. The fake is a
// member, so it exists before SetUp and is still there to take the calls of TearDown.
class QglFakeContextTest : public testing::Test {
 protected:
  void SetUp() override {
    // The context is created on top of GraphMem, and TearDown undoes the two in reverse, so the
    // context is gone before the memory below it.
    GraphMem::Init(8u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    gpu_.ClearCalls();
  }
  void TearDown() override {
    QglContext::Destroy();
    GraphMem::Term();
  }
  // Gives the arguments of the nth recorded call of this name, counted from 0. A call that was not
  // made gives an empty vector, so a test can assert on the size before it indexes.
  std::vector<uint64_t> Args(const std::string& name, size_t nth = 0) {
    const auto calls = gpu_.CallsNamed(name);
    return nth < calls.size() ? calls[nth].args : std::vector<uint64_t>{};
  }
  test::FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
};

TEST_F(QglFakeContextTest, TargetLevelsSizeViewportScissorAndScene) {
  SharedRef<QglBufferAllocator> allocator;
  context_->GetDefaultAllocator(&allocator);
  auto texture = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator));
  texture->Init(256, 128, 4, 0, 0, 0, 0x100);
  FramebufferObject fbo;
  // Each level halves both sides, so level 2 of 256 x 128 is 256 >> 2 by 128 >> 2, or 64 x 32.
  // Pushing the level sets the viewport and scissor to that whole area before a scene is begun.
  context_->PushTargetLevel(&fbo, texture, 2, FramebufferObject::kColor);
  const int32_t want[4] = {0, 0, 64, 32};
  EXPECT_EQ(0, std::memcmp(want, context_->TopViewport().viewport, sizeof(want)));
  EXPECT_EQ(0, std::memcmp(want, context_->TopViewport().scissor, sizeof(want)));
  gpu_.ClearCalls();
  context_->BeginScene(0);
  context_->BeginScene(0);  // the same target: one GPU scene, the viewport twice
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxBeginScene").size());
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxSetViewport").size());
  EXPECT_EQ(64, context_->GetOpenWidth());
  EXPECT_EQ(32, context_->GetOpenHeight());
  // An offset and a scale for each axis. Both x values are half the width of 64. The scale of y is
  // negative, so clip y = 1 lands on row 16 - 16 = 0, the top. Depth goes from -1..1 to 0..1.
  const std::vector<float> viewport = {32, 32, 16, -16, 0.5f, 0.5f};
  EXPECT_EQ(viewport, gpu_.last_viewport_);
  // The colour surface of level 2: 64 x 32 at the level's offset.
  const auto init = Args("tovRvxColorSurfaceInit");
  ASSERT_FALSE(init.empty());
  EXPECT_EQ(64u, init[5]);
  EXPECT_EQ(32u, init[6]);
  // Levels lie one after the other at 4 bytes a texel: level 0 takes 131072 bytes and level 1
  // takes 32768, so level 2 begins at 163840.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(texture->GetStore()->Data()) + 256 * 128 * 4 + 128 * 64 * 4,
            init[8]);
  const auto target = Args("tovRvxGetRenderTargetMemSize");
  EXPECT_EQ((std::vector<uint64_t>{64, 32, 1, 0}), target);

  // A scissor inside an open scene waits for the next set-up.
  context_->Enable(4);
  const int32_t scissor[4] = {10, 20, 110, 70};
  context_->SetScissor(scissor);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxColorSurfaceSetClip").size());
  context_->EndScene(nullptr, 0);  // stays open
  EXPECT_TRUE(context_->SceneOpen());
  // EndScene left the GPU scene running, so further draws to the same target can still join it.
  // FlushScene is the call that closes it.
  context_->FlushScene();
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxEndScene").size());
  context_->PopTargetLevel();
  context_->Disable(4);
  EXPECT_EQ(1u, context_->GetTargetDepth());
}

TEST_F(QglFakeContextTest, ScissorClipsInPlatformRows) {
  SurfaceRenderTarget* target = SurfaceRenderTarget::Create(640, 480, 4, 1, 1, 0, 0, nullptr, 1);
  target->AddRef();
  ASSERT_EQ(0, target->BeginDraw());
  context_->Enable(4);
  const int32_t scissor[4] = {10, 20, 110, 70};
  context_->SetScissor(scissor);
  gpu_.ClearCalls();
  context_->BeginScene(0);
  const auto clip = Args("tovRvxColorSurfaceSetClip");
  ASSERT_EQ(5u, clip.size());
  // Scissor rows count from the bottom and platform rows from the top, so with a height of 480
  // they become 480 - 70 = 410 and 480 - 20 = 460. The two edges swap places, which keeps the
  // smaller one first; the columns pass unchanged.
  EXPECT_EQ((std::vector<uint64_t>{10, 410, 110, 460}),
            std::vector<uint64_t>(clip.begin() + 1, clip.end()));
  // The scene is closed and the context's target unset before Release, so the context is not left
  // with a target the test has given up.
  context_->FlushScene();
  (void)context_->SetCurrentTarget(nullptr);
  context_->Disable(4);
  target->Release();
}

// The second argument of SetDepthFunc is a mask of faces, and each face costs one GPU call.
// Disable(3) overrides both faces but the context remembers their functions, and Enable(3) sends
// them back: 2 + 2 + 2 = 6 calls.
TEST_F(QglFakeContextTest, DepthTestOffSendsAlwaysAndOnRestoresTheFunctions) {
  context_->SetDepthFunc(0x400000 * 3, 1);
  context_->SetDepthFunc(0x400000 * 6, 2);
  context_->Disable(3);
  context_->Enable(3);
  const auto calls = gpu_.CallsNamed("tovRvxSetStateD");
  ASSERT_EQ(6u, calls.size());
  EXPECT_EQ(0x1C00000u, calls[2].args[0]);
  EXPECT_EQ(0x1C00000u, calls[3].args[0]);
  EXPECT_EQ(0x400000u * 3, calls[4].args[0]);
  EXPECT_EQ(0x400000u * 6, calls[5].args[0]);
  // The mask 3 covers both faces, so one change of the write state shows up in two different state
  // calls.
  context_->SetDepthWrite(0, 3);
  EXPECT_EQ(0x100000u, Args("tovRvxSetStateG")[0]);
  EXPECT_EQ(0x100000u, Args("tovRvxSetStateE")[0]);
}

// Within a frame each unreserved Get hands out a target not yet used in it. The next frame starts
// again from the first entry, so the same requests find a and b in the same order. Width and
// height are not interchangeable: 50 x 100 does not match 100 x 50.
TEST_F(QglFakeContextTest, PoolReusesTargetsFrameByFrameAndHonoursReservations) {
  QglRenderTargetPool* pool = context_->GetRenderTargetPool();
  FrameCounter::Reset();
  TovRvxRenderTarget* a = pool->Get(100, 50, 0);
  TovRvxRenderTarget* b = pool->Get(100, 50, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(pool->Get(50, 100, 0), a);
  FrameCounter::Increment();
  EXPECT_EQ(a, pool->Get(100, 50, 0));
  EXPECT_EQ(b, pool->Get(100, 50, 0));
  // A reservation for 3 scenes lets three Gets of this frame share one target, made with a scene
  // count of 3. The fourth goes past the reservation and gets another target.
  context_->ReserveRenderTargets(64, 64, 0, 3);
  TovRvxRenderTarget* shared = pool->Get(64, 64, 0);
  EXPECT_EQ(shared, pool->Get(64, 64, 0));
  EXPECT_EQ(shared, pool->Get(64, 64, 0));
  EXPECT_NE(shared, pool->Get(64, 64, 0));
  EXPECT_EQ(3u, pool->EntriesOf(64, 64, 0)->front()->params.scene_count);
  // Height begins at bit 13 of the key, so a width of 8192 = 1 << 13 reads like a height of 1.
  // Keys tell sizes apart only while widths stay below 8192.
  EXPECT_EQ(QglRenderTargetKey({0, 1, 0}).Value(), QglRenderTargetKey({8192, 0, 0}).Value());
}

TEST_F(QglFakeContextTest, PoolMakesNoTargetOverAFailedBlock) {
  platform::DebugCapture capture;
  // Just one allocation fails. The second Get succeeds, so the failed attempt leaves no entry
  // behind that would be found in place of a real target.
  gpu_.FailCall("tovSysmemAllocBlock", 1, static_cast<int32_t>(0x80020001));
  EXPECT_EQ(nullptr, context_->GetRenderTargetPool()->Get(32, 32, 0));
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxCreateRenderTarget").empty());
  EXPECT_NE(std::string::npos, capture.Text().find("QglRenderTargetPool::Get"));
  EXPECT_NE(nullptr, context_->GetRenderTargetPool()->Get(32, 32, 0));  // tried again
}

TEST_F(QglFakeContextTest, BytesPerPixelOfAFormatWithoutOneIsRefused) {
  SurfaceRenderTarget* target = SurfaceRenderTarget::Create(16, 16, 16, 2, 1, 0, 0, nullptr, 1);
  target->AddRef();
  ASSERT_EQ(0, target->BeginDraw());
  // Filled with -1 so that a write on the error path would show: the call must leave its output
  // alone when it refuses.
  int32_t out[2] = {-1, -1};
  EXPECT_EQ(kSurfaceErrorBadState, context_->GetTargetBytesPerPixel(out));
  EXPECT_EQ(-1, out[0]);
  (void)context_->SetCurrentTarget(nullptr);
  target->Release();
}

TEST_F(QglFakeContextTest, DrawIndexedAddressesTheSequentialIndices) {
  // The first index is 6 and indices are 2 bytes wide, so the address passed on lies 6 * 2 = 12
  // bytes into the shared sequential buffer. The caller supplies no index data of its own.
  EXPECT_EQ(0, context_->DrawIndexed(0x0C000000, 6, 4));
  const auto draw = Args("tovRvxDraw");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(context_->SequentialIndexBuffer()->Data()) + 12, draw[2]);
  EXPECT_EQ(4u, draw[3]);
  EXPECT_EQ(3u, context_->GetProgramUseBits());
}

TEST_F(QglFakeContextTest, RegionClipAndDepthMemoryFigures) {
  SurfaceRenderTarget* target = SurfaceRenderTarget::Create(960, 544, 4, 1, 2, 100, 1,
                                                            reinterpret_cast<void*>(0x10000000), 0);
  target->AddRef();
  // With two buffers the target begins on the last one, so the first NextBuffer wraps round to 0.
  EXPECT_EQ(1, target->GetCurrentBuffer());
  target->NextBuffer();
  EXPECT_EQ(0, target->GetCurrentBuffer());
  // One buffer takes 960 * 544 * 4 = 2088960 bytes, or 0x1FE000. Depth memory starts behind both
  // colour buffers: 0x10000000 + 2 * 0x1FE000 = 0x103FC000.
  EXPECT_EQ(2088960, target->GetBufferSize());
  EXPECT_EQ(reinterpret_cast<void*>(0x103FC000), target->GetDepthMemory());
  // The near edges round to the nearest pixel, 0.4 to 0 and 0.6 to 1. The far edges are sent as
  // the last pixel included, so they stop at 959 and 543 even when the request reaches past the
  // buffer.
  EXPECT_EQ(kSurfaceOk, target->SetRegionClip(1, 0.4f, 0.6f, 960.5f, 544.4f));
  EXPECT_EQ((std::vector<uint64_t>{0x80000000u, 0, 1, 959, 543}), Args("tovRvxSetRegionClip"));
  target->Release();
}

class QglProgramProtocolTest : public QglFakeContextTest {
 protected:
  void SetUp() override {
    QglFakeContextTest::SetUp();
    // Parameters and inputs are declared before a test creates its program instances, because
    // creation looks them up by name. The second value is 1 for a texture and 0 for a plain
    // uniform.
    gpu_.AddParameter("WorldViewProjection", 0);
    gpu_.AddParameter("Texture", 1);
    gpu_.AddParameter("Colour", 0);
    gpu_.AddInput(11, 0, 0);
    gpu_.AddInput(14, 0, 3);
  }
};

TEST_F(QglProgramProtocolTest, BindsReuseTheirPatchedProgramsAndReserveAfterDraws) {
  test::TexturedVpBinding vp;
  test::TexturedFpBinding fp;
  VertexProgramInstance vertex(&vp);
  FragmentProgramInstance fragment(&fp);
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context_->LayoutCache(), 17, 0);
  CreateProgramPairDefault(&vertex, context_, layout);
  fragment.CreateDefault(context_);
  // The fake declares neither of these parameters. Creation still succeeds and leaves them without
  // a handle, and later writes to them are counted instead of sent.
  EXPECT_EQ(nullptr, vp.unused.GetHandle());
  EXPECT_EQ(ShaderParam::kUniform, fp.missing.GetResourceIndex());
  ASSERT_EQ(2u, vertex.GetAttributeCount());
  EXPECT_EQ(3u, vertex.GetAttribute(1).resource_index);
  EXPECT_EQ(16u, vertex.GetStream(0).stride);

  for (int draw = 0; draw < 2; ++draw) {
    vertex.Bind();
    fragment.Bind();
    EXPECT_EQ(0, context_->DrawIndexed(0x0C000000, 0, 4));
    fragment.Unbind();
    vertex.Unbind();
  }
  // Both rounds bind under the same state, so one patched program of each sort is enough. The
  // single release shows that the reference from an earlier bind is given up when the next bind
  // replaces it, while the last one is still held.
  EXPECT_EQ(1u, vertex.PatchedCount());
  EXPECT_EQ(1u, fragment.PatchedCount());
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxPatcherReleaseVertexProgram").size());
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxReserveVertexDefaultUniformBuffer").size());
  EXPECT_EQ(2u, vp.unused.GetDroppedWrites());

  // With blending off the operations pass as 0, so they change nothing; a
  // colour mask does.
  context_->SetBlendEquation(3, 1);
  // The vertex program goes first, because a fragment program refuses to bind without a current
  // one.
  vertex.Bind();
  fragment.Bind();
  EXPECT_EQ(1u, fragment.PatchedCount());
  fragment.Unbind();
  context_->SetColorMask(1, 1, 1, 0);
  fragment.Bind();
  EXPECT_EQ(2u, fragment.PatchedCount());
  // The mask packs its four flags with the first in the highest bit: 1, 1, 1, 0 becomes 8 + 4 + 2
  // = 14.
  EXPECT_EQ(14u, fragment.GetBlendRecord().color_mask);
  EXPECT_EQ(0u, fragment.GetBlendRecord().operations);
  // After a draw the first change reserves and sends all; a second only itself.
  EXPECT_EQ(0, context_->DrawIndexed(0x0C000000, 0, 4));
  gpu_.ClearCalls();
  const float red[4] = {1, 0, 0, 1};
  fp.colour.Set(red);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxReserveFragmentDefaultUniformBuffer").size());
  // Taken after the first Set, which had to fill a newly reserved buffer with every value. The
  // second Set finds that buffer still unused by a draw, so it adds one call and no reservation.
  const size_t sent = gpu_.CallsNamed("tovRvxSetUniformDataF").size();
  fp.colour.Set(red);
  EXPECT_EQ(sent + 1, gpu_.CallsNamed("tovRvxSetUniformDataF").size());
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxReserveFragmentDefaultUniformBuffer").size());
  fragment.Unbind();
  vertex.Unbind();
}

// Bind returns no code, so the refusal is seen from outside: no patched program is asked for, none
// is set, and the reason is written to the debug output.
TEST_F(QglProgramProtocolTest, AFragmentBindWithoutAVertexProgramIsRefused) {
  platform::DebugCapture capture;
  test::TexturedFpBinding fp;
  FragmentProgramInstance fragment(&fp);
  fragment.CreateDefault(context_);
  fragment.Bind();
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxPatcherCreateFragmentProgram").empty());
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetFragmentProgram").empty());
  EXPECT_NE(std::string::npos, capture.Text().find("no current vertex program"));
}

}  // namespace
}  // namespace qel
