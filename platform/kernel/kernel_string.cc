// The kernel's memory and string helpers. The bounded forms never write past
// their limit and always leave a terminated string within it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/tov_kernel.h"

namespace {

// Character classes of the console's C library, one byte per character.
constexpr uint32_t kUpper = 0x01;
constexpr uint32_t kLower = 0x02;
constexpr uint32_t kDigit = 0x04;
constexpr uint32_t kSpace = 0x08;
constexpr uint32_t kPunct = 0x10;
constexpr uint32_t kControl = 0x20;
constexpr uint32_t kHex = 0x40;
constexpr uint32_t kBlank = 0x80;

constexpr uint32_t ClassOf(int c) {
  if (c == ' ') return kSpace | kBlank;
  if (c >= '\t' && c <= '\r') return kControl | kSpace;
  if (c < 0x20 || c == 0x7F) return kControl;
  if (c >= '0' && c <= '9') return kDigit | kHex;
  if (c >= 'A' && c <= 'Z') return kUpper | (c <= 'F' ? kHex : 0);
  if (c >= 'a' && c <= 'z') return kLower | (c <= 'f' ? kHex : 0);
  if (c < 0x7F) return kPunct;
  return 0;  // bytes above 0x7F belong to no class
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Length of text, looking at no more than limit bytes.
size_t BoundedLength(const char* text, size_t limit) {
  const void* end = std::memchr(text, '\0', limit);
  return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

}  // namespace

void* tovKernelMemcpy(void* dst, const void* src, size_t n) {
  if (n == 0 || dst == nullptr || src == nullptr) return dst;
  return std::memmove(dst, src, n);
}

void* tovKernelMemset(void* dst, int value, size_t n) {
  if (n == 0 || dst == nullptr) return dst;
  return std::memset(dst, value, n);
}

int tovKernelStrcmp(const char* a, const char* b) { return std::strcmp(OrEmpty(a), OrEmpty(b)); }

int tovKernelStrncmp(const char* a, const char* b, size_t n) {
  return std::strncmp(OrEmpty(a), OrEmpty(b), n);
}

// Copies at most n - 1 characters, fills the rest of the n bytes with zeros
// as the standard copy does, and always terminates.
char* tovKernelStrncpy(char* dst, const char* src, size_t n) {
  if (dst == nullptr || n == 0) return dst;
  src = OrEmpty(src);
  const size_t length = BoundedLength(src, n - 1);
  std::memcpy(dst, src, length);
  std::memset(dst + length, 0, n - length);
  return dst;
}

// Appends at most n characters of src, then a terminator.
char* tovKernelStrncat(char* dst, const char* src, size_t n) {
  if (dst == nullptr) return dst;
  src = OrEmpty(src);
  const size_t start = std::strlen(dst);
  const size_t length = BoundedLength(src, n);
  std::memcpy(dst + start, src, length);
  dst[start + length] = '\0';
  return dst;
}

// Answers the length of src; a result of size or more means it was cut.
size_t tovKernelStrlcpy(char* dst, const char* src, size_t size) {
  src = OrEmpty(src);
  const size_t length = std::strlen(src);
  if (dst == nullptr || size == 0) return length;
  const size_t copied = length < size ? length : size - 1;
  std::memcpy(dst, src, copied);
  dst[copied] = '\0';
  return length;
}

// Answers the length the whole string would have; a destination that is not
// terminated within size is left untouched.
size_t tovKernelStrlcat(char* dst, const char* src, size_t size) {
  src = OrEmpty(src);
  const size_t length = std::strlen(src);
  if (dst == nullptr) return length;
  const size_t start = BoundedLength(dst, size);
  if (start == size) return size + length;
  const size_t room = size - start - 1;
  const size_t copied = length < room ? length : room;
  std::memcpy(dst + start, src, copied);
  dst[start + copied] = '\0';
  return start + length;
}

int tovKernelVsnprintf(char* dst, size_t size, const char* format, va_list args) {
  if (format == nullptr) {
    if (dst != nullptr && size > 0) dst[0] = '\0';
    return 0;
  }
  if (dst == nullptr) size = 0;
  return std::vsnprintf(dst, size, format, args);
}

long tovKernelStrtol(const char* text, char** end, int base) {
  if (text == nullptr) {
    if (end != nullptr) *end = nullptr;
    return 0;
  }
  return std::strtol(text, end, base);
}

uint32_t tovKernelCharClass(int c) {
  // Signed characters name the same bytes as their unsigned forms.
  if (c < -128 || c > 255) return 0;
  return ClassOf(c & 0xFF);
}
