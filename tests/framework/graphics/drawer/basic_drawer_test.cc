// The basic drawer against the recording fake: which routine a request
// takes, which programs it makes and in which order, what it sends, and the
// codes of requests it cannot serve.
#include "framework/graphics/drawer/basic_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/drawer/drawer_result.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/drawer/fake_draw_fixture.h"

namespace qel {
namespace {

// The primitive words that reach the GPU as the first argument of a draw, which is how the tests
// tell strips from lines.
constexpr uint32_t kStrip = 0x0C000000;
constexpr uint32_t kLines = 0x04000000;

// Sets up three vertex streams, two images and a new drawer for each test, and turns what the fake
// recorded into lists that can be compared whole.
class BasicDrawerTest : public test::FakeDrawTest {
 protected:
  BasicDrawerTest() : FakeDrawTest({"MVP", "Region0", "Color", "Reciprocal0", "Texture0"}) {
    // The second image's parameter is added apart from the names handed to the base class, marked
    // with 1 as a texture.
    gpu_.AddParameter("Texture1", 1);
  }
  void SetUp() override {
    FakeDrawTest::SetUp();
    QglVertexLayout::Lookup(&other_layout_, context_->LayoutCache(), 0, 0);
    const float quad[16] = {};
    // An array, as requests carry their streams.
    streams_.reserve(3);
    // Two streams of one layout lie next to each other, so a request that starts at the first with
    // a count of 2 walks both. The third has another layout and is used to show what a changed
    // vertex format does.
    streams_.emplace_back(allocator_, layout_, quad, 4);
    streams_.emplace_back(allocator_, layout_, quad, 4);
    streams_.emplace_back(allocator_, other_layout_, quad, 4);
    for (Surface*& image : images_) image = NewImage(20, 10);
    gpu_.ClearCalls();
  }
  void TearDown() override {
    // The drawer goes first, because its bindings can still hold references to the images. Streams
    // and layout follow, while the base class still has the context and memory they came from.
    drawer_.reset();
    for (Surface* image : images_) image->Release();
    streams_.clear();
    other_layout_ = nullptr;
    FakeDrawTest::TearDown();
  }

  // The first stream, a strip of four vertices.
  QglDrawRecord Request(uint32_t kind) const { return Strip(kind, &streams_[0]); }
  // The first argument of each draw in the order drawn, so two passes appear as two entries.
  std::vector<uint64_t> Primitives() const {
    std::vector<uint64_t> primitives;
    for (const test::FakeGpuCall& call : gpu_.CallsNamed("tovRvxDraw")) {
      primitives.push_back(call.args[0]);
    }
    return primitives;
  }
  std::vector<float> LastSent(const std::string& name) const { return gpu_.LastUniformSent(name); }
  // Lists the slots that hold a program in the order of the enum, not in the order they were made.
  // Expected lists have to follow the enum too: the embossed shadowed case names the shadow first
  // although the emboss program is made before it.
  std::vector<BasicDrawer::Slot> Made() const {
    std::vector<BasicDrawer::Slot> slots;
    for (uint32_t s = 0; s < BasicDrawer::kSlotCount; ++s) {
      const auto slot = static_cast<BasicDrawer::Slot>(s);
      if (drawer_->HasProgram(slot)) slots.push_back(slot);
    }
    return slots;
  }

