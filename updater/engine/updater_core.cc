#include "updater/engine/updater_core.h"

#include <atomic>
#include <initializer_list>

#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/installed_build_reader.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/update_device.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/zep_controller.h"

namespace updater {
namespace {

std::atomic<int32_t> g_state{kEngineNotInitialised};
std::atomic<UpdateController*> g_controller{nullptr};
AllocatorTable g_table = {nullptr, nullptr, nullptr};
bool g_power_locked = false;
std::atomic<ProgressCallback> g_progress_callback{nullptr};
std::atomic<uint32_t> g_progress_interval{0};
std::atomic<uint32_t> g_progress_counter{0};

constexpr uint32_t kProgressStepMs = 10;
constexpr uint32_t kPowerLockValue = 2;
constexpr size_t kBuildTextSize = 64;

// A refusal by state: two log lines, 0x80180002.
[[nodiscard]] int32_t RefuseState(int line) {
  LogFailure(kSourceEngineInterface, line, " : %d\n", static_cast<int>(g_state.load()));
  return kEngineErrorBadState;
}

// A missing argument: two log lines, 0x80180006.
[[nodiscard]] int32_t RefuseNull(int line) {
  LogFailure(kSourceEngineInterface, line, "\n");
  return kEngineErrorInvalidArgument;
}

bool StateIsOneOf(std::initializer_list<int32_t> states) {
  const int32_t state = g_state.load();
  for (const int32_t s : states) {
    if (s == state) return true;
  }
  return false;
}

}  // namespace

namespace UpdaterCore {

int32_t Init(const AllocatorTable* table) {
  if (!StateIsOneOf({kEngineNotInitialised, kEngineTerminated})) return RefuseState(90);
  if (table == nullptr) return RefuseNull(95);
  if (table->alloc == nullptr) return RefuseNull(99);
  if (table->free == nullptr) return RefuseNull(103);
  if (table->memalign == nullptr) return RefuseNull(107);
  g_table = *table;
  auto* controller = new UpdateController();
  if (controller == nullptr) {
    // Without a controller the engine must not claim to be initialised.
    LogFailure(kSourceEngineInterface, 113, " : %u\n",
               static_cast<unsigned>(sizeof(UpdateController)));
    return kEngineErrorNoMemory;
  }
  g_controller.store(controller);
  g_state.store(kEngineInitialised);
  g_progress_counter.store(0);
  return ZepController::InitLock();
}

int32_t Term(int32_t finish_kind) {
  if (StateIsOneOf({kEngineNotInitialised, kEngineTerminated})) return RefuseState(143);
  if (finish_kind != kNotifyFinish0 && finish_kind != kNotifyFinish1) return RefuseNull(147);
  UpdateController* controller = g_controller.exchange(nullptr);
  const uint32_t result = controller != nullptr ? controller->GetResult() : 0;
  if (controller != nullptr) {
    controller->ReleaseSegments();
    delete controller;
  }
  (void)ZepController::Close();
  g_state.store(kEngineTerminated);
  return SystemInfo::Notify(finish_kind, result);
}

int32_t VerifyPackage(const char* path) {
  if (!StateIsOneOf({kEngineInitialised, kEngineFirmwareWritten, kEngineVerified})) {
    return RefuseState(237);
  }
  if (path == nullptr) return RefuseNull(242);
  g_state.store(kEngineVerifying);
  const int32_t rc = g_controller.load()->Verify(path);
  g_state.store(kEngineVerified);
  return rc;
}

int32_t WriteFirmware(const char* path) {
  if (!StateIsOneOf({kEngineFirmwareWritten, kEngineVerified})) return RefuseState(195);
  if (path == nullptr) return RefuseNull(200);
  g_state.store(kEngineWritingFirmware);
  const int32_t rc = g_controller.load()->WriteFirmware(path);
  g_state.store(kEngineFirmwareWritten);
  return rc;
}

int32_t GetSegmentVersion(int32_t step_kind, SegmentVersion* out) {
  if (!StateIsOneOf({kEngineInitialised, kEngineFirmwareWritten, kEngineVerified})) {
    return RefuseState(262);
  }
  if (out == nullptr) return RefuseNull(266);
  if (step_kind < 0 || static_cast<uint32_t>(step_kind) >= UpdateController::kSlotCount) {
    return kEngineErrorNoSegment;
  }
  return g_controller.load()->GetSegmentVersion(static_cast<uint32_t>(step_kind), out);
}

int32_t GetRunInfo(RunInfo* out) {
  const int32_t state = g_state.load();
  if (state != kEngineWritingFirmware && state != kEngineVerifying) return RefuseState(300);
  if (out == nullptr) return RefuseNull(305);
  UpdateController* controller = g_controller.load();
  if (controller == nullptr) return RefuseState(308);
  controller->FillRunInfo(tovKernelQueryD(), state == kEngineWritingFirmware, out);
  return kEngineOk;
}

int32_t GetPackageInfo(const char* path, PackageInfo* out) {
  if (path == nullptr || out == nullptr) return RefuseNull(318);
  UpdateController* controller = g_controller.load();
  if (controller == nullptr) return RefuseState(322);
  return controller->GetPackageInfo(path, out);
}

int32_t CheckPackage(const char* path) {
  const int32_t rc = SystemInfo::CheckDevice();
  if (rc != 0) {
    LogFailure(kSourceEngineInterface, 343, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  if (path == nullptr) return RefuseNull(348);
  return ZepController::SubmitToService(path);
}

int32_t ReadPackageSummary(const char* path, PackageSummary* out) {
  if (path == nullptr || out == nullptr) return RefuseNull(362);
  return ZepController::GetSummary(path, out);
}

int32_t GetPackageVersion(const char* path, uint32_t* flag, uint32_t* build,
                          uint32_t* firmware) {
  if (flag == nullptr || build == nullptr || firmware == nullptr) return RefuseNull(376);
  *flag = 0;
  *build = 0;
  *firmware = 0;
  if (path == nullptr) return RefuseNull(380);
  PackageSummary summary;
  ENGINE_RETURN_IF_FAILED(ZepController::GetSummary(path, &summary));
  *flag = (summary.flags[0] & kPackageFlagBoundToSystem) != 0 ? 1 : 0;
  *build = summary.requiredBuild;
  *firmware = summary.requiredFirmware;
  return kEngineOk;
}

int32_t GetInstalledVersion(uint32_t* firmware, uint32_t* build) {
  if (firmware == nullptr || build == nullptr) return RefuseNull(392);
  *firmware = 0;
  *build = 0;
  char text[kBuildTextSize];
  ENGINE_RETURN_IF_FAILED(ReadInstalledBuildText(text, sizeof(text)));
  ENGINE_RETURN_IF_FAILED(ParseInstalledBuild(text, build));
  FirmwareInfo info;
  ENGINE_RETURN_IF_FAILED(SystemInfo::GetFirmwareInfo(&info));
  *firmware = info.version;
  return info.version == 0 ? kEngineErrorFirmwareVersion : kEngineOk;
}

int32_t GetFirmwareInfo(FirmwareInfo* out) {
  if (out == nullptr) return RefuseNull(405);
  return SystemInfo::GetFirmwareInfo(out);
}

int32_t GetUpdateMode(uint8_t* out) {
  if (out == nullptr) return RefuseNull(411);
  return SystemInfo::GetUpdateMode(out);
}

int32_t SetUpdateMode(uint32_t mode) { return SystemInfo::SetUpdateMode(mode & 0xFF); }

int32_t SetResult(int32_t code) { return SystemInfo::WriteResultFile(code); }

int32_t RemoveUpdateFiles() { return UpdateDevice::RemoveUpdateFiles(); }

const char* GetPackagePath() { return UpdateDevice::GetPackagePath(); }

int32_t PowerLock() {
  if (g_power_locked) return kEngineErrorPowerLockState;
  const int32_t rc = SystemInfo::Notify(kNotifyPowerLock, kPowerLockValue);
  if (rc == kEngineOk) g_power_locked = true;
  return rc;
}

int32_t PowerUnlock() {
  if (!g_power_locked) return kEngineErrorPowerLockState;
  const int32_t rc = SystemInfo::Notify(kNotifyPowerUnlock, kPowerLockValue);
  if (rc == kEngineOk) g_power_locked = false;
  return rc;
}

int32_t GetWriteFlag() {
  UpdateController* controller = g_controller.load();
  return controller != nullptr ? controller->GetWriteFlag() : 0;
}

void SetProgressCallback(ProgressCallback callback, uint32_t interval_ms) {
  g_progress_interval.store(interval_ms);
  g_progress_counter.store(0);
  g_progress_callback.store(callback);
}

int32_t GetState() { return g_state.load(); }

void* Alloc(size_t size) { return g_table.alloc != nullptr ? g_table.alloc(size, 0) : nullptr; }

void* Memalign(size_t alignment, size_t size) {
  return g_table.memalign != nullptr ? g_table.memalign(alignment, size) : nullptr;
}

void Free(void* block) {
  if (block != nullptr && g_table.free != nullptr) g_table.free(block, 0);
}

UpdateController* GetController() { return g_controller.load(); }

void TickProgress(int32_t phase) {
  const ProgressCallback callback = g_progress_callback.load();
  if (callback == nullptr) return;
  const uint32_t counted = g_progress_counter.fetch_add(kProgressStepMs) + kProgressStepMs;
  if (counted < g_progress_interval.load()) return;
  g_progress_counter.store(0);
  RunInfo info;
  const int32_t rc = GetRunInfo(&info);
  if (rc < 0) {
    LogFailure(kSourceSegmentStreams, 2027, " : %x\n", static_cast<unsigned>(rc));
    return;
  }
  callback(phase, info);
}

}  // namespace UpdaterCore
}  // namespace updater
