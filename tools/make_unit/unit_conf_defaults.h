// What a unit.conf may say: every key the unit's platform reads, with its
// default, what it answers and the values it takes. make-unit writes the
// defaults for a new unit and holds every line it is given, by --set or in a
// --conf file, to the same rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The commented unit.conf of a new unit.
std::string DefaultUnitConf();

// nullopt when `value` may stand for `key`; otherwise the rule it breaks, as
// one line naming the key ("update_mode = banana: a number from 0 to 0xFF").
// The families are fault.<call> = N:CODE[,N:CODE] for a call of the unit's
// fault table and verify.<step id> = CODE; fault.exit = N is the crash point.
std::optional<std::string> CheckUnitConfValue(std::string_view key, std::string_view value);

// The first refused line of a unit.conf text, as "line N: <rule>"; nullopt
// when every line is a comment, blank, or an allowed key = value.
std::optional<std::string> CheckUnitConfText(std::string_view text);

// The keys and their values for --help, then the fault families with every
// faultable call name, one a line.
std::string UnitConfHelp();

}  // namespace tools
