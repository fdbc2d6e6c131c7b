// Grid meshes and their index lists on the recording GPU device.
#include "framework/effects/params/objects/grid_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/effects/params/objects/grid_indices.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Builds a 32-bit strip and returns it as a vector for easy comparing. The reported count must
// equal the length of the list, and each use of the helper checks that again.
std::vector<uint32_t> Strip(uint32_t c, uint32_t r, StripJoints joints = StripJoints::kJoined) {
  Array<uint32_t> list;
  uint32_t count = 0;
  (void)BuildStripIndices32(&list, c, r, joints, &count);
  EXPECT_EQ(static_cast<uint32_t>(list.Count()), count);
  return std::vector<uint32_t>(list.begin(), list.end());
}

TEST(GridIndicesTest, StripOfThreeByThreeJoinsItsBandsWithFourIndices) {
  // Vertex numbers are row * 3 + column, and each band goes through its columns taking the lower
  // row first: 3, 0, 4, 1, 5, 2. The four joining indices 2, 6, 6, 6 follow, and then band 1
  // starts at 6, 3. Triangles that repeat an index have no area and draw nothing.
  EXPECT_EQ((std::vector<uint32_t>{3, 0, 4, 1, 5, 2, 2, 6, 6, 6, 6, 3, 7, 4, 8, 5}), Strip(3, 3));
  Array<uint16_t> list16;
  uint32_t count = 0;
  // The return value is the step from one band to the next: 2 * 3 band indices plus 4 joining
  // ones. The total of 16 is less than two steps because the last band has no join after it.
  EXPECT_EQ(10u, BuildStripIndices16(&list16, 3, 3, StripJoints::kJoined, &count));
  EXPECT_EQ(16u, count);
  EXPECT_EQ((std::vector<uint32_t>{3, 0, 4, 1, 5, 2, 6, 3, 7, 4, 8, 5}),
            Strip(3, 3, StripJoints::kNone));
}

TEST(GridIndicesTest, EveryBandStartsAtAnEvenStripPosition) {
  // A strip turns every other triangle over; a band that started at an odd
  // position would be wound the other way and culled.
  for (uint32_t rows : {3u, 4u, 64u}) {
    SCOPED_TRACE(rows);
    const uint32_t c = 5;
    const std::vector<uint32_t> strip = Strip(c, rows);
    for (uint32_t r = 0; r + 1 < rows; ++r) {
      // Two indices per column plus four for the join: with 5 columns the bands start at 0, 14, 28
      // and so on. Both parts are even, so the start is even whatever the width.
      const size_t start = r * (2 * c + 4);
      ASSERT_LT(start + 1, strip.size());
      EXPECT_EQ((r + 1) * c, strip[start]);
      EXPECT_EQ(r * c, strip[start + 1]);
      EXPECT_EQ(0u, start % 2);
    }
  }
}

// A joined strip has (r - 1) * 2c indices plus 4 for each of the r - 2 joins: for 64 x 64 that is
// 8064 + 248 = 8312. With two rows there is no join, so the step is 10 and not 14. Lines need two
// indices for each horizontal and vertical edge, so a single row still has lines but no strip.
TEST(GridIndicesTest, Counts) {
  struct Case {
    uint32_t c, r;
    uint64_t strip;
    uint32_t per_row;
    uint64_t lines;
  };
  const Case kCases[] = {
      {64, 64, 8312, 132, 2 * (64 * 63 + 64 * 63)},
      {32, 64, 4280, 68, 2 * (64 * 31 + 32 * 63)},
      {5, 2, 10, 10, 2 * (2 * 4 + 5)},
      {5, 1, 0, 0, 8},
      {1, 5, 0, 0, 8},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.c << " x " << c.r);
    // Starts at a wrong value to show that the count is written as 0 for grids that have no strip.
    uint32_t per_row = 99;
    EXPECT_EQ(c.strip, StripIndexCount(c.c, c.r, StripJoints::kJoined, &per_row));
    EXPECT_EQ(c.per_row, per_row);
    EXPECT_EQ(c.lines, LineIndexCount(c.c, c.r));
  }
}

