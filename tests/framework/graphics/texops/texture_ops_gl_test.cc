// What each texture operation draws, on llvmpipe: known small textures in,
// levels read back.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/texops/blur.h"
#include "framework/graphics/texops/texture_ops.h"
#include "tests/framework/graphics/texops/texops_gl_fixture.h"

namespace qel {
namespace {

using test::Channel;
using test::kRendered;
using test::kWhole;
using test::Picture;
using test::Rgba;

// Runs the texture operations and the blur through real GL programs and compares the pixels read
// back with values worked out on the CPU. A drawing test uploads a small picture, draws it into an
// empty texture or onto a surface, and fetches the result with Read or Shown. The rendered flags
// of source and destination decide whether rows come back in place or turned over, so expectations
// either allow for the turn or use pictures whose rows are alike. The first two tests stop at
// compiling the programs and checking their parameters.
class TextureOpsGlTest : public test::TexopsGlFixture {};

TEST_F(TextureOpsGlTest, EveryProgramCompilesAndRegisters) {
  TextureOpsProgramSet& p = ops_->Programs();
  for (const FragmentProgramInstance* instance : p.InstancesInCreationOrder()) {
    SCOPED_TRACE(instance->GetBinding()->ProgramPath());
    ASSERT_TRUE(instance->GetRecord());
    // GL uses program id 0 for no program, so a nonzero id shows that one was really made.
    EXPECT_NE(0u, instance->GetRecord()->GetProgramId());
  }
  // The vertex program is not part of the fragment program set walked above, so it is checked by
  // itself.
  ASSERT_TRUE(ops_->VertexInstance().GetRecord());
  EXPECT_NE(0u, ops_->VertexInstance().GetRecord()->GetProgramId());
  // The samplers sit at the units the programs give.
  EXPECT_EQ(0, p.bicubic.binding.source.GetResourceIndex());
  EXPECT_EQ(1, p.bicubic.binding.table.GetResourceIndex());
  EXPECT_EQ(1, p.fliptri.binding.flip_tex.GetResourceIndex());
  EXPECT_EQ(1, p.flipquad.binding.flip_tex.GetResourceIndex());
  EXPECT_NE(nullptr, p.box_blur_n.binding.spread.GetHandle());
  EXPECT_NE(nullptr, p.box_blur_3.binding.step.GetHandle());
}

TEST_F(TextureOpsGlTest, BlurAndDepthOfFieldProgramsCompile) {
  Blur blur;
  blur.BuildLevels(Upload(Solid(64, 32, Rgba(10, 20, 30, 255))), 64, 32);
  ASSERT_TRUE(blur.UniformInstance().GetRecord());
  ASSERT_TRUE(blur.VariableInstance().GetRecord());
  EXPECT_EQ(2, blur.UniformBinding().blur_levels.GetResourceIndex());
  EXPECT_EQ(3, blur.VariableBinding().mask.GetResourceIndex());
  DobInitFpBinding init;
  DobSpreadFpBinding spread;
  DobCombineFpBinding combine;
  // The instances keep pointers to the three bindings, which are declared first so that they
  // outlive them. The units checked after the loop are read from those same bindings.
  FragmentProgramInstance instances[3] = {FragmentProgramInstance(&init),
                                          FragmentProgramInstance(&spread),
                                          FragmentProgramInstance(&combine)};
  for (FragmentProgramInstance& instance : instances) {
    SCOPED_TRACE(instance.GetBinding()->ProgramPath());
    instance.Create(context_, context_->GetPatcherRef());
    ASSERT_TRUE(instance.GetRecord());
    EXPECT_NE(0u, instance.GetRecord()->GetProgramId());
  }
  EXPECT_EQ(1, init.depth.GetResourceIndex());
  EXPECT_EQ(2, combine.dob_blurred.GetResourceIndex());
}

// A 4 x 4 picture of distinct texels.
Picture Distinct4x4() {
  // Red tells the column and green the row, so a wrong texel shows where it was read from: x = 1,
  // y = 2 gives (60, 120, 160). The largest column still leaves blue at 200 - 120 = 80, so no
  // channel leaves the byte range.
  Picture p{4, 4, {}};
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) p.words.push_back(Rgba(x * 60, y * 60, 200 - 40 * x, 255));
  }
  return p;
}