  SharedRef<QglVertexLayout> other_layout_;
  std::vector<QglVertexBuffer> streams_;
  Surface* images_[2] = {};
  std::unique_ptr<BasicDrawer> drawer_ = UniqueForTest<BasicDrawer>();
};

TEST_F(BasicDrawerTest, RequestsTakeTheRoutineOfTheirKindAndImages) {
  using S = BasicDrawer;
  const float shadow[4] = {0, 0, 0, 0.5f};
  struct Case {
    const char* name;
    uint32_t kind;
    int images;  // textures[0] (1), textures[1] (2), both (3), or none (0)
    uint32_t texture_count;
    bool with_shadow;
    std::vector<BasicDrawer::Slot> made;
    std::vector<uint64_t> primitives;
  };
  // Images and the texture count vary independently, since both decide the routine: a second image
  // counts only if the count reaches it, and an empty first slot means plain colour whatever the
  // second holds.
  const Case cases[] = {
      {"plain colour", 0, 0, 0, false, {S::kRectVp, S::kRectFp}, {kStrip}},
      {"no first image is colour", 0, 2, 4, false, {S::kRectVp, S::kRectFp}, {kStrip}},
      {"one image", 0, 1, 1, false, {S::kImageVp, S::kImageFp}, {kStrip}},
      {"second image of one slot is not looked at",
       0,
       3,
       1,
       false,
       {S::kImageVp, S::kImageFp},
       {kStrip}},
      {"four slots, second empty", 0, 1, 4, false, {S::kImageVp, S::kImageFp}, {kStrip}},
      {"two images", 0, 3, 2, false, {S::kImageVp, S::kDualImageFp}, {kStrip}},
      {"lines", 1, 0, 0, false, {S::kLineVp, S::kRectFp}, {kLines}},
      {"shadowed image", 2, 1, 1, true, {S::kImageVp, S::kImageFp, S::kShadowFp}, {kStrip, kStrip}},
      {"embossed image, shadow colour ignored",
       3,
       1,
       1,
       true,
       {S::kImageVp, S::kEmbossFp},
       {kStrip}},
      {"embossed shadowed image",
       4,
       1,
       1,
       true,
       {S::kImageVp, S::kShadowFp, S::kEmbossFp},
       {kStrip, kStrip}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Programs stay with their drawer, so each case needs a new one for Made to show what that
    // request alone caused. The calls are cleared afterwards, which also drops those made by
    // destroying the old drawer.
    drawer_ = UniqueForTest<BasicDrawer>();
    gpu_.ClearCalls();
    // Four entries long because some cases pass a texture count of 4, and each slot the count
    // covers has to be readable.
    Surface* textures[4] = {(c.images & 1) != 0 ? images_[0] : nullptr,
                            (c.images & 2) != 0 ? images_[1] : nullptr, nullptr, nullptr};
    QglDrawRecord request = Request(c.kind);
    request.textures = c.images != 0 ? textures : nullptr;
    request.textureCount = c.texture_count;
    request.shadowColor = c.with_shadow ? shadow : nullptr;
    EXPECT_EQ(kDrawerOk, drawer_->Draw(request));
    EXPECT_EQ(c.made, Made());
    EXPECT_EQ(c.primitives, Primitives());
  }
}

TEST_F(BasicDrawerTest, RequestsItCannotServeDrawNothing) {
  const float shadow[4] = {0, 0, 0, 1};
  Surface* textures[1] = {images_[0]};
  Surface* empty[1] = {nullptr};
  struct Case {
    const char* name;
    uint32_t kind;
    Surface* const* textures;
    const float* shadow;
  };
  // One drawer serves all these cases. Made staying empty through the loop therefore also shows
  // that no refused request leaves a program behind for the next.
  const Case cases[] = {
      {"kind above 4", 5, textures, shadow},
      {"shadowed without an image", 2, nullptr, shadow},
      {"shadowed with an empty first slot", 2, empty, shadow},
      {"shadowed without a shadow colour", 2, textures, nullptr},
      {"embossed without an image", 3, nullptr, nullptr},
      {"embossed shadowed without a shadow colour", 4, textures, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gpu_.ClearCalls();
    QglDrawRecord request = Request(c.kind);
    request.textures = c.textures;
    request.textureCount = 1;
    request.shadowColor = c.shadow;
    EXPECT_EQ(kDrawerErrorBadRequest, drawer_->Draw(request));
    // The request is checked before anything is bound or set, so a refusal leaves the GPU state as
    // it was.
    EXPECT_TRUE(gpu_.Calls().empty());
    EXPECT_TRUE(Made().empty());
  }
}

// A vertex program takes its format from the request's first stream. Without one it cannot be
// made, so neither program of the routine is made and the request is refused.
TEST_F(BasicDrawerTest, AFirstRequestWithoutAStreamCannotMakeItsPrograms) {
  QglDrawRecord request = Request(QglDrawRecord::kPlain);
  request.streams = nullptr;
  request.streamCount = 0;
  EXPECT_EQ(kDrawerErrorBadRequest, drawer_->Draw(request));
  // A valid pointer with a count of 0 is treated like a null pointer: the count decides whether
  // there is a first stream.
  request.streams = &streams_[0];
  EXPECT_EQ(kDrawerErrorBadRequest, drawer_->Draw(request)) << "a count of 0 is no stream";
  EXPECT_TRUE(Made().empty());
  EXPECT_TRUE(gpu_.Calls().empty());

  // Once the routine's programs exist, no streams binds, draws nothing and
  // unbinds.
  request.streamCount = 1;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  gpu_.ClearCalls();
  request.streamCount = 0;
  // The same empty request succeeds now, because the format is no longer needed. Callers cannot
  // rely on an empty request being refused.
  EXPECT_EQ(kDrawerOk, drawer_->Draw(request));
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxDraw").empty());
  EXPECT_FALSE(gpu_.CallsNamed("tovRvxSetVertexProgram").empty());
}

TEST_F(BasicDrawerTest, EveryStreamIsDrawnAndIndexBuffersServeKindZeroOnly) {
  auto indices = SharedForTest<QglBufferHolder>(allocator_, 64);
  // One index buffer for each stream. Both entries share the same memory, so the two draws must
  // give the same index address while their stream addresses differ.
  const QglIndexBuffer index_buffers[2] = {QglIndexBuffer(0, indices), QglIndexBuffer(0, indices)};
  QglDrawRecord request = Request(QglDrawRecord::kPlain);
  request.streamCount = 2;
  request.indexBuffers = index_buffers;
  // Six indices replace the stream's own count of 4, and the primitive changes with them, from a
  // strip to a triangle list.
  request.indexCount = 6;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  std::vector<test::FakeGpuCall> draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(2u, draws.size());
  for (const test::FakeGpuCall& draw : draws) {
    EXPECT_EQ(0u, draw.args[0]) << "triangle lists of the request's indices";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(indices->Data()), draw.args[2]);
    EXPECT_EQ(6u, draw.args[3]);
  }
  const std::vector<test::FakeGpuCall> streams = gpu_.CallsNamed("tovRvxSetVertexStream");
  ASSERT_EQ(2u, streams.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(streams_[0].Data()), streams[0].args[1]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(streams_[1].Data()), streams[1].args[1]);

  // Lines ignore index buffers and draw from the sequential indices.
  gpu_.ClearCalls();
  // The index buffers stay in the request, so the sequential address below shows that they are
  // passed over for this kind.
  request.kind = QglDrawRecord::kLines;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(2u, draws.size());
  const auto* sequential = context_->SequentialIndexBuffer();
  EXPECT_EQ(kLines, draws[0].args[0]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sequential->Data()), draws[0].args[2]);
}

TEST_F(BasicDrawerTest, LinesSetTheTwoSidedValueAndLeaveItAtZero) {
  // A value other than zero is set first, so the test can tell that lines leave zero behind and do
  // not restore what was there. Its own calls are cleared before the draw.
  context_->SetTwoSidedState(0x1234, 3);
  gpu_.ClearCalls();
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kLines)));
  const std::vector<std::string> names = gpu_.CallNames();
  std::vector<std::pair<std::string, uint64_t>> two_sided;
  for (const test::FakeGpuCall& call : gpu_.Calls()) {
    // The two calls carry the value for one face each, so setting it and resetting it gives four
    // entries.
    if (call.name == "tovRvxSetStateH" || call.name == "tovRvxQueryI") {
      two_sided.emplace_back(call.name, call.args[0]);
    }
  }
  const std::vector<std::pair<std::string, uint64_t>> expected = {{"tovRvxSetStateH", 0x28000},
                                                                  {"tovRvxQueryI", 0x28000},
                                                                  {"tovRvxSetStateH", 0},
                                                                  {"tovRvxQueryI", 0}};
  EXPECT_EQ(expected, two_sided);
  // The two-sided value is set before the programs are bound.
  const auto first_state = std::find(names.begin(), names.end(), "tovRvxSetStateH");
  // Positions in the call list stand for time, so the smaller one happened first.
  const auto first_bind = std::find(names.begin(), names.end(), "tovRvxSetVertexProgram");
  EXPECT_LT(first_state - names.begin(), first_bind - names.begin());
}

