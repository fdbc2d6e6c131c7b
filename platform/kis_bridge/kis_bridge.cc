// The shell bridge's calls, answering from the simulated unit.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/kis_bridge/tov_kis_bridge.h"
#include "platform/unit/service_log_line.h"
#include "platform/unit/unit_calls.h"

using platform::EnterUnitCall;
using platform::ServiceLogLine;
using platform::UnitCall;
using platform::UnitCallEntry;

namespace {

constexpr uint32_t kKeyCommand = 1;
constexpr uint32_t kKeySize = 32;
constexpr size_t kLoggedRecordBytes = 64;

// index_key_seed: an even number of hex digits; absent or empty is no bytes.
std::optional<std::vector<uint8_t>> ReadSeed(const platform::UnitConfig& config) {
  return platform::ParseUnitHexBytes(config.Get("index_key_seed").value_or(""));
}

}  // namespace

int32_t tovKisBridgeGetHardwareInfo(TovKisBridgeHardwareInfo* out) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeGetHardwareInfo);
  int32_t rc = kTovKisBridgeOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (out == nullptr) {
    rc = kTovKisBridgeErrorInvalid;
  } else {
    *out = TovKisBridgeHardwareInfo{};
    out->model = static_cast<uint16_t>(call.config->GetNumber("hw_model", 0));
    out->device = call.config->GetNumber("hw_device", 0);
  }
  uint32_t words[8] = {};
  if (out != nullptr) std::memcpy(words, out, sizeof(words));
  return ServiceLogLine(__func__).Words(out != nullptr ? words : nullptr, 8).Finish(rc);
}

int32_t tovKisBridgeGetMode() {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeGetMode);
  const int32_t rc =
      call.fault ? *call.fault : static_cast<int32_t>(call.config->GetNumber("bridge_mode", 0));
  return ServiceLogLine(__func__).Finish(rc);
}

int32_t tovKisBridgeSetSystemParam(uint32_t number, const void* record, uint32_t record_size,
                                   const uint32_t* size_word) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeSetSystemParam);
  int32_t rc = kTovKisBridgeOk;
  if (call.fault) {
    rc = *call.fault;
  } else if ((record == nullptr && record_size != 0) || size_word == nullptr) {
    rc = kTovKisBridgeErrorInvalid;
  }
  ServiceLogLine line(__func__);
  line.Number(number);
  if (record != nullptr && record_size <= kLoggedRecordBytes) {
    line.Bytes(record, record_size);
  } else if (record != nullptr) {
    line.Buffer(record_size);
  } else {
    line.Null();
  }
  line.Number(record_size);
  if (size_word != nullptr) line.Number(*size_word);
  else line.Null();
  return line.Finish(rc);
}

int32_t tovKisBridgeSetStateCode(uint32_t code, uint32_t value1, uint32_t value2,
                                 uint32_t value3) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeSetStateCode);
  const int32_t rc = call.fault ? *call.fault : kTovKisBridgeOk;
  return ServiceLogLine(__func__).Number(code).Number(value1).Number(value2).Number(value3).Finish(
      rc);
}

int32_t tovKisBridgeQueryB(uint32_t code, const char* text, uint32_t value,
                           const TovKisBridgeQueryRecord* record) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeQueryB);
  const int32_t rc = call.fault ? *call.fault : kTovKisBridgeOk;
  ServiceLogLine line(__func__);
  line.Number(code);
  if (text != nullptr && record != nullptr && record->text_size != 0) {
    line.Text(text, record->text_size);
  } else {
    line.Text(text);
  }
  line.Number(value);
  if (record != nullptr) line.Words(record->values, 4);
  else line.Null();
  return line.Finish(rc);
}

int32_t tovKisBridgeQueryC(uint32_t command, const uint8_t chaining_value[16],
                           const TovKisBridgeKeyRecord* input, TovKisBridgeKeyRecord* output) {
  const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeQueryC);
  int32_t rc = kTovKisBridgeOk;
  if (call.fault) {
    rc = *call.fault;
  } else if (command != kKeyCommand || chaining_value == nullptr || input == nullptr ||
             output == nullptr || input->size != kKeySize || output->size != kKeySize) {
    rc = kTovKisBridgeErrorInvalid;
  } else if (std::optional<std::vector<uint8_t>> seed = ReadSeed(*call.config); !seed) {
    rc = kTovKisBridgeErrorInvalid;
  } else {
    // The unit's own derivation; the host takes OpenSSL's SHA-256 for it.
    std::vector<uint8_t> material = std::move(*seed);
    material.insert(material.end(), chaining_value, chaining_value + 16);
    material.insert(material.end(), input->bytes, input->bytes + sizeof(input->bytes));
    unsigned int length = 0;
    if (EVP_Digest(material.data(), material.size(), output->bytes, &length, EVP_sha256(),
                   nullptr) != 1) {
      rc = kTovKisBridgeErrorInvalid;
    }
    OPENSSL_cleanse(material.data(), material.size());
  }
  // The key material is never written anywhere: only the sizes are logged.
  ServiceLogLine line(__func__);
  line.Number(command);
  if (chaining_value != nullptr) line.Buffer(16);
  else line.Null();
  if (input != nullptr) line.Buffer(input->size);
  else line.Null();
  if (output != nullptr) line.Buffer(output->size);
  else line.Null();
  return line.Finish(rc);
}
