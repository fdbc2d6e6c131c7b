// The host's stand-in for the power service (TovPower): a program registers a
// thread-manager callback (tovThreadCreateCallback) to hear of power events,
// and sets the levels the unit runs at.
//
// A power event reaches a registered callback as its notify argument, on the
// thread that created the callback, at that thread's next tovThreadQueryD.
// The host has no power events of its own: tests post them
// (power_testing.h). Every call fails on cue through the unit
// (`fault.<call name> = N:CODE`, or arranged in code).
#pragma once

#include <cstdint>

// Event bits of the notify argument.
inline constexpr uint32_t kTovPowerEventSuspending = 0x400000;
inline constexpr uint32_t kTovPowerEventResumed = 0x800000;

// The callback is already registered, or unregistering one that is not.
inline constexpr int32_t kTovPowerErrorAlreadyRegistered = static_cast<int32_t>(0x802B0001);
inline constexpr int32_t kTovPowerErrorNotRegistered = static_cast<int32_t>(0x802B0002);
// A negative callback id.
inline constexpr int32_t kTovPowerErrorInvalidId = static_cast<int32_t>(0x802B0003);

[[nodiscard]] int32_t tovPowerRegisterCallback(int32_t callback_id);
[[nodiscard]] int32_t tovPowerUnregisterCallback(int32_t callback_id);
[[nodiscard]] int32_t tovPowerSetLevels(int32_t first, int32_t second);
