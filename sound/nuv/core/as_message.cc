/*
 * Keeps a fixed table of callbacks and formats each message once per registered callback. Slots
 * are claimed and emptied by atomic compare-and-exchange, so registration needs no lock and may
 * overlap with printing. The printf-style functions all end in AsPrintMessage.
 */
#include "sound/nuv/core/as_message.h"

#include <atomic>

#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

std::atomic<AsMessageCallback> g_callbacks[kAsMessageSlots];

}  // namespace

int32_t AsRegisterMessageCallback(AsMessageCallback callback) {
  for (std::atomic<AsMessageCallback>& slot : g_callbacks) {
    // Set anew for each slot, because a failed exchange overwrites it with the callback found
    // there.
    AsMessageCallback empty = nullptr;
    if (slot.compare_exchange_strong(empty, callback)) return kAsOk;
  }
  return kAsErrorFull;
}

int32_t AsUnregisterMessageCallback(AsMessageCallback callback) {
  for (std::atomic<AsMessageCallback>& slot : g_callbacks) {
    AsMessageCallback held = callback;
    if (slot.compare_exchange_strong(held, nullptr)) return kAsOk;
  }
  return kAsErrorInvalid;
}

void AsPrintMessage(int32_t level, int32_t code, const char* format, va_list args) {
  for (std::atomic<AsMessageCallback>& slot : g_callbacks) {
    // Loaded once, so an unregistration between the null test and the call cannot turn the pointer
    // null.
    const AsMessageCallback callback = slot.load();
    if (callback == nullptr) continue;
    char text[kAsMessageBufferSize];
    va_list copy;
    // Formatting uses up a va_list, so each callback gets a fresh copy.
    va_copy(copy, args);
    tovKernelVsnprintf(text, kAsMessageBufferSize - 1, format, copy);
    va_end(copy);
    text[kAsMessageBufferSize - 1] = '\0';
    callback(level, code, text);
  }
}

int32_t AsPrintError(int32_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AsPrintMessage(0, code, format, args);
  va_end(args);
  return code;
}

void AsPrintLevel1(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AsPrintMessage(1, 0, format, args);
  va_end(args);
}

void AsPrintLevel2(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AsPrintMessage(2, 0, format, args);
  va_end(args);
}

}  // namespace nuv
