#include "framework/resource/file/memory_file.h"

#include <cstring>
#include <limits>
#include <utility>

#include "framework/resource/file/file_result.h"
#include "framework/runtime/memory/mem_buffer_const_view.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

using Hold = ScopedLock<RecursiveMutex>;

[[nodiscard]] int32_t Refuse(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]MemoryFile::%s: %s: %08x\n", operation, why,
                  static_cast<uint32_t>(code));
  return code;
}

}  // namespace

SharedRef<MemoryFile> MemoryFile::CreateUnopened() {
  MustTest<SharedRef<MemoryFile>> made = MakeShared<MemoryFile>();
  if (!made) return {};
  return made.Take();
}

SharedRef<File> MemoryFile::CreateFromBuffer(SharedRef<MemBuffer> buffer, int32_t* status) {
  SharedRef<MemoryFile> file = CreateUnopened();
  if (!file) {
    if (status != nullptr) *status = kFileNoMemory;
    return {};
  }
  const MemoryFileOpenParams params(std::move(buffer));
  const int32_t rc = file->Open(&params);
  if (status != nullptr) *status = rc;
  if (!file->IsOpened()) return {};
  return file;
}

SharedRef<File> MemoryFile::Create(const void* data, uint32_t size, int32_t* status) {
  if (data == nullptr) {
    if (status != nullptr) *status = Refuse("Create", "no memory given", kFileInvalidArgument);
    return {};
  }
  SharedRef<MemBuffer> view = MakeSharedConstMemBufferView(data, size);
  if (!view) {
    if (status != nullptr) *status = kFileNoMemory;
    return {};
  }
  return CreateFromBuffer(std::move(view), status);
}

MemoryFile::MemoryFile() : lock_("TovQelMemFileCsLock") {}

MemoryFile::~MemoryFile() = default;

void MemoryFile::Complete(int64_t value) {
  result_ = value;
  pending_ = 1;
}

int64_t MemoryFile::GetSize() {
  Hold hold(lock_);
  if (opened_ == 0) return FileError64(kFileNotOpen);
  return size_;
}

int32_t MemoryFile::Open(const FileOpenParams* params) {
  Hold hold(lock_);
  QEL_FILE_RETURN_IF_FAILED(OpenAsync(params));
  int64_t result = 0;
  QEL_FILE_RETURN_IF_FAILED(WaitAsync(&result));
  return static_cast<int32_t>(result);
}

int32_t MemoryFile::OpenAsync(const FileOpenParams* params) {
  Hold hold(lock_);
  if (opened_ != 0) return kFileAlreadyOpen;
  if (pending_ != 0) return kFileBusy;
  if (params == nullptr || params->kind != kFileTypeMemory) {
    return Refuse("Open", params == nullptr ? "no open record" : "open record of another kind",
                  kFileInvalidArgument);
  }
  const SharedRef<MemBuffer>& buffer = static_cast<const MemoryFileOpenParams*>(params)->buffer;
  if (!buffer || buffer->ConstData() == nullptr) {
    return Refuse("Open", "no memory to read", kFileInvalidArgument);
  }
  buffer_ = buffer;
  data_ = buffer_->ConstData();
  size_ = buffer_->Size();
  position_ = 0;
  opened_ = 1;
  Complete(kFileOk);
  return kFileOk;
}

int32_t MemoryFile::Close() {
  Hold hold(lock_);
  QEL_FILE_RETURN_IF_FAILED(CloseAsync());
  int64_t result = 0;
  QEL_FILE_RETURN_IF_FAILED(WaitAsync(&result));
  return static_cast<int32_t>(result);
}

int32_t MemoryFile::CloseAsync() {
  Hold hold(lock_);
  if (opened_ == 0) return kFileNotOpen;
  if (pending_ != 0) return kFileBusy;
  Complete(kFileOk);
  return kFileOk;
}

bool MemoryFile::IsOpened() {
  Hold hold(lock_);
  return opened_ != 0;
}

bool MemoryFile::IsEof() {
  Hold hold(lock_);
  return position_ == size_;
}

int32_t MemoryFile::CancelAsync() {
  Hold hold(lock_);
  result_ = 0;
  pending_ = 0;
  return kFileOk;
}

int32_t MemoryFile::Read(void* buffer, uint32_t count) {
  Hold hold(lock_);
  // The count travels back in an int32_t.
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    count = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
  }
  QEL_FILE_RETURN_IF_FAILED(ReadAsync(buffer, count));
  int64_t result = 0;
  QEL_FILE_RETURN_IF_FAILED(WaitAsync(&result));
  return static_cast<int32_t>(result);
}

int32_t MemoryFile::ReadAsync(void* buffer, uint32_t count) {
  Hold hold(lock_);
  if (opened_ == 0) return kFileNotOpen;
  if (pending_ != 0) return kFileBusy;
  if (buffer == nullptr) return Refuse("Read", "no buffer", kFileInvalidArgument);
  const uint64_t left = size_ - position_;
  const uint64_t taken = count < left ? count : left;
  if (taken != 0) std::memcpy(buffer, data_ + position_, taken);
  position_ += taken;
  Complete(static_cast<int64_t>(taken));
  return kFileOk;
}

int32_t MemoryFile::Write(const void* buffer, uint32_t count) { return kFileNotPermitted; }

int32_t MemoryFile::WriteAsync(const void* buffer, uint32_t count) { return kFileNotPermitted; }

int64_t MemoryFile::Seek(int64_t offset, int32_t origin) {
  Hold hold(lock_);
  const int32_t started = SeekAsync(offset, origin);
  if (started < 0) return FileError64(started);
  int64_t result = 0;
  const int32_t waited = WaitAsync(&result);
  if (waited < 0) return FileError64(waited);
  // Positions stay 64-bit: a block may be larger than 2 GiB.
  return result;
}

int32_t MemoryFile::SeekAsync(int64_t offset, int32_t origin) {
  Hold hold(lock_);
  if (opened_ == 0) return kFileNotOpen;
  if (pending_ != 0) return kFileBusy;
  int64_t base = 0;
  switch (origin) {
    case kFileSeekSet:
      break;
    case kFileSeekCur:
      base = static_cast<int64_t>(position_);
      break;
    case kFileSeekEnd:
      base = size_;
      break;
    default:
      return Refuse("Seek", "unknown origin", kFileInvalidArgument);
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) {
    return Refuse("Seek", "target out of range", kFileInvalidArgument);
  }
  if (target < 0) return Refuse("Seek", "target before the start", kFileInconsistent);
  if (target > static_cast<int64_t>(size_)) {
    return Refuse("Seek", "target past the end", kFileInvalidArgument);
  }
  position_ = static_cast<uint64_t>(target);
  Complete(target);
  return kFileOk;
}

int32_t MemoryFile::Sync() { return kFileOk; }

int32_t MemoryFile::SyncAsync() { return kFileOk; }

int32_t MemoryFile::WaitAsync(int64_t* result) {
  Hold hold(lock_);
  if (pending_ == 0) return kFileNoAsyncPending;
  if (result != nullptr) *result = result_;
  pending_ = 0;
  return kFileOk;
}

int32_t MemoryFile::PollAsync(int64_t* result) {
  Hold hold(lock_);
  if (opened_ == 0) return kFileNotOpen;
  return WaitAsync(result);
}

}  // namespace qel
