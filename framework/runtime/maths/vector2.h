// Two-component single-precision vector of the framework's maths.
#pragma once

namespace qel {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_value, float y_value) : x(x_value), y(y_value) {}

  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
};

constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
constexpr Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
// Component-wise product.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) {
  return Vector2(a.x * b.x, a.y * b.y);
}
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
// The z of the 3D cross product: positive when b lies counter-clockwise of a.
constexpr float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

float Length(const Vector2& v);
// The unit vector of v; a vector without a usable length (zero, or so short
// that its reciprocal overflows) gives the zero vector, never NaN.
Vector2 Normalize(const Vector2& v);

}  // namespace qel
