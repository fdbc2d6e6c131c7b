// The panel renderer's objects: the panel and bubble vertex functions and
// their half-float packing, the mesh set, the byte grid, the set-up helpers
// and the queued render-call kinds with their draw records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/params/objects/byte_grid.h"
#include "framework/effects/params/objects/panel_draw_records.h"
#include "framework/effects/params/objects/panel_mesh_set.h"
#include "framework/effects/params/objects/panel_support.h"
#include "framework/effects/params/objects/panel_vertex_functions.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// The float a half stands for (normal numbers, zero and field 0).
float HalfValue(uint16_t h) {
  // Bits 10 to 14 are the exponent with a bias of 15, the low ten bits the mantissa. 0xC000 has
  // field 16, mantissa 0 and the sign set, so it reads as -(1 + 0) * 2^1 = -2. Field 31 gets no
  // special treatment here and would read as a large number, not as infinity.
  const int e = (h >> 10) & 0x1F;
  const float m = static_cast<float>(h & 0x3FF);
  const float magnitude = e == 0 ? m * std::ldexp(1.0f, -24) : (1.0f + m / 1024.0f) * std::ldexp(1.0f, e - 15);
  return (h & 0x8000) != 0 ? -magnitude : magnitude;
}

std::array<uint16_t, 8> Panel(const HalfVertexFunction& f, float u, float v) {
  std::array<uint16_t, 8> out{};
  f.Compute(u, v, out.data());
  return out;
}

void ExpectNear8(const std::array<float, 8>& expected, const std::array<uint16_t, 8>& halves) {
  for (size_t i = 0; i < 8; ++i) {
    // Packing truncates, so a lane between 1 and 2 can lose almost 2^-10, about 0.00098. The
    // tolerance of 0.002 leaves room for that.
    EXPECT_NEAR(expected[i], HalfValue(halves[i]), 2e-3) << "lane " << i;
  }
}

TEST(PanelVertexFunctionsTest, PackHalf8TruncatesEachLaneInOrder) {
  uint32_t big_bits = 0;
  const float big = 3.0e5f;
  // The raw bits are needed because 3.0e5 is beyond the half range: the table expects field 31
  // with the top ten mantissa bits of the float kept, not the zero mantissa of an infinity.
  std::memcpy(&big_bits, &big, 4);
  struct Case {
    float value;
    uint16_t half;
  };
  const Case kCases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {0.5f, 0x3800},
      {1e-6f, 0},
      {-1e-6f, 0},  // below 2^-15: +0, the sign dropped too
      {0.0f, 0},
      {65504.0f, 0x7BFF},
      {big, static_cast<uint16_t>(31 << 10 | ((big_bits >> 13) & 0x3FF))},  // field 31
      {1.0009765f, 0x3C00},  // just under 1 + 2^-10: truncated, not rounded up
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    std::array<float, 8> lanes{};
    // Only lane 3 is set, so the check of lane 0 shows that a value does not spill into another
    // lane. The ordered list below then gives the lanes different values, which would expose a
    // swap.
    lanes[3] = c.value;
    const std::array<uint16_t, 8> halves = PackHalf8(lanes);
    EXPECT_EQ(c.half, halves[3]);
    EXPECT_EQ(0, halves[0]);
  }
  const std::array<uint16_t, 8> ordered = PackHalf8({1, 2, 0.5f, -1, 0, 4, -2, 0.25f});
  EXPECT_EQ((std::array<uint16_t, 8>{0x3C00, 0x4000, 0x3800, 0xBC00, 0, 0x4400, 0xC000, 0x3400}),
            ordered);
}

TEST(PanelVertexFunctionsTest, CornersOfTheSquare) {
  // The corners go round in quarter turns from (1, 1). Edge k runs from corner k to the next one,
  // with edge 3 closing the ring from (1, -1) back to (1, 1).
  const float kExpected[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(kExpected[k][0], PanelCorner(k).x, 1e-6f) << k;
    EXPECT_NEAR(kExpected[k][1], PanelCorner(k).y, 1e-6f) << k;
  }
}

