// RichTextLayout: turns the rich text's node list into placed items, a
// little every frame. The node list is cut into segments at line breaks
// and tables; a small pool of flows lays the segments out into blocks, one
// block per segment and one per table, in document order. A table's cells
// are laid out first at the full width (the cells of its last column later,
// with the width left right of their column), then placed on the row and
// column boundaries that their sizes give. When every flow is idle and the
// node list is used up, the blocks are stacked from the top margin down and
// their items numbered in document order. Main-loop thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/widget/web/rich_text/rich_text_block.h"
#include "framework/widget/web/rich_text/rich_text_flow.h"

namespace qel::widget {

enum RichTextLayoutState : int32_t {
  kRichTextLayoutNotStarted = 0,
  kRichTextLayoutRunning = 1,
  kRichTextLayoutDone = 2,
};

struct RichTextLayoutSettings {
  float content_width = 0.0f;
  float top_margin = 0.0f;
  float bottom_margin = 0.0f;
  float line_spacing = 1.0f;
  int32_t flows = 4;
};

// One table cell: state 1 measured at its available width, 2 waiting for
// its column's position (the last column).
struct RichTextTableCell {
  int32_t state = 1;
  int32_t row = 0;
  int32_t column = 0;
  float given_width = 0.0f;
  int32_t span = 1;
  size_t first = 0;  // the node after the cell node
  size_t end = 0;    // its cell end node
  RichTextBlock block;
  float available_width = 0.0f;
};

struct RichTextTableRecord {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<std::unique_ptr<RichTextTableCell>> cells;
  RichTextBlock* block = nullptr;  // held by the block list
};

class RichTextLayout {
 public:
  RichTextLayout() = default;
  ~RichTextLayout();
  RichTextLayout(const RichTextLayout&) = delete;
  RichTextLayout& operator=(const RichTextLayout&) = delete;

  // Starts over on the nodes (borrowed: they must outlive the layout's
  // use of them) with the image table (borrowed, read as the flows meet
  // the images) and the measurers.
  void Start(std::vector<RichTextItem*> nodes, const std::vector<RichTextImageEntry>* images,
             RichTextMeasurerFactory* measurers, const RichTextLayoutSettings& settings);
  // One frame's work.
  void Step();
  // Drops everything (the nodes stay their owner's).
  void Reset();

  int32_t state() const { return state_; }
  float total_height() const { return total_height_; }
  size_t cursor() const { return cursor_; }
  const std::vector<std::unique_ptr<RichTextBlock>>& blocks() const { return blocks_; }
  size_t PendingTables() const { return tables_.size(); }
  // The items in document order, once the layout is done; the caller
  // takes them over.
  std::vector<RichTextPlacedItem*> TakeItems();
  // The node list may go once the layout is done.
  void ReleaseNodes() { nodes_.clear(); }

 private:
  bool AllIdle() const;
  void NextSegment(RichTextFlow* flow);
  void BuildTable();
  void TableStep();
  void FinishLayout();

  int32_t state_ = kRichTextLayoutNotStarted;
  std::vector<RichTextItem*> nodes_;
  size_t cursor_ = 0;
  std::vector<RichTextPlacedItem*> final_items_;
  float total_height_ = 0.0f;
  std::vector<std::unique_ptr<RichTextFlow>> flows_;
  std::vector<std::unique_ptr<RichTextBlock>> blocks_;
  RichTextLayoutSettings settings_;
  std::vector<std::unique_ptr<RichTextTableRecord>> tables_;
  std::deque<RichTextTableCell*> cell_queue_;
  const std::vector<RichTextImageEntry>* images_ = nullptr;
};

}  // namespace qel::widget
