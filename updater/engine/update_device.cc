#include "updater/engine/update_device.h"

#include "platform/iofile/tov_iofile.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

[[nodiscard]] int32_t RemoveIfPresent(const char* path, int line) {
  TovIoStat stat;
  if (tovIoGetstat(path, &stat) < 0) return kEngineOk;
  const int32_t rc = tovIoRemove(path);
  if (rc < 0) {
    LogFailure(kSourceUpdateDevice, line, " : %s : %x\n", path, static_cast<unsigned>(rc));
    return kEngineErrorRemoveFile;
  }
  return kEngineOk;
}

}  // namespace

const char* UpdateDevice::GetBaseDir() { return "ud0:/QRT2UPDATE"; }
const char* UpdateDevice::GetProgramPath() { return "ud0:/QRT2UPDATE/qrt2swu.self"; }
const char* UpdateDevice::GetPackagePath() { return "ud0:/QRT2UPDATE/QRT2UPDAT.ZEP"; }

int32_t UpdateDevice::RemoveUpdateFiles() {
  ENGINE_RETURN_IF_FAILED(RemoveIfPresent(GetPackagePath(), 113));
  return RemoveIfPresent(GetProgramPath(), 132);
}

}  // namespace updater
