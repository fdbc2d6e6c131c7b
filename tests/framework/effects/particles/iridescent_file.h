// An iridescence ramp written into a test unit, as the unit maker writes
// the real one: an RGBA8 DDS file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tools/image_writer/dds_writer.h"

namespace qel::test {

// `width` x 1 texels at `relative` under the unit's root; white texels keep
// the particles' colour, the writer's pattern otherwise.
inline void WriteIridescentFile(const qrt_test::TempUnit& unit, const std::string& relative,
                                uint32_t width, bool white) {
  qrt::tools::DdsImage ramp = qrt::tools::MakeDds("rgba", width, 1, 1);
  if (white) std::fill(ramp.data.begin(), ramp.data.end(), 0xFF);
  const std::vector<uint8_t> bytes = qrt::tools::WriteDds(ramp);
  const std::string path = unit.Path(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qel::test
