// The blur, the depth of field and the cube faces against the recording
// GPU device.
#include "framework/graphics/texops/blur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/texops/depth_of_field.h"
#include "framework/graphics/texops/env_cube_face.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/texops/texops_fixture.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/path_log.h"
#include "tests/support/heap/request_sweep.h"

namespace qel {
namespace {

using BlurTest = test::TexopsFakeFixture;

TEST(BlurLookTest, AmountsGiveBiasAndOpacity) {
  struct Case {
    const char* name;
    uint32_t levels;
    float amount, bias, alpha;
  };
  // The bias is levels times amount in each row: 8 x 0.1 = 0.8 and 4 x 0.5 = 2. A negative amount
  // keeps its negative bias (8 x -0.5 = -4), and only the opacity stops at 0. The opacity 0.42525
  // is the smoothstep 3t^2 - 2t^3 at t = 0.45: 0.6075 - 0.18225.
  const Case kCases[] = {{"amount 0 shows nothing", 8, 0.0f, 0.0f, 0.0f},
                         {"a negative amount", 8, -0.5f, -4.0f, 0.0f},
                         {"x clamped to 2", 8, 0.25f, 2.0f, 1.0f},
                         {"a smoothstep between", 8, 0.1f, 0.8f, 0.42525f},
                         {"four levels, half way", 4, 0.5f, 2.0f, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const BlurLook look = Blur::LookOf(c.levels, c.amount);
    EXPECT_FLOAT_EQ(c.bias, look.lod_bias);
    EXPECT_NEAR(c.alpha, look.alpha, 1e-6f);
  }
}

TEST(BlurSizeTest, NearestPowersOfTwoTieToTheSmaller) {
  // 768 lies 256 from both 512 and 1024, and 3 lies 1 from both 2 and 4, so these two rows show
  // the tie going down. 960 is 64 from 1024 but 448 from 512, so it goes up. 0 has no power of two
  // below it and gives 1.
  const int32_t kCases[][2] = {{960, 1024}, {544, 512}, {768, 512}, {512, 512},
                               {1, 1},      {3, 2},     {0, 1},     {1000, 1024}};
  for (const auto& c : kCases) EXPECT_EQ(c[1], Blur::NearestPowerOfTwo(c[0])) << c[0];
}

constexpr int32_t kNotBuilt = -1;

// A first build and a draw of the chain over a screen capture: whole when
// the blur made every part and no pass said it went without one (a box pass
// without its scratch texture, a pass without its target's surface record
// or its program).
int32_t BuildAndDraw(const SharedRef<QglTexture>& screen) {
  // Made before the blur, so that the log is already there for whatever the build and the draw
  // say.
  qrt_test::PathLog log;
  Blur blur;
  blur.BuildLevels(screen, 960, 544);
  blur.Draw(0.5f);
  return blur.IsWhole() && !log.SaidAFailure() ? 0 : kNotBuilt;
}

// The first build makes the blur's textures and texture operations on the
// global heap; with the heap running out a part that is missing makes the
// blur draw nothing (a line says so), and the blur frees all it made. A
// build with every part asks the GPU for what a build with room to spare
// asks.
qrt_test::SweptPath FirstBuild(test::FakeGpuDevice& gpu, const SharedRef<QglTexture>& screen) {
  qrt_test::SweptPath path;
  // The lambdas hold references: the device and the screen must outlive the returned path and the
  // sweep that runs it.
  path.path = [&gpu, &screen] {
    // The device outlives a single run and keeps its calls. Without clearing, the transcript that
    // the answer reads would also hold the calls of earlier runs, and equal builds would compare
    // as different.
    gpu.ClearCalls();
    return BuildAndDraw(screen);
  };
  path.out_of_memory_codes = {kNotBuilt};
  path.answer = [&gpu] { return gpu.Transcript(); };
  return path;
}

TEST_F(BlurTest, WithTheHeapRunningOutAFirstBuildDrawsOrSkipsAndLeavesNothing) {
  // Made outside the swept path, so the requests for the screen itself are not among those that
  // the sweep makes fail.
  const SharedRef<QglTexture> screen = Texture(960, 544);
  qrt_test::ExhaustionSweep sweep{FirstBuild(gpu_, screen)};
  sweep.step = 256;
  qrt_test::ExpectSweepPasses(sweep);
}

// So it does whichever of its requests fails.
TEST_F(BlurTest, WhicheverRequestFailsAFirstBuildDrawsOrSkipsAndLeavesNothing) {
  const SharedRef<QglTexture> screen = Texture(960, 544);
  qrt_test::RequestSweep sweep{FirstBuild(gpu_, screen)};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

TEST_F(BlurTest, TheFirstBuildMakesTheChainOfAScreenCapture) {
  Blur blur;
  SharedRef<QglTexture> screen = Texture(960, 544);
  blur.BuildLevels(screen, 960, 544);
  ASSERT_EQ(1, blur.built);
  // The sizes follow from the source: 960 x 544 rounds to 1024 x 512, the blurred texture is half
  // of that, 512 x 256, and each chain level halves again from there. Level i thus has the size of
  // mip i + 1 of the blurred texture.
  EXPECT_EQ(1024, blur.power_of_two_width);
  EXPECT_EQ(512, blur.power_of_two_height);
  const SharedRef<QglTexture>& blurred = blur.GetBlurredTexture();
  ASSERT_TRUE(blurred);
  EXPECT_EQ(512, blurred->GetWidth());
  EXPECT_EQ(256, blurred->GetHeight());
  EXPECT_EQ(4u, blurred->GetLevelCount());
  EXPECT_EQ(0x200u | 0x100u, blurred->GetStore()->GetFlags() & 0x300u);
  const int32_t sizes[3][2] = {{256, 128}, {128, 64}, {64, 32}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sizes[i][0], blur.GetLevel(i)->GetWidth());
    EXPECT_EQ(sizes[i][1], blur.GetLevel(i)->GetHeight());
    EXPECT_EQ(1u, blur.GetLevel(i)->GetLevelCount());
  }
  // 960 / 544 = 1.7647 against 2.0: the picture covers 88 percent of the
  // width, the last column of the source fills the rest.
  EXPECT_NEAR(0.88235f, blur.destination_rect.x1, 1e-5f);
  EXPECT_FLOAT_EQ(1.0f, blur.destination_rect.y1);
  EXPECT_FLOAT_EQ(1.0f, blur.source_rect.x1);
  EXPECT_FLOAT_EQ(1.0f, blur.source_rect.y1);
  ASSERT_TRUE(blur.GetTextureOps());
  // One scratch texture for each box-blurred level: the three levels differ in size, so none can
  // share.
  EXPECT_EQ(3, blur.GetScratchTextures().Count());
  // Passes: half, edge copy, three halvings, three box blurs of two passes,
  // mip 0 copied and three mips upsampled.
  EXPECT_EQ(1u + 1u + 3u + 6u + 1u + 3u, gpu_.CallsNamed("tovRvxDraw").size());
  // Later builds reuse everything, even from another source.
  const QglTexture* first = blurred.Get();
  blur.BuildLevels(Texture(480, 272), 100, 100);
  EXPECT_EQ(first, blur.GetBlurredTexture().Get());
  EXPECT_EQ(3, blur.GetScratchTextures().Count());
  // The 100 x 100 passed to the second build leaves no trace: the captured size and the rectangles
  // stay those of the first.
  EXPECT_EQ(960, blur.captured_width);
  EXPECT_NEAR(0.88235f, blur.destination_rect.x1, 1e-5f);
}

TEST_F(BlurTest, ATallCaptureIsFilledFromItsLastRow) {
  Blur blur;
  // The 1 for b comes from the 512 x 512 source, while the capture's own 256 / 512 gives the 0.5
  // for a.
  blur.BuildLevels(Texture(512, 512), 256, 512);
  // a = 0.5, b = 1: the picture keeps the full height, half the width?
  // No: b is not below a, so it spans a / b of the width.
  EXPECT_FLOAT_EQ(0.5f, blur.destination_rect.x1);
  EXPECT_FLOAT_EQ(1.0f, blur.destination_rect.y1);
  // The capture fills 256 of the source's 512 columns.
  EXPECT_FLOAT_EQ(0.5f, blur.source_rect.x1);
  Blur wide;
  // Now a = 512 / 256 = 2 is above b = 1, so the width is full and the height spans b / a = 0.5.
  wide.BuildLevels(Texture(512, 512), 512, 256);
  EXPECT_FLOAT_EQ(1.0f, wide.destination_rect.x1);
  EXPECT_FLOAT_EQ(0.5f, wide.destination_rect.y1);
}

// The source texture each of the last `n` draws read (unit 0).
std::vector<const void*> SourcesOfLastDraws(const test::FakeGpuDevice& gpu, size_t n) {
  std::vector<const void*> sources;
  const void* bound = nullptr;
  // Replays the calls in order and remembers the texture last set on unit 0. A draw with no new
  // binding before it is credited with the one still bound.
  for (const test::FakeGpuCall& call : gpu.Calls()) {
    if (call.name == "tovRvxSetTextureB" && call.args[0] == 0) {
      bound = reinterpret_cast<const void*>(call.args[1]);
    }
    if (call.name == "tovRvxDraw") sources.push_back(bound);
  }
  // The count is capped at the number of draws, so that the start never falls before the
  // beginning. A caller that needs exactly n has to check the size.
  return {sources.end() - static_cast<std::ptrdiff_t>(std::min(n, sources.size())), sources.end()};
}

TEST_F(BlurTest, TheMipsComeFromTheLevelsTheOffsetPicks) {
  struct Case {
    const char* name;
    int32_t offset;
    int32_t levels[4];  // the level each mip of the blurred texture reads
  };
  // Mip 0 reads level 0 whatever the offset. Mip j above it reads level j - 1 + offset, held at
  // the last level, 2: with offset 2, mips 1 to 3 would ask for 2, 3 and 4 and all read 2.
  const Case kCases[] = {{"no offset", 0, {0, 0, 1, 2}}, {"offset 2", 2, {0, 2, 2, 2}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh blur for each case, since a second build on the same one reuses its textures and
    // would not fill the mips again.
    Blur blur;
    // Has to be set before the build, which is where the mips are drawn.
    blur.level_offset = c.offset;
    gpu_.ClearCalls();
    blur.BuildLevels(Texture(960, 544), 960, 544);
    // The copy into mip 0 and the three upsampled mips are the last four draws of a first build,
    // in mip order.
    const std::vector<const void*> sources = SourcesOfLastDraws(gpu_, 4);
    ASSERT_EQ(4u, sources.size());
    for (int j = 0; j < 4; ++j) EXPECT_EQ(blur.GetLevel(c.levels[j])->GetRecord(), sources[j]) << j;
  }
}

TEST_F(BlurTest, ScratchTexturesAreSharedByShapeAndFormat) {
  Blur blur;
  SharedRef<QglTexture> a, b, c;
  blur.GetSurfaceTexture(&a, Texture(64, 32));
  blur.GetSurfaceTexture(&b, Texture(64, 32));
  // Same size as the first two, so only the format keeps it apart.
  blur.GetSurfaceTexture(&c, Texture(64, 32, 7));
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  ASSERT_TRUE(c);
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(7, c->GetFormat());
  EXPECT_EQ(2, blur.GetScratchTextures().Count());
  SharedRef<QglTexture> none;
  // A null source leaves the result null and adds no scratch texture.
  blur.GetSurfaceTexture(&none, nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(2, blur.GetScratchTextures().Count());
}

TEST_F(BlurTest, DrawBlurBeforeAnyBuildDrawsNothing) {
  Blur blur;
  gpu_.ClearCalls();
  blur.DrawBlur(0.5f);
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxDraw").empty());
}

TEST_F(BlurTest, DrawSetsBiasAndOpacityAndDrawsQuadA) {
  Blur blur;
  blur.BuildLevels(Texture(960, 544), 960, 544);
  // Drops the calls of the build, so that the counts below are those of Draw alone.
  gpu_.ClearCalls();
  blur.Draw(0.1f);
  EXPECT_FALSE(context_->IsEnabled(0));
  // 4 is the mip count of the blurred texture, which Draw works its look out from.
  const BlurLook look = Blur::LookOf(4, 0.1f);
  const auto bias = gpu_.CallsNamed("tovRvxTextureSetLodBias");
  ASSERT_EQ(1u, bias.size());
  EXPECT_EQ(QglTexture::LodBiasCode(look.lod_bias), bias[0].args[1]);
  EXPECT_FLOAT_EQ(look.alpha, blur.UniformBinding().alpha.value[0]);
  EXPECT_EQ(blur.GetBlurredTexture().Get(), blur.UniformBinding().blur_levels.source.texture.Get());
  const float* uv = blur.GetTextureOps()->QuadBinding().uv_transform.value;
  // The last two values of the transform are the far corner of the destination rectangle, so the
  // quad reads only the part of the blurred texture that holds the picture.
  EXPECT_NEAR(0.88235f, uv[2], 1e-5f);
  EXPECT_FLOAT_EQ(1.0f, uv[3]);
  const auto streams = gpu_.CallsNamed("tovRvxSetVertexStream");
  ASSERT_EQ(1u, streams.size());
  // The address of the vertex data tells quad A from quad B.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(blur.GetTextureOps()->QuadA().vertices->Data()),
            streams[0].args[1]);
}

TEST(DepthOfFieldTest, StartsWithItsCurveAndSettings) {
  // Declared first, so that the fake device is in place while the effect is made and until after
  // it is destroyed.
  test::FakeGpuDevice gpu;
  DepthOfField dof;
  EXPECT_NEAR(-0.038781f, dof.curve.minPoint.value, 1e-5f);
  EXPECT_FLOAT_EQ(0.308067f, dof.curve.maxPoint.value);
  EXPECT_EQ(16.4f, dof.focus[0]);
  EXPECT_EQ(5.0f, dof.focus[3]);
  EXPECT_EQ(3.0f, dof.ranges[0]);
  EXPECT_EQ(1, dof.enabled);
  EXPECT_STREQ("qel/cg/misc/dof/dob_init.fp", dof.InitBinding().ProgramPath());
  EXPECT_STREQ("qel/cg/misc/dof/dob_spread.fp", dof.SpreadBinding().ProgramPath());
  EXPECT_STREQ("qel/cg/misc/dof/dob_combine.fp", dof.CombineBinding().ProgramPath());
  // The path must also lead to a program in the embedded table, not merely read right.
  EXPECT_NE(nullptr, dof.InitBinding().ProgramData());
}

// ---- Cube faces -------------------------------------------------------------------------

std::vector<std::string> g_paths;
// Edge length of the image that RecordingLoader makes. 0 stands for a file that did not load: the
// texture is made but gets no size. It is a global, like the paths, because the loader is a plain
// function with no state of its own; SetUp resets both.
int32_t g_face_width = 64;

void RecordingLoader(TextureSource* target, const String& path, bool as_surface) {
  EXPECT_FALSE(as_surface);
  g_paths.emplace_back(path.CStr());
  target->texture = nullptr;
  SharedRef<QglBufferAllocator> allocator;
  QglContext::Get()->GetDefaultAllocator(&allocator);
  target->texture = SharedForTest<QglTextureRef>(allocator);
  if (g_face_width > 0) target->texture->InitFromPixels(g_face_width, g_face_width, 4, 1, 0);
}

class CubeFaceTest : public test::TexopsFakeFixture {
 protected:
  void SetUp() override {
    TexopsFakeFixture::SetUp();
    g_paths.clear();
    g_face_width = 64;
    SetEffectTextureFileLoader(&RecordingLoader);
  }
  void TearDown() override {
    // The loader is set for the whole process, so it is taken out before later tests can reach it.
    SetEffectTextureFileLoader(nullptr);
    TexopsFakeFixture::TearDown();
  }
};

TEST(CubeFaceNamesTest, NamesAndColours) {
  const char* kNames[] = {"x+", "x-", "y+", "y-", "z+", "z-"};
  // Opposite faces have complementary colours: x+ is red and x- is cyan, and together they add up
  // to white. The same holds for green and magenta on y, and blue and yellow on z.
  const float kColours[6][4] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
                                {1, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(kNames[i], GetCubeFaceName(i).CStr());
    const CubeFaceColor c = GetCubeFaceColor(static_cast<uint32_t>(i));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(kColours[i][k], c.rgba[k]);
  }
  EXPECT_STREQ("error", GetCubeFaceName(6).CStr());
  EXPECT_STREQ("error", GetCubeFaceName(-1).CStr());
  // The same address, not just equal text: indices on either side of the range share one string.
  EXPECT_EQ(&GetCubeFaceName(6), &GetCubeFaceName(-1));
  const CubeFaceColor none = GetCubeFaceColor(6);
  for (float v : none.rgba) EXPECT_EQ(0.0f, v);
}

TEST_F(CubeFaceTest, PathsAreTheMapNameTheFaceAndDds) {
  EnvCubeFace faces[6];
  String name;
  // The name is a plain prefix. Its trailing underscore is part of it, as LoadFace puts no
  // separator before the face name.
  name.Assign("host0:../resource2/probes/sky_");
  for (int32_t i = 0; i < 6; ++i) {
    faces[i].face = i;
    faces[i].LoadFace(name);
  }
  const std::vector<std::string> expected = {
      "host0:../resource2/probes/sky_x+.dds", "host0:../resource2/probes/sky_x-.dds",
      "host0:../resource2/probes/sky_y+.dds", "host0:../resource2/probes/sky_y-.dds",
      "host0:../resource2/probes/sky_z+.dds", "host0:../resource2/probes/sky_z-.dds"};
  EXPECT_EQ(expected, g_paths);
  // A new face starts at index 0, hence x+ below.
  EnvCubeFace unnamed;
  unnamed.LoadFace(String());
  EXPECT_EQ("x+.dds", g_paths.back());
}

TEST_F(CubeFaceTest, TheInsetKeepsHalfATexelInside) {
  struct Case {
    const char* name;
    int32_t width;
    bool loader;
    float low, high;
  };
  // The low inset is half a texel, 0.5 / width, and the high one is 1 minus that: 0.5 / 64 =
  // 0.0078125 and 0.5 / 2 = 0.25. These fractions are exact in binary, so the checks compare
  // without a tolerance. With no width to divide by, the inset is the full 0 to 1.
  const Case kCases[] = {{"a 64 x 64 face", 64, true, 0.0078125f, 0.9921875f},
                         {"a 2 x 2 face", 2, true, 0.25f, 0.75f},
                         {"an image that did not load", 0, true, 0.0f, 1.0f},
                         {"no loader", 64, false, 0.0f, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_face_width = c.width;
    SetEffectTextureFileLoader(c.loader ? &RecordingLoader : nullptr);
    EnvCubeFace face;
    face.inset_low = 0.3f;  // a failed load puts the start values back
    face.LoadFace(String("probe"));
    EXPECT_EQ(c.low, face.inset_low);
    EXPECT_EQ(c.high, face.inset_high);
  }
}

TEST_F(CubeFaceTest, DrawFaceSetsColourTextureAndDrawsItsQuad) {
  EnvCubeFace face;
  // Face 3 is y-, whose colour is magenta: red and blue at 1, green at 0.
  face.face = 3;
  face.LoadFace(String("probe"));
  QuadPair quads;
  DrawQuad(&quads, QuadPositions::kUnit, QuadTexCoords::kUnit);
  face.quad = quads.a;
  UniformBlurFpBinding binding;  // any binding with a sampler
  gpu_.AddParameter("BlurLevels", 2);
  // Only Init is called, not Resolve, so the sampler knows its binding but has no parameter behind
  // it. The draw must still go ahead with the face's colour and quad.
  binding.blur_levels.Init(&binding);
  // An unresolved sampler takes nothing.
  gpu_.ClearCalls();
  face.DrawFace(context_, &binding.blur_levels);
  EXPECT_FALSE(binding.blur_levels.source.texture);
  const float* colour = context_->GetDrawColour();
  EXPECT_EQ(1.0f, colour[0]);
  EXPECT_EQ(0.0f, colour[1]);
  EXPECT_EQ(1.0f, colour[2]);
  const auto draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(4u, draws[0].args[3]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(quads.a.vertices->Data()),
            gpu_.CallsNamed("tovRvxSetVertexStream")[0].args[1]);
  // DrawFace leaves no vertex stream recorded in the context once its quad is drawn.
  EXPECT_EQ(0u, context_->GetRecordedStreamMask());
}

}  // namespace
}  // namespace qel
