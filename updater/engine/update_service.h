// The real door to the platform: each method is one platform call, with the
// option records and value records that the call takes built here.
#pragma once

#include "updater/engine/update_service_interface.h"

namespace updater {

class UpdateService final : public UpdateServiceInterface {
 public:
  [[nodiscard]] int32_t GetValue(uint32_t number, uint32_t* value) override;
  [[nodiscard]] int32_t GetUpdateMode(uint8_t* mode) override;
  [[nodiscard]] int32_t SetUpdateMode(uint8_t mode) override;
  [[nodiscard]] int32_t Notify(uint32_t code, uint32_t value) override;
  [[nodiscard]] int32_t SubmitPackage(const char* path) override;
  [[nodiscard]] int32_t OpenBuffer(uint32_t length, ServiceBuffer* buffer) override;
  [[nodiscard]] int32_t CloseBuffer(uint32_t handle) override;
  [[nodiscard]] int32_t StartRequest(RequestKind kind, uint32_t step_id,
                                     const ServiceBuffer& buffer, uint32_t length,
                                     uint32_t mode_word, int32_t* request_id) override;
  [[nodiscard]] int32_t PollStatus(RequestKind kind, int32_t request_id, PollWords* words) override;
  [[nodiscard]] int32_t FetchUnpacked(int32_t request_id, uint32_t second_size, void* destination,
                                      uint32_t capacity) override;
  [[nodiscard]] int32_t GetHardwareInfo(HardwareInfo* info) override;
  [[nodiscard]] int32_t GetBridgeMode() override;
  [[nodiscard]] int32_t SetStateCode(uint32_t code) override;
  [[nodiscard]] int32_t SetSystemParam(uint32_t number, const void* record,
                                       uint32_t record_size) override;
  [[nodiscard]] int32_t QueryPartition(uint32_t code, const char* text, uint32_t value) override;
  [[nodiscard]] int32_t DeriveIndexKey(const uint8_t chaining_value[16],
                                       const uint8_t key_block[32], uint8_t key[32]) override;
  [[nodiscard]] int32_t GetFlag(uint32_t number) override;
};

}  // namespace updater
