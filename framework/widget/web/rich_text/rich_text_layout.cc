/*
 * Lays out a node list in slices, driven by repeated Step calls after Start. A Step advances the
 * busy flows, tries to complete one table, then hands idle flows a queued table cell or the next
 * segment. Flows and tables write through raw pointers to blocks and cells, which therefore stay
 * at fixed heap addresses while in use. Once nodes, tables and flows have nothing left,
 * FinishLayout gathers the items, and TakeItems passes their ownership to the caller.
 */
#include "framework/widget/web/rich_text/rich_text_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/widget/web/rich_text/rich_text_item.h"

namespace qel::widget {

RichTextLayout::~RichTextLayout() { Reset(); }

void RichTextLayout::Reset() {
  flows_.clear();  // before the blocks they write into
  tables_.clear();
  cell_queue_.clear();
  blocks_.clear();
  // Items still here were never taken, so the layout deletes them. TakeItems leaves this list
  // empty, which keeps a later Reset from deleting the caller's items.
  for (RichTextPlacedItem* item : final_items_) delete item;
  final_items_.clear();
  nodes_.clear();
  cursor_ = 0;
  total_height_ = 0.0f;
  state_ = kRichTextLayoutNotStarted;
}

void RichTextLayout::Start(std::vector<RichTextItem*> nodes,
                           const std::vector<RichTextImageEntry>* images,
                           RichTextMeasurerFactory* measurers,
                           const RichTextLayoutSettings& settings) {
  Reset();
  nodes_ = std::move(nodes);
  images_ = images;
  settings_ = settings;
  const RichTextFlowSource source{&nodes_, images_, measurers};
  // At least one flow is made even for a count of 0 or less: with none, a non-empty node list
  // would never be used up.
  for (int32_t i = 0; i < std::max(settings.flows, 1); ++i) {
    flows_.push_back(std::make_unique<RichTextFlow>(source, settings.line_spacing));
  }
  state_ = kRichTextLayoutRunning;
}

bool RichTextLayout::AllIdle() const {
  for (const auto& flow : flows_) {
    if (flow->state() != kRichTextFlowIdle || flow->HasQueuedStart()) return false;
  }
  return true;
}

void RichTextLayout::Step() {
  if (state_ != kRichTextLayoutRunning) return;
  for (const auto& flow : flows_) {
    if (flow->state() == kRichTextFlowFlowing) flow->Step();
  }
  if (tables_.empty() && cursor_ >= nodes_.size()) {
    // The last segments may still be flowing when the nodes run out, and stacking needs their
    // final heights, so finishing waits until every flow is idle.
    if (AllIdle()) FinishLayout();
    return;
  }
  if (!tables_.empty()) TableStep();
  // A table right at the cursor lets NextSegment queue cells without starting its flow; the second
  // pass can give that flow a cell in the same Step.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& flow : flows_) {
      if (flow->state() != kRichTextFlowIdle || flow->HasQueuedStart()) continue;
      if (!cell_queue_.empty()) {
        RichTextTableCell* cell = cell_queue_.front();
        cell_queue_.pop_front();
        flow->Start(cell->first, cell->end, &cell->block, cell->available_width);
      } else if (cursor_ < nodes_.size()) {
        NextSegment(flow.get());
      }
    }
  }
}

// Takes leading breaks, then content, then the breaks after it: from break, run, run, break,
// break, run the first call takes five nodes and the next call the last run. A table ends the
// segment and is built in the same call, after the segment's block, which keeps blocks_ in
// document order.
void RichTextLayout::NextSegment(RichTextFlow* flow) {
  const size_t start = cursor_;
  auto kind = [this](size_t i) { return nodes_[i]->kind; };
  while (cursor_ < nodes_.size() && kind(cursor_) == kRichTextBreak) ++cursor_;
  while (cursor_ < nodes_.size() && kind(cursor_) != kRichTextBreak &&
         kind(cursor_) != kRichTextTable) {
    ++cursor_;
  }
  while (cursor_ < nodes_.size() && kind(cursor_) == kRichTextBreak) ++cursor_;
  if (cursor_ > start) {
    blocks_.push_back(std::make_unique<RichTextBlock>());
    flow->Start(start, cursor_, blocks_.back().get(), settings_.content_width);
  }
  if (cursor_ < nodes_.size() && kind(cursor_) == kRichTextTable) BuildTable();
}

