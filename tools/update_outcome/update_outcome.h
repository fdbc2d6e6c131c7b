// How an update run on a simulated unit ended, in words: what
// scripts/run-updater prints after qrt2swu has run, read from what the run
// left in the unit (the result file, the update mode, the package if it is
// still there, the engine log).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

struct UpdateOutcome {
  bool installed = false;
  std::optional<uint32_t> result;  // the result file's code; none when it is missing
  std::string words;               // "installed", "refused: ...", "failed: ..."
};

// Why `unit_dir` cannot be read as a unit folder ("/x: no such folder",
// "/x: not a unit folder (it has no unit.conf)"), or nullopt when it is one.
// A folder that is no unit leaves no result file either, but saying so would
// blame a run that never happened.
std::optional<std::string> CheckUnitFolder(const std::string& unit_dir);

// Reads the unit folder after a run. The updater deletes the package once it
// has cleared the update mode, refused or not, so the package's header comes
// from `package` (the file the unit was given) when the unit no longer has it.
UpdateOutcome ReadUpdateOutcome(const std::string& unit_dir, const std::string& package = "");

// The name of one of the program's result codes ("kEngineErrorPackageOpen"),
// as the outcome's words give it, or empty when no table of ours names it.
std::string ResultCodeName(uint32_t code);

}  // namespace tools
