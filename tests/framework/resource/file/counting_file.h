// A File over bytes in memory that records every call reaching it, so tests
// can tell which operations of a wrapper touched the inner file. Failures are
// arranged per operation: the next call fails with the code after moving the
// given number of bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel::testing {

// Starts open at position 0, so a test can use it without calling Open. Read, Write and Seek share
// one position_, and like Sync and Close they add their line to calls_ before doing anything else,
// so a failing call is recorded too. Size, state and stat queries leave no line, nor do Open and
// the asynchronous calls.
class CountingFile final : public File {
 public:
  explicit CountingFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Hands out the concrete type, so a test can keep this reference for Calls() and the Fail
  // methods while a wrapper uses the object as a File.
  static SharedRef<CountingFile> Make(std::vector<uint8_t> bytes) {
    return SharedForTest<CountingFile>(std::move(bytes));
  }
  // Bytes 0, 1, 2, ... modulo 251, so no power-of-two buffer size repeats
  // them.
  static std::vector<uint8_t> Ramp(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
  }

  // Every call to a data operation, in order: "read 4096@0", "write 100@0",
  // "seek 0/2", "sync", "close".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Matches by prefix: Count("read") takes in "read 4096@0" and "read 10@5", while Count("read
  // 4096") narrows it to that size. An empty string counts every recorded call.
  int Count(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
      return c.compare(0, operation.size(), operation) == 0;
    }));
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  int64_t Position() const { return position_; }

  // Arms one failure; a second call before the read replaces the first. A code of 0 arms nothing,
  // because Read takes 0 as no failure.
  void FailNextRead(int32_t code, uint32_t moved_first = 0) { read_failure_ = {code, moved_first}; }
  void FailNextWrite(int32_t code, uint32_t moved_first = 0) { write_failure_ = {code, moved_first}; }
  void FailNextSync(int32_t code) { sync_failure_ = code; }

  uint32_t GetType() override { return 0x7E; }
  uint32_t GetCapabilities() override { return 0x100; }
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }
  // Neither looks at the record nor resets the position or the bytes, and answers kFileOk even
  // when already open.
  int32_t Open(const FileOpenParams* params) override {
    opened_ = true;
    return kFileOk;
  }
  int32_t OpenAsync(const FileOpenParams* params) override { return kFileNotSupported; }
  int32_t Close() override {
    calls_.push_back("close");
    // The call is already recorded here, so a double close shows up as two "close" lines although
    // the second is refused.
    if (!opened_) return kFileNotOpen;
    opened_ = false;
    return kFileOk;
  }
  int32_t CloseAsync() override { return kFileNotSupported; }
  bool IsOpened() override { return opened_; }
  bool IsEof() override { return position_ >= static_cast<int64_t>(bytes_.size()); }
  int32_t CancelAsync() override { return kFileNotSupported; }

  int32_t Read(void* buffer, uint32_t count) override {
    calls_.push_back("read " + std::to_string(count) + "@" + std::to_string(position_));
    // Seek may leave the position past the end, which would make the difference negative; clamping
    // gives 0 bytes left, so such a read returns 0.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(bytes_.size()) - position_);
    if (read_failure_.code != 0) {
      // Taking the failure resets it, so the read after this one works normally again.
      const Failure failure = std::exchange(read_failure_, Failure{});
      // The partial move is bounded by the bytes left but not by count, so moved_first must not
      // exceed the size of the caller's buffer.
      const auto moved = static_cast<uint32_t>(std::min<int64_t>(failure.moved, left));
      std::memcpy(buffer, bytes_.data() + position_, moved);
      position_ += moved;
      return failure.code;
    }
    const auto moved = static_cast<uint32_t>(std::min<int64_t>(count, left));
    if (moved != 0) std::memcpy(buffer, bytes_.data() + position_, moved);
    position_ += moved;
    return static_cast<int32_t>(moved);
  }
  int32_t ReadAsync(void* buffer, uint32_t count) override { return kFileNotSupported; }

  int32_t Write(const void* buffer, uint32_t count) override {
    calls_.push_back("write " + std::to_string(count) + "@" + std::to_string(position_));
    uint32_t moved = count;
    int32_t result = static_cast<int32_t>(count);
    if (write_failure_.code != 0) {
      const Failure failure = std::exchange(write_failure_, Failure{});
      // With moved_first 3 and a write of 10, three bytes are stored and the position advances by
      // 3, yet the caller gets the code.
      moved = std::min(failure.moved, count);
      result = failure.code;
    }
    // Grows the file only when the write ends past it. With 8 bytes held and the position at 10,
    // writing 4 resizes to 14 and bytes 8 and 9 become zero.
    if (bytes_.size() < static_cast<size_t>(position_) + moved) bytes_.resize(position_ + moved);
    if (moved != 0) std::memcpy(bytes_.data() + position_, buffer, moved);
    position_ += moved;
    return result;
  }
  int32_t WriteAsync(const void* buffer, uint32_t count) override { return kFileNotSupported; }

  int64_t Seek(int64_t offset, int32_t origin) override {
    calls_.push_back("seek " + std::to_string(offset) + "/" + std::to_string(origin));
    int64_t target = offset;
    if (origin == kFileSeekCur) target += position_;
    if (origin == kFileSeekEnd) target += static_cast<int64_t>(bytes_.size());
    // Refused before position_ is assigned, so a bad seek keeps the old position. There is no
    // upper limit: targets past the end are accepted.
    if (origin < kFileSeekSet || origin > kFileSeekEnd || target < 0) {
      return FileError64(kFileInvalidArgument);
    }
    position_ = target;
    return target;
  }
  int32_t SeekAsync(int64_t offset, int32_t origin) override { return kFileNotSupported; }
  int32_t Sync() override {
    calls_.push_back("sync");
    // Returns the armed code once, then 0 until FailNextSync is called again.
    return std::exchange(sync_failure_, 0);
  }
  int32_t SyncAsync() override { return kFileNotSupported; }
  int32_t WaitAsync(int64_t* result) override { return kFileNotSupported; }
  int32_t PollAsync(int64_t* result) override { return kFileNotSupported; }
  int32_t GetStat(FileStat* stat) override {
    // Sets the size alone; the other fields keep what the caller had in them.
    stat->size = bytes_.size();
    return kFileOk;
  }

 private:
  // A zero code means nothing is armed, which is also the state after the failure has been used.
  struct Failure {
    int32_t code = 0;
    uint32_t moved = 0;
  };

  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
  bool opened_ = true;
  std::vector<std::string> calls_;
  Failure read_failure_;
  Failure write_failure_;
  int32_t sync_failure_ = 0;
};

}  // namespace qel::testing
