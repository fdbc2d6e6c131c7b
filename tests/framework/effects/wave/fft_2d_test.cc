// The wave's two-dimensional transform: its twiddles, its figures on small
// grids against a plain discrete Fourier transform, and the grids it refuses.
#include "framework/effects/wave/fft_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace qel {
namespace {

// Fills a grid with repeatable pseudo-random values: the same seed gives the same cells. The top
// 24 bits of the state fit a float exactly, so both parts lie from -0.5 up to, but not including,
// 0.5.
std::vector<WaveComplex> Grid(size_t count, uint32_t seed) {
  std::vector<WaveComplex> grid(count);
  uint32_t s = seed;
  for (WaveComplex& c : grid) {
    s = s * 1664525u + 1013904223u;
    c.re = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
    s = s * 1664525u + 1013904223u;
    c.im = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
  }
  return grid;
}

// The plain transform with the same kernel signs and scale, in double.
std::vector<std::complex<double>> Dft(const std::vector<WaveComplex>& in, int rows, int columns,
                                      bool inverse) {
  // The inverse turns by positive angles and the forward transform by negative ones.
  const double sign = inverse ? 1.0 : -1.0;
  std::vector<std::complex<double>> out(in.size());
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l < columns; ++l) {
      std::complex<double> sum;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const double angle =
              sign * 2.0 * M_PI * (double(k) * r / rows + double(l) * c / columns);
          sum += std::complex<double>(in[r * columns + c].re, in[r * columns + c].im) *
                 std::polar(1.0, angle);
        }
      }
      // The scale is one side, not the cell count: the inverse divides by the rows and the forward
      // transform by the columns. On a 4 x 16 grid the inverse divides by 4, which a square grid
      // could not tell apart from dividing by the columns.
      out[k * columns + l] = sum / double(inverse ? rows : columns);
    }
  }
  return out;
}

TEST(Fft2DTest, TwiddlesFollowTheHalfAngleRecurrence) {
  struct Case {
    int32_t level;  // half-span 2^level
    float re, im;
  };
  // Each level follows from the one before by re' = sqrt((1 + re) / 2) and im' = sqrt((1 - re) /
  // 2), using the approximate root. From re = -1, level 1 takes the roots of 0 and 1, and level 2
  // takes the root of about 0.5 twice, which gives 0.70833337. The error is handed on to later
  // levels.
  const Case kCases[] = {
      {0, -1.0f, 0.0f},
      {1, 4.0657581e-20f, 1.0f},
      {2, 0.70833337f, 0.70833337f},
      {3, 0.92421579f, 0.38212717f},
      {4, 0.98087096f, 0.19475237f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // 7 stands beside 1 to show that the direction is a flag: both give the same rotation, and 0
    // gives its conjugate.
    for (uint8_t direction : {uint8_t{1}, uint8_t{7}, uint8_t{0}}) {
      const WaveComplex r = FftRotation(c.level, direction);
      EXPECT_FLOAT_EQ(c.re, r.re);
      EXPECT_FLOAT_EQ(direction == 0 ? -c.im : c.im, r.im);
    }
  }
  EXPECT_NE(0.70710678f, FftRotation(2, 1).re) << "the approximate root, not the exact one";
}

TEST(Fft2DTest, ApproxSqrtIsOneNewtonStepFromTheBitGuess) {
  EXPECT_FLOAT_EQ(1.0f, ApproxSqrt(1.0f));
  // One Newton step from a guess of 0.75 gives this figure: (0.75 + 0.5 / 0.75) / 2 = 0.708333.
  // The exact root is 0.707107.
  EXPECT_FLOAT_EQ(0.70833337f, ApproxSqrt(0.5f));
  EXPECT_NEAR(3.0f, ApproxSqrt(9.0f), 0.05f);
  // With x = 0 the step (g + x / g) / 2 leaves half the guess, so the root of 0 is tiny but not 0.
  // It is the real part of the level 1 twiddle above.
  EXPECT_FLOAT_EQ(4.0657581e-20f, ApproxSqrt(0.0f)) << "half the guess for 0";
}

TEST(Fft2DTest, ADeltaBecomesOneOverNEverywhere) {
  for (int32_t n : {2, 4, 8, 32}) {
    for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
      SCOPED_TRACE(testing::Message() << n << " direction " << int{direction});
      std::vector<WaveComplex> in(size_t(n) * n);
      // Only cell 0 is set, and its kernel factor is 1 for all outputs. What remains is the scale
      // 1/n, with no twiddle error to allow for.
      in[0] = {1.0f, 0.0f};
      std::vector<WaveComplex> out(in.size());
      ASSERT_TRUE(Fft2D(n, n, direction, in, out));
      for (const WaveComplex& c : out) {
        ASSERT_FLOAT_EQ(1.0f / float(n), c.re);
        ASSERT_EQ(0.0f, c.im);
      }
    }
  }
}

