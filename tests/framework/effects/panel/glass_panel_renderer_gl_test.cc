// The panel renderer drawing for real on the GPU stand-in (llvmpipe): a
// bubble and a panel queued through the renderer and replayed over a
// uniform background, read back and compared pixel by pixel, with what
// the test works out itself from the mesh, the record and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/params/objects/panel_vertex_functions.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "tests/framework/effects/panel/panel_renderer_start.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Near;

constexpr int16_t kW = 128;
constexpr int16_t kH = 128;

// A quaternion (x, y, z, w) of `degrees` about the unit axis.
Vector4 Turn(float x, float y, float z, float degrees) {
  const float half = degrees * 3.14159265f / 360.0f;
  const float s = std::sin(half);
  return Vector4(x * s, y * s, z * s, std::cos(half));
}

class GlassPanelRendererGlTest : public test::GlFrameTest {
 protected:
  // The context gets its default textures the way the system's start-up
  // gives them: without them an untextured bubble would sample whatever
  // texture its units held before.
  static void SetUpTestSuite() {
    SetDefaultTextureMakers(&CreateSolidColorTexture, &CreateNoiseTexture);
    test::StartGlContext();
  }
  static void TearDownTestSuite() {
    test::StopGlContext();
    SetDefaultTextureMakers(nullptr, nullptr);
  }
  void SetUp() override {
    GlFrameTest::SetUp();
    start_.Start();
  }
  void TearDown() override {
    context_->SetCullMode(0);
    start_.Stop();
    GlFrameTest::TearDown();
  }

  static BubbleDrawRecord Bubble(float alpha, float fill) {
    BubbleDrawRecord r;
    r.size = Vector4(400, 400, 400, 0);
    r.rotation = Vector4(0, 0, 0, 1);
    r.position = Vector4(0, 0, 0, 1);
    r.color = Vector4(0.2f, 0.8f, 0.4f, alpha);
    r.fill = fill;
    return r;
  }
  // Clears to the background, replays `state` and reads the frame back.
  template <typename Queue>
  std::vector<uint32_t> Frame(RenderState* state, const char* name, const Queue& queue) {
    Surface* target = Target(kW, kH);
    ClearTo(kBackground[0], kBackground[1], kBackground[2], 1);
    queue();
    state->state = EffectSceneLists::kActive;
    state->Replay(1);
    return Pixels(target, name);
  }
  std::vector<uint32_t> DrawBubble(const BubbleDrawRecord& record, const char* name) {
    return Frame(renderer_->OpaqueState(), name, [this, record] {
      BubbleDrawRecord r = record;
      renderer_->QueueBubbleKind(&r, 0, nullptr);
    });
  }
  // Opaque bubbles shaded by their image alone: no light, highlight,
  // environment or back colour, so a pixel shows the texel drawn there.
  void ImageOnlyBubbles() {
    MaterialValues* m = renderer_->MaterialFor(GlassPanelRenderer::kBubbleOpaque);
    for (PsetsFloat* value : {&m->diffuse_coeff, &m->specular_coeff, &m->fresnel_front,
                              &m->fresnel_coeff, &m->second_reflection}) {
      value->SetClamped(0.0f);
    }
    ShadowValues* shadow = renderer_->Shadow();
    shadow->back_color_end.SetClamped(shadow->back_color_begin.Value());
  }
  uint32_t Background() const { return test::Rgba(64, 32, 128, 255); }

  static constexpr float kBackground[3] = {64.0f / 255, 32.0f / 255, 128.0f / 255};
  test::PanelRendererStart start_;
  SharedRef<EffectSceneLists>& lists_ = start_.lists;
  SharedRef<GlassPanelRenderer>& renderer_ = start_.renderer;
};

// The pixels that differ from the background.
std::vector<bool> Changed(const std::vector<uint32_t>& p, uint32_t background) {
  std::vector<bool> out(p.size());
  for (size_t i = 0; i < p.size(); ++i) out[i] = !Near(background, p[i], 2);
  return out;
}
int32_t Count(const std::vector<bool>& v) {
  return static_cast<int32_t>(std::count(v.begin(), v.end(), true));
}

