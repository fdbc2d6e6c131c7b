// The asynchronous file calls: each runs its synchronous twin on the file
// manager's worker.
#include <optional>
#include <string>

#include "platform/iofile/async_file_manager.h"
#include "platform/iofile/descriptor_table.h"
#include "platform/iofile/file_ops.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_calls.h"

using platform::UnitCall;
using platform::UnitCallFault;

namespace {

using platform::OpenFile;

platform::AsyncFileManager& Manager() { return platform::AsyncFileManager::Get(); }

// Starts work on the file that fd stands for now; a descriptor that is not
// open is refused at once.
template <typename Work>
int32_t StartOnFile(int32_t fd, TovIoRequestArea* area, Work work) {
  if (area == nullptr) return kTovIoErrorInvalid;
  std::shared_ptr<OpenFile> file = platform::DescriptorTable::Get().Find(fd);
  if (file == nullptr) return kTovIoErrorBadFd;
  return Manager().Start([file = std::move(file), work]() -> int64_t { return work(file); },
                         area);
}

// A caller may hand the result word as null; only the area matters to it.
void StoreResultWord(int32_t* result_word, int64_t result) {
  if (result_word != nullptr) *result_word = static_cast<int32_t>(result);
}

}  // namespace

int32_t tovIoOpenAsync(const char* path, int32_t flags, int32_t mode, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoOpenAsync)) return *fault;
  // The path is copied now: the caller's text need not outlive the start.
  std::optional<std::string> copy;
  if (path != nullptr) copy.emplace(path);
  return Manager().Start(
      [copy = std::move(copy), flags, mode]() -> int64_t {
        return platform::OpenDevicePath(copy ? copy->c_str() : nullptr, flags, mode);
      },
      area);
}

int32_t tovIoCloseAsync(int32_t fd, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoCloseAsync)) return *fault;
  return StartOnFile(fd, area, [fd](const std::shared_ptr<OpenFile>& file) -> int64_t {
    return platform::CloseOpenFile(fd, file);
  });
}

int32_t tovIoReadAsync(int32_t fd, void* buf, uint32_t count, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoReadAsync)) return *fault;
  return StartOnFile(fd, area, [buf, count](const std::shared_ptr<OpenFile>& file) -> int64_t {
    return platform::ReadOpenFile(*file, buf, count);
  });
}

int32_t tovIoWriteAsync(int32_t fd, const void* buf, uint32_t count, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoWriteAsync)) return *fault;
  return StartOnFile(fd, area, [buf, count](const std::shared_ptr<OpenFile>& file) -> int64_t {
    return platform::WriteOpenFile(*file, buf, count);
  });
}

int32_t tovIoLseekAsync(int32_t fd, int64_t offset, int32_t origin, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoLseekAsync)) return *fault;
  return StartOnFile(fd, area, [offset, origin](const std::shared_ptr<OpenFile>& file) -> int64_t {
    return platform::SeekOpenFile(*file, offset, origin);
  });
}

int32_t tovIoAsyncOpB(int32_t fd, uint32_t flags, TovIoRequestArea* area) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoAsyncOpB)) return *fault;
  return StartOnFile(fd, area, [](const std::shared_ptr<OpenFile>& file) -> int64_t {
    return platform::SyncOpenFile(*file);
  });
}

int32_t tovIoWaitAsync(int32_t request_id, uint32_t mode, int32_t* result_word, uint32_t a,
                       uint32_t b) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoWaitAsync)) return *fault;
  int64_t result = 0;
  const int32_t rc = Manager().Wait(request_id, &result);
  if (rc == 0) StoreResultWord(result_word, result);
  return rc;
}

int32_t tovIoPollAsync(int32_t request_id, uint32_t mode, int32_t* result_word, uint32_t a) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoPollAsync)) return *fault;
  int64_t result = 0;
  const int32_t rc = Manager().Poll(request_id, &result);
  if (rc == 0) StoreResultWord(result_word, result);
  return rc;
}

int32_t tovIoCompleteAsync(int32_t request_id) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoCompleteAsync)) {
    return *fault;
  }
  return Manager().Complete(request_id);
}

int32_t tovIoCancelAsync(int32_t request_id) {
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoCancelAsync)) return *fault;
  return Manager().Cancel(request_id);
}
