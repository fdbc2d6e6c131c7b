// Output files that appear whole or not at all: the bytes go to a temporary
// file beside the target, which is renamed over it only once everything is
// written, so a failed or interrupted tool leaves no half-made output (and an
// older file of that name stays as it was).
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Writes `bytes` to `path`; false with a message naming the path otherwise.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes,
                                  std::string* error);

// Reads a whole file; false with a message naming the path otherwise.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace tools
