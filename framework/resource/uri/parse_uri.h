// ParseUri: splits a URI text into scheme, user, password, host, port, path,
// query and fragment.
//
// Every part is copied, NUL-terminated, into one caller buffer that a first,
// measuring call sizes: without a record and a buffer only the size is
// reported (through `out_size`, which must then be given). An absolute path
// comes out with its "./" and "../" segments removed; HTTP and HTTPS get
// their default ports when none is given.
#pragma once

#include <cstdint>

namespace qel {

struct UriParts {
  // 1 unless the text has a scheme followed by at least two "/".
  uint32_t opaque = 0;
  // Each part points into the caller's buffer; an absent part is "".
  const char* scheme = nullptr;
  const char* user = nullptr;
  const char* password = nullptr;
  const char* host = nullptr;
  const char* path = nullptr;
  const char* query = nullptr;     // with its leading "?"
  const char* fragment = nullptr;  // with its leading "#"
  uint16_t port = 0;               // 0 when none is known
  uint32_t reserved[2] = {};
};

// 0, kUriErrorNoOutput when it can neither fill nor report a size, or
// kUriErrorBufferTooSmall when a part and its NUL do not fit what is left of
// `buffer_size`. A null text answers 0 at once. `out_size` (when given)
// receives the bytes all parts take.
[[nodiscard]] int32_t ParseUri(UriParts* parts, const char* text, char* buffer,
                               uint32_t* out_size, uint32_t buffer_size);

}  // namespace qel
