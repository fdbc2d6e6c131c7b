/*
 * Splits the label text at its commas in one pass, filling the item list and both display texts as
 * it goes.
 */
#include "framework/widget/classes/directbar/directbar_label.h"

namespace qel::widget {

DirectbarLabel ParseDirectbarLabel(std::u16string_view text) {
  DirectbarLabel label;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t comma = text.find(u',', pos);
    if (comma == std::u16string_view::npos) break;
    if (comma == pos) {
      // The size so far is the index the next item will get, and only the first empty entry
      // records it: "A,,B" gives items A and B and marker_item 1.
      if (label.marker_item < 0) label.marker_item = static_cast<int32_t>(label.items.size());
      label.marker_text.push_back(kDirectbarMarkerChar);
      label.marker_text.push_back(u'\n');
    } else {
      const std::u16string_view entry = text.substr(pos, comma - pos);
      label.label_text.append(entry);
      label.label_text.push_back(u'\n');
      label.items.emplace_back(entry);
    }
    pos = comma + 1;
  }
  if (pos < text.size()) {
    const std::u16string_view rest = text.substr(pos);
    label.label_text.append(rest);
    label.items.emplace_back(rest);
  }
  return label;
}

}  // namespace qel::widget
