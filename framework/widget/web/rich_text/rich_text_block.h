// RichTextBlock: what one flow lays out, or one table: its placed items in
// order (owned), the largest x reached and its height.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/widget/web/rich_text/rich_text_placed.h"

namespace qel::widget {

struct RichTextBlock {
  RichTextBlock() = default;
  ~RichTextBlock() { Clear(); }
  RichTextBlock(const RichTextBlock&) = delete;
  RichTextBlock& operator=(const RichTextBlock&) = delete;

  void Clear() {
    for (RichTextPlacedItem* item : items) delete item;
    items.clear();
    width = 0.0f;
    height = 0.0f;
  }
  // Deletes the items from `count` on.
  void Truncate(size_t count) {
    while (items.size() > count) {
      delete items.back();
      items.pop_back();
    }
  }

  bool done = false;
  std::vector<RichTextPlacedItem*> items;
  float width = 0.0f;
  float height = 0.0f;
};

}  // namespace qel::widget
