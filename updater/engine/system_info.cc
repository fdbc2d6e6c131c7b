#include "updater/engine/system_info.h"

#include <cstdio>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/file_write_failure.h"
#include "updater/engine/scoped_descriptor.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_device.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kValueFirmwareVersion = 1;
constexpr uint32_t kValueMfgImageVersion = 23;
constexpr uint32_t kReleaseCheckQuery = 8;
constexpr int32_t kResultFileMode = 0606;

// Hardware revision fields (the 16-bit fields at bytes 2 and 4).
constexpr uint16_t kModelCheckedFamily = 257;
constexpr uint16_t kRevisionDvt1 = 3;
constexpr uint16_t kRevisionManufacturing = 9;

FileWriteFailureLine g_result_file_line;

bool IsAcceptedMode(uint32_t mode) {
  if (mode == 0xFF) return true;
  const uint32_t kind = mode >> 4;
  return mode <= 0xFF && kind >= 1 && kind <= 4 && (mode & 0xF) <= 3;
}

}  // namespace

const char* SystemInfo::ResultFilePath() {
  static char path[256];
  std::snprintf(path, sizeof(path), "%s%s", UpdateDevice::GetBaseDir(),
                "/updatemode_result.dat");
  return path;
}

int32_t SystemInfo::GetFirmwareInfo(FirmwareInfo* out) {
  if (out == nullptr) return kEngineErrorInvalidArgument;
  UpdateServiceInterface& service = EngineService();
  uint32_t version = 0;
  const int32_t rc = service.GetValue(kValueFirmwareVersion, &version);
  if (rc != 0) {
    LogFailure(kSourceSystemInfo, 59, " : %x\n", static_cast<unsigned>(rc));
    switch (rc) {
      case kServiceError0201: return kEngineErrorFirmwareInfo0201;
      case kServiceErrorInvalid: return kEngineErrorFirmwareInfoInvalid;
      case kServiceErrorIo: return kEngineErrorFirmwareInfoIo;
      case kServiceError0223: return kEngineErrorFirmwareInfo0223;
      case kServiceErrorNoMemory: return kEngineErrorFirmwareInfoNoMemory;
      default: return rc;
    }
  }
  out->version = version;
  out->reserved = 0;
  out->developerFlagClear = service.GetFlag(0) == 0 ? 1 : 0;
  out->pathKind = service.GetBridgeMode() == 1 ? 2 : 1;
  return kEngineOk;
}

int32_t SystemInfo::GetUpdateMode(uint8_t* out) {
  if (out == nullptr) return kEngineErrorInvalidArgument;
  const int32_t rc = EngineService().GetUpdateMode(out);
  if (rc != 0) {
    LogFailure(kSourceSystemInfo, 125, " : %x\n", static_cast<unsigned>(rc));
    if (rc == kServiceErrorNoMemory) return kEngineErrorGetModeNoMemory;
    if (rc == kServiceErrorInvalid) return kEngineErrorGetModeInvalid;
    return rc;
  }
  return kEngineOk;
}

int32_t SystemInfo::SetUpdateMode(uint32_t mode) {
  if (!IsAcceptedMode(mode)) {
    LogFailure(kSourceSystemInfo, 169, " : %x\n", mode);
    return kEngineErrorInvalidArgument;
  }
  if (mode != 0xFF) {
    // The mode byte tells the next start what to do with the files on the
    // update device, so they must reach storage first. Results do not matter:
    // a flush that fails leaves nothing the mode change could make worse.
    (void)tovIoSyncDevice("ud0:", 0);
    (void)tovIoSyncDevice(UpdateDevice::GetPackagePath(), 0);
    (void)tovIoSyncDevice(UpdateDevice::GetProgramPath(), 0);
  }
  const int32_t rc = EngineService().SetUpdateMode(static_cast<uint8_t>(mode));
  if (rc != 0) {
    LogFailure(kSourceSystemInfo, 186, " : %x : %x\n", mode, static_cast<unsigned>(rc));
    return rc == kServiceErrorNoMemory ? kEngineErrorSetModeNoMemory : rc;
  }
  return kEngineOk;
}

