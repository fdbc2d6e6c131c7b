// FileOpenerList: a chain of open handlers. A caller that wants a file for a
// path registers handlers and asks the list, which tries them in the order
// they were added until one of them does not decline (the effects' texture
// loader uses it with OpenLocalFileHandler).
//
// The list has no lock: one thread builds and runs it.
#pragma once

#include <cstdint>

#include "framework/resource/file/file.h"
#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// Either produces the file (an empty one on failure) and writes `status`, or
// sets `*declined` to non-zero to let the next handler try.
using FileOpenHandler = SharedRef<File> (*)(const char* path, int32_t flags, int32_t mode,
                                           int32_t* status, uint32_t* declined);

class FileOpenerList {
 public:
  FileOpenerList() = default;
  FileOpenerList(const FileOpenerList&) = delete;
  FileOpenerList& operator=(const FileOpenerList&) = delete;

  uint32_t Count() const { return handlers_.Count(); }

  // Appends `handler`; one already in the list is not added again (0).
  // kFileInvalidArgument for null, kFileNoMemory when the node cannot be
  // made.
  [[nodiscard]] int32_t Add(FileOpenHandler handler);

  // The file of the first handler that does not decline, with its status.
  // When every handler declines, or there is none, the status is -1 and the
  // result is empty. `status` may be null.
  SharedRef<File> RunAll(const char* path, int32_t flags, int32_t mode, int32_t* status);
  // RunAll under the name the effects' texture loader calls it by.
  SharedRef<File> Open(const char* path, int32_t flags, int32_t mode, int32_t* status) {
    return RunAll(path, flags, mode, status);
  }

 private:
  LinkedList<FileOpenHandler> handlers_;
};

// Opens a local file (LocalFile::Open) when `declined` is present and 0;
// otherwise answers an empty reference and does nothing. It never declines.
SharedRef<File> OpenLocalFileHandler(const char* path, int32_t flags, int32_t mode,
                                     int32_t* status, uint32_t* declined);
// OpenLocalFileHandler under the name the effects' texture loader registers.
inline SharedRef<File> LocalFileOpener(const char* path, int32_t flags, int32_t mode,
                                       int32_t* status, uint32_t* declined) {
  return OpenLocalFileHandler(path, flags, mode, status, declined);
}

}  // namespace qel
