// container-compiler: compiles a readable container source (FORMAT.md) into
// the binary resource document the framework loads.
//
//   container-compiler [--name-file OUT.rcd] [--embed-cc OUT.cc --symbol NAME
//                       [--namespace NS]] SOURCE.xml OUTPUT.rco
//
// Exit code 0 on success; 1 with a message naming the source line otherwise;
// 2 for bad arguments.
#include <cstdio>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/container_compiler/container_source.h"
#include "tools/container_compiler/embedded_source_writer.h"
#include "tools/container_compiler/name_file_writer.h"

namespace {

constexpr char kUsage[] =
    "usage: container-compiler [--name-file OUT.rcd] [--embed-cc OUT.cc --symbol NAME\n"
    "                          [--namespace NS]] SOURCE.xml OUTPUT.rco\n"
    "Compiles the container source SOURCE.xml into the resource document OUTPUT.rco.\n"
    "--name-file also writes the development name file of its named ids;\n"
    "--embed-cc also writes a C++ source that holds the bytes as the array NAME.\n"
    "The source format is in tools/container_compiler/FORMAT.md.\n"
    "Exit codes: 0 written, 1 the source is refused or an output cannot be\n"
    "written, 2 a bad command line.\n";

// Returns the exit code so that main can print the reason and leave in one statement.
int Usage(const std::string& why) {
  std::fprintf(stderr, "container-compiler: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// The detailed message is dropped here; main prints its own line with the path.
bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::string error;
  return tools::WriteWholeFile(path, std::string_view(static_cast<const char*>(data), size), &error);
}

}  // namespace

// Arguments are fully checked before the source is opened, so a bad command line writes nothing.
// The outputs then follow in a fixed order: the document, the name file, the C++ source.
int main(int argc, char** argv) {
  std::string name_file;
  std::string embed_cc;
  std::string symbol;
  std::string name_space;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto take = [&](std::string* into) {
      // Moving i here makes the loop skip the value. The next argument is taken whatever it looks
      // like, so "--symbol --help" stores "--help" as the symbol.
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--name-file" || arg == "--embed-cc" || arg == "--symbol" || arg == "--namespace") {
      // The last branch takes whatever is left, so a new option needs a place both in the
      // condition above and in this chain. A repeated option overwrites its earlier value.
      std::string* into = arg == "--name-file"  ? &name_file
                          : arg == "--embed-cc" ? &embed_cc
                          : arg == "--symbol"   ? &symbol
                                                : &name_space;
      if (!take(into)) return Usage(arg + " needs a value");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      // A lone "-" is too short to count as an option and lands here as an ordinary file name.
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return Usage("a source and an output file are needed");
  // Compares emptiness, so an option given an empty value counts as absent.
  if (embed_cc.empty() != symbol.empty()) return Usage("--embed-cc and --symbol go together");

  tools::ContainerSource source;
  std::string error;
  std::vector<uint8_t> bytes;
  tools::NameFileWriter names;
  // Compile runs only if parsing succeeded, and either one leaves its reason in error. The names
  // are gathered on each run, even when no name file was asked for.
  if (!source.ParseFile(positional[0], &error) || !source.Compile(&bytes, &names, &error)) {
    std::fprintf(stderr, "container-compiler: %s\n", error.c_str());
    return 1;
  }
  // Each file is replaced as a whole, but the outputs are not one unit: if a later one fails,
  // those already written stay.
  if (!WriteFile(positional[1], bytes.data(), bytes.size())) {
    std::fprintf(stderr, "container-compiler: cannot write %s\n", positional[1].c_str());
    return 1;
  }
  if (!name_file.empty()) {
    const std::string text = names.Text();
    if (!WriteFile(name_file, text.data(), text.size())) {
      std::fprintf(stderr, "container-compiler: cannot write %s\n", name_file.c_str());
      return 1;
    }
  }
  if (!embed_cc.empty()) {
    // Without --namespace, name_space is passed on empty.
    const std::string text = tools::EmbeddedSourceText(bytes, symbol, name_space);
    if (!WriteFile(embed_cc, text.data(), text.size())) {
      std::fprintf(stderr, "container-compiler: cannot write %s\n", embed_cc.c_str());
      return 1;
    }
  }
  return 0;
}
