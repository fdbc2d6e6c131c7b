// What every value kind shares: the cached value, the record with its name,
// flags and ten copies, and the step of a declaration that makes the record.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_lanes.h"
#include "framework/effects/params/psets/psets_value.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class PsetsValues;

template <typename T>
class PsetsRecordValue : public PsetsValue {
 public:
  using ValueType = T;
  static constexpr int kLanes = PsetsLanes<T>::kCount;

  ~PsetsRecordValue() override;

  const char* Name() const override;
  uint32_t Flags() const override;

  bool HasRecord() const { return record_ != nullptr; }
  // The cached value: what the renderers read.
  T Value() const { return PsetsLanes<T>::Read(cache_); }
  // Copy `copy` of the record; the cached value for a value without one.
  T CopyValue(PsetsCopy copy) const;

 protected:
  struct Record : GlobalHeapObject {
    const char* name = nullptr;  // static; never copied, never freed
    uint32_t flags = 0;
    // Vector kinds keep whole four-float lines, so that each copy can be
    // handled as one vector.
    alignas(16) float copies[kPsetsCopyCount][kLanes] = {};
  };

  PsetsRecordValue() = default;

  // Flags of an unranged declaration: no range, and Unbounded unless the
  // value holds curve parameters.
  static uint32_t UnrangedFlags(uint32_t flags);

  // With a set: gives the value a record named `name` whose ten copies are
  // all `initial`, and appends the value to the set's value list. Without a
  // set (or when the heap has no room for the record) the value stays plain.
  void CreateRecord(PsetsValues* set, const char* name, uint32_t flags, const T& initial);

  float* Lanes(PsetsCopy copy) { return record_->copies[static_cast<int32_t>(copy)]; }
  const float* Lanes(PsetsCopy copy) const { return record_->copies[static_cast<int32_t>(copy)]; }
  // Copy `source` into copy `destination` as it is (no store).
  void CopyLanes(PsetsCopy destination, PsetsCopy source) {
    const float* from = Lanes(source);
    float* to = Lanes(destination);
    for (int i = 0; i < kLanes; ++i) to[i] = from[i];
  }
  void RefreshCache() {
    if (record_ == nullptr) return;
    const float* current = Lanes(PsetsCopy::Current);
    for (int i = 0; i < kLanes; ++i) cache_[i] = current[i];
  }

  alignas(16) float cache_[kLanes] = {};
  Record* record_ = nullptr;  // owned
};

extern template class PsetsRecordValue<float>;
extern template class PsetsRecordValue<Vector2>;
extern template class PsetsRecordValue<Vector4>;
extern template class PsetsRecordValue<Quaternion>;

}  // namespace qel
