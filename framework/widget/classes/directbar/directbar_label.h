// The direct bar's item list as its label text gives it: entries separated
// by commas, where an empty entry is no item but a marker that stands on the
// line of the item after it. The label shows the items one per line; the
// marker column shows one U+30FB line per empty entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel::widget {

inline constexpr char16_t kDirectbarMarkerChar = u'\u30FB';

struct DirectbarLabel {
  std::vector<std::u16string> items;
  // The items joined by line feeds; a trailing comma leaves a line feed at
  // the end.
  std::u16string label_text;
  std::u16string marker_text;
  // Index of the item the first empty entry marks; -1 without one.
  int32_t marker_item = -1;
};

DirectbarLabel ParseDirectbarLabel(std::u16string_view text);

}  // namespace qel::widget