TEST(PanelVertexFunctionsTest, BorderAndTopVertices) {
  struct Case {
    const char* name;
    PanelPiece piece;
    bool top;
    float u, v;
    std::array<float, 8> expected;
  };
  // The eight lanes are u, v, the point P, the cosine and sine of v * pi/2, and the outward
  // direction. On a corner P stays fixed and the direction turns a quarter circle with u. On an
  // edge the direction stays fixed and P moves with u: edge 0 goes from (1, 1) to (-1, 1) while
  // facing (0, 1). For v = 0.25 the angle is pi/8, hence 0.9239 and 0.3827. The top piece fills in
  // only u and v.
  const Case kCases[] = {
      {"corner 0 start", kPanelCornerPieces[0], false, 0, 0, {0, 0, 1, 1, 1, 0, 1, 0}},
      {"corner 0 end", kPanelCornerPieces[0], false, 1, 1, {1, 1, 1, 1, 0, 1, 0, 1}},
      {"corner 0 half way", kPanelCornerPieces[0], false, 0.5f, 0.5f,
       {0.5f, 0.5f, 1, 1, 0.70710678f, 0.70710678f, 0.70710678f, 0.70710678f}},
      {"corner 3 ends its arc at 2 pi", kPanelCornerPieces[3], false, 1, 0,
       {1, 0, 1, -1, 1, 0, 1, 0}},
      {"edge 0 start", kPanelEdgePieces[0], false, 0, 0, {0, 0, 1, 1, 1, 0, 0, 1}},
      {"edge 0 end of the first row", kPanelEdgePieces[0], false, 1, 0,
       {1, 0, -1, 1, 1, 0, 0, 1}},
      {"edge 1 faces -x", kPanelEdgePieces[1], false, 0.5f, 0, {0.5f, 0, -1, 0, 1, 0, -1, 0}},
      {"edge 3 half way: P (1, 0), phi 0", kPanelEdgePieces[3], false, 0.5f, 0.25f,
       {0.5f, 0.25f, 1, 0, 0.92387953f, 0.38268343f, 1, 0}},
      {"top", {}, true, 0.25f, 0.75f, {0.25f, 0.75f, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::array<uint16_t, 8> halves =
        c.top ? Panel(PanelTopVertexFunction(), c.u, c.v)
              : Panel(MakePanelBorderFunction(c.piece), c.u, c.v);
    ExpectNear8(c.expected, halves);
  }
  // cos of the single-precision pi/2 is about -4.4e-8: it packs to exactly 0.
  const std::array<uint16_t, 8> end = Panel(MakePanelBorderFunction(kPanelCornerPieces[0]), 1, 1);
  // These compare the packed bits, not the value, so a negative zero, 0x8000, would fail here
  // although it equals 0 as a number.
  EXPECT_EQ(0, end[4]);
  EXPECT_EQ(0, end[6]);
}

TEST(PanelVertexFunctionsTest, ProfileNormals) {
  const Vector2 arc[] = {{0, 1}, {1, 0}, {0, -1}};
  const Vector2 still[] = {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
  const float r = 0.70710678f;
  struct Case {
    const char* name;
    const Vector2* points;
    int32_t count;
    uint32_t flags;
    int32_t index;
    Vector2 normal;
  };
  // The expected normal is the step from the previous to the next neighbour, (dx, dy), turned to
  // (-dy, dx) and normalized. For the middle point the step is (0, -2), which gives (1, 0). With
  // flags 6 the first point takes the mirror image of its next point, (-1, 0), as its previous
  // one: the step (2, 0) gives (0, 1). Without flags it stands in for its own neighbour, and the
  // step (1, -1) gives (r, r).
  const Case kCases[] = {
      {"both ends on the axis, first point", arc, 3, 6, 0, {0, 1}},
      {"middle", arc, 3, 6, 1, {1, 0}},
      {"last point: its mirror image is itself", arc, 3, 6, 2, {r, -r}},
      {"no flags: the first point is its own neighbour", arc, 3, 0, 0, {r, r}},
      {"no flags: the last point", arc, 3, 0, 2, {r, -r}},
      {"coinciding neighbours keep the zero normal", still, 3, 0, 1, {0, 0}},
      {"a single point", still, 1, 6, 0, {0, -1}},
      {"a single point without flags", still, 1, 0, 0, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const BubbleProfileVertexFunction f(c.points, c.count, c.flags);
    const Vector2 n = f.NormalAt(c.index);
    // A zero step has no direction, and dividing it by its length would give NaN. Points that
    // coincide must come out as (0, 0) instead.
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y));
    EXPECT_NEAR(c.normal.x, n.x, 1e-6f);
    EXPECT_NEAR(c.normal.y, n.y, 1e-6f);
  }
}

TEST(PanelVertexFunctionsTest, BubbleVertices) {
  const Vector2 arc[] = {{0, 1}, {1, 0}, {0, -1}};
  const BubbleProfileVertexFunction f(arc, 3, 6);
  EXPECT_EQ(3, f.GetBuilderCount());
  struct Case {
    int32_t column, row, columns, rows;
    BubbleVertex expected;
  };
  // The lanes are the profile point, its normal, u, v, and the cosine and sine of theta. The row
  // picks the profile point, u is column / (columns - 1), v is row / (rows - 1), and theta is 2 pi
  // * (1 - u), so it runs backwards. Column 25 of 100 gives u = 25 / 99 = 0.2525 and theta = 2 pi
  // * 74 / 99, about 4.697. A single column or row has a zero divisor and has to give 0.
  const Case kCases[] = {
      {0, 0, 5, 3, {0, 1, 0, 1, 0, 0, 1, 0}},          // theta 2 pi
      {4, 2, 5, 3, {0, -1, 0.70710678f, -0.70710678f, 1, 1, 1, 0}},  // theta 0
      {1, 1, 5, 3, {1, 0, 1, 0, 0.25f, 0.5f, 0, -1}},  // theta 3 pi / 2
      {2, 1, 5, 3, {1, 0, 1, 0, 0.5f, 0.5f, -1, 0}},   // theta pi
      {0, 1, 1, 3, {1, 0, 1, 0, 0, 0.5f, 1, 0}},       // one column: u 0
      {3, 0, 5, 1, {0, 1, 0, 1, 0.75f, 0, 0, 1}},      // one row: v 0
      {99, 1, 100, 3, {1, 0, 1, 0, 1, 0.5f, 1, 0}},    // wider than the kept columns
      {25, 2, 100, 3, {0, -1, 0.70710678f, -0.70710678f, 0.25252525f, 1, -0.01586596f, -0.99987413f}},
      {2, 1, 5, 3, {1, 0, 1, 0, 0.5f, 0.5f, -1, 0}},   // back to five columns
  };
  // One function object serves the whole table, so the order of the cases matters: the column
  // count goes from 5 to 1, to 100 and back to 5. Values kept for one count must not be used for
  // another, which is why the last case repeats an earlier one.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " of " << c.columns << "x"
                                    << c.rows);
    const BubbleVertex v = f.Compute(c.column, c.row, c.columns, c.rows);
    const float* got = &v.px;
    const float* want = &c.expected.px;
    for (int i = 0; i < 8; ++i) {
      EXPECT_FALSE(std::isnan(got[i])) << i;
      EXPECT_NEAR(want[i], got[i], 1e-5f) << i;
    }
  }
}

