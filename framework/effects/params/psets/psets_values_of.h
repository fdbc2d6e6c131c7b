// The values class of one group: the PsetsValues base followed by the
// group's member block.
//
// `Members` is a plain block of value objects (and, for the particle groups,
// a plain parameter record in front of them) with:
//   static constexpr char kGroupName[]       the group's name
//   void Declare(PsetsValues* set)            declares every member in order
//                                             (records only with a set)
//   void AssignFrom(const Members& source)    member-wise Assign, in order
// Each group lists its values once as a row macro (psets_member_rows.h), and
// these three are made from that list.
#pragma once

#include "framework/effects/params/psets/psets_values.h"

namespace qel {

template <typename Members>
class PsetsValuesOf final : public PsetsValues, public Members {
 public:
  static constexpr const char* kGroupName = Members::kGroupName;

  // declare = true gives every member a record and fills the value list (a
  // declared set); false leaves the members plain and the list empty (a
  // preset set).
  explicit PsetsValuesOf(bool declare) : PsetsValues(Members::kGroupName) {
    Members::Declare(declare ? this : nullptr);
  }

  // Member by member in declaration order: the cached value becomes the
  // source's, and a member with a record stores it through its kind's store
  // (clamped or normalised) and takes the stored value back. A particle
  // group's plain record is copied along.
  void Assign(const PsetsValuesOf& source) { Members::AssignFrom(source); }

  // Loads `source` into copy `copy` of every member. Current: Assign. Any
  // other copy: Current is kept aside in Scratch, the source is assigned,
  // the result copied into `copy` and Current restored, so that copy `copy`
  // holds the source's values clamped as current values would be while
  // Current is as before (a particle record is still replaced).
  void Apply(PsetsCopy copy, const PsetsValuesOf& source) {
    if (copy == PsetsCopy::Current) {
      Assign(source);
      return;
    }
    CopySlots(PsetsCopy::Scratch, PsetsCopy::Current);
    Assign(source);
    CopySlots(copy, PsetsCopy::Current);
    CopySlots(PsetsCopy::Current, PsetsCopy::Scratch);
  }

  void CopyTo(PsetsValues& destination) const override {
    if (destination.ClassName() != ClassName()) return;
    static_cast<PsetsValuesOf&>(destination).Assign(*this);
  }
};

}  // namespace qel
