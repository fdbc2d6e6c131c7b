/*
 * Keeps one UTF-16 text in memory as the process's clipboard, behind a mutex. Both setters check
 * their input and end in one store function, which replaces the whole text; the UTF-8 setter
 * decodes first. The getter and the query take the same lock. Each of the four calls asks for an
 * arranged fault before it looks at its arguments or the text.
 */
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/kernel/tov_kernel.h"
#include "platform/kernel/utf16_text.h"
#include "platform/shellutil/shell_util_testing.h"
#include "platform/shellutil/tov_shell_util.h"
#include "platform/unit/unit_calls.h"
#include "platform/unit/unit_calls_testing.h"

namespace platform {
namespace {

struct Clipboard {
  std::mutex guard;
  std::u16string text;
};

// Allocated once and never destroyed, so calls made while static destructors run still find a live
// mutex and text.
Clipboard& TheClipboard() {
  static Clipboard* const clipboard = new Clipboard();
  return *clipboard;
}

// Takes the text by value to move it in. The length check matters for the UTF-8 setter, whose unit
// count is known only after decoding.
int32_t Store(std::u16string text) {
  if (text.size() > kTovShellUtilClipboardMax) {
    tovKernelPrintf("TovShellUtil: clipboard text of %zu units refused\n", text.size());
    return kTovShellUtilErrorTooLong;
  }
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.guard);
  clipboard.text = std::move(text);
  return kTovShellUtilOk;
}

}  // namespace

std::u16string ClipboardForTesting() {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.guard);
  return clipboard.text;
}

void ResetShellUtilForTesting() {
  {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.guard);
    clipboard.text.clear();
  }
  ClearArrangedUnitCallFaults("shellutil");
}

}  // namespace platform

int32_t tovShellUtilSetClipboardText(const char16_t* text, uint32_t count) {
  using namespace platform;
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovShellUtilSetClipboardText)) {
    return *fault;
  }
  // A null text is accepted with count 0, which empties the clipboard.
  if (text == nullptr && count != 0) return kTovShellUtilErrorInvalidArg;
  // Checked before the string is built, so an oversized count never causes a read or a copy.
  if (count > kTovShellUtilClipboardMax) {
    tovKernelPrintf("TovShellUtil: clipboard text of %u units refused\n", count);
    return kTovShellUtilErrorTooLong;
  }
  return Store(count == 0 ? std::u16string() : std::u16string(text, count));
}

int32_t tovShellUtilGetClipboardText(char16_t* buffer, uint32_t capacity, uint32_t reserved) {
  using namespace platform;
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovShellUtilGetClipboardText)) {
    return *fault;
  }
  // A null buffer is refused even with capacity 0, because the terminator is still written.
  if (buffer == nullptr || reserved != 0) return kTovShellUtilErrorInvalidArg;
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.guard);
  // A longer text is cut without an error: "hello" with capacity 3 gives "hel", a zero in
  // buffer[3], and kTovShellUtilOk.
  const size_t count = std::min<size_t>(capacity, clipboard.text.size());
  std::copy_n(clipboard.text.data(), count, buffer);
  buffer[count] = u'\0';
  return kTovShellUtilOk;
}

int32_t tovShellUtilQueryClipboard() {
  using namespace platform;
  if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovShellUtilQueryClipboard)) {
    return *fault;
  }
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.guard);
  return clipboard.text.empty() ? 0 : 1;
}

int32_t tovShellUtilSetClipboardString(const char* utf8) {
  using namespace platform;
  if (const std::optional<int32_t> fault =
          UnitCallFault(UnitCall::tovShellUtilSetClipboardString)) {
    return *fault;
  }
  if (utf8 == nullptr) return kTovShellUtilErrorInvalidArg;
  std::u16string text;
  // Decodes into a local, so bad input leaves the clipboard as it was.
  if (!Utf8ToUtf16(utf8, &text)) {
    tovKernelPrintf("TovShellUtil: clipboard text is not UTF-8\n");
    return kTovShellUtilErrorBadText;
  }
  return Store(std::move(text));
}