TEST(PanelSupportTest, Smoothstep) {
  struct Case {
    float edge0, edge1, x, expected;
  };
  // The curve is t * t * (3 - 2 * t) with t clamped to 0 through 1. For x = 0.25 that is 0.0625 *
  // 2.5 = 0.15625. With equal edges the division would be by zero, so the result is a step: 0
  // below the edge, 1 from the edge on.
  const Case kCases[] = {
      {0, 1, -3, 0},     {0, 1, 0.5f, 0.5f}, {0, 1, 7, 1},      {0, 1, 0.25f, 0.15625f},
      {0, 2, 1, 0.5f},   {2, 2, 1, 0},       {2, 2, 2, 1},      {2, 2, 3, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.edge0 << " " << c.edge1 << " " << c.x);
    const float got = Smoothstep(c.edge0, c.edge1, c.x);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_FLOAT_EQ(c.expected, got);
  }
}

TEST(PanelSupportTest, FreeArrayStorage) {
  Array<int32_t> filled;
  ASSERT_TRUE(filled.PushBack(1));
  ASSERT_TRUE(filled.PushBack(2));
  FreeArrayStorage(&filled);
  EXPECT_EQ(nullptr, filled.Data());
  EXPECT_EQ(0, filled.Count());
  // A capacity of 0 is what tells freeing from clearing: the storage itself must go, not just the
  // elements. The empty array below checks that having no storage to free is accepted.
  EXPECT_EQ(0, filled.Capacity());
  Array<int32_t> empty;
  FreeArrayStorage(&empty);
  EXPECT_EQ(nullptr, empty.Data());
  EXPECT_EQ(0, empty.Count());
  EXPECT_EQ(0, empty.Capacity());
}

