// The descriptor calls on an open file itself, shared by the synchronous
// calls and the asynchronous requests. A request binds the file when it is
// started, so it never reaches a file that is opened later under the same
// descriptor number.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/iofile/descriptor_table.h"

namespace platform {

// Opens a device path: answers the new descriptor or a negative code.
[[nodiscard]] int32_t OpenDevicePath(const char* path, int32_t flags, int32_t mode);
[[nodiscard]] int32_t ReadOpenFile(const OpenFile& file, void* buf, uint32_t count);
[[nodiscard]] int32_t WriteOpenFile(const OpenFile& file, const void* buf, uint32_t count);
[[nodiscard]] int64_t SeekOpenFile(const OpenFile& file, int64_t offset, int32_t origin);
[[nodiscard]] int32_t SyncOpenFile(const OpenFile& file);
// Closes the descriptor fd while it still stands for file; kTovIoErrorBadFd
// when it was closed (or reused) meanwhile. The caller holds file.
[[nodiscard]] int32_t CloseOpenFile(int32_t fd, const std::shared_ptr<OpenFile>& file);

}  // namespace platform
