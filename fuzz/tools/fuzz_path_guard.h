// The host tools read the files their texts name: trees, data files and
// embedded files, by relative or absolute path. Fuzz inputs stay within the
// folder they are given, so that a mutation never walks or reads the host
// (an absolute path, a way up with "..", a device file).
#pragma once

#include <initializer_list>
#include <string_view>

namespace fuzz_support {

// True when every path a text may name after one of `markers` is relative
// and goes nowhere up.
inline bool NamesOnlyLocalPaths(std::string_view text,
                                std::initializer_list<std::string_view> markers) {
  if (text.find("..") != std::string_view::npos) return false;
  for (std::string_view marker : markers) {
    for (size_t at = text.find(marker); at != std::string_view::npos;
         at = text.find(marker, at + 1)) {
      const size_t path = at + marker.size();
      if (path < text.size() && (text[path] == '/' || text[path] == '~')) return false;
    }
  }
  return true;
}

}  // namespace fuzz_support
