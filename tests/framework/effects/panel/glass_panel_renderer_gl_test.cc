// The panel renderer drawing for real on the GPU stand-in (llvmpipe): a
// bubble and a panel queued through the renderer and replayed over a
// uniform background, read back and compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "tests/framework/effects/panel/panel_renderer_start.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Near;

constexpr int16_t kW = 96;
constexpr int16_t kH = 96;

class GlassPanelRendererGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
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
  int32_t n = 0;
  for (bool b : v) n += b ? 1 : 0;
  return n;
}

TEST_F(GlassPanelRendererGlTest, BubbleCoversItsOutlineAndBlendsAndFillsByHalves) {
  const auto draw = [this](float alpha, float fill, const char* name) {
    return Frame(renderer_->OpaqueState(), name, [this, alpha, fill] {
      BubbleDrawRecord r = Bubble(alpha, fill);
      renderer_->QueueBubbleKind(&r, 0, nullptr);
    });
  };
  const std::vector<uint32_t> opaque = draw(1.0f, 1.0f, "panel_bubble_opaque");
  const std::vector<bool> inside = Changed(opaque, Background());
  const int32_t covered = Count(inside);
  ASSERT_GT(covered, 0) << "the bubble drew nothing";
  ASSERT_LT(covered, kW * kH) << "the bubble covers the whole frame";
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{0, kH - 1},
                             std::pair{kW - 1, kH - 1}}) {
    EXPECT_FALSE(inside[static_cast<size_t>(y) * kW + x]) << "corner " << x << "," << y;
  }

  // Half the opaque bubble plus half the background wherever it drew. A few
  // pixels on the bubble's widest row (where the front and back halves of
  // the profile meet edge-on) come out up to a dozen levels off, so those
  // get a looser bound and may be at most 3% of the outline.
  const std::vector<uint32_t> half = draw(0.5f, 1.0f, "panel_bubble_half");
  int32_t blended = 0;
  int32_t loose = 0;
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
    if (!Near(want, half[i] | 0xFF000000u)) {
      ASSERT_TRUE(Near(want, half[i] | 0xFF000000u, 12)) << "pixel " << i;
      ++loose;
    }
    ++blended;
  }
  EXPECT_EQ(covered, blended);
  EXPECT_LE(loose * 100, covered * 3);

  // Half the rows of the mesh: some of the outline and nothing outside it.
  const std::vector<bool> filled = Changed(draw(1.0f, 0.5f, "panel_bubble_fill"), Background());
  const int32_t part = Count(filled);
  EXPECT_GT(part, covered / 5);
  EXPECT_LT(part, covered * 4 / 5);
  // The lower half of the outline (memory row 0 is the top) stays as it was.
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
