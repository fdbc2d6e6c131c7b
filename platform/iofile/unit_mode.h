// The unit's permission bits against the host's.
//
// The console's programs create files and folders with modes such as 0006 or
// 0406, which on the host would lock the owner of the unit folder out of its
// own files (a non-root user could not read or even remove them). So the host
// file gets the unit's bits plus the owner's own access (read and write, and
// search on folders), and the unit's bits are kept beside it in an extended
// attribute: what the file calls report and enforce is always the unit's mode.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {

// The mode the host file or folder gets for a unit mode.
mode_t HostModeFor(uint32_t unit_mode, bool directory);

// Gives the host file its mode for the unit mode and keeps the unit mode.
// Answers 0 or -1 with errno set.
[[nodiscard]] int SetUnitMode(const std::string& host_path, uint32_t unit_mode, bool directory);
[[nodiscard]] int SetUnitModeOfFd(int host_fd, uint32_t unit_mode, bool directory);

// The unit mode of a host file: the kept one, or the host's permission bits
// for files the unit's calls did not make.
uint32_t UnitModeOf(const std::string& host_path, mode_t host_mode);
uint32_t UnitModeOfFd(int host_fd, mode_t host_mode);

// Reads the kept attribute: `length` bytes of octal digits (1 to 15 of them,
// no NUL needed) into the unit's permission bits. False for a failed read
// (length below 1) or any other text.
bool ParseUnitModeAttribute(const char* text, ssize_t length, uint32_t* mode);

}  // namespace platform
