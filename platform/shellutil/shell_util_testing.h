// Test controls of the shell utilities (tov_shell_util.h).
#pragma once

#include <string>

namespace platform {

// The clipboard's text as it stands.
std::u16string ClipboardForTesting();
// Empties the clipboard and clears the arranged shellutil faults.
void ResetShellUtilForTesting();

}  // namespace platform
