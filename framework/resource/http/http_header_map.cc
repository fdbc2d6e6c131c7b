#include "framework/resource/http/http_header_map.h"

#include <cstring>
#include <string_view>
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

bool HttpHeaderMap::NameLess::Less(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = LowerAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = LowerAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

HttpHeaderMap::Values* HttpHeaderMap::ListOf(const char* name, uint32_t length) {
  const auto it = entries_.find(std::string_view(name, length));
  if (it != entries_.end()) return &it->second;
  String key(name, length);
  if (key.Length() != length) return nullptr;
  return &entries_.emplace(std::move(key), Values()).first->second;
}

bool HttpHeaderMap::Append(Values* list, const char* value, uint32_t length) {
  const String copy(value, length);
  if (copy.Length() != length || !list->PushBack(copy)) return false;
  // The array stores a copy of the copy, which may have found no room too.
  if ((*list)[list->Count() - 1].Length() == length) return true;
  (void)list->Resize(list->Count() - 1);
  return false;
}

bool HttpHeaderMap::CopyFrom(const HttpHeaderMap& other) {
  if (&other == this) return true;
  Clear();
  for (const auto& [name, values] : other.entries_) {
    for (const String& value : values) {
      if (!AddValue(name.CStr(), name.Length(), value.CStr(), value.Length(), false)) {
        Clear();
        return false;
      }
    }
  }
  return true;
}

bool HttpHeaderMap::AddValue(const char* name, uint32_t name_length, const char* value,
                             uint32_t value_length, bool replace) {
  Values* list = ListOf(name, name_length);
  if (list == nullptr) return false;
  if (replace && !list->Resize(0)) return false;
  if (Append(list, value, value_length)) return true;
  // A name left without values leaves the map.
  if (list->IsEmpty()) entries_.erase(entries_.find(std::string_view(name, name_length)));
  return false;
}

bool HttpHeaderMap::Set(const char* name, const char* value, bool replace) {
  if (name == nullptr) return false;
  const size_t name_length = std::strlen(name);
  const size_t value_length = value != nullptr ? std::strlen(value) : 0;
  if (name_length >= UINT32_MAX || value_length >= UINT32_MAX) return false;
  return AddValue(name, static_cast<uint32_t>(name_length), value,
                  static_cast<uint32_t>(value_length), replace);
}

bool HttpHeaderMap::Remove(const char* name) {
  if (name == nullptr) return false;
  const auto it = entries_.find(std::string_view(name));
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

const char* HttpHeaderMap::Get(const char* name, int32_t index) const {
  if (name == nullptr || index < 0) return nullptr;
  const auto it = entries_.find(std::string_view(name));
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

uint32_t HttpHeaderMap::NameLength(const char* text, uint32_t length) {
  if (text == nullptr || length < 2) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint32_t colon = 0;
  for (; colon < length && bytes[colon] != ':'; ++colon) {
    // Names are tokens: no white space, no control characters, ASCII only.
    if (bytes[colon] <= ' ' || bytes[colon] >= 127) return 0;
  }
  return colon == length ? 0 : colon;
}

bool HttpHeaderMap::IsHeaderLine(const char* text, uint32_t length) {
  return NameLength(text, length) != 0;
}

bool HttpHeaderMap::AddLine(const char* text, uint32_t length) {
  const uint32_t colon = NameLength(text, length);
  if (colon == 0) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint32_t value = colon + 1;
  while (value < length && IsWhiteSpace(bytes[value])) ++value;
  return AddValue(text, colon, text + value, length - value, false);
}

int32_t HttpHeaderMap::Parse(const char* block, uint32_t length) {
  Clear();
  if (block == nullptr) return 0;
  int32_t added = 0;
  // One line of the block: true unless it is a header line without room.
  const auto take = [this, &added](const char* line, uint32_t n) {
    if (AddLine(line, n)) {
      ++added;
      return true;
    }
    return !IsHeaderLine(line, n);
  };
  uint32_t start = 0;
  bool whole = true;
  for (uint32_t at = 0; whole && at + 1 < length; ++at) {
    if (block[at] != '\r' || block[at + 1] != '\n') continue;
    if (at + 2 < length && (block[at + 2] == ' ' || block[at + 2] == '\t')) continue;
    if (at > start) whole = take(block + start, at - start);
    start = at + 2;
    ++at;
  }
  if (whole && start < length) whole = take(block + start, length - start);
  if (whole) return added;
  Clear();
  return kFileNoMemory;
}

}  // namespace qel
