#include "updater/phase_runner.h"

#include <cstdio>

#include "framework/runtime/job/job_result.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/processmgr/tov_processmgr.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/service_error_tables.h"
#include "updater/engine/system_index_file.h"
#include "updater/engine/update_device.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"
#include "updater/reporter.h"
#include "updater/updater_main.h"

namespace updater {
namespace {

constexpr uint32_t kImageWriteParam = 4;

// The shell bridge is told before and after a firmware write that builds an
// image segment.
[[nodiscard]] int32_t SendImageWriteParam(uint8_t value) {
  return EngineService().SetSystemParam(kImageWriteParam, &value, 1);
}

// Once the mode leaves the pending states the console starts no further run,
// so the result file must already hold the run's result: a power cut between
// the mode change and the end of the program would otherwise leave the
// "not set" code of the start behind. The end of the program writes it again
// (as it then stands) in any case.
//
// A result file that cannot be written keeps the mode from ending: a unit
// whose update is over but whose result file says nothing of it (or what an
// earlier run left there) tells its next start something that is not so,
// while a mode still pending only makes the next start run again, find what
// is in place and try the file once more. The run then fails with the
// file's code.
[[nodiscard]] int32_t WriteResultBeforeTheModeEnds(UpdateContext* context) {
  const int32_t rc = UpdaterCore::SetResult(ContextFailure(context));
  if (rc != 0) {
    SetContextResult(context, rc);
    SetUnitWriteFailure(context, rc);
  }
  return rc;
}

// The mode step could not read or write the update mode.
void NoteModeChangeFailed(UpdateContext* context, int32_t code) {
  context->clearUpdateMode = 0;
  context->modeChangeFailed = 1;
  SetUnitWriteFailure(context, code);
}

// The mode is cleared, so the update is over whatever happens to its files:
// a package or program file that could not be deleted changes nothing of the
// outcome (the unit starts no further run while the mode reads 0xFF), but
// what stays on the update device is named, so that it can be removed.
void WarnUpdateFilesLeft(int32_t code) {
  for (const char* path : {UpdateDevice::GetPackagePath(), UpdateDevice::GetProgramPath()}) {
    TovIoStat stat;
    if (tovIoGetstat(path, &stat) < 0) continue;
    char text[96];
    std::snprintf(text, sizeof text, "update file not deleted: %s", path);
    tovKernelPrintf("[WARNING]%s: %x\n", text, static_cast<uint32_t>(code));
  }
}

}  // namespace

bool IsOutOfMemoryResult(int32_t code) {
  return code == kEngineErrorNoMemory || code == qel::kJobErrorNoMemory ||
         code == kSystemIndexNoMemory || IsServiceNoMemoryResult(code);
}

uint8_t AdvanceUpdateMode(uint8_t mode) {
  switch (mode) {
    case 0x10: return 0x11;
    case 0x11: case 0x12: return 0x12;
    case 0x20: return 0x21;
    case 0x21: case 0x22: return 0x22;
    case 0x30: return 0x31;
    case 0x31: case 0x32: return 0x32;
    case 0x40: case 0x41: case 0x42: return 0xFF;  // the last kind gives up at once
    default: return mode;
  }
}

int32_t RunUpdatePhases(UpdaterView* view) {
  UpdateContext* context = GetUpdateContext();
  const char* path = UpdaterCore::GetPackagePath();

  int32_t rc = VerifyPhases(context, path);
  if (rc == 0) {
    rc = view->Start();
    if (rc != 0) ReportResult(rc, "verify notification failed.", 27);
  }
  if (rc == 0) rc = UpdateFirmwarePhase(context, path);
  if (rc != 0) {
    SetContextResult(context, rc);
    // A heap that ran out says nothing against the package: it stays, and
    // the mode counts a retry as after a failed write, so the next start
    // tries again (the final kind still ends at its first failure).
    if (IsOutOfMemoryResult(rc)) context->clearUpdateMode = 0;
    (void)ChangeUpdateMode(context);
    return rc;
  }

  rc = ChangeUpdateMode(context);
  if (rc != 0) return rc;
  rc = view->Exit();
  if (rc != 0) {
    SetContextResult(context, rc);
    ReportResult(rc, "update notification failed.", 27);
    return rc;
  }
  return 0;
}

int32_t VerifyPhases(UpdateContext* context, const char* path) {
  context->clearUpdateMode = 1;

  uint8_t mode = 0;
  int32_t rc = UpdaterCore::GetUpdateMode(&mode);
  context->retryCount = rc == 0 ? (mode & 0x0F) : -1;
  if (rc == 0) context->updateMode = mode;
  if (rc != 0) return rc;

  uint32_t bound = 0, required_build = 0, required_firmware = 0;
  rc = UpdaterCore::GetPackageVersion(path, &bound, &required_build, &required_firmware);
  if (rc != 0) return rc;
  if (bound != 0) {
    uint32_t firmware = 0, build = 0;
    rc = UpdaterCore::GetInstalledVersion(&firmware, &build);
    if (rc != 0) return rc;
    if (required_firmware != firmware) return kEngineErrorFirmwareVersion;
    if (required_build != build) return kEngineErrorBuildNumber;
  }

  ReportPhaseStart(kPhaseVerify1, 0, 300, "verifying data phase 1...", 25);
  rc = UpdaterCore::CheckPackage(path);
  if (rc == kEngineErrorReleaseCheckMode) {
    ReportResult(rc, "release mode check mode is enabled.", 35);
    tovKernelPrintf("[ERROR]%s\n", "stop updating.");
    tovKernelPrintf("[ERROR]%s\n", "retry update after setting release check mode to development mode.\n\n");
    if (UpdaterView* view = GetCurrentView()) view->ShowError(kEngineErrorReleaseCheckMode);
    return rc;
  }
  if (rc != 0) {
    if (context->retryCount > 0) context->clearUpdateMode = 0;
    ReportResult(rc, "verifying data phase 1 failed.", 30);
    return rc;
  }
  // The length counts one byte past the text; an end report forwards no text.
  ReportPhaseEnd(kPhaseVerify1, 0, 100, "verifying data phase 1 done.", 29);

  ReportPhaseStart(kPhaseVerify2 | kPhaseStartFlag, 0, 300, "verifying data phase 2...", 25);
  rc = UpdaterCore::VerifyPackage(path);
  if (rc != 0) {
    if (context->retryCount > 0) context->clearUpdateMode = 0;
    ReportResult(rc, "verifying data phase 2 failed.", 30);
    return rc;
  }
  // The length counts one byte past the text; an end report forwards no text.
  ReportPhaseEnd(kPhaseVerify2, 0, 100, "verifying data phase 2 done.", 29);
  return 0;
}

int32_t UpdateFirmwarePhase(UpdateContext* context, const char* path) {
  const bool builds_image = UpdaterCore::GetWriteFlag() != 0;
  if (builds_image) (void)SendImageWriteParam(0x10);

  ReportPhaseStart(kPhaseFirmware | kPhaseStartFlag, 0, 300, "updating system firmware...", 27);
  const int32_t rc = UpdaterCore::WriteFirmware(path);
  if (rc != 0) {
    context->clearUpdateMode = 0;
    ReportResult(rc, "updating system firmware failed.", 32);
    return rc;
  }
  // The length counts one byte past the text; an end report forwards no text.
  ReportPhaseEnd(kPhaseFirmware, 0, 100, "updating system firmware done.", 31);
  return builds_image ? SendImageWriteParam(0xFF) : 0;
}

int32_t ChangeUpdateMode(UpdateContext* context) {
  int32_t rc = tovProcessEnterGuard(0, 0);
  if (rc != 0) return rc;
  context->modeChangeFailed = 0;

  int32_t result = 0;
  if (context->clearUpdateMode == 1) {
    rc = WriteResultBeforeTheModeEnds(context);
    if (rc != 0) {
      context->clearUpdateMode = 0;  // the mode stays as it is
      result = rc;
    } else if (rc = UpdaterCore::SetUpdateMode(0xFF); rc != 0) {
      SetContextResult(context, rc);
      ReportResult(rc, "clear update mode failed.", 25);
      NoteModeChangeFailed(context, rc);
      result = rc;
    } else {
      if (context->result == kEngineErrorReleaseCheckMode) {
        tovKernelPrintf("[INFO]%s\n", "clear update mode flag.");
      }
      if (const int32_t removed = UpdaterCore::RemoveUpdateFiles(); removed != 0) {
        context->clearUpdateMode = 0;
        WarnUpdateFilesLeft(removed);
      }
    }
  } else {
    uint8_t mode = 0;
    rc = UpdaterCore::GetUpdateMode(&mode);
    if (rc != 0) {
      NoteModeChangeFailed(context, rc);
      result = rc;
    } else {
      const uint8_t next = AdvanceUpdateMode(mode);
      rc = next == 0xFF ? WriteResultBeforeTheModeEnds(context) : 0;
      if (rc != 0) {
        result = rc;  // the mode stays as it is
      } else if (rc = UpdaterCore::SetUpdateMode(next); rc != 0) {
        NoteModeChangeFailed(context, rc);
        result = rc;
      }
    }
  }

  rc = tovProcessLeaveGuard(0);
  if (result == 0) result = rc;
  return result;
}

int32_t GetRetryCount(int32_t* out) {
  *out = GetUpdateContext()->retryCount;
  return 0;
}

void SetRunFailure(int32_t code) { SetContextResult(GetUpdateContext(), code); }

int32_t GetWriteFlagOfCore() { return UpdaterCore::GetWriteFlag(); }

int32_t GetModeChangeFailed() { return GetUpdateContext()->modeChangeFailed; }

int32_t IsFinalUpdateKind() {
  // From the byte the run read: after a failure the mode step has already
  // written 0xFF for 0x40 to 0x42 when the closing dialog asks.
  const UpdateContext* context = GetUpdateContext();
  const int32_t mode = context != nullptr ? context->updateMode : -1;
  return mode >= 0x40 && mode <= 0x43 ? 1 : 0;
}

int32_t GetRunProgress(int32_t* percent, uint64_t* remaining_ms) {
  RunInfo info;
  const int32_t rc = UpdaterCore::GetRunInfo(&info);
  // The progress display asks every 100 ms, also in the moments before the
  // write run starts and after it has ended, when the engine has no run to
  // describe: that refusal says nothing about the update, so it must not
  // become the result of a run that succeeds.
  if (rc == kEngineErrorBadState) return rc;
  if (rc != 0) {
    SetContextResult(GetUpdateContext(), rc);
    return rc;
  }
  *percent = info.percent;
  *remaining_ms = info.writeRemaining;
  return 0;
}

int32_t GetPackageInfoOfCore(uint64_t* write_estimate_ms) {
  PackageInfo info;
  const int32_t rc = UpdaterCore::GetPackageInfo(UpdaterCore::GetPackagePath(), &info);
  if (rc != 0) {
    SetContextResult(GetUpdateContext(), rc);
    return rc;
  }
  *write_estimate_ms = info.writeMs;
  return 0;
}

}  // namespace updater
