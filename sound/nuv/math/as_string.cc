/*
 * Copying, zeroing, joining, exact comparison and formatting go to the platform kernel's helpers,
 * while searching, case folding, number parsing and field splitting are plain loops here. Nothing
 * is kept between calls. AsSplitField answers where the next field starts, so a caller walks a
 * list by feeding each answer back in until it points at the terminating 0.
 */
#include "sound/nuv/math/as_string.h"

#include "platform/kernel/tov_kernel.h"

namespace nuv {
namespace {

constexpr size_t kCaseCompareLength = 128;

// The 0 that ends the blank set stops the loop before it is compared, so a 0 character never
// counts as blank.
bool IsBlank(char c, const char* blanks) {
  for (const char* b = blanks; *b != '\0'; ++b) {
    if (*b == c) return true;
  }
  return false;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const char* SkipSpaces(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

void* AsMemcpy(void* dst, const void* src, size_t n) { return tovKernelMemcpy(dst, src, n); }

void AsMemzero(void* dst, size_t n) { tovKernelMemset(dst, 0, n); }

size_t AsStrlcpy(char* dst, const char* src, size_t size) {
  return tovKernelStrlcpy(dst, src, size);
}

size_t AsStrlcat(char* dst, const char* src, size_t size) {
  return tovKernelStrlcat(dst, src, size);
}

int AsStrcmp(const char* a, const char* b) { return tovKernelStrcmp(a, b); }

int AsVsnprintf(char* dst, size_t size, const char* format, va_list args) {
  // Leaving here also keeps size - 1 from wrapping to a huge value when size is 0.
  if (dst == nullptr || size == 0) return 0;
  const int written = tovKernelVsnprintf(dst, size - 1, format, args);
  dst[size - 1] = '\0';
  return written;
}

int AsSnprintf(char* dst, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = AsVsnprintf(dst, size, format, args);
  va_end(args);
  return written;
}

size_t AsStrlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

const char* AsStrchr(const char* text, char c) {
  for (;; ++text) {
    // The match is tested before the end, so searching for 0 finds the terminator rather than
    // giving null.
    if (*text == c) return text;
    if (*text == '\0') return nullptr;
  }
}

char* AsStrlower(char* text, size_t n) {
  for (size_t i = 0; i < n && text[i] != '\0'; ++i) text[i] = Lower(text[i]);
  return text;
}

// Folds bounded copies, so the inputs stay untouched; strings that agree in their first 128
// characters compare equal.
int AsStrcasecmp(const char* a, const char* b) {
  char left[kCaseCompareLength + 1];
  char right[kCaseCompareLength + 1];
  AsStrlcpy(left, a, sizeof(left));
  AsStrlcpy(right, b, sizeof(right));
  AsStrlower(left, kCaseCompareLength);
  AsStrlower(right, kCaseCompareLength);
  return AsStrcmp(left, right);
}

int32_t AsAtoi(const char* text) {
  const char* p = SkipSpaces(text);
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // Unsigned, so that overflow has a defined result: 4294967297 gives 1, and "-5" becomes 0u - 5,
  // which converts to -5.
  uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p++ - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

float AsAtof(const char* text) {
  const char* p = SkipSpaces(text);
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  double value = 0.0;
  while (*p >= '0' && *p <= '9') value = value * 10.0 + (*p++ - '0');
  if (*p == '.') {
    ++p;
    double scale = 0.1;
    while (*p >= '0' && *p <= '9') {
      value += (*p++ - '0') * scale;
      scale *= 0.1;
    }
  }
  return static_cast<float>(negative ? -value : value);
}

const char* AsSplitField(const char* text, char* buffer, size_t size, char delimiter,
                         const char* blanks) {
  const char* p = text;
  while (*p != '\0' && IsBlank(*p, blanks)) ++p;
  const char* start = p;
  while (*p != '\0' && *p != delimiter) ++p;
  const char* end = p;
  while (end > start && IsBlank(end[-1], blanks)) --end;
  // A null or zero-sized buffer skips the copy but still steps past the field. Long fields are
  // cut: with size 4, "abcdef" stores "abc".
  if (buffer != nullptr && size > 0) {
    size_t length = static_cast<size_t>(end - start);
    if (length > size - 1) length = size - 1;
    for (size_t i = 0; i < length; ++i) buffer[i] = start[i];
    buffer[length] = '\0';
  }
  return *p != '\0' && *p == delimiter ? p + 1 : p;
}

}  // namespace nuv
