// Wave instances on the recording GPU device: their grid, textures and
// values, the cross-section profile and when the amplitudes are made again.
#include "framework/effects/wave/wave_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/effects/wave/effect_random.h"
#include "framework/effects/wave/grid/wave_grid.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Checks WaveInstance on a GPU device that records calls. Settings reach an instance through
// ApplyValues, and the tests then read back its stored values, its simulation's amplitudes and its
// cross-section curve. Instances also touch state outside themselves: a vertex layout shared
// through WaveGrid, and the linked list they sit on. SetUp runs the base fixture first and then
// resets EffectRandom, so that random draws in one test do not carry over into the next.
class WaveInstanceTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    EffectRandom::Reset();
  }
};

TEST_F(WaveInstanceTest, ASurfaceIsAFlatGridWithFourTextures) {
  WaveInstance instance(0, 32, 64);
  ASSERT_TRUE(instance.Ready());
  EXPECT_EQ(0u, instance.Index());
  EXPECT_EQ(32, instance.Simulation().Columns());
  EXPECT_EQ("WaveInstance", std::string(instance.Simulation().Name().CStr()));
  const GridMesh& mesh = instance.Mesh();
  EXPECT_EQ(64u, mesh.columns);
  // The count fits 63 row strips of 2 x 64 indices plus four more at each of the 62 joins: 8064 +
  // 248 = 8312.
  EXPECT_EQ(8312u, mesh.indexCount);
  EXPECT_EQ(32u, mesh.layout->GetStride());
  const auto* v = static_cast<const float*>(mesh.VertexData());
  // Vertex 5 lies in the first row, and its first lane is 5/63 because 64 columns span 0 to 1 in
  // 63 steps. Eight float lanes make up the 32-byte stride.
  const float expected[8] = {5.0f / 63, 0, 0, 1, 5.0f / 63, 0, 0, 1};
  for (int lane = 0; lane < 8; ++lane) EXPECT_FLOAT_EQ(expected[lane], v[5 * 8 + lane]) << lane;
  struct Row {
    const char* name;
    SharedRef<QglTexture> texture;
    int32_t format;
  };
  const Row rows[] = {{"position", instance.PositionTexture(), 7},
                      {"normal", instance.NormalTexture(), 4},
                      {"lit", instance.LitTexture(), 4},
                      {"spare", instance.LitTextureSpare(), 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.texture);
    EXPECT_EQ(64, row.texture->GetWidth());
    EXPECT_EQ(64, row.texture->GetHeight());
    EXPECT_EQ(row.format, row.texture->GetFormat());
    EXPECT_EQ(1u, row.texture->GetLevelCount());
  }
  EXPECT_NE(instance.LitTexture().Get(), instance.LitTextureSpare().Get());
  const QglTexture* lit = instance.LitTexture().Get();
  instance.SwapLitTextures();
  EXPECT_EQ(lit, instance.LitTextureSpare().Get());
}

TEST_F(WaveInstanceTest, ItsValuesStartAtTheirDeclaredDefaults) {
  WaveInstance instance(3, 32, 64);
  const WaveInstanceValues& v = instance.Values();
  EXPECT_FLOAT_EQ(0.11f, v.distortion_scale.Value());
  EXPECT_FLOAT_EQ(2.0f, v.global_scale.Value());
  EXPECT_FLOAT_EQ(0.4f, v.shadow_nor_blend.Value());
  EXPECT_EQ(0.0f, instance.last_uv_rotate);
  EXPECT_EQ(1.0f, instance.distortion_damping);
  EXPECT_EQ(0.0f, instance.cross_section_blend);
  EXPECT_EQ(Matrix4::Identity(), instance.ModelMatrix());
}

TEST_F(WaveInstanceTest, TheSharedLayoutGoesWithAnyInstanceAndComesBack) {
  auto* a = NewForTest<WaveInstance>(0, 32, 64);
  auto* b = NewForTest<WaveInstance>(1, 32, 64);
  EXPECT_TRUE(WaveGrid::HasSharedVertexLayout());
  EXPECT_EQ(a->Mesh().layout.Get(), b->Mesh().layout.Get());
  // The destructor drops the shared entry although b is still alive. The layout b's mesh refers to
  // stays usable, so only later lookups notice the change.
  delete a;
  EXPECT_FALSE(WaveGrid::HasSharedVertexLayout());
  EXPECT_TRUE(b->Ready()) << "the others keep working";
  auto* c = NewForTest<WaveInstance>(2, 32, 64);
  EXPECT_TRUE(WaveGrid::HasSharedVertexLayout()) << "the next instance looks it up again";
  delete b;
  delete c;
}

