// The codes of the secure update service that the engine tests for or
// translates (facility 0x800F). The engine's headers name them here so they
// need no platform header; update_service.cc checks them against the
// platform's own names.
#pragma once

#include <cstdint>

namespace updater {

inline constexpr int32_t kServiceOk = 0;
inline constexpr int32_t kServiceError0201 = static_cast<int32_t>(0x800F0201);
// A verify result that also means "installed already".
inline constexpr int32_t kServiceError0202 = static_cast<int32_t>(0x800F0202);
inline constexpr int32_t kServiceErrorIo = static_cast<int32_t>(0x800F0205);
inline constexpr int32_t kServiceErrorNoMemory = static_cast<int32_t>(0x800F020C);
inline constexpr int32_t kServiceErrorBusy = static_cast<int32_t>(0x800F0210);
inline constexpr int32_t kServiceErrorInvalid = static_cast<int32_t>(0x800F0216);
inline constexpr int32_t kServiceError0223 = static_cast<int32_t>(0x800F0223);
inline constexpr int32_t kServiceError0224 = static_cast<int32_t>(0x800F0224);
inline constexpr int32_t kServiceErrorBadSegment = static_cast<int32_t>(0x800F0227);
inline constexpr int32_t kServiceErrorReleaseCheck = static_cast<int32_t>(0x800F0233);
// A verify result: the part is installed already.
inline constexpr int32_t kServiceResultInPlace = static_cast<int32_t>(0x800F0236);
// A verify result that means "installed already" for most steps (not for the
// steps 1, 9, 10, 21 and 22, where it is a failure).
inline constexpr int32_t kServiceError0237 = static_cast<int32_t>(0x800F0237);

// The largest buffer the service hands out (1 GiB). It answers a larger one
// with 0x800F020C, its "no memory" code, although no amount of memory would
// ever make room for it.
inline constexpr uint32_t kServiceMaxBufferLength = 0x40000000;

// The bridge's "state already set", which counts as success for state codes.
inline constexpr int32_t kBridgeStateAlreadySet = static_cast<int32_t>(0x80010002);

}  // namespace updater
