/*
 * Checks what a bubble object writes into its panel record and which of the renderer port's
 * callbacks it reaches. The fixture installs a port whose callbacks append to one shared log, so a
 * test reads the log to learn what was called, in what order, and with which kind and pass.
 * Construction and destruction are logged as well as draws, so a test that counts draws clears the
 * log after building its bubble. Tear-down puts an empty port back; the last test runs without the
 * fixture and needs that state.
 */
#include "framework/drawobj/bubble/bubble_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "tests/framework/drawobj/drawobj_test_env.h"

namespace qel {
namespace {

// One logged callback. Only draw_bubble is handed a pass, so the other entries carry null, and
// unregister logs kind 0 because it is given none.
struct PortCall {
  const char* what;
  const void* object;
  int32_t kind;
  const RenderState* pass;
};
// Global because the port's callbacks capture nothing and so cannot reach the fixture; SetUp
// empties it so that entries of an earlier test do not count.
std::vector<PortCall> g_calls;

class BubbleObjTest : public test::DrawObjTest {
 protected:
  void SetUp() override {
    test::DrawObjTest::SetUp();
    g_calls.clear();
    PanelRendererPort port;
    port.register_instance = [](BubbleObj* b, int32_t k) {
      g_calls.push_back({"register", b, k, nullptr});
    };
    port.unregister_instance = [](BubbleObj* b) {
      g_calls.push_back({"unregister", b, 0, nullptr});
    };
    port.draw_instance = [](BubbleObj* b, int32_t k) {
      g_calls.push_back({"instance", b, k, nullptr});
    };
    port.draw_bubble = [](PanelInstanceRecord* r, int32_t k, RenderState* p) {
      g_calls.push_back({"bubble", r, k, p});
    };
    // Installed before the test body runs, so that the registration of a bubble built there is
    // already logged.
    InstallPanelRendererPort(port);
  }
  void TearDown() override {
    InstallPanelRendererPort(PanelRendererPort());
    // A test may leave a made-up address as the current pass, so it must be taken out here.
    SetCurrentRenderPasses(nullptr, nullptr);
    test::DrawObjTest::TearDown();
  }
  Matrix4 world_ = Matrix4::Identity();
};

TEST_F(BubbleObjTest, RecordStartsWithItsValuesAndRegisters) {
  {
    // The inner scope destroys the bubble before the last check, which then finds the unregister
    // entry at the end of the log.
    BubbleObj bubble(0x41);
    ASSERT_NE(nullptr, bubble.GetRecord());
    const PanelInstanceRecord& r = *bubble.GetRecord();
    // Each value is widened to four floats so that one loop can compare them all; the two-float
    // pair is padded with zeros on both sides.
    struct Field {
      const char* name;
      Vector4 value;
      Vector4 expected;
    };
    const Field fields[] = {
        {"position", r.position, {0, 0, 0, 1}},
        {"rotation", {r.rotation.x, r.rotation.y, r.rotation.z, r.rotation.w}, {0, 0, 0, 1}},
        {"scale", r.scale, {1, 1, 1, 1}},
        {"pair", {r.pair[0], r.pair[1], 0, 0}, {0.1f, 0.1f, 0, 0}},
        {"colour", r.colour, {1, 1, 1, 1}},
        {"vector 1", r.vector1, {1.087f, -0.026f, 1.0f, 800.0f}},
        {"vector 2", r.vector2, {0, 0, 0, 1}},
        {"bubble parameters", r.bubble_params, {600, 850, 2300, 0}},
        {"vector 3", r.vector3, {0.6f, 0.6f, 0.6f, 0.6f}},
        {"vector 4", r.vector4, {0, 0, -100, 1}},
        {"vector 5", r.vector5, {0, 0, 1, 0}},
    };
    for (const Field& f : fields) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(f.expected.x, f.value.x);
      EXPECT_EQ(f.expected.y, f.value.y);
      EXPECT_EQ(f.expected.z, f.value.z);
      EXPECT_EQ(f.expected.w, f.value.w);
    }
    EXPECT_EQ(nullptr, r.texture.Get());
    EXPECT_FALSE(r.texture_resource);
    EXPECT_EQ(0, r.kind);
    EXPECT_EQ(0x01, r.flags);
    EXPECT_EQ(0u, bubble.GetBubbleFlags());
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_STREQ("register", g_calls[0].what);
    EXPECT_EQ(0, g_calls[0].kind);
  }
  EXPECT_STREQ("unregister", g_calls.back().what);
}

// The record's placement is the owner's matrix times the object's own
// translation and rotation, without the size: the position is the
// translation and the rotation the matrix's unit quaternion.
TEST_F(BubbleObjTest, PlacementFollowsTheOwnerWithoutTheSize) {
  BubbleObj bubble(0x41);
  bubble.SetPos(Vector4(1, 2, 3, 0));
  bubble.SetSize(Vector4(50, 50, 50, 0));
  bubble.SetRotation(Vector4(0, 0, 1.5707964f, 0));  // a quarter turn about z
  Matrix4 owner = Matrix4::Identity();
  owner.SetColumn(3, Vector4(10, 20, 30, 1));
  DrawPass pass;
  bubble.Update(&owner, 0xFFFFFFFF, &pass, 1.0f);
  const PanelInstanceRecord& r = *bubble.GetRecord();
  EXPECT_FLOAT_EQ(11.0f, r.position.x);
  EXPECT_FLOAT_EQ(22.0f, r.position.y);
  EXPECT_FLOAT_EQ(33.0f, r.position.z);
  EXPECT_FLOAT_EQ(1.0f, r.position.w);
  // A turn of 90 degrees about z is the quaternion (0, 0, sin 45, cos 45), and both parts are
  // sqrt(0.5), about 0.707. A quaternion and its negative are the same rotation, so the signs are
  // dropped.
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(0.0f, r.rotation.x, 1e-5);
  EXPECT_NEAR(0.0f, r.rotation.y, 1e-5);
  EXPECT_NEAR(half, std::fabs(r.rotation.z), 1e-5);
  EXPECT_NEAR(half, std::fabs(r.rotation.w), 1e-5);
  EXPECT_NEAR(1.0f, Dot(r.rotation, r.rotation), 1e-5);
  // Scale stays the width given to SetSize, not the matrix's.
  EXPECT_EQ(50.0f, r.scale.x);
}

TEST_F(BubbleObjTest, AlphaThresholdAndDrawRoutes) {
  // The logging callbacks store the pointer without reading through it, so an invented address is
  // enough to recognise the pass by.
  RenderState* pass = reinterpret_cast<RenderState*>(0x1000);
  SetCurrentRenderPasses(pass, nullptr);
  BubbleObj bubble(0x41);
  g_calls.clear();
  DrawPass draw_pass;
  // An alpha of 0.04 sends no draw and 0.05 does, so the limit lies above the first and not above
  // the second.
  bubble.Update(&world_, 0xFFFFFFFF, &draw_pass, 0.04f);
  EXPECT_TRUE(g_calls.empty());
  bubble.Update(&world_, 0xFF336699, &draw_pass, 0.05f);
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_STREQ("instance", g_calls[0].what);
  EXPECT_EQ(0, g_calls[0].kind);
  // The lowest colour byte goes to x: 0x99 is 153, and 153 / 255 = 0.6. The top byte is 0xFF, so w
  // is just the alpha argument.
  EXPECT_NEAR(0x99 / 255.0f, bubble.GetRecord()->colour.x, 1e-6);
  EXPECT_EQ(0.05f, bubble.GetRecord()->colour.w);
  EXPECT_EQ(0u, draw_pass.sequence);
  bubble.SetBubbleFlags(BubbleObj::kDrawIntoPrimaryPass);
  bubble.SetPos(Vector4(3, 4, 5, 0));
  bubble.Update(&world_, 0xFFFFFFFF, &draw_pass, 1.0f);
  EXPECT_STREQ("bubble", g_calls.back().what);
  EXPECT_EQ(1, g_calls.back().kind);
  EXPECT_EQ(pass, g_calls.back().pass);
  EXPECT_EQ(4.0f, bubble.GetRecord()->position.y);
  EXPECT_EQ(1.0f, bubble.GetRecord()->rotation.w);
  // With both flags set the bubble goes back to the instance route, now with kind 1 instead of 0.
  bubble.SetBubbleFlags(BubbleObj::kDrawIntoPrimaryPass | BubbleObj::kSecondKind);
  bubble.Update(&world_, 0xFFFFFFFF, &draw_pass, 1.0f);
  EXPECT_STREQ("instance", g_calls.back().what);
  EXPECT_EQ(1, g_calls.back().kind);
}

TEST_F(BubbleObjTest, SizeTextureAndParams) {
  BubbleObj bubble(0x41);
  bubble.SetSize(Vector4(-5, 10, 0, 0));
  // A negative width reads back as 0, while the record keeps the raw -5 in the w of its scale.
  EXPECT_EQ(0.0f, bubble.GetSize().x);
  EXPECT_EQ(10.0f, bubble.GetSize().y);
  EXPECT_EQ(-5.0f, bubble.GetRecord()->scale.w);
  RefPtr<Surface> texture = MakeSurface(8, 8);
  // Only index 0 reaches the record; a texture given for index 1 leaves it null.
  bubble.SetTexture(texture, 1);
  EXPECT_EQ(nullptr, bubble.GetRecord()->texture.Get());
  bubble.SetTexture(texture, 0);
  RefPtr<Surface> out;
  bubble.GetTexture(&out, 0);
  EXPECT_EQ(texture.Get(), out.Get());
  bubble.SetBubbleParams(Vector4(1, 2, 3, 4));
  // A new record has flags 0x01, so 0x05 means that bit 0x04 was added and the first bit kept.
  EXPECT_EQ(0x05, bubble.GetRecord()->flags);
  EXPECT_EQ(3.0f, bubble.GetRecord()->bubble_params.z);
  PanelRecord panel;
  PanelObj::SetParams(&panel, 1, 2, 3, 4);
  EXPECT_EQ(4.0f, PanelObj::GetParams(panel).w);
  EXPECT_STREQ("PanelObj", PanelObj::kTypeName);
}

TEST(BubbleObjPortTest, WithoutARendererBubblesDrawNothing) {
  BubbleObj bubble(0x41);
  Matrix4 world = Matrix4::Identity();
  DrawPass pass;
  bubble.Update(&world, 0xFFFFFFFF, &pass, 1.0f);
  EXPECT_EQ(0u, pass.sequence);
}

}  // namespace
}  // namespace qel
