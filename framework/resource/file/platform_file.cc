#include "framework/resource/file/platform_file.h"

#include <cstdint>
#include <limits>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/map_file_error.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Counts travel back as int32_t results.
constexpr uint32_t kMaxTransfer = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// Calls `transfer(offset, remaining)` until every byte has moved, the platform
// answers 0 or a failure; answers the total or the (translated) failure.
template <typename TransferCall>
[[nodiscard]] int32_t TransferAll(uint32_t count, TransferCall transfer) {
  uint32_t total = 0;
  while (total < count) {
    const uint32_t remaining = count - total;
    const int32_t moved = MapFileError(transfer(total, remaining));
    if (moved < 0) return moved;
    if (moved == 0) break;
    // A platform answer beyond what was asked would run past the caller's buffer.
    total += static_cast<uint32_t>(moved) < remaining ? static_cast<uint32_t>(moved) : remaining;
  }
  return static_cast<int32_t>(total);
}

void CopyDate(const TovIoDate& from, DateTime* to) {
  to->year = from.year;
  to->month = from.month;
  to->day = from.day;
  to->hour = from.hour;
  to->minute = from.minute;
  to->second = from.second;
  to->microsecond = from.microsecond;
}

}  // namespace

PlatformFile::~PlatformFile() {
  if (pending_ != Pending::kNone) {
    const int32_t rc = WaitAsync(nullptr);
    if (rc != 0) {
      tovKernelPrintf("[ERROR]PlatformFile::~PlatformFile: request %d not completed: %08x\n",
                      request_id_, static_cast<uint32_t>(rc));
    }
  }
  if (opened_ != 0) {
    const int32_t rc = Close();
    if (rc < 0) {
      tovKernelPrintf("[ERROR]PlatformFile::~PlatformFile: close of %d failed: %08x\n",
                      descriptor_, static_cast<uint32_t>(rc));
    }
  }
}

int32_t PlatformFile::Open(const char* path, int32_t flags, int32_t mode) {
  if (pending_ != Pending::kNone) return kFileBusy;
  // A second open would lose the open descriptor.
  if (opened_ != 0) return kFileAlreadyOpen;
  if (path == nullptr) return kFileInvalidArgument;
  const int32_t fd = MapFileError(tovIoOpen(path, flags, mode));
  if (fd < 0) return fd;
  descriptor_ = fd;
  opened_ = 1;
  pending_ = Pending::kNone;
  return kFileOk;
}

int32_t PlatformFile::Close() {
  if (pending_ != Pending::kNone) return kFileBusy;
  const int32_t rc = MapFileError(tovIoClose(descriptor_));
  if (rc == 0) {
    opened_ = 0;
    descriptor_ = -1;
    pending_ = Pending::kNone;
  }
  return rc;
}

int32_t PlatformFile::Read(void* buffer, uint32_t count) {
  if (pending_ != Pending::kNone) return kFileBusy;
  if (count == 0) return 0;
  if (buffer == nullptr || count > kMaxTransfer) return kFileInvalidArgument;
  auto* bytes = static_cast<uint8_t*>(buffer);
  return TransferAll(count, [this, bytes](uint32_t offset, uint32_t remaining) {
    return tovIoRead(descriptor_, bytes + offset, remaining);
  });
}

int32_t PlatformFile::Write(const void* buffer, uint32_t count) {
  if (pending_ != Pending::kNone) return kFileBusy;
  if (count == 0) return 0;
  if (buffer == nullptr || count > kMaxTransfer) return kFileInvalidArgument;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  return TransferAll(count, [this, bytes](uint32_t offset, uint32_t remaining) {
    return tovIoWrite(descriptor_, bytes + offset, remaining);
  });
}

int64_t PlatformFile::Seek(int64_t offset, int32_t origin) {
  if (pending_ != Pending::kNone) return FileError64(kFileBusy);
  return MapFileError64(tovIoLseek(descriptor_, offset, origin));
}

int32_t PlatformFile::Sync() {
  if (pending_ != Pending::kNone) return kFileBusy;
  return MapFileError(tovIoAsyncOpA(descriptor_, 0));
}

template <typename StartCall>
int32_t PlatformFile::StartRequest(Pending kind, StartCall start) {
  if (pending_ != Pending::kNone) return kFileBusy;
  request_area_ = TovIoRequestArea{};
  const int32_t id = MapFileError(start(&request_area_));
  if (id < 0) return id;
  request_id_ = id;
  pending_ = kind;
  return kFileOk;
}

int32_t PlatformFile::OpenAsync(const char* path, int32_t flags, int32_t mode) {
  if (pending_ != Pending::kNone) return kFileBusy;
  if (opened_ != 0) return kFileAlreadyOpen;
  if (path == nullptr) return kFileInvalidArgument;
  return StartRequest(Pending::kOpen, [&](TovIoRequestArea* area) {
    return tovIoOpenAsync(path, flags, mode, area);
  });
}

int32_t PlatformFile::CloseAsync() {
  return StartRequest(Pending::kClose,
                      [this](TovIoRequestArea* area) { return tovIoCloseAsync(descriptor_, area); });
}

