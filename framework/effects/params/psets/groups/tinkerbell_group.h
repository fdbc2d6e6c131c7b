// "Tinkerbell": the one fade value of the second particle pattern. It has no
// plain record; its user reads the value directly.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_TINKERBELL_VALUES(X) X(fade, PsetsFloat, PsetsFlag::Bit3, 0.106f, 0.0f, 1.0f)

struct TinkerbellMembers {
  static constexpr char kGroupName[] = "Tinkerbell";
  QEL_TINKERBELL_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const TinkerbellMembers& source);
};

void DeclareTinkerbellValues(TinkerbellMembers* members, PsetsValues* set);

using TinkerbellValues = PsetsValuesOf<TinkerbellMembers>;
using TinkerbellGroup = PsetsGroupOf<TinkerbellValues>;
// The second pattern's group with its live set (the set dies first).
using TinkerbellPair = PsetsBoundPair<TinkerbellGroup>;

}  // namespace qel
