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
// Records start on 16-byte boundaries of the buffer, so that the vectors
// and matrices they carry stay aligned.
//
// The command buffer does not grow. A record that does not fit in what is
// left of it is not queued: it is never constructed (its arguments take no
// reference), QueueCall answers null, the pass counts it in `dropped` and
// logs one line for the first record it drops until its records are next
// destroyed, so a frame with too many draws loses the extra ones (and says
// so once) instead of writing past the buffer.
//
// Replay is the effect scene's drawing of one pass (see its comment). A
// kKeepCalls pass keeps its records and its write offset across replays,
// so a call queued later lands behind the live records, never over them.
// Destroying a pass destroys the records it still holds.
//
// The fields are the pass's record: the effects own the ones that only the
// replay and the scene lists use. Main-loop thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "framework/drawobj/pass/render_call.h"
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

// True for a record type whose destructor does nothing: it says so with
// `static constexpr bool kNothingToDestroy = true`. A pass that holds only
// such records leaves out the destructor calls when it empties.
template <typename Record>
constexpr bool RecordHasNothingToDestroy() {
  if constexpr (requires { Record::kNothingToDestroy; }) {
    return Record::kNothingToDestroy;
  } else {
    return false;
  }
}

// The two links of a pass in one list, and the list itself.
struct RenderStateLink {
  RenderState* previous = nullptr;
  RenderState* next = nullptr;
};

struct RenderStateList {
  RenderState* first = nullptr;
  RenderState* last = nullptr;
};

// Appends `state` to `list` through its link pair `link`, and takes it out
// again (the pair is cleared).
void AppendRenderState(RenderStateList* list, RenderState* state,
                       RenderStateLink RenderState::*link);
void RemoveRenderState(RenderStateList* list, RenderState* state,
                       RenderStateLink RenderState::*link);

class RenderState : public GlobalHeapObject {
 public:
  static constexpr int32_t kDefaultBufferSize = 16384;
  static constexpr size_t kRecordAlignment = 16;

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
    constexpr size_t kAlign =
        alignof(Record) > kRecordAlignment ? alignof(Record) : kRecordAlignment;
    void* place = Reserve(sizeof(Record), kAlign);
    if (place == nullptr) return nullptr;
    Record* record = new (place) Record(std::forward<Args>(args)...);
    if (!Commit(key1, key2, record, sizeof(Record))) {
      record->~Record();
      return nullptr;
    }
    if constexpr (!RecordHasNothingToDestroy<Record>()) ++records_to_destroy_;
    return record;
  }

  // A call of `member` on `target` without arguments (a RenderCall).
  template <typename Target, typename Member>
  RenderCall<Target, Member>* QueueCall(uint32_t key1, uint32_t key2, Member member,
                                        Target* target) {
    return QueueCall<RenderCall<Target, Member>>(key1, key2, member, target);
  }
  // A call of `member` on `target` with copies of the arguments (a draw
  // record's references are taken by its copy). Answers the new write
  // offset, or the state word when the call was not taken.
  template <typename Target, typename Member, typename... Args>
  uint32_t QueueInstanceCall(uint32_t key1, uint32_t key2, Member member, Target* target,
                             const Args&... args) {
    if (QueueCall<RenderCall<Target, Member, Args...>>(key1, key2, member, target, args...) ==
        nullptr) {
      return state;
    }
    return write_offset;
  }

  // The drawing of the pass, for a pass whose state is 1 and which holds
  // calls: stamps it with `frame`, sorts the entries by key 1 then key 2
  // unless kNoSort, opens a scene with kBracketScene, invokes each record
  // in entry order and clears its queued flag, closes the scene, records
  // the call count and the bytes in use; unless kKeepCalls it then destroys
  // the records, empties the entry list and rewinds the write offset.
  void Replay(int32_t frame);

  // For a call that this pass's replay runs: the calls after it whose keys
  // lie below (key1, key2) are passed over, not invoked (their queued flags
  // are cleared as if they had run). A call that opens a part of the pass
  // and cannot set it up (a camera whose matrices find no room on the
  // stacks) keeps that part from drawing with what is there instead. Does
  // nothing outside a replay.
  void SkipReplayBelow(uint32_t key1, uint32_t key2);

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
  uint32_t dropped = 0;  // records that did not fit

 private:
  friend class GlobalHeapAccess;
  RenderState() = default;
  // The aligned place for a record of `size` bytes, or null when it does
  // not fit in the rest of the buffer.
  void* Reserve(size_t size, size_t alignment) {
    const size_t start = (size_t{write_offset} + alignment - 1) & ~(alignment - 1);
    if (buffer == nullptr || start > buffer_size || size > buffer_size - start) {
      NoteFull();
      return nullptr;
    }
    return buffer + start;
  }
  // Marks the record (at the place Reserve gave) queued, appends its entry
  // and advances the offset past it; false when the entry list cannot grow.
  bool Commit(uint32_t key1, uint32_t key2, BoundCall* record, size_t size) {
    // A queued draw is the hot path: the growth of the list is out of line.
    if (entries.Count() == entries.Capacity() && !GrowEntries()) return false;
    entries.PushBackWithinCapacity(RenderStateEntry{key1, key2, record});
    record->flags = BoundCall::kQueued;
    write_offset = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(record) - buffer + size);
    return true;
  }
  // A record that did not fit: counted, and reported once until the buffer
  // is rewound.
  [[gnu::cold]] void NoteFull();
  // One step of 10 more entries; false without memory.
  [[gnu::noinline]] bool GrowEntries();
  void LinkAtEnd(RenderStateList* list);
  // The entries in key order (RenderCall sort). A pass whose keys are those
  // of its previous sort, in the same order (a frame that queues what the
  // last one queued), takes that sort's order again without sorting.
  void SortEntries();

  bool reported_full_ = false;
  // While Replay runs; and the key below which the calls after the running
  // one are passed over (0: none).
  bool replaying_ = false;
  uint64_t skip_below_ = 0;
  // The queued records whose destructors do something, since the last
  // DestroyCalls.
  uint32_t records_to_destroy_ = 0;
  Array<uint64_t> sorted_keys_;  // the keys of the last sort, as queued
  Array<uint16_t> sorted_order_;  // and the order it gave them
};

}  // namespace qel
