// What a unit.conf may say: every key the unit's platform reads, with its
// default, what it answers and the values it takes. One set of rules for
// every reader of the file: the program's host entry refuses a unit whose
// file breaks one before it starts, and make-unit writes the defaults for a
// new unit and holds every line it is given to the same rules, so the two
// never disagree about a file.
//
// The stand-ins themselves read the file leniently (unit_config.h): a key
// they find no value in answers its default. The rules are what keeps a
// mistyped key or value from being passed over in silence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why a unit.conf text is refused: the line (counted from 1) and the rule it
// breaks, as one line that names the key and value where there are some
// ("update_mode = banana: a number from 0 to 0xFF").
struct UnitConfRefusal {
  int line = 0;
  std::string reason;
};

// nullopt when `value` may stand for `key`; otherwise the rule it breaks.
// Besides the keys of the table there are three families:
// fault.<call> = N:CODE[,N:CODE...] for a call of the unit's fault table,
// fault.exit = N (the crash point) and verify.<step id> = CODE, the step id
// in decimal as the update service looks it up.
std::optional<std::string> CheckUnitConfValue(std::string_view key, std::string_view value);

// The first refusal of a unit.conf text; nullopt when it holds. Refused: a
// line that is not blank, a comment or "key = value"; a key or value that
// CheckUnitConfValue refuses; a key given a second time; a text with no key
// at all (make-unit writes every key, so an empty file is a broken one; it
// is refused at its last line, line 1 when it has none).
std::optional<UnitConfRefusal> CheckUnitConfText(std::string_view text);

// "PATH:LINE: reason", the form both readers print a refusal in.
std::string UnitConfRefusalText(const std::string& path, const UnitConfRefusal& refusal);

// nullopt when the file at `path` holds; otherwise one line: the refusal as
// UnitConfRefusalText gives it, or "PATH: cannot read: <why>".
std::optional<std::string> CheckUnitConfFile(const std::string& path);

// The value make-unit writes for a key of the table ("0x03600011"); nullopt
// for a key of no default (the fault and verify families) or no key at all.
std::optional<std::string_view> UnitConfDefault(std::string_view key);

// The commented unit.conf of a new unit: every key of the table with its
// default, then how the fault families are written.
std::string DefaultUnitConf();

// The keys, their values and defaults for --help, then the fault families
// with every faultable call name, one a line.
std::string UnitConfHelp();

}  // namespace platform