TEST_F(TextureOpsGlTest, HalfAveragesFourTexels) {
  const Picture in = Distinct4x4();
  struct Case {
    const char* name;
    uint32_t flags;
    bool turned;
  };
  // Quad A turns the picture over; between rendered textures quad B keeps it.
  const Case kCases[] = {{"uploaded into uploaded: quad A", 0, true},
                         {"rendered into rendered: quad B", kRendered, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedRef<QglTexture> dst = Empty(2, 2, c.flags);
    // Source and destination get the same flags, so the second case has both rendered and takes
    // quad B, while the first has neither and takes quad A.
    ops_->half(dst, Upload(in, c.flags), 0, kWhole, kWhole);
    const Picture out = Read(dst, 0, "texops_half");
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 2; ++x) {
        // When turned, output row 0 averages source rows 2 and 3. For x = 0 that gives red (0 + 60
        // + 0 + 60) / 4 = 30 and green (120 + 120 + 180 + 180) / 4 = 150.
        const int32_t sy = c.turned ? 1 - y : y;
        for (int ch = 0; ch < 4; ++ch) {
          const uint32_t sum =
              Channel(in.At(2 * x, 2 * sy), ch) + Channel(in.At(2 * x + 1, 2 * sy), ch) +
              Channel(in.At(2 * x, 2 * sy + 1), ch) + Channel(in.At(2 * x + 1, 2 * sy + 1), ch);
          EXPECT_NEAR(sum / 4.0, Channel(out.At(x, y), ch), 1.0) << x << "," << y << " " << ch;
        }
      }
    }
  }
}

TEST_F(TextureOpsGlTest, CopyAppliesAlphaAndPureCopyKeepsTheTexel) {
  const Picture in = Distinct4x4();
  // Source and both destinations carry the rendered flag, so quad B keeps the rows in place and
  // word i of the output can be compared with word i of the input.
  SharedRef<QglTexture> src = Upload(in, kRendered);
  SharedRef<QglTexture> copied = Empty(4, 4, kRendered);
  SharedRef<QglTexture> pure = Empty(4, 4, kRendered);
  ops_->copy(copied, src, 0, kWhole, kWhole, 0.5f);
  ops_->pureCopy(pure, src, 0, kWhole, kWhole);
  const Picture a = Read(copied, 0, "texops_copy_alpha");
  const Picture b = Read(pure, 0, "texops_pure_copy");
  for (size_t i = 0; i < in.words.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(in.words[i], b.words[i]);
    // The mask drops the alpha byte: the colour must come through unscaled, and only alpha takes
    // the 0.5. 255 * 0.5 is 127.5, which may round to either neighbour.
    EXPECT_EQ(in.words[i] & 0xFFFFFF, a.words[i] & 0xFFFFFF);
    EXPECT_NEAR(128, Channel(a.words[i], 3), 1);
  }
  // A part of the source onto a part of the target: the source's right
  // half stretched over the target's left half (turned over by quad A).
  SharedRef<QglTexture> part = Empty(4, 4);
  // The next copy covers the left half alone, so the right half is filled with zeros first;
  // otherwise the check at column 2 would read whatever the new texture held.
  ops_->pureCopy(part, Upload(Solid(4, 4, 0)), 0, kWhole, kWhole);
  ops_->copy(part, Upload(in), 0, CornerRect{0, 0, 0.5f, 1}, CornerRect{0.5f, 0, 1, 1}, 1.0f);
  const Picture c = Read(part, 0, "texops_copy_part");
  // Target columns 0 and 1 take source columns 2 and 3, and row y takes source row 3 - y. So (0,
  // 0) comes from (2, 3), and (1, 3) from (3, 0).
  EXPECT_EQ(in.At(2, 3), c.At(0, 0));
  EXPECT_EQ(in.At(3, 0), c.At(1, 3));
  EXPECT_EQ(0u, c.At(2, 0));
}

