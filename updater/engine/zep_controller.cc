#include "updater/engine/zep_controller.h"

#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/scoped_descriptor.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kLockAttributes = 0x2000;
constexpr size_t kBufferAlignment = 512;
constexpr size_t kPathBufferSize = 256;

struct ControllerState {
  TovLwMutexWork lock;
  bool lockCreated = false;
  int32_t descriptor = -1;
  char* path = nullptr;
  PackageSummary* summary = nullptr;
  bool headerRead = false;
};

ControllerState g_state;

class ScopedControllerLock {
 public:
  ScopedControllerLock() : locked_(g_state.lockCreated) {
    if (locked_) (void)tovKernelLockLwMutex(&g_state.lock, 1, nullptr);
  }
  ~ScopedControllerLock() {
    if (locked_) (void)tovKernelUnlockLwMutex(&g_state.lock, 1);
  }
  ScopedControllerLock(const ScopedControllerLock&) = delete;
  ScopedControllerLock& operator=(const ScopedControllerLock&) = delete;

 private:
  bool locked_;
};

bool PathTooLong(const char* path) {
  return strnlen(path, kPathBufferSize) >= kPathBufferSize;
}

void FreeBuffers() {
  UpdaterCore::Free(g_state.path);
  g_state.path = nullptr;
  UpdaterCore::Free(g_state.summary);
  g_state.summary = nullptr;
  g_state.headerRead = false;
}

// Reads exactly the 128 header bytes from the current position.
[[nodiscard]] int32_t ReadHeaderBytes(int32_t fd, uint8_t (&header)[kZepHeaderSize], int line) {
  const int32_t got = tovIoRead(fd, header, kZepHeaderSize);
  if (got < 0 || static_cast<uint32_t>(got) < kZepHeaderSize) {
    // A short header would leave the summary made of bytes nobody read.
    LogFailure(kSourceZepController, line, " : %x\n", static_cast<unsigned>(got));
    return kEngineErrorHeaderRead;
  }
  return kEngineOk;
}

}  // namespace

int32_t ZepController::InitLock() {
  if (g_state.lockCreated) return kEngineOk;
  const int32_t rc = tovKernelCreateLwMutex(&g_state.lock, "TovUpdaterCore ZepController",
                                            kLockAttributes, 0, nullptr);
  if (rc < 0) return rc;
  g_state.lockCreated = true;
  return kEngineOk;
}

int32_t ZepController::Open(const char* path) {
  if (path == nullptr || PathTooLong(path)) {
    LogFailure(kSourceZepController, 930, "\n");
    return kEngineErrorInvalidArgument;
  }
  ScopedControllerLock lock;
  if (g_state.descriptor != -1 && g_state.path != nullptr) {
    if (std::strncmp(g_state.path, path, kPathBufferSize) == 0) return kEngineOk;
  }
  if (g_state.descriptor != -1) {
    const int32_t rc = tovIoClose(g_state.descriptor);
    g_state.descriptor = -1;
    FreeBuffers();
    if (rc < 0) {
      LogFailure(kSourceZepController, 1147, " : %x\n", static_cast<unsigned>(rc));
      return kEngineErrorPackageClose;
    }
  }
  if (g_state.path == nullptr) {
    g_state.path = static_cast<char*>(UpdaterCore::Memalign(kBufferAlignment, kPathBufferSize));
    if (g_state.path == nullptr) {
      LogFailure(kSourceZepController, 946, " : %d %d\n", static_cast<int>(kBufferAlignment),
                 static_cast<int>(kPathBufferSize));
      return kEngineErrorNoMemory;
    }
  }
  const int32_t fd = tovIoOpen(path, kTovIoRdOnly, 0);
  if (fd < 0) {
    LogFailure(kSourceZepController, 956, " : %s %o : %x\n", path, 0, static_cast<unsigned>(fd));
    FreeBuffers();
    return kEngineErrorPackageOpen;
  }
  g_state.descriptor = fd;
  std::memset(g_state.path, 0, kPathBufferSize);
  std::strncpy(g_state.path, path, kPathBufferSize - 1);
  return kEngineOk;
}

