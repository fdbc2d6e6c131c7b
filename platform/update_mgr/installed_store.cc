#include "platform/update_mgr/installed_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/update_mgr/tov_update_mgr.h"

namespace platform {
namespace {

// A part goes to its file in pieces of at most this size: one write of a
// whole 4 MiB part into a fresh page cache stalls while the kernel finds and
// zeroes that much memory at once, where pieces keep it flowing.
constexpr size_t kWritePiece = 256 << 10;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size < kWritePiece ? size : kWritePiece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string InstalledStore::PathFor(uint32_t step_id, const SegmentPlace& place) const {
  return (std::filesystem::path(root_) / "installed" / std::to_string(step_id) /
          (std::to_string(place.target) + "-" + std::to_string(place.part)))
      .string();
}

int32_t InstalledStore::Store(const std::string& path, std::span<const uint8_t> bytes) const {
  // installed/ and its step folder are made as needed, the unit folder never:
  // a request that finishes after its unit was removed stores nothing.
  const std::filesystem::path step_dir = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directory(step_dir.parent_path(), ec);
  if (!ec) std::filesystem::create_directory(step_dir, ec);
  if (ec) return kTovUpdateMgrErrorIo;
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return kTovUpdateMgrErrorIo;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return kTovUpdateMgrErrorIo;
  }
  return kTovUpdateMgrOk;
}

bool InstalledStore::Matches(const std::string& path, std::span<const uint8_t> bytes) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool same = true;
  std::vector<uint8_t> chunk(1 << 16);
  size_t at = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      same = false;
      break;
    }
    if (n == 0) {
      same = at == bytes.size();
      break;
    }
    const size_t got = static_cast<size_t>(n);
    if (got > bytes.size() - at || std::memcmp(chunk.data(), bytes.data() + at, got) != 0) {
      same = false;
      break;
    }
    at += got;
  }
  ::close(fd);
  return same;
}

}  // namespace platform