TEST_F(TextureOpsGlTest, BoxBlursOfAnImpulseAndALine) {
  Picture impulse = Solid(16, 16, 0);
  impulse.words[8 * 16 + 8] = Rgba(255, 255, 255, 255);
  // With both textures flagged as rendered, the passes between them use quad B and the impulse
  // stays at row 8. A single turn would move it to row 7.
  SharedRef<QglTexture> image = Upload(impulse, kRendered);
  SharedRef<QglTexture> scratch = Empty(16, 16, kRendered);
  ops_->boxBlur(image, scratch, 2.0f, 1.0f);
  const Picture out = Read(image, 0, "texops_box_blur_impulse");
  // 255 / 5 across, then / 5 down: a 5 x 5 block of 10.
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = std::abs(x - 8) <= 2 && std::abs(y - 8) <= 2;
      EXPECT_NEAR(inside ? 10 : 0, Channel(out.At(x, y), 0), 1) << x << "," << y;
    }
  }
  // Radius 6.25: taps -6 .. 6 weigh 1, +-7 weigh 0.25, over 13.5. A
  // vertical line keeps its height, so the row shows the weights.
  Picture line = Solid(32, 8, 0);
  for (int32_t y = 0; y < 8; ++y) {
    line.words[static_cast<size_t>(y) * 32 + 16] = Rgba(255, 255, 255, 255);
  }
  SharedRef<QglTexture> wide = Upload(line, kRendered);
  ops_->boxBlur(wide, Empty(32, 8, kRendered), 6.25f, 1.0f);
  const Picture row = Read(wide, 0, "texops_box_blur_line");
  for (int32_t x = 0; x < 32; ++x) {
    const int32_t d = std::abs(x - 16);
    // The three expected levels are about 18.9, 4.7 and 0, far enough apart for a tolerance of 1
    // to tell a full tap, a partial tap and no tap from each other.
    const double expected = d <= 6 ? 255 / 13.5 : d == 7 ? 0.25 * 255 / 13.5 : 0.0;
    EXPECT_NEAR(expected, Channel(row.At(x, 4), 0), 1.0) << x;
  }
}

// The cubic B-spline of a row of values at the centre of output texel x of
// a row `out` texels long, edges clamped.
double SplineAt(const std::vector<double>& row, int32_t out, int32_t x) {
  const auto n = static_cast<int32_t>(row.size());
  // The centre of output texel x is mapped to a position between row values. With 8 values, 32
  // outputs and x = 16, p is 16.5 / 4 - 0.5 = 3.625, so i is 3 and f is 0.625. On the step used
  // below the last two weights, 0.552 and 0.041, fall on 255 and give about 151.
  const double p = (x + 0.5) / out * n - 0.5;
  const double i = std::floor(p);
  const double f = p - i;
  // The four weights add up to 1 for f from 0 to 1, so a flat row keeps its value. At f = 0 they
  // are 1/6, 4/6, 1/6 and 0.
  const double w[4] = {std::pow(1 - f, 3) / 6, (3 * f * f * f - 6 * f * f + 4) / 6,
                       (-3 * f * f * f + 3 * f * f + 3 * f + 1) / 6, f * f * f / 6};
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    // Near the ends taps fall outside the row: for x = 0 in the case above p is -0.375 and i is
    // -1, so the taps are -2 to 1 and the first two are moved to index 0.
    const int32_t at = std::clamp(static_cast<int32_t>(i) - 1 + k, 0, n - 1);
    sum += w[k] * row[at];
  }
  return sum;
}

TEST_F(TextureOpsGlTest, BicubicOfAStepIsTheSplineCurve) {
  Picture step = Solid(8, 8, Rgba(0, 0, 0, 255));
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 4; x < 8; ++x) {
      step.words[static_cast<size_t>(y) * 8 + x] = Rgba(255, 255, 255, 255);
    }
  }
  const std::vector<double> row = {0, 0, 0, 0, 255, 255, 255, 255};
  struct Case {
    const char* name;
    bool slow;
    double tolerance;  // the table holds its weights in bytes
  };
  const Case kCases[] = {{"four fetches through the table", false, 3.0},
                         {"sixteen fetches", true, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedRef<QglTexture> src = Upload(step);
    // The wrap modes matter because the filter reads past the texture near its borders, where
    // SplineAt repeats the end value.
    src->SetWrapU(5);
    src->SetWrapV(5);
    // Neither texture is flagged as rendered, so the picture is turned over. That does not show,
    // because its rows are alike, and it also lets row 1 stand for the others.
    SharedRef<QglTexture> dst = Empty(32, 4);
    if (c.slow) {
      ops_->bicubicSlow(dst, src, 0);
    } else {
      ops_->bicubic(dst, src, 0);
    }
    const Picture out = Read(dst, 0, c.slow ? "texops_bicubic_slow" : "texops_bicubic");
    for (int32_t x = 0; x < 32; ++x) {
      EXPECT_NEAR(SplineAt(row, 32, x), Channel(out.At(x, 1), 0), c.tolerance) << x;
    }
    // Smooth: it rises monotonically across the step.
    for (int32_t x = 1; x < 32; ++x) {
      // Equal neighbours are allowed, since the curve is flat away from the step and bytes can
      // round to the same value.
      EXPECT_GE(Channel(out.At(x, 1), 0), Channel(out.At(x - 1, 1), 0));
    }
  }
}

