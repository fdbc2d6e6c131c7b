#include "platform/clock/host_thread.h"

#include <system_error>
#include <utility>

#include "platform/clock/virtual_scheduler.h"

namespace platform {
namespace {

// Leaves the scheduled run when its thread ends. Made as the thread's first
// thread-local object, so it is destroyed last: the other thread-local
// objects' destructors (which may still wait) run while the thread is a
// member.
struct RunLeaver {
  bool member = false;
  ~RunLeaver() {
    if (member) VirtualScheduler::Get().Leave();
  }
};

void EnterRun(VirtualScheduler::Member* member) {
  static thread_local RunLeaver leaver;
  if (member == nullptr) return;
  leaver.member = true;
  VirtualScheduler::Get().Enter(member);
}

}  // namespace

HostThread::~HostThread() {
  if (thread_.joinable()) Join();
}

void HostThread::Start(std::string name, std::function<void()> body) {
  name_ = std::move(name);
  end_ = std::make_shared<End>();
  VirtualScheduler::Member* member = VirtualScheduler::Get().Register(name_.c_str());
  try {
    thread_ = std::thread([member, end = end_, body = std::move(body)] {
      EnterRun(member);
      body();
      {
        std::lock_guard<std::mutex> lock(end->mutex);
        end->ended = true;
      }
      end->queue.NotifyAll();
    });
  } catch (const std::system_error&) {
    VirtualScheduler::Get().Unregister(member);
    throw;
  }
}

void HostThread::Join() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(end_->mutex);
    end_->queue.Wait(lock, WaitLabel{"a thread's end", name_.c_str()}, [this] { return end_->ended; });
  }
  // What is left of the thread (its thread-local objects, which a member
  // leaves the run after) ends by itself.
  thread_.join();
}

void HostThread::Detach() {
  if (thread_.joinable()) thread_.detach();
}

}  // namespace platform
