/*
 * Keeps owned items in a chain of fixed-size blocks. PushBack opens a block when the last is full,
 * and Adopt moves a whole chain between queues. Clear and At rely on every block before the last
 * being full.
 */
#include "framework/widget/web/rich_text/rich_text_item_queue.h"

#include <new>

#include "framework/runtime/string/string_alloc.h"

namespace qel::widget {

bool RichTextItemQueue::PushBack(RichTextItem* item) {
  if (item == nullptr) return false;
  // The 257th item opens the second block.
  if (last_ == nullptr || fill_ == kRichTextQueueBlockItems) {
    void* memory = BufferAlloc(sizeof(Block));
    if (memory == nullptr) {
      delete item;
      return false;
    }
    Block* block = ::new (memory) Block{last_, nullptr, {}};
    if (last_ != nullptr) {
      last_->next = block;
    } else {
      first_ = block;
    }
    last_ = block;
    fill_ = 0;
  }
  last_->items[fill_++] = item;
  ++count_;
  return true;
}

void RichTextItemQueue::Clear() {
  for (Block* block = first_; block != nullptr; block = block->next) {
    const int32_t used = block == last_ ? fill_ : kRichTextQueueBlockItems;
    for (int32_t i = 0; i < used; ++i) delete block->items[i];
  }
  for (Block* block = last_; block != nullptr;) {
    // Read before the block that holds it is freed.
    Block* previous = block->previous;
    BufferFree(block);
    block = previous;
  }
  first_ = last_ = nullptr;
  fill_ = 0;
  count_ = 0;
}

void RichTextItemQueue::Adopt(RichTextItemQueue* other) {
  // Adopting itself would clear the items it is meant to keep.
  if (other == nullptr || other == this) return;
  Clear();
  first_ = other->first_;
  last_ = other->last_;
  fill_ = other->fill_;
  count_ = other->count_;
  other->first_ = other->last_ = nullptr;
  other->fill_ = 0;
  other->count_ = 0;
}

RichTextItem* RichTextItemQueue::At(uint32_t position) const {
  if (position >= count_) return nullptr;
  const Block* block = first_;
  // Position 300 skips one block and reads entry 44 of the second.
  while (position >= static_cast<uint32_t>(kRichTextQueueBlockItems)) {
    block = block->next;
    position -= kRichTextQueueBlockItems;
  }
  return block->items[position];
}

}  // namespace qel::widget
