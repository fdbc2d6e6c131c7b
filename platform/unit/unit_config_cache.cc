#include "platform/unit/unit_config_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/unit/unit.h"

namespace platform {
namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The whole file through an open descriptor; false when it cannot be read.
bool ReadAll(int fd, std::string* text) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

bool UnitConfigCache::FileStamp::operator==(const FileStamp& other) const {
  if (exists != other.exists) return false;
  if (!exists) return true;
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

UnitConfigCache& UnitConfigCache::Get() {
  // Never destroyed: calls may come late at exit.
  static UnitConfigCache* cache = new UnitConfigCache();
  return *cache;
}

UnitConfigCache::FileStamp UnitConfigCache::StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

UnitConfigCache::FileStamp UnitConfigCache::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileStamp{};
  return StampOf(st);
}

bool UnitConfigCache::Settled(const FileStamp& stamp) {
  // A missing file is seen again as soon as it exists.
  if (!stamp.exists) return true;
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  // Every later write stamps the time of that write, which differs from an
  // old stamp even when the file's times were set back after this one.
  return now.tv_sec - stamp.modified.tv_sec > kSettleSeconds;
}

std::shared_ptr<const UnitConfigSnapshot> UnitConfigCache::Read(const std::string& path,
                                                                FileStamp* stamp) {
  auto snapshot = std::make_shared<UnitConfigSnapshot>();
  *stamp = FileStamp{};
  // The stamp is taken before the text, so a change after it is always seen
  // by the next call (at worst as a change that was read already).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && ReadAll(fd, &text)) {
      *stamp = StampOf(st);
      snapshot->config = UnitConfig::Parse(text);
    }
    ::close(fd);
  }
  for (const UnitCallInfo& info : kUnitCallTable) {
    snapshot->fault_specs[UnitCallIndex(info.call)] =
        snapshot->config.Get(std::string("fault.") + info.name);
  }
  return snapshot;
}

std::shared_ptr<const UnitConfigSnapshot> UnitConfigCache::Current() {
  const std::string path = UnitPath("unit.conf");
  std::lock_guard<std::mutex> lock(mutex_);
  if (snapshot_ != nullptr && settled_ && path == path_ && StampOf(path) == stamp_) {
    return snapshot_;
  }
  path_ = path;
  snapshot_ = Read(path, &stamp_);
  settled_ = Settled(stamp_);
  return snapshot_;
}

}  // namespace platform