void RichTextLayout::BuildTable() {
  const auto* start = static_cast<const RichTextTableItem*>(nodes_[cursor_]);
  auto table = std::make_unique<RichTextTableRecord>();
  table->rows = std::max(start->rows, 0);
  table->columns = std::max(start->columns, 0);
  ++cursor_;
  std::unique_ptr<RichTextTableCell> open;
  bool ended = false;
  for (; cursor_ < nodes_.size(); ++cursor_) {
    const RichTextItem* node = nodes_[cursor_];
    if (node->kind == kRichTextCell) {
      const auto* c = static_cast<const RichTextCellItem*>(node);
      open = std::make_unique<RichTextTableCell>();
      open->row = std::max(c->row, 0);
      open->column = std::max(c->column, 0);
      open->given_width = c->width;
      open->span = std::max(c->span, 1);
      open->first = cursor_ + 1;
      open->available_width = settings_.content_width;
    } else if (node->kind == kRichTextCellEnd && open != nullptr) {
      open->end = cursor_;
      table->cells.push_back(std::move(open));
    } else if (node->kind == kRichTextTableEnd) {
      ended = true;
      ++cursor_;
      break;
    }
  }
  if (!ended || table->cells.empty()) return;  // no end, or no cell: dropped
  // The boundaries cover the rows and columns the cells really use: an open
  // row at the table's end, and columns of a row never closed.
  for (const auto& cell : table->cells) {
    table->rows = std::max(table->rows, cell->row + 1);
    table->columns = std::max(table->columns, cell->column + cell->span);
  }
  for (const auto& cell : table->cells) {
    // Cells that reach the right edge wait until the columns before them have positions. In a
    // table of one column every cell waits, and the first TableStep then gives each the full
    // content width, since column 0 starts at 0.
    cell->state = cell->column + cell->span >= table->columns ? 2 : 1;
  }
  blocks_.push_back(std::make_unique<RichTextBlock>());
  table->block = blocks_.back().get();
  for (const auto& cell : table->cells) {
    if (cell->state == 1) cell_queue_.push_back(cell.get());
  }
  tables_.push_back(std::move(table));
}

void RichTextLayout::TableStep() {
  for (auto it = tables_.begin(); it != tables_.end(); ++it) {
    RichTextTableRecord& table = **it;
    const bool waiting = std::any_of(table.cells.begin(), table.cells.end(), [](const auto& c) {
      return c->state == 1 && !c->block.done;
    });
    if (waiting) continue;
    // Entry i is the left edge of column i, and the extra last entry is the table's right edge.
    // Widths 100 and 50 give 0, 100, 150; a cell of width 180 spanning both then moves only the
    // last edge, to 180.
    std::vector<float> columns(static_cast<size_t>(table.columns) + 1, 0.0f);
    std::vector<float> rows(static_cast<size_t>(table.rows) + 1, 0.0f);
    for (const auto& cell : table.cells) {
      if (cell->state == 2) continue;
      const size_t col = static_cast<size_t>(cell->column);
      const size_t span_end = col + static_cast<size_t>(cell->span);
      const float width = std::ceil(std::max(cell->block.width, cell->given_width));
      if (columns[col] + width > columns[span_end]) {
        const float excess = columns[col] + width - columns[span_end];
        for (size_t j = span_end; j < columns.size(); ++j) columns[j] += excess;
      }
      const size_t row = static_cast<size_t>(cell->row);
      if (rows[row] + cell->block.height > rows[row + 1]) {
        const float excess = rows[row] + cell->block.height - rows[row + 1];
        for (size_t j = row + 1; j < rows.size(); ++j) rows[j] += excess;
      }
    }
    bool queued = false;
    // On the first visit the waiting cells are queued and these boundaries are thrown away; a
    // later visit computes them again with every cell's size included.
    for (const auto& cell : table.cells) {
      if (cell->state != 2) continue;
      cell->state = 1;
      cell->available_width = settings_.content_width - columns[static_cast<size_t>(cell->column)];
      cell_queue_.push_back(cell.get());
      queued = true;
    }
    if (queued) continue;
    RichTextBlock* block = table.block;
    for (const auto& cell : table.cells) {
      const float dx = columns[static_cast<size_t>(cell->column)];
      const float dy = rows[static_cast<size_t>(cell->row)];
      for (RichTextPlacedItem* item : cell->block.items) {
        // Moves the item from cell to table coordinates. Row boundaries grow downwards, hence the
        // minus; FinishLayout adds the block's own offset later.
        item->Shift(dx, -dy);
        block->items.push_back(item);
      }
      cell->block.items.clear();
    }
    block->width = *std::max_element(columns.begin(), columns.end());
    block->height = *std::max_element(rows.begin(), rows.end());
    block->done = true;
    tables_.erase(it);
    return;
  }
}

// With a top margin of 10 and block heights of 20 and 30, the items shift by -10 and -30, and the
// total is 60 plus the bottom margin.
void RichTextLayout::FinishLayout() {
  float y = settings_.top_margin;
  int32_t index = 0;
  for (const auto& block : blocks_) {
    for (RichTextPlacedItem* item : block->items) {
      item->index = index++;
      item->Shift(0.0f, -y);
      final_items_.push_back(item);
    }
    block->items.clear();
    y += block->height;
  }
  blocks_.clear();
  state_ = kRichTextLayoutDone;
  total_height_ = y + settings_.bottom_margin;
}

std::vector<RichTextPlacedItem*> RichTextLayout::TakeItems() {
  std::vector<RichTextPlacedItem*> items;
  items.swap(final_items_);
  return items;
}

}  // namespace qel::widget
