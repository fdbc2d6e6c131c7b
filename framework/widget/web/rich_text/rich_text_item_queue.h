// RichTextItemQueue: the items the parser has made and the layout has not
// taken yet, in blocks of 256 pointers chained from the first block to the
// last; the last block fills up to its fill index. The queue owns the items.
#pragma once

#include <cstdint>

#include "framework/widget/web/rich_text/rich_text_item.h"

namespace qel::widget {

inline constexpr int32_t kRichTextQueueBlockItems = 256;

class RichTextItemQueue {
 public:
  RichTextItemQueue() = default;
  ~RichTextItemQueue() { Clear(); }
  RichTextItemQueue(const RichTextItemQueue&) = delete;
  RichTextItemQueue& operator=(const RichTextItemQueue&) = delete;

  // Takes the item over. False (and the item deleted) when no block can be
  // allocated for it, so that nothing leaks.
  bool PushBack(RichTextItem* item);
  // Deletes every item from the first entry of the first block to the fill
  // index of the last, then frees the blocks from the last back to the
  // first; the queue is then empty (no blocks, index 0).
  void Clear();

  // Takes every block and item of `other` over; what this queue held is
  // cleared first and `other` is left empty.
  void Adopt(RichTextItemQueue* other);

  uint32_t Count() const { return count_; }
  // The item at a position from the front; null outside [0, count).
  RichTextItem* At(uint32_t position) const;
  bool HasBlocks() const { return first_ != nullptr; }
  // Every item from the front, in order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Block* block = first_; block != nullptr; block = block->next) {
      const int32_t used = block == last_ ? fill_ : kRichTextQueueBlockItems;
      for (int32_t i = 0; i < used; ++i) visit(block->items[i]);
    }
  }

 private:
  struct Block {
    Block* previous;  // towards the first block
    Block* next;
    RichTextItem* items[kRichTextQueueBlockItems];
  };

  Block* first_ = nullptr;
  Block* last_ = nullptr;
  int32_t fill_ = 0;  // entries used in the last block
  uint32_t count_ = 0;
};

}  // namespace qel::widget
