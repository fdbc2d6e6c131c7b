// The worker of one asynchronous operation of an HttpFile: a short-lived
// thread "TovQelFileIoThread" that makes one blocking call of the file's
// reader and keeps its result until the file collects it (File::WaitAsync,
// File::PollAsync). The result is written before the thread ends, so it may
// be read once the thread has been joined or is seen not running.
#pragma once

#include <cstdint>

#include "framework/resource/http/http_reader_base.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/thread/thread.h"

namespace qel {

// Operation kinds.
inline constexpr uint32_t kFileIoOpen = 0;
inline constexpr uint32_t kFileIoClose = 1;
inline constexpr uint32_t kFileIoRead = 2;
inline constexpr uint32_t kFileIoSeek = 4;

class FileIoThread : public Thread, public GlobalHeapObject {
 public:
  static constexpr int32_t kPriority = 0x10000100;
  static constexpr uint32_t kStackSize = 16384;
  static constexpr const char* kName = "TovQelFileIoThread";

  uint32_t Kind() const { return kind_; }
  // The call's result (32-bit results sign-extended); valid once the thread
  // has ended.
  [[nodiscard]] int64_t Result() const { return result_; }

 protected:
  FileIoThread(uint32_t kind, HttpReaderBase* reader);

  const uint32_t kind_;
  HttpReaderBase* const reader_;  // borrowed: the file keeps it while the job exists
  int64_t result_ = 0;
};

// Calls a reader operation without arguments: HttpReaderBase::Send for an
// open, HttpReaderBase::Close for a close.
class FileIoCallThread final : public FileIoThread {
 public:
  using Call = int32_t (HttpReaderBase::*)();
  FileIoCallThread(uint32_t kind, HttpReaderBase* reader, Call call);
  uint32_t Run() override;

 private:
  Call call_;
};

class FileIoReadThread final : public FileIoThread {
 public:
  FileIoReadThread(HttpReaderBase* reader, void* buffer, uint32_t count);
  uint32_t Run() override;

 private:
  void* buffer_;
  uint32_t count_;
};

class FileIoSeekThread final : public FileIoThread {
 public:
  FileIoSeekThread(HttpReaderBase* reader, int64_t offset, int32_t origin);
  uint32_t Run() override;

 private:
  int64_t offset_;
  int32_t origin_;
};

}  // namespace qel
