#include "updater/engine/system_index_file.h"

#include <string.h>

#include <cstdint>
#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/file/local_file.h"
#include "framework/runtime/memory/shared_ref.h"
#include "updater/engine/aes.h"
#include "updater/engine/sha256.h"
#include "updater/engine/split_string.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

// The program's own key material. Only the bridge turns a key block into a
// key, so these bytes alone open nothing.
constexpr uint8_t kChainingValue[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                        0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
constexpr uint8_t kKeyBlocks[kSystemIndexKeyBlocks][32] = {
    {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
     0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F},
    {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
     0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F},
};

constexpr size_t kKeySize = 32;
constexpr size_t kCipherBlock = 16;
constexpr size_t kBufferAlignment = 64;
constexpr uint32_t kAesBlockBits = 128;
constexpr uint32_t kAesKeyBits = 256;
constexpr uint32_t kValueFirmwareVersion = 1;
// The release names the firmware down to this many low bits.
constexpr int kReleaseIgnoredBits = 12;
constexpr uint32_t kReleaseLength = 10;
// One more piece than lines, so that the last line is known to end in "\r\n".
constexpr int32_t kLinePieces = kSystemIndexRecordCount + 1;
constexpr int32_t kFieldPieces = 3;

// The sites of the failure lines in the engine log.
enum Site : int {
  kSiteOpen = 1,
  kSiteSize = 2,
  kSiteBuffer = 3,
  kSiteRead = 4,
  kSiteKeyBuffer = 5,
  kSiteDeriveKey = 6,
  kSiteSetKey = 7,
  kSiteDecrypt = 8,
  kSiteDigest = 9,
  kSiteText = 10,
  kSiteReleaseForm = 11,
  kSiteFirmwareVersion = 12,
  kSiteReleaseMismatch = 13,
  kSiteNoRelease = 14,
};

[[nodiscard]] int32_t Fail(Site site, int32_t code) {
  LogFailure(kSourceSystemIndexFile, site, " : %x\n", static_cast<unsigned>(code));
  return code;
}

// A block of the engine's allocator that is zeroed before it is freed.
class WipedBlock {
 public:
  explicit WipedBlock(size_t size)
      : data_(static_cast<uint8_t*>(UpdaterCore::Memalign(kBufferAlignment, size))),
        size_(size) {}
  ~WipedBlock() {
    if (data_ == nullptr) return;
    explicit_bzero(data_, size_);
    UpdaterCore::Free(data_);
  }
  WipedBlock(const WipedBlock&) = delete;
  WipedBlock& operator=(const WipedBlock&) = delete;

  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_;
  size_t size_;
};

[[nodiscard]] int32_t DecryptAndCheck(const uint8_t (&key_block)[32], uint8_t* file, size_t size) {
  if (size < kSha256DigestSize) return Fail(kSiteRead, kSystemIndexFailed);
  AesContext aes{};
  {
    WipedBlock key(kKeySize);
    if (key.data() == nullptr) return Fail(kSiteKeyBuffer, kSystemIndexNoMemory);
    std::memset(key.data(), 0, kKeySize);
    const int32_t rc = EngineService().DeriveIndexKey(kChainingValue, key_block, key.data());
    if (rc != 0) return Fail(kSiteDeriveKey, rc);
    if (const int32_t set = Aes::setKey(&aes, kAesBlockBits, kAesKeyBits, key.data()); set != 0) {
      explicit_bzero(&aes, sizeof(aes));
      return Fail(kSiteSetKey, set);
    }
  }

  uint8_t chain[kCipherBlock];
  std::memcpy(chain, kChainingValue, sizeof(chain));
  int32_t rc = 0;
  if (Aes::decryptCbc(&aes, chain, file, size / kCipherBlock * kCipherBlock) != 0) {
    rc = kSystemIndexFailed;
  }
  explicit_bzero(&aes, sizeof(aes));
  explicit_bzero(chain, sizeof(chain));
  if (rc != 0) return Fail(kSiteDecrypt, rc);

  uint8_t digest[kSha256DigestSize];
  rc = Sha256Digest(file + kSha256DigestSize, size - kSha256DigestSize, digest);
  if (rc != 0) return Fail(kSiteDigest, rc);
  if (std::memcmp(digest, file, sizeof(digest)) != 0) return Fail(kSiteDigest, kSystemIndexFailed);
  return kSystemIndexOk;
}

// Reads the whole file from its start; false for a short read.
bool ReadWhole(qel::File& file, uint8_t* buffer, size_t size) {
  if (file.Seek(0, qel::kFileSeekSet) != 0) return false;
  size_t done = 0;
  while (done < size) {
    const int32_t got = file.Read(buffer + done, static_cast<uint32_t>(size - done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool Equals(const qel::String& text, const char* expected) {
  const size_t length = std::strlen(expected);
  return text.Length() == length && std::memcmp(text.Data(), expected, length) == 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A release value: exactly ten characters that read completely as one
// hexadecimal number, with or without a "0x" prefix; no blanks, no sign.
bool ParseRelease(const qel::String& value, uint64_t* release) {
  if (value.Length() != kReleaseLength) return false;
  uint32_t at = 0;
  if (value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) at = 2;
  uint64_t number = 0;
  for (; at < value.Length(); ++at) {
    const int digit = HexDigit(value[at]);
    if (digit < 0) return false;
    number = number << 4 | static_cast<uint64_t>(digit);
  }
  *release = number;
  return true;
}

[[nodiscard]] int32_t CheckRelease(const qel::String& value) {
  uint64_t release = 0;
  if (!ParseRelease(value, &release)) return Fail(kSiteReleaseForm, kSystemIndexFailed);
  uint32_t installed = 0;
  if (const int32_t rc = EngineService().GetValue(kValueFirmwareVersion, &installed); rc != 0) {
    return Fail(kSiteFirmwareVersion, rc);
  }
  if ((release >> kReleaseIgnoredBits) != (uint64_t{installed} >> kReleaseIgnoredBits)) {
    return Fail(kSiteReleaseMismatch, kSystemIndexFailed);
  }
  return kSystemIndexOk;
}

[[nodiscard]] int32_t StoreLines(const char* text, size_t size, SystemIndexRecords& records) {
  // A text the 32-bit string cannot hold is no index file.
  if (size >= qel::kStringEnd) return Fail(kSiteText, kSystemIndexFailed);
  const qel::String whole(text, static_cast<uint32_t>(size));
  if (whole.Length() != size) return Fail(kSiteText, kSystemIndexNoMemory);

  StringList lines;
  if (SplitString(&lines, whole, qel::String("\r\n"), kLinePieces) != 0) {
    return Fail(kSiteText, kSystemIndexNoMemory);
  }
  const int32_t line_count =
      (lines.Count() < kSystemIndexRecordCount ? lines.Count() : kSystemIndexRecordCount) - 1;

  const qel::String separator(": ");
  bool release_found = false;
  for (int32_t i = 0; i < line_count; ++i) {
    StringList fields;
    if (SplitString(&fields, lines[i], separator, kFieldPieces) != 0) {
      return Fail(kSiteText, kSystemIndexNoMemory);
    }
    SystemIndexRecord& record = records[i];
    record.key = std::move(fields[0]);
    if (fields.Count() > 1) record.value = std::move(fields[1]);
    if (fields.Count() > 2) record.rest = std::move(fields[2]);
    if (Equals(record.key, "release")) {
      if (const int32_t rc = CheckRelease(record.value); rc != 0) return rc;
      release_found = true;
    }
  }
  return release_found ? kSystemIndexOk : Fail(kSiteNoRelease, kSystemIndexFailed);
}

}  // namespace

const char* SystemIndexResultName(int32_t code) {
#define X(name, value) \
  if (code == static_cast<int32_t>(value)) return #name;
  UPDATER_SYSTEM_INDEX_RESULTS(X)
#undef X
  return "unknown";
}

void ClearSystemIndexRecords(SystemIndexRecords& records) {
  for (SystemIndexRecord& record : records) record = SystemIndexRecord();
}

int32_t DecryptSystemIndexFile(int key_block, uint8_t* file, size_t size) {
  if (key_block < 0 || key_block >= kSystemIndexKeyBlocks) return kSystemIndexFailed;
  return DecryptAndCheck(kKeyBlocks[key_block], file, size);
}

int32_t ParseSystemIndexText(const char* text, size_t size, SystemIndexRecords& records) {
  ClearSystemIndexRecords(records);
  if (text == nullptr && size != 0) return Fail(kSiteText, kSystemIndexFailed);
  const int32_t rc = StoreLines(text != nullptr ? text : "", size, records);
  if (rc != 0) ClearSystemIndexRecords(records);
  return rc;
}

int32_t readSystemIndexFile(SystemIndexRecords& records) {
  ClearSystemIndexRecords(records);
  int32_t status = 0;
  qel::SharedRef<qel::File> file =
      qel::LocalFile::Open(kSystemIndexPath, qel::kFileOpenRead, 0, &status);
  if (!file) return Fail(kSiteOpen, status < 0 ? status : kSystemIndexFailed);

  const int64_t size = file->GetSize();
  int32_t rc = kSystemIndexOk;
  if (size < 0) {
    rc = Fail(kSiteSize, static_cast<int32_t>(size));
  } else if (size == 0 || size > INT32_MAX) {
    // Reads count in 32 bits; no index file comes near that size.
    rc = Fail(kSiteSize, kSystemIndexFailed);
  } else {
    const size_t length = static_cast<size_t>(size);
    WipedBlock buffer(length);
    if (buffer.data() == nullptr) {
      rc = Fail(kSiteBuffer, kSystemIndexNoMemory);
    } else {
      // The second key block is tried only when the first gave no match.
      for (const auto& key_block : kKeyBlocks) {
        if (!ReadWhole(*file, buffer.data(), length)) {
          rc = Fail(kSiteRead, kSystemIndexFailed);
          break;
        }
        if (length < kSha256DigestSize) {
          rc = Fail(kSiteRead, kSystemIndexFailed);
          break;
        }
        rc = DecryptAndCheck(key_block, buffer.data(), length);
        // No memory ends the read; any other failure leaves the next key block.
        if (rc == kSystemIndexOk || rc == kSystemIndexNoMemory) break;
      }
      if (rc == kSystemIndexOk) {
        rc = ParseSystemIndexText(reinterpret_cast<const char*>(buffer.data()) + kSha256DigestSize,
                                  length - kSha256DigestSize, records);
      }
    }
  }
  (void)file->Close();
  return rc;
}

}  // namespace updater
