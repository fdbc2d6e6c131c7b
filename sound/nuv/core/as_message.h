// Messages of the library (errors and notes): each goes to up to four
// registered callbacks as (level, code, text). Without callbacks it is
// dropped. The text is formatted into a 1024-byte buffer for each callback
// and holds at most 1022 characters.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace nuv {

using AsMessageCallback = void (*)(int32_t level, int32_t code, const char* text);

inline constexpr int kAsMessageSlots = 4;
inline constexpr int kAsMessageBufferSize = 1024;

// 0, or kAsErrorFull when all four slots are taken. A callback registered
// twice takes two slots.
[[nodiscard]] int32_t AsRegisterMessageCallback(AsMessageCallback callback);
// Empties the first slot that holds it: 0, or kAsErrorInvalid when none does.
[[nodiscard]] int32_t AsUnregisterMessageCallback(AsMessageCallback callback);

void AsPrintMessage(int32_t level, int32_t code, const char* format, va_list args);
// Level 0 with the code; returns the code.
int32_t AsPrintError(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AsPrintLevel1(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AsPrintLevel2(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace nuv
