// The debug print: the exact formatted text, to stderr or into a capture.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/debug_capture.h"
#include "platform/kernel/debug_print.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

struct PrintState {
  std::mutex mutex;
  int capture_depth = 0;
  std::string captured;
  DebugPrintHook hook = nullptr;  // null: stderr
};

// Never destroyed: threads may still print while static destructors run.
PrintState& State() {
  static PrintState* const state = new PrintState();
  return *state;
}

// Formats without truncation: a stack buffer for the common short line, a
// heap buffer of the exact size for longer ones.
std::string Format(const char* format, va_list args) {
  if (format == nullptr) return {};
  char small[512];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return {};
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, needed);
  std::vector<char> big(static_cast<size_t>(needed) + 1);
  va_copy(copy, args);
  std::vsnprintf(big.data(), big.size(), format, copy);
  va_end(copy);
  return std::string(big.data(), needed);
}

void Emit(const std::string& text) {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.capture_depth > 0) {
    state.captured += text;
    return;
  }
  // A console line is what a scheduled run counts as its progress.
  NoteRunActivity();
  if (state.hook != nullptr) {
    state.hook(text.data(), text.size());
    return;
  }
  // Flushed per call so that the text stays in order with what the program
  // writes to stderr by other means.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void KernelLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = "tovKernel: " + Format(format, args);
  va_end(args);
  text += '\n';
  Emit(text);
}

DebugPrintHook SetDebugPrintHook(DebugPrintHook hook) {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const DebugPrintHook previous = state.hook;
  state.hook = hook;
  return previous;
}

void DiscardDebugPrint(const char*, size_t) {}

DebugCapture::DebugCapture() {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.capture_depth++ == 0) state.captured.clear();
}

DebugCapture::~DebugCapture() {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (--state.capture_depth == 0) state.captured.clear();
}

std::string DebugCapture::Text() const {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.captured;
}

void DebugCapture::Clear() {
  PrintState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.captured.clear();
}

}  // namespace platform

int32_t tovKernelVprintf(const char* format, va_list args) {
  const std::string text = platform::Format(format, args);
  platform::Emit(text);
  return static_cast<int32_t>(text.size());
}

int32_t tovKernelPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t written = tovKernelVprintf(format, args);
  va_end(args);
  return written;
}
