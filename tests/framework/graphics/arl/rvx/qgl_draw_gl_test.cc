// The Qgl layer drawing for real on the GPU stand-in (llvmpipe): quads into
// a render-target surface and into texture levels, read back as memory.
#include <GLES3/gl32.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_draw_helpers.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/gpu/gpu_testing.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_dump.h"
#include "tests/framework/graphics/test_bindings.h"

namespace qel {
namespace {

constexpr uint32_t kStrip = 0x0C000000;
constexpr uint32_t kTriangles = 0;
constexpr uint32_t kRed = 0xFF0000FF;    // bytes R, G, B, A
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Vertex {
  float x, y, u, v;  // kind 17: position (2 floats), texture coordinate (2 floats)
};

// A quad over clip rectangle (x0, y0) .. (x1, y1), y up, texture (0,0) at
// the top left.
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1) {
  // In strip order: top left, bottom left, top right, bottom right. The first three corners and
  // the last three make the two triangles, and the first of them runs counter-clockwise with y up.
  return {{x0, y1, 0, 0}, {x0, y0, 0, 1}, {x1, y1, 1, 0}, {x1, y0, 1, 1}};
}

// Draws through one GL context that the whole suite shares. A test takes a surface from Target,
// calls BeginDraw and then BeginScene, issues its quads, ends the scene, reads the result with
// Pixels and gives the surface back with Free. The programs, the white texture and the identity
// matrix are set up anew for each test, so a test names only the state it changes.
class QglDrawGlTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }

  void SetUp() override {
    context_ = QglContext::Get();
    ASSERT_NE(nullptr, context_);
    // The layout comes first because the vertex program is created for it.
    QglVertexLayout::Lookup(&layout_, context_->LayoutCache(), 17, 0);
    CreateProgramPairDefault(&vertex_, context_, layout_);
    fragment_.CreateDefault(context_);
    context_->GetDefaultAllocator(&allocator_);
    white_ = SolidTexture(kWhite, 8, 8);
    // With the identity matrix, the corners given to Quad are clip coordinates already.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vp_.mvp.Set(identity);
  }
  void TearDown() override {
    // An ASSERT may have left the test with a scene open or a target set, so both are ended here.
    // The context lives on into the next test, and blending, scissor and culling would otherwise
    // be carried over.
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    context_->Disable(0);
    context_->Disable(4);
    context_->SetCullMode(0);
    size_t count = 0;
    std::string log;
    // Checked after every test, so a program pipeline that does not validate fails the test that
    // made it, even if its pixels came out right.
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
  }

  SharedRef<QglTexture> SolidTexture(uint32_t colour, int32_t w, int32_t h) {
    auto texture = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
    texture->Init(w, h, 4, 1, 0, 0, 0);
    // Sized by the store's row length, not by w, because a stored row can be longer than the
    // picture is wide.
    std::vector<uint32_t> texels(static_cast<size_t>(texture->GetStore()->GetRowLength()) * h,
                                 colour);
    EXPECT_EQ(1, texture->UploadLevel(0, 0, 0, 0, 0, texels.data()));
    return texture;
  }

  // A render-target surface over graphics memory, optionally with depth.
  SurfaceRenderTarget* Target(int16_t w, int16_t h, int32_t depth_format) {
    const int32_t colour = GetRenderTargetBufferSize(w, h, 4, 1);
    const int32_t depth = depth_format == 100 ? GetRenderTargetBufferSize(w, h, 100, 1) : 0;
    // The surface is laid over this block. There is one memory_ per fixture, so a target has to go
    // through Free before the next Target call, or the address of its block is lost.
    memory_ = GraphMem::Alloc(0, static_cast<uint32_t>(colour + depth + 512), "TovQelTestTarget",
                              nullptr);
    EXPECT_NE(nullptr, memory_);
    SurfaceRenderTarget* target =
        SurfaceRenderTarget::Create(w, h, 4, 1, 1, depth_format, 1, memory_, 1);
    // Paired with the Release in Free; the test owns this reference.
    target->AddRef();
    EXPECT_EQ(0, target->GetSetupResult());
    return target;
  }
  void Free(SurfaceRenderTarget* target) {
    // The order matters: drawing is flushed and the target taken off the context before the
    // surface is released, and the memory goes last because the surface lies on it.
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    target->Release();
    GraphMem::Free(0, memory_);
  }

  void DrawQuad(const std::vector<Vertex>& quad, const SharedRef<QglTexture>& texture,
                const float colour[4], uint32_t primitive = kStrip) {
    fp_.texture.Set(texture, nullptr);
    fp_.colour.Set(colour);
    vertex_.Bind();
    fragment_.Bind();
    ASSERT_EQ(0, tovRvxSetVertexStream(context_->GetGpuContext(), 0, quad.data()));
    EXPECT_EQ(0, context_->DrawIndexed(primitive, 0, static_cast<uint32_t>(quad.size())));
    fragment_.Unbind();
    vertex_.Unbind();
  }

  // The memory of the surface's current buffer as RGBA words, rows top
  // first, after the GPU's drawing has been read back.
  std::vector<uint32_t> Pixels(SurfaceRenderTarget* target, const char* name) {
    const int32_t w = target->GetWidth();
    const int32_t h = target->GetHeight();
    auto* memory = static_cast<uint8_t*>(target->Lock(target->GetCurrentBuffer()));
    EXPECT_NE(nullptr, memory);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    std::vector<uint8_t> bytes(pixels.size() * 4);
    // Copied row by row, since the pitch may exceed w x 4 bytes. EXPECT_NE does not stop the
    // function, so the loop itself checks for null; the pixels then stay 0.
    for (int32_t y = 0; y < h && memory != nullptr; ++y) {
      std::memcpy(&pixels[static_cast<size_t>(y) * w], memory + static_cast<size_t>(y) * target->GetPitch(),
                  static_cast<size_t>(w) * 4);
    }
    target->Unlock();
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    test::DumpPng(name, static_cast<uint32_t>(w), static_cast<uint32_t>(h), bytes);
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& p, int32_t w, int32_t x, int32_t y) {
    return p[static_cast<size_t>(y) * w + x];
  }

  QglContext* context_ = nullptr;
  SharedRef<QglVertexLayout> layout_;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglTexture> white_;
  test::TexturedVpBinding vp_;
  test::TexturedFpBinding fp_;
  // The instances take the addresses of the bindings, so vp_ and fp_ have to be declared above
  // them: they are then constructed earlier and destroyed later.
  VertexProgramInstance vertex_{&vp_};
  FragmentProgramInstance fragment_{&fp_};
  void* memory_ = nullptr;
};

