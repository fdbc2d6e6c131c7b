// The shared frame buffer stand-in: one registry of shared frame buffers and
// the handles onto them, under one lock.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/display/shared_fb_testing.h"
#include "platform/display/tov_shared_fb.h"
#include "platform/kernel/tov_kernel.h"

namespace {

// Memory sizes must be multiples of this: 786432 (three granules) is taken, 300000 is refused. As
// a granule is 64 times kMemoryAlignment, an accepted size also meets aligned_alloc's rule that
// the size be a multiple of the alignment.
constexpr uint32_t kMemoryGranule = 262144;
constexpr size_t kMemoryAlignment = 4096;

// One shared frame buffer, held by the owner's handle, each client's handle and Registry::last. It
// can outlive its memory: destroying it frees the memory and clears alive, while client handles
// still point here. Whoever frees the memory early must null the pointer, or the destructor frees
// it a second time.
struct SharedFb {
  ~SharedFb() { std::free(memory); }
  void* memory = nullptr;
  uint32_t size = 0;
  bool alive = true;
  // Requests gather here until tovSharedFbWaitFrames moves them to `requests`, so those added
  // while a frame is announced wait for the next one.
  std::deque<bool> next_requests;  // for the next announced frame
  std::vector<bool> requests;      // of the frame announced now
  bool announced = false;
  // Frames posted for clients, oldest first. Clients share this one queue, so a frame taken by one
  // is not given to another.
  std::deque<TovSharedFbFrame> client_frames;
  std::vector<TovSharedFbFrame> announced_frames;
  std::vector<TovSharedFbFrame> handed_back;
  int ended = 0;
};

// One party's view of a shared frame buffer. Owner and client handles are numbered from the same
// counter and told apart only by `owner`; mode, color_format and height are what a client passed
// to tovSharedFbOpen and stay 0 for an owner.
struct Handle {
  std::shared_ptr<SharedFb> shared;
  bool owner = false;
  uint32_t mode = 0;
  uint32_t color_format = 0;
  uint32_t height = 0;
  // The frame a client took with tovSharedFbGetClientInfo and has not yet handed back; empty
  // otherwise.
  std::optional<TovSharedFbFrame> in_hand;
};

// The mutex guards everything here and every SharedFb reached from here, except while
// tovSharedFbCreate is still filling a new one that nobody else can see.
struct Registry {
  std::mutex mutex;
  std::map<int32_t, Handle> handles;
  std::shared_ptr<SharedFb> last;  // what a client open and the tests find
  int32_t next_handle = 1;
};

// The registry is made on first use and never destroyed, so calls made late in the process's exit
// still find a working lock.
Registry& State() {
  static Registry* const registry = new Registry();
  return *registry;
}

int32_t Refuse(const char* call, const char* why, int32_t code) {
  tovKernelPrintf("%s: %s\n", call, why);
  return code;
}

// The handle's entry when it is open, of the asked party, on a live shared
// frame buffer; null otherwise.
Handle* Find(Registry& state, int32_t handle, bool owner) {
  auto it = state.handles.find(handle);
  if (it == state.handles.end() || it->second.owner != owner || !it->second.shared->alive) {
    return nullptr;
  }
  return &it->second;
}

// Looks only at the one made last: once that is destroyed the answer is null, even if an earlier
// one is still alive.
std::shared_ptr<SharedFb> Live(Registry& state) {
  return state.last != nullptr && state.last->alive ? state.last : nullptr;
}

// Clears the whole record first, so without a frame in hand info->frame reads as zeros.
void FillInfo(const Handle& handle, TovSharedFbInfo* info) {
  std::memset(info, 0, sizeof(*info));
  info->base = handle.shared->memory;
  info->memory_size = handle.shared->size;
  info->mode = handle.mode;
  info->color_format = handle.color_format;
  info->height = handle.height;
  if (handle.in_hand) info->frame = *handle.in_hand;
}

// Runs `work` (Handle&, SharedFb&) -> int32_t under the lock on an open
// handle of the party; a handle that is not refuses with one debug line.
template <typename Work>
int32_t OnHandle(const char* call, int32_t handle, bool owner, Work work) {
  // The lock is held while `work` runs and is not recursive, so `work` must not call another
  // function that takes it. The references it gets are good only until the handle is erased.
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  Handle* entry = Find(state, handle, owner);
  if (entry == nullptr) {
    return Refuse(call, owner ? "no such owner" : "no such client", kTovSharedFbErrorBadHandle);
  }
  return work(*entry, *entry->shared);
}

// Runs `read` (SharedFb&) under the lock on the shared frame buffer made
// last and still alive; `none` without one.
template <typename Result, typename Read>
Result OnLive(Result none, Read read) {
  // The result is returned by value, so lists reach the caller as copies made under the lock.
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::shared_ptr<SharedFb> shared = Live(state);
  return shared != nullptr ? read(*shared) : none;
}

}  // namespace

