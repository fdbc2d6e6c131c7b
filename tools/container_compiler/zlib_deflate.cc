#include "tools/container_compiler/zlib_deflate.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace tools {

std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(size);
  const int rc = compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                           Z_BEST_COMPRESSION);
  if (rc != Z_OK) {
    // Only a bound that zlib itself gave can be too small: a broken zlib.
    std::fprintf(stderr, "ZlibDeflate: compress2 failed (%d)\n", rc);
    std::abort();
  }
  out.resize(size);
  return out;
}

}  // namespace tools
