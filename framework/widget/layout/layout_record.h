// The layout record: data that widget classes read when they size their draw
// objects, shared between widgets by a reference count. The widget core only
// stores it, compares it and tells the widget to resize its draw objects
// when it changes.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

// The ten words of a record as SetLayoutRecordData receives them.
struct LayoutRecordData {
  uint32_t refCount = 0;
  uint32_t word = 0;  // compared, never written by the widget core
  uint32_t data[4] = {0, 0, 0, 0};
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  friend bool operator==(const LayoutRecordData&, const LayoutRecordData&) = default;
};

struct LayoutRecord : LayoutRecordData, GlobalHeapObject {
  // Drops one reference; at 0 the record is freed (answers true then).
  bool Release() {
    if (refCount > 0) --refCount;
    if (refCount != 0) return false;
    delete this;
    return true;
  }
};

// The all-zero record widget classes read for a widget without one.
const LayoutRecord& DefaultLayoutRecord();

}  // namespace qel::widget
