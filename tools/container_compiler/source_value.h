// SourceValue: one attribute value of the readable container source,
// "kind:text", as a typed CxmlValue. The kinds are listed in FORMAT.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/container_compiler/cxml_node.h"

namespace tools {

// Compiles the source document of that name into its binary form.
using DocumentResolver =
    std::function<bool(const std::string& name, std::vector<uint8_t>* bytes, std::string* error)>;

struct SourceValue {
  CxmlValue value;
  // Set for the "z" kinds: the file is stored zlib-compressed, and
  // `original_size` is its size before.
  bool compressed = false;
  uint32_t original_size = 0;
  // The item name an id or hash was made from (empty for "#" numbers).
  std::string id_name;
  // For files: the path, text or document name after the kind.
  std::string file_source;

  // Parses `text`; `base_dir` resolves file paths, `resolver` document names.
  // Answers false with `error` set for an unknown kind or a malformed value.
  bool Parse(const std::string& text, const std::string& base_dir, const DocumentResolver& resolver,
             std::string* error);
};

}  // namespace tools
