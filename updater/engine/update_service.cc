#include "updater/engine/update_service.h"

#include <atomic>
#include <cstring>

#include "platform/jeq/tov_jeq.h"
#include "platform/kis_bridge/tov_kis_bridge.h"
#include "platform/update_mgr/tov_update_mgr.h"
#include "updater/engine/service_codes.h"

namespace updater {

static_assert(kServiceErrorIo == kTovUpdateMgrErrorIo);
static_assert(kServiceErrorNoMemory == kTovUpdateMgrErrorNoMemory);
static_assert(kServiceErrorBusy == kTovUpdateMgrErrorBusy);
static_assert(kServiceErrorInvalid == kTovUpdateMgrErrorInvalid);
static_assert(kServiceErrorBadSegment == kTovUpdateMgrErrorBadSegment);
static_assert(kServiceErrorReleaseCheck == kTovUpdateMgrErrorReleaseCheck);
static_assert(kServiceResultInPlace == kTovUpdateMgrResultInPlace);
static_assert(kBridgeStateAlreadySet == kTovKisBridgeStateAlreadySet);
static_assert(kRequestStateFinished == kTovUpdateMgrStateFinished);
static_assert(kServiceMaxBufferLength == kTovUpdateMgrMaxBufferLength);

namespace {

TovUpdateMgrOptions EmptyOptions() {
  TovUpdateMgrOptions options;
  std::memset(&options, 0, sizeof(options));
  options.w[0] = kTovUpdateMgrOptionsSize;
  return options;
}

}  // namespace

int32_t UpdateService::GetValue(uint32_t number, uint32_t* value) {
  TovUpdateMgrValueRecord record = {{0, 0}};
  const int32_t rc = tovUpdateMgrGetValue(number, &record);
  if (rc == 0 && value != nullptr) *value = record.w[1];
  return rc;
}

int32_t UpdateService::GetUpdateMode(uint8_t* mode) {
  uint32_t word = 0;
  const int32_t rc = tovUpdateMgrGetUpdateMode(&word);
  if (rc == 0 && mode != nullptr) *mode = static_cast<uint8_t>(word & 0xFF);
  return rc;
}

int32_t UpdateService::SetUpdateMode(uint8_t mode) { return tovUpdateMgrSetUpdateMode(mode); }

int32_t UpdateService::Notify(uint32_t code, uint32_t value) {
  return tovUpdateMgrCheckA(code, value);
}

int32_t UpdateService::SubmitPackage(const char* path) { return tovUpdateMgrQueryH(path); }

int32_t UpdateService::OpenBuffer(uint32_t length, ServiceBuffer* buffer) {
  uint32_t handle = 0;
  void* address = nullptr;
  const int32_t rc = tovUpdateMgrOpen(length, &handle, &address);
  if (rc == 0 && buffer != nullptr) {
    buffer->handle = handle;
    buffer->address = static_cast<uint8_t*>(address);
  }
  return rc;
}

int32_t UpdateService::CloseBuffer(uint32_t handle) { return tovUpdateMgrClose(handle); }

int32_t UpdateService::StartRequest(RequestKind kind, uint32_t step_id,
                                    const ServiceBuffer& buffer, uint32_t length,
                                    uint32_t mode_word, int32_t* request_id) {
  TovUpdateMgrOptions options = EmptyOptions();
  options.w[1] = step_id;
  options.w[2] = buffer.handle;
  options.w[3] = length;
  options.w[4] = mode_word;
  int32_t id = -1;
  int32_t rc = kTovUpdateMgrErrorInvalid;
  switch (kind) {
    case RequestKind::kWrite:
      rc = tovUpdateMgrSegmentOpA(step_id, &options, &id, kTovUpdateMgrOptionsSize);
      break;
    case RequestKind::kVerify:
      rc = tovUpdateMgrSegmentOpB(step_id, &options, &id, kTovUpdateMgrOptionsSize);
      break;
    case RequestKind::kUnpack:
      rc = tovUpdateMgrSegmentOpC(step_id, &options, &id, kTovUpdateMgrOptionsSize);
      break;
  }
  if (rc == 0 && request_id != nullptr) *request_id = id;
  return rc;
}

int32_t UpdateService::PollStatus(RequestKind kind, int32_t request_id, PollWords* words) {
  const TovUpdateMgrOptions options = EmptyOptions();
  uint32_t out[4] = {0, 0, 0, 0};
  const int32_t rc =
      tovUpdateMgrPollStatus(static_cast<uint32_t>(kind), request_id, &options, out);
  if (rc == 0 && words != nullptr) {
    words->w1 = out[0];
    words->result = static_cast<int32_t>(out[1]);
    words->state = out[2];
    words->w4 = out[3];
  }
  return rc;
}

int32_t UpdateService::FetchUnpacked(int32_t request_id, uint32_t second_size,
                                     void* destination, uint32_t capacity) {
  constexpr uint32_t kUnpackStep = 3;
  TovUpdateMgrOptions options = EmptyOptions();
  options.w[1] = kUnpackStep;
  options.w[5] = second_size;
  options.w[6] = capacity;
  return tovUpdateMgrSegmentOpD(kUnpackStep, request_id, &options, kTovUpdateMgrOptionsSize,
                                destination);
}

int32_t UpdateService::GetHardwareInfo(HardwareInfo* info) {
  TovKisBridgeHardwareInfo record;
  std::memset(&record, 0, sizeof(record));
  const int32_t rc = tovKisBridgeGetHardwareInfo(&record);
  if (rc >= 0 && info != nullptr) {
    info->model = record.model;
    info->device = record.device;
  }
  return rc;
}

int32_t UpdateService::GetBridgeMode() { return tovKisBridgeGetMode(); }

int32_t UpdateService::SetStateCode(uint32_t code) {
  return tovKisBridgeSetStateCode(code, 1, 0, 0);
}

int32_t UpdateService::SetSystemParam(uint32_t number, const void* record, uint32_t record_size) {
  const uint32_t size_word = record_size;
  return tovKisBridgeSetSystemParam(number, record, record_size, &size_word);
}

int32_t UpdateService::QueryPartition(uint32_t code, const char* text, uint32_t value) {
  TovKisBridgeQueryRecord record;
  std::memset(&record, 0, sizeof(record));
  if (text != nullptr) record.text_size = static_cast<uint32_t>(std::strlen(text) + 1);
  return tovKisBridgeQueryB(code, text, value, &record);
}

int32_t UpdateService::DeriveIndexKey(const uint8_t chaining_value[16],
                                      const uint8_t key_block[32], uint8_t key[32]) {
  constexpr uint32_t kDeriveCommand = 1;
  TovKisBridgeKeyRecord input;
  TovKisBridgeKeyRecord output;
  input.size = sizeof(input.bytes);
  std::memcpy(input.bytes, key_block, sizeof(input.bytes));
  output.size = sizeof(output.bytes);
  std::memset(output.bytes, 0, sizeof(output.bytes));
  const int32_t rc = tovKisBridgeQueryC(kDeriveCommand, chaining_value, &input, &output);
  if (rc == 0) std::memcpy(key, output.bytes, sizeof(output.bytes));
  // The key must not outlive the call anywhere but in the caller's buffer.
  volatile uint8_t* wipe = output.bytes;
  for (size_t i = 0; i < sizeof(output.bytes); ++i) wipe[i] = 0;
  return rc;
}

int32_t UpdateService::GetFlag(uint32_t number) { return tovJeqGetFlag(number); }

namespace {

std::atomic<UpdateServiceInterface*> g_service_override{nullptr};

}  // namespace

UpdateServiceInterface& EngineService() {
  static UpdateService real_service;
  UpdateServiceInterface* chosen = g_service_override.load();
  return chosen != nullptr ? *chosen : real_service;
}

void SetEngineService(UpdateServiceInterface* service) { g_service_override.store(service); }

}  // namespace updater