TEST(Fft2DTest, MatchesThePlainTransformWithinTheTwiddlesError) {
  struct Case {
    int32_t rows, columns;
    uint8_t direction;
  };
  // The two oblong grids tell rows from columns, both in the indexing and in the scale; one runs
  // in each direction.
  const Case kCases[] = {{8, 8, 1}, {8, 8, 0}, {4, 16, 1}, {16, 2, 0}, {32, 32, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " d" << int{c.direction});
    const std::vector<WaveComplex> in = Grid(size_t(c.rows) * c.columns, 7);
    std::vector<WaveComplex> out(in.size());
    ASSERT_TRUE(Fft2D(c.rows, c.columns, c.direction, in, out));
    const auto want = Dft(in, c.rows, c.columns, c.direction != 0);
    for (size_t i = 0; i < out.size(); ++i) {
      // The tolerance covers the approximate twiddles, not just rounding: 0.70833 stands in for
      // 0.70711, and the error builds up over the passes.
      ASSERT_NEAR(want[i].real(), out[i].re, 0.05) << i;
      ASSERT_NEAR(want[i].imag(), out[i].im, 0.05) << i;
    }
  }
}

TEST(Fft2DTest, ForwardThenInverseGivesTheInputBack) {
  const int32_t n = 16;
  const std::vector<WaveComplex> in = Grid(size_t(n) * n, 3);
  std::vector<WaveComplex> spectrum(in.size());
  std::vector<WaveComplex> back(in.size());
  ASSERT_TRUE(Fft2D(n, n, 0, in, spectrum));
  ASSERT_TRUE(Fft2D(n, n, 1, spectrum, back));
  // The pair cannot cancel exactly, since the twiddles are not quite of unit length: 0.70833
  // squared and doubled is about 1.0035.
  for (size_t i = 0; i < in.size(); ++i) {
    // The unscaled pair gains n^2; each direction scales by 1/n.
    ASSERT_NEAR(in[i].re, back[i].re, 0.01f) << i;
    ASSERT_NEAR(in[i].im, back[i].im, 0.01f) << i;
  }
}

TEST(Fft2DTest, TheFixedThirtyTwoRoutineIsBitForBitTheGeneralOne) {
  for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
    const std::vector<WaveComplex> in = Grid(kFft32Cells, 11 + direction);
    std::vector<WaveComplex> general(in.size());
    std::vector<WaveComplex> fixed(in.size());
    ASSERT_TRUE(Fft2D(32, 32, direction, in, general));
    Fft2D32(direction, in.data(), fixed.data());
    // Equality is exact here, so a change to the order of the arithmetic in one routine has to be
    // made in the other too.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_TRUE(general[i] == fixed[i]) << i;
  }
}

TEST(Fft2DTest, SidesAreRoundedUpAndTheSourceIsLeftAlone) {
  struct Case {
    int32_t rows, columns;
    size_t cells;
  };
  // A side is raised to the next power of two, and a side below 1 counts as 1. 20 becomes 32, and
  // 3 x 5 becomes 4 x 8, so the arrays must hold the rounded number of cells.
  const Case kCases[] = {{0, 0, 1}, {1, 1, 1}, {-4, 1, 1}, {20, 1, 32}, {3, 5, 4 * 8}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
    const std::vector<WaveComplex> in = Grid(c.cells, 5);
    const std::vector<WaveComplex> copy = in;
    std::vector<WaveComplex> out(c.cells, WaveComplex{9.0f, 9.0f});
    ASSERT_TRUE(Fft2D(c.rows, c.columns, 1, in, out));
    for (size_t i = 0; i < in.size(); ++i) ASSERT_TRUE(in[i] == copy[i]);
    if (c.cells == 1) {
      EXPECT_TRUE(out[0] == in[0]) << "a 1 x 1 grid is copied as it is";
    }
  }
  EXPECT_EQ(32, FftSide(20));
  EXPECT_EQ(1, FftSide(0));
  EXPECT_EQ(64, FftSide(33));
  // The next power of two would be 2^31, which an int32_t cannot hold. 0 marks that case, and
  // Fft2D refuses such a side.
  EXPECT_EQ(0, FftSide(0x7FFFFFFF));
}

TEST(Fft2DTest, RefusesGridsThatDoNotFitTheirArrays) {
  // 400 cells would do for 20 x 20 as written, but the rounded grid needs 1024. The source is too
  // small in the first call and the destination in the second.
  std::vector<WaveComplex> small(20 * 20);
  std::vector<WaveComplex> big(32 * 32, WaveComplex{2.0f, 2.0f});
  const std::vector<WaveComplex> before = big;
  EXPECT_FALSE(Fft2D(20, 20, 1, small, big)) << "20 x 20 is treated as 32 x 32";
  EXPECT_FALSE(Fft2D(32, 32, 1, big, small));
  // The refusal has to come before the first write, or the destination of the first call would no
  // longer hold its 2s.
  for (size_t i = 0; i < big.size(); ++i) ASSERT_TRUE(big[i] == before[i]) << "nothing written";
  EXPECT_FALSE(Fft2D(0x7FFFFFFF, 1, 1, big, small));
  std::vector<WaveComplex> one(16);
  EXPECT_FALSE(Fft2D(4, 4, 1, one, one)) << "source and destination overlap";
}

}  // namespace
}  // namespace qel
