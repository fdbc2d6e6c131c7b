// HttpFile: the File of a resource on an HTTP server. Opening it sends the
// request, reading it reads the response body, seeking moves within the body
// (HttpReader and HttpRangeReader do the protocol work). HTTP files are
// read-only; IsEof is always false (a short read marks the end).
//
// Asynchronous operations run the blocking reader call on a short-lived
// FileIoThread, one per operation; while that job exists the file is busy
// (kFileBusy) until WaitAsync or PollAsync collects it.
//
// Two locks: the call lock serializes the file's operations among callers;
// the state lock guards the reader and job pointers, which callers change
// while a job may be running the reader. CancelAsync takes only the state
// lock, so it can abort a request a job (or another caller's blocked Open or
// Read) is running.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_io_thread.h"
#include "framework/resource/http/http_connection_cache.h"
#include "framework/resource/http/http_file_open_params.h"
#include "framework/resource/http/http_reader_base.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/sync/rw_lock.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class HttpFile final : public File {
 public:
  // A file that is not open yet; empty when out of memory.
  static SharedRef<HttpFile> Create();

  // Aborts and collects a running job, then closes and deletes the reader.
  ~HttpFile() override;

  uint32_t GetType() override { return kFileTypeHttp; }
  uint32_t GetCapabilities() override { return 0x7BF7; }
  // The body length (kFileHttpNoContentLength when the response gives
  // none).
  [[nodiscard]] int64_t GetSize() override;
  // Takes an HttpFileOpenParams (kind 3) and sends the request; a failure
  // leaves the file closed.
  [[nodiscard]] int32_t Open(const FileOpenParams* params) override;
  [[nodiscard]] int32_t OpenAsync(const FileOpenParams* params) override;
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t CloseAsync() override;
  bool IsOpened() override;
  bool IsEof() override { return false; }
  // Aborts the reader's request; without a reader, 0 while a job exists and
  // kFileNoAsyncPending otherwise.
  [[nodiscard]] int32_t CancelAsync() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t ReadAsync(void* buffer, uint32_t count) override;
  // kFileNotPermitted: HTTP files are read-only (so are the syncs).
  [[nodiscard]] int32_t Write(const void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t WriteAsync(const void* buffer, uint32_t count) override;
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t SeekAsync(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t Sync() override;
  [[nodiscard]] int32_t SyncAsync() override;
  [[nodiscard]] int32_t WaitAsync(int64_t* result) override;
  [[nodiscard]] int32_t PollAsync(int64_t* result) override;
  // Only the range bits (kHttpRangeMask) count; none of them answers
  // kFileNotSupported. They are kept and handed to the reader.
  [[nodiscard]] int32_t SetOptions(uint32_t bits) override;
  [[nodiscard]] int32_t ClearOptions(uint32_t bits) override;
  // Size and "Last-Modified" (as created, accessed and modified time) of
  // the current response: kFileHttpNoLastModified without that header, the
  // date parser's failure for a value that is no date.
  [[nodiscard]] int32_t GetStat(FileStat* stat) override;

  uint32_t Options() const { return options_.load(); }

 private:
  friend class GlobalHeapAccess;
  HttpFile();

  // The open record of kind 3, or null (with `rc` set).
  static const HttpFileOpenParams* HttpParams(const FileOpenParams* params, int32_t* rc);
  // A new reader for `params` into reader_; the caller holds the state lock
  // as a writer. kFileNoMemory, and no reader, when the reader or any part
  // of its request (a text, a header, the body) found no room.
  [[nodiscard]] int32_t CreateReader(const HttpFileOpenParams& params);
  // Gives the reader the record's flags, settings and the file's cache.
  void ConfigureReader(const HttpFileOpenParams& params);
  // The checks of an open, then a new configured reader for `params`.
  [[nodiscard]] int32_t PrepareOpen(const FileOpenParams* params);
  // The caller holds the state lock as a writer.
  void DeleteReaderLocked();
  // Stores and starts the job of `kind` (empty: out of memory); a failed start
  // deletes it (and, for an open, the reader).
  [[nodiscard]] int32_t StartJob(uint32_t kind, GlobalPtr<FileIoThread> made);
  // Joins the job, applies its outcome and hands its result out.
  [[nodiscard]] int32_t CompleteJob(int64_t* result);
  // The checks every read and seek starts with.
  [[nodiscard]] int32_t CheckReady();

  uint8_t opened_ = 0;
  std::atomic<uint32_t> options_{0x3D};
  RwLock state_lock_;
  RecursiveMutex call_lock_;
  FileIoThread* job_ = nullptr;      // owned
  HttpReaderBase* reader_ = nullptr; // owned
  // Handed to every reader; nothing sets it, so each request makes and
  // deletes its own connection.
  SharedRef<HttpConnectionCache> cache_;
};

}  // namespace qel
