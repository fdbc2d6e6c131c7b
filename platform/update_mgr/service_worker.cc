#include "platform/update_mgr/service_worker.h"

namespace platform {

ServiceWorker::~ServiceWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.NotifyAll();
  thread_.Join();
}

void ServiceWorker::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.Joinable()) thread_.Start("update service", [this] { Run(); });
  }
  wake_.NotifyOne();
}

void ServiceWorker::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.Wait(lock, {"the update service's jobs"}, [this] { return jobs_.empty() && !running_job_; });
}

void ServiceWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.Wait(lock, {"an update service job"}, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_job_ = true;
    lock.unlock();
    job();
    lock.lock();
    running_job_ = false;
    if (jobs_.empty()) idle_.NotifyAll();
  }
}

}  // namespace platform
