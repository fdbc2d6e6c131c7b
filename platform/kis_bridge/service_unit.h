// What the unit's service side (update service, shell bridge, flag manager)
// shares: the settings of the current unit, read afresh for every call, and
// the per-unit call counts that fault lines refer to.
//
// unit.conf fault lines:
//   fault.<call name> = N:CODE          the Nth call of that name answers CODE
//   fault.result.<kind> = N:CODE        the Nth accepted request of the kind
//                                       (write, verify, unpack) finishes with CODE
// Several faults for one key are written N:CODE,N:CODE. Counts start at 1
// and begin afresh whenever the unit changes (platform::UnitGeneration).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unit/unit_config.h"

namespace platform {

// What a call starts with.
struct ServiceCall {
  UnitConfig config;             // unit.conf as it stands now
  std::optional<int32_t> fault;  // the code this call must answer at once
};

class ServiceUnit {
 public:
  static ServiceUnit& Instance();

  // Counts the call, reads unit.conf and looks up a fault for this count.
  ServiceCall Enter(std::string_view call_name);

  // Counts an accepted request of `kind` and answers the result a
  // fault.result.<kind> line gives it, if any.
  std::optional<int32_t> CountRequest(const UnitConfig& config, std::string_view kind);

 private:
  ServiceUnit() = default;
  uint32_t Count(std::map<std::string, uint32_t, std::less<>>& counts, std::string_view name);

  std::mutex mutex_;
  unsigned generation_ = 0;
  std::map<std::string, uint32_t, std::less<>> calls_;
  std::map<std::string, uint32_t, std::less<>> requests_;
};

// The code that a fault spec ("N:CODE" or "N:CODE,N:CODE") gives the nth
// event; nullopt when it names another count or does not read.
std::optional<int32_t> FaultForCount(std::string_view spec, uint32_t n);

// The current unit's settings file, read now.
UnitConfig LoadUnitConfig();

}  // namespace platform
