// The container compiler reads a hand-written XML source: any text must be
// compiled or refused with a message naming why, and what it compiles must
// go through the framework's own reader cleanly (which refuses the versions
// it does not know, as the compiler writes whatever version a source names).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/resource/cxml/cxml_document.h"
#include "fuzz/tools/fuzz_path_guard.h"
#include "tools/container_compiler/container_source.h"
#include "tools/container_compiler/name_file_writer.h"

namespace {

// An empty folder: relative "file:" values find nothing there.
const std::string& BaseFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_cxml_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!fuzz_support::NamesOnlyLocalPaths(text, {"file:"})) return 0;
  tools::ContainerSource source;
  std::string error;
  std::vector<uint8_t> bytes;
  tools::NameFileWriter names;
  if (!source.Parse(text, BaseFolder(), &error) || !source.Compile(&bytes, &names, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  qel::CxmlDocument document;
  (void)document.LoadFromMemory(bytes.data(), bytes.size(), false);
  (void)names.Text();
  return 0;
}
