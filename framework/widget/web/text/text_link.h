// Links found in a text widget's string: web addresses that begin with an
// enabled scheme prefix, and mail addresses around an "@".
//
// The scanners are pure functions over UTF-16 text, so that the widget, the
// fuzz target and the benchmark share them:
// - a URL starts where one of the enabled prefixes matches exactly (case
//   matters; prefixes are tried in table order) and runs over the prefix
//   and then over "!", "#" to ";", "=", "?" to "Z", "_", "a" to "z" and
//   "~"; any other character ends it;
// - a mail address is every "@" together with the run of "-", ".", digits,
//   ASCII letters and "_" on either side of it (a lone "@" is one
//   character long).
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

enum TextLinkKind : uint16_t { kTextLinkUrl = 1, kTextLinkMail = 2 };

// Rows of the URL scheme table; bit i of a scheme mask enables row i.
inline constexpr int32_t kTextUrlSchemeCount = 9;
// "http://" and "https://".
inline constexpr uint16_t kTextDefaultUrlSchemes = 3;

// One detected link; the widget owns its links and keeps them newest
// first.
struct TextLink : GlobalHeapObject {
  virtual ~TextLink() = default;
  uint32_t start = 0;   // first character, in 16-bit units
  uint32_t length = 0;  // characters
  uint16_t kind = 0;    // TextLinkKind
  uint16_t scheme = 0;  // a URL's scheme bit (1 << row); 0 for a mail address
  TextLink* previous = nullptr;
  TextLink* next = nullptr;
};

// The prefix of a row ("http://", ...); null outside the table.
const char* TextUrlSchemePrefix(int32_t row);

struct TextLinkMatch {
  uint32_t start = 0;
  uint32_t length = 0;
  uint16_t scheme = 0;
};

// The next URL at or after `from`: true with the match filled, false when
// none is left. A match's end is where the next search continues.
bool FindNextUrlLink(const char16_t* text, uint32_t length, uint32_t from, uint16_t scheme_mask,
                     TextLinkMatch* match);
// The next mail address whose "@" lies at or after `from`.
bool FindNextMailLink(const char16_t* text, uint32_t length, uint32_t from, TextLinkMatch* match);

}  // namespace qel::widget
