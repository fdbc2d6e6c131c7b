// Texture operations against the recording GPU device: what each operation
// sets, which program and quad it takes, and the tables it builds.
#include "framework/graphics/texops/texture_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/texops/bicubic_weight_table.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/texops/texops_fixture.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"

namespace qel {
namespace {

// Checks the texture operations through the call log of the fake GPU device, the values left in
// the program bindings and the bytes of the textures built on the CPU. The fixture makes one
// TextureOps and clears the log, so a test starts from an empty record. Most operation tests then
// make source and destination textures, run an operation and look at its draw, its quad or its
// uniforms. The tests of the weight table and of DrawQuad that need a context build a smaller one
// of their own. The last two tests make Create run out of memory and expect it to leave nothing
// behind.
constexpr uint32_t kStrip = 0x0C000000;

class TextureOpsTest : public test::TexopsFakeFixture {
 protected:
  void SetUp() override {
    TexopsFakeFixture::SetUp();
    ops_ = TakeForTest(TextureOps::Create());
    // Creating the operations registers programs and is logged as well; without this clear, counts
    // in the tests would include it.
    gpu_.ClearCalls();
  }
  void TearDown() override {
    // The operations hold GPU programs and textures, so they go before the base class destroys the
    // context and the graphics memory.
    ops_.reset();
    TexopsFakeFixture::TearDown();
  }
  const void* StreamOfDraw(size_t nth = 0) const {
    const auto calls = gpu_.CallsNamed("tovRvxSetVertexStream");
    // Argument 1 of a stream call is the address of the vertex data, which tests compare with a
    // quad's buffer to learn which quad was drawn. Null means there were fewer than nth + 1 such
    // calls.
    return nth < calls.size() ? reinterpret_cast<const void*>(calls[nth].args[1]) : nullptr;
  }
  std::unique_ptr<TextureOps> ops_;
};

const uint8_t* Texel(const SharedRef<QglTexture>& texture, uint32_t x, uint32_t y,
                     uint32_t bytes = 4) {
  const QglTextureStore& store = *texture->GetStore();
  // Rows are stepped by the store's row length, which can exceed the width: the flip texture is 8
  // wide with rows of 16, so its texel (0, 1) starts at byte 64. The pointer goes straight into
  // the store and is good only while the texture lives.
  return store.Data() + (size_t{y} * store.GetRowLength() + x) * bytes;
}

TEST(BicubicWeightTableTest, ByteTableFiguresAndSymmetry) {
  test::FakeGpuDevice gpu;
  GraphMem::Init(4u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
  SharedRef<QglBufferAllocator> allocator;
  QglContext::Get()->GetDefaultAllocator(&allocator);
  {
    // The inner block lets the textures go before the allocator, the context and the graphics
    // memory are taken down below it.
    SharedRef<QglTexture> table = SharedForTest<QglTextureRef>(allocator);
    ASSERT_TRUE(BuildBicubicWeightTable(table, 128, WeightTableChannels::kByte));
    ASSERT_EQ(128, table->GetWidth());
    ASSERT_EQ(1, table->GetHeight());
    EXPECT_EQ(4, table->GetFormat());
    // The second and third channels are h1 = 1 and g0 = 5/6, as in the half-float table further
    // down: 255, and 212.5 cut to 212.
    const uint8_t first[4] = {50, 255, 212, 42};
    const uint8_t last[4] = {254, 51, 42, 212};
    EXPECT_EQ(0, std::memcmp(first, Texel(table, 0, 0), 4));
    EXPECT_EQ(0, std::memcmp(last, Texel(table, 127, 0), 4));
    // Mirroring the position swaps the first channel with the second and the third with the
    // fourth. Texel 0 starts with 50, 255 and texel 127 with 254, 51, so the conversion to bytes
    // leaves them up to 1 apart.
    for (uint32_t i = 0; i < 128; ++i) {
      const uint8_t* a = Texel(table, i, 0);
      const uint8_t* b = Texel(table, 127 - i, 0);
      SCOPED_TRACE(i);
      EXPECT_NEAR(a[0], b[1], 1);
      EXPECT_NEAR(a[1], b[0], 1);
      EXPECT_NEAR(a[2], b[3], 1);
      EXPECT_NEAR(a[3], b[2], 1);
    }
    // Width 1 writes the texel of x = 0 and reads no further than its level.
    SharedRef<QglTexture> one = SharedForTest<QglTextureRef>(allocator);
    ASSERT_TRUE(BuildBicubicWeightTable(one, 1, WeightTableChannels::kByte));
    EXPECT_EQ(0, std::memcmp(first, Texel(one, 0, 0), 4));
    // Width 0 leaves the texture as it was.
    SharedRef<QglTexture> none = SharedForTest<QglTextureRef>(allocator);
    // A refused width has to be noticed before the texture is initialised, which is why its format
    // is still -1 and its width 0.
    EXPECT_FALSE(BuildBicubicWeightTable(none, 0, WeightTableChannels::kByte));
    EXPECT_EQ(-1, none->GetFormat());
    EXPECT_EQ(0, none->GetWidth());
    // The half-float table truncates: h1 = 1 exactly, g0 = 5/6 without the
    // rounding up that would give 0x3AAB.
    SharedRef<QglTexture> half = SharedForTest<QglTextureRef>(allocator);
    ASSERT_TRUE(BuildBicubicWeightTable(half, 128, WeightTableChannels::kHalfFloat));
    EXPECT_EQ(7, half->GetFormat());
    uint16_t halves[4];
    // A texel is four halves, so Texel is told 8 bytes instead of its default 4. The last value,
    // 1/6, is 1.3333 * 2^-3: exponent bits 0x3000 and mantissa 341.33 cut to 0x155, which makes
    // 0x3155.
    std::memcpy(halves, Texel(half, 0, 0, 8), 8);
    EXPECT_EQ(0x3C00, halves[1]);
    EXPECT_EQ(0x3AAA, halves[2]);
    EXPECT_EQ(0x3155, halves[3]);
  }
  allocator = nullptr;
  QglContext::Destroy();
  GraphMem::Term();
}

TEST(BicubicWeightTableTest, HalfConversion) {
  struct Case {
    float value;
    uint16_t bits;
  };
  // Values too small for the format become plain zero, losing their sign as well, so -1e-6 gives 0
  // and not 0x8000. For -2 the sign 0x8000 and the exponent bits 0x4000 make 0xC000.
  const Case kCases[] = {{0.0f, 0},  {1.0f, 0x3C00}, {-2.0f, 0xC000},        {0.5f, 0x3800},
                         {1e-6f, 0}, {-1e-6f, 0},    {1e10f, 0x7C00 | 0x0AA}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    uint16_t expected = c.bits;
    // For 1e10, which is beyond the range of a half, the expected bits are computed from the float
    // and take the place of the table entry: an exponent field of all ones, then the top ten
    // mantissa bits, 0x7CA8 in total.
    if (c.value == 1e10f) {
      uint32_t bits;
      std::memcpy(&bits, &c.value, 4);
      expected = static_cast<uint16_t>(0x7C00 | ((bits >> 13) & 0x3FF));
    }
    EXPECT_EQ(expected, HalfFromFloatTruncated(c.value));
  }
}

TEST_F(TextureOpsTest, ConstructionRegistersEveryProgramAndBuildsItsTextures) {
  // A second TextureOps is made here because the fixture cleared the log after making its own. The
  // 23 registrations are those of this one alone, and the number changes when a program is added
  // or dropped.
  const std::unique_ptr<TextureOps> made = TakeForTest(TextureOps::Create());
  TextureOps& ops = *made;
  EXPECT_EQ(23u, Count("tovRvxPatcherRegisterProgram"));
  EXPECT_EQ(5u, ops.Programs().grid_normal.instance.GetOutputWord());
  EXPECT_EQ(1u, ops.Programs().grid_normal_8.instance.GetOutputWord());
  EXPECT_EQ(1u, ops.Programs().clear.instance.GetOutputWord());
  ASSERT_TRUE(ops.BicubicTable());
  EXPECT_EQ(128, ops.BicubicTable()->GetWidth());
  const SharedRef<QglTexture>& flip = ops.FlipTexture();
  ASSERT_TRUE(flip);
  EXPECT_EQ(8, flip->GetWidth());
  EXPECT_EQ(1u, flip->GetLevelCount());
  ASSERT_EQ(16u, flip->GetStore()->GetRowLength());
  for (uint32_t y = 0; y < 8; ++y) {
    // The loop runs over the full row of 16, not the width of 8, so it also checks that the
    // padding is zero. Inside the picture odd columns have red 255 and odd rows green 255: texel
    // (3, 2) is (255, 0, 0, 0).
    for (uint32_t x = 0; x < 16; ++x) {
      const uint8_t* t = Texel(flip, x, y);
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(x < 8 && (x & 1) ? 255 : 0, t[0]);
      EXPECT_EQ(x < 8 && (y & 1) ? 255 : 0, t[1]);
      EXPECT_EQ(0, t[2]);
      EXPECT_EQ(0, t[3]);
    }
  }
  // Quad A runs v with y; quad B turns v over.
  const auto* a = static_cast<const float*>(ops.QuadA().vertices->Data());
  const auto* b = static_cast<const float*>(ops.QuadB().vertices->Data());
  // Four floats make a vertex: x, y, u, v. The corners come in strip order, (0, 1), (0, 0), (1,
  // 1), (1, 0), and the two quads differ only in v, which is y in quad A and 1 - y in quad B.
  const float expected_a[16] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0};
  const float expected_b[16] = {0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(expected_a[i], a[i]) << i;
    EXPECT_EQ(expected_b[i], b[i]) << i;
  }
}

TEST(DrawQuadTest, ClipPositionsAndSignedTexCoords) {
  test::FakeGpuDevice gpu;
  GraphMem::Init(4u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
  {
    // The pair owns vertex buffers, so it lives in an inner block that ends before the context is
    // destroyed.
    QuadPair pair;
    DrawQuad(&pair, QuadPositions::kClip, QuadTexCoords::kSigned);
    const auto* a = static_cast<const float*>(pair.a.vertices->Data());
    const auto* b = static_cast<const float*>(pair.b.vertices->Data());
    const float expected_a[16] = {-1, 1, -1, 1, -1, -1, -1, -1, 1, 1, 1, 1, 1, -1, 1, -1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected_a[i], a[i]) << i;
    // Signed coordinates run from -1 to 1, so turning v over is a change of sign here, where the
    // unit range needs 1 - v.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(-a[v * 4 + 3], b[v * 4 + 3]) << v;
    EXPECT_EQ(16u, pair.a.layout->GetStride());
  }
  QglContext::Destroy();
  GraphMem::Term();
}

enum class Op { kCopy, kPureCopy, kHalf, kBicubic, kBicubicSlow, kGridNormal8, kFliptri };

struct OpCase {
  const char* name;
  Op op;
};
const OpCase kOps[] = {
    {"copy", Op::kCopy},       {"pureCopy", Op::kPureCopy},       {"half", Op::kHalf},
    {"bicubic", Op::kBicubic}, {"bicubicSlow", Op::kBicubicSlow}, {"gridNormal8", Op::kGridNormal8},
    {"fliptri", Op::kFliptri}};

void RunOp(TextureOps& ops, Op op, const SharedRef<QglTexture>& dst,
           const SharedRef<QglTexture>& src) {
  // Whole rectangles, level 0 and an alpha of 1 keep the operations comparable, so that one loop
  // can give them the same textures and expect the same drawing pattern.
  const CornerRect whole{};
  switch (op) {
    case Op::kCopy:
      ops.copy(dst, src, 0, whole, whole, 1.0f);
      break;
    case Op::kPureCopy:
      ops.pureCopy(dst, src, 0, whole, whole);
      break;
    case Op::kHalf:
      ops.half(dst, src, 0, whole, whole);
      break;
    case Op::kBicubic:
      ops.bicubic(dst, src, 0);
      break;
    case Op::kBicubicSlow:
      ops.bicubicSlow(dst, src, 0);
      break;
    case Op::kGridNormal8:
      ops.gridNormal8(dst, src, 0, 0);
      break;
    case Op::kFliptri:
      ops.fliptri(dst, src, 0, 0.5f);
      break;
  }
}

TEST_F(TextureOpsTest, EveryOperationDrawsOneQuadChosenByTheRenderedFlags) {
  struct Flags {
    const char* name;
    uint32_t dst, src;
    bool dst_given, quad_b;
  };
  // 0x200 is the rendered flag. Quad B needs it on both textures; with no destination texture quad
  // A is taken even when the source is rendered.
  const Flags kFlags[] = {{"plain textures", 0, 0, true, false},
                          {"only the source rendered", 0, 0x200, true, false},
                          {"only the destination rendered", 0x200, 0, true, false},
                          {"both rendered", 0x200, 0x200, true, true},
                          {"no destination", 0, 0x200, false, false}};
  for (const OpCase& op : kOps) {
    for (const Flags& f : kFlags) {
      SCOPED_TRACE(testing::Message() << op.name << ": " << f.name);
      SharedRef<QglTexture> dst = f.dst_given ? Texture(64, 32, 4, f.dst) : nullptr;
      SharedRef<QglTexture> src = Texture(128, 64, 4, f.src);
      // Slot 0 still holds the texture of the previous round. Emptying it makes the check at the
      // end of the loop show what this operation pushed.
      ops_->TargetRecord()->BindLevel(0, nullptr, 0);
      // State 0 is switched on beforehand so that the operation has to switch it off itself;
      // otherwise the check below could pass by default.
      context_->Enable(0);
      gpu_.ClearCalls();
      const uint32_t depth = context_->GetTargetDepth();
      RunOp(*ops_, op.op, dst, src);
      EXPECT_FALSE(context_->IsEnabled(0));
      EXPECT_FALSE(context_->IsEnabled(3));
      // The operation must pop the target it pushed and release its vertex streams, or the next
      // drawing would go to the wrong target or read stale vertices.
      EXPECT_EQ(depth, context_->GetTargetDepth());
      EXPECT_EQ(0u, context_->GetRecordedStreamMask());
      const auto draws = gpu_.CallsNamed("tovRvxDraw");
      ASSERT_EQ(1u, draws.size());
      EXPECT_EQ(kStrip, draws[0].args[0]);
      EXPECT_EQ(4u, draws[0].args[3]);
      EXPECT_EQ(f.quad_b ? ops_->QuadB().vertices->Data() : ops_->QuadA().vertices->Data(),
                StreamOfDraw());
      // The destination was pushed as slot 0 of the target record.
      EXPECT_EQ(dst.Get(), ops_->TargetRecord()->GetSlot(0).texture.Get());
    }
  }
}

TEST_F(TextureOpsTest, AnOperationWithoutASourceDrawsNothing) {
  SharedRef<QglTexture> dst = Texture(16, 16);
  for (const OpCase& op : kOps) {
    SCOPED_TRACE(op.name);
    gpu_.ClearCalls();
    RunOp(*ops_, op.op, dst, nullptr);
    // The log must stay empty, so a missing source has to be noticed before a target is pushed or
    // a program bound, not just before the draw.
    EXPECT_TRUE(gpu_.Calls().empty());
  }
}

TEST_F(TextureOpsTest, QuadValuesFollowTheRectangles) {
  SharedRef<QglTexture> src = Texture(64, 64);
  ops_->copy(Texture(32, 32), src, 0, CornerRect{0.25f, 0.5f, 0.75f, 1.0f},
             CornerRect{0.1f, 0.2f, 0.5f, 0.8f}, 0.5f);
  const Matrix4 m = RectToMatrix(CornerRect{0.25f, 0.5f, 0.75f, 1.0f});
  const std::vector<float> mvp(ops_->QuadBinding().mvp.value, ops_->QuadBinding().mvp.value + 16);
  EXPECT_EQ(std::vector<float>(m.m, m.m + 16), mvp);
  // This points into the binding and is no copy, so it also shows what the later bicubic call
  // stores. The four values are the corner and then the extent: 0.5 - 0.1 = 0.4 across and 0.8 -
  // 0.2 = 0.6 down.
  const float* uv = ops_->QuadBinding().uv_transform.value;
  EXPECT_FLOAT_EQ(0.1f, uv[0]);
  EXPECT_FLOAT_EQ(0.2f, uv[1]);
  EXPECT_FLOAT_EQ(0.4f, uv[2]);
  EXPECT_FLOAT_EQ(0.6f, uv[3]);
  EXPECT_EQ(0.5f, ops_->Programs().copy.binding.alpha.value[0]);
  EXPECT_EQ(src.Get(), ops_->Programs().copy.binding.source.source.texture.Get());
  EXPECT_EQ(nullptr, ops_->Programs().copy.binding.source.source.surface);
  // Without rectangles the whole source and target.
  ops_->bicubic(Texture(32, 32), src, 0);
  EXPECT_EQ(std::vector<float>({0, 0, 1, 1}), std::vector<float>(uv, uv + 4));
}

TEST_F(TextureOpsTest, BicubicSendsTheSourceSizeAndTheTable) {
  SharedRef<QglTexture> src = Texture(256, 128);
  ops_->bicubic(Texture(512, 256), src, 0);
  const BicubicFpBinding& b = ops_->Programs().bicubic.binding;
  // The size is followed by its reciprocals. Both dimensions are powers of two, so the reciprocals
  // are exact floats and can be compared for equality.
  EXPECT_EQ(std::vector<float>({256, 128, 1.0f / 256, 1.0f / 128}),
            std::vector<float>(b.source_size.value, b.source_size.value + 4));
  EXPECT_EQ(ops_->BicubicTable().Get(), b.table.source.texture.Get());
  ops_->bicubicSlow(Texture(512, 256), src, 0);
  const BicubicSlowFpBinding& s = ops_->Programs().bicubic_slow.binding;
  EXPECT_EQ(std::vector<float>({256, 128, 1.0f / 256, 1.0f / 128}),
            std::vector<float>(s.source_size.value, s.source_size.value + 4));
}

TEST_F(TextureOpsTest, HalfLeavesLinearFiltersWithoutMipsOnItsSource) {
  SharedRef<QglTexture> src = Texture(64, 64, 4, 0x100, 0);
  // The source must have further levels, or turning mip filtering off would make no difference to
  // what is read.
  ASSERT_GT(src->GetLevelCount(), 1u);
  SharedRef<QglTexture> dst = Texture(32, 32);
  gpu_.ClearCalls();
  ops_->half(dst, src, 0, CornerRect{}, CornerRect{});
  // The first mip mode call has to be the one for the source's record, with mode 0.
  const auto mip = gpu_.CallsNamed("tovRvxTextureSetMipMode");
  ASSERT_FALSE(mip.empty());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(src->GetRecord()), mip[0].args[0]);
  EXPECT_EQ(0u, mip[0].args[1]);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTextureSetFilterA")[0].args[1]);
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTextureSetFilterB")[0].args[1]);
}

TEST_F(TextureOpsTest, GridNormalTurnsItsVStepWithQuadB) {
  const GridNormal8FpBinding& b = ops_->Programs().grid_normal_8.binding;
  ops_->gridNormal8(Texture(64, 32), Texture(128, 64), 0, 0);
  EXPECT_EQ(std::vector<float>({1.0f / 128, 0, 0, 1.0f / 64}),
            std::vector<float>(b.source_du_dv.value, b.source_du_dv.value + 4));
  ops_->gridNormal8(Texture(64, 32, 4, 0x200), Texture(128, 64, 4, 0x200), 0, 0);
  // When both textures are rendered quad B runs v the other way, so the v step changes sign to
  // keep the slope pointing the same way in the picture.
  EXPECT_EQ(std::vector<float>({1.0f / 128, 0, 0, -1.0f / 64}),
            std::vector<float>(b.source_du_dv.value, b.source_du_dv.value + 4));
  // The scene argument reaches the scene.
  gpu_.ClearCalls();
  ops_->gridNormal8(Texture(64, 32), Texture(128, 64), 0, 0x5);
  const auto scenes = gpu_.CallsNamed("tovRvxBeginScene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(0x5u, scenes.back().args[0]);
}

TEST_F(TextureOpsTest, FliptriOffsets) {
  struct Case {
    float t;
    float o1[2], o2[2];
  };
  const float tx = 1.0f / 64, ty = 1.0f / 32;
  // The x of the second offset is tx * (0.5 - t) and the y of the third is ty * (t - 0.5), while
  // the other coordinates stay put. At t = 0 both points share one corner of the texel; at t =
  // 0.25 they have moved to 0.25 * tx and -0.25 * ty.
  const Case kCases[] = {{0.0f, {tx / 2, -ty / 2}, {tx / 2, -ty / 2}},
                         {1.0f, {-tx / 2, -ty / 2}, {tx / 2, ty / 2}},
                         {0.25f, {0.25f * tx, -ty / 2}, {tx / 2, -0.25f * ty}}};
  const FliptriFpBinding& b = ops_->Programs().fliptri.binding;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    ops_->fliptri(Texture(64, 32), Texture(64, 32), 0, c.t);
    EXPECT_FLOAT_EQ(-tx / 2, b.offsets[0].value[0]);
    EXPECT_FLOAT_EQ(ty / 2, b.offsets[0].value[1]);
    EXPECT_FLOAT_EQ(c.o1[0], b.offsets[1].value[0]);
    EXPECT_FLOAT_EQ(c.o1[1], b.offsets[1].value[1]);
    EXPECT_FLOAT_EQ(c.o2[0], b.offsets[2].value[0]);
    EXPECT_FLOAT_EQ(c.o2[1], b.offsets[2].value[1]);
    EXPECT_EQ(8.0f, b.flip_tex_size.value[0]);
    EXPECT_EQ(8.0f, b.flip_tex_size.value[1]);
    EXPECT_EQ(ops_->FlipTexture().Get(), b.flip_tex.source.texture.Get());
  }
}

TEST_F(TextureOpsTest, BoxBlurChoosesItsProgramByTheTruncatedRadius) {
  struct Case {
    const char* name;
    float radius;
    int32_t program;  // 0: none at all, 1..5 fixed, 6 the Spread one
  };
  // The whole part of the radius picks the program: 5.9 counts as 5 and keeps a fixed one, 6.25
  // counts as 6 and needs Spread. Below 1 there is nothing to blur.
  const Case kCases[] = {{"half a texel truncates to nothing", 0.5f, 0},
                         {"a negative radius", -3.0f, 0},
                         {"radius 1", 1.0f, 1},
                         {"radius 3", 3.7f, 3},
                         {"radius 5.9 keeps the fixed program", 5.9f, 5},
                         {"radius 6.25 takes Spread", 6.25f, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedRef<QglTexture> image = Texture(256, 128, 4, 0x200);
    SharedRef<QglTexture> scratch = Texture(256, 128, 4, 0x200);
    context_->Enable(0);
    gpu_.ClearCalls();
    ops_->boxBlur(image, scratch, c.radius, 2.0f);
    if (c.program == 0) {
      // A radius that blurs nothing must return before touching any state, so the log is empty and
      // state 0 is still on.
      EXPECT_TRUE(gpu_.Calls().empty());
      EXPECT_TRUE(context_->IsEnabled(0));
      continue;
    }
    EXPECT_EQ(2u, Count("tovRvxDraw"));
    EXPECT_FALSE(context_->IsEnabled(0));
    EXPECT_EQ(image.Get(), ops_->TargetRecord()->GetSlot(0).texture.Get());  // pass 1 wrote it
    TextureOpsProgramSet& set = ops_->Programs();
    // Indexed by program number, with slot 0 unused because that number stands for no program.
    const SamplerParam* sources[7] = {nullptr,
                                      &set.box_blur_1.binding.source,
                                      &set.box_blur_2.binding.source,
                                      &set.box_blur_3.binding.source,
                                      &set.box_blur_4.binding.source,
                                      &set.box_blur_5.binding.source,
                                      &set.box_blur_n.binding.source};
    for (int32_t p = 1; p <= 6; ++p) {
      // The chosen program last read the scratch texture (pass 1).
      EXPECT_EQ(p == c.program, sources[p]->source.texture.Get() == scratch.Get()) << p;
    }
    // Steps in texture coordinates of the viewport, times the scale.
    EXPECT_EQ(std::vector<float>({2.0f / 256, 0}), Uniform("Step", 0));
    if (c.program == 6) {
      // Spread gets the full 6.25, not the truncated 6, since the fraction weighs the outermost
      // taps.
      EXPECT_EQ(6.25f, ops_->Programs().box_blur_n.binding.spread.value[0]);
    }
  }
}

TEST_F(TextureOpsTest, BoxBlurStepsAcrossThenDown) {
  SharedRef<QglTexture> image = Texture(256, 128, 4, 0x200);
  SharedRef<QglTexture> scratch = Texture(256, 128, 4, 0x200);
  ops_->boxBlur(image, scratch, 2.0f, 1.0f);
  const BoxBlur2FpBinding& b = ops_->Programs().box_blur_2.binding;
  // The binding keeps the step of the last pass, which is the one going down.
  EXPECT_EQ(std::vector<float>({0, 1.0f / 128}),
            std::vector<float>(b.step.value, b.step.value + 2));
  // Each pass sent its own step: across first, then down.
  std::vector<std::vector<float>> steps;
  for (size_t i = 0;; ++i) {
    std::vector<float> s = Uniform("Step", i);
    if (s.empty()) break;
    // Runs of the same value are folded into one, so the test does not depend on how often a pass
    // sends its step. The loop ends when Uniform finds no further write and answers an empty list.
    if (steps.empty() || steps.back() != s) steps.push_back(s);
  }
  ASSERT_EQ(2u, steps.size());
  EXPECT_EQ(std::vector<float>({1.0f / 256, 0}), steps[0]);
  EXPECT_EQ(std::vector<float>({0, 1.0f / 128}), steps[1]);
  // The fixed radius has no Spread to send.
  EXPECT_TRUE(Uniform("Spread").empty());
}

TEST_F(TextureOpsTest, BoxBlurSettersStoreAndSendOnlyWhatTheirProgramHas) {
  TextureOpsProgramSet& set = ops_->Programs();
  const float spread = 4.5f;
  // The fixed radius has no Spread: its setter does nothing.
  set.BoxBlur(3).params->SetSpread(&spread);
  // While bound with its buffer reserved, a setter sends its one value.
  ops_->VertexInstance().Bind();
  set.box_blur_n.instance.Bind();
  gpu_.ClearCalls();
  // 9 is beyond the fixed radii, so BoxBlur hands out the Spread program, the one bound above.
  set.BoxBlur(9).params->SetSpread(&spread);
  const auto sent = gpu_.CallsNamed("tovRvxSetUniformDataF");
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("Spread", sent[0].text);
  EXPECT_EQ(1u, sent[0].args[2]);
  EXPECT_EQ(4.5f, set.box_blur_n.binding.spread.value[0]);
  // A texture and a surface: the texture is bound.
  SharedRef<QglTexture> texture = Texture(8, 8);
  gpu_.ClearCalls();
  set.BoxBlur(9).params->SetSource(TextureSource{texture, nullptr});
  const auto bound = gpu_.CallsNamed("tovRvxSetTextureB");
  ASSERT_EQ(1u, bound.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(texture->GetRecord()), bound[0].args[1]);
  // The same object again changes nothing.
  gpu_.ClearCalls();
  set.BoxBlur(9).params->SetSource(TextureSource{texture, nullptr});
  EXPECT_EQ(texture.Get(), set.box_blur_n.binding.source.source.texture.Get());
  // The programs are unbound here so that the test does not leave them bound for the teardown.
  set.box_blur_n.instance.Unbind();
  ops_->VertexInstance().Unbind();
}

TEST_F(TextureOpsTest, NeedsFlippedQuad) {
  EXPECT_TRUE(NeedsFlippedQuad(Texture(8, 8, 4, 0x200), Texture(8, 8, 4, 0x200)));
  EXPECT_FALSE(NeedsFlippedQuad(Texture(8, 8, 4, 0x200), Texture(8, 8, 4, 0)));
  EXPECT_FALSE(NeedsFlippedQuad(Texture(8, 8, 4, 0), Texture(8, 8, 4, 0x200)));
  // A null destination answers false although the source is rendered, which is why drawing without
  // a destination texture takes quad A.
  EXPECT_FALSE(NeedsFlippedQuad(nullptr, Texture(8, 8, 4, 0x200)));
}

// The program set, target record and tables are each made on the global
// heap; with the heap running out Create answers nothing (the constructor
// used its program set unchecked and crashed), and whatever it had made is
// freed again. What it makes asks the GPU for what a Create with room to
// spare asks.
qrt_test::SweptPath CreateOps(test::FakeGpuDevice& gpu) {
  constexpr int32_t kNothingMade = -1;
  qrt_test::SweptPath path;
  // The log is cleared on each run, so the transcript compared afterwards belongs to that Create
  // alone. The object made is a temporary and is destroyed before the lambda returns, so its
  // release is part of the run. The device is captured by reference and must outlive the path.
  path.path = [&gpu] {
    gpu.ClearCalls();
    return TextureOps::Create() ? 0 : kNothingMade;
  };
  path.out_of_memory_codes = {kNothingMade};
  path.answer = [&gpu] { return gpu.Transcript(); };
  return path;
}

TEST_F(TextureOpsTest, WithTheHeapRunningOutCreateAnswersNothingAndLeavesNothingBehind) {
  qrt_test::ExhaustionSweep sweep{CreateOps(gpu_)};
  sweep.step = 128;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(TextureOpsTest, WhicheverRequestFailsCreateAnswersNothingAndLeavesNothingBehind) {
  // Here single requests are made to fail, which also reaches failures in the middle of Create
  // that are followed by requests that could succeed.
  qrt_test::ExpectRequestSweepPasses(qrt_test::RequestSweep{CreateOps(gpu_)});
}

}  // namespace
}  // namespace qel
