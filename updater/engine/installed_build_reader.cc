#include "updater/engine/installed_build_reader.h"

#include <cstring>

#include "updater/engine/engine_result.h"

namespace updater {

void FindInstalledBuildText(const SystemIndexRecords& records, char* text, size_t size) {
  text[0] = '\0';
  for (const SystemIndexRecord& record : records) {
    if (record.key.IsEmpty()) break;
    if (!(record.key == "kis-build-number")) continue;
    const size_t length = record.value.Length() < size - 1 ? record.value.Length() : size - 1;
    std::memcpy(text, record.value.Data(), length);
    text[length] = '\0';
    if (record.value == "N/A") break;
  }
}

int32_t ReadInstalledBuildText(char* text, size_t size) {
  if (text == nullptr || size == 0) return kEngineErrorInvalidArgument;
  text[0] = '\0';
  SystemIndexRecords records;
  ENGINE_RETURN_IF_FAILED(readSystemIndexFile(records));
  FindInstalledBuildText(records, text, size);
  return kEngineOk;
}

}  // namespace updater
