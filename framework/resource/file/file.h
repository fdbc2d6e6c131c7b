// File: the framework's one abstraction of a byte stream that can be opened,
// read, written, positioned and queried, synchronously or asynchronously.
//
// Implementations: LocalFile (a platform file descriptor), the memory file (a
// memory block), the HTTP file (an HTTP request), and BufferedReader, which
// stands in front of another file. Files are shared objects handed out as
// SharedRef<File>; the last reference deletes the file.
//
// Conventions of every operation:
// - A result code is 0 or a positive count on success, a negative code of the
//   file facility (file_result.h) on failure.
// - An operation that answers a position or a size answers an int64_t; a
//   failure is the code sign-extended (FileError64), so the whole value and its
//   low 32 bits are both negative.
// - Seek origins: kFileSeekSet, kFileSeekCur, kFileSeekEnd.
// - Every concrete file guards its state with a lock of its own, so any
//   operation may be called from any thread.
// - An ...Async operation starts the operation; WaitAsync or PollAsync
//   completes it and hands its result (a count, a position or a code) through
//   the out argument. At most one asynchronous operation is pending per file:
//   while one is, the file refuses every further open, close, read and seek
//   (synchronous or not) with kFileBusy.
#pragma once

#include <cstdint>

#include "framework/resource/file/file_open_params.h"
#include "framework/resource/file/file_stat.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

inline constexpr int32_t kFileSeekSet = 0;
inline constexpr int32_t kFileSeekCur = 1;
inline constexpr int32_t kFileSeekEnd = 2;

class File : public GlobalHeapObject {
 public:
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // The type code: kFileTypeLocal, kFileTypeMemory, kFileTypeHttp,
  // kFileTypeBufferedReader.
  virtual uint32_t GetType() = 0;
  // A mask of capability bits; nothing in the system reads it.
  virtual uint32_t GetCapabilities() = 0;
  [[nodiscard]] virtual int64_t GetSize() = 0;

  // `params` must be the record of this file's kind (kFileInvalidArgument
  // otherwise, and for null).
  [[nodiscard]] virtual int32_t Open(const FileOpenParams* params) = 0;
  [[nodiscard]] virtual int32_t OpenAsync(const FileOpenParams* params) = 0;
  [[nodiscard]] virtual int32_t Close() = 0;
  [[nodiscard]] virtual int32_t CloseAsync() = 0;
  virtual bool IsOpened() = 0;
  virtual bool IsEof() = 0;
  // Ends the pending asynchronous operation, or completes it when it can no
  // longer be ended; kFileNoAsyncPending when none is pending.
  [[nodiscard]] virtual int32_t CancelAsync() = 0;

  // The count read (0 at the end; fewer than asked when the end was reached)
  // or a failure.
  [[nodiscard]] virtual int32_t Read(void* buffer, uint32_t count) = 0;
  // The buffer must stay valid until the read is completed.
  [[nodiscard]] virtual int32_t ReadAsync(void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t Write(const void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t WriteAsync(const void* buffer, uint32_t count) = 0;
  // The new position or a failure.
  [[nodiscard]] virtual int64_t Seek(int64_t offset, int32_t origin) = 0;
  [[nodiscard]] virtual int32_t SeekAsync(int64_t offset, int32_t origin) = 0;
  // Data to storage.
  [[nodiscard]] virtual int32_t Sync() = 0;
  [[nodiscard]] virtual int32_t SyncAsync() = 0;

  // Waits for the pending operation and hands its result to `result` (when not
  // null); answers 0, or a failure of the wait itself.
  [[nodiscard]] virtual int32_t WaitAsync(int64_t* result) = 0;
  // As WaitAsync, but answers 1 at once while the operation still runs.
  [[nodiscard]] virtual int32_t PollAsync(int64_t* result) = 0;

  // These answer kFileNotSupported unless a file offers them.
  [[nodiscard]] virtual int32_t SetOptions(uint32_t bits);
  [[nodiscard]] virtual int32_t ClearOptions(uint32_t bits);
  [[nodiscard]] virtual int32_t GetStat(FileStat* stat);
  [[nodiscard]] virtual int32_t DescriptorCall(uint32_t word);

 protected:
  File() = default;
};

}  // namespace qel
