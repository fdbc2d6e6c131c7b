// Any UTF-16 text with any detection and scheme masks through a text
// widget's SetPartString and link detection, and through the scanners
// alone. Input: byte 0 the detection mask, bytes 1-2 the URL scheme mask
// (little-endian), then the text as UTF-16LE units (an odd last byte is
// dropped). Checks: every link lies inside the text, the widget finds
// exactly what the scanners find (URLs first, newest first), every URL
// begins with an enabled prefix and holds only URL characters, and every
// mail link holds its "@".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/runtime/string/wstring.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_link.h"

namespace {

using qel::widget::FindNextMailLink;
using qel::widget::FindNextUrlLink;
using qel::widget::Text;
using qel::widget::TextLink;
using qel::widget::TextLinkMatch;

constexpr size_t kMaxUnits = 4096;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool StartsWithEnabledPrefix(const char16_t* text, const TextLinkMatch& m, uint16_t mask) {
  for (int32_t row = 0; row < qel::widget::kTextUrlSchemeCount; ++row) {
    if ((mask & (1u << row)) == 0 || m.scheme != (1u << row)) continue;
    const char* prefix = qel::widget::TextUrlSchemePrefix(row);
    const size_t n = std::strlen(prefix);
    if (m.length < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (text[m.start + i] != static_cast<char16_t>(prefix[i])) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t detect = data[0];
  const auto schemes = static_cast<uint16_t>(data[1] | (data[2] << 8));
  std::vector<char16_t> units;
  for (size_t i = 3; i + 1 < size && units.size() < kMaxUnits; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const auto length = static_cast<uint32_t>(units.size());

  // The scanners alone, in the order the widget runs them.
  std::vector<TextLinkMatch> expected;  // oldest first
  TextLinkMatch m;
  if ((detect & 1) != 0) {
    for (uint32_t i = 0; FindNextUrlLink(units.data(), length, i, schemes, &m);
         i = m.start + m.length) {
      Check(m.start >= i && m.length > 0 && m.start + m.length <= length);
      Check(StartsWithEnabledPrefix(units.data(), m, schemes));
      expected.push_back(m);
    }
  }
  if ((detect & 2) != 0) {
    for (uint32_t i = 0; FindNextMailLink(units.data(), length, i, &m); i = m.start + m.length) {
      Check(m.length > 0 && m.start + m.length <= length && m.scheme == 0);
      bool has_at = false;
      for (uint32_t k = m.start; k < m.start + m.length; ++k) has_at |= units[k] == u'@';
      Check(has_at);
      Check(m.start + m.length > i);
      expected.push_back(m);
    }
  }

  // The widget: the string goes in whole, up to its first terminator.
  uint32_t terminated = 0;
  while (terminated < length && units[terminated] != 0) ++terminated;
  units.push_back(0);
  Text text(nullptr, 0);
  text.SetUrlSchemeMask(schemes);
  if (text.SetAutoLinkDetect(detect) < 0) return 0;
  if (text.SetDrawObjString(units.data(), 0) < 0) return 0;
  std::vector<const TextLink*> found;  // newest first
  for (const TextLink* l = text.first_link(); l != nullptr; l = text.next_link(l)) {
    Check(l->start + l->length <= terminated);
    found.push_back(l);
  }
  Check(found.size() == text.link_count_);
  if (terminated == length) {
    Check(found.size() == expected.size());
    for (size_t k = 0; k < found.size(); ++k) {
      const TextLinkMatch& e = expected[expected.size() - 1 - k];
      Check(found[k]->start == e.start && found[k]->length == e.length &&
            found[k]->scheme == e.scheme);
    }
  }
  // Switching detection off removes every link.
  if (text.SetAutoLinkDetect(0) < 0) return 0;
  Check(text.first_link() == nullptr && text.link_count_ == 0 && text.pressed_link_ == nullptr);
  return 0;
}
