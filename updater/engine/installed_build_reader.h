// Where the engine gets the installed system's build number: the value of the
// "kis-build-number" line of the system index file.
//
// The index file reader is built in its own files; until they exist,
// installed_build_reader.cc provides ReadInstalledBuildText and answers that
// the build number is not available.
#pragma once

#include <cstddef>
#include <cstdint>

namespace updater {

// Copies the value of the index file's "kis-build-number" record into `text`
// (NUL-terminated, cut to `size` - 1 characters). No such record leaves the
// text empty. A failure to read the index file answers its code.
[[nodiscard]] int32_t ReadInstalledBuildText(char* text, size_t size);

// The build number of such a text: "N/A" or an empty text is not available
// (0x80182414); otherwise the decimal number it starts with, which must not be 0.
[[nodiscard]] int32_t ParseInstalledBuild(const char* text, uint32_t* build);

}  // namespace updater
