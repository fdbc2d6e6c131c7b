/*
 * Generates MovMembers' functions and a file-local field read-out, which ReadMovParams completes
 * with the coarse wind step.
 */
#include "framework/effects/params/psets/groups/mov_group.h"

namespace qel {

namespace {
QEL_PSETS_DEFINE_READ_OUT(ReadMovFields, MovMembers, MovParams, QEL_MOV_VALUES)
}  // namespace

QEL_PSETS_DEFINE_RECORD_MEMBERS(MovMembers, MovParams, QEL_MOV_VALUES)

void DeclareMovValues(MovMembers* members, PsetsValues* set) { members->Declare(set); }

void ReadMovParams(const MovMembers& members, MovParams* out) {
  ReadMovFields(members, out);
  // Must follow ReadMovFields, which writes the plain wind_scale to this field: 0.004 with a
  // wind_scale_10 of 0.5 gives 5.004.
  out->wind_scale = members.wind_scale.Value() + 10.0f * members.wind_scale_10.Value();
}

}  // namespace qel