TEST_F(BasicDrawerTest, AShadowedImageDrawsEachStreamInTheShadowThenTheImage) {
  const float shadow[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  const float colour[4] = {1, 0.5f, 0.25f, 1};
  context_->SetDrawColour(colour);
  Surface* textures[1] = {images_[0]};
  QglDrawRecord request = Request(QglDrawRecord::kShadowedImage);
  request.textures = textures;
  request.textureCount = 1;
  request.shadowColor = shadow;
  // Two streams are needed to see the order: with one, shadow and image per stream would look the
  // same as all shadows followed by all images.
  request.streamCount = 2;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  // Fragment binds alternate shadow, image per stream; each bind sends its
  // Color.
  const std::vector<std::vector<float>> colours = gpu_.UniformsSent("Color");
  const std::vector<float> s(shadow, shadow + 4);
  const std::vector<float> c(colour, colour + 4);
  EXPECT_EQ((std::vector<std::vector<float>>{s, c, s, c}), colours);
  // Two streams times two passes make 4 draws.
  EXPECT_EQ(4u, gpu_.CallsNamed("tovRvxDraw").size());
}

TEST_F(BasicDrawerTest, TheShadowProgramIsMadeAfterTheImageProgram) {
  const float shadow[4] = {0, 0, 0, 1};
  Surface* textures[1] = {images_[0]};
  QglDrawRecord request = Request(QglDrawRecord::kEmbossedShadowedImage);
  request.textures = textures;
  request.textureCount = 1;
  request.shadowColor = shadow;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  std::vector<uint64_t> registered;
  // Registration passes the program's data as its first argument, so comparing addresses with the
  // bindings tells which program was registered when.
  for (const test::FakeGpuCall& call : gpu_.CallsNamed("tovRvxPatcherRegisterProgram")) {
    registered.push_back(call.args[0]);
  }
  // Making and drawing run in different orders: the shadow is drawn first but its program is made
  // last, after the vertex and emboss programs.
  ASSERT_EQ(3u, registered.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(drawer_->BindingOf(BasicDrawer::kImageVp)->ProgramData()),
            registered[0]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(drawer_->BindingOf(BasicDrawer::kEmbossFp)->ProgramData()),
            registered[1]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(drawer_->BindingOf(BasicDrawer::kShadowFp)->ProgramData()),
            registered[2]);
}

TEST_F(BasicDrawerTest, ImageValuesComeFromTheFirstImageAndTheStacks) {
  Surface* textures[2] = {images_[0], images_[1]};
  Matrix4 model = Matrix4::Identity();
  // Elements 12 to 14 hold the translation. The two matrices are chosen so that their order shows:
  // view times model scales 3 to 3 * 2 = 6, while the other order would leave 3.
  model.m[12] = 3.0f;  // a translation
  Matrix4 view = Matrix4::Identity();
  view.m[0] = 2.0f;  // a scale
  context_->Model().LoadMatrix(model);
  context_->View().LoadMatrix(view);
  QglDrawRecord request = Request(QglDrawRecord::kEmbossedImage);
  request.textures = textures;
  request.textureCount = 1;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  // An image may fill just a part of its padded texture. These scales turn the image's 0..1 into
  // the part that is used, so a request without a region sends them as width and height.
  const float u = images_[0]->GetUScale();
  const float v = images_[0]->GetVScale();
  EXPECT_EQ((std::vector<float>{0, 0, u, v}), LastSent("Region0"));
  const std::vector<float> mvp = LastSent("MVP");
  ASSERT_EQ(16u, mvp.size());
  EXPECT_FLOAT_EQ(2.0f, mvp[0]);
  EXPECT_FLOAT_EQ(6.0f, mvp[12]) << "view times model: the translation is scaled";
  // The size of one texel in the padded texture, not in the image, since the steps to neighbouring
  // texels are taken in texture coordinates.
  EXPECT_EQ((std::vector<float>{1.0f / images_[0]->GetPaddedWidth(),
                                1.0f / images_[0]->GetPaddedHeight()}),
            LastSent("Reciprocal0"));

  const float region[4] = {0, 0, 1, 1};
  request.kind = QglDrawRecord::kPlain;
  request.region = region;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  EXPECT_EQ((std::vector<float>{0, 0, u, v}), LastSent("Region0")) << "the whole image";
  // All four region values are multiplied by the scales, offsets as well as sizes, so regions can
  // be written in terms of the image without knowing its padding.
  const float quarter[4] = {0.5f, 0.25f, 0.5f, 0.5f};
  request.region = quarter;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  EXPECT_EQ((std::vector<float>{0.5f * u, 0.25f * v, 0.5f * u, 0.5f * v}), LastSent("Region0"));
}

TEST_F(BasicDrawerTest, AProgramKeepsTheVertexFormatOfTheRequestThatMadeIt) {
  ASSERT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain)));
  const size_t made = gpu_.CallsNamed("tovRvxPatcherCreateVertexProgram").size();
  QglDrawRecord request = Request(QglDrawRecord::kPlain);
  // Only the stream changes. The program exists already and keeps the layout it was made with, so
  // a drawer has to be given streams of the same layout for a routine.
  request.streams = &streams_[2];  // another layout
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  const std::vector<test::FakeGpuCall> patched =
      gpu_.CallsNamed("tovRvxPatcherCreateVertexProgram");
  // Each bind asks the patcher again, which adds one call for the second draw. Index made - 1 is
  // the last request of the first draw, and the two must match.
  ASSERT_EQ(made + 1, patched.size());
  EXPECT_EQ(patched[made - 1].args[3], patched[made].args[3]) << "the same patched program";
}

