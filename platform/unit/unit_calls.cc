#include "platform/unit/unit_calls.h"

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <unistd.h>

#include "platform/unit/service_log_line.h"
#include "platform/unit/unit.h"
#include "platform/unit/unit_calls_testing.h"
#include "platform/unit/unit_config_changes.h"

namespace platform {
namespace {

// A fault arranged in code for one call.
struct ArrangedFault {
  bool armed = false;
  int64_t calls_before = 0;  // calls still to pass before the first failure
  int32_t times = 0;         // failures left; -1 for ever
  int32_t code = 0;
};

// One reading of unit.conf.
struct Reading {
  UnitConfig config;
  std::array<std::optional<std::string>, kUnitCallCount> fault_specs;  // fault.<name> lines
  uint32_t exit_at = 0;  // fault.exit: the logged call that ends the process; 0 for none
};

// The calls' counts, their arranged faults and the last reading of unit.conf.
//
// A call that nothing can fail (no arranged fault, no unit.conf line: nearly
// every call) is only counted, with no lock and no system call, so that the
// calls that run often (file reads, pad reads) pay next to nothing for it.
// A count that a change of unit resets while another thread's call is being
// counted may keep that one call; tests change units between calls.
class CallBook {
 public:
  static CallBook& Get() {
    static CallBook* book = new CallBook();  // never destroyed: calls may come late at exit
    return *book;
  }

  std::optional<int32_t> Fault(UnitCall call) {
    const size_t index = UnitCallIndex(call);
    CallSlot& slot = slots_[index];
    if (InStep() && slot.quiet.load(std::memory_order_acquire)) {
      slot.count.fetch_add(1, std::memory_order_relaxed);
      return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Sync(/*read_now=*/false);
    return CountLocked(index);
  }

  UnitCallEntry Enter(UnitCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The settings as they stand now: read again unless the file is the
    // very one last read (a stat costs far less than a reading, and a run
    // makes hundreds of these calls).
    Sync(/*read_now=*/!FileAsLastRead());
    // Every call that enters here is one that the service log records.
    if (++logged_calls_ == reading_->exit_at) _exit(kUnitFaultExitStatus);
    std::optional<int32_t> fault = CountLocked(UnitCallIndex(call));
    return UnitCallEntry{std::shared_ptr<const UnitConfig>(reading_, &reading_->config), fault};
  }

  void Arrange(UnitCall call, const ArrangedFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    arranged_[UnitCallIndex(call)] = fault;
    UpdateQuiet(UnitCallIndex(call));
  }

  // Every call's, or only those of one stand-in.
  void Clear(std::optional<std::string_view> stand_in) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const UnitCallInfo& info : kUnitCallTable) {
      if (!stand_in || *stand_in == info.stand_in) {
        arranged_[UnitCallIndex(info.call)] = ArrangedFault{};
        UpdateQuiet(UnitCallIndex(info.call));
      }
    }
  }

  uint32_t CountOf(UnitCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sync(/*read_now=*/false);
    return slots_[UnitCallIndex(call)].count.load(std::memory_order_relaxed);
  }

 private:
  CallBook() {
    for (CallSlot& slot : slots_) slot.quiet.store(false);
  }

  // The reading belongs to the current unit and no write was noted since.
  bool InStep() const {
    return synced_generation_.load(std::memory_order_acquire) == UnitGeneration() &&
           synced_changes_.load(std::memory_order_acquire) == UnitConfigChangeCount();
  }

  void Sync(bool read_now) {
    // Both are taken before the file is read, so a write noted during the
    // reading leaves the next call to read again.
    const unsigned generation = UnitGeneration();
    const unsigned changes = UnitConfigChangeCount();
    const bool new_unit = generation != synced_generation_.load(std::memory_order_relaxed);
    if (!read_now && !new_unit && reading_ != nullptr &&
        changes == synced_changes_.load(std::memory_order_relaxed)) {
      return;
    }
    if (new_unit) {
      for (CallSlot& slot : slots_) slot.count.store(0, std::memory_order_relaxed);
      logged_calls_ = 0;
    }
    NoteFileVersion();
    auto reading = std::make_shared<Reading>();
    reading->config = LoadUnitConfig();
    for (const UnitCallInfo& info : kUnitCallTable) {
      reading->fault_specs[UnitCallIndex(info.call)] =
          reading->config.Get(std::string("fault.") + info.name);
    }
    reading->exit_at = reading->config.GetNumber(kUnitFaultExitKey, 0);
    reading_ = std::move(reading);
    for (size_t index = 0; index < kUnitCallCount; ++index) UpdateQuiet(index);
    synced_generation_.store(generation, std::memory_order_release);
    synced_changes_.store(changes, std::memory_order_release);
  }

  // Whether unit.conf is still the file of the last reading: the same
  // file (not replaced), of the same size and modification time, and
  // changed last before the clock tick of that reading. The file's time
  // stamps come from that same coarse clock, so a file changed within the
  // tick might change again unseen; it is read every time until it is older.
  bool FileAsLastRead() const {
    if (!version_trusted_ || version_path_ != UnitPath("unit.conf")) return false;
    struct stat info {};
    if (::stat(version_path_.c_str(), &info) != 0) return false;
    return info.st_dev == version_.st_dev && info.st_ino == version_.st_ino &&
           info.st_size == version_.st_size &&
           info.st_mtim.tv_sec == version_.st_mtim.tv_sec &&
           info.st_mtim.tv_nsec == version_.st_mtim.tv_nsec;
  }

