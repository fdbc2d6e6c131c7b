// A path for the sweeps' own tests: it copies a text into a block of the
// heap, and without room into a buffer of its own, whole (a fallback that
// keeps the answer) or cut short (one that answers success with less).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/runtime/heap/global_heap.h"

namespace qrt_test {

inline constexpr char kCopiedText[] = "a text of some length";

// What the last copy made: the path's answer.
inline std::string& CopiedText() {
  static std::string copied;
  return copied;
}

inline int32_t CopyText(bool keeps_all) {
  char own[sizeof kCopiedText];
  auto* block = static_cast<char*>(qel::GlobalAlloc(sizeof kCopiedText));
  char* into = block != nullptr ? block : own;
  std::memcpy(into, kCopiedText, sizeof kCopiedText);
  if (block == nullptr && !keeps_all) into[6] = '\0';
  CopiedText() = into;
  qel::GlobalFree(block);
  return 0;
}

}  // namespace qrt_test
