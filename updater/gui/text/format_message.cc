/*
 * Builds the filled-in message in one left-to-right pass over the template and replaces the output
 * only once the finished string has been allocated.
 */
#include "updater/gui/text/format_message.h"

#include <string>

#include "framework/runtime/string/string_result.h"

namespace updater {

int32_t FormatMessage(qel::WString* out, const char16_t* message, const char16_t* arg1,
                      const char16_t* arg2, const char16_t* arg3, const char16_t* arg4,
                      const char16_t* arg5, const char16_t* arg6, const char16_t* arg7,
                      const char16_t* arg8, const char16_t* arg9) {
  const char16_t* const args[9] = {arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9};
  std::u16string text;
  if (message != nullptr) {
    for (const char16_t* at = message; *at != u'\0'; ++at) {
      if (*at != u'%') {
        text.push_back(*at);
        continue;
      }
      const char16_t next = at[1];
      if (next == u'\0') break;  // a lone '%' at the end is dropped
      ++at;
      if (next == u'%') {
        text.push_back(u'%');
      } else if (next >= u'1' && next <= u'9') {
        // '1' selects args[0] and '9' args[8]. The argument goes in as it is and is not scanned
        // again, so a "%1" inside it stays literal.
        if (const char16_t* arg = args[next - u'1']; arg != nullptr) text.append(arg);
      }
      // Any other character after '%' vanishes with it.
    }
  }
  qel::WString result(text.data(), static_cast<uint32_t>(text.size()));
  // A length that differs from the text's means the allocation failed; the output has not been
  // touched yet.
  if (result.Length() != text.size()) return qel::kStringNoMemory;
  *out = std::move(result);
  return qel::kStringOk;
}

}  // namespace updater
