#include "framework/effects/params/psets/groups/tinkerbell_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(TinkerbellMembers, QEL_TINKERBELL_VALUES)

void DeclareTinkerbellValues(TinkerbellMembers* members, PsetsValues* set) {
  members->Declare(set);
}

}  // namespace qel