TEST(ByteGridTest, InitAndAt) {
  std::vector<uint8_t> bytes(64 * 64);
  ByteGrid grid;
  grid.Init(bytes.data(), 64, 64);
  EXPECT_EQ(4096u, grid.count);
  EXPECT_EQ(63u, grid.last_column);
  EXPECT_EQ(63u, grid.last_row);
  // An element lies at column + row * columns, here 63 + 63 * 64 = 4095, the last of the 4096
  // bytes.
  EXPECT_EQ(bytes.data() + 4095, grid.At(63, 63));
  EXPECT_EQ(bytes.data() + 1 + 2 * 64, grid.At(1, 2));
  ByteGrid wide;
  wide.Init(bytes.data(), 16, 4);
  // A grid that is not square shows which side is the stride: 3 + 2 * 16 = 35, where using the row
  // count would give 11.
  EXPECT_EQ(bytes.data() + 3 + 2 * 16, wide.At(3, 2));
}

TEST(ByteGridDeathTest, AtOutsideTheGridStopsDebugBuilds) {
  std::vector<uint8_t> bytes(16);
  ByteGrid grid;
  grid.Init(bytes.data(), 4, 4);
  // Both calls are one past the last valid index, 3. When NDEBUG is defined the macro just runs
  // the statement and expects no death, so the bounds check is tested in debug builds only.
  EXPECT_DEBUG_DEATH((void)grid.At(4, 0), "");
  EXPECT_DEBUG_DEATH((void)grid.At(0, 4), "");
}

// ---- The mesh set on the recording device ---------------------------------

class PanelMeshSetTest : public test::BindingFakeFixture {};

std::array<uint16_t, 8> VertexOf(const GridMesh& mesh, uint32_t index) {
  std::array<uint16_t, 8> out{};
  // A vertex is eight halves, 16 bytes, and the index counts vertices along a row first.
  std::memcpy(out.data(), static_cast<const uint8_t*>(mesh.VertexData()) + 16 * index, 16);
  return out;
}

