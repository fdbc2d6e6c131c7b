// What a new unit's unit.conf says when the caller gives none: every key the
// unit's platform reads, with its default and what it answers.
#pragma once

#include <string>
#include <string_view>

namespace tools {

std::string DefaultUnitConf();

// Whether a key is one the unit's platform reads: a listed key, or one of
// the families "fault.<call>", "fault.result.<kind>" and "verify.<step id>".
bool IsUnitConfKey(std::string_view key);

}  // namespace tools
