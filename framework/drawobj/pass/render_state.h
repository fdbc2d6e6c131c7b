// RenderState: one named render pass, the command buffer into which draw
// objects and the effect renderers queue their calls while a scene is
// updated, replayed sorted when the pass is drawn.
//
// How it works: a queued call is a BoundCall record constructed in place at
// the command buffer's write offset, which then advances by the record's
// size; an entry {key 1, key 2, record} is appended to the entry list, whose
// capacity grows by 10 entries. Whoever replays the pass sorts the entries
// by key 1 and then key 2 (unless kNoSort), invokes each record, clears its
// queued flag, and unless kKeepCalls destroys the records (DestroyCalls).
// Calls are accepted only while `state` is 0 or 1; the pass is replayed only
// while it is 1.
//
// The command buffer does not grow. A record that does not fit in what is
// left of it is not queued: QueueCall answers null and logs once per pass,
// so a frame with too many draws loses the extra ones instead of writing
// past the buffer.
//
// The fields are the pass's record: the effects own the ones that only the
// replay and the scene lists use. Main-loop thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "framework/runtime/call/bound_call.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct RenderStateEntry {
  uint32_t key1 = 0;
  uint32_t key2 = 0;
  BoundCall* call = nullptr;
};

enum RenderStateFlag : uint32_t {
  kRenderStateBracketScene = 0x1,  // the replay runs inside BeginScene / EndScene
  kRenderStateKeepCalls = 0x2,     // queued calls survive the replay
  kRenderStateNoSort = 0x4,        // replay in queue order
};

class RenderState;

// The two links of a pass in one list, and the list itself.
struct RenderStateLink {
  RenderState* previous = nullptr;
  RenderState* next = nullptr;
};

struct RenderStateList {
  RenderState* first = nullptr;
  RenderState* last = nullptr;
};

class RenderState : public GlobalHeapObject {
 public:
  static constexpr int32_t kDefaultBufferSize = 16384;

  // A pass with a zero-filled command buffer of buffer_size bytes, linked at
  // the end of `list` (when given); null when the pass or its buffer cannot
  // be allocated.
  static RenderState* Create(RenderStateList* list, const String& name, uint32_t order,
                             uint32_t flags, int32_t buffer_size);
  // Destroys the queued records, frees the buffers and leaves the list.
  ~RenderState();
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;

  // True while the pass takes calls.
  bool AcceptsCalls() const { return state == 0 || state == 1; }

  // Builds a Record (a BoundCall) from args at the write offset and appends
  // its entry; null when the pass takes no calls or the record does not fit.
  template <typename Record, typename... Args>
  Record* QueueCall(uint32_t key1, uint32_t key2, Args&&... args) {
    if (!AcceptsCalls()) return nullptr;
    void* place = Reserve(sizeof(Record), alignof(Record));
    if (place == nullptr) return nullptr;
    Record* record = new (place) Record(std::forward<Args>(args)...);
    if (!Commit(key1, key2, record, sizeof(Record), alignof(Record))) {
      record->~Record();
      return nullptr;
    }
    return record;
  }

  // Runs every record's destructor in entry order, empties the entry list
  // and rewinds the write offset.
  void DestroyCalls();

  // Unlinks the pass from `list` (when it is linked there).
  void Unlink(RenderStateList* list);

  // The pass's record.
  RenderStateLink list_link;   // in the creator's list
  RenderStateLink scene_link;  // in the scene's per-frame list of passes
  uint8_t scene = 0;
  String name;
  int32_t word = -1;
  uint32_t order = 0;
  uint32_t state = 0;
  uint32_t mode = 1;
  uint8_t* buffer = nullptr;  // command buffer, zero-filled at creation
  uint32_t buffer_size = 0;
  uint32_t buffer_capacity = 0;
  uint32_t write_offset = 0;
  Array<RenderStateEntry> entries;
  int32_t frame_stamps[2] = {-1, -1};
  uint32_t flags = 0;
  uint32_t scene_words[3] = {};
  uint32_t last_bytes = 0;
  uint32_t last_calls = 0;
  uint32_t statistics = 0;

 private:
  RenderState() = default;
  // The aligned place for a record of `size` bytes, or null when it does
  // not fit in the rest of the buffer.
  void* Reserve(size_t size, size_t alignment);
  // Marks the record queued, appends its entry and advances the offset;
  // false when the entry list cannot grow.
  bool Commit(uint32_t key1, uint32_t key2, BoundCall* record, size_t size, size_t alignment);
  void LinkAtEnd(RenderStateList* list);

  bool reported_full_ = false;
};

}  // namespace qel