const float kOpaqueWhite[4] = {1, 1, 1, 1};
// Quads moved towards and away from the eye, and two colours, for the depth
// tests.
const float kNearMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.5f, 1};
const float kFarMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1};
const float kRedColour[4] = {1, 0, 0, 1};
const float kBlueColour[4] = {0, 0, 1, 1};

TEST_F(QglDrawGlTest, QuadsLandWhereClipSpaceSaysWithTopRowFirst) {
  SurfaceRenderTarget* target = Target(64, 32, 0);
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  DrawQuad(Quad(-1, -1, 1, 1), white_, red);
  // On 64 x 32 pixels, x from -1 to 0 covers columns 0 to 31 and y from 0 to 1 covers rows 0 to
  // 15. The checks sit on both sides of these edges, so an upside-down picture or one shifted by a
  // pixel fails.
  DrawQuad(Quad(-1, 0, 0, 1), white_, green);  // upper left quarter
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_orientation");
  EXPECT_EQ(kGreen, At(p, 64, 0, 0));    // memory row 0 is the top
  EXPECT_EQ(kGreen, At(p, 64, 31, 15));
  EXPECT_EQ(kRed, At(p, 64, 32, 0));
  EXPECT_EQ(kRed, At(p, 64, 0, 16));
  EXPECT_EQ(kRed, At(p, 64, 63, 31));
  Free(target);
}

