/*
 * Checks planes from the bare figures up to the finished draw. Tables of worked cases go straight
 * into the geometry, slice and index functions, which need no fixture. The object tests then set
 * up a plane, run it through Validate, Update and a replay of the current pass, and look at the
 * request the recording drawer received. They also follow the state flags that hold pending work,
 * the redraw countdown, and the use counts of mesh buffers that planes share, so planes must be
 * gone before the counts are expected to be zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/drawobj/plane/plane_geometry.h"
#include "framework/drawobj/plane/plane_mesh.h"
#include "framework/drawobj/plane/plane_mesh_buffers.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "tests/framework/drawobj/drawobj_test_env.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"

namespace qel {
namespace {

// Expected results for one input. The drawn size covers the whole quad, margins included, while
// the visible size is the extent of the bounds, without margins. The centre is that of the quad,
// which moves off the plane's position when margins are uneven.
struct GeometryCase {
  const char* name;
  PlaneGeometryInput in;
  Vector4 drawn;
  float visible_x, visible_y;
  float centre_x, centre_y;
};

// An untextured box centred on (10, 20) at depth 3; the loop checks that the depth passes through
// unchanged. Fields not set here keep their defaults, which the first case shows to be stretched
// and centred.
PlaneGeometryInput Box(float w, float h) {
  PlaneGeometryInput in;
  in.position = Vector4(10, 20, 3, 0);
  in.size = Vector4(w, h, 0, 0);
  in.scale_value = Vector4(1, 1, 1, 1);
  return in;
}

// The box size and the texel size are separate: which of them decides the result depends on the
// scale mode.
PlaneGeometryInput Textured(float w, float h, float tw, float th) {
  PlaneGeometryInput in = Box(w, h);
  in.has_texture = true;
  in.texel_size[0] = tw;
  in.texel_size[1] = th;
  return in;
}

TEST(PlaneGeometryTest, WorkedFigures) {
  std::vector<GeometryCase> cases;
  cases.push_back({"no texture, stretch", Box(200, 100), {200, 100, 1, 0}, 200, 100, 10, 20});
  {
    PlaneGeometryInput in = Box(200, 100);
    // The box spans -90 to 110 in x. A quad 100 wide against its low edge has its centre at -90 +
    // 50 = -40.
    in.align[0] = 1;
    in.scale_value.x = 0.5f;
    cases.push_back({"low edge aligned half width", in, {100, 100, 1, 0}, 100, 100, -40, 20});
  }
  {
    PlaneGeometryInput in = Textured(10, 10, 64, 32);
    // Mode 1 takes the size from the texture: 64 drawn, 64 - 4 - 4 = 56 visible. Equal margins
    // leave the centre alone.
    in.scale_mode[0] = in.scale_mode[1] = 1;
    in.margins[0] = 4;
    in.margins[2] = 4;
    cases.push_back({"texture size less margins", in, {64, 32, 1, 0}, 56, 32, 10, 20});
    // With 8 on the left alone, the quad moves by half of that to 6. It spans -26 to 38, so its
    // visible part, -18 to 38, is still centred on 10.
    in.margins[0] = 8;
    in.margins[2] = 0;
    cases.push_back({"one-sided margin shifts the quad", in, {64, 32, 1, 0}, 56, 32, 6, 20});
  }
  {
    PlaneGeometryInput in = Textured(80, 80, 100, 50);
    // The smaller of the two ratios wins: 80 / 100 = 0.8 against 80 / 50 = 1.6, giving 80 x 40.
    in.scale_mode[0] = in.scale_mode[1] = 3;
    cases.push_back({"fit into the box", in, {80, 40, 1, 0}, 80, 40, 10, 20});
  }
  {
    // Static because the input stores a pointer, and the cases are computed after this block has
    // ended.
    static const float region[4] = {0, 0, 0.5f, 0.25f};
    PlaneGeometryInput in = Textured(10, 10, 256, 256);
    // Mode 5 multiplies the texel size by the region's last two numbers: 256 * 0.5 = 128 and 256 *
    // 0.25 = 64.
    in.scale_mode[0] = in.scale_mode[1] = 5;
    in.region = region;
    cases.push_back({"region size", in, {128, 64, 1, 0}, 128, 64, 10, 20});
  }
  {
    PlaneGeometryInput in = Textured(10, 10, 256, 256);
    // Modes outside the known range, negative ones included, give a zero size on that axis and
    // leave the centre where it was.
    in.scale_mode[0] = 9;
    in.scale_mode[1] = -1;
    cases.push_back({"unknown modes", in, {0, 0, 1, 0}, 0, 0, 10, 20});
  }
  {
    PlaneGeometryInput in = Textured(100, 40, 30, 30);
    // On divided axes the margins are added unscaled to the finished size: 100 + 2 + 6 = 108 and
    // 40 + 1 + 3 = 44. The centre moves by half the difference, (6 - 2) / 2 = 2 in x and (3 - 1) /
    // 2 = 1 in y.
    in.division_mode = 3;
    in.margins[0] = 2;  // left
    in.margins[2] = 6;  // right
    in.margins[1] = 1;  // bottom
    in.margins[3] = 3;  // top
    cases.push_back({"divided axes add their margins after", in, {108, 44, 1, 0}, 100, 40, 12, 21});
    // Halving the cosine halves the x margins to 1 and 3, so the width is 104 and the shift 1. The
    // y axis does not change.
    in.cos_rotation_y = 0.5f;
    cases.push_back({"x margins follow the y rotation", in, {104, 44, 1, 0}, 100, 40, 11, 21});
  }
  {
    PlaneGeometryInput in = Textured(100, 40, 64, 32);
    // The 56 texels of content must fill the 100 units, so the whole quad grows to 100 * 64 / 56,
    // about 114.3. The margin is scaled with it, and the centre moves left by half of the scaled
    // margin, about 7.14.
    in.margins[0] = 8;  // left only: the content sits right of the quad's middle
    cases.push_back({"stretch with a margin", in, {100 * 64 / 56.0f, 40, 1, 0}, 100, 40,
                     10 - (100 * 64 / 56.0f / 64) * 8 / 2, 20});
    // Mode 2 reads the scale value as the visible size itself: 50 x 16, whatever the box is. The
    // margin again widens the quad beyond that, to about 57.1.
    in.scale_mode[0] = in.scale_mode[1] = 2;
    in.scale_value = Vector4(50, 16, 1, 1);
    cases.push_back({"fixed size with a margin", in, {50 * 64 / 56.0f, 16, 1, 0}, 50, 16,
                     10 - (50 * 64 / 56.0f / 64) * 8 / 2, 20});
  }
  {
    PlaneGeometryInput in = Textured(10, 10, 100, 50);
    // Mode 4 fits as mode 3 does, but into the scale value: min(40 / 100, 40 / 50) = 0.4, so 40 x
    // 20.
    in.scale_mode[0] = in.scale_mode[1] = 4;
    in.scale_value = Vector4(40, 40, 1, 1);
    cases.push_back({"fit into the scale value", in, {40, 20, 1, 0}, 40, 20, 10, 20});
  }
  {
    static const float left_half[4] = {0, 0, 0.5f, 1};
    PlaneGeometryInput in = Textured(80, 40, 100, 50);
    in.region = left_half;
    // The region holds 50 x 50 texels. Fitted into 80 x 40, the height decides: 40 / 50 = 0.8, so
    // 40 x 40.
    in.scale_mode[0] = in.scale_mode[1] = 6;
    cases.push_back({"fit the region into the box", in, {40, 40, 1, 0}, 40, 40, 10, 20});
    // The same 50 x 50 texels, now fitted into the scale value of 30 x 60: the width decides with
    // 0.6, so 30 x 30.
    in.scale_mode[0] = in.scale_mode[1] = 7;
    in.scale_value = Vector4(30, 60, 1, 1);
    cases.push_back({"fit the region into the scale value", in, {30, 30, 1, 0}, 30, 30, 10, 20});
    in.scale_mode[0] = in.scale_mode[1] = 1;
    in.scale_value = Vector4(1, 1, 1, 1);
    cases.push_back({"texture size ignores the region", in, {100, 50, 1, 0}, 100, 50, 10, 20});
  }
  {
    PlaneGeometryInput in = Box(200, 100);
    // The box's high edge is at 110, so a quad 100 wide has its centre at 60.
    in.align[0] = 2;
    in.align[1] = 7;  // no such alignment: centred
    in.scale_value = Vector4(0.5f, 0.5f, 1, 1);
    cases.push_back({"high edge aligned half size", in, {100, 50, 1, 0}, 100, 50, 60, 20});
    // Without a texture there is no texel size to use, so mode 1 gives a height of 0, while the
    // fixed width of 30 still aligns to the high edge at 10 + 85 = 95.
    in.scale_mode[0] = 2;
    in.scale_mode[1] = 1;
    in.scale_value = Vector4(30, 20, 1, 1);
    cases.push_back({"untextured fixed size and texture size", in, {30, 0, 1, 0}, 30, 0,
                     10 + (200 - 30) / 2.0f, 20});
  }
  {
    PlaneGeometryInput in = Textured(10, 10, 8, 8);
    in.scale_mode[0] = 0;
    // The margins use up all 8 texels, so no content is left to scale by. The width comes out as 0
    // instead of the result of a division by zero, and y still stretches to 10.
    in.margins[0] = 4;
    in.margins[2] = 4;
    cases.push_back({"margins covering the texture", in, {0, 10, 1, 0}, 0, 10, 10, 20});
    // Fitting shares one ratio between both axes, so an empty width brings the height to 0 as
    // well.
    in.scale_mode[0] = in.scale_mode[1] = 3;
    cases.push_back({"no content to fit", in, {0, 0, 1, 0}, 0, 0, 10, 20});
  }
  // Sizes and centres are compared with float tolerance because several come from divisions; the
  // fixed depth values must match exactly.
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaneGeometry g = ComputePlaneGeometry(c.in);
    EXPECT_FLOAT_EQ(c.drawn.x, g.drawn_size.x);
    EXPECT_FLOAT_EQ(c.drawn.y, g.drawn_size.y);
    EXPECT_EQ(1.0f, g.drawn_size.z);
    EXPECT_FLOAT_EQ(c.visible_x, g.bounds_max.x - g.bounds_min.x);
    EXPECT_FLOAT_EQ(c.visible_y, g.bounds_max.y - g.bounds_min.y);
    EXPECT_FLOAT_EQ(c.centre_x, g.drawn_centre.x);
    EXPECT_FLOAT_EQ(c.centre_y, g.drawn_centre.y);
    EXPECT_EQ(3.0f, g.drawn_centre.z);
  }
}

TEST(PlaneMeshTest, IndexTablesFollowTheCellRule) {
  // Kinds count from 0, one below the division mode they serve, so kind 0 belongs to mode 1. With
  // two columns, each cell adds the triangles (v, v + 1, v + 2) and (v + 1, v + 2, v + 3), where v
  // moves on by 2.
  const uint16_t* mode1 = GetPlaneMeshIndices(0);
  const std::vector<uint16_t> first(mode1, mode1 + 18);
  EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 4, 5, 6, 5, 6, 7}), first);
  // Columns, rows, vertices and indices. The indices are six per cell: 4 x 6 lines make 3 * 5 = 15
  // cells, so 90.
  const uint32_t expected[5][4] = {
      {2, 4, 8, 18}, {4, 2, 8, 18}, {4, 4, 16, 54}, {4, 6, 24, 90}, {6, 4, 24, 90}};
  for (int32_t kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    const PlaneMeshShape* shape = GetPlaneMeshShape(kind);
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(expected[kind][0], shape->columns);
    EXPECT_EQ(expected[kind][1], shape->rows);
    EXPECT_EQ(expected[kind][2], shape->vertices);
    EXPECT_EQ(expected[kind][3], shape->indices);
    const uint16_t* indices = GetPlaneMeshIndices(kind);
    // An index at or past the vertex count would make a draw read beyond the mesh.
    for (uint32_t i = 0; i < shape->indices; ++i) ASSERT_LT(indices[i], shape->vertices);
    // The last cell's second triangle ends at the last vertex.
    EXPECT_EQ(shape->vertices - 1, indices[shape->indices - 1]);
  }
  // One past the last kind and a negative kind both yield null.
  EXPECT_EQ(nullptr, GetPlaneMeshShape(5));
  EXPECT_EQ(nullptr, GetPlaneMeshIndices(-1));
}

// Borders of a third on all four sides: a 30-texel texture gets 10-texel borders. The drawn size
// decides what share of the unit quad they cover.
PlaneDivision Nine(float w, float h, float dw, float dh) {
  PlaneDivision d;
  d.mode = 3;
  d.ratio_x[0] = d.ratio_x[1] = d.ratio_y[0] = d.ratio_y[1] = 1.0f / 3.0f;
  d.texel_width = w;
  d.texel_height = h;
  d.drawn_width = dw;
  d.drawn_height = dh;
  return d;
}

TEST(PlaneMeshTest, SliceLists) {
  struct Case {
    const char* name;
    PlaneDivision d;
    std::vector<float> x, y;
  };
  std::vector<Case> cases;
  // Positions lie on a unit quad from -0.5 to 0.5. Borders of 10 take 10 / 300 = 0.0333 of the
  // width and 10 / 60 = 0.1667 of the height. The y list runs from the top edge down.
  cases.push_back({"nine-slice keeps border texels", Nine(30, 30, 300, 60),
                   {-0.5f, -0.4666667f, 0.4666667f, 0.5f}, {0.5f, 0.3333333f, -0.3333333f, -0.5f}});
  // Two borders of 10 do not fit into 15, so each gets 7.5 and the inner edges meet at 0.
  cases.push_back({"borders that do not fit share the size", Nine(30, 30, 15, 15),
                   {-0.5f, 0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f, -0.5f}});
  // At a drawn size of one or less the inner edges fall onto the outer ones, leaving zero-width
  // borders and a middle that covers everything.
  cases.push_back({"a drawn size of one has no borders", Nine(30, 30, 1, 0.5f),
                   {-0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f, -0.5f}});
  {
    PlaneDivision d;
    // Of 100 texels, the borders take 10 each and the stretched parts 20 each, which leaves 40 for
    // the centre. Drawn 200 wide, the borders are 0.05 and the centre is 0.2, from -0.1 to 0.1.
    d.mode = 5;
    d.ratio_x[0] = d.ratio_x[1] = 0.1f;
    d.stretch[0] = d.stretch[1] = 0.2f;
    d.texel_width = 100;
    d.texel_height = 10;
    d.drawn_width = 200;
    d.drawn_height = 1;
    cases.push_back({"five-part x", d, {-0.5f, -0.45f, -0.1f, 0.1f, 0.45f, 0.5f},
                     {0.5f, 0.5f, -0.5f, -0.5f}});
    // A full move by 60 of 200 would shift the centre by 0.3; it stops at 0.25. The centre keeps
    // its width of 0.2 and the borders do not move.
    d.centre_position = 60;
    cases.push_back({"five-part x with the centre moved as far as it may", d,
                     {-0.5f, -0.45f, 0.15f, 0.35f, 0.45f, 0.5f}, {0.5f, 0.5f, -0.5f, -0.5f}});
  }
  {
    PlaneDivision d = Nine(30, 30, 60, 60);
    // Mode 1 slices y alone and mode 2 x alone; the other axis has just its two edges. A border is
    // 10 / 60 = 0.1667 either way.
    d.mode = 1;
    cases.push_back({"three-slice along y", d, {-0.5f, 0.5f},
                     {0.5f, 0.3333333f, -0.3333333f, -0.5f}});
    d.mode = 2;
    cases.push_back({"three-slice along x", d, {-0.5f, -0.3333333f, 0.3333333f, 0.5f},
                     {0.5f, -0.5f}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Six is the longest list any of the mesh shapes needs. Shorter ones leave the rest unset, so
    // the loops stop at the expected length.
    float x[6], y[6];
    ASSERT_TRUE(BuildPlanePositionLists(c.d, x, y));
    for (size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(c.x[i], x[i], 1e-5) << i;
    for (size_t i = 0; i < c.y.size(); ++i) EXPECT_NEAR(c.y[i], y[i], 1e-5) << i;
  }
  PlaneDivision none;
  float x[6], y[6];
  // A mode without a mesh shape is refused through the return value; x and y must not be read
  // then.
  none.mode = 6;
  EXPECT_FALSE(BuildPlanePositionLists(none, x, y));
}

TEST(PlaneMeshTest, UvListsAndVertexOrder) {
  PlaneDivision d;
  // Three parts in x and five in y. The v list is 0, 0.1, 0.1 + 0.05 = 0.15, 1 - 0.2 - 0.15 =
  // 0.65, 1 - 0.2 = 0.8, 1: borders are counted in from the ends and the stretched parts follow
  // inside them.
  d.mode = 4;
  d.ratio_x[0] = 0.25f;
  d.ratio_x[1] = 0.125f;
  d.ratio_y[0] = 0.1f;
  d.ratio_y[1] = 0.2f;
  d.stretch[0] = 0.05f;
  d.stretch[1] = 0.15f;
  float u[6], v[6];
  ASSERT_TRUE(BuildPlaneUvLists(d, u, v));
  EXPECT_FLOAT_EQ(0.875f, u[2]);
  EXPECT_FLOAT_EQ(0.15f, v[2]);
  EXPECT_FLOAT_EQ(0.65f, v[3]);
  EXPECT_FLOAT_EQ(0.8f, v[4]);
  // Six rows of four vertices, five floats each: position in the first three, u and v in the last
  // two. The -9 filling shows which floats were written.
  std::vector<float> vertices(24 * 5, -9.0f);
  WritePlaneTexCoords(d, vertices.data());
  // Vertex (row 2, column 1) is number 9.
  EXPECT_FLOAT_EQ(0.25f, vertices[9 * 5 + 3]);
  EXPECT_FLOAT_EQ(0.15f, vertices[9 * 5 + 4]);
  EXPECT_EQ(-9.0f, vertices[9 * 5 + 0]);  // positions untouched
}

class PlaneObjTest : public test::DrawObjTest {
 protected:
  // The current-pass globals are cleared before the pass is deleted so that they do not point at
  // freed memory. The pass was created without a list, so nothing else deletes it.
  void TearDown() override {
    SetCurrentRenderPasses(nullptr, nullptr);
    delete pass_;
    test::DrawObjTest::TearDown();
  }
  RefPtr<Surface> Divided(int16_t w, int16_t h, uint16_t mode) {
    RefPtr<Surface> s = MakeSurface(w, h);
    s->SetDivMode(mode);
    return s;
  }
  // One whole frame: Validate settles the geometry, Update queues the draw in the current pass,
  // and the replay hands it to the drawer. The pass is created once and reused, as the replay
  // empties it.
  void Frame(PlaneObj* plane) {
    if (pass_ == nullptr) pass_ = RenderState::Create(nullptr, String("page"), 0, 0, 4096);
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    plane->Validate();
    plane->Update(&world_, 0xFFFFFFFF, &draw_pass, 1.0f);
    test::ReplayRenderState(pass_);
  }
  RenderState* pass_ = nullptr;
  Matrix4 world_ = Matrix4::Identity();
};

TEST_F(PlaneObjTest, SettersMarkOnlyOnChange) {
  PlaneObj plane(0x41);
  EXPECT_TRUE(plane.IsKindOf(PlaneObj::kTypeName));
  EXPECT_TRUE(plane.IsKindOf(DrawObj::kTypeName));
  // Uses up the countdown a new plane starts with, so that later changes to it come from setters.
  plane.StepRedraw(nullptr);
  plane.SetSize(Vector4(10, 10, 0, 0));
  EXPECT_EQ(PlaneObj::kUpdateGeometry | PlaneObj::kRebuildPositions, plane.GetStateFlags());
  plane.Validate();
  plane.StepRedraw(nullptr);
  // An equal size neither sets flags nor restarts the countdown, which stays at 0.
  plane.SetSize(Vector4(10, 10, 0, 0));
  EXPECT_EQ(0u, plane.GetRedrawCountdown());
  // The full region is kept as no region at all, so GetTexRegion answers null, also when a real
  // region is replaced by the full one.
  plane.SetTexRegion(Vector4(0, 0, 1, 1));
  EXPECT_EQ(nullptr, plane.GetTexRegion());
  plane.SetTexRegion(Vector4(0.5f, 0, 0.5f, 1));
  ASSERT_NE(nullptr, plane.GetTexRegion());
  plane.SetTexRegion(Vector4(0, 0, 1, 1));
  EXPECT_EQ(nullptr, plane.GetTexRegion());
}

// Each setter on a drawn plane: the steps it asks for, whether it restarts
// the redraw countdown, and that the same value again asks for nothing.
TEST_F(PlaneObjTest, SetterFlagsAndMarks) {
  constexpr uint8_t kGeometry = PlaneObj::kUpdateGeometry;
  constexpr uint8_t kPositions = PlaneObj::kRebuildPositions;
  static const float kThirds[2] = {1 / 3.0f, 1 / 3.0f};
  static const float kQuarters[2] = {0.25f, 0.25f};
  RefPtr<Surface> nine = Divided(30, 30, 3);
  // The three divided textures differ from one another in a single respect: other_ratios in its x
  // ratios, three_slice in its mode. That separates rewriting texture coordinates from exchanging
  // the mesh.
  nine->SetDivRatio(kThirds, kThirds);
  RefPtr<Surface> other_ratios = Divided(30, 30, 3);
  other_ratios->SetDivRatio(kQuarters, kThirds);
  RefPtr<Surface> three_slice = Divided(30, 30, 2);
  three_slice->SetDivRatio(kThirds, kThirds);
  RefPtr<Surface> second = MakeSurface(8, 8);
  struct Case {
    const char* name;
    std::function<void(PlaneObj*)> set;
    uint8_t flags;
    bool marks;
  };
  const Case cases[] = {
      {"position", [](PlaneObj* p) { p->SetPos(Vector4(1, 2, 0, 0)); }, kGeometry, true},
      {"size", [](PlaneObj* p) { p->SetSize(Vector4(20, 10, 0, 0)); }, kGeometry | kPositions,
       true},
      {"alignment", [](PlaneObj* p) { p->SetAlign(0, 2); }, kGeometry, true},
      {"scale mode", [](PlaneObj* p) { p->SetScaleMode(2, 0); }, kGeometry | kPositions, true},
      {"scale value", [](PlaneObj* p) { p->SetScaleValue(Vector4(2, 1, 1, 1)); },
       kGeometry | kPositions, true},
      {"region", [](PlaneObj* p) { p->SetTexRegion(Vector4(0, 0, 0.5f, 0.5f)); }, kGeometry,
       false},
      {"border scale", [](PlaneObj* p) { p->SetDivBorderScale(2); }, kPositions, false},
      {"centre position", [](PlaneObj* p) { p->SetDivCentrePosition(3); }, kPositions, false},
      {"another texture in slot 1", [&](PlaneObj* p) { p->SetTexture(second, 1); },
       kGeometry | kPositions, false},
      {"texture 0 with other ratios", [&](PlaneObj* p) { p->SetTexture(other_ratios, 0); },
       PlaneObj::kRebuildTexCoords | kGeometry | kPositions, false},
      {"texture 0 with another division", [&](PlaneObj* p) { p->SetTexture(three_slice, 0); },
       PlaneObj::kExchangeMesh | kGeometry | kPositions, false},
  };
  // The count is shared by all objects. Two makes a restarted countdown stand out, takes two steps
  // to run out, and has to be put back to 1 for the tests that follow.
  DrawObj::SetRedrawCount(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneObj plane(0x41);
    plane.SetTexture(nine, 0);
    plane.SetSize(Vector4(10, 10, 0, 0));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "new value" : "same value");
      // Each round begins from a drawn plane with no pending flags and no countdown, so what is
      // read after the setter is that setter's doing. In the second round the value is already in
      // place.
      Frame(&plane);
      plane.StepRedraw(nullptr);
      plane.StepRedraw(nullptr);
      ASSERT_EQ(0, plane.GetStateFlags());
      c.set(&plane);
      EXPECT_EQ(round == 0 ? c.flags : 0, plane.GetStateFlags());
      EXPECT_EQ(round == 0 && c.marks ? 2u : 0u, plane.GetRedrawCountdown());
    }
  }
  DrawObj::SetRedrawCount(1);
}

TEST_F(PlaneObjTest, RepeatFlagSetsTheWrapModeOfLaterTextures) {
  PlaneObj plane(0x41);
  // The flag is set while there is no texture yet; SetTexture applies it later, and does so on the
  // surface itself, where other users of that surface would see it too.
  plane.SetRepeatU();
  RefPtr<Surface> texture = MakeSurface(16, 16);
  const uint32_t before = texture->GetWrapU();
  plane.SetTexture(texture, 2);
  EXPECT_NE(before, texture->GetWrapU());
  // Slot 2 is the only one filled so far, and both calls report failure with -1.
  EXPECT_EQ(-1, plane.SetWrapModeU(1, 3));
  EXPECT_EQ(-1, plane.SetWrapModeV(1, 4));
  RefPtr<Surface> out;
  plane.GetTexture(&out, 2);
  EXPECT_EQ(texture.Get(), out.Get());
  plane.ReleaseResources();
  // The slot is empty after the release, and GetTexture overwrites the earlier reference in out
  // with null.
  plane.GetTexture(&out, 2);
  EXPECT_EQ(nullptr, out.Get());
}

TEST_F(PlaneObjTest, DrawsTheDefaultQuadWithItsTexturesAndMatrix) {
  {
    // The plane lives in its own block, so that it is destroyed before the check that the default
    // quad went with its last user.
    PlaneObj plane(0x41);
    RefPtr<Surface> texture = MakeSurface(32, 16);
    plane.SetTexture(texture, 0);
    plane.SetPos(Vector4(5, 6, 0, 0));
    plane.SetSize(Vector4(40, 20, 0, 0));
    plane.SetColor(Vector4(0.5f, 1, 1, 1));
    Frame(&plane);
    ASSERT_EQ(1u, drawer_->Requests().size());
    const test::RecordedDraw& d = drawer_->Requests()[0];
    EXPECT_EQ(0u, d.kind);
    EXPECT_EQ(PlaneMeshBuffers::GetDefaultQuad(), d.stream);
    EXPECT_EQ(nullptr, d.index_buffer);
    // Four vertices drawn without an index buffer.
    EXPECT_EQ(4u, d.index_count);
    ASSERT_EQ(4u, d.textures.size());
    EXPECT_EQ(texture.Get(), d.textures[0]);
    EXPECT_FALSE(d.has_region);
    // The colour passes through 8 bits and is cut, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_NEAR(127 / 255.0f, d.colour[0], 1e-6);
    EXPECT_EQ(1.0f, d.colour[3]);
    // The quad is one unit wide, so the matrix carries the size on its diagonal and the position
    // in its last column.
    EXPECT_EQ(40.0f, d.model.At(0, 0));
    EXPECT_EQ(20.0f, d.model.At(1, 1));
    EXPECT_EQ(5.0f, d.model.At(0, 3));
    ASSERT_EQ(20u, d.vertices.size());
    EXPECT_EQ(0.5f, d.vertices[10]);  // vertex 2: x 0.5, y 0.5, u 1, v 0
    EXPECT_EQ(1.0f, d.vertices[13]);
    EXPECT_TRUE(PlaneMeshBuffers::HasDefaultQuad());
  }
  EXPECT_FALSE(PlaneMeshBuffers::HasDefaultQuad());
}

TEST_F(PlaneObjTest, ADividedTextureGetsASharedIndexedMesh) {
  RefPtr<Surface> nine = Divided(30, 30, 3);
  {
    PlaneObj a(0x41);
    PlaneObj b(0x41);
    for (PlaneObj* plane : {&a, &b}) {
      plane->SetTexture(nine, 0);
      plane->SetScaleMode(1, 1);
      // Mode 1 multiplies the texel size by the scale value: 30 * 10 = 300 and 30 * 2 = 60.
      plane->SetScaleValue(Vector4(10, 2, 1, 1));
      Frame(plane);
    }
    EXPECT_EQ(2, a.GetMeshKind());
    // Each plane holding a mesh of kind 2 counts as a user, and both draw with the one index
    // buffer of that kind.
    EXPECT_EQ(2, PlaneMeshBuffers::GetUseCount(2));
    ASSERT_EQ(2u, drawer_->Requests().size());
    const test::RecordedDraw& d = drawer_->Requests()[0];
    EXPECT_EQ(a.GetMesh(), d.stream);
    EXPECT_EQ(PlaneMeshBuffers::GetIndexBuffer(2), d.index_buffer);
    EXPECT_EQ(drawer_->Requests()[1].index_buffer, d.index_buffer);
    EXPECT_EQ(54u, d.index_count);
    // Drawn 300 x 60: the borders keep 10 texels.
    ASSERT_EQ(16u * 5, d.vertices.size());
    // The second vertex of the top row sits one border in: -0.5 + 10 / 300. Vertex 4 begins the
    // second row, at 0.5 - 10 / 60.
    EXPECT_NEAR(-0.4666667f, d.vertices[1 * 5 + 0], 1e-5);
    EXPECT_NEAR(0.3333333f, d.vertices[4 * 5 + 1], 1e-5);
    EXPECT_NEAR(1.0f / 3.0f, d.vertices[1 * 5 + 3], 1e-6);
    // Another division mode exchanges the mesh.
    a.SetTexture(Divided(30, 30, 1), 0);
    Frame(&a);
    EXPECT_EQ(0, a.GetMeshKind());
    // Exchanging the mesh gives back plane a's use of kind 2 and takes one of kind 0; b still
    // holds its own.
    EXPECT_EQ(1, PlaneMeshBuffers::GetUseCount(2));
    EXPECT_EQ(1, PlaneMeshBuffers::GetUseCount(0));
    // Division mode 7 has no mesh kind, so the plane drops its divided mesh and falls back to the
    // default quad.
    a.SetTexture(Divided(30, 30, 7), 0);
    Frame(&a);
    EXPECT_EQ(-1, a.GetMeshKind());
    EXPECT_EQ(PlaneMeshBuffers::GetDefaultQuad(), drawer_->Requests().back().stream);
  }
  EXPECT_EQ(0, PlaneMeshBuffers::GetUseCount(0));
  EXPECT_EQ(0, PlaneMeshBuffers::GetUseCount(2));
  // With its last user gone, the shared index buffer of the kind is released as well.
  EXPECT_EQ(nullptr, PlaneMeshBuffers::GetIndexBuffer(2));
}

TEST_F(PlaneObjTest, HiddenPlaneKeepsItsPendingMeshWork) {
  PlaneObj plane(0x41);
  plane.SetTexture(Divided(30, 30, 3), 0);
  plane.SetVisible(false);
  Frame(&plane);
  // Hidden, the plane queues no draw, and the exchange stays flagged instead of being lost; the
  // first visible frame then carries it out.
  EXPECT_NE(0, plane.GetStateFlags() & PlaneObj::kExchangeMesh);
  EXPECT_TRUE(drawer_->Requests().empty());
  plane.SetVisible(true);
  Frame(&plane);
  EXPECT_EQ(0, plane.GetStateFlags() & 0x0F);
  EXPECT_EQ(2, plane.GetMeshKind());
}

}  // namespace
}  // namespace qel
