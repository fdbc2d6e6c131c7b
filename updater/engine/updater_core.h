// The update engine's front: the operations the application shell calls.
//
// How it works. One global state word says where the engine is (see
// EngineState); every operation that needs the update controller checks it
// first and refuses with 0x80180002 (and a log line) outside its states.
// Init creates the controller; VerifyPackage runs the verify run (the
// service checks every part of the package and the engine decides what
// must be written), WriteFirmware the write run (the parts are written
// phase by phase); Term reports the outcome to the service and ends the
// engine. Both runs read the package on the calling thread while the
// engine's worker thread "TovUpdaterSub" drives the service's requests.
//
// Operations are meant for one thread, except GetRunInfo and GetState, which
// another thread may call while a run is in progress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "updater/engine/forward.h"
#include "updater/engine/package_summary.h"
#include "updater/engine/run_info.h"
#include "updater/engine/system_info.h"

namespace updater {

enum EngineState : int32_t {
  kEngineNotInitialised = 0,
  kEngineInitialised = 1,
  kEngineTerminated = 2,
  kEngineWritingFirmware = 3,
  kEngineFirmwareWritten = 4,
  kEngineVerifying = 5,
  kEngineVerified = 6,
};

// The allocator every engine object and buffer comes from. The shell fills it
// with the framework heap's front-ends; the second arguments of alloc and free
// carry nothing and may be ignored.
struct AllocatorTable {
  void* (*alloc)(size_t size, uint32_t unused);
  void (*free)(void* block, uint32_t unused);
  void* (*memalign)(size_t alignment, size_t size);
};

// The two time estimates of a package, in milliseconds.
struct PackageInfo {
  uint64_t verifyMs = 0;
  uint64_t writeMs = 0;
};

// The two version words of a step's first part.
struct SegmentVersion {
  uint32_t version1 = 0;
  uint32_t version2 = 0;
};

// Phase codes passed to the progress callback.
inline constexpr int32_t kProgressPhaseVerify = 5;
inline constexpr int32_t kProgressPhaseWrite = 6;

// Called on the engine's worker thread while it waits for the service, at
// most once per interval: the phase code and the run information.
using ProgressCallback = void (*)(int32_t phase, const RunInfo& info);

namespace UpdaterCore {

// States 0 and 2: copies the table, creates the controller, state 1. A null
// table or function: 0x80180006; no memory for the controller: 0x80180001
// (the state stays as it was).
[[nodiscard]] int32_t Init(const AllocatorTable* table);
// States 1 and 3..6: ends the engine (state 2) and reports the finish kind
// (0 or 1) with the run's result word to the service; answers that report's
// result.
[[nodiscard]] int32_t Term(int32_t finish_kind);
// States 1, 4, 6: the verify run (state 5 while it works, 6 after it).
[[nodiscard]] int32_t VerifyPackage(const char* path);
// States 4, 6: the write run (state 3 while it works, 4 after it).
[[nodiscard]] int32_t WriteFirmware(const char* path);
// States 1, 4, 6: the version words of the first part of step slot
// `step_kind`; 0x80180004 when the package has no such part.
[[nodiscard]] int32_t GetSegmentVersion(int32_t step_kind, SegmentVersion* out);
// States 3, 5: the run information (never less done than the last call said).
[[nodiscard]] int32_t GetRunInfo(RunInfo* out);
// The package's two time estimates (reads the segment table when needed).
[[nodiscard]] int32_t GetPackageInfo(const char* path, PackageInfo* out);
// Verify phase 1: the device checks, then the service's acceptance check.
[[nodiscard]] int32_t CheckPackage(const char* path);
[[nodiscard]] int32_t ReadPackageSummary(const char* path, PackageSummary* out);
// The header's version-check flag (0 or 1), required build number and
// required firmware version.
[[nodiscard]] int32_t GetPackageVersion(const char* path, uint32_t* flag, uint32_t* build,
                                        uint32_t* firmware);
// The installed firmware version and build number; 0x80182414 when the build
// number is not available, 0x80182415 when the version is 0.
[[nodiscard]] int32_t GetInstalledVersion(uint32_t* firmware, uint32_t* build);
[[nodiscard]] int32_t GetFirmwareInfo(FirmwareInfo* out);
[[nodiscard]] int32_t GetUpdateMode(uint8_t* out);
// Writes the low 8 bits of `mode`.
[[nodiscard]] int32_t SetUpdateMode(uint32_t mode);
// Writes the result file.
[[nodiscard]] int32_t SetResult(int32_t code);
[[nodiscard]] int32_t RemoveUpdateFiles();
const char* GetPackagePath();
// 0x80180009 when the lock is already taken (or, for PowerUnlock, not taken).
[[nodiscard]] int32_t PowerLock();
[[nodiscard]] int32_t PowerUnlock();
// 1 when the package holds an image segment for step slot 2 or 5, else 0.
int32_t GetWriteFlag();
void SetProgressCallback(ProgressCallback callback, uint32_t interval_ms);
int32_t GetState();

// Through the allocator table (null before Init gave one).
void* Alloc(size_t size);
void* Memalign(size_t alignment, size_t size);
// Null is ignored.
void Free(void* block);

// ---- For the engine's own objects ------------------------------------------

// The controller (null outside Init .. Term).
UpdateController* GetController();
// Counts 10 ms of waiting for the service; every full interval calls the
// progress callback with the phase code and the run information.
void TickProgress(int32_t phase);

}  // namespace UpdaterCore

}  // namespace updater
