// Where a device path of the console lands on the host.
//
// "dev:/a/b" and "dev:a/b" name <unit root>/<dev>/a/b for the folder devices
// (ud0 os0 vs0 pd0 sa0 app0 host0); "sdstor0:<name>" names the plain file
// <unit root>/sdstor0/<name>. The resolution follows links with the real file
// system and refuses, with kTovIoErrorNoEntry and one debug line, every path
// that would end outside its device folder: ".." above the device, a link
// (absolute or relative) that points out, an unknown device, a path without a
// device. On the development host (host0) a path without a leading '/' is
// taken from its working folder host0/cwd: "host0:../a" names host0/a,
// while "host0:/a" and "host0:a" differ. Other stand-ins that take device paths use it too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The folder devices of a unit, in the order a new unit creates them.
std::span<const std::string_view> UnitFolderDevices();
// The raw storage device whose names are plain files of its folder.
inline constexpr std::string_view kRawStorageDevice = "sdstor0";

// The development host's device, and its working folder (below the device
// folder) from which its relative paths are taken.
inline constexpr std::string_view kHostDevice = "host0";
inline constexpr std::string_view kHostWorkingFolder = "cwd";

// Whether the last component of a path is followed when it is a link. Calls
// that act on the entry itself (remove, rmdir, mkdir) do not follow it.
enum class FollowLast { kYes, kNo };

// Host folder of a device ("ud0" -> <unit root>/ud0, also for "sdstor0");
// empty for an unknown device.
std::string DeviceFolder(std::string_view device);

// The device part of a path ("ud0" of "ud0:/x"); empty when there is none.
std::string_view DeviceOfPath(std::string_view path);

// Maps a device path to the host path it stands for. Answers 0 and the host
// path, or kTovIoErrorNoEntry (logged) for a refused path. The host path has
// every link resolved, so what the caller opens is what was checked; only
// its last component may be missing. A path with a missing (or non-folder)
// component before its last answers what the host would: 0x80010002 or
// 0x80010014, without a line.
[[nodiscard]] int32_t ResolveDevicePath(const char* path, std::string* host_path,
                                        FollowLast follow = FollowLast::kYes);

}  // namespace platform
