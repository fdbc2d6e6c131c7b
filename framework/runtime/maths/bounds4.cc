/*
 * Builds, moves, intersects and compares rectangles in place. Clear gives the all-zero record,
 * which is also what Intersect leaves when nothing remains. The moving methods shift both edges of
 * an axis by the same amount, and comparison works on truncated hundredths.
 */
#include "framework/runtime/maths/bounds4.h"

#include <cmath>
#include <cstdint>

namespace qel {
namespace {

// A value times 100, truncated toward zero. Values beyond the integer range
// saturate and a NaN matches nothing, where a plain conversion would be
// undefined.
bool Hundredths(float value, int64_t* out) {
  // The product is a float, as in the record's own arithmetic.
  const float scaled = value * 100.0f;
  if (std::isnan(scaled)) return false;
  // Lies below 2^63 (about 9.22e18), so the cast to int64_t cannot overflow.
  constexpr float kLimit = 9.0e18f;
  *out = scaled >= kLimit    ? static_cast<int64_t>(kLimit)
         : scaled <= -kLimit ? -static_cast<int64_t>(kLimit)
                             : static_cast<int64_t>(std::trunc(scaled));
  return true;
}

// Truncation, not distance, decides: 1.239 and 1.231 both give 123 and match, while 1.999 and
// 2.001 give 199 and 200 and differ.
bool SameHundredths(float a, float b) {
  int64_t ha = 0;
  int64_t hb = 0;
  return Hundredths(a, &ha) && Hundredths(b, &hb) && ha == hb;
}

}  // namespace

void Bounds4::Clear() { *this = Bounds4(); }

void Bounds4::Set(float x0, float y0, float x1, float y1) {
  min_x = x0;
  max_x = x1;
  max_y = y1;
  min_y = y0;
}

void Bounds4::SetFromCenter(float center_x, float center_y, float width, float height) {
  min_x = center_x - width / 2;
  max_x = center_x + width / 2;
  max_y = center_y + height / 2;
  min_y = center_y - height / 2;
}

void Bounds4::Intersect(const Bounds4& other) {
  min_x = other.min_x > min_x ? other.min_x : min_x;
  min_y = other.min_y > min_y ? other.min_y : min_y;
  max_x = other.max_x < max_x ? other.max_x : max_x;
  max_y = other.max_y < max_y ? other.max_y : max_y;
  // The negated tests also clear the record when a NaN edge makes a comparison false.
  if (!(min_x < max_x) || !(max_y > min_y)) Clear();
}

void Bounds4::ClampMin(const Bounds4& other) {
  const float dx = other.min_x - min_x;
  const float dy = other.min_y - min_y;
  if (dx > 0) {
    min_x += dx;
    max_x += dx;
  }
  if (dy > 0) {
    min_y += dy;
    max_y += dy;
  }
}

// For x from 8 to 12 and an outer range of 0 to 10, width is 4, so min_x becomes 6 and max_x 10.
// The y tests fit a y-up space, where min_y is the larger value and Height is negative: 12 to 8
// within 10 to 0 becomes 10 to 6.
void Bounds4::MoveInside(const Bounds4& other) {
  const float width = Width();
  const float height = Height();
  if (min_x < other.min_x) {
    min_x = other.min_x;
  } else if (other.max_x < max_x) {
    min_x = other.max_x - width;
  }
  max_x = min_x + width;
  if (min_y > other.min_y) {
    min_y = other.min_y;
  } else if (other.max_y > max_y) {
    min_y = other.max_y - height;
  }
  max_y = min_y + height;
}

bool Bounds4::NearlyEqual(const Bounds4& other) const {
  return SameHundredths(min_x, other.min_x) && SameHundredths(max_x, other.max_x) &&
         SameHundredths(max_y, other.max_y) && SameHundredths(min_y, other.min_y);
}

}  // namespace qel