TEST_F(PanelMeshSetTest, BuildMakesNinePiecesOverOneHalfFloatLayout) {
  PanelMeshSet set;
  // The arguments are the columns of a corner, the rows of corners and edges, and the columns of
  // an edge. The last one is also used for both sides of the top, which comes out 8 by 8.
  set.Build(allocator_, 9, 6, 8);
  ASSERT_TRUE(set.layout);
  EXPECT_EQ(16u, set.layout->GetStride());
  ASSERT_EQ(2u, set.layout->GetAttributeCount());
  // Two attributes of four halves, 8 bytes each, fill the stride of 16. Their ids are 0 and 3, so
  // an id is not the attribute's position in the list.
  for (uint32_t i = 0; i < 2; ++i) {
    const QglVertexAttribute& a = set.layout->GetAttribute(i);
    EXPECT_EQ(i == 0 ? 0u : 3u, a.id);
    EXPECT_EQ(4u, a.components);
    EXPECT_EQ(QglVertexLayout::kHalfFormat, a.format);
    EXPECT_EQ(i * 8u, a.offset);
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(9u, set.corners[i].columns);
    EXPECT_EQ(6u, set.corners[i].rows);
    EXPECT_EQ(8u, set.edges[i].columns);
    EXPECT_EQ(6u, set.edges[i].rows);
    EXPECT_EQ(set.layout.Get(), set.corners[i].layout.Get());
    EXPECT_EQ(set.layout.Get(), set.edges[i].layout.Get());
  }
  EXPECT_EQ(8u, set.top.columns);
  EXPECT_EQ(8u, set.top.rows);
  ExpectNear8({0, 0, 1, 1, 1, 0, 1, 0}, VertexOf(set.corners[0], 0));
  // Vertex 53 is the last of 9 * 6, where u and v are both 1. Further down, 9 * 5 is the first
  // vertex of a corner's last row, u = 0 and v = 1, and 7 is the end of an edge's first row.
  ExpectNear8({1, 1, 1, 1, 0, 1, 0, 1}, VertexOf(set.corners[0], 9 * 6 - 1));
  ExpectNear8({0, 0, 1, 1, 1, 0, 0, 1}, VertexOf(set.edges[0], 0));
  ExpectNear8({1, 0, -1, 1, 1, 0, 0, 1}, VertexOf(set.edges[0], 7));
  ExpectNear8({0, 1, 1, -1, 0, 1, 0, -1}, VertexOf(set.corners[3], 9 * 5));
  ExpectNear8({1, 1, 0, 0, 0, 0, 0, 0}, VertexOf(set.top, 63));
  // The layout sits first, so it is released after every mesh that shares it.
  EXPECT_LT(static_cast<void*>(&set.layout), static_cast<void*>(&set.corners[0]));
  EXPECT_LT(static_cast<void*>(&set.corners[3]), static_cast<void*>(&set.edges[0]));
  EXPECT_LT(static_cast<void*>(&set.edges[3]), static_cast<void*>(&set.top));
  // One reference is the set's own, and the four corners, four edges and the top hold one each.
  EXPECT_EQ(10u, set.layout.UseCount());
  // Building again replaces everything.
  const QglVertexLayout* first = set.layout.Get();
  // Holding the old layout keeps its memory in use, so the new one cannot get the same address and
  // the comparison below means something. A count of 1 afterwards shows that the set and its nine
  // meshes have let go.
  SharedRef<QglVertexLayout> kept = set.layout;
  set.Build(allocator_, 9, 6, 8);
  EXPECT_NE(first, set.layout.Get());
  EXPECT_EQ(1u, kept.UseCount());
}

// ---- Render-call kinds and draw records -----------------------------------

class TestSurface final : public Surface {
 public:
  TestSurface() : Surface(4, 4, 4, 1, 0, 1, 1) {}
};

// Stands in for the renderer the calls are queued on. Each member writes its arguments into one
// log line, so a single comparison of the log checks the order of the calls, the member chosen and
// the values passed.
struct FakeRenderer {
  std::vector<std::string> log;
  void Setup() { log.push_back("setup"); }
  void BeginPanelPass(const uint32_t& kind, const uint32_t& material, const uint32_t& mode) {
    log.push_back("begin panel " + std::to_string(kind) + " " + std::to_string(material) + " " +
                  std::to_string(mode));
  }
  void DrawSolid3x3Panel(const uint32_t& kind, const PanelDrawRecord& record, const uint8_t& pass) {
    log.push_back("panel " + std::to_string(kind) + " glow " +
                  std::to_string(static_cast<int>(record.glow_amount)) + " pass " +
                  std::to_string(pass) + (record.texture.IsEmpty() ? " bare" : " textured"));
  }
  void EndPanelPass(const uint32_t& kind, const uint8_t& pass) {
    log.push_back("end panel " + std::to_string(kind) + " " + std::to_string(pass));
  }
  void BeginBubblePass(const uint32_t& kind, const uint32_t& material, const uint8_t& translucent) {
    log.push_back("begin bubble " + std::to_string(kind) + " " + std::to_string(material) + " " +
                  std::to_string(translucent));
  }
  void DrawRevolutionPanel(const uint32_t& kind, const BubbleDrawRecord& record) {
    log.push_back("bubble " + std::to_string(kind) + " mesh " + std::to_string(record.mesh_index));
  }
  void EndBubblePass(const uint32_t& kind) { log.push_back("end bubble " + std::to_string(kind)); }
};

