// The host's stand-in for the application managers (TovAppMgr,
// TovAppMgrUser): the application's focus and status, and path conversion.
//
// The program runs as the unit's only application: it has the foreground
// until a test says otherwise, and the paths it names need no conversion.
#pragma once

#include <cstdint>

#define TOV_APPMGR_RESULTS(X)                                       \
  X(kTovAppMgrOk, 0x0)                                              \
  /* A null record, path or buffer. */                              \
  X(kTovAppMgrErrorInvalidArg, 0x80800001)                          \
  /* The converted path does not fit the caller's buffer. */        \
  X(kTovAppMgrErrorPathTooLong, 0x80800002)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_APPMGR_RESULTS(X)
#undef X

// Focus status word: bit 31 set while the application has the foreground.
inline constexpr uint32_t kTovAppMgrFocusForeground = 0x80000000u;

struct TovAppMgrFocusStatus {
  int32_t status;
  uint32_t reserved[3];
};

// The application status record (64 bytes).
struct TovAppMgrAppStatus {
  uint32_t reserved0[14];
  // Byte 56: non-zero while the application may use system services that
  // need the foreground (the IME among them).
  int32_t foreground_services;
  uint32_t reserved1;
};
static_assert(sizeof(TovAppMgrAppStatus) == 64);

// The focus status word; answers 0.
[[nodiscard]] int32_t tovAppMgrQueryA(TovAppMgrFocusStatus* status);
// Non-zero for a system application, whose services are always available;
// the program is an ordinary application: 0.
[[nodiscard]] int32_t tovAppMgrQueryD();
// The status record; the first argument must be 0. Answers 0.
[[nodiscard]] int32_t tovAppMgrGetStatus(int32_t reserved, TovAppMgrAppStatus* status);
// Writes the path under which the process may open `path` into out (size
// bytes with the terminating zero). The host's file calls take device paths
// as they are, so the path is copied unchanged.
[[nodiscard]] int32_t tovAppMgrConvertPath(const char* path, char* out, uint32_t size);
