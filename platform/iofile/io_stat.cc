#include "platform/iofile/io_stat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/iofile/io_error.h"
#include "platform/iofile/unit_mode.h"

namespace platform {
namespace {

constexpr const char kCreatedAttribute[] = "user.qrt.created";
constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

struct timespec FromStatx(const struct statx_timestamp& t) {
  struct timespec time {};
  time.tv_sec = t.tv_sec;
  time.tv_nsec = t.tv_nsec;
  return time;
}

void FillStat(const struct statx& sx, uint32_t unit_mode, const struct timespec* created,
              TovIoStat* stat) {
  std::memset(stat, 0, sizeof(*stat));
  uint32_t mode = unit_mode;
  if (S_ISDIR(sx.stx_mode)) {
    mode |= kTovIoModeDir;
  } else if (S_ISREG(sx.stx_mode)) {
    mode |= kTovIoModeFile;
    stat->size = sx.stx_size;
  }
  stat->mode = mode;
  const struct timespec modified = FromStatx(sx.stx_mtime);
  stat->accessed = DateFromTimespec(FromStatx(sx.stx_atime));
  stat->modified = DateFromTimespec(modified);
  if (created != nullptr) {
    stat->created = DateFromTimespec(*created);
  } else if ((sx.stx_mask & STATX_BTIME) != 0) {
    stat->created = DateFromTimespec(FromStatx(sx.stx_btime));
  } else {
    stat->created = stat->modified;
  }
}

}  // namespace

TovIoDate DateFromTimespec(const struct timespec& time) {
  struct tm parts {};
  const time_t seconds = time.tv_sec;
  gmtime_r(&seconds, &parts);
  TovIoDate date{};
  date.year = static_cast<uint16_t>(parts.tm_year + 1900);
  date.month = static_cast<uint16_t>(parts.tm_mon + 1);
  date.day = static_cast<uint16_t>(parts.tm_mday);
  date.hour = static_cast<uint16_t>(parts.tm_hour);
  date.minute = static_cast<uint16_t>(parts.tm_min);
  date.second = static_cast<uint16_t>(parts.tm_sec);
  date.microsecond = static_cast<uint32_t>(time.tv_nsec / 1000);
  return date;
}

bool TimespecFromDate(const TovIoDate& date, struct timespec* time) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || date.hour > 23 ||
      date.minute > 59 || date.second > 59 || date.microsecond > 999999) {
    return false;
  }
  struct tm parts {};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = date.hour;
  parts.tm_min = date.minute;
  parts.tm_sec = date.second;
  const time_t seconds = timegm(&parts);
  // timegm folds 31 April into 1 May; such a date is refused instead.
  if (parts.tm_mday != date.day) return false;
  time->tv_sec = seconds;
  time->tv_nsec = static_cast<long>(date.microsecond) * 1000;
  return true;
}

bool ParseCreatedAttribute(const char* text, ssize_t length, struct timespec* time) {
  if (length <= 0 || length >= 64) return false;
  char buffer[64];
  std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = '\0';
  long long seconds = 0;
  long nanoseconds = 0;
  if (std::sscanf(buffer, "%lld.%ld", &seconds, &nanoseconds) != 2) return false;
  if (nanoseconds < 0 || nanoseconds >= 1000000000L) return false;
  time->tv_sec = static_cast<time_t>(seconds);
  time->tv_nsec = nanoseconds;
  return true;
}

int32_t StatOfHostPath(const std::string& host_path, TovIoStat* stat) {
  struct statx sx {};
  if (::statx(AT_FDCWD, host_path.c_str(), 0, kStatxMask, &sx) != 0) return LastIoError();
  char text[64];
  struct timespec created {};
  const ssize_t length = ::getxattr(host_path.c_str(), kCreatedAttribute, text, sizeof(text));
  FillStat(sx, UnitModeOf(host_path, sx.stx_mode),
           ParseCreatedAttribute(text, length, &created) ? &created : nullptr, stat);
  return 0;
}

int32_t StatOfHostFd(int host_fd, TovIoStat* stat) {
  struct statx sx {};
  if (::statx(host_fd, "", AT_EMPTY_PATH, kStatxMask, &sx) != 0) return LastIoError();
  char text[64];
  struct timespec created {};
  const ssize_t length = ::fgetxattr(host_fd, kCreatedAttribute, text, sizeof(text));
  FillStat(sx, UnitModeOfFd(host_fd, sx.stx_mode),
           ParseCreatedAttribute(text, length, &created) ? &created : nullptr, stat);
  return 0;
}

int32_t ChangeHostStat(const std::string& host_path, const TovIoStat& stat, uint32_t change_mask) {
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  struct timespec created {};
  // Every date is checked before anything changes, so a bad record changes
  // nothing.
  if ((change_mask & kTovIoChstatAccessed) != 0 && !TimespecFromDate(stat.accessed, &times[0])) {
    return kTovIoErrorInvalid;
  }
  if ((change_mask & kTovIoChstatModified) != 0 && !TimespecFromDate(stat.modified, &times[1])) {
    return kTovIoErrorInvalid;
  }
  if ((change_mask & kTovIoChstatCreated) != 0 && !TimespecFromDate(stat.created, &created)) {
    return kTovIoErrorInvalid;
  }
  if ((change_mask & kTovIoChstatMode) != 0) {
    struct stat st {};
    if (::stat(host_path.c_str(), &st) != 0 ||
        SetUnitMode(host_path, stat.mode, S_ISDIR(st.st_mode)) != 0) {
      return LastIoError();
    }
  }
  if ((change_mask & (kTovIoChstatAccessed | kTovIoChstatModified)) != 0 &&
      ::utimensat(AT_FDCWD, host_path.c_str(), times, 0) != 0) {
    return LastIoError();
  }
  if ((change_mask & kTovIoChstatCreated) != 0) {
    char text[64];
    const int length = std::snprintf(text, sizeof(text), "%lld.%09ld",
                                     static_cast<long long>(created.tv_sec), created.tv_nsec);
    if (::setxattr(host_path.c_str(), kCreatedAttribute, text, static_cast<size_t>(length), 0) !=
            0 &&
        errno != ENOTSUP) {
      return LastIoError();
    }
  }
  return 0;
}

}  // namespace platform
