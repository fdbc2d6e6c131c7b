// The host's stand-in for the shell utilities (TovShellUtil): the system
// clipboard, one UTF-16 text of at most kTovShellUtilClipboardMax units
// shared by the whole process.
//
// Every call can be told to fail through the unit's fault facility
// (`fault.tovShellUtilGetClipboardText = 1:0x80102001`).
#pragma once

#include <cstdint>

#define TOV_SHELL_UTIL_RESULTS(X)                                        \
  X(kTovShellUtilOk, 0x0)                                                \
  /* A null text or buffer, or a reserved argument that is not 0. */     \
  X(kTovShellUtilErrorInvalidArg, 0x80102001)                            \
  /* A text longer than the clipboard holds. */                          \
  X(kTovShellUtilErrorTooLong, 0x80102002)                               \
  /* A UTF-8 text that does not decode. */                               \
  X(kTovShellUtilErrorBadText, 0x80102003)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_SHELL_UTIL_RESULTS(X)
#undef X

inline constexpr uint32_t kTovShellUtilClipboardMax = 8189;

// Puts `count` units of text on the clipboard, replacing what was there;
// count 0 empties it. More than kTovShellUtilClipboardMax is refused and
// leaves the clipboard as it was.
[[nodiscard]] int32_t tovShellUtilSetClipboardText(const char16_t* text, uint32_t count);
// Copies the clipboard's text into buffer, at most `capacity` units, and a
// terminating zero after them: the buffer must hold capacity + 1 units.
// reserved must be 0.
[[nodiscard]] int32_t tovShellUtilGetClipboardText(char16_t* buffer, uint32_t capacity,
                                                   uint32_t reserved);
// Non-zero while the clipboard holds text (pasting is worth offering).
[[nodiscard]] int32_t tovShellUtilQueryClipboard();
// The same as tovShellUtilSetClipboardText for a terminated UTF-8 text.
[[nodiscard]] int32_t tovShellUtilSetClipboardString(const char* utf8);