TEST(GridIndicesTest, LinesOfThreeByTwo) {
  Array<uint16_t> lines;
  ASSERT_TRUE(BuildLineIndices16(&lines, 3, 2));
  // The edges along the rows come first, row by row, followed by the edges that link each vertex
  // to the one below it.
  EXPECT_EQ((std::vector<uint16_t>{0, 1, 1, 2, 3, 4, 4, 5, 0, 3, 1, 4, 2, 5}),
            std::vector<uint16_t>(lines.begin(), lines.end()));
}

TEST(GridIndicesTest, TheSkyDomeStripJoinsLikeThis) {
  const std::vector<uint32_t> s = Strip(32, 64);
  EXPECT_EQ(32u, s[0]);
  EXPECT_EQ(0u, s[1]);
  EXPECT_EQ(63u, s[62]);
  EXPECT_EQ(31u, s[63]);
  // Band 0 takes 64 indices. The next four, 31, 64, 64, 64, are the join, and the final 64, 32
  // already belong to band 1.
  EXPECT_EQ((std::vector<uint32_t>{31, 64, 64, 64, 64, 32}),
            std::vector<uint32_t>(s.begin() + 64, s.begin() + 70));
}

class GridMeshTest : public test::BindingFakeFixture {
 protected:
  SharedRef<QglVertexLayout> Kind(uint32_t kind) {
    SharedRef<QglVertexLayout> layout;
    QglVertexLayout::Lookup(&layout, context_->LayoutCache(), kind, 0);
    return layout;
  }
  // Reads the index count out of each recorded draw call; an empty result means that nothing
  // reached the device.
  std::vector<uint64_t> Draws() const {
    std::vector<uint64_t> counts;
    for (const auto& call : gpu_.CallsNamed("tovRvxDraw")) counts.push_back(call.args[3]);
    return counts;
  }
};

TEST_F(GridMeshTest, BuildSizesAndIndexFormats) {
  struct Case {
    uint32_t c, r;
    uint32_t count, per_row;
    int32_t format;
  };
  // 256 x 256 has 65536 vertices, whose highest number, 65535, still fits in 16 bits. One more
  // column needs 32-bit indices.
  const Case kCases[] = {
      {64, 64, 8312, 132, GridMesh::kIndices16},
      {256, 256, 255 * 512 + 254 * 4, 516, GridMesh::kIndices16},
      {257, 256, 255 * 514 + 254 * 4, 518, GridMesh::kIndices32},
      {7, 2, 14, 14, GridMesh::kIndices16},
  };
  const SharedRef<QglVertexLayout> layout = Kind(23);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.c << " x " << c.r);
    const uint32_t before = allocator_->GetBytesInUse();
    GridMesh mesh = GridMesh::Build(c.c, c.r, layout, allocator_);
    EXPECT_EQ(c.count, mesh.indexCount);
    EXPECT_EQ(c.per_row, mesh.indicesPerRow);
    EXPECT_EQ(c.format, mesh.indices.GetIndexFormat());
    EXPECT_EQ(GridMesh::kTriangleStrip, mesh.primitive);
    EXPECT_EQ(uint64_t{c.c} * c.r * 32, mesh.vertexData->Size());
    EXPECT_EQ(uint64_t{c.count} * (c.format == GridMesh::kIndices32 ? 4 : 2),
              mesh.indices.GetBuffer()->Size());
    // The two buffers must account for all the memory taken, so a leftover allocation or a line
    // list built too early would show here.
    EXPECT_EQ(before + mesh.vertexData->Size() + mesh.indices.GetBuffer()->Size(),
              allocator_->GetBytesInUse());
  }
}