TEST_F(WaveInstanceTest, UnlinkingLeavesTheRestOfTheList) {
  WaveInstanceLinks head;
  // The head is a sentinel in a circular list: inserting before it appends at the end, and an
  // empty list is a head that points to itself. Instances unlink themselves when they are deleted.
  head.MakeHead();
  auto* a = NewForTest<WaveInstance>(0, 32, 64);
  auto* b = NewForTest<WaveInstance>(1, 32, 64);
  head.InsertBefore(a);
  head.InsertBefore(b);
  EXPECT_EQ(a, head.next);
  EXPECT_EQ(b, a->next);
  delete a;
  EXPECT_EQ(b, head.next);
  EXPECT_EQ(&head, b->prev);
  delete b;
  EXPECT_EQ(&head, head.next);
}

TEST_F(WaveInstanceTest, OnlySpectrumValuesMakeTheAmplitudesAgain) {
  WaveInstance instance(0, 32, 64);
  WaveInstanceValues live(true);
  FFTWaveParams params;
  // One sample stands for the whole spectrum. The lambda reads it afresh on each call, while
  // start, before and once are copies to compare it with.
  const auto h0 = [&instance] { return instance.Simulation().H0()[40]; };
  const WaveComplex start = h0();
  live.uv_scale.SetClamped(3.0f);
  live.edge_color.SetClamped(Vector4(0.1f, 0.2f, 0.3f, 0));
  params.time_step = 0.09f;
  params.height_scale = 100.0f;
  instance.ApplyValues(params, live);
  EXPECT_TRUE(h0() == start) << "uv scale, edge colour, step and height scale";
  EXPECT_FLOAT_EQ(3.0f, instance.Values().uv_scale.Value());
  EXPECT_FLOAT_EQ(100.0f, instance.Simulation().Params().height_scale);

  struct Case {
    const char* name;
    void (*change)(FFTWaveParams*);
  };
  const Case kCases[] = {
      {"gravity", [](FFTWaveParams* p) { p->gravity = 12.0f; }},
      {"A", [](FFTWaveParams* p) { p->A = 0.0f; }},
      {"logA", [](FFTWaveParams* p) { p->logA = -19.0f; }},
      {"wind speed", [](FFTWaveParams* p) { p->wind_speed = 8.0f; }},
      {"wind direction", [](FFTWaveParams* p) { p->wind_dir = 0.3f; }},
      {"patch size", [](FFTWaveParams* p) { p->patch_size = 50.0f; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starting from the simulation's current parameters makes the changes pile up: gravity is
    // still 12 when the wind speed becomes 8. Each case therefore changes just one field against
    // the state before it.
    FFTWaveParams changed = instance.Simulation().Params();
    c.change(&changed);
    const WaveComplex before = h0();
    const WavePhasor rotor = instance.Simulation().Phasors()[40];
    instance.ApplyValues(changed, live);
    if (std::string(c.name) != "A") {
      EXPECT_FALSE(h0() == before);
    }
    // The phase step stays as it was even when gravity changes; remaking the amplitudes does not
    // touch it.
    EXPECT_TRUE(instance.Simulation().Phasors()[40].step == rotor.step);
    const WaveComplex once = h0();
    instance.ApplyValues(changed, live);
    EXPECT_TRUE(h0() == once) << "equal values the next time: nothing to do";
  }
}

TEST_F(WaveInstanceTest, TheCrossSectionProfile) {
  WaveInstance instance(0, 32, 64);
  WaveInstanceValues live(true);
  live.cross_section.SetClamped(Vector4(0.3f, 0.7f, -1.0f, 0.5f));
  live.cross_section_flat.SetClamped(Vector4(0.0f, 1.0f, 0.0f, 0.0f));
  live.scale.SetClamped(Vector4(0.5f, 0.25f, 0.75f, 0));
  live.global_scale.SetClamped(2.0f);
  instance.ApplyValues(instance.Simulation().Params(), live);
  // Each axis is its scale times global_scale: y is 0.25 x 2 = 0.5 and z is 0.75 x 2 = 1.5. The
  // profile runs from -sy to sy, and its first height is 2 x 0.3 x 1.5 = 0.9.
  const float sy = 0.5f;
  const float sz = 1.5f;
  Vector2 p = instance.CrossSectionPoint(0.0f);
  EXPECT_FLOAT_EQ(-sy, p.x);
  EXPECT_FLOAT_EQ(2 * 0.3f * sz, p.y);
  p = instance.CrossSectionPoint(1.0f);
  EXPECT_FLOAT_EQ(sy, p.x);
  EXPECT_FLOAT_EQ(2 * 0.7f * sz, p.y);
  // Blend 1 uses cross_section_flat alone. The coefficients run from the cube down to the
  // constant, so -2u^3 + 3u^2 gives 0 at u = 0 and 1 at u = 1.
  instance.cross_section_blend = 1.0f;
  EXPECT_EQ(Vector4(-2, 3, 0, 0), instance.CrossSectionCoefficientsNow())
      << "the smooth step from 0 to 1";
  EXPECT_FLOAT_EQ(0.0f, instance.CrossSectionPoint(0.0f).y);
  instance.cross_section_blend = 0.0f;

  const CrossSectionSample frame = instance.CrossSectionFrame(0.5f);
  // The normal is taken from a short step of 0.01 along the curve, so it must be square to the
  // chord from 0.5 to 0.51.
  const Vector2 q = instance.CrossSectionPoint(0.51f);
  const Vector2 d(q.x - frame.point.x, q.y - frame.point.y);
  EXPECT_NEAR(0.0f, frame.normal.x * d.x + frame.normal.y * d.y, 1e-6) << "across the step";
  EXPECT_NEAR(1.0f, std::hypot(frame.normal.x, frame.normal.y), 1e-6);
  const CrossSectionVertexResult vertex = instance.CrossSectionVertex(1.0f, 0.5f);
  EXPECT_FLOAT_EQ(1.0f, vertex.position.x) << "(2u - 1) x sx";
  EXPECT_EQ(frame.point.x, vertex.position.y);
  EXPECT_EQ(1.0f, vertex.position.w);
  EXPECT_EQ(0.0f, vertex.normal.x);
  EXPECT_EQ(frame.normal.y, vertex.normal.z);
}

TEST_F(WaveInstanceTest, AStepOfNoLengthHasTheUpwardNormal) {
  WaveInstance instance(0, 32, 64);
  WaveInstanceValues live(true);
  // A y scale of 0 keeps x fixed, and equal end heights with zeros after them keep the height
  // fixed, so both ends of the step coincide. Normalising that chord would divide by zero; the
  // result is (0, 1) instead.
  live.scale.SetClamped(Vector4(0.5f, 0.0f, 0.5f, 0));
  live.cross_section.SetClamped(Vector4(0.4f, 0.4f, 0.0f, 0.0f));
  instance.ApplyValues(instance.Simulation().Params(), live);
  const CrossSectionSample frame = instance.CrossSectionFrame(0.3f);
  EXPECT_EQ(0.0f, frame.normal.x);
  EXPECT_EQ(1.0f, frame.normal.y);
}

TEST_F(WaveInstanceTest, WithoutGpuMemoryAnInstanceIsNotReady) {
  // Take the graphics memory the textures would come from.
  std::vector<SharedRef<QglBufferHolder>> taken;
  // Blocks of 16 KiB are taken until one fails, up to 64 MiB in all. The vector holds the
  // references, so the memory stays used while the instance is built.
  for (int i = 0; i < 4096; ++i) {
    SharedRef<QglBufferHolder> block = SharedForTest<QglBufferHolder>(allocator_, 16384u);
    if (!block || block->Data() == nullptr) break;
    taken.push_back(block);
  }
  ASSERT_LT(taken.size(), 4096u) << "the memory never ran out";
  WaveInstance instance(0, 32, 64);
  EXPECT_FALSE(instance.Ready());
  instance.Simulation().Update();  // still steps without its texture
}

}  // namespace
}  // namespace qel
