// Open, close, read, write and seek on our descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "platform/iofile/descriptor_table.h"
#include "platform/iofile/device_path.h"
#include "platform/iofile/file_ops.h"
#include "platform/iofile/io_error.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/iofile/unit_mode.h"
#include "platform/unit/unit_calls.h"

using platform::UnitCall;
using platform::UnitCallFault;

namespace {

using platform::DescriptorTable;
using platform::IoErrorFromErrno;
using platform::LastIoError;
using platform::OpenFile;

// One call moves at most this much, as the host's read and write do; the
// count must fit the 32-bit signed result.
constexpr uint32_t kMaxTransfer = 0x7FFFF000;

constexpr int32_t kKnownOpenFlags =
    kTovIoRdWr | kTovIoAppend | kTovIoCreat | kTovIoTrunc | kTovIoExcl;

// 0 and the host flags, or the code of a bad flag word.
int32_t HostOpenFlags(int32_t flags, int* host_flags) {
  int result = O_CLOEXEC;
  switch (flags & kTovIoRdWr) {
    case kTovIoRdOnly: result |= O_RDONLY; break;
    case kTovIoWrOnly: result |= O_WRONLY; break;
    case kTovIoRdWr: result |= O_RDWR; break;
    default: return kTovIoErrorInvalid;
  }
  if ((flags & ~kKnownOpenFlags) != 0) return kTovIoErrorInvalid;
  if ((flags & kTovIoAppend) != 0) result |= O_APPEND;
  if ((flags & kTovIoCreat) != 0) result |= O_CREAT;
  if ((flags & kTovIoTrunc) != 0) result |= O_TRUNC;
  if ((flags & kTovIoExcl) != 0) result |= O_EXCL;
  *host_flags = result;
  return 0;
}

// The console knows no all-powerful user: a file whose mode has no read bit
// (or no write bit) refuses reading (or writing) to everyone, also when the
// host process runs as root, which the host kernel would let through. Which
// of the three classes holds the bit does not matter: the console's programs
// create files with modes such as 0006 and 0406.
int32_t CheckModeAccess(const std::string& host_path, int32_t flags) {
  struct stat st {};
  if (::stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const bool reads = (flags & kTovIoRdOnly) != 0;
  const bool writes = (flags & kTovIoWrOnly) != 0 || (flags & kTovIoTrunc) != 0;
  const uint32_t unit_mode = platform::UnitModeOf(host_path, st.st_mode);
  if ((reads && (unit_mode & 0444) == 0) || (writes && (unit_mode & 0222) == 0)) {
    return IoErrorFromErrno(EACCES);
  }
  return 0;
}

// Opens the host file. A file that the call creates gets exactly the given
// unit mode, whatever the host's umask would take away.
int OpenHostFile(const std::string& host_path, int host_flags, mode_t mode) {
  if ((host_flags & O_CREAT) == 0) return ::open(host_path.c_str(), host_flags);
  int fd = ::open(host_path.c_str(), host_flags | O_EXCL,
                  platform::HostModeFor(mode, /*directory=*/false));
  if (fd < 0 && errno == EEXIST && (host_flags & O_EXCL) == 0) {
    return ::open(host_path.c_str(), host_flags & ~O_CREAT);
  }
  if (fd >= 0) (void)platform::SetUnitModeOfFd(fd, mode, /*directory=*/false);
  return fd;
}

}  // namespace

namespace platform {

int32_t OpenDevicePath(const char* path, int32_t flags, int32_t mode) {
  int host_flags = 0;
  if (const int32_t rc = HostOpenFlags(flags, &host_flags); rc < 0) return rc;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(path, &host_path); rc < 0) return rc;
  // An exclusive create of an existing file answers "exists", not this.
  if ((flags & kTovIoExcl) == 0 || (flags & kTovIoCreat) == 0) {
    if (const int32_t rc = CheckModeAccess(host_path, flags); rc < 0) return rc;
  }
  const int host_fd =
      OpenHostFile(host_path, host_flags, static_cast<mode_t>(mode) & kTovIoModePermMask);
  if (host_fd < 0) return LastIoError();
  auto file = std::make_shared<OpenFile>(host_fd, std::string(platform::DeviceOfPath(path)),
                                         std::move(host_path));
  return DescriptorTable::Get().Add(std::move(file));
}

}  // namespace platform

int32_t tovIoOpen(const char* path, int32_t flags, int32_t mode) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoOpen)) return *fault;
  return platform::OpenDevicePath(path, flags, mode);
}