// A plain GLES pass on the same context (as the benchmarks draw beside
// ours) switches vertex arrays off behind the stand-in's back; once told,
// the stand-in's next draw switches on every array it reads again.
TEST_F(QglDrawGlTest, DrawsLandAgainAfterPlainGlChangedTheVertexArrays) {
  SurfaceRenderTarget* target = Target(32, 16, 0);
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  DrawQuad(Quad(-1, -1, 1, 1), white_, red);
  context_->EndScene(nullptr, 1);
  // GLES 3 guarantees at least 16 attribute locations, so every index here is valid. The loop
  // changes the vertex array object that is bound at this moment and so has to run before the
  // binding is reset to 0.
  for (GLuint location = 0; location < 16; ++location) glDisableVertexAttribArray(location);
  glBindVertexArray(0);
  platform::ForgetGlStateForTesting();
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  // Green over the earlier red: if this draw were lost, the surface would still show red and the
  // checks would fail.
  DrawQuad(Quad(-1, -1, 1, 1), white_, green);
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_after_plain_gl");
  EXPECT_EQ(kGreen, At(p, 32, 0, 0));
  EXPECT_EQ(kGreen, At(p, 32, 31, 15));
  Free(target);
}

TEST_F(QglDrawGlTest, ValuesOfIssuedDrawsAreKeptWhenTheNextDrawChangesThem) {
  SurfaceRenderTarget* target = Target(32, 32, 0);
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  const float red[4] = {1, 0, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  fp_.texture.Set(white_, nullptr);
  fp_.colour.Set(red);
  // Bound once for both draws, without DrawQuad, which would unbind and bind again in between. The
  // colour has to change while the programs stay bound.
  vertex_.Bind();
  fragment_.Bind();
  const std::vector<Vertex> left = Quad(-1, -1, 0, 1);
  const std::vector<Vertex> right = Quad(0, -1, 1, 1);
  ASSERT_EQ(0, tovRvxSetVertexStream(context_->GetGpuContext(), 0, left.data()));
  EXPECT_EQ(0, context_->DrawIndexed(kStrip, 0, 4));
  fp_.colour.Set(blue);  // after a draw: a fresh buffer, everything sent again
  ASSERT_EQ(0, tovRvxSetVertexStream(context_->GetGpuContext(), 0, right.data()));
  EXPECT_EQ(0, context_->DrawIndexed(kStrip, 0, 4));
  fragment_.Unbind();
  vertex_.Unbind();
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_uniform_buffers");
  EXPECT_EQ(kRed, At(p, 32, 5, 16));
  EXPECT_EQ(kBlue, At(p, 32, 26, 16));
  // The program has no parameter behind fp_.missing, so writes to it are counted as dropped and do
  // not make the draw fail.
  EXPECT_GT(fp_.missing.GetDroppedWrites(), 0u);
  size_t pipelines = 0;
  std::string log;
  EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&pipelines, &log)) << log;
  // Both draws share one pipeline; changing a uniform value must not create another.
  EXPECT_EQ(1u, pipelines);
  Free(target);
}

TEST_F(QglDrawGlTest, BlendingMixesByTheSourceAlpha) {
  SurfaceRenderTarget* target = Target(16, 16, 0);
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  const float red[4] = {1, 0, 0, 1};
  DrawQuad(Quad(-1, -1, 1, 1), white_, red);
  context_->Enable(0);
  context_->SetBlendEquation(1, 1);
  // The colour becomes source x alpha + destination x (1 - alpha). Half-transparent blue over red
  // gives 0.5 x 255 = 127.5 for both red and blue, hence the 128 with a tolerance of 2 below.
  context_->SetBlendFactors(4, 5, 1, 5);
  const float half_blue[4] = {0, 0, 1, 0.5f};
  DrawQuad(Quad(-1, -1, 0, 1), white_, half_blue);
  // Reverse subtract of the source: destination - source x alpha.
  context_->SetBlendEquation(3, 1);
  // Blue works out as 0 - 1 x 0.5 and clamps at 0, and red as 1 - 0. The separate alpha factors 0
  // and 1 keep the destination's alpha, without which the pixel would not equal kRed in all four
  // bytes.
  context_->SetBlendFactors(4, 1, 0, 1);
  DrawQuad(Quad(0, -1, 1, 1), white_, half_blue);
  context_->Disable(0);
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_blending");
  const uint32_t mixed = At(p, 16, 2, 8);
  EXPECT_NEAR(128, static_cast<int>(mixed & 0xFF), 2);          // red halved
  EXPECT_NEAR(128, static_cast<int>((mixed >> 16) & 0xFF), 2);  // blue half
  EXPECT_EQ(kRed, At(p, 16, 12, 8));  // no red or green taken away; blue clamps at 0
  Free(target);
}

