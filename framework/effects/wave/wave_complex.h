// The complex value of the wave's spectra and transforms: two single-
// precision floats, the real part first (8 bytes, as the grids store them).
#pragma once

namespace qel {

struct WaveComplex {
  float re = 0.0f;
  float im = 0.0f;
};

// (p + iq)(x + iy) = (px - qy) + i(qx + py), each product and sum rounded
// to single precision.
inline WaveComplex Multiply(const WaveComplex& a, const WaveComplex& b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

inline bool operator==(const WaveComplex& a, const WaveComplex& b) {
  return a.re == b.re && a.im == b.im;
}

}  // namespace qel
