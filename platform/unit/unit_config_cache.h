// The current unit's unit.conf, parsed once for each change of the file, so
// that calls which run often (file reads, pad reads) can look for their
// faults without reading the file every time.
//
// A change is seen by the file's identity, size and times. The file system
// stamps times in ticks of several milliseconds, so a file rewritten within
// the tick of its last read, at the same size, would look unchanged: a file
// modified less than kSettleSeconds before it was read is therefore read
// again on every call, and only an older one is trusted by its stamp.
// Internal to platform/unit.
#pragma once

#include <sys/stat.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_config.h"

namespace platform {

// One reading of unit.conf.
struct UnitConfigSnapshot {
  UnitConfig config;
  // The fault line of each call of the table, when the file has one.
  std::array<std::optional<std::string>, kUnitCallCount> fault_specs;
};

class UnitConfigCache {
 public:
  static UnitConfigCache& Get();

  // The reading of the current unit's file as it stands now.
  std::shared_ptr<const UnitConfigSnapshot> Current();

 private:
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    bool operator==(const FileStamp& other) const;
  };
  static constexpr int64_t kSettleSeconds = 2;

  UnitConfigCache() = default;
  static FileStamp StampOf(const std::string& path);
  static FileStamp StampOf(const struct stat& st);
  static bool Settled(const FileStamp& stamp);
  static std::shared_ptr<const UnitConfigSnapshot> Read(const std::string& path, FileStamp* stamp);

  std::mutex mutex_;
  std::string path_;  // of the file last read
  FileStamp stamp_;
  bool settled_ = false;  // the stamp alone shows a change of the file
  std::shared_ptr<const UnitConfigSnapshot> snapshot_;
};

}  // namespace platform