TEST_F(QglDrawGlTest, DepthTestKeepsTheNearerQuad) {
  SurfaceRenderTarget* target = Target(16, 16, 100);
  ASSERT_NE(nullptr, target->GetDepthStencilRecord());
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  context_->Enable(3);
  context_->SetDepthFunc(0x400000, 3);  // less
  context_->SetDepthWrite(1, 3);
  vp_.mvp.Set(kNearMatrix);
  DrawQuad(Quad(-1, -1, 0, 1), white_, kRedColour);
  vp_.mvp.Set(kFarMatrix);
  // In the left half 0.5 is not less than the stored -0.5, so red stays; the right half holds no
  // nearer depth and turns blue.
  DrawQuad(Quad(-1, -1, 1, 1), white_, kBlueColour);  // behind the red half
  context_->Disable(3);                        // compare always
  // Still at the far matrix, so its depth equals that of the blue quad. A less compare would
  // reject it; red at column 14 therefore shows that the compare is really off.
  DrawQuad(Quad(0.5f, -1, 1, 1), white_, kRedColour);
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_depth");
  EXPECT_EQ(kRed, At(p, 16, 2, 8));
  EXPECT_EQ(kBlue, At(p, 16, 10, 8));
  EXPECT_EQ(kRed, At(p, 16, 14, 8));
  Free(target);
}

TEST_F(QglDrawGlTest, AnAlwaysPassingCompareWithoutWritesLeavesTheDepthAlone) {
  SurfaceRenderTarget* target = Target(16, 16, 100);
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  context_->Enable(3);
  context_->SetDepthFunc(0x400000, 3);  // less
  context_->SetDepthWrite(1, 3);
  const float middle_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  vp_.mvp.Set(kNearMatrix);
  DrawQuad(Quad(-1, -1, 0, 1), white_, kRedColour);  // left half near
  context_->SetDepthFunc(0x1C00000, 3);      // always, and no writes
  context_->SetDepthWrite(0, 3);
  vp_.mvp.Set(kFarMatrix);
  // Without a depth write this quad must leave -0.5 in the left half, although it covers the
  // colour there.
  DrawQuad(Quad(-1, -1, 1, 1), white_, kBlueColour);  // everywhere, far, leaving no depth
  context_->SetDepthFunc(0x400000, 3);
  vp_.mvp.Set(middle_matrix);
  // At depth 0 this quad lies between the two others. Had the blue quad stored its 0.5, green
  // would pass on the left as well, since 0 is less than 0.5; blue at column 4 shows that it did
  // not.
  DrawQuad(Quad(-1, -1, 1, 1), white_, green);  // passes only where nothing near was drawn
  context_->Disable(3);
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_depth_inert");
  EXPECT_EQ(kBlue, At(p, 16, 4, 8)) << "the near quad's depth kept the middle one out";
  EXPECT_EQ(kGreen, At(p, 16, 12, 8));
  Free(target);
}