TEST_F(BasicDrawerTest, AProgramThatCannotBeAllocatedIsRetriedNextTime) {
  // Fill the global heap so that no program object fits.
  std::vector<void*> blocks;
  // Each size is taken until it fails and is then halved, from 1 MiB down to 16 bytes, so the gaps
  // left by large blocks are filled by smaller ones.
  for (size_t size = 1u << 20; size >= 16; size /= 2) {
    while (void* block = GlobalAlloc(size)) blocks.push_back(block);
  }
  const int32_t starved = drawer_->Draw(Request(QglDrawRecord::kPlain));
  // The blocks are freed before the first check, so the checks and the retry below run with memory
  // available.
  for (void* block : blocks) GlobalFree(block);
  EXPECT_EQ(kDrawerErrorNoMemory, starved);
  EXPECT_FALSE(drawer_->HasProgram(BasicDrawer::kRectFp));
  // A failed allocation leaves the slot empty instead of marking it as failed, so the same drawer
  // recovers on the next request.
  EXPECT_EQ(kDrawerOk, drawer_->Draw(Request(QglDrawRecord::kPlain)));
  EXPECT_TRUE(drawer_->HasProgram(BasicDrawer::kRectVp));
  EXPECT_TRUE(drawer_->HasProgram(BasicDrawer::kRectFp));
}

