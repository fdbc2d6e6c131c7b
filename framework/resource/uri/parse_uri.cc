/*
 * Splits a URI string into scheme, user, password, host, port, path, query and fragment in one
 * left-to-right pass. ParseUri moves a cursor over the text and notes where each part starts and
 * how long it is, without copying anything yet. A path that begins with "/" then goes through
 * NormalisePath into a temporary heap block. Last, PartWriter lays the seven strings one after
 * another in the caller's buffer, or just adds up their sizes when there is nothing to fill. A
 * caller can therefore measure first, then call again with a buffer of that size.
 */
#include "framework/resource/uri/parse_uri.h"

#include <cstring>

#include "framework/resource/uri/uri_result.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {
namespace {

constexpr uint32_t kMaxSchemeScan = 32;
constexpr uint32_t kMaxPortDigits = 5;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSchemeChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool IsHostChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '.' || c == '-'; }
bool IsUserChar(char c) {
  // strchr also finds the terminating NUL of its set, so without the first test the user scan
  // would run past the end of the text.
  return c != '\0' && (IsAlpha(c) || IsDigit(c) || std::strchr("-_.!~*'()%;:&=+$,", c) != nullptr);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `scheme` begins with `name` (upper case), whatever its case.
bool SchemeBeginsWith(const char* scheme, uint32_t length, const char* name) {
  const size_t n = std::strlen(name);
  if (length < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Upper(scheme[i]) != name[i]) return false;
  }
  return true;
}

// Copies parts into the buffer (or only counts them), each with its NUL.
class PartWriter {
 public:
  PartWriter(char* buffer, uint32_t size) : buffer_(buffer), size_(size) {}

  // The copy's address ("" while only measuring), or null when it does not
  // fit.
  const char* Put(const char* bytes, uint64_t length) {
    // Empty parts still cost one byte for their NUL.
    const uint64_t need = length + 1;
    if (buffer_ == nullptr) {
      used_ += need;
      return "";
    }
    // used_ grows only after this test has passed, so it never exceeds size_ and the subtraction
    // cannot wrap.
    if (need > size_ - used_) return nullptr;
    char* at = buffer_ + used_;
    if (length != 0) std::memcpy(at, bytes, length);
    at[length] = '\0';
    used_ += need;
    return at;
  }
  uint64_t Used() const { return used_; }

 private:
  char* buffer_;
  uint64_t size_;
  uint64_t used_ = 0;
};

// Writes `path` (of `length` bytes, beginning with "/") without its "./" and
// "../" segments into `out`, which has room for `length` bytes; answers the
// bytes written.
uint64_t NormalisePath(const char* path, uint64_t length, char* out) {
  uint64_t written = 1;
  out[0] = '/';
  uint64_t at = 1;
  while (at < length) {
    const uint64_t left = length - at;
    // at is at the start of a segment on every turn, so a name that merely ends in dots, as in
    // "/a../b", is not taken for a step up.
    if (left >= 3 && std::memcmp(path + at, "../", 3) == 0) {
      // Back to the '/' before the last segment; nothing happens at the root.
      if (written > 1) {
        // Drops the trailing '/' first, or the loop below would stop at once. For "/a/b/../c", out
        // holds "/a/b/" (5 bytes), shrinks to "/a/" (3), and the result is "/a/c".
        --written;
        while (written > 0 && out[written - 1] != '/') --written;
      }
      at += 3;
      continue;
    }
    if (left >= 2 && std::memcmp(path + at, "./", 2) == 0) {
      at += 2;
      continue;
    }
    const void* slash = std::memchr(path + at, '/', left);
    // The end includes the slash, so out ends in '/' whenever another segment follows; the step
    // back relies on that.
    const uint64_t end =
        slash != nullptr ? static_cast<uint64_t>(static_cast<const char*>(slash) - path) + 1
                         : length;
    std::memcpy(out + written, path + at, end - at);
    written += end - at;
    at = end;
  }
  return written;
}

}  // namespace

