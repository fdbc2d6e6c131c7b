#include "framework/resource/file/map_file_error.h"

#include "framework/resource/file/file_result.h"

namespace qel {
namespace {

struct FileErrorRow {
  uint32_t platform;
  int32_t framework;
};

// Kernel errors (0x8001xxxx, 0x80010000 | errno), then the file manager's own
// (0x8002xxxx).
constexpr FileErrorRow kFileErrorRows[] = {
    {0x80010002, kFileNoEntry},         // ENOENT
    {0x80010009, kFileBadDescriptor},   // EBADF
    {0x8001000C, kFileNoMemory},        // ENOMEM
    {0x8001000D, kFileAccessDenied},    // EACCES
    {0x8001000E, kFileInvalidArgument}, // EFAULT
    {0x80010010, kFileBusy},            // EBUSY
    {0x80010011, kFileExists},          // EEXIST
    {0x80010013, kFileNoDevice},        // ENODEV
    {0x80010016, kFileInvalidArgument}, // EINVAL
    {0x80010018, kFileTooManyOpen},     // EMFILE
    {0x8001001C, kFileNoSpace},         // ENOSPC
    {0x8001001E, kFileNotPermitted},    // EROFS
    {0x80020002, kFileNotPermitted},
    {0x80020004, kFileNotPermitted},
    {0x80020005, kFileInvalidArgument},
    {0x80020006, kFileInvalidArgument},
    {0x80020009, kFileInvalidArgument},
    {0x8002000A, kFileInvalidArgument},
    {0x8002000B, kFileInvalidArgument},
    {0x80020010, kFileInvalidArgument},
    {0x8002710B, kFileNoMemory},
};

}  // namespace

int32_t MapFileError(int32_t platform_result) {
  if (platform_result >= 0) return platform_result;
  const auto code = static_cast<uint32_t>(platform_result);
  for (const FileErrorRow& row : kFileErrorRows) {
    if (row.platform == code) return row.framework;
  }
  return platform_result;
}

int64_t MapFileError64(int64_t platform_result) {
  // A failure is a 32-bit code sign-extended; anything else passes as it is.
  const auto low = static_cast<int32_t>(platform_result);
  if (platform_result >= 0 || static_cast<int64_t>(low) != platform_result) return platform_result;
  return static_cast<int64_t>(MapFileError(low));
}

}  // namespace qel