int32_t PlatformFile::ReadAsync(void* buffer, uint32_t count) {
  if (pending_ != Pending::kNone) return kFileBusy;
  if ((buffer == nullptr && count != 0) || count > kMaxTransfer) return kFileInvalidArgument;
  return StartRequest(Pending::kRead, [&](TovIoRequestArea* area) {
    return tovIoReadAsync(descriptor_, buffer, count, area);
  });
}

int32_t PlatformFile::WriteAsync(const void* buffer, uint32_t count) {
  if (pending_ != Pending::kNone) return kFileBusy;
  if ((buffer == nullptr && count != 0) || count > kMaxTransfer) return kFileInvalidArgument;
  return StartRequest(Pending::kWrite, [&](TovIoRequestArea* area) {
    return tovIoWriteAsync(descriptor_, buffer, count, area);
  });
}

int32_t PlatformFile::SeekAsync(int64_t offset, int32_t origin) {
  return StartRequest(Pending::kSeek, [&](TovIoRequestArea* area) {
    return tovIoLseekAsync(descriptor_, offset, origin, area);
  });
}

int32_t PlatformFile::SyncAsync() {
  return StartRequest(Pending::kSync,
                      [this](TovIoRequestArea* area) { return tovIoAsyncOpB(descriptor_, 0, area); });
}

void PlatformFile::FinishRequest(int64_t* result, bool hand_descriptor) {
  const int64_t outcome = MapFileError64(request_area_.result);
  const int32_t released = tovIoCompleteAsync(request_id_);
  if (released < 0) {
    tovKernelPrintf("[WARNING]PlatformFile::FinishRequest: request %d not released: %08x\n",
                    request_id_, static_cast<uint32_t>(released));
  }
  int64_t handed = outcome;
  switch (pending_) {
    case Pending::kOpen:
      if (outcome >= 0) {
        descriptor_ = static_cast<int32_t>(outcome);
        opened_ = 1;
        handed = hand_descriptor ? outcome : 0;
      }
      break;
    case Pending::kClose:
      if (outcome == 0) {
        descriptor_ = -1;
        opened_ = 0;
      }
      break;
    default:
      break;
  }
  pending_ = Pending::kNone;
  request_id_ = -1;
  if (result != nullptr) *result = handed;
}

int32_t PlatformFile::WaitAsync(int64_t* result) {
  if (pending_ == Pending::kNone) return kFileNoAsyncPending;
  int32_t word = 0;
  const int32_t rc = MapFileError(tovIoWaitAsync(request_id_, 1, &word, 0, 0));
  if (rc != 0) return rc;
  FinishRequest(result, /*hand_descriptor=*/false);
  return kFileOk;
}

int32_t PlatformFile::PollAsync(int64_t* result) {
  if (pending_ == Pending::kNone) return kFileNoAsyncPending;
  int32_t word = 0;
  const int32_t rc = MapFileError(tovIoPollAsync(request_id_, 1, &word, 0));
  if (rc != 0) return rc;  // positive while the request runs
  FinishRequest(result, /*hand_descriptor=*/true);
  return kFileOk;
}

int32_t PlatformFile::CancelAsync() {
  if (pending_ == Pending::kNone) return kFileNoAsyncPending;
  const int32_t rc = MapFileError(tovIoCancelAsync(request_id_));
  if (rc == 0) {
    pending_ = Pending::kNone;
    request_id_ = -1;
    return kFileOk;
  }
  // Started already: it can only run to its end.
  if (rc == kFileBusy) return WaitAsync(nullptr);
  return rc;
}

bool PlatformFile::IsEof() {
  const int64_t position = Seek(0, kTovIoSeekCur);
  if (position < 0) return true;
  const int64_t end = Seek(0, kTovIoSeekEnd);
  const int64_t restored = Seek(position, kTovIoSeekSet);
  if (end < 0 || restored < 0) return true;
  // A position past the end reads nothing either.
  return position >= end;
}

int64_t PlatformFile::GetSize() {
  TovIoStat status{};
  const int32_t rc = MapFileError(tovIoGetstatByFd(descriptor_, &status));
  if (rc < 0) return FileError64(rc);
  return static_cast<int64_t>(status.size);
}

int32_t PlatformFile::GetStat(FileStat* stat) {
  if (stat == nullptr) return kFileInvalidArgument;
  TovIoStat status{};
  const int32_t rc = tovIoGetstatByFd(descriptor_, &status);
  if (rc == 0) {
    stat->mode = static_cast<uint16_t>(status.mode & 0xFFFF);
    stat->attributes = status.attributes;
    stat->size = status.size;
    CopyDate(status.created, &stat->created);
    CopyDate(status.accessed, &stat->accessed);
    CopyDate(status.modified, &stat->modified);
  }
  return MapFileError(rc);
}

int32_t PlatformFile::DescriptorCall(uint32_t a, uint32_t b, uint32_t c) {
  return MapFileError(tovIoQueryA(descriptor_, a, b, c));
}

int32_t InitThreadFileIo(uint32_t a, uint32_t b) {
  const int32_t rc = tovIoQueryB(a, b);
  return rc < 0 ? MapFileError(rc) : rc;
}

}  // namespace qel
