// TextSinkFile: a File that keeps what is written to it as text. Every
// write is taken whole, except the nth (counted from 1; 0 none), which
// moves one byte less than asked and answers that count. Nothing can be
// read back through it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/resource/file/file.h"

namespace qel::widget::testing {

class TextSinkFile final : public File {
 public:
  explicit TextSinkFile(int failing = 0) : failing_(failing) {}
  std::string text;

  uint32_t GetType() override { return 0x7F; }
  uint32_t GetCapabilities() override { return 0; }
  int64_t GetSize() override { return static_cast<int64_t>(text.size()); }
  int32_t Open(const FileOpenParams*) override { return 0; }
  int32_t OpenAsync(const FileOpenParams*) override { return -1; }
  int32_t Close() override { return 0; }
  int32_t CloseAsync() override { return -1; }
  bool IsOpened() override { return true; }
  bool IsEof() override { return true; }
  int32_t CancelAsync() override { return -1; }
  int32_t Read(void*, uint32_t) override { return -1; }
  int32_t ReadAsync(void*, uint32_t) override { return -1; }
  int32_t Write(const void* buffer, uint32_t count) override {
    const uint32_t moved = ++writes_ == failing_ && count > 0 ? count - 1 : count;
    text.append(static_cast<const char*>(buffer), moved);
    return static_cast<int32_t>(moved);
  }
  int32_t WriteAsync(const void*, uint32_t) override { return -1; }
  int64_t Seek(int64_t, int32_t) override { return -1; }
  int32_t SeekAsync(int64_t, int32_t) override { return -1; }
  int32_t Sync() override { return 0; }
  int32_t SyncAsync() override { return -1; }
  int32_t WaitAsync(int64_t*) override { return -1; }
  int32_t PollAsync(int64_t*) override { return -1; }

 private:
  int failing_;
  int writes_ = 0;
};

}  // namespace qel::widget::testing
