// The file calls' descriptors: small ints >= 0 of our own over host file
// descriptors, handed out lowest first as on the console.
//
// An entry is shared: an asynchronous request that runs on a descriptor keeps
// its host file open even when the descriptor is closed meanwhile, so the
// request never reaches a file opened later under the same host number.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One open host file. Closes its host descriptor when the last user lets go.
struct OpenFile {
  OpenFile(int fd, std::string device_name, std::string path)
      : host_fd(fd), device(std::move(device_name)), host_path(std::move(path)) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int host_fd;
  std::string device;     // "ud0", "sdstor0", ...
  std::string host_path;  // where it was opened, resolved
};

class DescriptorTable {
 public:
  // The table of the process; it lives as long as the process.
  static DescriptorTable& Get();

  // The descriptor of the new entry, or 0x80010018 (too many open files).
  [[nodiscard]] int32_t Add(std::shared_ptr<OpenFile> file);
  // Null for a descriptor that is not open.
  std::shared_ptr<OpenFile> Find(int32_t fd) const;
  // Takes the entry out; null for a descriptor that is not open.
  std::shared_ptr<OpenFile> Remove(int32_t fd);
  // Takes the entry out only while it is that file; null otherwise.
  std::shared_ptr<OpenFile> RemoveIfSame(int32_t fd, const std::shared_ptr<OpenFile>& file);
  // Every open file of the device, or opened at that host path.
  std::vector<std::shared_ptr<OpenFile>> OnDevice(std::string_view device) const;
  std::vector<std::shared_ptr<OpenFile>> AtHostPath(std::string_view host_path) const;

  // A program that leaks descriptors gets a clear failure instead of
  // exhausting the host's.
  static constexpr size_t kMaxDescriptors = 1024;

 private:
  // The slot's file, with the lock held or no other thread alive.
  std::shared_ptr<OpenFile> Lookup(int32_t fd) const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<OpenFile>> slots_;
};

}  // namespace platform
