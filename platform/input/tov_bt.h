// The host's stand-in for the remote-control link (TovBt).
//
// Events of a linked media remote come from the input feed
// (platform/input/input_feed.h). While a thread-manager callback is
// registered, each event that falls due goes into the link's event queue and
// the callback is notified (tovThreadNotifyCallback); it runs on its owner
// thread at that thread's next tovThreadQueryD, where tovBtReadEvent takes the
// events. Events due while no callback is registered are dropped, as a remote
// whose events nobody listens to is not heard. Events fall due when any input
// call (pad, touch, motion or remote) runs, or at platform::PumpInput().
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

#define TOV_BT_RESULTS(X)                                                 \
  X(kTovBtOk, 0x0)                                                        \
  X(kTovBtErrorNotRegistered, 0x802F0C01)                                 \
  X(kTovBtErrorAlreadyRegistered, 0x802F0C02)                             \
  /* A null buffer or a count below 1. */                                 \
  X(kTovBtErrorInvalidArg, 0x802F0C03)                                    \
  /* The link was busy with the read; reading again gets the events. */   \
  X(kTovBtErrorReadAgain, 0x802F0C04)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_BT_RESULTS(X)
#undef X

// Event type of a remote's pass-through key.
inline constexpr uint8_t kTovBtEventPassThrough = 13;
// Pass-through key codes; bit 0x80 marks the key's release.
inline constexpr uint32_t kTovBtKeyPlay = 0x44;
inline constexpr uint32_t kTovBtKeyStop = 0x45;
inline constexpr uint32_t kTovBtKeyPause = 0x46;
inline constexpr uint32_t kTovBtKeyRewind = 0x48;
inline constexpr uint32_t kTovBtKeyFastForward = 0x49;
inline constexpr uint32_t kTovBtKeyForward = 0x4B;
inline constexpr uint32_t kTovBtKeyBackward = 0x4C;
inline constexpr uint32_t kTovBtKeyReleased = 0x80;

// One event (16 bytes).
struct TovBtEvent {
  uint8_t type;
  uint8_t reserved0[3];
  uint32_t code;
  uint8_t reserved1[8];
};
static_assert(sizeof(TovBtEvent) == 16);

// Registers the callback (a tovThreadCreateCallback id) that is notified of
// new events. The two masks and the last word are recorded only.
[[nodiscard]] int32_t tovBtRegisterCallback(int32_t callback_id, uint32_t mask_a, uint32_t mask_b,
                                            uint32_t reserved);
[[nodiscard]] int32_t tovBtUnregisterCallback();
// Takes up to max_events queued events, oldest first: answers how many.
[[nodiscard]] int32_t tovBtReadEvent(TovBtEvent* events, int32_t max_events);