// A strip needs at least two rows and two columns. Smaller grids give a mesh that can still be
// filled and drawn, with each call doing nothing.
TEST_F(GridMeshTest, AGridUnderTwoByTwoIsEmptyAndSkipped) {
  for (auto [c, r] : {std::pair{1u, 64u}, std::pair{64u, 1u}, std::pair{0u, 0u}}) {
    SCOPED_TRACE(testing::Message() << c << " x " << r);
    GridMesh mesh = GridMesh::Build(c, r, Kind(23), allocator_);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_EQ(nullptr, mesh.VertexData());
    mesh.FillVertices(WaveVertexFunction());
    gpu_.ClearCalls();
    mesh.Draw(context_);
    mesh.DrawWireframe(context_);
    EXPECT_TRUE(Draws().empty());
  }
}

TEST_F(GridMeshTest, DrawRowsClampsItsCount) {
  GridMesh mesh = GridMesh::Build(64, 64, Kind(23), allocator_);
  gpu_.ClearCalls();
  for (int32_t n : {63, 10, 1, 0, -5, 64, 1000}) mesh.DrawRows(context_, n);
  // Each band counts 132 indices, so 10 bands draw 1320. For 63 bands that would be 8316, past the
  // end, and the count is held to the real 8312. 64 and 1000 are held the same way, while 0 and -5
  // draw nothing, so seven calls leave five draws.
  EXPECT_EQ((std::vector<uint64_t>{8312, 1320, 132, 8312, 8312}), Draws());
  const auto streams = gpu_.CallsNamed("tovRvxSetVertexStream");
  ASSERT_FALSE(streams.empty());
  EXPECT_EQ(0u, streams[0].args[0]);
  EXPECT_EQ(reinterpret_cast<uint64_t>(mesh.VertexData()), streams[0].args[1]);
  EXPECT_EQ(0u, context_->GetRecordedStreamMask()) << "cleared after the draw";
}

TEST_F(GridMeshTest, WaveVerticesAreTheirGridPlaces) {
  GridMesh mesh = GridMesh::Build(64, 64, Kind(23), allocator_);
  mesh.FillVertices(WaveVertexFunction());
  const auto* v = static_cast<const float*>(mesh.VertexData());
  // A vertex here is 8 floats: two attributes of four lanes. Column 5 of row 7 is vertex 7 * 64 +
  // 5 = 453, which starts at float 3624.
  auto at = [&](uint32_t i, uint32_t j, int lane) { return v[(j * 64 + i) * 8 + lane]; };
  EXPECT_FLOAT_EQ(5.0f / 63, at(5, 7, 0));
  EXPECT_FLOAT_EQ(7.0f / 63, at(5, 7, 1));
  EXPECT_EQ(0.0f, at(5, 7, 2));
  EXPECT_EQ(1.0f, at(5, 7, 3));
  EXPECT_FLOAT_EQ(5.0f / 63, at(5, 7, 4)) << "the second attribute is the same";
  EXPECT_NEAR(1.0f, at(63, 63, 0), 1e-6);
  EXPECT_NEAR(1.0f, at(63, 63, 1), 1e-6);
}

TEST_F(GridMeshTest, UvGridsAndAStrideThatIsNotTheVertexSize) {
  // This layout has 8-byte vertices, so 32 * 64 of them take 16384 bytes, and 4280 indices of 2
  // bytes take 8560.
  GridMesh dome = GridMesh::Build(32, 64, Kind(0), allocator_);
  EXPECT_EQ(16384u, dome.vertexData->Size());
  EXPECT_EQ(8560u, dome.indices.GetBuffer()->Size());
  dome.FillVertices(IdentityUvFunction());
  const auto* v = static_cast<const float*>(dome.VertexData());
  EXPECT_EQ(0.0f, v[0]);
  EXPECT_EQ(0.0f, v[1]);
  // Steps are refined reciprocal estimates, not quotients.
  EXPECT_EQ(0.015873015f, v[32 * 2 + 1]) << "row 1's first vertex";
  EXPECT_EQ(1.0f, v[2047 * 2]);
  // Compared exactly on purpose: v reaches the last row just under 1, while u comes to exactly 1
  // on the last column. Code that needs the edge should not test v against 1.
  EXPECT_EQ(0.99999994f, v[2047 * 2 + 1]) << "the last vertex one unit short of 1";

  // 32-byte vertices into an 8-byte layout would run past the memory.
  std::memset(dome.VertexData(), 0x7F, dome.vertexData->Size());
  // The fill compares the function's vertex size with the layout's stride and gives up on a
  // mismatch. The first float written would be 0, so a first byte still at 0x7F shows that nothing
  // was stored.
  dome.FillVertices(WaveVertexFunction());
  EXPECT_EQ(0x7F, static_cast<const uint8_t*>(dome.VertexData())[0]) << "nothing written";
}

