#include "platform/iofile/async_file_manager.h"

#include <utility>

#include "platform/clock/host_thread.h"
#include "platform/iofile/iofile_testing.h"

namespace platform {

AsyncFileManager& AsyncFileManager::Get() {
  // Never destroyed: its worker thread outlives the statics of the process.
  static AsyncFileManager* const manager = new AsyncFileManager();
  return *manager;
}

void AsyncFileManager::EnsureWorkerLocked() {
  if (worker_started_) return;
  worker_started_ = true;
  HostThread worker;
  worker.Start("async file manager", [this] { RunWorker(); });
  worker.Detach();
}

int32_t AsyncFileManager::Start(std::function<int64_t()> work, TovIoRequestArea* area) {
  if (area == nullptr) return kTovIoErrorInvalid;
  auto request = std::make_shared<Request>();
  request->work = std::move(work);
  request->area = area;
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureWorkerLocked();
  const int32_t id = next_id_;
  // Ids are positive; after 2^31 - 1 requests they start again at 1, skipping
  // any that are still held.
  do {
    next_id_ = next_id_ == INT32_MAX ? 1 : next_id_ + 1;
  } while (requests_.count(next_id_) != 0);
  requests_.emplace(id, std::move(request));
  queue_.push_back(id);
  queued_.NotifyOne();
  return id;
}

void AsyncFileManager::RunWorker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.Wait(lock, {"an asynchronous file request"}, [this] { return !queue_.empty(); });
    const int32_t id = queue_.front();
    queue_.pop_front();
    const auto it = requests_.find(id);
    if (it == requests_.end()) continue;  // cancelled while queued
    const std::shared_ptr<Request> request = it->second;
    request->state = State::kRunning;
    const std::function<void(int32_t)> hook = start_hook_;
    lock.unlock();
    if (hook) hook(id);
    const int64_t result = request->work();
    // What the work held (the bound file) is let go as soon as it has run.
    request->work = nullptr;
    lock.lock();
    request->result = result;
    request->area->result = result;
    request->state = State::kDone;
    ended_.NotifyAll();
  }
}

int32_t AsyncFileManager::Wait(int32_t id, int64_t* result) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto it = requests_.find(id);
  if (it == requests_.end()) return kTovIoErrorInvalid;
  const std::shared_ptr<Request> request = it->second;
  ended_.Wait(lock, {"an asynchronous file request's end"},
              [&] { return request->state == State::kDone; });
  if (result != nullptr) *result = request->result;
  return 0;
}

int32_t AsyncFileManager::Poll(int32_t id, int64_t* result) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = requests_.find(id);
  if (it == requests_.end()) return kTovIoErrorInvalid;
  if (it->second->state != State::kDone) return 1;
  if (result != nullptr) *result = it->second->result;
  return 0;
}

int32_t AsyncFileManager::Complete(int32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = requests_.find(id);
  if (it == requests_.end()) return kTovIoErrorInvalid;
  if (it->second->state != State::kDone) return kTovIoErrorBusy;
  requests_.erase(it);
  return 0;
}

int32_t AsyncFileManager::Cancel(int32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = requests_.find(id);
  if (it == requests_.end()) return kTovIoErrorInvalid;
  if (it->second->state != State::kQueued) return kTovIoErrorBusy;
  requests_.erase(it);
  // Its place in the queue is skipped by the worker.
  return 0;
}

void AsyncFileManager::SetStartHook(std::function<void(int32_t)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  start_hook_ = std::move(hook);
}

void SetAsyncStartHookForTesting(std::function<void(int32_t request_id)> hook) {
  AsyncFileManager::Get().SetStartHook(std::move(hook));
}

}  // namespace platform
