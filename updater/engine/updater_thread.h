// Creation and join of the engine's worker thread "TovUpdaterSub".
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"

namespace updater {

// Creates and starts the thread with the given argument block (copied by the
// kernel). On success *thread_id holds the thread.
[[nodiscard]] int32_t CreateUpdaterThread(TovThreadEntry entry, const void* arg_block,
                                          uint32_t arg_size, int32_t* thread_id);
// Waits for the thread's end (no time-out), stores its exit status, deletes it.
[[nodiscard]] int32_t JoinUpdaterThread(int32_t thread_id, int32_t* exit_status);

}  // namespace updater
