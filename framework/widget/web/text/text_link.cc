#include "framework/widget/web/text/text_link.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel::widget {
namespace {

// Rows 2 to 8 are the platform's own application schemes.
constexpr const char* kSchemePrefixes[kTextUrlSchemeCount] = {
    "http://", "https://", "qdms:", "qdgm:", "qdvp:", "qdim:", "qdmp:", "qdtc:", "qdpr:"};

constexpr bool IsUrlCharacter(char16_t c) {
  return c == u'!' || (c >= u'#' && c <= u';') || c == u'=' || (c >= u'?' && c <= u'Z') ||
         c == u'_' || (c >= u'a' && c <= u'z') || c == u'~';
}

constexpr bool IsMailCharacter(char16_t c) {
  return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z') || c == u'_';
}

// A set of ASCII characters as 128 bits, so that the runs after a prefix and
// around an "@" cost one test per character; nothing at or above 128 is in it.
class AsciiSet {
 public:
  constexpr explicit AsciiSet(bool (*in)(char16_t)) {
    for (char16_t c = 0; c < 128; ++c) {
      if (in(c)) bits_[c >> 6] |= uint64_t{1} << (c & 63);
    }
  }
  bool Has(char16_t c) const { return c < 128 && ((bits_[c >> 6] >> (c & 63)) & 1) != 0; }

 private:
  uint64_t bits_[2] = {0, 0};
};

constexpr AsciiSet kUrlCharacters(IsUrlCharacter);
constexpr AsciiSet kMailCharacters(IsMailCharacter);

// The length of the prefix when it stands at text[i], else 0.
uint32_t PrefixAt(const char16_t* text, uint32_t length, uint32_t i, const char* prefix) {
  uint32_t n = 0;
  for (; prefix[n] != '\0'; ++n) {
    if (i + n >= length || text[i + n] != static_cast<char16_t>(prefix[n])) return 0;
  }
  return n;
}

// The first index at or after `i` whose unit is one of the `count` keys, or
// `length` when there is none. Only such a unit can start a link, so every
// other one is passed over eight at a time where the processor allows it.
uint32_t FindAnyOf(const char16_t* text, uint32_t length, uint32_t i, const char16_t* keys,
                   int32_t count) {
  if (i >= length) return length;
#if defined(__SSE2__)
  __m128i wanted[kTextUrlSchemeCount];
  for (int32_t k = 0; k < count; ++k) wanted[k] = _mm_set1_epi16(static_cast<int16_t>(keys[k]));
  for (; length - i >= 8; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hit = _mm_cmpeq_epi16(units, wanted[0]);
    for (int32_t k = 1; k < count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi16(units, wanted[k]));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<uint32_t>(std::countr_zero(mask)) / 2;
  }
#endif
  for (; i < length; ++i) {
    for (int32_t k = 0; k < count; ++k) {
      if (text[i] == keys[k]) return i;
    }
  }
  return length;
}

}  // namespace

const char* TextUrlSchemePrefix(int32_t row) {
  return row >= 0 && row < kTextUrlSchemeCount ? kSchemePrefixes[row] : nullptr;
}

bool FindNextUrlLink(const char16_t* text, uint32_t length, uint32_t from, uint16_t scheme_mask,
                     TextLinkMatch* match) {
  // The enabled rows in table order, and the distinct first characters of
  // their prefixes: a position holding none of those starts no link.
  int32_t rows[kTextUrlSchemeCount];
  int32_t count = 0;
  char16_t firsts[kTextUrlSchemeCount];
  int32_t first_count = 0;
  for (int32_t row = 0; row < kTextUrlSchemeCount; ++row) {
    if ((scheme_mask & (1u << row)) == 0) continue;
    rows[count++] = row;
    const auto first = static_cast<char16_t>(kSchemePrefixes[row][0]);
    int32_t k = 0;
    while (k < first_count && firsts[k] != first) ++k;
    if (k == first_count) firsts[first_count++] = first;
  }
  if (text == nullptr || count == 0) return false;
  for (uint32_t i = from; (i = FindAnyOf(text, length, i, firsts, first_count)) < length; ++i) {
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t prefix_length = PrefixAt(text, length, i, kSchemePrefixes[rows[k]]);
      if (prefix_length == 0) continue;
      uint32_t end = i + prefix_length;
      while (end < length && kUrlCharacters.Has(text[end])) ++end;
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
  constexpr char16_t kAt[] = {u'@'};
  const uint32_t i = FindAnyOf(text, length, from, kAt, 1);
  if (i >= length) return false;
  uint32_t start = i;
  while (start > 0 && kMailCharacters.Has(text[start - 1])) --start;
  uint32_t end = i + 1;
  while (end < length && kMailCharacters.Has(text[end])) ++end;
  match->start = start;
  match->length = end - start;
  match->scheme = 0;
  return true;
}

}  // namespace qel::widget
