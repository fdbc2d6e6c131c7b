// What the sample package leaves on a unit it was installed on, for the
// sweeps that compare a unit with one that installed without faults: the
// service's files, the pd0: tree and the start of the vs0: image's device.
#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"

namespace qrt_test {

// The raw device the sample's vs0: image goes to.
inline constexpr const char* kKisDevice = "sdstor0/int-lp-ign-kis";
// The image the sample writes lies well inside the device's first 8 MiB.
inline constexpr size_t kImagePrefix = 8 << 20;

inline std::string ReadPrefix(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

struct InstalledState {
  std::map<std::string, std::string> installed;
  std::map<std::string, std::string> pd0;
  std::string image;
};

inline InstalledState InstalledStateOf(const TempUnit& unit) {
  return InstalledState{ReadHostTree(unit.Path("installed")), ReadHostTree(unit.Path("pd0")),
                        ReadPrefix(unit.Path(kKisDevice), kImagePrefix)};
}

// The names whose bytes differ between two trees, or that only one holds
// (the bytes themselves are too many to report).
inline std::vector<std::string> Differences(const std::map<std::string, std::string>& expected,
                                            const std::map<std::string, std::string>& actual) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : expected) {
    const auto it = actual.find(name);
    if (it == actual.end()) names.push_back("missing " + name);
    else if (it->second != bytes) names.push_back("differs " + name);
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) names.push_back("extra " + entry.first);
  }
  return names;
}

// Every difference of the two states, in one line; empty when they agree.
inline std::string DescribeDifferences(const InstalledState& expected,
                                       const InstalledState& actual) {
  std::string out;
  for (const auto& [where, names] :
       {std::pair{"installed", Differences(expected.installed, actual.installed)},
        std::pair{"pd0", Differences(expected.pd0, actual.pd0)}}) {
    for (const std::string& name : names) out += std::string(" ") + where + ": " + name;
  }
  if (expected.image != actual.image) out += " the vs0: image differs";
  return out;
}

}  // namespace qrt_test
