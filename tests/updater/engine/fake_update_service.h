// A deterministic stand-in for the secure update service, the shell bridge
// and the flag manager, for the engine's unit tests.
//
// Arrange its answers with the setters, make the Nth call of a kind fail with
// FailCall, and read back what the engine did: every call in order (Calls),
// every request with the segment bytes it was given (Requests), the buffers
// still open. Requests finish after a set number of polls with the result
// arranged for their kind and step. Safe to call from the engine's two
// threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "updater/engine/service_codes.h"
#include "updater/engine/update_service_interface.h"

namespace updater::test {

enum class FakeCall {
  kGetValue,
  kGetUpdateMode,
  kSetUpdateMode,
  kNotify,
  kSubmitPackage,
  kOpenBuffer,
  kCloseBuffer,
  kStartRequest,
  kPollStatus,
  kFetchUnpacked,
  kGetHardwareInfo,
  kGetBridgeMode,
  kSetStateCode,
  kSetSystemParam,
  kQueryPartition,
  kDeriveIndexKey,
  kGetFlag,
};

// One call as the engine made it: up to three of its arguments, its result.
struct FakeCallRecord {
  FakeCall call;
  uint64_t a = 0;
  uint64_t b = 0;
  uint64_t c = 0;
  int32_t result = 0;
};

struct FakeRequest {
  RequestKind kind;
  uint32_t step = 0;
  uint32_t length = 0;
  uint32_t mode = 0;
  std::vector<uint8_t> bytes;  // the buffer's first `length` bytes at the start
  uint32_t polls = 0;
  int32_t result = 0;
};

class FakeUpdateService : public UpdateServiceInterface {
 public:
  // ---- Arrange ----------------------------------------------------------------
  void SetValue(uint32_t number, uint32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[number] = value;
  }
  void SetUpdateModeByte(uint8_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    update_mode_ = mode;
  }
  void SetHardwareInfo(uint16_t model, uint32_t device) {
    std::lock_guard<std::mutex> lock(mutex_);
    hardware_.model = model;
    hardware_.device = device;
  }
  void SetBridgeMode(int32_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    bridge_mode_ = mode;
  }
  void SetFlag(int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    flag_ = value;
  }
  void SetReleaseCheck(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    release_check_ = on;
  }
  // How many polls a request answers "running" before it finishes.
  void SetPollsToFinish(uint32_t polls) {
    std::lock_guard<std::mutex> lock(mutex_);
    polls_to_finish_ = polls;
  }
  // What requests of this kind and service step finish with (default 0).
  void SetRequestResult(RequestKind kind, uint32_t step, int32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    request_results_[{kind, step}] = result;
  }
  // The Nth call (from 1) of `call` answers `code` at once.
  void FailCall(FakeCall call, int nth, int32_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[{call, nth}] = code;
  }
  // The Nth start (from 1) of a request of `kind` is refused with `code`.
  void FailStart(RequestKind kind, int nth, int32_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    start_failures_[{kind, nth}] = code;
  }
  // Every poll answers `code` once a request has been polled `after` times.
  void FailPolls(uint32_t after, int32_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    poll_failure_after_ = after;
    poll_failure_ = code;
  }
  // Answers for a state code (default 0).
  void SetStateCodeResult(uint32_t code, int32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_code_results_[code] = result;
  }

  // Forgets every arranged result and failure and every recorded call and
  // request (open buffers stay), and counts calls from 1 again.
  void ResetScript() {
    std::lock_guard<std::mutex> lock(mutex_);
    request_results_.clear();
    failures_.clear();
    start_failures_.clear();
    state_code_results_.clear();
    call_counts_.clear();
    start_counts_.clear();
    calls_.clear();
    requests_.clear();
    poll_failure_after_ = 0;
    poll_failure_ = 0;
  }

