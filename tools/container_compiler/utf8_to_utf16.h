// UTF-8 texts of the readable source as the UTF-16 of wide-string values.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// False for malformed UTF-8 (bad sequences, overlong forms, surrogates, code
// points above U+10FFFF); `out` then holds what came before.
bool Utf8ToUtf16(std::string_view text, std::u16string* out);

}  // namespace tools