int32_t tovSharedFbCreate(int32_t kind, const TovSharedFbParams* params) {
  constexpr const char* kCall = "tovSharedFbCreate";
  if (kind != kTovSharedFbKindDisplay || params == nullptr ||
      params->record_size != sizeof(TovSharedFbParams) || params->memory_size == 0 ||
      params->memory_size % kMemoryGranule != 0) {
    return Refuse(kCall, "bad kind or record", kTovSharedFbErrorInvalidArgument);
  }
  // Allocating and clearing happen before the lock is taken, so a large buffer does not hold up
  // other calls.
  auto shared = std::make_shared<SharedFb>();
  shared->memory = std::aligned_alloc(kMemoryAlignment, params->memory_size);
  if (shared->memory == nullptr) return Refuse(kCall, "no memory", kTovSharedFbErrorNoMemory);
  std::memset(shared->memory, 0, params->memory_size);
  shared->size = params->memory_size;
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const int32_t handle = state.next_handle++;
  Handle& entry = state.handles[handle];
  entry.shared = shared;
  entry.owner = true;
  // From here on tovSharedFbOpen finds this one; an earlier buffer lives on through its own
  // handles.
  state.last = std::move(shared);
  return handle;
}

// Client handles stay in the map but are refused from now on, as Find and tovSharedFbGetInfo check
// alive; only tovSharedFbRelease still accepts them.
int32_t tovSharedFbDestroy(int32_t handle) {
  return OnHandle("tovSharedFbDestroy", handle, true, [&](Handle&, SharedFb& shared) -> int32_t {
    shared.alive = false;
    std::free(shared.memory);
    shared.memory = nullptr;
    // Must come last: the erase may drop the final reference and destroy `shared`. OnHandle
    // already holds the lock, so the map is used directly.
    State().handles.erase(handle);
    return 0;
  });
}

// Announces a frame and returns how many requests come with it, without blocking. With {true,
// false} and then {true} added beforehand it returns 3, and tovSharedFbQueryA answers 0 for index
// 0, refused for 1 and 0 for 2.
int32_t tovSharedFbWaitFrames(int32_t handle, const TovSharedFbFrame* frame) {
  return OnHandle(
      "tovSharedFbWaitFrames", handle, true, [&](Handle& entry, SharedFb& shared) -> int32_t {
        if (frame == nullptr) return kTovSharedFbErrorInvalidArgument;
        shared.announced_frames.push_back(*frame);
        // Replaces whatever the previous announcement left, so indexes count from 0 for each
        // announced frame.
        shared.requests.assign(shared.next_requests.begin(), shared.next_requests.end());
        shared.next_requests.clear();
        shared.announced = true;
        return static_cast<int32_t>(shared.requests.size());
      });
}

int32_t tovSharedFbQueryA(int32_t handle, int32_t index) {
  return OnHandle(
      "tovSharedFbQueryA", handle, true, [&](Handle& entry, SharedFb& shared) -> int32_t {
        // Index 3 of three requests is out of range, as is any index before an announcement or
        // after tovSharedFbEndFrames.
        if (!shared.announced || index < 0 ||
            static_cast<size_t>(index) >= shared.requests.size()) {
          return kTovSharedFbErrorInvalidArgument;
        }
        return shared.requests[static_cast<size_t>(index)] ? 0 : kTovSharedFbErrorRequestRefused;
      });
}

int32_t tovSharedFbEndFrames(int32_t handle) {
  return OnHandle("tovSharedFbEndFrames", handle, true,
                  [&](Handle& entry, SharedFb& shared) -> int32_t {
                    shared.requests.clear();
                    shared.announced = false;
                    ++shared.ended;
                    return 0;
                  });
}

// Counts every frame handed back since the buffer was made; nothing takes frames off that list, so
// the number does not fall.
int32_t tovSharedFbQueryB(int32_t handle) {
  return OnHandle("tovSharedFbQueryB", handle, true,
                  [&](Handle& entry, SharedFb& shared) -> int32_t {
                    return static_cast<int32_t>(shared.handed_back.size());
                  });
}

int32_t tovSharedFbOpen(int32_t kind, int32_t mode, uint32_t color_format, uint32_t height) {
  if (kind != kTovSharedFbKindDisplay) {
    return Refuse("tovSharedFbOpen", "bad kind", kTovSharedFbErrorInvalidArgument);
  }
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::shared_ptr<SharedFb> shared = Live(state);
  if (shared == nullptr) {
    return Refuse("tovSharedFbOpen", "no shared frame buffer", kTovSharedFbErrorNotFound);
  }
  const int32_t handle = state.next_handle++;
  Handle& entry = state.handles[handle];
  entry.shared = std::move(shared);
  entry.mode = static_cast<uint32_t>(mode);
  entry.color_format = color_format;
  entry.height = height;
  return handle;
}