int32_t ParseUri(UriParts* parts, const char* text, char* buffer, uint32_t* out_size,
                 uint32_t buffer_size) {
  if (text == nullptr) return kUriOk;
  const bool filling = parts != nullptr && buffer != nullptr;
  if (!filling && out_size == nullptr) return kUriErrorNoOutput;
  // Clears the caller's parts early; they are filled only after all seven strings fit, so a
  // failure leaves them empty rather than half set.
  if (filling) *parts = UriParts{};
  UriParts made;
  PartWriter writer(filling ? buffer : nullptr, filling ? buffer_size : 0);
  const char* p = text;

  // Scheme.
  uint32_t run = 0;
  while (run < kMaxSchemeScan && IsSchemeChar(p[run])) ++run;
  // The scan stops after 32 characters, so a longer run finds no ':' here and counts as no scheme.
  // The cursor then stays put and the same characters are read again as user or host.
  const bool has_scheme = run != 0 && !IsDigit(p[0]) && p[run] == ':';
  const char* scheme = p;
  const uint32_t scheme_length = has_scheme ? run : 0;
  if (has_scheme) p += run + 1;

  // Authority marker.
  made.opaque = 1;
  if (has_scheme && p[0] == '/' && p[1] == '/') {
    p += 2;
    made.opaque = 0;
  }

  // User and password, when an '@' ends the run.
  const char* user = p;
  uint64_t user_length = 0;
  const char* password = p;
  uint64_t password_length = 0;
  {
    const char* q = p;
    const char* colon = nullptr;
    while (IsUserChar(*q)) {
      // Only the first colon splits: "a:b:c@h" gives user "a" and password "b:c".
      if (*q == ':' && colon == nullptr) colon = q;
      ++q;
    }
    if (*q == '@') {
      if (colon != nullptr) {
        user_length = static_cast<uint64_t>(colon - p);
        password = colon + 1;
        password_length = static_cast<uint64_t>(q - password);
      } else {
        user_length = static_cast<uint64_t>(q - p);
      }
      p = q + 1;
    }
  }

  // Host.
  const char* host = p;
  uint64_t host_length = 0;
  // Text such as "./a" gets an empty host and stays whole for the path.
  if (*p != '.') {
    while (IsHostChar(p[host_length])) ++host_length;
  }
  p += host_length;

  // Port.
  bool port_given = false;
  if (*p == ':') {
    ++p;
    uint32_t digits = 0;
    uint32_t value = 0;
    // Five digits reach at most 99999, so value cannot overflow before the range test.
    while (digits < kMaxPortDigits && IsDigit(p[digits])) {
      value = value * 10 + static_cast<uint32_t>(p[digits] - '0');
      ++digits;
    }
    if (digits != 0 && value <= 65535 && (p[digits] == '/' || p[digits] == '\0')) {
      made.port = static_cast<uint16_t>(value);
      port_given = true;
      p += digits;
    }
  }
  if (!port_given) {
    // HTTPS has to be tried before HTTP, because the test compares prefixes and "https" begins
    // with both.
    if (SchemeBeginsWith(scheme, scheme_length, "HTTPS")) {
      made.port = 443;
    } else if (SchemeBeginsWith(scheme, scheme_length, "HTTP") ||
               SchemeBeginsWith(scheme, scheme_length, "TTP")) {
      made.port = 80;
    }
  }

  // Path, query, fragment.
  const char* path = p;
  const uint64_t path_length = std::strcspn(path, "?#");
  p += path_length;
  const char* query = p;
  // The query keeps its leading '?' and the fragment its '#'.
  const uint64_t query_length = *p == '?' ? std::strcspn(p, "#") : 0;
  p += query_length;
  const char* fragment = p;
  const uint64_t fragment_length = std::strlen(p);

  // A normalised path is never longer than the path.
  char* normal = nullptr;
  uint64_t normal_length = path_length;
  if (path_length != 0 && path[0] == '/') {
    normal = static_cast<char*>(GlobalAlloc(path_length));
    if (normal == nullptr) return kUriErrorBufferTooSmall;
    normal_length = NormalisePath(path, path_length, normal);
  }
  const char* path_bytes = normal != nullptr ? normal : path;

  const char* put[7] = {};
  const char* sources[7] = {scheme, user, password, host, path_bytes, query, fragment};
  const uint64_t lengths[7] = {scheme_length, user_length,  password_length, host_length,
                               normal_length, query_length, fragment_length};
  int32_t result = kUriOk;
  for (int i = 0; i < 7; ++i) {
    put[i] = writer.Put(sources[i], lengths[i]);
    if (put[i] == nullptr) {
      result = kUriErrorBufferTooSmall;
      break;
    }
  }
  // The writer has already copied the path, so no part points into this block, and freeing it here
  // covers both success and failure.
  GlobalFree(normal);
  if (result != kUriOk) return result;
  if (filling) {
    made.scheme = put[0];
    made.user = put[1];
    made.password = put[2];
    made.host = put[3];
    made.path = put[4];
    made.query = put[5];
    made.fragment = put[6];
    *parts = made;
  }
  if (out_size != nullptr) *out_size = static_cast<uint32_t>(writer.Used());
  return kUriOk;
}

}  // namespace qel
