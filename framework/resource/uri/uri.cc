/*
 * Keeps a URI's text together with its parsed parts, which are pointers into one heap buffer the
 * object owns. The constructors and assignments here go through SetText, which resets the old
 * state, measures, allocates, parses, and sets parsed_ last. GetComponent checks that flag before
 * it touches a part, while ExtractPart works on bare text and needs no parse.
 */
#include "framework/resource/uri/uri.h"

#include <cstring>

#include "framework/resource/uri/uri_result.h"
#include "framework/runtime/string/string_conv.h"

namespace qel {
namespace {

String Joined(std::initializer_list<const char*> pieces) {
  String out;
  for (const char* piece : pieces) {
    if (out.Insert(out.Length(), piece, static_cast<uint32_t>(std::strlen(piece))) != 0) {
      return String();
    }
  }
  return out;
}

}  // namespace

const char* UriResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define QEL_URI_RESULT_NAME(name, value) \
  case value:                            \
    return #name;
    QEL_URI_RESULTS(QEL_URI_RESULT_NAME)
#undef QEL_URI_RESULT_NAME
  }
  return nullptr;
}

Uri::Uri(const String& text) { SetText(text); }

Uri::Uri(const WString& text) {
  String narrow;
  static_cast<void>(WStringToString(text, &narrow));
  SetText(narrow);
}

// Parses the text again instead of copying parts_, whose pointers lead into the other object's
// buffer_.
Uri::Uri(const Uri& other) : GlobalHeapObject() { SetText(other.text_.ToString()); }

Uri& Uri::operator=(const Uri& other) {
  if (this != &other) Assign(other);
  return *this;
}

Uri::~Uri() { FreeBuffer(); }

void Uri::Assign(const String& text) { SetText(text); }

void Uri::Assign(const Uri& other) {
  if (this == &other) return;
  SetText(other.text_.ToString());
}

void Uri::FreeBuffer() {
  GlobalFree(buffer_);
  buffer_ = nullptr;
}

void Uri::SetText(const String& text) {
  // Copied first: `text` may be this URI's own text.
  const String kept(text);
  // Reset first, so that every early return below leaves the URI unparsed.
  parsed_ = 0;
  parts_ = UriParts{};
  text_ = DualString();
  if (kept.IsEmpty()) return;
  text_ = DualString(kept);
  uint32_t needed = 0;
  if (ParseUri(nullptr, kept.CStr(), nullptr, &needed, 0) != kUriOk) return;
  FreeBuffer();
  char* buffer = static_cast<char*>(GlobalAlloc(needed != 0 ? needed : 1));
  if (buffer == nullptr) return;
  // Filled as a local record, so a failed parse cannot leave parts_ pointing into the freed
  // buffer.
  UriParts parts;
  if (ParseUri(&parts, kept.CStr(), buffer, &needed, needed) != kUriOk) {
    GlobalFree(buffer);
    return;
  }
  buffer_ = buffer;
  parts_ = parts;
  parsed_ = 1;
}

String Uri::GetComponent(int32_t code) const {
  // Until a parse succeeds the part pointers are null, so host[0] below must not be reached.
  if (parsed_ == 0) return String();
  switch (code) {
    case kSchemeAndHost:
      return parts_.host[0] != '\0' ? Joined({parts_.scheme, "://", parts_.host})
                                    : Joined({parts_.scheme, "://", "/"});
    case kHost:
      return String(parts_.host);
    case kPassword:
      return String(parts_.password);
    case kPath:
    case kPathAgain:
      return String(parts_.path);
    case kUser:
      return String(parts_.user);
    case kScheme:
      return String(parts_.scheme);
    default:
      return String();
  }
}

String Uri::ExtractPart(const String& text, int32_t row) {
  // Three characters a row: where the part starts, then where it is cut.
  static constexpr char kRows[12] = {';', '#', '?', '#', ';', '?', '?', ';', '#', '/', ';', '\0'};
  if (row < 0 || row > 3 || text.IsEmpty()) return String();
  const char* start = std::strchr(text.CStr(), kRows[3 * row]);
  if (start == nullptr) return String();
  size_t length = std::strlen(start);
  // The second cut searches only what the first one left, so the earlier delimiter wins. Row 2 on
  // "/a?b;c#d" starts at "?b;c#d"; ";" cuts the length from 6 to 2, "#" is then not found, and the
  // result is "?b".
  for (int i = 1; i < 3; ++i) {
    const char cut = kRows[3 * row + i];
    if (cut == '\0') continue;
    const void* at = std::memchr(start, cut, length);
    if (at != nullptr) length = static_cast<size_t>(static_cast<const char*>(at) - start);
  }
  return String(start, static_cast<uint32_t>(length));
}

}  // namespace qel
