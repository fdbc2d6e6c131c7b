// UTF-8 to UTF-16 for the stand-ins that take texts from scripts and tests
// (input-method lines, the clipboard's UTF-8 setter).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes well-formed UTF-8 into UTF-16 (characters above U+FFFF as
// surrogate pairs). Answers false, and leaves *out empty, on a malformed,
// overlong or truncated sequence, a surrogate code point or one past
// U+10FFFF.
bool Utf8ToUtf16(std::string_view text, std::u16string* out);

}  // namespace platform
