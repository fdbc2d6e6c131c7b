// Four-component single-precision colour (red, green, blue, alpha), each
// nominally 0..1, and its packed 32-bit form with red in the lowest byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qel {

struct alignas(16) Color4 {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color4() = default;
  constexpr Color4(float red, float green, float blue, float alpha)
      : r(red), g(green), b(blue), a(alpha) {}

  // Byte 0 red, 1 green, 2 blue, 3 alpha; each byte / 255.
  static constexpr Color4 FromWord(uint32_t word) {
    return Color4(static_cast<float>(word & 0xFF) / 255.0f,
                  static_cast<float>((word >> 8) & 0xFF) / 255.0f,
                  static_cast<float>((word >> 16) & 0xFF) / 255.0f,
                  static_cast<float>(word >> 24) / 255.0f);
  }
  // The packed form, each component clamped to 0..1 and rounded to the
  // nearest byte; NaN packs as 0.
  uint32_t ToWord() const {
    const auto byte = [](float v) -> uint32_t {
      if (!(v > 0.0f)) return 0;
      return static_cast<uint32_t>(std::lround(std::min(v, 1.0f) * 255.0f));
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
  }

  constexpr Color4& operator*=(const Color4& o) {
    r *= o.r;
    g *= o.g;
    b *= o.b;
    a *= o.a;
    return *this;
  }
  constexpr Color4& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    a *= s;
    return *this;
  }
  constexpr Color4& operator+=(const Color4& o) {
    r += o.r;
    g += o.g;
    b += o.b;
    a += o.a;
    return *this;
  }
};

constexpr Color4 operator*(Color4 x, const Color4& y) { return x *= y; }
constexpr Color4 operator*(Color4 x, float s) { return x *= s; }
constexpr Color4 operator+(Color4 x, const Color4& y) { return x += y; }
constexpr bool operator==(const Color4& x, const Color4& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// x at t = 0, y at t = 1, per component.
constexpr Color4 Lerp(const Color4& x, const Color4& y, float t) {
  return Color4(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t);
}

}  // namespace qel
