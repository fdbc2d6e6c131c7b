#include "platform/iofile/unit_mode.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/iofile/tov_iofile.h"

namespace platform {
namespace {

constexpr const char kModeAttribute[] = "user.qrt.mode";

int FormatMode(uint32_t unit_mode, char (&text)[16]) {
  return std::snprintf(text, sizeof(text), "%o", unit_mode & kTovIoModePermMask);
}

// A file system without user attributes keeps no unit mode; the host mode
// then stands for it.
int KeptOrUnsupported(int rc) { return rc == 0 || errno == ENOTSUP ? 0 : -1; }

}  // namespace

bool ParseUnitModeAttribute(const char* text, ssize_t length, uint32_t* mode) {
  if (length <= 0 || length >= 16) return false;
  char buffer[16];
  for (ssize_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '7') return false;
    buffer[i] = text[i];
  }
  buffer[length] = '\0';
  *mode = static_cast<uint32_t>(std::strtoul(buffer, nullptr, 8)) & kTovIoModePermMask;
  return true;
}

mode_t HostModeFor(uint32_t unit_mode, bool directory) {
  return static_cast<mode_t>(unit_mode & kTovIoModePermMask) | (directory ? 0700 : 0600);
}

int SetUnitMode(const std::string& host_path, uint32_t unit_mode, bool directory) {
  if (::chmod(host_path.c_str(), HostModeFor(unit_mode, directory)) != 0) return -1;
  char text[16];
  const int length = FormatMode(unit_mode, text);
  return KeptOrUnsupported(
      ::setxattr(host_path.c_str(), kModeAttribute, text, static_cast<size_t>(length), 0));
}

int SetUnitModeOfFd(int host_fd, uint32_t unit_mode, bool directory) {
  if (::fchmod(host_fd, HostModeFor(unit_mode, directory)) != 0) return -1;
  char text[16];
  const int length = FormatMode(unit_mode, text);
  return KeptOrUnsupported(
      ::fsetxattr(host_fd, kModeAttribute, text, static_cast<size_t>(length), 0));
}

uint32_t UnitModeOf(const std::string& host_path, mode_t host_mode) {
  char text[16];
  uint32_t mode = 0;
  const ssize_t length = ::getxattr(host_path.c_str(), kModeAttribute, text, sizeof(text));
  return ParseUnitModeAttribute(text, length, &mode) ? mode : (host_mode & kTovIoModePermMask);
}

uint32_t UnitModeOfFd(int host_fd, mode_t host_mode) {
  char text[16];
  uint32_t mode = 0;
  const ssize_t length = ::fgetxattr(host_fd, kModeAttribute, text, sizeof(text));
  return ParseUnitModeAttribute(text, length, &mode) ? mode : (host_mode & kTovIoModePermMask);
}

}  // namespace platform