namespace platform {
namespace {

// Closes the host file now unless a running request still holds it (besides
// the caller's own references); then the host file is closed when that
// request lets go.
int32_t CloseTaken(std::shared_ptr<OpenFile> file, long caller_references) {
  if (file.use_count() > 1 + caller_references) return 0;
  const int host_fd = file->host_fd;
  file->host_fd = -1;
  return ::close(host_fd) == 0 ? 0 : LastIoError();
}

}  // namespace

int32_t ReadOpenFile(const OpenFile& file, void* buf, uint32_t count) {
  if (buf == nullptr && count > 0) return IoErrorFromErrno(EFAULT);
  const ssize_t got = ::read(file.host_fd, buf, std::min(count, kMaxTransfer));
  return got < 0 ? LastIoError() : static_cast<int32_t>(got);
}

int32_t WriteOpenFile(const OpenFile& file, const void* buf, uint32_t count) {
  if (buf == nullptr && count > 0) return IoErrorFromErrno(EFAULT);
  const ssize_t put = ::write(file.host_fd, buf, std::min(count, kMaxTransfer));
  return put < 0 ? LastIoError() : static_cast<int32_t>(put);
}

int64_t SeekOpenFile(const OpenFile& file, int64_t offset, int32_t origin) {
  int whence = 0;
  switch (origin) {
    case kTovIoSeekSet: whence = SEEK_SET; break;
    case kTovIoSeekCur: whence = SEEK_CUR; break;
    case kTovIoSeekEnd: whence = SEEK_END; break;
    default: return kTovIoErrorInvalid;
  }
  const off_t position = ::lseek(file.host_fd, offset, whence);
  return position < 0 ? LastIoError() : static_cast<int64_t>(position);
}

int32_t SyncOpenFile(const OpenFile& file) {
  return ::fsync(file.host_fd) == 0 ? 0 : LastIoError();
}

int32_t CloseOpenFile(int32_t fd, const std::shared_ptr<OpenFile>& file) {
  std::shared_ptr<OpenFile> taken = DescriptorTable::Get().RemoveIfSame(fd, file);
  if (taken == nullptr) return kTovIoErrorBadFd;
  return CloseTaken(std::move(taken), 1);
}

}  // namespace platform

int32_t tovIoClose(int32_t fd) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoClose)) return *fault;
  std::shared_ptr<OpenFile> file = DescriptorTable::Get().Remove(fd);
  if (file == nullptr) return kTovIoErrorBadFd;
  return platform::CloseTaken(std::move(file), 0);
}

int32_t tovIoRead(int32_t fd, void* buf, uint32_t count) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoRead)) return *fault;
  const std::shared_ptr<OpenFile> file = DescriptorTable::Get().Find(fd);
  return file == nullptr ? kTovIoErrorBadFd : platform::ReadOpenFile(*file, buf, count);
}

int32_t tovIoWrite(int32_t fd, const void* buf, uint32_t count) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoWrite)) return *fault;
  const std::shared_ptr<OpenFile> file = DescriptorTable::Get().Find(fd);
  return file == nullptr ? kTovIoErrorBadFd : platform::WriteOpenFile(*file, buf, count);
}

int32_t tovIoPread(int32_t fd, void* buf, uint32_t count, int64_t offset) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoPread)) return *fault;
  const std::shared_ptr<OpenFile> file = DescriptorTable::Get().Find(fd);
  if (file == nullptr) return kTovIoErrorBadFd;
  if (buf == nullptr && count > 0) return IoErrorFromErrno(EFAULT);
  const ssize_t got = ::pread(file->host_fd, buf, std::min(count, kMaxTransfer), offset);
  return got < 0 ? LastIoError() : static_cast<int32_t>(got);
}

int64_t tovIoLseek(int32_t fd, int64_t offset, int32_t origin) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoLseek)) return *fault;
  const std::shared_ptr<OpenFile> file = DescriptorTable::Get().Find(fd);
  return file == nullptr ? kTovIoErrorBadFd : platform::SeekOpenFile(*file, offset, origin);
}

int32_t tovIoAsyncOpA(int32_t fd, uint32_t flags) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoAsyncOpA)) return *fault;
  const std::shared_ptr<OpenFile> file = DescriptorTable::Get().Find(fd);
  return file == nullptr ? kTovIoErrorBadFd : platform::SyncOpenFile(*file);
}
