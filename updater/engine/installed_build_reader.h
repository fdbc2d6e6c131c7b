// Where the engine gets the installed system's build number: the value of the
// "kis-build-number" line of the system index file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "updater/engine/system_index_file.h"

namespace updater {

// Reads the system index file and copies the value of its "kis-build-number"
// record into `text` (NUL-terminated, cut to `size` - 1 characters). No such
// record leaves the text empty. A failure to read the index file answers its
// code (readSystemIndexFile).
[[nodiscard]] int32_t ReadInstalledBuildText(char* text, size_t size);

// The same over records already read: the records are walked up to the first
// empty key; the last "kis-build-number" value wins, except that an "N/A"
// value ends the walk at once.
void FindInstalledBuildText(const SystemIndexRecords& records, char* text, size_t size);

// The build number of such a text: "N/A" or an empty text is not available
// (0x80182414); otherwise the decimal number it starts with, which must not be 0.
[[nodiscard]] int32_t ParseInstalledBuild(const char* text, uint32_t* build);

}  // namespace updater