TEST_F(TextureOpsGlTest, GridNormalsLeanAwayFromTheRise) {
  // Heights rise to the right: normals lean to -x and stay level in y.
  Picture ramp{8, 8, {}};
  for (int32_t y = 0; y < 8; ++y) {
    // The height is in red and grows by 32 a column, from 0 to 224. Rows are alike, so the turn by
    // quad A leaves the expected y slope at zero.
    for (int32_t x = 0; x < 8; ++x) ramp.words.push_back(Rgba(x * 32, 0, 0, 255));
  }
  SharedRef<QglTexture> dst = Empty(8, 8);
  ops_->gridNormal8(dst, Upload(ramp), 0, 0);
  const Picture out = Read(dst, 0, "texops_grid_normal");
  const uint32_t n = out.At(4, 4);
  // Signed components are stored around the middle of the byte range: below 128 is negative, near
  // 128 is zero, above it positive. Alpha carries the height itself, 128 in column 4.
  EXPECT_LT(Channel(n, 0), 128);
  EXPECT_NEAR(128, Channel(n, 1), 1);
  EXPECT_GT(Channel(n, 2), 128);
  EXPECT_NEAR(4 * 32, Channel(n, 3), 1);
}

TEST_F(TextureOpsGlTest, FliptriOfAFlatTextureIsTheTexture) {
  const uint32_t grey = Rgba(90, 120, 150, 255);
  SharedRef<QglTexture> dst = Empty(16, 16);
  ops_->fliptri(dst, Upload(Solid(16, 16, grey)), 0, 0.5f);
  const Picture out = Read(dst, 0, "texops_fliptri");
  for (uint32_t word : out.words) {
    // Wherever the operation samples a flat texture it reads the same colour, so a difference here
    // would mean that its weights do not add up to 1.
    for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(Channel(grey, ch), Channel(word, ch), 1);
  }
}

TEST_F(TextureOpsGlTest, DrawBlurShowsTheLevelItsAmountSelects) {
  Blur blur;
  blur.BuildLevels(Upload(Solid(512, 512, Rgba(0, 0, 0, 255))), 512, 512);
  const SharedRef<QglTexture>& blurred = blur.GetBlurredTexture();
  ASSERT_EQ(256, blurred->GetWidth());
  ASSERT_EQ(4u, blurred->GetLevelCount());
  EXPECT_FLOAT_EQ(1.0f, blur.destination_rect.x1);
  // Each mip its own colour.
  const uint32_t colours[4] = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255),
                               Rgba(255, 255, 0, 255)};
  for (uint32_t j = 0; j < 4; ++j) {
    // The level argument names a level of the destination, as the uploaded source has just one.
    // The 8 x 8 colour is stretched over the whole level.
    ops_->copy(blurred, Upload(Solid(8, 8, colours[j])), static_cast<int32_t>(j), kWhole, kWhole,
               1.0f);
  }
  struct Case {
    const char* name;
    float amount;
    uint32_t level;
  };
  // With four levels the one shown is the amount times 4: 0.25 gives 1, 0.5 gives 2 and 0.75 gives
  // 3.
  const Case kCases[] = {{"amount 0.25: level 1, partly opaque", 0.25f, 1},
                         {"amount 0.5: level 2, opaque", 0.5f, 2},
                         {"amount 0.75: level 3", 0.75f, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SurfaceRenderTarget* target = Target(256, 256);
    blur.Draw(c.amount);
    const Picture out = Shown(target, "texops_draw_blur");
    // The target starts out black, so blending leaves the level's colour times alpha. The second
    // point, near a corner, shows that the quad reaches the edges and not just the centre.
    const float alpha = Blur::LookOf(4, c.amount).alpha;
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(Channel(colours[c.level], ch) * alpha, Channel(out.At(128, 128), ch), 2.0) << ch;
      EXPECT_NEAR(Channel(colours[c.level], ch) * alpha, Channel(out.At(3, 250), ch), 2.0) << ch;
    }
  }
  // Amount 0 shows nothing of it.
  SurfaceRenderTarget* target = Target(64, 64);
  blur.Draw(0.0f);
  EXPECT_EQ(0u, Shown(target, "texops_draw_blur_none").At(32, 32) & 0xFFFFFF);
}

}  // namespace
}  // namespace qel