int32_t SystemInfo::WriteResultFile(int32_t code) {
  const char* path = ResultFilePath();
  ScopedDescriptor file(
      tovIoOpen(path, kTovIoWrOnly | kTovIoCreat | kTovIoTrunc, kResultFileMode));
  if (!file.valid()) {
    LogFailure(kSourceSystemInfo, 222, " : %s %o : %x\n", path, kResultFileMode,
               static_cast<unsigned>(file.get()));
    g_result_file_line.Say(path, file.get());
    return kEngineErrorResultFileOpen;
  }
  const uint8_t bytes[4] = {
      static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
      static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)};
  const int32_t written = tovIoWrite(file.get(), bytes, sizeof(bytes));
  if (written != static_cast<int32_t>(sizeof(bytes))) {
    // A short write leaves a file the next start cannot read as a result.
    LogFailure(kSourceSystemInfo, 228, " : %x\n", static_cast<unsigned>(written));
    g_result_file_line.Say(path, written);
    return kEngineErrorResultFileWrite;
  }
  const int32_t rc = file.Close();
  if (rc < 0) {
    LogFailure(kSourceSystemInfo, 235, " : %x\n", static_cast<unsigned>(rc));
    g_result_file_line.Say(path, rc);
    return kEngineErrorResultFileClose;
  }
  return kEngineOk;
}

int32_t SystemInfo::MapServiceError(int32_t kind, int32_t code) {
  if (code != kServiceErrorInvalid) return code;
  switch (kind) {
    case kNotifyFinish0: return kEngineErrorNotifyFinish0;
    case kNotifyFinish1: return kEngineErrorNotifyFinish1;
    case kNotifyPowerLock: return kEngineErrorNotifyPowerLock;
    case kNotifyPowerUnlock: return kEngineErrorNotifyPowerUnlock;
    default: return code;
  }
}

int32_t SystemInfo::Notify(int32_t kind, uint32_t value) {
  // The service's code for each kind; kind 2 sends nothing.
  static constexpr uint32_t kServiceCodeOfKind[] = {0, 1, 0, 2, 3};
  if (kind == kNotifyNothing) return kEngineOk;
  if (kind < kNotifyFinish0 || kind > kNotifyPowerUnlock) {
    LogFailure(kSourceSystemInfo, 341, "\n");
    return kEngineErrorInvalidArgument;
  }
  const uint32_t code = kServiceCodeOfKind[kind];
  const int32_t rc = EngineService().Notify(code, value);
  if (rc != 0) {
    LogFailure(kSourceSystemInfo, 348, " : %x %x : %x\n", code, value, static_cast<unsigned>(rc));
    return MapServiceError(kind, rc);
  }
  return kEngineOk;
}

int32_t SystemInfo::CheckDevice() {
  UpdateServiceInterface& service = EngineService();
  HardwareInfo hardware;
  const int32_t hw_rc = service.GetHardwareInfo(&hardware);
  if (hw_rc < 0) {
    LogFailure(kSourceSystemInfo, 533, " : %x\n", static_cast<unsigned>(hw_rc));
    return hw_rc;
  }
  if (service.Notify(kReleaseCheckQuery, 0) == kServiceErrorReleaseCheck) {
    return kEngineErrorReleaseCheckMode;
  }
  const uint16_t revision = static_cast<uint16_t>(hardware.device & 0xFFFF);
  if (hardware.model == kModelCheckedFamily && revision == kRevisionDvt1) {
    tovKernelPrintf("[ERROR]DVT1 is not supported.\n");
    return kEngineErrorDvt1;
  }
  uint32_t version = 0;
  const int32_t version_rc = service.GetValue(kValueFirmwareVersion, &version);
  if (version_rc != 0) return version_rc;
  if (version != 0 && version < kMinimumInstalledVersion) {
    tovKernelPrintf("[ERROR]current version is lower than 0996: %08x.\n", version);
    return kEngineErrorVersionTooLow;
  }
  if (hardware.model == kModelCheckedFamily && revision == kRevisionManufacturing) {
    uint32_t image_version = 0;
    const int32_t image_rc = service.GetValue(kValueMfgImageVersion, &image_version);
    if (image_rc != 0) {
      tovKernelPrintf("[ERROR]device stores manufacturing image: %08x.\n",
                      static_cast<unsigned>(image_rc));
      return kEngineErrorVersionTooLow;
    }
    if (image_version == 0) {
      tovKernelPrintf("[ERROR]device stores manufacturing image: ver: %08x.\n", 0u);
      return kEngineErrorVersionTooLow;
    }
  }
  return kEngineOk;
}

int32_t SystemInfo::GetDeviceKind(uint32_t* kind) {
  if (kind == nullptr) return kEngineErrorInvalidArgument;
  HardwareInfo hardware;
  const int32_t rc = EngineService().GetHardwareInfo(&hardware);
  if (rc < 0) {
    LogFailure(kSourceSystemInfo, 597, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  *kind = ((hardware.device & 0x200) != 0 || hardware.device == 0x408) ? kDeviceKind2
                                                                       : kDeviceKind1;
  return kEngineOk;
}

}  // namespace updater
