// Fuzzes the system index file's text as it stands after decryption and the
// digest check: line and field splitting, the record limit and the release
// check against the installed firmware (the fake service's system value 1).
// Whatever the text holds, the reader must answer a code, fill at most 19
// records, leave none behind on failure, and never read past the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/updater/engine/fake_update_service.h"
#include "updater/engine/system_index_file.h"
#include "updater/engine/update_service_interface.h"

namespace {

struct Setup {
  Setup() {
    service.SetValue(1, 0x03600011);
    updater::SetEngineService(&service);
  }
  updater::test::FakeUpdateService service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // A copy of exactly the input, so that a read past its end is caught.
  std::vector<char> text(data, data + size);
  updater::SystemIndexRecords records;
  const int32_t rc = updater::ParseSystemIndexText(text.data(), text.size(), records);
  if (!records[updater::kSystemIndexMaxLines].key.IsEmpty()) std::abort();
  bool release = false;
  for (const updater::SystemIndexRecord& record : records) {
    if (rc != 0 && !(record.key.IsEmpty() && record.value.IsEmpty() && record.rest.IsEmpty())) {
      std::abort();
    }
    if (record.key.Length() == 7 && std::memcmp(record.key.Data(), "release", 7) == 0) {
      release = true;
    }
  }
  if (rc == 0 && !release) std::abort();
  return 0;
}
