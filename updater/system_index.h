// The shell's use of the system index file: the six of its values that the
// main function publishes to the update service, by index key.
#pragma once

#include "framework/runtime/string/string.h"
#include "updater/updater_main.h"

namespace updater {

// The row whose index key is exactly `key` ("sys-revision" matches, neither
// "sys-revision2" nor "sys-rev" does), or null for a key of no row.
const IndexValueRow* FindIndexValueRow(const qel::String& key);

}  // namespace updater
