// Calls that name a file or folder by its device path: status, status
// change, folder creation and removal.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/iofile/descriptor_table.h"
#include "platform/iofile/device_path.h"
#include "platform/iofile/io_error.h"
#include "platform/iofile/io_stat.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/iofile/unit_mode.h"
#include "platform/unit/unit_calls.h"

using platform::UnitCall;
using platform::UnitCallFault;

namespace {

// Calls that act on the entry itself resolve all but its last component.
int32_t ResolveEntry(const char* path, std::string* host_path) {
  return platform::ResolveDevicePath(path, host_path, platform::FollowLast::kNo);
}

int32_t StatOfPath(const char* path, TovIoStat* stat) {
  if (stat == nullptr) return kTovIoErrorInvalid;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(path, &host_path); rc < 0) return rc;
  return platform::StatOfHostPath(host_path, stat);
}

}  // namespace

// The two names of one call; each counts for its own fault lines.
int32_t tovIoGetstat(const char* path, TovIoStat* stat) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoGetstat)) return *fault;
  return StatOfPath(path, stat);
}

int32_t tovIoGetstatByPath(const char* path, TovIoStat* stat) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoGetstatByPath)) {
    return *fault;
  }
  return StatOfPath(path, stat);
}

int32_t tovIoGetstatByFd(int32_t fd, TovIoStat* stat) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoGetstatByFd)) return *fault;
  if (stat == nullptr) return kTovIoErrorInvalid;
  const std::shared_ptr<platform::OpenFile> file = platform::DescriptorTable::Get().Find(fd);
  if (file == nullptr) return kTovIoErrorBadFd;
  return platform::StatOfHostFd(file->host_fd, stat);
}

int32_t tovIoChstat(const char* path, const TovIoStat* stat, uint32_t change_mask) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoChstat)) return *fault;
  if (stat == nullptr) return kTovIoErrorInvalid;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(path, &host_path); rc < 0) return rc;
  return platform::ChangeHostStat(host_path, *stat, change_mask);
}

int32_t tovIoMkdir(const char* path, int32_t mode) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoMkdir)) return *fault;
  std::string host_path;
  if (const int32_t rc = ResolveEntry(path, &host_path); rc < 0) return rc;
  const mode_t permissions = static_cast<mode_t>(mode) & kTovIoModePermMask;
  if (::mkdir(host_path.c_str(), platform::HostModeFor(permissions, /*directory=*/true)) != 0) {
    return platform::LastIoError();
  }
  // The folder gets exactly the given unit mode, whatever the host's umask took.
  (void)platform::SetUnitMode(host_path, permissions, /*directory=*/true);
  return 0;
}

int32_t tovIoRemove(const char* path) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoRemove)) return *fault;
  std::string host_path;
  if (const int32_t rc = ResolveEntry(path, &host_path); rc < 0) return rc;
  return ::unlink(host_path.c_str()) == 0 ? 0 : platform::LastIoError();
}

int32_t tovIoRmdir(const char* path) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoRmdir)) return *fault;
  std::string host_path;
  if (const int32_t rc = ResolveEntry(path, &host_path); rc < 0) return rc;
  return ::rmdir(host_path.c_str()) == 0 ? 0 : platform::LastIoError();
}
