// Folder listing: open, read entry by entry, close.
#include <dirent.h>
#include <fcntl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/iofile/device_path.h"
#include "platform/iofile/io_error.h"
#include "platform/iofile/io_stat.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/object_table.h"
#include "platform/unit/unit_calls.h"

using platform::UnitCall;
using platform::UnitCallFault;

namespace {

// Owns handle, which must not be null, since the destructor hands it straight to closedir;
// tovIoDopen checks the result of opendir first.
struct OpenDirectory {
  explicit OpenDirectory(DIR* dir, std::string path) : handle(dir), host_path(std::move(path)) {}
  ~OpenDirectory() { ::closedir(handle); }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;

  std::mutex mutex;  // readdir's position is shared by the handle's users
  DIR* handle;
  // Kept so that tovIoDread can build the full path of an entry for its status.
  std::string host_path;
};

platform::ObjectTable<OpenDirectory>& Directories() {
  return platform::ProcessTable<OpenDirectory>();
}

}  // namespace

int32_t tovIoDopen(const char* path) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoDopen)) return *fault;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(path, &host_path); rc < 0) return rc;
  DIR* dir = ::opendir(host_path.c_str());
  if (dir == nullptr) return platform::LastIoError();
  const int32_t id = Directories().Add(std::make_shared<OpenDirectory>(dir, std::move(host_path)));
  // Whatever negative code the table gives, the caller sees the one for too many open files.
  return id < 0 ? platform::IoErrorFromErrno(EMFILE) : id;
}

int32_t tovIoDread(int32_t dd, TovIoDirent* entry) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoDread)) return *fault;
  // This reference keeps the DIR open while the read runs, even if tovIoDclose takes the number
  // out meanwhile.
  const std::shared_ptr<OpenDirectory> dir = Directories().Find(dd);
  if (dir == nullptr) return kTovIoErrorBadFd;
  if (entry == nullptr) return kTovIoErrorInvalid;
  std::lock_guard<std::mutex> lock(dir->mutex);
  for (;;) {
    // readdir returns null both at the end and on failure, and only a failure sets errno. Clearing
    // it first tells the end (0) from an error code.
    errno = 0;
    const struct dirent* found = ::readdir(dir->handle);
    if (found == nullptr) return errno == 0 ? 0 : platform::LastIoError();
    const size_t length = std::strlen(found->d_name);
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    // A host name longer than the entry holds cannot be named on the console.
    if (length >= sizeof(entry->name)) continue;
    // Done only once a name is accepted, so at the end of the listing the caller's entry is left
    // untouched.
    std::memset(entry, 0, sizeof(*entry));
    // The length check above leaves room for the terminator: a 3-byte name copies 4 bytes.
    std::memcpy(entry->name, found->d_name, length + 1);
    // An entry that vanished between listing and status keeps a zero status.
    (void)platform::StatOfHostPath(dir->host_path + "/" + found->d_name, &entry->stat);
    return 1;
  }
}

int32_t tovIoDclose(int32_t dd) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoDclose)) return *fault;
  // closedir runs when the last reference goes, so a tovIoDread still in progress finishes first.
  return Directories().Remove(dd) != nullptr ? 0 : kTovIoErrorBadFd;
}
