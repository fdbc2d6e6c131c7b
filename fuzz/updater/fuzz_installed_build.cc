// The installed build number comes from the system index file's
// "kis-build-number" line, whatever that line holds: the value must reach
// the parser as the engine hands it over (cut to the engine's buffer) and
// read as a clean answer, a number only with success.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "updater/engine/engine_result.h"
#include "updater/engine/installed_build_reader.h"
#include "updater/engine/system_index_file.h"

namespace {

// The engine's buffer for the text.
constexpr size_t kTextSize = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The records as the index reader leaves them: the value is the input.
  updater::SystemIndexRecords records;
  records[0].key = qel::String("kis-build-number");
  records[0].value = qel::String(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  char text[kTextSize];
  updater::FindInstalledBuildText(records, text, sizeof(text));
  if (std::memchr(text, '\0', sizeof(text)) == nullptr) std::abort();

  uint32_t build = 0xFFFFFFFF;
  const int32_t rc = updater::ParseInstalledBuild(text, &build);
  if ((rc == updater::kEngineOk) != (build != 0)) std::abort();
  if (rc != updater::kEngineOk && rc != updater::kEngineErrorBuildNumber) std::abort();
  return 0;
}