// The bubble mesh as projected here: each vertex's profile point turned
// round the axis, scaled by half the record's size, turned by its rotation
// and moved to its position, then through the camera's view projection onto
// a w x h frame whose first row is the top.
class ProjectedBubble {
 public:
  ProjectedBubble(const BubbleMesh& mesh, const BubbleDrawRecord& r, const EffectCamera& camera,
                  int32_t w, int32_t h)
      : columns_(static_cast<int32_t>(mesh.mesh.columns)),
        rows_(static_cast<int32_t>(mesh.mesh.rows)),
        w_(w),
        h_(h),
        centre_(r.position),
        eye_(camera.EyePosition()) {
    const auto* vertices = static_cast<const BubbleVertex*>(mesh.mesh.VertexData());
    Matrix4 turn;
    Matrix4::FromQuaternion(turn,
                            Quaternion(r.rotation.x, r.rotation.y, r.rotation.z, r.rotation.w));
    const Matrix4 view_projection = camera.ViewProjection();
    for (int32_t i = 0; vertices != nullptr && i < columns_ * rows_; ++i) {
      const BubbleVertex& v = vertices[i];
      const Vector4 local(v.px * v.cos_theta * r.size.x / 2, v.py * r.size.y / 2,
                          -v.px * v.sin_theta * r.size.z / 2, 0);
      const Vector4 turned = turn * local;
      world_.emplace_back(turned.x + r.position.x, turned.y + r.position.y,
                          turned.z + r.position.z, 1);
      const Vector4 clip = view_projection * world_.back();
      screen_.emplace_back((clip.x / clip.w + 1) * static_cast<float>(w) / 2,
                           (1 - clip.y / clip.w) * static_cast<float>(h) / 2);
    }
  }
  int32_t Bands() const { return rows_ - 1; }

  // The pixels whose centres fall inside a grid quad of the bands
  // [first, last); with `facing` only the quads that face the eye.
  std::vector<bool> Cover(int32_t first, int32_t last, bool facing) const {
    std::vector<bool> inside(static_cast<size_t>(w_) * h_, false);
    for (int32_t j = first; !screen_.empty() && j < last; ++j) {
      for (int32_t i = 0; i + 1 < columns_; ++i) {
        const int32_t q[4] = {j * columns_ + i, j * columns_ + i + 1, (j + 1) * columns_ + i,
                              (j + 1) * columns_ + i + 1};
        if (facing && !FacesTheEye(q)) continue;
        // A grid quad is planar, so either diagonal covers the same pixels.
        Fill(q[0], q[2], q[1], &inside);
        Fill(q[1], q[2], q[3], &inside);
      }
    }
    return inside;
  }
  std::vector<bool> Outline() const { return Cover(0, Bands(), false); }

 private:
  // The quad's plane turned outwards (away from the centre of the convex
  // bubble) has the eye on its outer side.
  bool FacesTheEye(const int32_t q[4]) const {
    const Vector4& a = world_[static_cast<size_t>(q[0])];
    const Vector4& b = world_[static_cast<size_t>(q[1])];
    const Vector4& c = world_[static_cast<size_t>(q[2])];
    const Vector4& d = world_[static_cast<size_t>(q[3])];
    // The diagonals stay apart when an edge of the quad shrinks to a pole.
    Vector4 normal = Cross(d - a, c - b);
    const Vector4 middle((a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4,
                         (a.z + b.z + c.z + d.z) / 4, 1);
    if (Dot3(normal, middle - centre_) < 0) normal = -normal;
    return Dot3(normal, eye_ - middle) > 0;
  }
  void Fill(int32_t ia, int32_t ib, int32_t ic, std::vector<bool>* inside) const {
    const auto& a = screen_[static_cast<size_t>(ia)];
    const auto& b = screen_[static_cast<size_t>(ib)];
    const auto& c = screen_[static_cast<size_t>(ic)];
    const auto edge = [](const std::pair<float, float>& p, const std::pair<float, float>& q,
                         float x, float y) {
      return (q.first - p.first) * (y - p.second) - (q.second - p.second) * (x - p.first);
    };
    const float area = edge(a, b, c.first, c.second);
    if (area == 0.0f) return;
    const auto low = [](float u, float v, float t) {
      return static_cast<int32_t>(std::floor(std::min({u, v, t})));
    };
    const auto high = [](float u, float v, float t) {
      return static_cast<int32_t>(std::ceil(std::max({u, v, t})));
    };
    const int32_t x0 = std::max(0, low(a.first, b.first, c.first));
    const int32_t x1 = std::min(w_ - 1, high(a.first, b.first, c.first));
    const int32_t y0 = std::max(0, low(a.second, b.second, c.second));
    const int32_t y1 = std::min(h_ - 1, high(a.second, b.second, c.second));
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        if (edge(a, b, px, py) / area >= 0 && edge(b, c, px, py) / area >= 0 &&
            edge(c, a, px, py) / area >= 0) {
          (*inside)[static_cast<size_t>(y) * w_ + x] = true;
        }
      }
    }
  }

  int32_t columns_, rows_, w_, h_;
  Vector4 centre_, eye_;
  std::vector<Vector4> world_;
  std::vector<std::pair<float, float>> screen_;
};

