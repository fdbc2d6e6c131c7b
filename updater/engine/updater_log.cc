#include "updater/engine/updater_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/file_write_failure.h"
#include "updater/engine/update_device.h"

namespace updater {
namespace {

constexpr size_t kPathSize = 256;
constexpr size_t kLineSize = 2048;
constexpr int32_t kLogMode = 0606;

// Open and Close run on the main thread before and after all engine work;
// Printf runs on the engine's two threads, so both words are atomic.
std::atomic<int32_t> g_state{UpdaterLog::kNeverOpened};
std::atomic<int32_t> g_descriptor{-1};

// The log's first failure since its open (0 while none): its open, a write
// or its close. Lost lines fail no caller, but the run must still end
// saying that its log is not whole.
std::atomic<int32_t> g_first_failure{0};
FileWriteFailureLine g_failure_line;

char g_path[kPathSize];

void BuildPath() {
  std::snprintf(g_path, sizeof(g_path), "%s%s", UpdateDevice::GetBaseDir(), "/updater.log");
}

// Keeps the first failure and names the file on the console once.
void NoteFailure(int32_t code, int32_t answer) {
  int32_t none = 0;
  (void)g_first_failure.compare_exchange_strong(none, code);
  g_failure_line.Say(g_path, answer);
}

// One piece of at most kLineSize - 1 characters: `prefix` (already made),
// then the formatted values, cut where the piece is full.
[[nodiscard]] int32_t WritePiece(int32_t fd, const char* prefix, const char* format, va_list args) {
  char line[kLineSize];
  int length = std::snprintf(line, sizeof(line), "%s", prefix);
  if (length < 0) return kEngineErrorLogWrite;
  const int rest =
      std::vsnprintf(line + length, sizeof(line) - static_cast<size_t>(length), format, args);
  if (rest < 0) return kEngineErrorLogWrite;
  length += rest;
  if (static_cast<size_t>(length) >= sizeof(line)) length = sizeof(line) - 1;
  const int32_t written = tovIoWrite(fd, line, static_cast<uint32_t>(length));
  if (written < 0) {
    NoteFailure(kEngineErrorLogWrite, written);
    return kEngineErrorLogWrite;
  }
  return kEngineOk;
}

[[nodiscard]] int32_t WriteFormatted(const char* format, va_list args) {
  const int32_t fd = g_descriptor.load();
  if (fd < 0) return 0;
  return WritePiece(fd, "", format, args);
}

}  // namespace

const char* UpdaterLog::Path() {
  BuildPath();
  return g_path;
}

int32_t UpdaterLog::FirstFailure() { return g_first_failure.load(); }

UpdaterLog::State UpdaterLog::GetState() { return static_cast<State>(g_state.load()); }

int32_t UpdaterLog::Open() {
  BuildPath();
  if (g_state.load() == kOpen) {
    LogFailure(kSourceEngineInterface, 888, " : %d\n", static_cast<int>(g_state.load()));
    return kEngineErrorBadState;
  }
  g_state.store(kOpen);
  g_first_failure.store(0);
  g_failure_line.Rearm();
  const int32_t fd = tovIoOpen(g_path, kTovIoWrOnly | kTovIoCreat | kTovIoTrunc, kLogMode);
  g_descriptor.store(fd);
  if (fd < 0) {
    // Dropped, since no log is open; kept so the site reads like every other.
    LogFailure(kSourceEngineInterface, 898, " : %s %o : %x\n", g_path, kLogMode,
               static_cast<unsigned>(fd));
    NoteFailure(kEngineErrorLogOpen, fd);
    return kEngineErrorLogOpen;
  }
  return kEngineOk;
}

int32_t UpdaterLog::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t rc = WriteFormatted(format, args);
  va_end(args);
  return rc;
}

void UpdaterLog::Error(const char* format, ...) {
  (void)Printf("ERROR : ");
  va_list args;
  va_start(args, format);
  (void)WriteFormatted(format, args);
  va_end(args);
}

void LogFailure(uint32_t source, int line, const char* format, ...) {
  const int32_t fd = g_descriptor.load();
  if (fd < 0) return;
  (void)UpdaterLog::Printf("ERROR : ");
  char prefix[32];
  std::snprintf(prefix, sizeof(prefix), "0x%08x (%d)", source, line);
  va_list args;
  va_start(args, format);
  (void)WritePiece(fd, prefix, format, args);
  va_end(args);
}

int32_t UpdaterLog::Close() {
  const int32_t state = g_state.load();
  if (state == kNeverOpened || state == kClosed) {
    LogFailure(kSourceEngineInterface, 919, " : %d\n", static_cast<int>(state));
    return kEngineErrorBadState;
  }
  g_state.store(kClosed);
  const int32_t fd = g_descriptor.exchange(-1);
  if (fd < 0) return kEngineOk;
  const int32_t rc = tovIoClose(fd);
  if (rc < 0) {
    // Dropped as well: lines after the close go nowhere.
    LogFailure(kSourceEngineInterface, 928, " : %x\n", static_cast<unsigned>(rc));
    NoteFailure(kEngineErrorLogClose, rc);
    return kEngineErrorLogClose;
  }
  return kEngineOk;
}

}  // namespace updater
