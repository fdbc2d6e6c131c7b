// Bubble meshes and the bubble profile on the recording GPU device.
#include "framework/effects/panel/bubble_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/effects/params/objects/panel_vertex_functions.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Builds bubble meshes from lists of profile points and checks what BuildBubbleMesh leaves behind:
// the grid's size, the kept profile, its lowest and highest y and a sample of vertices. Semicircle
// supplies round profiles, and BubbleProfileVertexFunction works out the expected normals, texture
// coordinates and angles for the same grid position. Two tests build twice into one mesh, because
// a second build has to replace what the first left. The profile tests run on plain point arrays
// through BuildBubbleProfile and NormalizeProfile, without the device fixture.
std::vector<Vector2> Semicircle(int32_t n) {
  std::vector<Vector2> points;
  for (int32_t i = 0; i < n; ++i) {
    // The angle falls from a quarter turn up to a quarter turn down, so the points run from (0, 1)
    // through (1, 0) to (0, -1). With n = 19 the step is 10 degrees and point 9 is (1, 0). n must
    // be at least 2, as n - 1 is the divisor.
    const float a = 1.5707964f - 3.1415927f * static_cast<float>(i) / static_cast<float>(n - 1);
    points.emplace_back(std::cos(a), std::sin(a));
  }
  return points;
}

class BubbleMeshTest : public test::BindingFakeFixture {};

TEST_F(BubbleMeshTest, SizesHeightsAndVertices) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    uint32_t columns;
    float lowest, highest;
  };
  // "rising" climbs from -2 to 5 where the semicircles fall, so the extents can't depend on which
  // end of the profile comes first.
  const Case kCases[] = {
      {"sphere", Semicircle(48), 48, -1.0f, 1.0f},
      {"body", Semicircle(19), 32, -1.0f, 1.0f},
      {"flat", {{0, 0.2f}, {0.5f, 0.2f}, {1, 0.2f}}, 8, 0.2f, 0.2f},
      {"rising", {{0, -2}, {1, 0}, {0, 5}}, 4, -2.0f, 5.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BubbleMesh mesh;
    const auto count = static_cast<int32_t>(c.points.size());
    BuildBubbleMesh(&mesh, c.points.data(), count, c.columns, 6);
    // Fatal, so that the vertex reads below don't run on an empty mesh.
    ASSERT_FALSE(mesh.mesh.IsEmpty());
    EXPECT_EQ(c.columns, mesh.mesh.columns);
    EXPECT_EQ(static_cast<uint32_t>(count), mesh.mesh.rows);
    EXPECT_EQ(2 * c.columns + 4, mesh.mesh.indicesPerRow);
    EXPECT_FLOAT_EQ(c.lowest, mesh.lowest);
    EXPECT_FLOAT_EQ(c.highest, mesh.highest);
    ASSERT_EQ(count, mesh.profile.Count());
    const BubbleProfileVertexFunction function(c.points.data(), count, 6);
    const auto* vertices = static_cast<const BubbleVertex*>(mesh.mesh.VertexData());
    for (int32_t j : {0, count / 2, count - 1}) {
      for (int32_t i : {0, 1, static_cast<int32_t>(c.columns) - 1}) {
        const BubbleVertex want =
            function.Compute(i, j, static_cast<int32_t>(c.columns), count);
        // Vertices lie row by row: row 9, column 1 of a 32-column mesh is vertex 9 * 32 + 1 = 289.
        const BubbleVertex& got = vertices[j * static_cast<int32_t>(c.columns) + i];
        EXPECT_FLOAT_EQ(c.points[j].x, got.px);
        EXPECT_FLOAT_EQ(c.points[j].y, got.py);
        EXPECT_FLOAT_EQ(want.nx, got.nx);
        EXPECT_FLOAT_EQ(want.ny, got.ny);
        EXPECT_FLOAT_EQ(want.u, got.u);
        EXPECT_FLOAT_EQ(want.v, got.v);
        EXPECT_FLOAT_EQ(want.cos_theta, got.cos_theta);
        EXPECT_FLOAT_EQ(want.sin_theta, got.sin_theta);
      }
    }
    // The first and last columns meet: u 0 and 1 at the same place.
    EXPECT_FLOAT_EQ(0.0f, vertices[0].u);
    EXPECT_FLOAT_EQ(1.0f, vertices[c.columns - 1].u);
    EXPECT_NEAR(vertices[0].cos_theta, vertices[c.columns - 1].cos_theta, 1e-6f);
  }
}

TEST_F(BubbleMeshTest, BodyOf32By19Has608VerticesAnd1220Indices) {
  const std::vector<Vector2> points = Semicircle(19);
  BubbleMesh mesh;
  BuildBubbleMesh(&mesh, points.data(), 19, 32, 6);
  EXPECT_EQ(608u, mesh.mesh.columns * mesh.mesh.rows);
  // 19 rows make 18 strips of 2 * 32 + 4 = 68 indices, 1224 in all, and the mesh holds four fewer.
  EXPECT_EQ(1220u, mesh.mesh.indexCount);
}

