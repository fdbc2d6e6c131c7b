// Sync objects, shared buffer numbers and the display queue.
#include "platform/gpu/rvx_display.h"

#include <GLES3/gl32.h>
#include <pthread.h>

#include <map>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

// Passes finished frames to a callback on a separate thread and keeps a table from buffer numbers
// to sync objects. Adding an entry on the GL thread ends the frame, waits for GL and copies the
// target back to memory, then queues a copy of the record; the display thread takes records in
// order and calls back without holding the lock. Sync objects are either made by their owner or
// made here for a number, and the shared flag decides who deletes them. The table and the queue
// have separate mutexes.
struct SharedBuffers {
  std::mutex mutex;
  std::map<uint32_t, TovRvxSyncObject*> by_number;
};

SharedBuffers& Buffers() {
  static SharedBuffers* const buffers = new SharedBuffers();
  return *buffers;
}

}  // namespace

DisplayQueue& DisplayQueue::Get() {
  static DisplayQueue* const queue = new DisplayQueue();  // outlives static exit
  return *queue;
}

// A second start while running changes nothing, not even the callback. The thread is started with
// the lock held, and Run takes the same lock first, so it sees every field set here.
void DisplayQueue::Start(TovRvxDisplayCallback callback, uint32_t record_size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return;
  callback_ = callback;
  record_size_ = record_size;
  stop_ = false;
  running_ = true;
  thread_.Start("TovRvxDisplay", [this] { Run(); });
}

void DisplayQueue::Stop() {
  {
    // The lock is held for the request alone. Run needs it to finish, so joining while holding it
    // would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    stop_ = true;
    changed_.NotifyAll();
  }
  thread_.Join();
  std::lock_guard<std::mutex> lock(mutex_);
  // Until the join is over running_ stays true, which makes a Start in between return without
  // effect, while stop_ already makes Running and Add answer false.
  running_ = false;
  callback_ = nullptr;
}

bool DisplayQueue::Running() {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ && !stop_;
}

bool DisplayQueue::Add(const void* record) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!running_ || stop_) return false;
  const auto* bytes = static_cast<const uint8_t*>(record);
  // Reads exactly the record size given to Start, so the caller's record must be at least that
  // long; it may be reused as soon as this returns.
  entries_.emplace_back(bytes, bytes + record_size_);
  ++queued_;
  changed_.NotifyAll();
  return true;
}

void DisplayQueue::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The target is fixed on entry. With 5 queued and 3 done it waits for 5, and a sixth entry added
  // meanwhile does not prolong the wait. The display callback must not call this, as its own entry
  // counts as done only after it returns.
  const uint64_t target = queued_;
  changed_.Wait(lock, {"the display queue's frames"}, [&] { return done_ >= target; });
}

void DisplayQueue::Run() {
  pthread_setname_np(pthread_self(), "TovRvxDisplay");
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Waking on stop_ alone does not end the loop: entries still queued are shown first, and so
    // queued_ and done_ agree when the thread ends and remain valid for a later start.
    changed_.Wait(lock, {"a display queue entry"}, [&] { return stop_ || !entries_.empty(); });
    if (entries_.empty()) break;  // stopping, and nothing left to show
    std::vector<uint8_t> record = std::move(entries_.front());
    entries_.pop_front();
    const TovRvxDisplayCallback callback = callback_;
    // The callback runs unlocked, so other threads can add entries while it works. The record has
    // been moved out and the callback pointer copied beforehand, so neither depends on the queue
    // any more.
    lock.unlock();
    callback(record.data());
    lock.lock();
    ++done_;
    changed_.NotifyAll();
  }
}

void DropSharedBuffers() {
  SharedBuffers& buffers = Buffers();
  std::lock_guard<std::mutex> lock(buffers.mutex);
  for (auto& [number, sync] : buffers.by_number) {
    // Objects registered by their owner are merely forgotten; deleting them here would free them
    // twice when the owner destroys them.
    if (sync->shared) delete sync;
  }
  buffers.by_number.clear();
}

}  // namespace platform::gpu

using platform::gpu::Buffers;
using platform::gpu::DisplayQueue;

int32_t tovRvxSyncObjectCreate(TovRvxSyncObject** sync) {
  if (sync == nullptr) return kTovRvxErrorInvalidArgument;
  *sync = new TovRvxSyncObject();
  return 0;
}

