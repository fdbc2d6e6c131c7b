// PlatformFileBase: the face of a handle over one platform file descriptor.
// PlatformFile is the one implementation; LocalFile owns one and calls it under
// its own lock, so a handle has no lock of its own.
//
// Results are the file facility's codes (file_result.h): every negative
// platform result is translated by MapFileError first. While an asynchronous
// request is pending, the synchronous operations and every asynchronous start
// answer kFileBusy (Seek: the code sign-extended).
#pragma once

#include <cstdint>

#include "framework/resource/file/file_stat.h"

namespace qel {

class PlatformFileBase {
 public:
  virtual ~PlatformFileBase() = default;
  PlatformFileBase(const PlatformFileBase&) = delete;
  PlatformFileBase& operator=(const PlatformFileBase&) = delete;

  // 0 once the descriptor is open; kFileAlreadyOpen when one already is.
  [[nodiscard]] virtual int32_t Open(const char* path, int32_t flags, int32_t mode) = 0;
  [[nodiscard]] virtual int32_t Close() = 0;
  // Loops until every byte has moved, the platform answers 0 (the end) or a
  // failure; answers the total. A count of 0 answers 0 without a platform call.
  [[nodiscard]] virtual int32_t Read(void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t Write(const void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int64_t Seek(int64_t offset, int32_t origin) = 0;
  [[nodiscard]] virtual int32_t Sync() = 0;

  // Each start answers 0 with the request pending, or a failure with nothing
  // pending.
  [[nodiscard]] virtual int32_t OpenAsync(const char* path, int32_t flags, int32_t mode) = 0;
  [[nodiscard]] virtual int32_t CloseAsync() = 0;
  [[nodiscard]] virtual int32_t ReadAsync(void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t WriteAsync(const void* buffer, uint32_t count) = 0;
  [[nodiscard]] virtual int32_t SeekAsync(int64_t offset, int32_t origin) = 0;
  [[nodiscard]] virtual int32_t SyncAsync() = 0;
  // kFileNoAsyncPending when nothing is pending. A failed wait answers its code
  // and leaves the request pending. On completion `result` (when not null)
  // receives the request's result: 0 for an open that succeeded, else a count,
  // a position or a code; answers 0.
  [[nodiscard]] virtual int32_t WaitAsync(int64_t* result) = 0;
  // As WaitAsync without waiting: a positive answer means the request still
  // runs. A completed open hands the new descriptor.
  [[nodiscard]] virtual int32_t PollAsync(int64_t* result) = 0;

  virtual bool IsOpened() = 0;
  // Leaves the position where it was.
  virtual bool IsEof() = 0;
  // Ends a request that has not started (0); one that has started is waited
  // for instead. kFileNoAsyncPending when nothing is pending.
  [[nodiscard]] virtual int32_t CancelAsync() = 0;
  [[nodiscard]] virtual int64_t GetSize() = 0;
  [[nodiscard]] virtual int32_t GetStat(FileStat* stat) = 0;
  [[nodiscard]] virtual int32_t DescriptorCall(uint32_t a, uint32_t b, uint32_t c) = 0;

 protected:
  PlatformFileBase() = default;
};

}  // namespace qel