int32_t ZepController::ReadHeader() {
  ScopedControllerLock lock;
  if (g_state.descriptor < 0) return kEngineErrorBadState;
  if (g_state.summary == nullptr) {
    g_state.summary = static_cast<PackageSummary*>(
        UpdaterCore::Memalign(kBufferAlignment, sizeof(PackageSummary)));
    if (g_state.summary == nullptr) {
      LogFailure(kSourceZepController, 990, " : %d %u\n", static_cast<int>(kBufferAlignment),
                 static_cast<unsigned>(sizeof(PackageSummary)));
      return kEngineErrorNoMemory;
    }
    *g_state.summary = PackageSummary();
  }
  const int64_t position = tovIoLseek(g_state.descriptor, 0, kTovIoSeekSet);
  if (position < 0) {
    LogFailure(kSourceZepController, 997, " : %lld : %lld\n", 0LL,
               static_cast<long long>(position));
    return kEngineErrorHeaderSeek;
  }
  uint8_t header[kZepHeaderSize];
  ENGINE_RETURN_IF_FAILED(ReadHeaderBytes(g_state.descriptor, header, 1005));
  SummarizeHeader(header, g_state.summary);
  return kEngineOk;
}

int32_t ZepController::OpenAndReadHeader(const char* path, PackageSummary* out) {
  if (out == nullptr) return kEngineErrorInvalidArgument;
  ENGINE_RETURN_IF_FAILED(Open(path));
  if (!g_state.headerRead) {
    g_state.headerRead = true;
    const int32_t rc = ReadHeader();
    if (rc < 0) {
      // Nothing was summarised: the next call must read again, not copy.
      g_state.headerRead = false;
      return rc;
    }
  }
  ScopedControllerLock lock;
  if (g_state.summary == nullptr) return kEngineErrorBadState;
  *out = *g_state.summary;
  return kEngineOk;
}

int32_t ZepController::ReadHeaderOf(const char* path, PackageSummary* out) {
  if (path == nullptr || out == nullptr || PathTooLong(path)) {
    LogFailure(kSourceZepController, 605, "\n");
    return kEngineErrorInvalidArgument;
  }
  ScopedDescriptor package(tovIoOpen(path, kTovIoRdOnly, 0));
  if (!package.valid()) {
    LogFailure(kSourceZepController, 611, " : %s %o : %x\n", path, 0,
               static_cast<unsigned>(package.get()));
    return kEngineErrorPackageOpen;
  }
  uint8_t header[kZepHeaderSize];
  ENGINE_RETURN_IF_FAILED(ReadHeaderBytes(package.get(), header, 619));
  SummarizeHeader(header, out);
  const int32_t rc = package.Close();
  if (rc < 0) {
    LogFailure(kSourceZepController, 656, " : %x\n", static_cast<unsigned>(rc));
    return kEngineErrorPackageClose;
  }
  return kEngineOk;
}

int32_t ZepController::GetSummary(const char* path, PackageSummary* out) {
  const int32_t state = UpdaterCore::GetState();
  if (state == kEngineNotInitialised || state == kEngineTerminated) {
    return ReadHeaderOf(path, out);
  }
  return OpenAndReadHeader(path, out);
}

int32_t ZepController::SubmitToService(const char* path) {
  const int32_t rc = EngineService().SubmitPackage(path);
  if (rc == 0) return kEngineOk;
  LogFailure(kSourceZepController, 99, " : %s : %x\n", path != nullptr ? path : "(null)",
             static_cast<unsigned>(rc));
  switch (rc) {
    case kServiceErrorInvalid: return kEngineErrorSubmitInvalid;
    case kServiceErrorIo: return kEngineErrorSubmitIo;
    case kServiceError0223: return kEngineErrorSubmit0223;
    case kServiceErrorNoMemory: return kEngineErrorSubmitNoMemory;
    case kServiceErrorBadSegment: return kEngineErrorSubmitBadSegment;
    case kServiceError0224: return kEngineErrorSubmit0224;
    case kServiceError0202: return kEngineErrorSubmit0202;
    default: return rc;
  }
}

int32_t ZepController::Close() {
  int32_t result = kEngineOk;
  {
    ScopedControllerLock lock;
    if (g_state.descriptor != -1) {
      const int32_t rc = tovIoClose(g_state.descriptor);
      if (rc < 0) {
        LogFailure(kSourceZepController, 1147, " : %x\n", static_cast<unsigned>(rc));
        result = kEngineErrorPackageClose;
      }
    }
    g_state.descriptor = -1;
    FreeBuffers();
  }
  if (g_state.lockCreated) {
    g_state.lockCreated = false;
    const int32_t rc = tovKernelDeleteLwMutex(&g_state.lock);
    if (result == kEngineOk && rc < 0) result = rc;
  }
  return result;
}

int32_t ZepController::OpenDescriptorForTesting() { return g_state.descriptor; }

}  // namespace updater
