// The update folder on the update device, and the deletion of the package and
// the updater's program file that ends an update.
#pragma once

#include <cstdint>

namespace updater {

class UpdateDevice {
 public:
  static const char* GetBaseDir();      // "ud0:/QRT2UPDATE"
  static const char* GetProgramPath();  // "ud0:/QRT2UPDATE/qrt2swu.self"
  static const char* GetPackagePath();  // "ud0:/QRT2UPDATE/QRT2UPDAT.ZEP"

  // Deletes the package, then the program file. A file that is not there is
  // no error; a failing delete answers 0x80180067 (and a failing package
  // delete leaves the program file alone).
  [[nodiscard]] static int32_t RemoveUpdateFiles();
};

}  // namespace updater
