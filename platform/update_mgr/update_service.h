// The update service's state for the current unit: its buffers, its
// requests and the power lock. The global tovUpdateMgr* calls check their
// arguments' shape, log, and leave the rest to this class.
//
// A change of unit drops every buffer and request of the old one (after the
// worker has finished what it was doing), so nothing carries over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/wait_queue.h"
#include "platform/unit/unit_config.h"
#include "platform/update_mgr/service_worker.h"
#include "platform/update_mgr/tov_update_mgr.h"

namespace platform {

class UpdateService {
 public:
  static UpdateService& Instance();
  ~UpdateService() = default;

  [[nodiscard]] int32_t Open(uint32_t length, uint32_t* handle, void** address);
  [[nodiscard]] int32_t Close(uint32_t handle);

  // Accepts a write, verify or unpack request on the buffer the record names;
  // what decides its result (faults, overrides, polls) is read from `config`
  // now.
  [[nodiscard]] int32_t Start(uint32_t kind, uint32_t step_id, const TovUpdateMgrOptions& options,
                              const UnitConfig& config, int32_t* request_id);
  [[nodiscard]] int32_t Poll(uint32_t kind, int32_t request_id, uint32_t out_words[4]);
  [[nodiscard]] int32_t Fetch(int32_t request_id, uint32_t capacity, void* destination);

  void SetPowerLock(bool held);
  bool PowerLocked();

 private:
  struct Buffer;
  struct Request;
  struct Work;

  UpdateService() = default;
  // Drops the previous unit's state when the unit has changed.
  void SyncUnit();
  static bool Finished(const Request& request);
  [[nodiscard]] static int32_t RunWork(const Work& work, std::vector<uint8_t>* area);

  std::mutex mutex_;
  WaitQueue done_;
  unsigned generation_ = 0;
  uint32_t next_handle_ = 1;
  int32_t next_request_ = 0;
  std::map<uint32_t, std::shared_ptr<Buffer>> buffers_;
  std::map<int32_t, std::shared_ptr<Request>> requests_;
  bool power_locked_ = false;
  // Last member: destroyed first, so its thread stops while the state above
  // is still there for the jobs it finishes.
  ServiceWorker worker_;
};

}  // namespace platform