// Looks the handle up itself, as OnHandle would refuse one whose buffer is gone. A frame still in
// hand is handed back on the way, as tovSharedFbClose would do with a null frame.
int32_t tovSharedFbRelease(int32_t handle) {
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.handles.find(handle);
  if (it == state.handles.end() || it->second.owner) {
    return Refuse("tovSharedFbRelease", "no such client", kTovSharedFbErrorBadHandle);
  }
  // A client whose shared frame buffer went may still let go of its handle.
  if (it->second.in_hand && it->second.shared->alive) {
    it->second.shared->handed_back.push_back(*it->second.in_hand);
  }
  state.handles.erase(it);
  return 0;
}

int32_t tovSharedFbGetClientInfo(int32_t handle, TovSharedFbInfo* info) {
  return OnHandle("tovSharedFbGetClientInfo", handle, false,
                  [&](Handle& entry, SharedFb& shared) -> int32_t {
                    if (info == nullptr) return kTovSharedFbErrorInvalidArgument;
                    // An empty queue is an error return, not a wait, and leaves info untouched.
                    if (shared.client_frames.empty()) return kTovSharedFbErrorNoFrame;
                    entry.in_hand = shared.client_frames.front();
                    shared.client_frames.pop_front();
                    FillInfo(entry, info);
                    return 0;
                  });
}

int32_t tovSharedFbClose(int32_t handle, const TovSharedFbFrame* frame) {
  return OnHandle("tovSharedFbClose", handle, false,
                  [&](Handle& entry, SharedFb& shared) -> int32_t {
                    if (!entry.in_hand) return kTovSharedFbErrorNoFrame;
                    // The caller's record goes on the list if it gave one; otherwise the record it
                    // was given does.
                    shared.handed_back.push_back(frame != nullptr ? *frame : *entry.in_hand);
                    entry.in_hand.reset();
                    return 0;
                  });
}

// Serves owners and clients alike, which is why it does not go through OnHandle. It takes no frame
// from the queue and only reports the one in hand.
int32_t tovSharedFbGetInfo(int32_t handle, TovSharedFbInfo* info) {
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.handles.find(handle);
  if (it == state.handles.end() || !it->second.shared->alive) {
    return Refuse("tovSharedFbGetInfo", "no such handle", kTovSharedFbErrorBadHandle);
  }
  if (info == nullptr) return kTovSharedFbErrorInvalidArgument;
  FillInfo(it->second, info);
  return 0;
}

namespace platform {

bool PostSharedFbClientFrameForTesting(const TovSharedFbFrame& frame) {
  return OnLive(false, [&](SharedFb& shared) {
    shared.client_frames.push_back(frame);
    return true;
  });
}

bool AddSharedFbRequestsForTesting(const std::vector<bool>& served) {
  return OnLive(false, [&](SharedFb& shared) {
    shared.next_requests.insert(shared.next_requests.end(), served.begin(), served.end());
    return true;
  });
}

std::vector<TovSharedFbFrame> SharedFbAnnouncedForTesting() {
  return OnLive(std::vector<TovSharedFbFrame>(),
                [](SharedFb& shared) { return shared.announced_frames; });
}

std::vector<TovSharedFbFrame> SharedFbHandedBackForTesting() {
  return OnLive(std::vector<TovSharedFbFrame>(),
                [](SharedFb& shared) { return shared.handed_back; });
}

int SharedFbEndedForTesting() {
  return OnLive(0, [](SharedFb& shared) { return shared.ended; });
}

void* SharedFbMemoryForTesting(size_t* size) {
  if (size != nullptr)
    *size = OnLive(size_t{0}, [](SharedFb& shared) { return size_t{shared.size}; });
  // The cast makes Result void*; a bare nullptr would deduce nullptr_t, which cannot hold the
  // address.
  return OnLive(static_cast<void*>(nullptr), [](SharedFb& shared) { return shared.memory; });
}

int SharedFbOpenHandlesForTesting() {
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return static_cast<int>(state.handles.size());
}

int SharedFbLiveForTesting() {
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  int live = 0;
  for (const auto& [id, handle] : state.handles) {
    // Each buffer has just one owner handle, so counting owners counts buffers: one buffer with
    // two clients gives 1 here and 3 open handles.
    if (handle.owner && handle.shared->alive) ++live;
  }
  return live;
}

// Going through the owners reaches every live buffer, as an owner's handle leaves the map only
// when its buffer is destroyed. next_handle runs on, so a number kept from before the reset does
// not match a later handle.
void ResetSharedFbForTesting() {
  Registry& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (auto& [id, handle] : state.handles) {
    if (handle.owner) {
      handle.shared->alive = false;
      std::free(handle.shared->memory);
      handle.shared->memory = nullptr;
    }
  }
  state.handles.clear();
  state.last.reset();
}

}  // namespace platform