class PanelRenderCallTest : public test::BindingFakeFixture {
 protected:
  void TearDown() override {
    // The pass is deleted before the fixture is torn down, since calls still queued in it may hold
    // textures. The pointer is null when a test made no pass, and deleting null does nothing.
    delete pass_;
    BindingFakeFixture::TearDown();
  }
  RenderState* Pass() {
    pass_ = RenderState::Create(nullptr, String("m_rs_solid_3x3_panel"), 100, 0, 4096);
    // The pass takes calls in state 1. In state 2 it refuses them, which the reference-count test
    // relies on.
    pass_->state = 1;
    return pass_;
  }
  RenderState* pass_ = nullptr;
  FakeRenderer renderer_;
};

TEST_F(PanelRenderCallTest, EveryKindCallsItsMemberWithItsArgumentsInKeyOrder) {
  RenderState* pass = Pass();
  PanelDrawRecord panel;
  panel.glow_amount = 2;
  BubbleDrawRecord bubble;
  bubble.mesh_index = 1;
  ASSERT_NE(nullptr, (pass->QueueCall<PanelRenderCall<FakeRenderer>>(0, 0, &FakeRenderer::Setup,
                                                                      &renderer_)));
  // The first two arguments are the key. The end call, (1, 9), is queued before the begin call,
  // (1, 1), and the draw, (1, 5), so the log is right only if the replay follows the keys and not
  // the order of queueing.
  ASSERT_NE(nullptr, (pass->QueueCall<PanelRenderCallB<FakeRenderer>>(
                         1, 9, &FakeRenderer::EndPanelPass, &renderer_, 0u, uint8_t{1})));
  ASSERT_NE(nullptr, (pass->QueueCall<PanelRenderCallA<FakeRenderer>>(
                         1, 1, &FakeRenderer::BeginPanelPass, &renderer_, 0u, 4u, 3u)));
  // This one answers with an offset into the pass, not a pointer, so success is checked as greater
  // than zero.
  EXPECT_LT(0u, pass->QueueInstanceCall(1, 5, &FakeRenderer::DrawSolid3x3Panel, &renderer_, 0u,
                                        panel, uint8_t{1}));
  ASSERT_NE(nullptr, (pass->QueueCall<BubbleRenderCallA<FakeRenderer>>(
                         2, 1, &FakeRenderer::BeginBubblePass, &renderer_, 5u, 1u, uint8_t{0})));
  ASSERT_NE(nullptr, (pass->QueueCall<BubbleInstanceRenderCall<FakeRenderer>>(
                         2, 5, &FakeRenderer::DrawRevolutionPanel, &renderer_, 5u, bubble)));
  ASSERT_NE(nullptr, (pass->QueueCall<BubbleRenderCallB<FakeRenderer>>(
                         2, 9, &FakeRenderer::EndBubblePass, &renderer_, 5u)));
  ASSERT_NE(nullptr, (pass->QueueCall<WaveRenderCall<FakeRenderer>>(3, 0, &FakeRenderer::Setup,
                                                                     &renderer_)));
  pass->Replay(1);
  EXPECT_EQ((std::vector<std::string>{"setup", "begin panel 0 4 3", "panel 0 glow 2 pass 1 bare",
                                      "end panel 0 1", "begin bubble 5 1 0", "bubble 5 mesh 1",
                                      "end bubble 5", "setup"}),
            renderer_.log);
}

