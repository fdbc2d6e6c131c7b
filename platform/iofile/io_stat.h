// The status record of the file calls, filled from and applied to host files.
//
// Dates are UTC. The host keeps no settable creation time, so a creation time
// set through tovIoChstat is kept in an extended attribute of the file and
// read back from there; without one the record shows the host's birth time,
// or the modification time where the file system has none.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/iofile/tov_iofile.h"

namespace platform {

// 0, or the call's error code.
[[nodiscard]] int32_t StatOfHostPath(const std::string& host_path, TovIoStat* stat);
[[nodiscard]] int32_t StatOfHostFd(int host_fd, TovIoStat* stat);
// Applies what the mask selects (mode, created, accessed, modified).
[[nodiscard]] int32_t ChangeHostStat(const std::string& host_path, const TovIoStat& stat,
                                     uint32_t change_mask);

// Reads the kept creation time: `length` bytes (below 64, no NUL needed) of
// "SECONDS.NANOSECONDS", nanoseconds below 10^9. False for a failed read
// (length below 1) or any other text.
bool ParseCreatedAttribute(const char* text, ssize_t length, struct timespec* time);

TovIoDate DateFromTimespec(const struct timespec& time);
// False for a date that names no moment (month 13, second 61, ...).
bool TimespecFromDate(const TovIoDate& date, struct timespec* time);

}  // namespace platform