  // ---- Inspect ------------------------------------------------------------------
  std::vector<FakeCallRecord> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<FakeCallRecord> CallsOf(FakeCall call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<FakeCallRecord> out;
    for (const FakeCallRecord& r : calls_) {
      if (r.call == call) out.push_back(r);
    }
    return out;
  }
  std::vector<FakeRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<FakeRequest> out;
    for (const auto& [id, request] : requests_) out.push_back(request);
    return out;
  }
  std::vector<FakeRequest> RequestsOf(RequestKind kind) const {
    std::vector<FakeRequest> out;
    for (const FakeRequest& r : Requests()) {
      if (r.kind == kind) out.push_back(r);
    }
    return out;
  }
  size_t OpenBufferCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffers_.size();
  }
  uint8_t update_mode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return update_mode_;
  }

  // ---- The service -----------------------------------------------------------------
  int32_t GetValue(uint32_t number, uint32_t* value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kGetValue);
    if (rc == 0) {
      auto it = values_.find(number);
      if (it == values_.end()) {
        rc = kServiceErrorInvalid;
      } else {
        *value = it->second;
      }
    }
    return End(FakeCall::kGetValue, rc, number);
  }
  int32_t GetUpdateMode(uint8_t* mode) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kGetUpdateMode);
    if (rc == 0) *mode = update_mode_;
    return End(FakeCall::kGetUpdateMode, rc);
  }
  int32_t SetUpdateMode(uint8_t mode) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kSetUpdateMode);
    if (rc == 0) update_mode_ = mode;
    return End(FakeCall::kSetUpdateMode, rc, mode);
  }
  int32_t Notify(uint32_t code, uint32_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kNotify);
    if (rc == 0 && code == 8 && release_check_) rc = kServiceErrorReleaseCheck;
    return End(FakeCall::kNotify, rc, code, value);
  }
  int32_t SubmitPackage(const char* path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kSubmitPackage);
    return End(FakeCall::kSubmitPackage, rc, path != nullptr ? std::strlen(path) : 0);
  }
  int32_t OpenBuffer(uint32_t length, ServiceBuffer* buffer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kOpenBuffer);
    uint32_t handle = 0;
    if (rc == 0 && length == 0) rc = kServiceErrorInvalid;
    if (rc == 0) {
      handle = next_handle_++;
      // Filled with a marker, so bytes the engine never wrote show.
      std::vector<uint8_t>& bytes = buffers_[handle];
      bytes.assign(length, kUnwrittenByte);
      buffer->handle = handle;
      buffer->address = bytes.data();
    }
    return End(FakeCall::kOpenBuffer, rc, length, handle);
  }
  int32_t CloseBuffer(uint32_t handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kCloseBuffer);
    if (rc == 0 && handle != 0 && buffers_.erase(handle) == 0) rc = kServiceErrorInvalid;
    return End(FakeCall::kCloseBuffer, rc, handle);
  }
  int32_t StartRequest(RequestKind kind, uint32_t step_id, const ServiceBuffer& buffer,
                       uint32_t length, uint32_t mode_word, int32_t* request_id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kStartRequest);
    const int nth = ++start_counts_[kind];
    if (rc == 0) {
      auto it = start_failures_.find({kind, nth});
      if (it != start_failures_.end()) rc = it->second;
    }
    auto buf = buffers_.find(buffer.handle);
    if (rc == 0 && (buf == buffers_.end() || length > buf->second.size())) {
      rc = kServiceErrorInvalid;
    }
    if (rc == 0) {
      FakeRequest request;
      request.kind = kind;
      request.step = step_id;
      request.length = length;
      request.mode = mode_word;
      request.bytes.assign(buf->second.begin(), buf->second.begin() + length);
      auto result = request_results_.find({kind, step_id});
      request.result = result != request_results_.end() ? result->second : 0;
      const int32_t id = next_request_++;
      requests_[id] = std::move(request);
      *request_id = id;
    }
    return End(FakeCall::kStartRequest, rc, static_cast<uint32_t>(kind), step_id, length);
  }
  int32_t PollStatus(RequestKind kind, int32_t request_id, PollWords* words) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kPollStatus);
    auto it = requests_.find(request_id);
    if (rc == 0 && (it == requests_.end() || it->second.kind != kind)) rc = kServiceErrorInvalid;
    if (rc == 0) {
      FakeRequest& request = it->second;
      ++request.polls;
      if (poll_failure_ != 0 && request.polls > poll_failure_after_) {
        rc = poll_failure_;
      } else {
        words->w1 = static_cast<uint32_t>(request_id);
        const bool finished = request.polls > polls_to_finish_;
        words->state = finished ? kRequestStateFinished : 2;
        words->result = finished ? request.result : 0;
      }
    }
    return End(FakeCall::kPollStatus, rc, static_cast<uint32_t>(kind),
               static_cast<uint32_t>(request_id));
  }
  int32_t FetchUnpacked(int32_t request_id, uint32_t second_size, void* destination,
                        uint32_t capacity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kFetchUnpacked);
    auto it = requests_.find(request_id);
    if (rc == 0 && it == requests_.end()) rc = kServiceErrorInvalid;
    if (rc == 0) {
      const std::vector<uint8_t>& bytes = it->second.bytes;
      if (bytes.size() > capacity) {
        rc = kServiceErrorInvalid;
      } else {
        std::memcpy(destination, bytes.data(), bytes.size());
      }
    }
    return End(FakeCall::kFetchUnpacked, rc, static_cast<uint32_t>(request_id), second_size,
               capacity);
  }
  int32_t GetHardwareInfo(HardwareInfo* info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kGetHardwareInfo);
    if (rc == 0) *info = hardware_;
    return End(FakeCall::kGetHardwareInfo, rc);
  }
  int32_t GetBridgeMode() override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kGetBridgeMode);
    return End(FakeCall::kGetBridgeMode, rc == 0 ? bridge_mode_ : rc);
  }
  int32_t SetStateCode(uint32_t code) override {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t rc = Begin(FakeCall::kSetStateCode);
    if (rc == 0) {
      auto it = state_code_results_.find(code);
      if (it != state_code_results_.end()) rc = it->second;
    }
    return End(FakeCall::kSetStateCode, rc, code);
  }
  int32_t SetSystemParam(uint32_t number, const void* record, uint32_t record_size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kSetSystemParam);
    const uint64_t first = record_size > 0 ? *static_cast<const uint8_t*>(record) : 0;
    return End(FakeCall::kSetSystemParam, rc, number, first, record_size);
  }
  int32_t QueryPartition(uint32_t code, const char* text, uint32_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kQueryPartition);
    return End(FakeCall::kQueryPartition, rc, code, value);
  }
  int32_t DeriveIndexKey(const uint8_t chaining_value[16], const uint8_t key_block[32],
                         uint8_t key[32]) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kDeriveIndexKey);
    if (rc == 0) {
      for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(key_block[i] ^ chaining_value[i % 16]);
    }
    return End(FakeCall::kDeriveIndexKey, rc);
  }
  int32_t GetFlag(uint32_t number) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t rc = Begin(FakeCall::kGetFlag);
    return End(FakeCall::kGetFlag, rc == 0 ? flag_ : rc, number);
  }

  // Bytes of a buffer that nobody has written yet.
  static constexpr uint8_t kUnwrittenByte = 0xEE;

 private:
  // Counts the call and answers an arranged failure (0 when none).
  int32_t Begin(FakeCall call) {
    const int nth = ++call_counts_[call];
    auto it = failures_.find({call, nth});
    return it != failures_.end() ? it->second : 0;
  }
  int32_t End(FakeCall call, int32_t rc, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0) {
    calls_.push_back({call, a, b, c, rc});
    return rc;
  }

  mutable std::mutex mutex_;
  std::map<uint32_t, uint32_t> values_ = {{1, 0x03600011}, {8, 0}, {23, 0}};
  uint8_t update_mode_ = 0xFF;
  HardwareInfo hardware_;
  int32_t bridge_mode_ = 0;
  int32_t flag_ = 0;
  bool release_check_ = false;
  uint32_t polls_to_finish_ = 2;
  uint32_t poll_failure_after_ = 0;
  int32_t poll_failure_ = 0;
  std::map<std::pair<RequestKind, uint32_t>, int32_t> request_results_;
  std::map<std::pair<FakeCall, int>, int32_t> failures_;
  std::map<std::pair<RequestKind, int>, int32_t> start_failures_;
  std::map<uint32_t, int32_t> state_code_results_;
  std::map<FakeCall, int> call_counts_;
  std::map<RequestKind, int> start_counts_;
  std::vector<FakeCallRecord> calls_;
  std::map<uint32_t, std::vector<uint8_t>> buffers_;
  std::map<int32_t, FakeRequest> requests_;
  uint32_t next_handle_ = 1;
  int32_t next_request_ = 0;
};

}  // namespace updater::test
