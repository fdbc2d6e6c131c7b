// MemoryFile: a block of memory presented as a read-only File, so that code
// written for files can read data that is already in memory (the image font
// keeps one over its font file once it has read it whole).
//
// Every asynchronous operation completes at once and leaves its result for
// WaitAsync or PollAsync, which hand it out once; the synchronous operations
// are the asynchronous ones followed by the wait. The memory is never
// written, so several memory files may share one buffer. All operations run
// under the file's lock.
#pragma once

#include <cstdint>

#include "framework/resource/file/file.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class MemoryFile final : public File {
 public:
  // A memory file over `buffer`, opened, or an empty reference when it did
  // not open. `status` (when not null) receives the open's result:
  // kFileInvalidArgument for an empty buffer or one without memory,
  // kFileNoMemory when no file object could be made.
  static SharedRef<File> CreateFromBuffer(SharedRef<MemBuffer> buffer,
                                          int32_t* status = nullptr);
  // The same over `size` bytes at `data`, which are not copied and must
  // outlive the file; a null pointer gives kFileInvalidArgument.
  static SharedRef<File> Create(const void* data, uint32_t size, int32_t* status = nullptr);
  // A file that is not open yet, for File::Open; empty when out of memory.
  static SharedRef<MemoryFile> CreateUnopened();

  ~MemoryFile() override;

  uint32_t GetType() override { return kFileTypeMemory; }
  uint32_t GetCapabilities() override { return 0x7BF7; }
  // The size; kFileNotOpen before the file is opened.
  [[nodiscard]] int64_t GetSize() override;
  // Takes a MemoryFileOpenParams (kind 2).
  [[nodiscard]] int32_t Open(const FileOpenParams* params) override;
  [[nodiscard]] int32_t OpenAsync(const FileOpenParams* params) override;
  // The file stays open and keeps its buffer (only destruction releases it),
  // so a later open answers kFileAlreadyOpen.
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t CloseAsync() override;
  bool IsOpened() override;
  bool IsEof() override;
  // Drops a result that waits to be taken; always 0.
  [[nodiscard]] int32_t CancelAsync() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t ReadAsync(void* buffer, uint32_t count) override;
  // kFileNotPermitted: the file is read-only.
  [[nodiscard]] int32_t Write(const void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t WriteAsync(const void* buffer, uint32_t count) override;
  // A target before the start answers kFileInconsistent, one past the end
  // kFileInvalidArgument.
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t SeekAsync(int64_t offset, int32_t origin) override;
  // Nothing to store: 0.
  [[nodiscard]] int32_t Sync() override;
  [[nodiscard]] int32_t SyncAsync() override;
  // `result` may be null: the result is then dropped.
  [[nodiscard]] int32_t WaitAsync(int64_t* result) override;
  [[nodiscard]] int32_t PollAsync(int64_t* result) override;

 private:
  friend class GlobalHeapAccess;
  MemoryFile();

  // Leaves `value` as the completed operation's result.
  void Complete(int64_t value);

  uint8_t opened_ = 0;
  SharedRef<MemBuffer> buffer_;
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  uint64_t position_ = 0;  // 0 .. size_
  uint8_t pending_ = 0;    // 1 while a completed result waits to be taken
  int64_t result_ = 0;
  RecursiveMutex lock_;
};

}  // namespace qel