TEST_F(BubbleMeshTest, RebuildingKeepsOnlyTheNewProfile) {
  const std::vector<Vector2> first = Semicircle(19);
  const std::vector<Vector2> second = {{0, 1}, {1, 0.5f}, {0, 0}};
  BubbleMesh mesh;
  BuildBubbleMesh(&mesh, first.data(), 19, 32, 6);
  BuildBubbleMesh(&mesh, second.data(), 3, 8, 6);
  ASSERT_EQ(3, mesh.profile.Count());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(second[i].x, mesh.profile[i].x);
    EXPECT_FLOAT_EQ(second[i].y, mesh.profile[i].y);
  }
  EXPECT_EQ(3u, mesh.mesh.rows);
  // The first profile reached down to -1, so a lowest of 0 shows that the extents start afresh on
  // a rebuild. The highest is 1 for both profiles.
  EXPECT_FLOAT_EQ(0.0f, mesh.lowest);
  EXPECT_FLOAT_EQ(1.0f, mesh.highest);
}

TEST_F(BubbleMeshTest, NoPointsMakeAnEmptyMesh) {
  const std::vector<Vector2> points = Semicircle(19);
  BubbleMesh mesh;
  BuildBubbleMesh(&mesh, points.data(), 19, 32, 6);
  // The mesh is filled first, so this call has to clear the old grid, profile and extents rather
  // than just return early.
  BuildBubbleMesh(&mesh, nullptr, 0, 32, 6);
  EXPECT_TRUE(mesh.mesh.IsEmpty());
  EXPECT_EQ(0, mesh.profile.Count());
  EXPECT_EQ(0.0f, mesh.lowest);
  EXPECT_EQ(0.0f, mesh.highest);
}

TEST(BubbleProfileTest, HalfEllipseOfNineteenPoints) {
  // The point pushed beforehand has to go: appending would give 20 points and leave one marked.
  Array<ProfilePoint> points;
  (void)points.PushBack(ProfilePoint{5, 5, 1});
  BuildBubbleProfile(&points);
  ASSERT_EQ(19, points.Count());
  EXPECT_EQ(20, points.Capacity());
  EXPECT_NEAR(0.0f, points[0].x, 1e-6f);
  EXPECT_NEAR(0.3f, points[0].y, 1e-6f);
  EXPECT_NEAR(1.0f, points[9].x, 1e-6f);
  EXPECT_NEAR(0.0f, points[9].y, 1e-6f);
  EXPECT_NEAR(0.0f, points[18].x, 1e-6f);
  EXPECT_NEAR(-0.3f, points[18].y, 1e-6f);
  for (const ProfilePoint& p : points) EXPECT_EQ(0, p.marked);
}

TEST(BubbleProfileTest, Normalize) {
  struct Case {
    const char* name;
    std::vector<ProfilePoint> in;
    bool keep_marked, center;
    std::vector<ProfilePoint> out;
  };
  // Both axes are divided by the width of the box. (2, 2) and (4, 3) span 2 by 1, so the second
  // point becomes (1, 0.5). Centring then takes off half the height before scaling, 0.5, which
  // gives y values of -0.5 and 0 rather than -0.25 and 0.25. A box of zero width is only moved to
  // the origin, since scaling would divide by zero.
  const Case kCases[] = {
      {"scaled to width 1", {{2, 2, 0}, {4, 3, 0}}, false, false, {{0, 0, 0}, {1, 0.5f, 0}}},
      {"centred by the unscaled height",
       {{2, 2, 0}, {4, 3, 0}},
       false,
       true,
       {{0, -0.5f, 0}, {1, 0, 0}}},
      {"marked dropped before the box",
       {{0, 0, 0}, {100, 100, 1}, {2, 1, 0}},
       false,
       false,
       {{0, 0, 0}, {1, 0.5f, 0}}},
      {"marked kept", {{0, 0, 0}, {4, 2, 1}}, true, false, {{0, 0, 0}, {1, 0.5f, 1}}},
      {"zero width moved, not scaled", {{3, 1, 0}, {3, 2, 0}}, false, false,
       {{0, 0, 0}, {0, 1, 0}}},
      {"empty", {}, false, true, {}},
      {"all marked", {{1, 1, 1}}, false, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Array<ProfilePoint> points;
    for (const ProfilePoint& p : c.in) (void)points.PushBack(p);
    NormalizeProfile(&points, c.keep_marked, c.center);
    ASSERT_EQ(static_cast<int32_t>(c.out.size()), points.Count());
    for (size_t i = 0; i < c.out.size(); ++i) {
      const auto k = static_cast<int32_t>(i);
      EXPECT_FLOAT_EQ(c.out[i].x, points[k].x);
      EXPECT_FLOAT_EQ(c.out[i].y, points[k].y);
      EXPECT_EQ(c.out[i].marked, points[k].marked);
    }
  }
}

TEST(BubbleProfileTest, NormalizedBubbleProfileStaysInItsBox) {
  Array<ProfilePoint> points;
  BuildBubbleProfile(&points);
  // The profile is already 1 wide, so scaling changes nothing, and half its height of 0.6 centres
  // it on -0.3 to 0.3.
  NormalizeProfile(&points, false, true);
  ASSERT_EQ(19, points.Count());
  for (const ProfilePoint& p : points) {
    EXPECT_GE(p.x, -1e-6f);
    EXPECT_LE(p.x, 1.0f + 1e-6f);
    EXPECT_GE(p.y, -0.3f - 1e-6f);
    EXPECT_LE(p.y, 0.3f + 1e-6f);
  }
}

}  // namespace
}  // namespace qel