  // Before a reading: which file it reads.
  void NoteFileVersion() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    version_path_ = UnitPath("unit.conf");
    version_trusted_ = ::stat(version_path_.c_str(), &version_) == 0 &&
                       (version_.st_mtim.tv_sec != now.tv_sec
                            ? version_.st_mtim.tv_sec < now.tv_sec
                            : version_.st_mtim.tv_nsec < now.tv_nsec);
  }

  void UpdateQuiet(size_t index) {
    const bool quiet = !arranged_[index].armed &&
                       (reading_ == nullptr || !reading_->fault_specs[index].has_value());
    slots_[index].quiet.store(quiet, std::memory_order_release);
  }

  std::optional<int32_t> CountLocked(size_t index) {
    const uint32_t n = slots_[index].count.fetch_add(1, std::memory_order_relaxed) + 1;
    ArrangedFault& fault = arranged_[index];
    if (fault.armed) {
      if (fault.calls_before > 0) {
        --fault.calls_before;
      } else {
        const int32_t code = fault.code;
        if (fault.times > 0 && --fault.times == 0) {
          fault = ArrangedFault{};
          UpdateQuiet(index);
        }
        return code;
      }
    }
    const std::optional<std::string>& spec = reading_->fault_specs[index];
    return spec ? FaultForCount(*spec, n) : std::nullopt;
  }

  std::mutex mutex_;
  std::atomic<unsigned> synced_generation_{0};
  std::atomic<unsigned> synced_changes_{0};
  // A call's count and whether nothing can fail it, side by side: the quiet
  // path reads the one and counts in the other.
  struct CallSlot {
    std::atomic<uint32_t> count{0};
    std::atomic<bool> quiet{false};
  };
  std::array<CallSlot, kUnitCallCount> slots_{};
  std::array<ArrangedFault, kUnitCallCount> arranged_{};  // guarded by mutex_
  std::shared_ptr<const Reading> reading_;                // guarded by mutex_
  // The file the last reading read (guarded by mutex_).
  std::string version_path_;
  struct stat version_ {};
  bool version_trusted_ = false;
  uint32_t logged_calls_ = 0;                             // guarded by mutex_
};

}  // namespace

std::optional<UnitCall> FindUnitCall(std::string_view name) {
  for (const UnitCallInfo& info : kUnitCallTable) {
    if (name == info.name) return info.call;
  }
  return std::nullopt;
}

std::optional<int32_t> UnitCallFault(UnitCall call) {
  return CallBook::Get().Fault(call);
}

UnitCallEntry EnterUnitCall(UnitCall call) {
  return CallBook::Get().Enter(call);
}

UnitConfig LoadUnitConfig() { return UnitConfig::Load(UnitPath("unit.conf")); }

namespace {

// Calls visit(count, code) for each "N:CODE" item of a fault spec, in order,
// and answers whether every item read as one.
template <typename Visit>
bool WalkFaultSpec(std::string_view spec, Visit visit) {
  bool all_read = true;
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    const std::string_view item = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const size_t colon = item.find(':');
    const std::optional<uint32_t> count =
        colon == std::string_view::npos ? std::nullopt : ParseUnitNumber(item.substr(0, colon));
    const std::optional<uint32_t> code =
        colon == std::string_view::npos ? std::nullopt : ParseUnitNumber(item.substr(colon + 1));
    if (!count || !code) {
      all_read = false;
      continue;
    }
    if (visit(*count, static_cast<int32_t>(*code))) break;
  }
  return all_read;
}

}  // namespace

std::optional<int32_t> FaultForCount(std::string_view spec, uint32_t n) {
  std::optional<int32_t> fault;
  (void)WalkFaultSpec(spec, [&](uint32_t count, int32_t code) {
    if (count == n) fault = code;
    return fault.has_value();
  });
  return fault;
}

bool IsFaultSpec(std::string_view spec) {
  bool counts_from_one = true;
  const bool read = WalkFaultSpec(spec, [&](uint32_t count, int32_t) {
    counts_from_one = counts_from_one && count >= 1;
    return false;
  });
  // A comma with nothing after it is an item that is not there.
  return !spec.empty() && spec.back() != ',' && read && counts_from_one;
}

void ArrangeUnitCallFault(UnitCall call, int32_t nth, int32_t code, int32_t times) {
  if (nth < 1 || times == 0 || times < -1) {
    CallBook::Get().Arrange(call, ArrangedFault{});
    return;
  }
  CallBook::Get().Arrange(call, ArrangedFault{true, nth - 1, times, code});
}

void ClearArrangedUnitCallFaults(std::string_view stand_in) { CallBook::Get().Clear(stand_in); }

void ClearArrangedUnitCallFaults() { CallBook::Get().Clear(std::nullopt); }

uint32_t UnitCallCount(UnitCall call) { return CallBook::Get().CountOf(call); }

}  // namespace platform
