// make-unit: makes a simulated unit folder for the program, the README and
// the tests. See MakeUnitUsage for the command line.
//
// Exit codes: 0 done, 1 the unit could not be made, 2 a bad command line.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/make_unit/unit_maker.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(tools::MakeUnitUsage().c_str(), stdout);
      return 0;
    }
  }
  tools::UnitSpec spec;
  std::string error;
  if (!tools::ParseMakeUnitArgs(argc, argv, &spec, &error)) {
    std::fprintf(stderr, "make-unit: %s\nmake-unit --help says more.\n", error.c_str());
    return 2;
  }
  std::string note;
  if (!tools::MakeUnit(spec, &error, &note)) {
    std::fprintf(stderr, "make-unit: %s\n", error.c_str());
    return 1;
  }
  if (!note.empty()) std::printf("make-unit: %s\n", note.c_str());
  return 0;
}
