// The update as the shell sees it: verify phase 1 (device and version checks,
// the service's acceptance of the package), verify phase 2 (the engine's
// verify run), the firmware update (the engine's write run), and the mode
// step, which clears the unit's update mode or counts a retry. The mode step
// runs on every path, so the unit either leaves update mode or counts the
// retry before it restarts; it ends the update mode only once the result
// file holds the run's result.
#pragma once

#include <cstdint>

#include "updater/update_context.h"
#include "updater/view/updater_view.h"

namespace updater {

[[nodiscard]] int32_t RunUpdatePhases(UpdaterView* view);
[[nodiscard]] int32_t VerifyPhases(UpdateContext* context, const char* path);
[[nodiscard]] int32_t UpdateFirmwarePhase(UpdateContext* context, const char* path);
// Once the mode is cleared, update files that cannot be deleted are named in
// a warning line and fail nothing: the update is over.
[[nodiscard]] int32_t ChangeUpdateMode(UpdateContext* context);

// The byte the mode step writes for the byte it read when it counts a retry.
uint8_t AdvanceUpdateMode(uint8_t mode);

// Whether the code says that memory ran out: one with which our heaps answer
// so (the engine's, the framework's, and the system's that the index-file
// reader answers), or the update service's "no memory" as the engine gives
// it on (IsServiceNoMemoryResult). Such a failure says nothing against the
// package.
bool IsOutOfMemoryResult(int32_t code);

// Queries of the graphical pages.
// A failure of the run that the phases never saw (the graphical view could
// not make or queue their job): it becomes the context's result.
void SetRunFailure(int32_t code);
[[nodiscard]] int32_t GetRetryCount(int32_t* out);
int32_t GetWriteFlagOfCore();
int32_t GetModeChangeFailed();
int32_t IsFinalUpdateKind();
[[nodiscard]] int32_t GetRunProgress(int32_t* percent, uint64_t* remaining_ms);
[[nodiscard]] int32_t GetPackageInfoOfCore(uint64_t* write_estimate_ms);

}  // namespace updater
