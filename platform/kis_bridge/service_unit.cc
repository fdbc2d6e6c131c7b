#include "platform/kis_bridge/service_unit.h"

#include "platform/unit/unit.h"

namespace platform {

ServiceUnit& ServiceUnit::Instance() {
  static ServiceUnit* unit = new ServiceUnit();  // never destroyed: calls may come late at exit
  return *unit;
}

uint32_t ServiceUnit::Count(std::map<std::string, uint32_t, std::less<>>& counts,
                            std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const unsigned generation = UnitGeneration();
  if (generation != generation_) {
    generation_ = generation;
    calls_.clear();
    requests_.clear();
  }
  auto it = counts.find(name);
  if (it == counts.end()) it = counts.emplace(std::string(name), 0).first;
  return ++it->second;
}

ServiceCall ServiceUnit::Enter(std::string_view call_name) {
  const uint32_t n = Count(calls_, call_name);
  ServiceCall call{LoadUnitConfig(), std::nullopt};
  if (std::optional<std::string> spec = call.config.Get("fault." + std::string(call_name))) {
    call.fault = FaultForCount(*spec, n);
  }
  return call;
}

std::optional<int32_t> ServiceUnit::CountRequest(const UnitConfig& config, std::string_view kind) {
  const uint32_t n = Count(requests_, kind);
  std::optional<std::string> spec = config.Get("fault.result." + std::string(kind));
  return spec ? FaultForCount(*spec, n) : std::nullopt;
}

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

UnitConfig LoadUnitConfig() { return UnitConfig::Load(UnitPath("unit.conf")); }

}  // namespace platform
