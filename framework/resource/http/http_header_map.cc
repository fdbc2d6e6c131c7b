#include "framework/resource/http/http_header_map.h"

#include <utility>

#include "framework/resource/file/file_result.h"

namespace qel {
namespace {

unsigned char LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsWhiteSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool HttpHeaderMap::NameLess::operator()(const String& a, const String& b) const {
  const uint32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
  for (uint32_t i = 0; i < n; ++i) {
    const unsigned char x = LowerAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = LowerAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.Length() < b.Length();
}

bool HttpHeaderMap::Set(const char* name, const char* value, bool replace) {
  if (name == nullptr) return false;
  const String key(name);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(key, Array<String>()).first;
  } else if (replace) {
    if (!it->second.Resize(0)) return false;
  }
  return it->second.PushBack(String(value));
}

bool HttpHeaderMap::Remove(const char* name) {
  if (name == nullptr) return false;
  return entries_.erase(String(name)) != 0;
}

const char* HttpHeaderMap::Get(const char* name, int32_t index) const {
  if (name == nullptr || index < 0) return nullptr;
  const auto it = entries_.find(String(name));
  if (it == entries_.end() || index >= it->second.Count()) return nullptr;
  return it->second[index].CStr();
}

int32_t HttpHeaderMap::ForEach(HttpHeaderCallback callback, void* argument) const {
  if (callback == nullptr) return kFileInvalidArgument;
  for (const auto& [name, values] : entries_) {
    for (const String& value : values) {
      if (const int32_t rc = callback(name.CStr(), value.CStr(), argument); rc != 0) return rc;
    }
  }
  return 0;
}

bool HttpHeaderMap::AddLine(const char* text, uint32_t length) {
  if (text == nullptr || length < 2) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint32_t colon = 0;
  for (; colon < length && bytes[colon] != ':'; ++colon) {
    // Names are tokens: no white space, no control characters, ASCII only.
    if (bytes[colon] <= ' ' || bytes[colon] >= 127) return false;
  }
  if (colon == length || colon == 0) return false;
  uint32_t value = colon + 1;
  while (value < length && IsWhiteSpace(bytes[value])) ++value;
  const String name(text, colon);
  const String rest(text + value, length - value);
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(name, Array<String>()).first;
  return it->second.PushBack(rest);
}

int32_t HttpHeaderMap::Parse(const char* block, uint32_t length) {
  Clear();
  if (block == nullptr) return 0;
  int32_t added = 0;
  uint32_t start = 0;
  for (uint32_t at = 0; at + 1 < length; ++at) {
    if (block[at] != '\r' || block[at + 1] != '\n') continue;
    if (at + 2 < length && (block[at + 2] == ' ' || block[at + 2] == '\t')) continue;
    if (at > start && AddLine(block + start, at - start)) ++added;
    start = at + 2;
    ++at;
  }
  if (start < length && AddLine(block + start, length - start)) ++added;
  return added;
}

}  // namespace qel