int32_t tovRvxSyncObjectDestroy(TovRvxSyncObject* sync) {
  // A shared object belongs to its number and is freed through tovRvxQueryB or at library end, so
  // destroying it here is refused.
  if (sync == nullptr || sync->shared) return kTovRvxErrorInvalidArgument;
  // An owner that forgot to drop a registration loses it here.
  (void)tovRvxQueryA(sync);
  delete sync;
  return 0;
}

int32_t tovRvxDisplayQueueAddEntry(TovRvxSyncObject* old_sync, TovRvxSyncObject* new_sync,
                                   const void* record) {
  (void)old_sync;  // the switch away from it needs no work here
  if (new_sync == nullptr || record == nullptr) return kTovRvxErrorInvalidArgument;
  if (!DisplayQueue::Get().Running()) return kTovRvxErrorUninitialized;
  if (platform::gpu::State().OnGlThread()) {
    // The frame's draws are issued, or dropped when they would draw what
    // the buffer shows already; then the buffer is read back.
    platform::gpu::FrameReuse& reuse = platform::gpu::FrameReuse::Get();
    reuse.EndFrame(new_sync->target, new_sync->target_bytes);
    // GL must have finished before the target is read back, or the memory could receive an
    // incomplete picture.
    glFinish();
    if (new_sync->target != nullptr) {
      platform::gpu::TextureRegistry::Get().SyncForCpu(new_sync->target, new_sync->target_bytes);
    }
    reuse.AfterReadBack();
  }
  // The queue may have been stopped since the check above, so Add tests again and its answer
  // decides the result.
  return DisplayQueue::Get().Add(record) ? 0 : kTovRvxErrorUninitialized;
}

int32_t tovRvxQueryF(TovRvxContext* context) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  DisplayQueue::Get().Drain();
  return 0;
}

int32_t tovRvxRegisterBufferA(uint32_t number, TovRvxSyncObject* sync) {
  if (number == 0 || sync == nullptr) return kTovRvxErrorInvalidArgument;
  auto& buffers = Buffers();
  std::lock_guard<std::mutex> lock(buffers.mutex);
  // An existing registration is kept: emplace does not overwrite, and the number is reported as
  // taken.
  auto [it, made] = buffers.by_number.emplace(number, sync);
  if (!made) {
    tovKernelPrintf("tovRvxRegisterBufferA: buffer %u is registered\n", number);
    return kTovRvxErrorInvalidArgument;
  }
  return 0;
}

int32_t tovRvxQueryA(TovRvxSyncObject* sync) {
  auto& buffers = Buffers();
  std::lock_guard<std::mutex> lock(buffers.mutex);
  for (auto it = buffers.by_number.begin(); it != buffers.by_number.end(); ++it) {
    // The map is keyed by number, so the object is found by scanning the values. The function
    // returns right after the erase, since the iterator is no longer valid.
    if (it->second == sync && !sync->shared) {
      buffers.by_number.erase(it);
      return 0;
    }
  }
  return kTovRvxErrorInvalidArgument;
}

int32_t tovRvxRegisterBufferB(uint32_t number, TovRvxSyncObject** sync) {
  if (number == 0 || sync == nullptr) return kTovRvxErrorInvalidArgument;
  auto& buffers = Buffers();
  std::lock_guard<std::mutex> lock(buffers.mutex);
  // Indexing inserts a null pointer for an unknown number, which marks it as needing a new object.
  // A known number yields the object already there, including one its owner registered.
  TovRvxSyncObject*& entry = buffers.by_number[number];
  if (entry == nullptr) {
    entry = new TovRvxSyncObject();
    entry->shared = true;
  }
  *sync = entry;
  return 0;
}

int32_t tovRvxQueryB(uint32_t number) {
  auto& buffers = Buffers();
  std::lock_guard<std::mutex> lock(buffers.mutex);
  auto it = buffers.by_number.find(number);
  if (it == buffers.by_number.end()) return kTovRvxErrorInvalidArgument;
  // An owner's registration is left in place and still counts as success. A shared object is
  // deleted, so pointers obtained from tovRvxRegisterBufferB for this number are invalid
  // afterwards.
  if (it->second->shared) {
    delete it->second;
    buffers.by_number.erase(it);
  }
  return 0;
}

void tovRvxHostSyncObjectTarget(TovRvxSyncObject* sync, const void* address, size_t size) {
  if (sync == nullptr) return;
  // Records the address and size for the read-back in tovRvxDisplayQueueAddEntry; a null target
  // makes that step be skipped.
  sync->target = address;
  sync->target_bytes = size;
}
