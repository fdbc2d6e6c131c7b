// What the input manager calls every frame: the widget environment, scroll
// views, the web view, the effects and the updater shell derive from it.
#pragma once

#include <cstdint>

#include "framework/runtime/input/input_record.h"

namespace qel {

// Device kinds: a listener of one of these kinds keeps that device running
// while it is registered. Any other kind asks for no device.
inline constexpr int32_t kInputDeviceNone = 0;
inline constexpr int32_t kInputDeviceFrontTouch = 3;
inline constexpr int32_t kInputDeviceBackTouch = 4;
inline constexpr int32_t kInputDeviceMotion = 5;
inline constexpr int32_t kInputDeviceRemote = 8;

class InputListener {
 public:
  InputListener(const InputListener&) = delete;
  InputListener& operator=(const InputListener&) = delete;
  virtual ~InputListener() = default;

  int32_t GetDeviceKind() const { return device_kind_; }

  // Once per frame, with the frame's input, for every listener in the order
  // they were added; then OnInputPost for every listener with the flag
  // (0 once per frame; the environment may dispatch more with other flags).
  virtual void OnInput(const InputRecord& record) {}
  virtual void OnInputPost(const InputRecord& record, uint8_t flag) {}

 protected:
  explicit InputListener(int32_t device_kind) : device_kind_(device_kind) {}

 private:
  int32_t device_kind_;
};

}  // namespace qel
