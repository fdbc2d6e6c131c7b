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

// Reads the unit folder after a run. The updater deletes the package once it
// has cleared the update mode, refused or not, so the package's header comes
// from `package` (the file the unit was given) when the unit no longer has it.
UpdateOutcome ReadUpdateOutcome(const std::string& unit_dir, const std::string& package = "");

}  // namespace tools
