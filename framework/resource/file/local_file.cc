#include "framework/resource/file/local_file.h"

#include <new>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/platform_file.h"
#include "framework/runtime/heap/global_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

SharedRef<LocalFile> LocalFile::Create() {
  // The object comes from the global heap, where a failure is an answer.
  void* memory = GlobalAlloc(sizeof(LocalFile));
  if (memory == nullptr) return {};
  return SharedRef<LocalFile>::Adopt(::new (memory) LocalFile());
}

SharedRef<File> LocalFile::Open(const char* path, int32_t flags, int32_t mode, int32_t* status) {
  SharedRef<LocalFile> file = Create();
  if (!file) {
    if (status != nullptr) *status = kFileNoMemory;
    return {};
  }
  const LocalFileOpenParams params(path, flags, mode);
  const int32_t rc = file->Open(&params);
  if (status != nullptr) *status = rc;
  if (!file->IsOpened()) return {};
  return file;
}

LocalFile::LocalFile()
    : lock_("TovQelLocalFileCsLock"), handle_(nullptr) {
  void* memory = GlobalAlloc(sizeof(PlatformFile));
  if (memory != nullptr) handle_ = ::new (memory) PlatformFile();
}

LocalFile::~LocalFile() {
  ScopedLock<RecursiveMutex> hold(lock_);
  if (handle_ != nullptr) {
    handle_->~PlatformFile();
    GlobalFree(handle_);
    handle_ = nullptr;
  }
}

const LocalFileOpenParams* LocalFile::LocalParams(const FileOpenParams* params, int32_t* rc) {
  if (params == nullptr || params->kind != kFileTypeLocal) {
    tovKernelPrintf("[ERROR]LocalFile::Open: %s: %08x\n",
                    params == nullptr ? "no open record" : "open record of another kind",
                    static_cast<uint32_t>(kFileInvalidArgument));
    *rc = kFileInvalidArgument;
    return nullptr;
  }
  const auto* local = static_cast<const LocalFileOpenParams*>(params);
  if (local->path == nullptr) {
    tovKernelPrintf("[ERROR]LocalFile::Open: no path: %08x\n",
                    static_cast<uint32_t>(kFileInvalidArgument));
    *rc = kFileInvalidArgument;
    return nullptr;
  }
  return local;
}

int64_t LocalFile::GetSize() {
  ScopedLock<RecursiveMutex> hold(lock_);
  if (handle_ == nullptr) return FileError64(kFileNoMemory);
  return handle_->GetSize();
}

int32_t LocalFile::Open(const FileOpenParams* params) {
  ScopedLock<RecursiveMutex> hold(lock_);
  if (handle_ == nullptr) return kFileNoMemory;
  int32_t rc = kFileOk;
  const LocalFileOpenParams* local = LocalParams(params, &rc);
  if (local == nullptr) return rc;
  return handle_->Open(local->path, local->flags, local->mode);
}

int32_t LocalFile::OpenAsync(const FileOpenParams* params) {
  ScopedLock<RecursiveMutex> hold(lock_);
  if (handle_ == nullptr) return kFileNoMemory;
  int32_t rc = kFileOk;
  const LocalFileOpenParams* local = LocalParams(params, &rc);
  if (local == nullptr) return rc;
  if (handle_->IsOpened()) return kFileAlreadyOpen;
  return handle_->OpenAsync(local->path, local->flags, local->mode);
}

int32_t LocalFile::Close() {
  ScopedLock<RecursiveMutex> hold(lock_);
  if (handle_ == nullptr) return kFileNoMemory;
  if (!handle_->IsOpened()) return kFileNotOpen;
  return handle_->Close();
}

int32_t LocalFile::CloseAsync() {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->CloseAsync() : kFileNoMemory;
}

bool LocalFile::IsOpened() {
  // No lock: the handle is the file's for its whole life, and its open
  // state is an atomic flag that only changes under the lock. A buffered
  // reader asks at every read.
  return handle_ != nullptr && handle_->IsOpened();
}

bool LocalFile::IsEof() {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr && handle_->IsEof();
}

int32_t LocalFile::CancelAsync() {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->CancelAsync() : kFileNoMemory;
}

int32_t LocalFile::Read(void* buffer, uint32_t count) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->Read(buffer, count) : kFileNoMemory;
}

int32_t LocalFile::ReadAsync(void* buffer, uint32_t count) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->ReadAsync(buffer, count) : kFileNoMemory;
}

int32_t LocalFile::Write(const void* buffer, uint32_t count) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->Write(buffer, count) : kFileNoMemory;
}

int32_t LocalFile::WriteAsync(const void* buffer, uint32_t count) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->WriteAsync(buffer, count) : kFileNoMemory;
}

int64_t LocalFile::Seek(int64_t offset, int32_t origin) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->Seek(offset, origin) : FileError64(kFileNoMemory);
}

int32_t LocalFile::SeekAsync(int64_t offset, int32_t origin) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->SeekAsync(offset, origin) : kFileNoMemory;
}

int32_t LocalFile::Sync() {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->Sync() : kFileNoMemory;
}

int32_t LocalFile::SyncAsync() {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->SyncAsync() : kFileNoMemory;
}

int32_t LocalFile::WaitAsync(int64_t* result) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->WaitAsync(result) : kFileNoMemory;
}

int32_t LocalFile::PollAsync(int64_t* result) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->PollAsync(result) : kFileNoMemory;
}

int32_t LocalFile::SetOptions(uint32_t bits) { return kFileNotSupported; }

int32_t LocalFile::ClearOptions(uint32_t bits) { return kFileNotSupported; }

int32_t LocalFile::GetStat(FileStat* stat) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->GetStat(stat) : kFileNoMemory;
}

int32_t LocalFile::DescriptorCall(uint32_t word) {
  ScopedLock<RecursiveMutex> hold(lock_);
  return handle_ != nullptr ? handle_->DescriptorCall(word, 0, 0) : kFileNoMemory;
}

}  // namespace qel
