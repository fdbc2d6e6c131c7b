// The blend field of a draw object's render-state word on the GPU: a plane
// of one colour at half alpha over a known background gives the pixels that
// the blend equation and factors of each mode make.
#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"

namespace qel {
namespace {

using test::Near;
using test::Rgba;

// The background: (0.2, 0.4, 0.6) at alpha 0.6, bytes (51, 102, 153, 153).
constexpr float kBackground[4] = {0.2f, 0.4f, 0.6f, 0.6f};
// The widget's colour word (80, 40, 200) handed with alpha 0.5.
constexpr uint32_t kSourceWord = 0xFFC82850;
constexpr float kSourceAlpha = 0.5f;

struct BlendCase {
  uint32_t blend;
  uint32_t expected;
  const char* name;
};

// With s = (80, 40, 200), a = 0.5, d = (51, 102, 153), da = 0.6:
const BlendCase kBlendCases[] = {
    // Off: the source as it is, its alpha included.
    {0, Rgba(80, 40, 200, 128), "off"},
    // Alpha: s a + d (1 - a); alpha a + da (1 - a).
    {1, Rgba(66, 71, 177, 204), "alpha"},
    // Additive: d + s a; the destination's alpha stays.
    {2, Rgba(91, 122, 253, 153), "additive"},
    // Subtractive: d - s a; the destination's alpha stays.
    {3, Rgba(11, 82, 53, 153), "subtractive"},
    // Premultiplied: s + d (1 - a), blue saturating; alpha as mode 1.
    {15, Rgba(106, 91, 255, 204), "premultiplied"},
};

class BlendGlTest : public test::DrawObjGlTest,
                    public testing::WithParamInterface<BlendCase> {};

TEST_P(BlendGlTest, APlaneAtHalfAlphaOverTheBackground) {
  const BlendCase& c = GetParam();
  Surface* target = Screen(16, 16, kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
  PlaneObj plane(c.blend);
  plane.SetSize(Vector4(8, 16, 0, 0));
  plane.SetPos(Vector4(-4, 0, 0, 0));  // the left half
  DrawFrame({&plane}, kSourceWord, kSourceAlpha);
  const std::vector<uint32_t> p = Pixels(target, std::string("drawobj_blend_") + c.name);
  for (int y : {0, 7, 15}) {
    EXPECT_TRUE(Near(c.expected, At(p, 16, 0, y))) << "y " << y;
    EXPECT_TRUE(Near(c.expected, At(p, 16, 7, y))) << "y " << y;
    EXPECT_TRUE(Near(Rgba(51, 102, 153, 153), At(p, 16, 8, y))) << "the right half is untouched";
  }
  context_->Disable(0);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendGlTest, testing::ValuesIn(kBlendCases),
                         [](const testing::TestParamInfo<BlendCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qel
