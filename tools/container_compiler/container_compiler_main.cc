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
#include <fstream>
#include <string>
#include <vector>

#include "tools/container_compiler/container_source.h"
#include "tools/container_compiler/embedded_source_writer.h"
#include "tools/container_compiler/name_file_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: container-compiler [--name-file OUT.rcd] [--embed-cc OUT.cc --symbol NAME "
               "[--namespace NS]] SOURCE.xml OUTPUT.rco\n");
  return 2;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string name_file;
  std::string embed_cc;
  std::string symbol;
  std::string name_space;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto take = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    if (arg == "--name-file") {
      if (!take(&name_file)) return Usage();
    } else if (arg == "--embed-cc") {
      if (!take(&embed_cc)) return Usage();
    } else if (arg == "--symbol") {
      if (!take(&symbol)) return Usage();
    } else if (arg == "--namespace") {
      if (!take(&name_space)) return Usage();
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2 || embed_cc.empty() != symbol.empty()) return Usage();

  tools::ContainerSource source;
  std::string error;
  std::vector<uint8_t> bytes;
  tools::NameFileWriter names;
  if (!source.ParseFile(positional[0], &error) || !source.Compile(&bytes, &names, &error)) {
    std::fprintf(stderr, "container-compiler: %s\n", error.c_str());
    return 1;
  }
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
    const std::string text = tools::EmbeddedSourceText(bytes, symbol, name_space);
    if (!WriteFile(embed_cc, text.data(), text.size())) {
      std::fprintf(stderr, "container-compiler: cannot write %s\n", embed_cc.c_str());
      return 1;
    }
  }
  return 0;
}
