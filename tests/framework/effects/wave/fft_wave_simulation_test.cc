// The FFT wave simulation on the recording GPU device: its random table,
// spectrum, amplitudes, rotors, evolution and texels.
#include "framework/effects/wave/fft_wave_simulation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "framework/effects/wave/effect_random.h"
#include "framework/effects/wave/fft_2d.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

constexpr float kPi = 3.1415927f;

// Fixture that restarts the random generator for each test. The generator's state is shared by all
// simulations, so without the reset a table would depend on the tests that ran earlier.
class FFTWaveSimulationTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    EffectRandom::Reset();
  }
};

// The generator's results as the C library's rand() gives them.
std::vector<int32_t> Results(int count) {
  std::vector<int32_t> out;
  uint32_t state = 1;
  for (int i = 0; i < count; ++i) {
    // The state wraps modulo 2^32 and a result is its bits 16 to 30, so from 0 to 32767. From
    // state 1 the first state is 1103527590, whose upper half is 16838.
    state = state * 1103515245u + 12345u;
    out.push_back(static_cast<int32_t>((state >> 16) & 0x7FFF));
  }
  return out;
}

TEST(EffectRandomTest, IsTheLinearCongruentialGeneratorFromOne) {
  EffectRandom::Reset();
  const std::vector<int32_t> want = Results(5);
  for (int32_t r : want) EXPECT_EQ(r, EffectRandom::Next());
  EXPECT_EQ(16838, want[0]);
  EffectRandom::Reset();
  EXPECT_EQ(1u, EffectRandom::State());
}

TEST(FFTWaveMathTest, RandomValuesSpanMinusOneToJustBelowOne) {
  // A result is reduced modulo 2056 and mapped by 2 * r / 2056 - 1. So 2056 gives -1 again like 0,
  // 2055 gives 4110 / 2056 - 1, and 1 itself is not reached.
  EXPECT_EQ(-1.0f, WaveRandomValue(0));
  EXPECT_EQ(-1.0f, WaveRandomValue(2056));
  EXPECT_FLOAT_EQ(0.99902724f, WaveRandomValue(2055));
  EXPECT_FLOAT_EQ(2.0f * 1028 / 2056 - 1, WaveRandomValue(1028));
}

TEST(FFTWaveMathTest, TheExponentialApproximation) {
  for (float x : {0.0f, -1.0f, 1.0f, -17.98f, -20.0f, -45.5f, -87.0f, 10.0f}) {
    SCOPED_TRACE(x);
    // The ratio makes the bound relative, which matters at -87, where the true value is about
    // 1.6e-38 and an absolute bound would accept 0.
    EXPECT_NEAR(1.0, WaveExp(x) / std::exp(double(x)), 1e-4);
  }
  EXPECT_EQ(0.0f, WaveExp(-200.0f)) << "the exponent field would go below 0";
  EXPECT_EQ(0.0f, WaveExp(-1000.0f)) << "n < -255";
}

TEST(FFTWaveMathTest, TheSpectrumIsZeroAtTheOriginAndAcrossTheWind) {
  // The square of wind speed squared over gravity, here about 22.94 squared, or 526.
  const float l2 = std::pow(15.0f * 15.0f / 9.81f, 2.0f);
  EXPECT_EQ(0.0f, WaveSpectrum(Vector2(0, 0), Vector2(1, 0), l2, -17.98f));
  // This wave vector stands at right angles to the wind, so the dot product, and with it the
  // squared cosine, is 0.
  EXPECT_EQ(0.0f, WaveSpectrum(Vector2(0, 0.5f), Vector2(1, 0), l2, -17.98f));
  const float along = WaveSpectrum(Vector2(0.1f, 0), Vector2(1, 0), l2, -17.98f);
  const float against = WaveSpectrum(Vector2(-0.1f, 0), Vector2(1, 0), l2, -17.98f);
  EXPECT_GT(along, 0.0f);
  EXPECT_EQ(along, against) << "the squared cosine makes both ways equal";
  // The vector (0.1, 0) has a squared length of 0.01 and lies along the wind, so the cosine drops
  // out. What is left is exp(logA - 1 / (k2 * l2)) / k2^2; logA is added inside the exponent, so
  // it is the logarithm of a factor.
  const double k2 = 0.01;
  EXPECT_NEAR(std::exp(-17.98 - 1 / (k2 * l2)) / (k2 * k2), along, along * 1e-3);
}

