// UpdateNode: the base of what the input manager steps once per frame for
// the widget core: the listener tables, and through them every input
// source. The manager's per-frame call becomes Update (every registered
// node, with the frame's input), its post call Dispatch (with the flag: 0
// once per frame, 1 after every widget event the environment delivers).
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/input/input_listener.h"
#include "framework/runtime/input/input_record.h"

namespace qel::widget {

class UpdateNode : public ::qel::InputListener, public GlobalHeapObject {
 public:
  explicit UpdateNode(int32_t device_kind) : ::qel::InputListener(device_kind) {}
  ~UpdateNode() override = default;

  virtual void Reset() { flag_ = 1; }                                 // 2
  virtual void Update(const InputRecord* input) {}                    // 3
  virtual void Dispatch(const InputRecord* input, uint8_t flag) {}    // 4

  void OnInput(const InputRecord& record) final { Update(&record); }
  void OnInputPost(const InputRecord& record, uint8_t flag) final { Dispatch(&record, flag); }

  uint8_t flag_ = 0;
};

}  // namespace qel::widget
