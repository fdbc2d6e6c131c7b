// The media keys of a wireless remote linked to the unit (a headset or media
// remote), published once per frame as a button word like the pad's.
//
// The platform link delivers the remote's key events to the thread-manager
// callback "TovQelBtrmRead", registered while a remote listener exists. The
// callback runs on the main-loop thread whenever that thread lets pending
// callbacks run, at the latest inside Update. A key pressed and released
// between two frames shows for exactly one frame.
//
// Process-wide state, used from the framework's main-loop thread only.
#pragma once

#include <cstdint>

namespace qel {

// Remote button bits.
inline constexpr uint32_t kRemotePlay = 0x1;
inline constexpr uint32_t kRemoteStop = 0x2;
inline constexpr uint32_t kRemotePause = 0x4;
inline constexpr uint32_t kRemoteForward = 0x8;
inline constexpr uint32_t kRemoteBackward = 0x10;
inline constexpr uint32_t kRemoteFastForward = 0x20;
inline constexpr uint32_t kRemoteRewind = 0x40;

class BtRemote {
 public:
  BtRemote() = delete;

  // Stores the device mode (0, 1 or 2) and clears every state.
  static void Init(int32_t mode);
  [[nodiscard]] static int32_t Term();
  // Creates and registers the read callback: kBtRemoteAlreadyStarted while
  // it is registered, else the platform's result. A failed registration
  // leaves nothing registered.
  [[nodiscard]] static int32_t Start();
  // Unregisters and deletes the read callback: kBtRemoteNotStarted without
  // one, else the platform's result (a failure keeps the callback).
  [[nodiscard]] static int32_t Stop();
  // This frame's update: lets the read callback run, then publishes. The
  // out-parameters (either may be null) receive the current and previous
  // button words. In mode 1 a key held while the application loses the
  // foreground stays hidden until it is released, as do keys held while
  // input is suspended.
  static void Update(const uint32_t** current, const uint32_t** previous);
  // One suspension step, and its end (never more ends than steps).
  static void Suspend();
  static void Resume();
  // The keys hidden until their release.
  static uint32_t GetState();
  // The read callback's body (a thread-manager callback); answers 0.
  [[nodiscard]] static int32_t ReadCallback(int32_t notifyId, int32_t notifyCount,
                                            int32_t notifyArg, void* common);
};

}  // namespace qel
