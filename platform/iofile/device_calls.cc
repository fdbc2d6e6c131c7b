// Calls on a whole device, and the control calls whose meaning is the
// console's own (the host answers them with success).
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/clock.h"
#include "platform/iofile/descriptor_table.h"
#include "platform/iofile/device_path.h"
#include "platform/iofile/io_error.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_calls.h"

using platform::UnitCall;
using platform::UnitCallFault;

namespace {

// The output of the free-space query: total and free bytes, one reserved word.
struct FreeSpaceAnswer {
  uint64_t total_bytes;
  uint64_t free_bytes;
  uint64_t reserved;
};
static_assert(sizeof(FreeSpaceAnswer) == 24);

// In a scheduled virtual run a device has this size, less what its folder
// holds: the host disk's free space changes with whatever else runs and
// differs between machines, and a run must not.
constexpr uint64_t kScheduledDeviceBytes = 4ull << 30;

uint64_t FolderBytes(const std::string& folder) {
  uint64_t bytes = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) bytes += it->file_size(ec);
  }
  return bytes;
}

// A path that names only its device ("ud0:" or "ud0:/").
bool NamesWholeDevice(std::string_view path, std::string_view device) {
  std::string_view rest = path.substr(device.size() + 1);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return rest.empty();
}

int32_t SyncOpenFiles(const std::vector<std::shared_ptr<platform::OpenFile>>& files) {
  int32_t result = 0;
  for (const auto& file : files) {
    if (::fsync(file->host_fd) != 0 && result == 0) result = platform::LastIoError();
  }
  return result;
}

}  // namespace

int32_t tovIoSyncDevice(const char* path, uint32_t flags) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoSyncDevice)) return *fault;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(path, &host_path); rc < 0) return rc;
  const std::string_view device = platform::DeviceOfPath(path);
  if (NamesWholeDevice(path, device)) {
    return SyncOpenFiles(platform::DescriptorTable::Get().OnDevice(device));
  }
  // One file: what is open of it, and the file itself, which may have been
  // written and closed before.
  int32_t result = SyncOpenFiles(platform::DescriptorTable::Get().AtHostPath(host_path));
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return platform::LastIoError();
  if (::fsync(fd) != 0 && result == 0) result = platform::LastIoError();
  ::close(fd);
  return result;
}

int32_t tovIoDevctl(const char* device, uint32_t command, const void* in, uint32_t in_size,
                    void* out, uint32_t out_size) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoDevctl)) return *fault;
  std::string host_path;
  if (const int32_t rc = platform::ResolveDevicePath(device, &host_path); rc < 0) return rc;
  if (command != kTovIoDevctlFreeSpace) return kTovIoErrorInvalid;
  if (out == nullptr || out_size < sizeof(FreeSpaceAnswer)) return kTovIoErrorInvalid;
  struct statvfs fs {};
  if (::statvfs(host_path.c_str(), &fs) != 0) return platform::LastIoError();
  FreeSpaceAnswer answer{static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize,
                         static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize, 0};
  if (platform::Clock::IsScheduled()) {
    const uint64_t used = FolderBytes(host_path);
    answer.total_bytes = kScheduledDeviceBytes;
    answer.free_bytes = used < kScheduledDeviceBytes ? kScheduledDeviceBytes - used : 0;
  }
  std::memcpy(out, &answer, sizeof(answer));
  return 0;
}

int32_t tovIoQueryA(int32_t fd, uint32_t a, uint32_t b, uint32_t c) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoQueryA)) return *fault;
  return 0;
}

int32_t tovIoQueryB(uint32_t a, uint32_t b) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoQueryB)) return *fault;
  return 0;
}

int32_t tovIoQueryFontFile(int32_t fd, uint32_t request, void* record, uint32_t record_size) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoQueryFontFile)) {
    return *fault;
  }
  return 0;
}
