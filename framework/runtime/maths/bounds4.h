// A rectangle of four floats in the order minimum x, maximum x, maximum y,
// minimum y (left, right, bottom edge, top edge: in a y-down page space the
// bottom value is the larger one, in a y-up widget space the smaller one).
// Width is max_x - min_x, height max_y - min_y.
#pragma once

namespace qel {

struct Bounds4 {
  float min_x = 0.0f;
  float max_x = 0.0f;
  float max_y = 0.0f;
  float min_y = 0.0f;

  float Width() const { return max_x - min_x; }
  float Height() const { return max_y - min_y; }

  void Clear();
  // Corners (x0, y0) and (x1, y1) become {x0, x1, y1, y0}.
  void Set(float x0, float y0, float x1, float y1);
  void SetFromCenter(float center_x, float center_y, float width, float height);
  // Keeps the larger minima and the smaller maxima; a result without width or
  // height above 0 becomes all zeros (records that only touch too).
  void Intersect(const Bounds4& other);
  // Moves the record, size kept, so that neither minimum lies below the
  // other's minimum.
  void ClampMin(const Bounds4& other);
  // Moves the record, size kept, into the other: in x against its minimum
  // when this sticks out there, else against its maximum; in y the same with
  // the tests the other way round.
  void MoveInside(const Bounds4& other);
  // True when the four values of both records, times 100 and truncated to
  // integers, agree.
  bool NearlyEqual(const Bounds4& other) const;
};

}  // namespace qel
