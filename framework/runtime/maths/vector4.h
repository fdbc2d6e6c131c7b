// Four-component single-precision vector of the framework's maths.
//
// A 3D direction or point is a Vector4 whose w the direction operations
// ignore: results that are directions carry w = 0, points carry w = 1. The
// type is 16-byte aligned so that the compiler can keep it in one SIMD
// register.
#pragma once

namespace qel {

struct alignas(16) Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}

  constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

  constexpr Vector4& operator+=(const Vector4& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
  }
  constexpr Vector4& operator-=(const Vector4& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    w -= o.w;
    return *this;
  }
  constexpr Vector4& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
};

constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
constexpr Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
// Component-wise product.
constexpr Vector4 operator*(const Vector4& a, const Vector4& b) {
  return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
constexpr bool operator==(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Four-component dot product.
constexpr float Dot(const Vector4& a, const Vector4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float Dot3(const Vector4& a, const Vector4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// 3D cross product of the x, y, z parts; w = 0.
constexpr Vector4 Cross(const Vector4& a, const Vector4& b) {
  return Vector4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// Length over all four components, and over x, y, z.
float Length(const Vector4& v);
float Length3(const Vector4& v);

// v divided by its four-component length. A vector without a usable length
// (zero, or so short that the reciprocal overflows) gives the zero vector
// instead of components that are not numbers.
Vector4 Normalize(const Vector4& v);
// The same over x, y, z; w of the result is 0.
Vector4 Normalize3(const Vector4& v);

// A unit vector perpendicular to (x, y, z): the longest of the cross products
// with the unit axes, (y, -x, 0), (-z, 0, x) and (0, z, -y), preferred in that
// order on equal lengths, normalised; w = 0. The zero vector gives the zero
// vector.
Vector4 UnitPerpendicular(const Vector4& v);

}  // namespace qel