TEST(FFTWaveMathTest, HalfConversions) {
  struct Case {
    float value;
    uint16_t nearest, truncated;
  };
  // 65504 is the largest finite half. Above it the two conversions part: for 1e6 rounding gives
  // infinity, 0x7C00, while truncation keeps the top ten mantissa bits beside the full exponent.
  const Case kCases[] = {
      {0.0f, 0x0000, 0x0000},   {0.5f, 0x3800, 0x3800},   {1.0f, 0x3C00, 0x3C00},
      {-2.0f, 0xC000, 0xC000},  {65504.0f, 0x7BFF, 0x7BFF},
      // 1 + 2^-11 + 2^-12 rounds up, truncation keeps the top ten bits.
      {1.0f + 0.00048828125f + 0.000244140625f, 0x3C01, 0x3C00},
      {1e-10f, 0x0000, 0x0000}, {1e6f, 0x7C00, 0x7C00 | (std::bit_cast<uint32_t>(1e6f) >> 13 & 0x3FF)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.nearest, HalfRoundNearest(c.value));
    EXPECT_EQ(c.truncated, HalfTruncate(c.value));
  }
  EXPECT_EQ(0u, HalfTruncate(-0.0f)) << "a negative half exponent drops the sign too";
}

TEST_F(FFTWaveSimulationTest, InitDrawsTheRandomTableAndMakesTheHeightTexture) {
  FFTWaveSimulation sim("WaveInstance");
  EXPECT_EQ(0, sim.Columns());
  ASSERT_TRUE(sim.Init(32, 32));
  // Two results go to each of the 1024 cells, the real part first, so the order of drawing is part
  // of what is checked.
  const std::vector<int32_t> r = Results(2048);
  for (int c = 0; c < 1024; ++c) {
    ASSERT_EQ(WaveRandomValue(r[2 * c]), sim.Random()[c].re) << c;
    ASSERT_EQ(WaveRandomValue(r[2 * c + 1]), sim.Random()[c].im) << c;
  }
  // This takes the 2049th result, which comes next only if Init drew neither more nor fewer than
  // 2048.
  EXPECT_EQ(Results(2049).back(), EffectRandom::Next()) << "exactly 2048 results were taken";
  const WaveHeightDescription& d = sim.Description();
  EXPECT_EQ(32u, d.width);
  EXPECT_EQ(32u, d.height);
  EXPECT_EQ(102u, d.format);
  EXPECT_EQ(0u, d.spare);
  ASSERT_TRUE(sim.HeightTexture());
  EXPECT_EQ(102, sim.HeightTexture()->GetFormat());
  EXPECT_EQ(32, sim.HeightTexture()->GetWidth());
  EXPECT_EQ("WaveInstance", std::string(sim.Name().CStr()));
}

// The generator is not reset between the two Inits, so the second table starts where the first one
// stopped and the amplitudes differ.
TEST_F(FFTWaveSimulationTest, ASecondSimulationTakesTheNextResults) {
  FFTWaveSimulation first("a");
  FFTWaveSimulation second("b");
  ASSERT_TRUE(first.Init(32, 32));
  ASSERT_TRUE(second.Init(32, 32));
  int same = 0;
  for (int c = 0; c < 1024; ++c) same += first.H0()[c] == second.H0()[c] ? 1 : 0;
  EXPECT_LT(same, 40) << "only the cells of amplitude 0 agree";
}

