// MapInterfaceHolder: owns at most one object of the map core's
// eleven-slot interface and forwards to it. Without an object every
// forwarding slot answers 0 and releasing does nothing; the map core of
// this system makes its holders without objects.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

// The interface a held object implements: slot 2 releases it (the object
// then ends its own life), slots 3-10 are its operations.
class MapInterface {
 public:
  virtual ~MapInterface() = default;
  virtual void Release() = 0;                                           // 2
  virtual int32_t Op3() = 0;                                            // 3
  virtual int32_t Op4(uint8_t flag, uintptr_t a, uintptr_t b) = 0;      // 4
  virtual int32_t Op5(uintptr_t a) = 0;                                 // 5
  virtual int32_t Op6() = 0;                                            // 6
  virtual int32_t Op7() = 0;                                            // 7
  virtual int32_t Op8() = 0;                                            // 8
  virtual int32_t Op9(uintptr_t a, uintptr_t b) = 0;                    // 9
  virtual int32_t Op10(uintptr_t a, uintptr_t b) = 0;                   // 10
};

class MapInterfaceHolder : public GlobalHeapObject {
 public:
  MapInterfaceHolder() = default;
  explicit MapInterfaceHolder(MapInterface* held) : held_(held) {}
  MapInterfaceHolder(const MapInterfaceHolder&) = delete;
  MapInterfaceHolder& operator=(const MapInterfaceHolder&) = delete;
  virtual ~MapInterfaceHolder() { Release(); }

  // Releases the held object and forgets it; the holder stays.
  virtual void Release() {
    if (held_ == nullptr) return;
    MapInterface* held = held_;
    held_ = nullptr;
    held->Release();
  }
  virtual int32_t Op3() { return held_ != nullptr ? held_->Op3() : 0; }
  virtual int32_t Op4(uint32_t flag, uintptr_t a, uintptr_t b) {
    return held_ != nullptr ? held_->Op4(static_cast<uint8_t>(flag), a, b) : 0;
  }
  virtual int32_t Op5(uintptr_t a) { return held_ != nullptr ? held_->Op5(a) : 0; }
  virtual int32_t Op6() { return held_ != nullptr ? held_->Op6() : 0; }
  virtual int32_t Op7() { return held_ != nullptr ? held_->Op7() : 0; }
  virtual int32_t Op8() { return held_ != nullptr ? held_->Op8() : 0; }
  virtual int32_t Op9(uintptr_t a, uintptr_t b) { return held_ != nullptr ? held_->Op9(a, b) : 0; }
  virtual int32_t Op10(uintptr_t a, uintptr_t b) {
    return held_ != nullptr ? held_->Op10(a, b) : 0;
  }

  MapInterface* held() const { return held_; }

 private:
  MapInterface* held_ = nullptr;  // released, not deleted, by the holder
};

}  // namespace qel::widget
