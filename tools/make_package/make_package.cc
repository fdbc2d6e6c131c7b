// make-package: writes an update package from a readable description
// (tools/make_package/FORMAT.md, which --help prints).
//
// Exit codes: 0 written, 1 the description is refused or the package cannot
// be written (nothing is left behind), 2 a bad command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/make_package/zep_description.h"

namespace tools {
// The explicit extern matters: a const array at namespace scope would otherwise have internal
// linkage.
extern const char kMakePackageFormat[];
}  // namespace tools

namespace {

constexpr char kUsage[] =
    "usage: make-package DESCRIPTION OUTPUT\n"
    "Writes the update package that DESCRIPTION describes to OUTPUT.\n"
    "make-package --help prints the description format (tools/make_package/FORMAT.md).\n";

}  // namespace

int main(int argc, char** argv) {
  // Options are looked at before the arguments are counted, so --help works without the two file
  // names. The first option decides: an unknown one ahead of --help ends the run with 2.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(tools::kMakePackageFormat, stdout);
      return 0;
    }
    // A lone "-" is not an option and counts as a file name.
    if (arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "make-package: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr, "make-package: %s\n%s",
                 argc < 3 ? "a description and an output file are needed"
                          : "more than two arguments",
                 kUsage);
    return 2;
  }
  const std::string description = argv[1];
  std::string text;
  std::string error;
  if (!tools::ReadWholeFile(description, &text, &error)) {
    std::fprintf(stderr, "make-package: %s\n", error.c_str());
    return 1;
  }
  const size_t slash = description.rfind('/');
  // File names in the description are relative to its own folder: "a/b.txt" gives "a", "b.txt"
  // gives ".". For "/b.txt" the result is empty, and joining with "/" still yields a path under
  // the root.
  const std::string base_dir = slash == std::string::npos ? "." : description.substr(0, slash);

  tools::ZepBuilder builder;
  std::vector<std::string> warnings;
  if (!tools::ParseZepDescription(text, base_dir, &builder, &error, &warnings)) {
    std::fprintf(stderr, "make-package: %s: %s\n", description.c_str(), error.c_str());
    return 1;
  }
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "make-package: %s: warning: %s\n", description.c_str(), warning.c_str());
  }
  // The output is first touched here, so a refused description leaves an existing file at that
  // path as it was.
  if (!builder.WriteTo(argv[2], &error)) {
    std::fprintf(stderr, "make-package: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
