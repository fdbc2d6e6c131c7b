// update-outcome: says in words how an update run on a simulated unit ended
// ("installed", "refused: ...", "failed: ..."), as scripts/run-updater
// reports it.
//
//   update-outcome UNIT [PACKAGE]
//
// Exit codes: 0 installed, 1 not installed, 2 a bad command line.
#include <cstdio>
#include <string_view>

#include "tools/update_outcome/update_outcome.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs("usage: update-outcome UNIT [PACKAGE]\n"
               "Says how the last update run on the unit folder UNIT ended: installed,\n"
               "refused (with the reason) or failed (with the result code's name).\n"
               "PACKAGE is the package the unit was given, read when the updater has\n"
               "deleted the unit's copy.\n"
               "Exit codes: 0 installed, 1 not installed, 2 a bad command line.\n",
               stdout);
    return 0;
  }
  if (argc < 2 || argc > 3 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    std::fprintf(stderr, "usage: update-outcome UNIT [PACKAGE]\n");
    return 2;
  }
  const tools::UpdateOutcome outcome = tools::ReadUpdateOutcome(argv[1], argc == 3 ? argv[2] : "");
  std::printf("%s\n", outcome.words.c_str());
  return outcome.installed ? 0 : 1;
}
