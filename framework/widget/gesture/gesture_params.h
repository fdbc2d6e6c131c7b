// GestureParams: the base of the recognizers' tuning sets. Distances are in
// gesture units (multiplied by the touch distance unit), times in
// milliseconds. Each set knows its kind by the address of its type name, so
// that a recognizer given a set of another kind leaves its own alone.
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

class GestureParams : public GlobalHeapObject {
 public:
  virtual ~GestureParams() = default;  // 0, 1
  // Brings every field that has a range into it.
  virtual void Clamp() {}  // 2

  const char* type_name() const { return type_name_; }

 protected:
  explicit GestureParams(const char* type_name) : type_name_(type_name) {}
  GestureParams(const GestureParams&) = default;
  GestureParams& operator=(const GestureParams&) = default;

 private:
  const char* type_name_;
};

// The set as its own kind, or null for none or a set of another kind.
template <typename T>
const T* GestureParamsAs(const GestureParams* params) {
  return params != nullptr && params->type_name() == T::kTypeName ? static_cast<const T*>(params)
                                                                  : nullptr;
}

// Below lo gives lo, above hi gives hi.
template <typename T>
void ClampGestureValue(T& value, T lo, T hi) {
  if (value < lo) value = lo;
  if (value > hi) value = hi;
}

}  // namespace qel::widget