TEST_F(QglDrawGlTest, FaceModesCullOneWindingEach) {
  struct Case {
    const char* name;
    uint32_t mode;
    bool clockwise_drawn;
    bool counter_clockwise_drawn;
  };
  const Case cases[] = {{"none", 0, true, true}, {"mode 1", 1, false, true},
                        {"mode 2", 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceRenderTarget* target = Target(16, 16, 0);
    ASSERT_EQ(0, target->BeginDraw());
    context_->BeginScene(0);
    const float black[4] = {0, 0, 0, 1};
    // Gives a culled triangle a known background. It is drawn before the mode is set because the
    // strip is itself counter-clockwise, and mode 2 would remove it.
    DrawQuad(Quad(-1, -1, 1, 1), white_, black);
    context_->SetCullMode(c.mode);
    const float red[4] = {1, 0, 0, 1};
    // Left: clockwise in clip space (y up); right: counter-clockwise.
    DrawQuad({{-1, 1, 0, 0}, {0, 1, 0, 0}, {-1, -1, 0, 0}}, white_, red, kTriangles);
    DrawQuad({{0, 1, 0, 0}, {0, -1, 0, 0}, {1, 1, 0, 0}}, white_, red, kTriangles);
    context_->SetCullMode(0);
    context_->EndScene(nullptr, 1);
    const std::vector<uint32_t> p = Pixels(target, "qgl_cull");
    // Pixels (1, 1) and (9, 1) lie well inside the left and the right triangle, so the edge rules
    // of rasterizing do not matter.
    EXPECT_EQ(c.clockwise_drawn, At(p, 16, 1, 1) == kRed);
    EXPECT_EQ(c.counter_clockwise_drawn, At(p, 16, 9, 1) == kRed);
    Free(target);
  }
}

TEST_F(QglDrawGlTest, RegionClipAndClipRectangleNarrowTheDrawing) {
  SurfaceRenderTarget* target = Target(32, 32, 0);
  target->SetClipRect(0, 0, 15, 31, 0);  // left half, inclusive corners
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  ASSERT_EQ(0, target->SetRegionClip(1, 0, 0, 32, 16));  // top half
  const float red[4] = {1, 0, 0, 1};
  DrawQuad(Quad(-1, -1, 1, 1), white_, red);
  // The region clip was set on the GPU context itself, which outlives this target, so it is
  // switched off before other tests draw.
  ASSERT_EQ(0, tovRvxSetRegionClip(context_->GetGpuContext(), 0, 0, 0, 0, 0));
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_region_clip");
  // Only columns 0 to 15 of rows 0 to 15 pass both limits. Pixel (16, 0) is stopped by the
  // rectangle alone and (0, 16) by the region alone, so each limit is shown to work by itself; 0
  // means that nothing was drawn there.
  EXPECT_EQ(kRed, At(p, 32, 0, 0));
  EXPECT_EQ(kRed, At(p, 32, 15, 15));
  EXPECT_EQ(0u, At(p, 32, 16, 0));
  EXPECT_EQ(0u, At(p, 32, 0, 16));
  Free(target);
}

TEST_F(QglDrawGlTest, TextureLevelsAreRenderTargetsThatProgramsSample) {
  auto texture = SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator_));
  texture->Init(64, 32, 4, 0, 0, 0, 0x100);
  // The levels run 64 x 32, 32 x 16, 16 x 8, 8 x 4, 4 x 2 and 2 x 1: the chain ends when the
  // shorter side reaches 1.
  ASSERT_EQ(6u, texture->GetLevelCount());
  FramebufferObject fbo;
  const float green[4] = {0, 1, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  // Pushing level 1 also sets a viewport of that level's size, 32 x 16, as the next checks show.
  // PopTargetLevel below has to match it.
  context_->PushTargetLevel(&fbo, texture, 1, FramebufferObject::kColor);
  EXPECT_EQ(32, context_->TopViewport().viewport[2]);
  context_->BeginScene(0);
  EXPECT_EQ(32, context_->GetOpenWidth());
  EXPECT_EQ(16, context_->GetOpenHeight());
  DrawQuad(Quad(-1, -1, 1, 1), white_, green);
  context_->Enable(4);
  // y up, inclusive corners: the top left 9 x 9 texels.
  const int32_t scissor[4] = {0, 8, 8, 16};
  // Flipped by the height of 16, y 16 becomes row 0 and y 8 becomes row 8. Rows 0 to 8 and columns
  // 0 to 8 turn blue, so (8, 8) is the last blue texel and (9, 0) and (0, 9) stay green.
  context_->SetScissor(scissor);
  context_->FlushScene();  // the scissor takes effect at the next set-up
  context_->BeginScene(0);
  DrawQuad(Quad(-1, -1, 1, 1), white_, blue);
  context_->Disable(4);
  context_->EndScene(nullptr, 1);
  context_->PopTargetLevel();

  uint32_t w = 0;
  uint32_t h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(platform::ReadTextureLevelBytesForTesting(texture->GetRecord(), 1, &w, &h, &rgba));
  ASSERT_EQ(32u, w);
  ASSERT_EQ(16u, h);
  test::DumpPng("qgl_texture_level", w, h, rgba);
  // Joins four bytes into one word through memcpy, which avoids an unaligned or wrongly typed read
  // and allows comparing with the colour constants.
  auto texel = [&](uint32_t x, uint32_t y) {
    uint32_t v;
    std::memcpy(&v, &rgba[(size_t{y} * w + x) * 4], 4);
    return v;
  };
  EXPECT_EQ(kBlue, texel(0, 0));
  EXPECT_EQ(kBlue, texel(8, 8));
  EXPECT_EQ(kGreen, texel(9, 0));
  EXPECT_EQ(kGreen, texel(0, 9));

  // The rendered level is sampled as drawn: copy it onto a surface.
  // At full size the sampler would take level 0; the bias of 1 (code 39)
  // that the prelude adds takes level 1.
  SurfaceRenderTarget* target = Target(64, 32, 0);
  ASSERT_EQ(0, target->BeginDraw());
  context_->BeginScene(0);
  texture->SetMinFilter(0, 1);
  texture->SetLodBias(1.0f);
  // Each texel of level 1 covers 2 x 2 pixels here, so the blue corner of 9 texels reaches column
  // 17: pixel (2, 2) shows texel (1, 1), blue, and (40, 2) shows texel (20, 1), green. Level 0 was
  // never drawn and could not give these colours.
  DrawQuad(Quad(-1, -1, 1, 1), texture, kOpaqueWhite);
  context_->EndScene(nullptr, 1);
  const std::vector<uint32_t> p = Pixels(target, "qgl_sampled_level");
  EXPECT_EQ(kBlue, At(p, 64, 2, 2));
  EXPECT_EQ(kGreen, At(p, 64, 40, 2));
  EXPECT_EQ(kGreen, At(p, 64, 62, 30));
  Free(target);
}

