// The engine's questions to the system and its bookkeeping towards it: the
// installed firmware information, the device checks of verify phase 1, the
// update-mode byte, the notifications of the service, the device kind and the
// result file. Everything goes through the engine's service (EngineService).
#pragma once

#include <cstdint>

namespace updater {

struct FirmwareInfo {
  uint32_t version = 0;             // installed firmware version (system value 1)
  uint32_t reserved = 0;
  uint32_t developerFlagClear = 0;  // 1 when the developer flag is not set
  uint32_t pathKind = 0;            // 2 on the bridge's alternative update path, else 1
};

// Notification kinds of SystemInfo::Notify.
enum NotifyKind : int32_t {
  kNotifyFinish0 = 0,
  kNotifyFinish1 = 1,
  kNotifyNothing = 2,
  kNotifyPowerLock = 3,
  kNotifyPowerUnlock = 4,
};

// Device kinds that select device-specific segments.
inline constexpr uint32_t kDeviceKind1 = 1;
inline constexpr uint32_t kDeviceKind2 = 2;

// The installed version below which the unit cannot take this update.
inline constexpr uint32_t kMinimumInstalledVersion = 0x00996000;

class SystemInfo {
 public:
  [[nodiscard]] static int32_t GetFirmwareInfo(FirmwareInfo* out);
  [[nodiscard]] static int32_t GetUpdateMode(uint8_t* out);
  // Accepts 0x10-0x13, 0x20-0x23, 0x30-0x33, 0x40-0x43 and 0xFF (anything
  // else: 0x80180006, the service is not asked). Every value but 0xFF first
  // flushes the update device, the package and the program file.
  [[nodiscard]] static int32_t SetUpdateMode(uint32_t mode);
  // Creates or truncates "updatemode_result.dat" with the 4 bytes of `code`.
  // A file that cannot be written is also named on the console, with the
  // system's reason (once a process: the run tries it up to three times).
  [[nodiscard]] static int32_t WriteResultFile(int32_t code);
  [[nodiscard]] static int32_t Notify(int32_t kind, uint32_t value);
  [[nodiscard]] static int32_t MapServiceError(int32_t kind, int32_t code);
  // The checks of verify phase 1: release check mode, hardware revision,
  // installed version floor, manufacturing image.
  [[nodiscard]] static int32_t CheckDevice();
  [[nodiscard]] static int32_t GetDeviceKind(uint32_t* kind);

  // "ud0:/QRT2UPDATE/updatemode_result.dat".
  static const char* ResultFilePath();
};

}  // namespace updater
