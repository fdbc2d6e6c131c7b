#include "platform/update_mgr/update_service.h"

#include <cstring>
#include <new>
#include <span>

#include "platform/unit/unit.h"
#include "platform/unit/unit_calls.h"
#include "platform/update_mgr/installed_store.h"
#include "platform/update_mgr/service_segment.h"
#include "platform/update_mgr/update_mgr_testing.h"

namespace platform {

struct UpdateService::Buffer {
  explicit Buffer(uint32_t size) : bytes(new (std::nothrow) uint8_t[size]()), length(size) {}
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t length;
};

struct UpdateService::Request {
  uint32_t kind;
  uint32_t polls_needed;  // polls that answer "not finished"
  uint32_t polls = 0;
  bool done = false;      // the worker has finished the work
  int32_t result = 0;
  bool fetched = false;   // an unpack whose data has been copied out
  std::vector<uint8_t> area;  // an unpack's result area
};

// Everything a job needs, taken when the request is accepted.
struct UpdateService::Work {
  uint32_t kind;
  uint32_t step_id;
  std::string unit_root;
  std::shared_ptr<Buffer> buffer;  // kept alive even if the buffer is closed meanwhile
  uint32_t length;
  std::optional<int32_t> preset;   // a result decided by unit.conf
};

namespace {

constexpr uint32_t kOptionWordStep = 1;
constexpr uint32_t kOptionWordBuffer = 2;
constexpr uint32_t kOptionWordLength = 3;

// The fault-table entry of an accepted request's result.
UnitCall ResultCall(uint32_t kind) {
  switch (kind) {
    case kTovUpdateMgrRequestWrite: return UnitCall::result_write;
    case kTovUpdateMgrRequestVerify: return UnitCall::result_verify;
    default: return UnitCall::result_unpack;
  }
}

}  // namespace

UpdateService& UpdateService::Instance() {
  static UpdateService service;
  return service;
}

void UpdateService::SyncUnit() {
  const unsigned generation = UnitGeneration();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation == generation_) return;
  }
  // Let the worker finish the old unit's jobs before their state goes.
  worker_.Drain();
  std::lock_guard<std::mutex> lock(mutex_);
  if (generation == generation_) return;
  generation_ = generation;
  buffers_.clear();
  requests_.clear();
  next_request_ = 0;
  power_locked_ = false;
}

int32_t UpdateService::Open(uint32_t length, uint32_t* handle, void** address) {
  SyncUnit();
  if (handle == nullptr || address == nullptr) return kTovUpdateMgrErrorInvalid;
  *handle = 0;
  *address = nullptr;
  if (length == 0) return kTovUpdateMgrErrorInvalid;
  if (length > kTovUpdateMgrMaxBufferLength) return kTovUpdateMgrErrorNoMemory;
  auto buffer = std::make_shared<Buffer>(length);
  if (buffer->bytes == nullptr) return kTovUpdateMgrErrorNoMemory;
  std::lock_guard<std::mutex> lock(mutex_);
  while (next_handle_ == 0 || buffers_.count(next_handle_) != 0) ++next_handle_;
  *handle = next_handle_++;
  *address = buffer->bytes.get();
  buffers_.emplace(*handle, std::move(buffer));
  return kTovUpdateMgrOk;
}

int32_t UpdateService::Close(uint32_t handle) {
  SyncUnit();
  if (handle == 0) return kTovUpdateMgrOk;
  std::lock_guard<std::mutex> lock(mutex_);
  return buffers_.erase(handle) == 1 ? kTovUpdateMgrOk : kTovUpdateMgrErrorInvalid;
}

int32_t UpdateService::Start(uint32_t kind, uint32_t step_id, const TovUpdateMgrOptions& options,
                             const UnitConfig& config, int32_t* request_id) {
  SyncUnit();
  *request_id = -1;
  if (options.w[kOptionWordStep] != step_id) return kTovUpdateMgrErrorInvalid;
  const uint32_t length = options.w[kOptionWordLength];
  auto work = std::make_shared<Work>();
  work->kind = kind;
  work->step_id = step_id;
  work->unit_root = UnitRoot();
  work->length = length;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buffers_.find(options.w[kOptionWordBuffer]);
    if (it == buffers_.end()) return kTovUpdateMgrErrorInvalid;
    if (length == 0 || length > it->second->length) return kTovUpdateMgrErrorInvalid;
    work->buffer = it->second;
  }

  // The request is accepted: what unit.conf says about its result is fixed now.
  work->preset = UnitCallFault(ResultCall(kind));
  if (kind == kTovUpdateMgrRequestVerify && !work->preset) {
    if (std::optional<std::string> code = config.Get("verify." + std::to_string(step_id))) {
      if (std::optional<uint32_t> value = ParseUnitNumber(*code)) {
        work->preset = static_cast<int32_t>(*value);
      }
    }
  }
  auto request = std::make_shared<Request>();
  request->kind = kind;
  request->polls_needed = config.GetNumber("service_polls", 2);

  {
    std::lock_guard<std::mutex> lock(mutex_);
    *request_id = next_request_;
    next_request_ = next_request_ == INT32_MAX ? 0 : next_request_ + 1;
    requests_[*request_id] = request;
  }
  worker_.Post([this, work, request] {
    std::vector<uint8_t> area;
    const int32_t result = RunWork(*work, &area);
    std::lock_guard<std::mutex> lock(mutex_);
    request->result = result;
    request->area = std::move(area);
    request->done = true;
    done_.NotifyAll();
  });
  return kTovUpdateMgrOk;
}