// Most meshes can do without a line list, so its count stays 0 until a wireframe draw asks for it.
// A 3 x 2 grid has 4 edges along its rows and 3 across, which makes 14 indices.
TEST_F(GridMeshTest, TheLineListIsBuiltOnTheFirstWireframeDrawOnly) {
  GridMesh mesh = GridMesh::Build(3, 2, Kind(23), allocator_);
  EXPECT_EQ(0u, mesh.lineIndexCount);
  gpu_.ClearCalls();
  mesh.DrawWireframe(context_);
  ASSERT_EQ(14u, mesh.lineIndexCount);
  const void* lines = mesh.lineIndices.Data();
  const auto* l = static_cast<const uint16_t*>(lines);
  EXPECT_EQ((std::vector<uint16_t>{0, 1, 1, 2, 3, 4, 4, 5, 0, 3, 1, 4, 2, 5}),
            std::vector<uint16_t>(l, l + 14));
  mesh.DrawWireframe(context_);
  // The same address after the second draw shows that the list was kept and not built again.
  EXPECT_EQ(lines, mesh.lineIndices.Data());
  const auto draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(2u, draws.size());
  EXPECT_EQ(GridMesh::kLineList, draws[0].args[0]);
  EXPECT_EQ(14u, draws[1].args[3]);
}

TEST_F(GridMeshTest, AssignmentSharesAndReleasesBuffers) {
  GridMesh a = GridMesh::Build(4, 4, Kind(23), allocator_);
  GridMesh b = GridMesh::Build(8, 8, Kind(23), allocator_);
  const SharedRef<QglBufferHolder> a_vertices = a.vertexData;
  const SharedRef<QglBufferHolder> b_vertices = b.vertexData;
  // One use by the mesh and one by the local copy, which also keeps the old buffer alive so that
  // its count can be read after the assignment.
  EXPECT_EQ(2u, a_vertices.UseCount());
  GridMesh& self = a;
  a = self;
  EXPECT_EQ(2u, a_vertices.UseCount()) << "assigning a mesh to itself changes nothing";
  a = b;
  EXPECT_EQ(1u, a_vertices.UseCount()) << "the old buffers are let go";
  // Held now by both meshes and the local copy: assigning shares the buffers and does not copy
  // their contents, so a write through one mesh is seen by the other.
  EXPECT_EQ(3u, b_vertices.UseCount());
  EXPECT_EQ(b.indexCount, a.indexCount);
  EXPECT_EQ(8u, a.columns);
}

TEST_F(GridMeshTest, NoGpuMemoryGivesAnEmptyMesh) {
  auto dead = SharedForTest<QglBufferAllocator>("TovQelTestDead", WeakRef<GraphMemHeap>());
  // A failed allocation must give a wholly empty mesh, with no vertex buffer left over from a
  // build that got part of the way. Filling and drawing it afterwards must do nothing.
  GridMesh mesh = GridMesh::Build(64, 64, Kind(23), dead);
  EXPECT_TRUE(mesh.IsEmpty());
  EXPECT_TRUE(GridMesh::Build(64, 64, nullptr, allocator_).IsEmpty()) << "no layout";
  EXPECT_FALSE(mesh.vertexData);
  mesh.FillVertices(WaveVertexFunction());
  gpu_.ClearCalls();
  mesh.Draw(context_);
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace qel
