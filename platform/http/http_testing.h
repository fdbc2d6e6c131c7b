// Test controls of the HTTP stand-in (tov_http.h).
#pragma once

#include <cstdint>

namespace platform {

// The waits for more body that tovHttpReadData began in this process, so
// far: a read that answers without waiting leaves the count as it was.
uint64_t HttpReadWaitsForTesting();

}  // namespace platform
