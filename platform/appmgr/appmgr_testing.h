// Test controls of the application managers (tov_appmgr.h).
#pragma once

namespace platform {

// The application keeps or loses the foreground (it has it at start).
void SetAppForegroundForTesting(bool foreground);

}  // namespace platform