TEST_F(FFTWaveSimulationTest, AmplitudesFollowTheSpectrumWithTheAxesAsGiven) {
  FFTWaveSimulation sim("w");
  ASSERT_TRUE(sim.Init(32, 32));
  const FFTWaveParams& p = sim.Params();
  const float l = p.wind_speed * p.wind_speed / p.gravity;
  const Vector2 wind(std::cos(p.wind_dir), std::sin(p.wind_dir));
  EXPECT_TRUE(sim.H0()[0] == WaveComplex{}) << "k = (0, 0)";
  // The pairs are (row, column). Row 31 shows that an index is used as it stands and is not folded
  // back to a negative frequency.
  for (auto [m, n] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 5}, std::pair{31, 2}}) {
    SCOPED_TRACE(testing::Message() << "row " << m << " column " << n);
    // The column gives x in steps of pi / patch_size, and the row gives y in steps of twice that.
    // The rotor test below expects the opposite pairing.
    const Vector2 k(kPi * n / p.patch_size, 2 * kPi * m / p.patch_size);
    const float root = std::sqrt(WaveSpectrum(k, wind, l * l, p.logA));
    const int c = m * 32 + n;
    // An amplitude is the cell's random pair times the root of the spectrum, over the square root
    // of two.
    EXPECT_NEAR(sim.Random()[c].re * root * 0.70710677f, sim.H0()[c].re, 1e-9);
    EXPECT_NEAR(sim.Random()[c].im * root * 0.70710677f, sim.H0()[c].im, 1e-9);
  }
  // H0Work starts as a copy of H0; the update test reads its amplitudes from H0Work.
  for (int c = 0; c < 1024; ++c) ASSERT_TRUE(sim.H0()[c] == sim.H0Work()[c]);
}

TEST_F(FFTWaveSimulationTest, RotorsSwapTheAxesAndStartAtOne) {
  FFTWaveSimulation sim("w");
  ASSERT_TRUE(sim.Init(32, 32));
  // Cell 0 has k = 0, so its angle is 0 and its step leaves the rotor where it is.
  EXPECT_TRUE(sim.Phasors()[0].step == (WaveComplex{1.0f, 0.0f}));
  for (auto [m, n] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{7, 9}}) {
    SCOPED_TRACE(testing::Message() << "row " << m << " column " << n);
    // Here the row gives x and the column gives y, still with pi for x and 2 pi for y. The angle
    // of one step grows with the root of gravity times the length of k.
    const float kx = kPi * m / 100.0f;
    const float ky = 2 * kPi * n / 100.0f;
    const float theta = std::sqrt(9.81f * std::sqrt(kx * kx + ky * ky)) * 0.025f * 0.15f;
    const WavePhasor& ph = sim.Phasors()[m * 32 + n];
    EXPECT_TRUE(ph.rotor == (WaveComplex{1.0f, 0.0f}));
    EXPECT_NEAR(std::cos(theta), ph.step.re, 1e-6);
    EXPECT_NEAR(std::sin(theta), ph.step.im, 1e-6);
  }
  // Cell 1 is row 0, column 1 and cell 32 is row 1, column 0. Their k differ by a factor of two,
  // so equal steps would mean the axis scales were lost.
  EXPECT_NE(sim.Phasors()[1].step.im, sim.Phasors()[32].step.im);
}

TEST_F(FFTWaveSimulationTest, UpdateEvolvesAgainstTheMirroredRowAndAdvancesEveryRotor) {
  FFTWaveSimulation sim("w");
  ASSERT_TRUE(sim.Init(32, 32));
  sim.Update();
  const WaveComplex* h0 = sim.H0Work();
  for (auto [j, i] : {std::pair{0, 3}, std::pair{15, 4}, std::pair{31, 0}}) {
    SCOPED_TRACE(testing::Message() << "row " << j << " column " << i);
    const WaveComplex a = h0[j * 32 + i];
    // The partner is the same column of row 31 - j, so row 0 pairs with row 31 and row 15 with row
    // 16. The column is not mirrored.
    const WaveComplex b = h0[(31 - j) * 32 + i];
    // First update: R is still (1, 0).
    EXPECT_TRUE(sim.Spectrum()[j * 32 + i] == (WaveComplex{a.re - b.re, a.im + b.im}));
    const WavePhasor& ph = sim.Phasors()[j * 32 + i];
    // The rotor is advanced within the update, after its old value went into the spectrum. One
    // times the step is the step itself, so equality is exact.
    EXPECT_TRUE(ph.rotor == ph.step);
  }
  std::vector<WaveComplex> want(1024);
  Fft2D32(1, sim.Spectrum(), want.data());
  for (int c = 0; c < 1024; ++c) {
    ASSERT_TRUE(want[c] == sim.Heights()[c]);
    // A height h is stored as (1 + 625 * h) / 2 in half precision, so a flat surface lies at 0.5.
    ASSERT_EQ(HalfRoundNearest((1.0f + want[c].re * 625.0f) * 0.5f), sim.HeightTexels()[c]);
  }
  // Second update: the spectrum turns by the rotor after one step.
  const WaveComplex before = sim.Phasors()[37].rotor;
  sim.Update();
  EXPECT_TRUE(sim.Phasors()[37].rotor == Multiply(before, sim.Phasors()[37].step));
}

