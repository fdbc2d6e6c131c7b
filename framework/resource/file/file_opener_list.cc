/*
 * Keeps open handlers in the order they were added and runs them until one leaves its declined
 * flag at 0. That handler's answer is final even when its open failed: an empty file with its
 * error status ends the search, and later handlers are not tried.
 */
#include "framework/resource/file/file_opener_list.h"

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/local_file.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

int32_t FileOpenerList::Add(FileOpenHandler handler) {
  if (handler == nullptr) {
    tovKernelPrintf("[ERROR]FileOpenerList::Add: no handler: %08x\n",
                    static_cast<uint32_t>(kFileInvalidArgument));
    return kFileInvalidArgument;
  }
  if (handlers_.Find(handler) != handlers_.End()) return kFileOk;
  return handlers_.PushBack(handler) ? kFileOk : kFileNoMemory;
}

SharedRef<File> FileOpenerList::RunAll(const char* path, int32_t flags, int32_t mode,
                                       int32_t* status) {
  int32_t handler_status = 0;
  uint32_t declined = 0;
  SharedRef<File> result;
  bool stopped = false;
  for (auto* link = handlers_.First(); link != handlers_.End(); link = link->next) {
    const FileOpenHandler handler = LinkedList<FileOpenHandler>::ValueOf(link);
    if (handler == nullptr) continue;
    // Cleared for each handler, since a value left by the previous decline would make
    // OpenLocalFileHandler return empty without opening anything.
    declined = 0;
    result = handler(path, flags, mode, &handler_status, &declined);
    if (declined == 0) {
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    // A declining handler may have left a file or a status behind; both are replaced.
    result = nullptr;
    handler_status = -1;
  }
  if (status != nullptr) *status = handler_status;
  return result;
}

SharedRef<File> OpenLocalFileHandler(const char* path, int32_t flags, int32_t mode,
                                     int32_t* status, uint32_t* declined) {
  // This exit leaves `status` unwritten.
  if (declined == nullptr || *declined != 0) return {};
  return LocalFile::Open(path, flags, mode, status);
}

}  // namespace qel