TEST_F(PanelRenderCallTest, AQueuedRecordHoldsItsTextureAndSurfaceUntilDestroyed) {
  RenderState* pass = Pass();
  const SharedRef<QglTexture> texture = Texture();
  auto* surface = NewForTest<TestSurface>();
  // This is the test's own reference. It keeps the surface alive for the checks after the records
  // are gone and is given back by the Release at the end.
  surface->AddRef();
  PanelDrawRecord panel;
  panel.texture.Set(texture, surface);
  BubbleDrawRecord bubble;
  bubble.texture.Set(texture, surface);
  // The local variable and the two records hold one use each. The surface likewise has the test's
  // reference and one for each record.
  EXPECT_EQ(3u, texture.UseCount());
  EXPECT_EQ(3u, surface->RefCount());

  const uint32_t offset = pass->QueueInstanceCall(0, 0, &FakeRenderer::DrawSolid3x3Panel,
                                                  &renderer_, 0u, panel, uint8_t{0});
  EXPECT_EQ(pass->write_offset, offset) << "the new write offset";
  EXPECT_LE(sizeof(PanelInstanceRenderCall<FakeRenderer>), offset);
  ASSERT_NE(nullptr, (pass->QueueCall<BubbleInstanceRenderCall<FakeRenderer>>(
                         0, 1, &FakeRenderer::DrawRevolutionPanel, &renderer_, 5u, bubble)));
  EXPECT_EQ(5u, texture.UseCount()) << "one use per queued copy";
  EXPECT_EQ(5u, surface->RefCount()) << "one surface reference per queued copy";
  // A third queued copy takes the offset further. Its references are not counted separately, but
  // the replay has to release them too for the counts to return to 3.
  const uint32_t second = pass->QueueInstanceCall(0, 2, &FakeRenderer::DrawSolid3x3Panel,
                                                  &renderer_, 0u, panel, uint8_t{0});
  EXPECT_LT(offset, second);

  pass->Replay(1);
  EXPECT_EQ(3u, texture.UseCount()) << "the replay destroyed the records";
  EXPECT_EQ(3u, surface->RefCount());

  // A pass that refuses calls answers its state word and takes nothing.
  pass->state = 2;
  // The answer is the state word, 2, not an offset. It is not zero either, so a caller cannot tell
  // a refusal from success by testing for zero.
  EXPECT_EQ(2u, pass->QueueInstanceCall(0, 0, &FakeRenderer::DrawSolid3x3Panel, &renderer_, 0u,
                                        panel, uint8_t{0}));
  EXPECT_EQ(3u, texture.UseCount());
  EXPECT_EQ(3u, surface->RefCount());
  // The replay had emptied the list, so a count of 0 shows that the refused call added no entry.
  EXPECT_EQ(0, pass->entries.Count());

  panel.texture.Reset();
  // Assigning an empty holder has to release what the target held, just as Reset does. After both,
  // only the test's own references remain.
  bubble.texture = panel.texture;
  EXPECT_EQ(1u, texture.UseCount());
  EXPECT_EQ(1u, surface->RefCount());
  surface->Release();
}

TEST(HeldTextureTest, CopiesAndAssignmentsCountTheirReferences) {
  auto* surface = NewForTest<TestSurface>();
  surface->AddRef();
  {
    HeldTexture a;
    EXPECT_TRUE(a.IsEmpty());
    // The texture is null but the surface is still counted: the two references are held
    // independently.
    a.Set(nullptr, surface);
    EXPECT_EQ(2u, surface->RefCount());
    HeldTexture b(a);
    EXPECT_EQ(3u, surface->RefCount());
    // Assigning a holder to itself must neither add a reference nor lose the one it has.
    b = b;
    EXPECT_EQ(3u, surface->RefCount()) << "self-assignment keeps its reference";
    HeldTexture c;
    c = a;
    EXPECT_EQ(4u, surface->RefCount());
    // Setting the same surface again must take the new reference and drop the old one, for a net
    // change of zero.
    c.Set(nullptr, surface);
    EXPECT_EQ(4u, surface->RefCount()) << "the same surface again";
    EXPECT_EQ(surface, c.Source().surface);
  }
  // The end of the block destroyed a, b and c, which gave back one reference each: 4 - 3 = 1, the
  // test's own.
  EXPECT_EQ(1u, surface->RefCount());
  surface->Release();
}

}  // namespace
}  // namespace qel
