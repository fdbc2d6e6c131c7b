// What the digest tests share: hex text of bytes, and the message lengths
// that cross every place of a 64-byte block's end and some long ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline std::string Hex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// 0 to 300 bytes, then a few of several blocks; none over 70000.
inline std::vector<size_t> DigestLengths() {
  std::vector<size_t> sizes;
  for (size_t size = 0; size <= 300; ++size) sizes.push_back(size);
  for (size_t size : {1023, 4096, 65537, 70000}) sizes.push_back(size);
  return sizes;
}

}  // namespace test_support
