// A small values class of every kind for the tests of the value, set and
// group operations, declared with the same row lists as the real groups.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {
namespace psets_testing {

#define QEL_TEST_VALUES(X)                                                                  \
  X(level, PsetsFloat, 0, 2.0f, 0.0f, 10.0f)                                                 \
  X(unit, PsetsFloat, 0, 0.5f, 0.0f, 1.0f)                                                   \
  X(degrees, PsetsFloat, PsetsFlag::RangeOff | PsetsFlag::AngleLerp | PsetsFlag::Degrees,    \
    0.0f, 0.0f, 360.0f)                                                                      \
  X(pair, PsetsVec2, PsetsFlag::Angle | PsetsFlag::AngleLerp, Vector2(0.0f, 0.0f),           \
    Vector2(-3.1415927f, -3.1415927f), Vector2(3.1415927f, 3.1415927f))                      \
  X(offset, PsetsVec3, 0, Vector4(0, 0, 0, 0), Vector4(-1, -1, -1, 0), Vector4(1, 1, 1, 1))  \
  X(tint, PsetsColor, 0, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1))      \
  X(turn, PsetsVec4, 0, Quaternion(0, 0, 0, 1))

struct TestMembers {
  // Qualified, so that the set's name shows the prefix stripped.
  static constexpr char kGroupName[] = "Tests:Sample";
  QEL_TEST_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const TestMembers& source);
};

using TestValues = PsetsValuesOf<TestMembers>;
using TestGroup = PsetsGroupOf<TestValues>;

// Writes `v` into copy `copy` of a declared value without going through a
// store of Current (Current is restored afterwards; Changed may be set).
template <typename Value, typename T>
void LoadCopy(Value& value, PsetsCopy copy, const T& v) {
  const T saved = value.CopyValue(PsetsCopy::Current);
  value.SetClamped(v);
  value.CopySlot(copy, PsetsCopy::Current);
  value.SetClamped(saved);
}

}  // namespace psets_testing
}  // namespace qel
