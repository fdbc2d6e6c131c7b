#include "platform/unit/unit_calls.h"

#include <array>
#include <mutex>

#include "platform/unit/unit.h"
#include "platform/unit/unit_calls_testing.h"
#include "platform/unit/unit_config_cache.h"

namespace platform {
namespace {

// A fault arranged in code for one call.
struct ArrangedFault {
  bool armed = false;
  int64_t calls_before = 0;  // calls still to pass before the first failure
  int32_t times = 0;         // failures left; -1 for ever
  int32_t code = 0;
};

class CallBook {
 public:
  static CallBook& Get() {
    static CallBook* book = new CallBook();  // never destroyed: calls may come late at exit
    return *book;
  }

  // Counts the call on the current unit; answers the count and, when code
  // arranged a fault that hits this call, its code.
  uint32_t Count(UnitCall call, std::optional<int32_t>* arranged) {
    const size_t index = UnitCallIndex(call);
    std::lock_guard<std::mutex> lock(mutex_);
    SyncUnit();
    ArrangedFault& fault = arranged_[index];
    if (fault.armed) {
      if (fault.calls_before > 0) {
        --fault.calls_before;
      } else {
        *arranged = fault.code;
        if (fault.times > 0 && --fault.times == 0) fault = ArrangedFault{};
      }
    }
    return ++counts_[index];
  }

  void Arrange(UnitCall call, const ArrangedFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    arranged_[UnitCallIndex(call)] = fault;
  }

  // Every call's, or only those of one stand-in.
  void Clear(std::optional<std::string_view> stand_in) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const UnitCallInfo& info : kUnitCallTable) {
      if (!stand_in || *stand_in == info.stand_in) {
        arranged_[UnitCallIndex(info.call)] = ArrangedFault{};
      }
    }
  }

  uint32_t CountOf(UnitCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    SyncUnit();
    return counts_[UnitCallIndex(call)];
  }

 private:
  CallBook() = default;
  void SyncUnit() {
    const unsigned generation = UnitGeneration();
    if (generation == generation_) return;
    generation_ = generation;
    counts_.fill(0);
  }

  std::mutex mutex_;
  unsigned generation_ = 0;
  std::array<uint32_t, kUnitCallCount> counts_{};
  std::array<ArrangedFault, kUnitCallCount> arranged_{};
};

std::optional<int32_t> FaultOf(UnitCall call, const UnitConfigSnapshot& snapshot) {
  std::optional<int32_t> arranged;
  const uint32_t n = CallBook::Get().Count(call, &arranged);
  if (arranged) return arranged;
  const std::optional<std::string>& spec = snapshot.fault_specs[UnitCallIndex(call)];
  return spec ? FaultForCount(*spec, n) : std::nullopt;
}

}  // namespace

std::optional<UnitCall> FindUnitCall(std::string_view name) {
  for (const UnitCallInfo& info : kUnitCallTable) {
    if (name == info.name) return info.call;
  }
  return std::nullopt;
}

std::optional<int32_t> UnitCallFault(UnitCall call) {
  const std::shared_ptr<const UnitConfigSnapshot> snapshot = UnitConfigCache::Get().Current();
  return FaultOf(call, *snapshot);
}

UnitCallEntry EnterUnitCall(UnitCall call) {
  std::shared_ptr<const UnitConfigSnapshot> snapshot = UnitConfigCache::Get().Current();
  std::optional<int32_t> fault = FaultOf(call, *snapshot);
  // The entry shares the snapshot's ownership and shows only its settings.
  return UnitCallEntry{std::shared_ptr<const UnitConfig>(snapshot, &snapshot->config), fault};
}

std::shared_ptr<const UnitConfig> CurrentUnitConfig() {
  std::shared_ptr<const UnitConfigSnapshot> snapshot = UnitConfigCache::Get().Current();
  return std::shared_ptr<const UnitConfig>(snapshot, &snapshot->config);
}

UnitConfig LoadUnitConfig() { return UnitConfig::Load(UnitPath("unit.conf")); }

std::optional<int32_t> FaultForCount(std::string_view spec, uint32_t n) {
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    const std::string_view item = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    const std::optional<uint32_t> count = ParseUnitNumber(item.substr(0, colon));
    const std::optional<uint32_t> code = ParseUnitNumber(item.substr(colon + 1));
    if (count && code && *count == n) return static_cast<int32_t>(*code);
  }
  return std::nullopt;
}

void ArrangeUnitCallFault(UnitCall call, int32_t nth, int32_t code, int32_t times) {
  if (nth < 1 || times == 0 || times < -1) {
    CallBook::Get().Arrange(call, ArrangedFault{});
    return;
  }
  CallBook::Get().Arrange(call, ArrangedFault{true, nth - 1, times, code});
}

void ClearArrangedUnitCallFaults(std::string_view stand_in) {
  CallBook::Get().Clear(stand_in);
}

void ClearArrangedUnitCallFaults() { CallBook::Get().Clear(std::nullopt); }

uint32_t UnitCallCount(UnitCall call) { return CallBook::Get().CountOf(call); }

}  // namespace platform