TEST_F(GlassPanelRendererGlTest, OpaqueBubbleChangesThePixelsOfItsProjectedOutline) {
  struct Case {
    const char* name;
    Vector4 position;
    Vector4 size;
    Vector4 rotation;
  };
  const Case cases[] = {
      {"panel_bubble_centre", Vector4(0, 0, 0, 1), Vector4(400, 400, 400, 0), Vector4(0, 0, 0, 1)},
      {"panel_bubble_up_right", Vector4(180, 120, 0, 1), Vector4(300, 500, 300, 0),
       Vector4(0, 0, 0, 1)},
      {"panel_bubble_tilted", Vector4(-120, -60, 100, 1), Vector4(360, 360, 360, 0),
       Turn(0.6f, 0, 0.8f, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BubbleDrawRecord r = Bubble(1.0f, 1.0f);
    r.position = c.position;
    r.size = c.size;
    r.rotation = c.rotation;
    const std::vector<bool> changed = Changed(DrawBubble(r, c.name), Background());
    const std::vector<bool> outline =
        ProjectedBubble(renderer_->BubbleMeshAt(0), r, *start_.camera, kW, kH).Outline();
    const int32_t expected = Count(outline);
    ASSERT_GT(expected, 200) << "the projected bubble is too small to measure";
    EXPECT_LE(std::abs(Count(changed) - expected) * 100, expected * 3)
        << Count(changed) << " pixels changed, " << expected << " inside the outline";
    for (size_t i = 0; i < changed.size(); ++i) {
      if (changed[i]) {
        EXPECT_TRUE(outline[i]) << "pixel " << i % kW << "," << i / kW << " outside the outline";
      }
    }
  }
}

TEST_F(GlassPanelRendererGlTest, HalfAlphaBubbleIsHalfTheOpaqueOnePlusHalfTheBackground) {
  const std::vector<uint32_t> opaque = DrawBubble(Bubble(1.0f, 1.0f), "panel_bubble_opaque");
  const std::vector<bool> inside = Changed(opaque, Background());
  ASSERT_GT(Count(inside), 0) << "the bubble drew nothing";
  const std::vector<uint32_t> half = DrawBubble(Bubble(0.5f, 1.0f), "panel_bubble_half");
  for (size_t i = 0; i < half.size(); ++i) {
    if (!inside[i]) {
      ASSERT_TRUE(Near(Background(), half[i])) << "pixel " << i << " outside the outline";
      continue;
    }
    uint32_t want = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t a = (opaque[i] >> shift) & 0xFF;
      const uint32_t b = (Background() >> shift) & 0xFF;
      want |= ((a + b + 1) / 2) << shift;
    }
    ASSERT_TRUE(Near(want, half[i] | 0xFF000000u)) << "pixel " << i % kW << "," << i / kW;
  }
}

TEST_F(GlassPanelRendererGlTest, HalfFillLeavesTheLowerHalfOfTheOutline) {
  const std::vector<bool> inside =
      Changed(DrawBubble(Bubble(1.0f, 1.0f), "panel_bubble_whole"), Background());
  const int32_t covered = Count(inside);
  ASSERT_GT(covered, 0) << "the bubble drew nothing";
  const std::vector<bool> filled =
      Changed(DrawBubble(Bubble(1.0f, 0.5f), "panel_bubble_fill"), Background());
  const int32_t part = Count(filled);
  EXPECT_GT(part, covered / 5);
  EXPECT_LT(part, covered * 4 / 5);
  int32_t top = kH, bottom = -1;
  for (size_t i = 0; i < inside.size(); ++i) {
    if (!inside[i]) continue;
    top = std::min(top, static_cast<int32_t>(i / kW));
    bottom = std::max(bottom, static_cast<int32_t>(i / kW));
  }
  const int32_t middle = (top + bottom + 1) / 2;
  for (size_t i = 0; i < filled.size(); ++i) {
    if (!filled[i]) continue;
    ASSERT_TRUE(inside[i]) << "pixel " << i << " outside the outline";
    ASSERT_LE(static_cast<int32_t>(i / kW), middle) << "pixel " << i << " in the lower half";
  }
}

// Every band between two profile rows shows where it faces the eye: the
// bubble's image has one colour per band (its v runs down the profile),
// and the bubble is seen tilted towards the eye from above and from below,
// so that between the two views every band faces the eye somewhere. A band
// wound the other way would be culled there (and its far side show through
// elsewhere).
TEST_F(GlassPanelRendererGlTest, EveryRowStripOfTheBubbleCoversPixels) {
  ImageOnlyBubbles();
  const BubbleMesh& mesh = renderer_->BubbleMeshAt(0);
  const auto bands = static_cast<int16_t>(mesh.mesh.rows - 1);
  ASSERT_EQ(18, bands);
  const auto band_colour = [](int32_t band) {
    return test::Rgba(static_cast<uint8_t>(10 + band * 14), static_cast<uint8_t>(250 - band * 14),
                      200, 255);
  };
  Surface* image = Image(4, bands, [&](int16_t, int16_t y) { return band_colour(y); });
  std::vector<int32_t> shown(static_cast<size_t>(bands), 0);
  for (const float tilt : {60.0f, -60.0f}) {
    BubbleDrawRecord r = Bubble(1.0f, 1.0f);
    r.size = Vector4(700, 700, 700, 0);
    r.rotation = Turn(1, 0, 0, tilt);
    r.texture.Set(nullptr, image);
    const std::vector<uint32_t> p =
        DrawBubble(r, tilt > 0 ? "panel_bands_top" : "panel_bands_bottom");
    const ProjectedBubble projected(mesh, r, *start_.camera, kW, kH);
    for (int32_t band = 0; band < bands; ++band) {
      const std::vector<bool> where = projected.Cover(band, band + 1, true);
      int32_t expected = 0, matching = 0;
      for (size_t i = 0; i < p.size(); ++i) {
        if (!where[i]) continue;
        ++expected;
        if (Near(band_colour(band), p[i], 3)) ++matching;
      }
      // The band's own colour on most of the pixels it should cover (its
      // edges may go to a neighbour).
      if (expected >= 4) {
        EXPECT_GE(matching * 2, expected) << "band " << band << " at tilt " << tilt;
      }
      shown[static_cast<size_t>(band)] += matching;
    }
  }
  for (int32_t band = 0; band < bands; ++band) {
    EXPECT_GT(shown[static_cast<size_t>(band)], 0) << "band " << band << " covers no pixel";
  }
}

TEST_F(GlassPanelRendererGlTest, PanelRimAndTopCoverItsRectangle) {
  const std::vector<uint32_t> p = Frame(renderer_->PanelState(), "panel_plate", [this] {
    PanelDrawRecord r;
    r.size = Vector4(400, 200, 16, 0);
    r.border[0] = r.border[1] = 40;
    r.rotation = Vector4(0, 0, 0, 1);
    r.position = Vector4(0, 0, 0, 1);
    r.color = Vector4(0.9f, 0.5f, 0.1f, 1);
    renderer_->QueuePanel(r, 0, GlassPanelRenderer::kPanel);
  });
  const std::vector<bool> drawn = Changed(p, Background());
  ASSERT_GT(Count(drawn), 0) << "the panel drew nothing";
  // Its bounding rectangle is covered without a hole between rim and top.
  int32_t x0 = kW, x1 = -1, y0 = kH, y1 = -1;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      if (!drawn[static_cast<size_t>(y) * kW + x]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  for (int32_t y = y0 + 2; y <= y1 - 2; ++y) {
    for (int32_t x = x0 + 2; x <= x1 - 2; ++x) {
      ASSERT_TRUE(drawn[static_cast<size_t>(y) * kW + x]) << "hole at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace qel
