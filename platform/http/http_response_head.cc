#include "platform/http/http_response_head.h"

#include <cstring>
#include <limits>

#include "platform/http/tov_http.h"

namespace platform {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const char* a, size_t a_length, const char* b) {
  const size_t b_length = std::strlen(b);
  if (a_length != b_length) return false;
  for (size_t i = 0; i < a_length; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Calls `take` (name, name length, value, value length) for each header line
// of a head after its status line; the value starts after the blanks behind
// the colon and ends before the line's CR.
template <typename Take>
void ForEachHeader(const std::string& head, Take take) {
  size_t at = head.find('\n');
  while (at != std::string::npos && at + 1 < head.size()) {
    const size_t start = at + 1;
    size_t end = head.find('\n', start);
    if (end == std::string::npos) end = head.size();
    size_t line_end = end;
    if (line_end > start && head[line_end - 1] == '\r') --line_end;
    const size_t colon = head.find(':', start);
    if (colon != std::string::npos && colon < line_end) {
      size_t value = colon + 1;
      while (value < line_end && IsBlank(head[value])) ++value;
      take(head.data() + start, colon - start, head.data() + value, line_end - value);
    }
    at = end;
  }
}

// Calls `take` (element, length) for each comma-separated element of a
// value, blanks around it trimmed.
template <typename Take>
void ForEachElement(const char* value, size_t length, Take take) {
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < length && value[end] != ',') ++end;
    size_t first = start;
    size_t last = end;
    while (first < last && IsBlank(value[first])) ++first;
    while (last > first && IsBlank(value[last - 1])) --last;
    take(value + first, last - first);
    if (end == length) return;
    start = end + 1;
  }
}

// The decimal number of `length` digits, or -1 when it is none or does not
// fit a signed 64-bit count.
int64_t DecimalCount(const char* text, size_t length) {
  if (length == 0) return -1;
  int64_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    const int digit = text[i] - '0';
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

int32_t ResponseStatusCode(const std::string& head) {
  const size_t space = head.find(' ');
  if (space == std::string::npos || space + 4 > head.size()) return 0;
  int32_t code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (head[i] < '0' || head[i] > '9') return 0;
    code = code * 10 + (head[i] - '0');
  }
  return code;
}

bool HasResponseHeader(const std::string& head, const char* name) {
  bool found = false;
  ForEachHeader(head, [&](const char* n, size_t n_length, const char*, size_t) {
    if (EqualsNoCase(n, n_length, name)) found = true;
  });
  return found;
}

int32_t ReadBodyFraming(const std::string& head, HttpBodyFraming* framing) {
  bool coded = false;
  bool chunked = false;
  bool broken = false;
  int64_t length = -1;
  ForEachHeader(head, [&](const char* n, size_t n_length, const char* v, size_t v_length) {
    if (EqualsNoCase(n, n_length, "Transfer-Encoding")) {
      coded = true;
      // Chunks, wherever the list names them: libcurl reads them so.
      ForEachElement(v, v_length, [&](const char* element, size_t element_length) {
        if (EqualsNoCase(element, element_length, "chunked")) chunked = true;
      });
      return;
    }
    if (!EqualsNoCase(n, n_length, "Content-Length")) return;
    ForEachElement(v, v_length, [&](const char* element, size_t element_length) {
      const int64_t value = DecimalCount(element, element_length);
      if (value < 0 || (length >= 0 && value != length)) broken = true;
      length = value;
    });
  });
  if (broken) return kTovHttpErrorProtocol;
  framing->chunked = chunked;
  framing->length = coded ? -1 : length;
  return kTovHttpOk;
}

}  // namespace platform
