#include "framework/widget/web/text/text_link.h"

namespace qel::widget {
namespace {

// Rows 2 to 8 are the platform's own application schemes.
constexpr const char* kSchemePrefixes[kTextUrlSchemeCount] = {
    "http://", "https://", "qdms:", "qdgm:", "qdvp:", "qdim:", "qdmp:", "qdtc:", "qdpr:"};

bool IsUrlCharacter(char16_t c) {
  return c == u'!' || (c >= u'#' && c <= u';') || c == u'=' || (c >= u'?' && c <= u'Z') ||
         c == u'_' || (c >= u'a' && c <= u'z') || c == u'~';
}

bool IsMailCharacter(char16_t c) {
  return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z') || c == u'_';
}

// The length of the prefix when it stands at text[i], else 0.
uint32_t PrefixAt(const char16_t* text, uint32_t length, uint32_t i, const char* prefix) {
  uint32_t n = 0;
  for (; prefix[n] != '\0'; ++n) {
    if (i + n >= length || text[i + n] != static_cast<char16_t>(prefix[n])) return 0;
  }
  return n;
}

}  // namespace

const char* TextUrlSchemePrefix(int32_t row) {
  return row >= 0 && row < kTextUrlSchemeCount ? kSchemePrefixes[row] : nullptr;
}

bool FindNextUrlLink(const char16_t* text, uint32_t length, uint32_t from, uint16_t scheme_mask,
                     TextLinkMatch* match) {
  // The enabled rows in table order, with their first characters, so that
  // most positions are turned down by one comparison per row.
  int32_t rows[kTextUrlSchemeCount];
  int32_t count = 0;
  for (int32_t row = 0; row < kTextUrlSchemeCount; ++row) {
    if ((scheme_mask & (1u << row)) != 0) rows[count++] = row;
  }
  if (text == nullptr || count == 0) return false;
  for (uint32_t i = from; i < length; ++i) {
    const char16_t c = text[i];
    for (int32_t k = 0; k < count; ++k) {
      const char* prefix = kSchemePrefixes[rows[k]];
      if (c != static_cast<char16_t>(prefix[0])) continue;
      const uint32_t prefix_length = PrefixAt(text, length, i, prefix);
      if (prefix_length == 0) continue;
      uint32_t end = i + prefix_length;
      while (end < length && IsUrlCharacter(text[end])) ++end;
      match->start = i;
      match->length = end - i;
      match->scheme = static_cast<uint16_t>(1u << rows[k]);
      return true;
    }
  }
  return false;
}

bool FindNextMailLink(const char16_t* text, uint32_t length, uint32_t from, TextLinkMatch* match) {
  if (text == nullptr) return false;
  for (uint32_t i = from; i < length; ++i) {
    if (text[i] != u'@') continue;
    uint32_t start = i;
    while (start > 0 && IsMailCharacter(text[start - 1])) --start;
    uint32_t end = i + 1;
    while (end < length && IsMailCharacter(text[end])) ++end;
    match->start = start;
    match->length = end - start;
    match->scheme = 0;
    return true;
  }
  return false;
}

}  // namespace qel::widget