TEST_F(BasicDrawerTest, DestroyingTheDrawerReleasesItsProgramsAndImages) {
  Surface* textures[2] = {images_[0], images_[1]};
  QglDrawRecord request = Request(QglDrawRecord::kPlain);
  request.textures = textures;
  request.textureCount = 2;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  // One reference is the fixture's and the other the binding's. The binding keeps its images after
  // Draw has returned, so a caller's Release alone does not free an image that was drawn.
  EXPECT_EQ(2u, images_[0]->RefCount()) << "held by the dual-image binding";
  EXPECT_EQ(2u, images_[1]->RefCount());
  drawer_.reset();
  EXPECT_EQ(1u, images_[0]->RefCount());
  EXPECT_EQ(1u, images_[1]->RefCount());
  // Zero means that each patched program was given back. The two unregistered programs are the
  // image vertex program and the dual-image fragment program, the pair this request made.
  EXPECT_EQ(0, gpu_.PatchedReferences());
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxPatcherUnregisterProgram").size());
}

TEST_F(BasicDrawerTest, ProgramSizesAreTheBlobsRoundedToFourBytes) {
  BasicRectVpBinding rect;
  BasicLineVpBinding line;
  BasicDualImageFpBinding dual;
  ProgressSignalVpBinding signal;
  // The bindings are made directly, without a drawer or a draw, so their program data and size are
  // there from construction.
  for (const ShaderBinding* binding :
       std::initializer_list<const ShaderBinding*>{&rect, &line, &dual, &signal}) {
    SCOPED_TRACE(binding->ProgramPath());
    ASSERT_NE(nullptr, binding->ProgramData());
    EXPECT_EQ(0u, binding->ProgramSize() % 4);
    EXPECT_EQ(StoredProgramSize(binding->ProgramData()), binding->ProgramSize());
  }
  EXPECT_STREQ("qel/cg/drawobj/basic_line.vp", line.ProgramPath());
}

TEST_F(BasicDrawerTest, AParameterTheProgramLacksCountsDroppedWrites) {
  // Parameters are looked up when a program is made, so they have to be removed before the first
  // draw. Clearing them later would leave the handles already found in place.
  gpu_.ClearParameters();  // the programs now declare nothing
  QglDrawRecord request = Request(QglDrawRecord::kPlain);
  Surface* textures[1] = {images_[0]};
  request.textures = textures;
  request.textureCount = 1;
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  ASSERT_EQ(kDrawerOk, drawer_->Draw(request));
  auto* image_fp = static_cast<BasicImageFpBinding*>(drawer_->BindingOf(BasicDrawer::kImageFp));
  // Two draws with one write each to the colour and the texture give 2 for both. The count goes up
  // on each attempt and does not stop at the first.
  EXPECT_EQ(2u, image_fp->color.GetDroppedWrites());
  EXPECT_EQ(2u, image_fp->texture0.GetDroppedWrites());
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetTextureB").empty());
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetUniformDataF").empty());
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxDraw").size()) << "the draws still happen";
}

TEST_F(BasicDrawerTest, WithoutAContextNothingIsDrawn) {
  // The drawer has made no programs yet, so none outlives the context it was made in. The code
  // returned belongs to the surface results and not to the drawer's own, so callers have to expect
  // both sets.
  QglContext::Destroy();
  EXPECT_EQ(kSurfaceErrorNoContext, drawer_->Draw(Request(QglDrawRecord::kPlain)));
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxDraw").empty());
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);  // for TearDown
}

}  // namespace
}  // namespace qel