int32_t UpdateService::RunWork(const Work& work, std::vector<uint8_t>* area) {
  const std::span<const uint8_t> segment(work.buffer->bytes.get(), work.length);
  if (work.kind == kTovUpdateMgrRequestVerify && work.preset) return *work.preset;
  // A write or unpack that a fault makes fail does nothing; a fault code of 0
  // lets it run as usual.
  if (work.preset && *work.preset != kTovUpdateMgrOk) return *work.preset;
  if (work.kind == kTovUpdateMgrRequestUnpack) return UnpackSegment(segment, area);

  const std::optional<SegmentPlace> place = ReadSegmentPlace(segment);
  if (!place) return kTovUpdateMgrErrorBadSegment;
  const InstalledStore store(work.unit_root);
  const std::string path = store.PathFor(work.step_id, *place);
  if (work.kind == kTovUpdateMgrRequestWrite) {
    // What the service would refuse to install is never stored.
    const int32_t rc = CheckSegmentData(segment);
    return rc != kTovUpdateMgrOk ? rc : store.Store(path, segment);
  }
  return store.Matches(path, segment) ? kTovUpdateMgrResultInPlace : kTovUpdateMgrOk;
}

bool UpdateService::Finished(const Request& request) {
  return request.done && request.polls > request.polls_needed;
}

int32_t UpdateService::Poll(uint32_t kind, int32_t request_id, uint32_t out_words[4]) {
  SyncUnit();
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = requests_.find(request_id);
  if (it == requests_.end() || it->second->kind != kind) return kTovUpdateMgrErrorInvalid;
  const std::shared_ptr<Request> request = it->second;
  if (request->polls <= request->polls_needed) ++request->polls;
  out_words[0] = static_cast<uint32_t>(request_id);
  out_words[1] = 0;
  out_words[2] = kTovUpdateMgrStateRunning;
  out_words[3] = 0;
  if (request->polls > request->polls_needed) {
    // The polls that answer "not finished" are used up: wait for the work,
    // so every run polls the same number of times.
    done_.Wait(lock, {"an update service request"}, [&] { return request->done; });
    out_words[1] = static_cast<uint32_t>(request->result);
    out_words[2] = kTovUpdateMgrStateFinished;
  }
  return kTovUpdateMgrOk;
}

int32_t UpdateService::Fetch(int32_t request_id, uint32_t capacity, void* destination) {
  SyncUnit();
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = requests_.find(request_id);
  if (it == requests_.end() || it->second->kind != kTovUpdateMgrRequestUnpack) {
    return kTovUpdateMgrErrorInvalid;
  }
  Request& request = *it->second;
  if (!Finished(request)) return kTovUpdateMgrErrorBusy;
  if (request.result != kTovUpdateMgrOk) return request.result;
  if (request.fetched) return kTovUpdateMgrErrorInvalid;
  const std::span<const uint8_t> data = ResultAreaData(request.area);
  if (data.size() > capacity) return kTovUpdateMgrErrorInvalid;
  if (!data.empty()) {
    if (destination == nullptr) return kTovUpdateMgrErrorInvalid;
    std::memcpy(destination, data.data(), data.size());
  }
  request.fetched = true;
  std::vector<uint8_t>().swap(request.area);
  return kTovUpdateMgrOk;
}

void UpdateService::SetPowerLock(bool held) {
  SyncUnit();
  std::lock_guard<std::mutex> lock(mutex_);
  power_locked_ = held;
}

bool UpdateService::PowerLocked() {
  SyncUnit();
  std::lock_guard<std::mutex> lock(mutex_);
  return power_locked_;
}

bool UpdateServicePowerLocked() { return UpdateService::Instance().PowerLocked(); }

}  // namespace platform
