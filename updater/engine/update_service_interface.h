// The engine's one door to the platform's secure update service, the system
// shell bridge and the flag manager.
//
// Every method is synchronous and answers a 32-bit result: 0 (or, where said,
// a non-negative value) on success, the platform's own negative code on
// failure (0x800Fxxxx from the service, 0x8001xxxx from the bridge and the
// flag manager). The engine translates those codes itself; an implementation
// passes them on unchanged and leaves every out argument as it was when a
// call fails.
//
// Write, verify and unpack requests are asynchronous on the service's side:
// StartRequest answers once the service has accepted the request, and
// PollStatus tells later whether it has finished and with what result.
//
// The real implementation (update_service.cc) calls the platform; tests use
// a fake (tests/updater/engine/fake_update_service.h).
#pragma once

#include <cstdint>

namespace updater {

// A buffer of the service, into which the engine copies a segment: the
// handle names it in requests and in CloseBuffer, the address is where the
// bytes go. It stays valid until CloseBuffer.
struct ServiceBuffer {
  uint32_t handle = 0;
  uint8_t* address = nullptr;
};

enum class RequestKind : uint32_t { kWrite = 1, kVerify = 2, kUnpack = 3 };

// The state word of a poll that means "finished".
inline constexpr uint32_t kRequestStateFinished = 5;

// The four out words of a poll.
struct PollWords {
  uint32_t w1 = 0;      // the request id
  int32_t result = 0;   // the request's own result once finished (0 = success)
  uint32_t state = 0;   // kRequestStateFinished, or any other value while running
  uint32_t w4 = 0;
};

// The fields of the hardware information record that the engine reads.
struct HardwareInfo {
  uint16_t model = 0;   // the 16-bit field at byte 2
  uint32_t device = 0;  // the 32-bit word at byte 4 (its low half is the field at byte 4)
};

class UpdateServiceInterface {
 public:
  virtual ~UpdateServiceInterface() = default;

  // ---- Secure update service -----------------------------------------------

  // System value `number` (1 installed firmware version, 8 the "ScVersion"
  // value, 23 the manufacturing-image version) into *value.
  [[nodiscard]] virtual int32_t GetValue(uint32_t number, uint32_t* value) = 0;
  // The unit's update-mode byte.
  [[nodiscard]] virtual int32_t GetUpdateMode(uint8_t* mode) = 0;
  // Stores the update-mode byte.
  [[nodiscard]] virtual int32_t SetUpdateMode(uint8_t mode) = 0;
  // A notification code with its value: 0 and 1 end the engine (value: the
  // run's result word), 2 takes and 3 releases the power lock; code 8 with 0
  // answers 0x800F0233 while the unit is in release check mode.
  [[nodiscard]] virtual int32_t Notify(uint32_t code, uint32_t value) = 0;
  // The service's own acceptance check of the package at `path`.
  [[nodiscard]] virtual int32_t SubmitPackage(const char* path) = 0;

  // Opens a buffer of `length` bytes (its bytes are the caller's to fill).
  [[nodiscard]] virtual int32_t OpenBuffer(uint32_t length, ServiceBuffer* buffer) = 0;
  // Closes a buffer by handle; handle 0 (nothing open) answers 0.
  [[nodiscard]] virtual int32_t CloseBuffer(uint32_t handle) = 0;

  // Starts a write, verify or unpack request over the first `length` bytes of
  // `buffer`, with the service step id and the mode word (5, or 9 on the
  // alternative update path). On success *request_id names the request.
  [[nodiscard]] virtual int32_t StartRequest(RequestKind kind, uint32_t step_id,
                                             const ServiceBuffer& buffer, uint32_t length,
                                             uint32_t mode_word, int32_t* request_id) = 0;
  // One poll of a request. 0 while polling works (the words tell the state);
  // a failure means the poll itself failed.
  [[nodiscard]] virtual int32_t PollStatus(RequestKind kind, int32_t request_id,
                                           PollWords* words) = 0;
  // Copies the data of a finished unpack request into `destination`, which
  // holds `capacity` bytes; `second_size` is the part's second size. A result
  // larger than the capacity answers 0x800F0216 and copies nothing.
  [[nodiscard]] virtual int32_t FetchUnpacked(int32_t request_id, uint32_t second_size,
                                              void* destination, uint32_t capacity) = 0;

  // ---- System shell bridge ----------------------------------------------------

  // Non-negative on success.
  [[nodiscard]] virtual int32_t GetHardwareInfo(HardwareInfo* info) = 0;
  // The bridge's mode word: 1 selects the alternative update path.
  [[nodiscard]] virtual int32_t GetBridgeMode() = 0;
  // Sends a state code (with the values 1, 0, 0). 0 and 0x80010002 both mean
  // the state is set.
  [[nodiscard]] virtual int32_t SetStateCode(uint32_t code) = 0;
  // Sets system parameter `number` to the record's bytes.
  [[nodiscard]] virtual int32_t SetSystemParam(uint32_t number, const void* record,
                                               uint32_t record_size) = 0;
  // The partition hand-off query: a code, an optional text (null for none)
  // and a value. Non-negative on success.
  [[nodiscard]] virtual int32_t QueryPartition(uint32_t code, const char* text,
                                               uint32_t value) = 0;
  // Derives the 32-byte index-file key from the 16-byte chaining value and a
  // 32-byte key block.
  [[nodiscard]] virtual int32_t DeriveIndexKey(const uint8_t chaining_value[16],
                                               const uint8_t key_block[32],
                                               uint8_t key[32]) = 0;

  // ---- Flag manager --------------------------------------------------------------

  // Flag 0 is the developer flag: 0 when it is not set.
  [[nodiscard]] virtual int32_t GetFlag(uint32_t number) = 0;
};

// The service the engine uses: the real one unless a test has put another in
// place. Null puts the real one back.
UpdateServiceInterface& EngineService();
void SetEngineService(UpdateServiceInterface* service);

}  // namespace updater
