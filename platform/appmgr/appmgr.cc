/*
 * Answers the focus and status queries from one process-wide flag, which only the test setter
 * changes, and copies paths through unchanged. Both record queries clear the caller's whole record
 * before setting one field, so the rest reads zero.
 */
#include <atomic>
#include <cstring>

#include "platform/appmgr/appmgr_testing.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {
std::atomic<bool> g_foreground{true};
}  // namespace

void SetAppForegroundForTesting(bool foreground) { g_foreground.store(foreground); }

}  // namespace platform

int32_t tovAppMgrQueryA(TovAppMgrFocusStatus* status) {
  if (status == nullptr) {
    tovKernelPrintf("TovAppMgr: %s: null record\n", __func__);
    return kTovAppMgrErrorInvalidArg;
  }
  std::memset(status, 0, sizeof(*status));
  // Bit 31 is this field's sign bit: it reads -2147483648 in the foreground, so test the bit, not
  // for a value above 0.
  status->status = static_cast<int32_t>(platform::g_foreground.load() ? kTovAppMgrFocusForeground
                                                                      : 0u);
  return kTovAppMgrOk;
}

int32_t tovAppMgrQueryD() { return 0; }

int32_t tovAppMgrGetStatus(int32_t reserved, TovAppMgrAppStatus* status) {
  if (reserved != 0 || status == nullptr) {
    tovKernelPrintf("TovAppMgr: %s: bad arguments\n", __func__);
    return kTovAppMgrErrorInvalidArg;
  }
  std::memset(status, 0, sizeof(*status));
  status->foreground_services = platform::g_foreground.load() ? 1 : 0;
  return kTovAppMgrOk;
}

int32_t tovAppMgrConvertPath(const char* path, char* out, uint32_t size) {
  if (path == nullptr || out == nullptr || size == 0) {
    tovKernelPrintf("TovAppMgr: %s: null path or buffer\n", __func__);
    return kTovAppMgrErrorInvalidArg;
  }
  const size_t length = std::strlen(path);
  // The terminating zero needs room too: 7 characters fit size 8, not size 7.
  if (length >= size) {
    tovKernelPrintf("TovAppMgr: %s: \"%s\" does not fit %u bytes\n", __func__, path, size);
    // A size of 0 was refused above, so this byte exists.
    out[0] = '\0';
    return kTovAppMgrErrorPathTooLong;
  }
  std::memcpy(out, path, length + 1);
  return kTovAppMgrOk;
}
