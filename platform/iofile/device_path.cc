#include "platform/iofile/device_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include "platform/iofile/io_error.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 7> kFolderDevices = {"ud0", "os0", "vs0", "pd0",
                                                            "sa0", "app0", "host0"};
// As many links as the host kernel follows before it gives up.
constexpr int kMaxLinks = 40;

bool IsFolderDevice(std::string_view device) {
  for (std::string_view known : kFolderDevices) {
    if (device == known) return true;
  }
  return false;
}

int32_t Refuse(const char* path, const char* why) {
  tovKernelPrintf("tovIo: refused path \"%s\": %s\n", path != nullptr ? path : "(null)", why);
  return kTovIoErrorNoEntry;
}

// Pushes the components of text (split at '/', empty ones dropped) to the
// front of pending, keeping their order.
void PushFront(std::string_view text, std::deque<std::string>* pending) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  pending->insert(pending->begin(), parts.begin(), parts.end());
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsInside(const std::string& path, const std::string& base) {
  if (base == "/") return true;
  return path == base ||
         (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
          path[base.size()] == '/');
}

enum class WalkResult { kInside, kOutside, kLoop, kMissing };

// Walks relative below base the way the host kernel would, following every
// link. Only the last component may be missing (a name to create); past a
// component that is not there the kernel looks at nothing more and answers
// its error, and so does the walk (kMissing, with the code in *error), so
// that no ".." or link after it is taken as written and followed later by
// the host call. base itself has no links in it. The walk starts at
// `start` (a folder inside base, or base itself).
WalkResult Walk(const std::string& base, const std::string& start, std::string_view relative,
                FollowLast follow, std::string* out, int32_t* error) {
  std::string resolved = start;
  std::deque<std::string> pending;
  PushFront(relative, &pending);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      resolved = Parent(resolved);
      continue;
    }
    const std::string next = Join(resolved, name);
    const bool last = pending.empty();
    if (last && follow == FollowLast::kNo) {
      resolved = next;
      continue;
    }
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) {
      if (!last) {
        *error = LastIoError();
        return WalkResult::kMissing;
      }
      resolved = next;
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = next;
      continue;
    }
    if (++links > kMaxLinks) return WalkResult::kLoop;
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(next.c_str(), target.data(), target.size() - 1);
    if (length <= 0) {
      // A link that cannot be read cannot be followed.
      *error = length < 0 ? LastIoError() : kTovIoErrorNoEntry;
      return WalkResult::kMissing;
    }
    const std::string_view text(target.data(), static_cast<size_t>(length));
    if (text.front() == '/') {
      // Built up by character: g++ 12 misreads an assignment of "/" here as
      // an overlapping copy (-Wrestrict).
      resolved.clear();
      resolved.push_back('/');
    }
    PushFront(text, &pending);
  }
  *out = resolved;
  return IsInside(resolved, base) ? WalkResult::kInside : WalkResult::kOutside;
}

// The device folder with its own links resolved; when it does not exist
// (a unit without that device) its plain absolute form.
std::string RealFolder(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return std::filesystem::path(folder).lexically_normal().string();
  std::string result(real);
  std::free(real);
  return result;
}

}  // namespace

std::span<const std::string_view> UnitFolderDevices() { return kFolderDevices; }

std::string DeviceFolder(std::string_view device) {
  if (!IsFolderDevice(device) && device != kRawStorageDevice) return {};
  std::string root = UnitRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + "/" + std::string(device);
}

std::string_view DeviceOfPath(std::string_view path) {
  const size_t colon = path.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view device = path.substr(0, colon);
  return device.find('/') == std::string_view::npos ? device : std::string_view();
}

int32_t ResolveDevicePath(const char* path, std::string* host_path, FollowLast follow) {
  if (path == nullptr || host_path == nullptr) return Refuse(path, "no path");
  const std::string_view text(path);
  const std::string_view device = DeviceOfPath(text);
  if (device.empty()) return Refuse(path, "no device");
  const std::string folder = DeviceFolder(device);
  if (folder.empty()) return Refuse(path, "unknown device");

  std::string_view rest = text.substr(device.size() + 1);
  if (device == kRawStorageDevice) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty() || rest == "." || rest == ".." || rest.find('/') != std::string_view::npos) {
      return Refuse(path, "not a raw device name");
    }
  }

  // The development host's paths without a leading '/' are relative to its
  // working folder, host0/cwd, so "host0:../x" names host0/x.
  const std::string base = RealFolder(folder);
  const bool from_cwd = device == kHostDevice && !rest.empty() && rest.front() != '/';
  const std::string start = from_cwd ? Join(base, std::string(kHostWorkingFolder)) : base;
  std::string resolved;
  int32_t error = kTovIoErrorNoEntry;
  switch (Walk(base, start, rest, follow, &resolved, &error)) {
    case WalkResult::kInside:
      *host_path = std::move(resolved);
      return 0;
    case WalkResult::kOutside:
      return Refuse(path, "leaves its device");
    case WalkResult::kLoop:
      return Refuse(path, "too many links");
    case WalkResult::kMissing:
      // Not a refusal: the host call would have answered the same.
      return error;
  }
  return Refuse(path, "unresolved");
}

}  // namespace platform