TEST_F(QglDrawGlTest, SamplersReportTheirUnitsAlsoInsideStructs) {
  EXPECT_EQ(1, fp_.texture.GetResourceIndex());
  // A plain value has no texture unit and answers kUniform, so the index must be compared with
  // that before it is used as a unit.
  EXPECT_EQ(ShaderParam::kUniform, fp_.colour.GetResourceIndex());
  EXPECT_EQ(nullptr, fp_.missing.GetHandle());
  test::MaterialFpBinding material;
  FragmentProgramInstance instance(&material);
  // The handles of the binding's parameters are looked up while the program is created, so they
  // are read only after this call.
  instance.CreateDefault(context_);
  EXPECT_NE(nullptr, material.map.GetHandle());
  EXPECT_EQ(2, material.map.GetResourceIndex());
  EXPECT_NE(nullptr, material.tint.GetHandle());
  // Vertex inputs at the framework's attribute ids.
  EXPECT_EQ(0, vertex_.GetRecord()->GetAttributeIndex(0));
  EXPECT_EQ(3, vertex_.GetRecord()->GetAttributeIndex(3));
  // Vertex kind 17 has a position at id 0 and a texture coordinate at id 3; an id without an input
  // answers -1.
  EXPECT_EQ(-1, vertex_.GetRecord()->GetAttributeIndex(1));
}

}  // namespace
}  // namespace qel
