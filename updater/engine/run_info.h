// The run information record: how far the current engine run has got,
// measured in milliseconds of elapsed time against the controller's two
// time estimates.
#pragma once

#include <cstdint>

namespace updater {

struct RunInfo {
  int32_t percent = 0;          // percent of the current run, whole number
  uint64_t now = 0;             // the clock in microseconds
  uint64_t verifyDone = 0;      // verify run: milliseconds done
  uint64_t writeDone = 0;       // write run: milliseconds done
  uint64_t verifyRemaining = 0;
  uint64_t writeRemaining = 0;
  float verifyPercent = 0.0f;
  float writePercent = 0.0f;
  float overallPercent = 0.0f;  // over both runs
};

// The record a controller starts with: nothing done, nothing known to remain
// (both remaining amounts at their largest value).
inline RunInfo InitialRunInfo() {
  RunInfo info;
  info.verifyRemaining = ~0ULL;
  info.writeRemaining = ~0ULL;
  return info;
}

}  // namespace updater
