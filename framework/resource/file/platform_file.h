// PlatformFile: the handle over one platform file descriptor and its one
// outstanding asynchronous request (see platform_file_base.h for the
// contract). Only LocalFile uses it; its callers hold LocalFile's lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/resource/file/platform_file_base.h"
#include "platform/iofile/tov_iofile.h"

namespace qel {

class PlatformFile final : public PlatformFileBase {
 public:
  PlatformFile() = default;
  // Waits for an outstanding request and closes an open descriptor, so the
  // platform never writes into a request area that is gone.
  ~PlatformFile() override;

  [[nodiscard]] int32_t Open(const char* path, int32_t flags, int32_t mode) override;
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t Write(const void* buffer, uint32_t count) override;
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t Sync() override;
  [[nodiscard]] int32_t OpenAsync(const char* path, int32_t flags, int32_t mode) override;
  [[nodiscard]] int32_t CloseAsync() override;
  [[nodiscard]] int32_t ReadAsync(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t WriteAsync(const void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t SeekAsync(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t SyncAsync() override;
  [[nodiscard]] int32_t WaitAsync(int64_t* result) override;
  [[nodiscard]] int32_t PollAsync(int64_t* result) override;
  // Safe without the owner's lock: the flag is an atomic one.
  bool IsOpened() override { return opened_.load(std::memory_order_acquire) != 0; }
  bool IsEof() override;
  [[nodiscard]] int32_t CancelAsync() override;
  [[nodiscard]] int64_t GetSize() override;
  [[nodiscard]] int32_t GetStat(FileStat* stat) override;
  [[nodiscard]] int32_t DescriptorCall(uint32_t a, uint32_t b, uint32_t c) override;

 private:
  // What the outstanding request does.
  enum class Pending : uint32_t { kNone, kOpen, kClose, kRead, kWrite, kSeek, kSync };

  // Runs a platform start with the request area; on success the request is
  // pending as `kind`.
  template <typename StartCall>
  [[nodiscard]] int32_t StartRequest(Pending kind, StartCall start);
  // Takes the completed request's result, releases its id and applies it.
  void FinishRequest(int64_t* result, bool hand_descriptor);

  // Changes only under the owner's lock (open, close and their completions);
  // read by IsOpened without it.
  std::atomic<uint8_t> opened_{0};
  int32_t descriptor_ = -1;
  // The platform writes the request's 64-bit result into it.
  TovIoRequestArea request_area_{};
  int32_t request_id_ = -1;
  Pending pending_ = Pending::kNone;
};

// The per-thread file I/O setting: every framework thread makes it (value 14)
// before running its body, and the framework's start with (14, 0). Answers the
// platform's result, translated when it is a failure.
[[nodiscard]] int32_t InitThreadFileIo(uint32_t a, uint32_t b = 0);

}  // namespace qel
