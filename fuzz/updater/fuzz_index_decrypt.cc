// Fuzzes the system index file as it lies on the unit, below the text: the
// CBC decryption with each key block in turn and the digest check, then the
// text of a file that passes. The key is fixed: the unit's own derivation
// with no seed (SHA-256 of the chaining value and the key block), which the
// seeds' writer (make-unit --index) uses too, so that seeds pass the digest
// and the fuzzer reaches the text. Whatever the file holds, every layer must
// answer a code without reading outside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/updater/engine/fake_update_service.h"
#include "updater/engine/sha256.h"
#include "updater/engine/system_index_file.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"

namespace {

class UnitKeyService : public updater::test::FakeUpdateService {
 public:
  int32_t DeriveIndexKey(const uint8_t chaining_value[16], const uint8_t key_block[32],
                         uint8_t key[32]) override {
    uint8_t material[48];
    std::memcpy(material, chaining_value, 16);
    std::memcpy(material + 16, key_block, 32);
    return updater::Sha256Digest(material, sizeof(material), key);
  }
};

void* Alloc(size_t size, uint32_t) { return std::malloc(size); }
void Free(void* block, uint32_t) { std::free(block); }
void* Memalign(size_t alignment, size_t size) {
  void* block = nullptr;
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
constexpr updater::AllocatorTable kAllocator = {&Alloc, &Free, &Memalign};

struct Setup {
  Setup() {
    service.SetValue(1, 0x03600011);
    updater::SetEngineService(&service);
    // The key and the decrypted file live in the engine's buffers.
    if (updater::UpdaterCore::Init(&kAllocator) != 0) std::abort();
  }
  UnitKeyService service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  for (int key_block = 0; key_block < updater::kSystemIndexKeyBlocks; ++key_block) {
    // A copy of exactly the file for each key block, decrypted in place.
    std::vector<uint8_t> file(data, data + size);
    const int32_t rc = updater::DecryptSystemIndexFile(key_block, file.data(), file.size());
    if (rc != updater::kSystemIndexOk) {
      if (rc != updater::kSystemIndexFailed) std::abort();
      continue;
    }
    if (size < updater::kSha256DigestSize) std::abort();
    updater::SystemIndexRecords records;
    (void)updater::ParseSystemIndexText(reinterpret_cast<const char*>(file.data()) +
                                            updater::kSha256DigestSize,
                                        file.size() - updater::kSha256DigestSize, records);
    break;
  }
  return 0;
}
