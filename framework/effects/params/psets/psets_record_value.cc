/*
 * Gives a value its record, reads it back and frees it. With a record, the name, flags and copies
 * come from there; a plain value answers with an empty name, no flags and its cached value for
 * whichever copy is asked.
 */
#include "framework/effects/params/psets/psets_record_value.h"

#include "framework/effects/params/psets/psets_values.h"

namespace qel {

template <typename T>
PsetsRecordValue<T>::~PsetsRecordValue() {
  delete record_;
}

template <typename T>
const char* PsetsRecordValue<T>::Name() const {
  return record_ != nullptr ? record_->name : "";
}

template <typename T>
uint32_t PsetsRecordValue<T>::Flags() const {
  return record_ != nullptr ? record_->flags : 0;
}

template <typename T>
T PsetsRecordValue<T>::CopyValue(PsetsCopy copy) const {
  return record_ != nullptr ? PsetsLanes<T>::Read(Lanes(copy)) : Value();
}

template <typename T>
uint32_t PsetsRecordValue<T>::UnrangedFlags(uint32_t flags) {
  // Flags of 0 come out as Unbounded alone; with Curve given, only HasRange is removed.
  flags &= ~PsetsFlag::HasRange;
  if ((flags & (PsetsFlag::Curve | PsetsFlag::CurveEdit)) == 0) flags |= PsetsFlag::Unbounded;
  return flags;
}

template <typename T>
void PsetsRecordValue<T>::CreateRecord(PsetsValues* set, const char* name, uint32_t flags,
                                       const T& initial) {
  if (set == nullptr) return;
  GlobalPtr<Record> made = MakeGlobal<Record>();
  if (made == nullptr) return;
  Record* record = made.Detach();
  record->name = name;
  record->flags = flags;
  for (auto& copy : record->copies) PsetsLanes<T>::Write(initial, copy);
  // The record is filled and attached before AddValue, so the set can already ask the value for
  // its name and flags.
  record_ = record;
  set->AddValue(this);
}

template class PsetsRecordValue<float>;
template class PsetsRecordValue<Vector2>;
template class PsetsRecordValue<Vector4>;
template class PsetsRecordValue<Quaternion>;

}  // namespace qel
