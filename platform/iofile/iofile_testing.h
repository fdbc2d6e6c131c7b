// Test hooks of the file calls.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Runs on the file manager's worker for every request, after the request has
// been marked started and before it does its work. A hook that blocks keeps
// that request "started" and every request queued behind it "not started",
// so tests can cancel at a moment they choose. An empty function removes it.
void SetAsyncStartHookForTesting(std::function<void(int32_t request_id)> hook);

}  // namespace platform
