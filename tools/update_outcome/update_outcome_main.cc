// update-outcome: says in words how an update run on a simulated unit ended
// ("installed", "refused: ...", "failed: ..."), as scripts/run-updater
// reports it.
//
//   update-outcome UNIT [PACKAGE]
//   update-outcome --name CODE
//
// Exit codes: 0 installed (or the code has a name), 1 not installed (or it
// has none), 2 a bad command line or a UNIT that is no unit folder.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/tool_number.h"
#include "tools/update_outcome/update_outcome.h"

namespace {

constexpr char kUsage[] =
    "usage: update-outcome UNIT [PACKAGE]\n"
    "       update-outcome --name CODE\n";

int Refuse(const std::string& why, bool add_usage) {
  std::fprintf(stderr, "update-outcome: %s\n%s", why.c_str(), add_usage ? kUsage : "");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(kUsage, stdout);
    std::fputs("Says how the last update run on the unit folder UNIT ended: installed,\n"
               "refused (with the reason) or failed (with the result code's name).\n"
               "PACKAGE is the package the unit was given, read when the updater has\n"
               "deleted the unit's copy.\n"
               "--name prints the name of a result code of the program (decimal or 0x hex).\n"
               "Exit codes: 0 installed (or the code has a name), 1 not installed (or it\n"
               "has none), 2 a bad command line or a UNIT that is no unit folder.\n",
               stdout);
    return 0;
  }
  if (first == "--name") {
    if (argc != 3) return Refuse("--name takes one result code", true);
    const std::optional<uint64_t> code = tools::ParseToolNumber(argv[2], tools::kMaxU32);
    if (!code) return Refuse(std::string("--name ") + argv[2] + ": not a 32-bit number", true);
    const std::string name = tools::ResultCodeName(static_cast<uint32_t>(*code));
    if (name.empty()) return 1;
    std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc < 2) return Refuse("a unit folder is needed", true);
  if (first.size() > 1 && first[0] == '-') {
    return Refuse("unknown option " + std::string(first), true);
  }
  if (argc > 3) return Refuse(std::string("more than a unit and a package: ") + argv[3], true);
  if (const std::optional<std::string> why = tools::CheckUnitFolder(argv[1])) {
    return Refuse(*why, false);
  }
  std::error_code ec;
  if (argc == 3 && !std::filesystem::is_regular_file(argv[2], ec)) {
    return Refuse(std::string(argv[2]) + ": no such package file", false);
  }
  const tools::UpdateOutcome outcome = tools::ReadUpdateOutcome(argv[1], argc == 3 ? argv[2] : "");
  std::printf("%s\n", outcome.words.c_str());
  return outcome.installed ? 0 : 1;
}
