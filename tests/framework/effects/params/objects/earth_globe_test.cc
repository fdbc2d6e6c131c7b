// The globe's mesh and the "Earth" group.
#include "framework/effects/params/objects/earth_globe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/effects/params/psets/groups/earth_group.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

class EarthGlobeTest : public test::BindingFakeFixture {};

// The vertices hold nothing but their place in the grid, scaled so that the first column and row
// give 0 and the last give 1.
TEST_F(EarthGlobeTest, TheGridIsItsOwnPlaceInTheUnitSquare) {
  GridMesh mesh;
  BuildEarthMesh(&mesh, context_);
  ASSERT_FALSE(mesh.IsEmpty());
  EXPECT_EQ(64u, mesh.columns);
  EXPECT_EQ(64u, mesh.rows);
  // Two floats of 4 bytes each, which is why the buffer can be read below as a plain float array
  // with two entries per vertex.
  EXPECT_EQ(8u, mesh.layout->GetStride());
  const auto* uv = static_cast<const float*>(mesh.VertexData());
  struct Case {
    uint32_t column, row;
    float u, v;
  };
  const Case kCases[] = {{0, 0, 0, 0}, {63, 63, 1, 1}, {63, 0, 1, 0}, {0, 63, 0, 1},
                         {21, 42, 21.0f / 63, 42.0f / 63}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    // Vertices lie row by row, 64 to a row, with two floats each. Column 21 of row 42 is vertex 42
    // * 64 + 21 = 2709, so its u is float 5418 and its v is float 5419.
    const size_t at = (size_t{c.row} * 64 + c.column) * 2;
    EXPECT_FLOAT_EQ(c.u, uv[at]);
    EXPECT_FLOAT_EQ(c.v, uv[at + 1]);
  }
  // Kept as a bare address that holds no use of the buffer, so it may be compared after the
  // rebuild but not read through.
  const QglBufferHolder* first = mesh.vertexData.Get();
  BuildEarthMesh(&mesh, context_);
  EXPECT_NE(first, mesh.vertexData.Get()) << "a rebuild holds new memory";
}

// Checks some declared defaults, then stores values through SetClamped and reads back what was
// kept. The cases share one object, so a later case on the same value overwrites the earlier one.
TEST(EarthGroupTest, DeclaredValuesAndTheirRanges) {
  EarthValues values(true);
  EXPECT_STREQ("Earth", values.Name().CStr());
  EXPECT_EQ(0.58f, values.ambiant_ground.Value());
  EXPECT_EQ(0.8f, values.inertial_w_mul.Value());
  struct Case {
    PsetsFloat* value;
    float given, stored;
  };
  // A value on the upper bound stays as it is (10 gives 10) and one above it falls back to the
  // bound (11 gives 10). The first case shows that a bound can lie just under 1.
  const Case kCases[] = {
      {&values.edge_iris_fresnel_control, 1.0f, 0.999f},
      {&values.inertia_thresh, 10.0f, 10.0f},
      {&values.inertia_thresh, 11.0f, 10.0f},
      {&values.env_fade_end, 2.0f, 2.0f},
      {&values.inertial_w_mul, 2.5f, 2.0f},
      {&values.edge_iris_fresnel_coeff, 4.5f, 4.0f},
      {&values.ambiant_sea, -1.0f, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value->Name());
    c.value->SetClamped(c.given);
    EXPECT_EQ(c.stored, c.value->Value());
  }
  values.translation.SetClamped(Vector4(50, -70, 3, 0));
  EXPECT_EQ(Vector4(50, -70, 3, 0), values.translation.Value()) << "unclamped";
  // A quaternion of length 2 goes in and must come out with length 1, so readers can use it as a
  // rotation without scaling it first.
  values.rotation.SetClamped(Quaternion(0, 0, 2, 0));
  const Quaternion q = values.rotation.Value();
  EXPECT_FLOAT_EQ(1.0f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w))
      << "stored normalised";
}

// The preset and the bound values are separate objects. Edits to the preset stay there until
// ApplyKey copies them across under the same key.
TEST(EarthGroupTest, APresetReachesTheBoundSetByItsKey) {
  PsetsBoundPair<EarthGroup> earth{String()};
  EarthValues* preset = earth.group.GetValues(String("day"), true);
  ASSERT_NE(nullptr, preset);
  preset->radius.SetClamped(0.5f);
  preset->ambiant_ground.SetClamped(0.25f);
  // Still the value from before the edit: writing 0.5 to the preset must not show here until the
  // key is applied.
  EXPECT_EQ(0.35f, earth.values.radius.Value());
  earth.group.ApplyKey(PsetsCopy::Current, String("day"));
  EXPECT_EQ(0.5f, earth.values.radius.Value());
  EXPECT_EQ(0.25f, earth.values.ambiant_ground.Value());
}

}  // namespace
}  // namespace qel
