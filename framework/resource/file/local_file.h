// LocalFile: the File of the unit's own file systems, over one platform file
// descriptor ("ud0:/QRT2UPDATE/x", "vs0:kis/etc/index.dat"). Every resource
// container, texture, sound and font file and the system index file is read
// through it.
//
// Each operation runs under the file's lock and is handed to its PlatformFile,
// which translates platform failures into the file facility's codes. A file
// whose handle could not be made answers kFileNoMemory everywhere (IsOpened
// and IsEof: false).
#pragma once

#include <cstdint>

#include "framework/resource/file/file.h"
#include "framework/resource/forward.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class LocalFile final : public File {
 public:
  // The one way the system opens local files (callers pass kFileOpenRead and
  // mode 0; flags and mode go to the platform unchanged). Answers the open
  // file, or an empty reference when it did not open; `status` (when not
  // null) receives the open's result, kFileNoMemory when no file object could
  // be made.
  static SharedRef<File> Open(const char* path, int32_t flags, int32_t mode, int32_t* status);
  // A file that is not open yet, for File::Open or File::OpenAsync; empty when
  // out of memory.
  static SharedRef<LocalFile> Create();

  // Waits for an outstanding request and closes an open descriptor.
  ~LocalFile() override;

  uint32_t GetType() override { return kFileTypeLocal; }
  uint32_t GetCapabilities() override { return 0x7FFF; }
  [[nodiscard]] int64_t GetSize() override;
  // Takes a LocalFileOpenParams (kind 1); a second open of an open file is
  // refused with kFileAlreadyOpen.
  [[nodiscard]] int32_t Open(const FileOpenParams* params) override;
  [[nodiscard]] int32_t OpenAsync(const FileOpenParams* params) override;
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t CloseAsync() override;
  bool IsOpened() override;
  bool IsEof() override;
  [[nodiscard]] int32_t CancelAsync() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t ReadAsync(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t Write(const void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t WriteAsync(const void* buffer, uint32_t count) override;
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t SeekAsync(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t Sync() override;
  [[nodiscard]] int32_t SyncAsync() override;
  [[nodiscard]] int32_t WaitAsync(int64_t* result) override;
  [[nodiscard]] int32_t PollAsync(int64_t* result) override;
  [[nodiscard]] int32_t SetOptions(uint32_t bits) override;
  [[nodiscard]] int32_t ClearOptions(uint32_t bits) override;
  [[nodiscard]] int32_t GetStat(FileStat* stat) override;
  [[nodiscard]] int32_t DescriptorCall(uint32_t word) override;

 private:
  LocalFile();

  // The open record of kind 1, or null (with `rc` set) when `params` is not
  // one.
  static const LocalFileOpenParams* LocalParams(const FileOpenParams* params, int32_t* rc);

  RecursiveMutex lock_;
  // Owned, a block of the global heap; null when it could not be made.
  PlatformFile* handle_;
};

}  // namespace qel