TEST_F(FFTWaveSimulationTest, ZeroAmplitudesGiveTexelsOfOneHalf) {
  FFTWaveSimulation sim("w");
  // This has to be set before Init, which computes the amplitudes. WaveExp gives 0 this far down,
  // so the spectrum vanishes for all k.
  sim.Params().logA = -1000.0f;  // no spectrum at all
  ASSERT_TRUE(sim.Init(32, 32));
  sim.Update();
  // 0x3800 is 0.5 as a half float, the texel of height 0.
  for (int c = 0; c < 1024; ++c) ASSERT_EQ(0x3800, sim.HeightTexels()[c]);
  const auto uploads = gpu_.CallsNamed("tovRvxNotifyCpuWrite");
  (void)uploads;
}

TEST_F(FFTWaveSimulationTest, OtherSizesUseTheGeneralTransformAndTruncation) {
  FFTWaveSimulation sim("w");
  // Columns come first, then rows: 16 x 8 makes 128 cells.
  ASSERT_TRUE(sim.Init(16, 8));
  EXPECT_EQ(16, sim.Columns());
  EXPECT_EQ(8, sim.Rows());
  sim.Update();
  for (int c = 0; c < 128; ++c) {
    // Only the rounding differs from the 32 x 32 case: these texels are cut by HalfTruncate
    // instead of rounded to the nearest half.
    ASSERT_EQ(HalfTruncate((1.0f + sim.Heights()[c].re * 625.0f) * 0.5f), sim.HeightTexels()[c]);
  }
}

TEST_F(FFTWaveSimulationTest, RegenerateKeepsTheRotorsAndTheRandomTable) {
  FFTWaveSimulation sim("w");
  ASSERT_TRUE(sim.Init(32, 32));
  sim.Update();
  // The copy is taken after an update, when the rotors have left their starting value of one, so a
  // restart in Regenerate would be noticed.
  const std::vector<WavePhasor> rotors(sim.Phasors(), sim.Phasors() + 1024);
  const WaveComplex old = sim.H0()[33];
  // Gravity enters both the amplitudes and the rotors' steps. After Regenerate only the amplitudes
  // may show the new value.
  sim.Params().gravity = 20.0f;
  sim.Params().time_step = 0.1f;
  sim.Regenerate();
  EXPECT_FALSE(sim.H0()[33] == old);
  EXPECT_TRUE(sim.H0Work()[33] == sim.H0()[33]);
  for (int c = 0; c < 1024; ++c) {
    ASSERT_TRUE(rotors[c].rotor == sim.Phasors()[c].rotor);
    ASSERT_TRUE(rotors[c].step == sim.Phasors()[c].step);
  }
}

TEST_F(FFTWaveSimulationTest, APatchSizeOfZeroKeepsTheAmplitudes) {
  FFTWaveSimulation sim("w");
  ASSERT_TRUE(sim.Init(32, 32));
  const std::vector<WaveComplex> before(sim.H0(), sim.H0() + 1024);
  // The wave vectors divide by the patch size, so 0 would give infinities or NaN. Regenerate must
  // leave the amplitudes alone, and the heights must stay finite through the next update.
  sim.Params().patch_size = 0.0f;
  sim.Regenerate();
  sim.Update();
  for (int c = 0; c < 1024; ++c) {
    ASSERT_TRUE(before[c] == sim.H0()[c]);
    ASSERT_TRUE(std::isfinite(sim.Heights()[c].re));
  }
}

TEST_F(FFTWaveSimulationTest, AWindAlongXSilencesColumnZero) {
  FFTWaveSimulation sim("w");
  sim.Params().wind_dir = 0.0f;
  ASSERT_TRUE(sim.Init(32, 32));
  // In column 0 the x part of k is 0, so k is at right angles to the wind in every row and the
  // spectrum is 0. Cell 1, in column 1 of row 0, lies along the wind and keeps its amplitude.
  for (int m = 0; m < 32; ++m) ASSERT_TRUE(sim.H0()[m * 32] == WaveComplex{}) << m;
  EXPECT_FALSE(sim.H0()[1] == WaveComplex{});
}

}  // namespace
}  // namespace qel
