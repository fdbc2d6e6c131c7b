// The framework's input hub: starts and stops the input devices (pad, touch
// panels, motion sensor, remote link), polls them once per frame into one
// InputRecord and hands that record to every registered InputListener.
//
// Each frame the framework's input step calls Poll, DispatchToListenersA and
// DispatchToListenersB(0). Devices that listeners ask for (by their device
// kind) run only while at least one such listener is registered. Plugin
// loads and unloads suspend input around a page change (SuspendAll,
// ResumeAll): buttons and touches held across it are hidden until released.
//
// Process-wide functions, used from the framework's main-loop thread only;
// listener references are counted atomically, as other threads may hold
// references to the same listeners.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/input/input_record.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// The part of the UI start-up record the input manager reads.
struct InputManagerParams {
  // 1 or 2 select that device mode for every device; anything else mode 0.
  int32_t inputMode;
};

class InputManager {
 public:
  InputManager() = delete;

  // Zeroes the device use counts and initialises the pad, the touch panels,
  // the motion sensor and the remote link in that order; answers the OR of
  // their results (0 when all succeeded).
  [[nodiscard]] static int32_t Init(const InputManagerParams& params);
  // Terminates the remote, motion, touch and pad devices; OR of the results.
  [[nodiscard]] static int32_t Term();
  // Rebuilds the frame's record from the pad, the touch panels, the motion
  // sensor and the remote link, in that order; OR of their results.
  [[nodiscard]] static int32_t Poll();
  // OnInput for every listener, in list order; answers 0.
  [[nodiscard]] static int32_t DispatchToListenersA();
  // OnInputPost(record, flag) for every listener, in list order; answers 0.
  [[nodiscard]] static int32_t DispatchToListenersB(uint8_t flag);
  // The frame's record, as the dispatches pass it.
  static const InputRecord& GetRecord();

  // Registers a listener, starting its kind's device when it is the kind's
  // first. kInputListenerRefused for a null reference or a listener already
  // registered; a device's negative result when it does not start (the
  // listener is then not added).
  [[nodiscard]] static int32_t AddListener(const SharedRef<InputListener>& listener);
  // Unregisters a listener, stopping its kind's device after the kind's
  // last. kInputListenerRefused when it is not registered; a device's
  // negative result when it does not stop (the listener is gone, but the
  // device stays counted as in use).
  [[nodiscard]] static int32_t RemoveListener(const SharedRef<InputListener>& listener);
  static uint32_t GetListenerCount();

  // One suspension step for the pad, both touch panels, the motion sensor and
  // the remote link, and its end.
  static void SuspendAll();
  static void ResumeAll();

  // Creates the listener list (a static initialiser; idempotent). The list
  // releases its references at process exit.
  static void InitListenerList();

  // The names the widget layer uses: the frame's poll (the time is unused),
  // and the pad buttons hidden until released.
  [[nodiscard]] static int32_t HandleSystemEvents(float time) { return Poll(); }
  static uint32_t GetEventMask();
  static void AddEventMask(uint32_t bits);
};

}  // namespace qel
