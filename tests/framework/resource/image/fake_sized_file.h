// A read-only File over bytes whose reported size the test chooses (negative,
// past 4 GiB, or the truth), recording whether it was closed; its bytes may be
// rewritten between reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel::testing {

// The reported size and the real bytes are kept apart: GetSize answers size_, while Read, Seek and
// IsEof go by bytes_. A reader that trusts the reported size therefore meets a short read.
class FakeSizedFile final : public File {
 public:
  // The size is taken from bytes_, not from the parameter, which has been moved from by then. This
  // needs bytes_ to be declared before size_, as members are initialised in that order.
  explicit FakeSizedFile(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), size_(static_cast<int64_t>(bytes_.size())) {}

  void SetReportedSize(int64_t size) { size_ = size; }
  // The file rewritten behind its reader's back: new bytes, reported truly.
  void Rewrite(std::vector<uint8_t> bytes) {
    bytes_ = std::move(bytes);
    size_ = static_cast<int64_t>(bytes_.size());
    // Keeps the position inside the new bytes: at position 80, a rewrite to 50 bytes leaves it at
    // 50, the end of the file.
    position_ = std::min<int64_t>(position_, size_);
  }
  bool closed() const { return closed_; }
  int64_t position() const { return position_; }

  uint32_t GetType() override { return 0x7F; }
  uint32_t GetCapabilities() override { return 0; }
  int64_t GetSize() override { return size_; }
  // Changes nothing: the file counts as open from its construction until Close.
  int32_t Open(const FileOpenParams*) override { return kFileOk; }
  int32_t OpenAsync(const FileOpenParams*) override { return kFileNotSupported; }
  int32_t Close() override {
    closed_ = true;
    return kFileOk;
  }
  int32_t CloseAsync() override { return kFileNotSupported; }
  bool IsOpened() override { return !closed_; }
  bool IsEof() override { return position_ >= static_cast<int64_t>(bytes_.size()); }
  int32_t CancelAsync() override { return kFileNotSupported; }
  int32_t Read(void* buffer, uint32_t count) override {
    // Worked out in 64 bits, so a large count can't wrap. With 10 bytes, position 7 and a count of
    // 8, 3 bytes are copied and 3 is returned; at the end the answer is 0.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(bytes_.size()) - position_);
    const auto n = static_cast<uint32_t>(std::min<int64_t>(count, left));
    if (n != 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<int32_t>(n);
  }
  int32_t ReadAsync(void*, uint32_t) override { return kFileNotSupported; }
  int32_t Write(const void*, uint32_t) override { return kFileNotPermitted; }
  int32_t WriteAsync(const void*, uint32_t) override { return kFileNotSupported; }
  int64_t Seek(int64_t offset, int32_t origin) override {
    // Only offsets from the start are taken, up to and including the end of the bytes. A refused
    // seek leaves the position alone.
    if (origin != kFileSeekSet || offset < 0 || offset > static_cast<int64_t>(bytes_.size())) {
      return FileError64(kFileInvalidArgument);
    }
    position_ = offset;
    return offset;
  }
  int32_t SeekAsync(int64_t, int32_t) override { return kFileNotSupported; }
  int32_t Sync() override { return kFileOk; }
  int32_t SyncAsync() override { return kFileNotSupported; }
  int32_t WaitAsync(int64_t*) override { return kFileNotSupported; }
  int32_t PollAsync(int64_t*) override { return kFileNotSupported; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t size_;
  int64_t position_ = 0;
  bool closed_ = false;
};

}  // namespace qel::testing
