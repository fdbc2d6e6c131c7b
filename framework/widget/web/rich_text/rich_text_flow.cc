/*
 * Turns a range of nodes into positioned pieces in one block, as a state machine that Step drives
 * through Advance. A text run goes to the measurer and the flow waits; OnMeasured then lets
 * TextReady cut the answer into pieces. Pieces and images pass through Place, which puts them at
 * the pen, and EndLine sets their final y once the whole line is known. The pen starts at y 0 and
 * falls with each line. Finish begins the queued range or makes the flow idle.
 */
#include "framework/widget/web/rich_text/rich_text_flow.h"

#include <algorithm>
#include <cmath>

#include "framework/widget/web/rich_text/rich_text_item.h"

namespace qel::widget {
namespace {

// The bound on the work of one step besides its nodes: answers of the
// measuring text, line ends and new measurements of the same run.
constexpr int32_t kStepSpins = 4 * kRichTextFlowNodesPerStep + 64;
// A run measured at a line's start past the line width gets this width: a
// character per line.
constexpr float kNarrowestMeasure = 1.0f;

}  // namespace

bool IsRichTextBreakCharacter(char16_t c) {
  // U+4E2D counts as a break here, while U+0416 goes on to the switch and, like a letter or digit,
  // ends in false.
  if (c > 0xFF && (c < 0x400 || c > 0x4FF)) return true;
  switch (c) {
    case u')': case u'}': case u']': case u'!': case u'@': case u'#': case u'%': case u'^':
    case u'&': case u'*': case u'-': case u'=': case u'_': case u'+': case u';': case u':':
    case u'~': case u',': case u'.': case u'/': case u'<': case u'>': case u'?': case u'\t':
    case u'\n': case u' ':
      return true;
    default:
      return false;
  }
}

RichTextFlow::~RichTextFlow() = default;

void RichTextFlow::Start(size_t cursor, size_t end, RichTextBlock* block, float line_width) {
  const Range range{cursor, end, block, line_width};
  if (state_ != kRichTextFlowIdle) {
    // There is one queued place, so a further Start on a busy flow replaces the range waiting
    // there.
    queued_ = range;
    return;
  }
  Begin(range);
  Step();
}

void RichTextFlow::Begin(const Range& range) {
  range_ = range;
  if (range_.block != nullptr) {
    // Deletes the items the block still holds from an earlier layout.
    range_.block->Clear();
    range_.block->done = false;
  }
  at_line_start_ = true;
  line_first_ = -1;
  wrapped_ = false;
  pending_.clear();
  group_id_ = 0;
  group_start_ = true;
  pen_ = Vector2();
  state_ = kRichTextFlowFlowing;
  ready_ = false;
  // A queued range takes over the measurer of the range before it; Finish releases it only when
  // the flow goes idle.
  if (measurer_ == nullptr && source_.measurers != nullptr) {
    measurer_ = source_.measurers->Create(this);
  }
}

void RichTextFlow::OnMeasured() {
  // An answer counts only while one is awaited; any other is dropped.
  if (state_ != kRichTextFlowWaiting) return;
  ready_ = true;
  // A measurer may answer from inside Measure. Then only ready_ is set, and the Step already
  // running picks the answer up in its next round.
  if (!in_step_) Step();
}

void RichTextFlow::Step() {
  if (in_step_) return;
  in_step_ = true;
  // Nodes count against the step's budget as the cursor passes them.
  int32_t budget = kRichTextFlowNodesPerStep;
  // At most 4 * 256 + 64 = 1088 rounds, since a round that measures or ends a line may pass no
  // node and so leave the budget as it was.
  for (int32_t spins = kStepSpins; spins > 0; --spins) {
    const RichTextBlock* block = range_.block;
    const size_t before = range_.cursor;
    const bool more = Advance(budget);
    // A group's rollback moves the cursor back, and a queued range brings another cursor, normally
    // with another block; neither may be charged as nodes passed.
    if (range_.block == block && range_.cursor > before) {
      budget -= static_cast<int32_t>(std::min<size_t>(range_.cursor - before, INT32_MAX));
    }
    if (!more) break;
  }
  in_step_ = false;
}

bool RichTextFlow::Advance(int32_t budget) {
  if (state_ == kRichTextFlowWaiting) {
    if (!ready_) return false;
    ready_ = false;
    state_ = kRichTextFlowFlowing;
    TextReady();
    return true;
  }
  if (state_ != kRichTextFlowFlowing || range_.block == nullptr) return false;
  const std::vector<RichTextItem*>& nodes = *source_.nodes;
  // Tested before the budget, so a range whose last node used the budget up still finishes in this
  // step.
  if (range_.cursor >= range_.end || range_.cursor >= nodes.size()) {
    Finish();
    return state_ == kRichTextFlowFlowing;
  }
  // The state stays kRichTextFlowFlowing, so the next Step goes on from this node.
  if (budget <= 0) return false;
  const RichTextItem* node = nodes[range_.cursor];
  switch (node->kind) {
    case kRichTextRun:
      (void)FlowRun(*static_cast<const RichTextTextItem*>(node));
      return true;
    case kRichTextBreak:
      EndLine();
      break;
    case kRichTextImage:
      return FlowImage(*static_cast<const RichTextImageItem*>(node));
    default:
      break;
  }
  ++range_.cursor;
  return true;
}

// Records the state before a group's first item, for Place to return to. On the retry the id is
// unchanged, so the record and the cleared group_start_ both stand.
void RichTextFlow::TrackGroup(int32_t group_id) {
  if (group_id == group_id_) return;
  group_id_ = group_id;
  group_start_ = true;
  if (group_id != 0) {
    group_ = GroupState{range_.cursor, range_.block->items.size(), line_first_, at_line_start_,
                        pen_};
  }
}

// True while the run is still being worked on; false when it was passed.
bool RichTextFlow::FlowRun(const RichTextTextItem& run) {
  // pending_ holds what is left of the run between measurements and is loaded only when empty, so
  // each way of passing a run has to leave it empty.
  if (pending_.empty()) pending_.assign(run.text.Data(), run.text.Length());
  if (pending_.empty() || measurer_ == nullptr) {
    pending_.clear();
    ++range_.cursor;
    return false;
  }
  // Done before TrackGroup, so that a group's record holds the indented pen.
  if (at_line_start_) pen_.x = run.indent;
  TrackGroup(run.group_id);
  // On its first try a group is measured at its content's size, so Place can see whether it fits;
  // after a rollback the real width is used.
  const bool fit = group_start_ && group_id_ != 0;
  if (wrapped_) {
    wrapped_ = false;
    // After a wrap one leading space goes, so " word" starts the line as "word"; a lone space
    // stays.
    if (pending_.size() > 1 && pending_[0] == u' ') pending_.erase(0, 1);
  }
  float width = range_.line_width - pen_.x;
  if (width <= 0.0f && !fit) {
    // The pen stands at or past the line's end: a new line, or, at a line's
    // start past its width, the narrowest measure (a character per line).
    if (LineOpen()) {
      EndLine();
      return true;
    }
    width = kNarrowestMeasure;
  }
  line_centre_ = run.centred();
  last_font_size_ = run.font_size;
  measured_width_ = fit ? -1.0f : width;
  RichTextMeasureRequest request;
  request.width = width;
  request.font_size = run.font_size;
  request.bold = run.bold != 0;
  request.fit_content = fit;
  request.text = pending_.data();
  request.length = static_cast<uint32_t>(pending_.size());
  // Set before Measure, as OnMeasured ignores an answer in any other state.
  state_ = kRichTextFlowWaiting;
  ready_ = false;
  measurer_->Measure(request);
  return true;
}

void RichTextFlow::TextReady() {
  const std::vector<RichTextItem*>& nodes = *source_.nodes;
  if (range_.cursor >= nodes.size() || nodes[range_.cursor]->kind != kRichTextRun ||
      measurer_ == nullptr) {
    return;
  }
  const auto& run = *static_cast<const RichTextTextItem*>(nodes[range_.cursor]);
  const uint32_t lines = measurer_->LineCount();
  if (lines == 0 || pending_.empty()) {  // nothing laid out: the run is passed
    pending_.clear();
    ++range_.cursor;
    return;
  }
  auto characters = [this](const RichTextLineRecord& line) {
    // At least one character per line makes the loop advance, and at most the pending length keeps
    // the index and the erase in range.
    return std::clamp<size_t>(line.count, 1, pending_.size());
  };
  const RichTextLineRecord first = measurer_->Line(0);
  // If the first measured line of "Hello world" ends after "Hel", the run is ended by "l", no
  // break character, and moves. It cannot move twice, because the new line is not open yet.
  if (lines >= 2 && LineOpen() && !IsRichTextBreakCharacter(pending_[characters(first) - 1])) {
    EndLine();  // the word moves whole to a new line
    return;
  }
  for (uint32_t i = 0; i < lines; ++i) {
    const RichTextLineRecord line = measurer_->Line(i);
    const size_t count = characters(line);
    GlobalPtr<RichTextTextPiece> made = MakeGlobal<RichTextTextPiece>();
    if (made == nullptr) {
      pending_.clear();
      ++range_.cursor;
      return;
    }
    RichTextTextPiece* piece = made.Detach();
    piece->size = Vector2(line.width, line.height);
    piece->ascent = line.ascent;
    piece->bold = run.bold;
    piece->colour = run.colour;
    piece->font_size = run.font_size;
    piece->text = WString(pending_.data(), static_cast<uint32_t>(count));
    // Place has deleted the piece, emptied pending_ and moved the cursor back, so nothing here may
    // be touched again.
    if (Place(piece, run.marker != 0) == Placed::kRetry) return;
    pending_.erase(0, count);
    if (pending_.empty()) {
      ++range_.cursor;
      return;
    }
    // Place may have closed the line already; ending it again would add an empty one.
    if (LineOpen()) EndLine();
    pen_.x = run.indent;
    // The next laid-out line was measured at the width the run began with;
    // it stands only when the new line offers the same width (the run began
    // at its indent). After a run that began mid-line, or with another
    // indent, the rest is measured anew at the new line's width.
    float next = range_.line_width - pen_.x;
    if (next <= 0.0f) next = kNarrowestMeasure;
    // With line width 300 and indent 20 the new line offers 280. A run measured at 150 in mid-line
    // stops here, and FlowRun measures the rest. The -1 of a group never matches.
    if (next != measured_width_ || i + 1 >= lines) return;
  }
}

bool RichTextFlow::FlowImage(const RichTextImageItem& image) {
  const std::vector<RichTextImageEntry>* images = source_.images;
  if (images == nullptr || image.image_index < 0 ||
      static_cast<size_t>(image.image_index) >= images->size()) {
    ++range_.cursor;
    return true;
  }
  const RichTextImageEntry& entry = (*images)[static_cast<size_t>(image.image_index)];
  float width = image.width;
  float height = image.height;
  // The cursor stays on the image, so a later Step tries again once its natural size is known.
  if ((width == 0.0f || height == 0.0f) && entry.state != kRichTextImageKnown) return false;
  if (width == 0.0f && height == 0.0f) {
    width = entry.natural_width;
    height = entry.natural_height;
  } else if (width == 0.0f) {
    // Keeps the proportions: height 50 with a natural size of 200 by 100 gives width 100. A
    // natural height of 0 gives 0 instead of a division by zero.
    width = entry.natural_height != 0.0f ? height * entry.natural_width / entry.natural_height : 0.0f;
  } else if (height == 0.0f) {
    height = entry.natural_width != 0.0f ? width * entry.natural_height / entry.natural_width : 0.0f;
  }
  if (at_line_start_) pen_.x = image.indent;
  TrackGroup(image.group_id);
  line_centre_ = image.centred != 0;
  GlobalPtr<RichTextNamedPiece> made = MakeGlobal<RichTextNamedPiece>();
  if (made != nullptr) {
    RichTextNamedPiece* piece = made.Detach();
    piece->size = Vector2(width, height);
    piece->name = entry.name;
    if (Place(piece, false) == Placed::kRetry) return true;
  }
  ++range_.cursor;
  return true;
}

RichTextFlow::Placed RichTextFlow::Place(RichTextPlacedItem* item, bool marker) {
  RichTextBlock* block = range_.block;
  if (!marker) {
    if (range_.line_width + 1.0f < pen_.x + item->size.x) {
      wrapped_ = true;
      if (group_start_ && group_id_ != 0) {
        // Allows one rollback per group; a group too wide for a whole line is then broken like
        // other text.
        group_start_ = false;
        delete item;
        range_.cursor = group_.cursor;
        block->Truncate(group_.item_count);
        line_first_ = group_.line_first;
        at_line_start_ = group_.at_line_start;
        pending_.clear();
        pen_ = group_.pen;
        // Runs after the record is restored, so it ends only the line that stood before the group.
        if (LineOpen()) EndLine();
        return Placed::kRetry;
      }
      // Only a line that holds items: an item already at a line's start
      // (a line piece whose trailing space passes the width, an image wider
      // than the line) would otherwise get an empty line above it.
      if (LineOpen()) EndLine();
    }
    item->position = pen_;
    block->items.push_back(item);
    pen_.x += item->size.x;
    block->width = std::max(block->width, pen_.x);
  } else {
    // The marker hangs left of the pen, which does not move: pen 30 and width 12 give x 18.
    item->position = Vector2(pen_.x - item->size.x, pen_.y);
    block->items.push_back(item);
  }
  item->UpdateEdges();
  // A marker counts as well, so it can be the line's first item.
  if (line_first_ < 0) line_first_ = static_cast<int64_t>(block->items.size()) - 1;
  at_line_start_ = false;
  if (pen_.x >= range_.line_width) {
    wrapped_ = true;
    EndLine();
  }
  return Placed::kDone;
}

void RichTextFlow::EndLine() {
  RichTextBlock* block = range_.block;
  float line_height = 0.0f;
  float largest_text = 0.0f;
  if (LineOpen() && static_cast<size_t>(line_first_) < block->items.size()) {
    const auto first = block->items.begin() + line_first_;
    // Half the free space: a pen at 200 on a line of 300 shifts the items by 50. It has to be read
    // before the pen returns to 0.
    const float shift = (range_.line_width - pen_.x) * 0.5f;
    float ascent = 0.0f;
    float descent = 0.0f;
    for (auto it = first; it != block->items.end(); ++it) {
      RichTextPlacedItem* item = *it;
      if (line_centre_ && shift > 0.0f) item->position.x += shift;
      if (item->kind == kRichTextTextPiece) {
        const float a = static_cast<RichTextTextPiece*>(item)->ascent;
        ascent = std::max(ascent, a);
        descent = std::max(descent, item->size.y - a);
        largest_text = std::max(largest_text, item->size.y);
      } else {
        ascent = std::max(ascent, item->size.y);
      }
    }
    // Text 16 high with ascent 12 beside an image 20 high gives ascent 20, descent 4 and line
    // height 24. With top 0 the text gets y -24 and the image -20.
    line_height = ascent + descent;
    const float top = pen_.y;
    for (auto it = first; it != block->items.end(); ++it) {
      RichTextPlacedItem* item = *it;
      item->position.y = item->kind == kRichTextTextPiece ? top - line_height : top - ascent;
      item->UpdateEdges();
    }
  } else {
    // An empty line has no items to measure, so a font size gives its height and a break on its
    // own still moves the pen.
    line_height = largest_text = measurer_ != nullptr ? measurer_->FontSize() : last_font_size_;
  }
  pen_.x = 0.0f;
  // Spacing adds to the text's height only: line height 24, largest text 16 and spacing 1.5 give
  // 24 + 8 = 32.
  pen_.y -= std::ceil(line_height + largest_text * (line_spacing_ - 1.0f));
  block->height = -pen_.y;
  at_line_start_ = true;
  line_first_ = -1;
}

void RichTextFlow::Finish() {
  // A last line without a break after it gets its final positions here.
  if (LineOpen()) EndLine();
  if (range_.block != nullptr) range_.block->done = true;
  if (queued_.block != nullptr) {
    const Range next = queued_;
    // Emptied before Begin, or the next Finish would start the same range again.
    queued_ = Range();
    Begin(next);
    return;
  }
  measurer_.reset();
  state_ = kRichTextFlowIdle;
  range_ = Range();
}

}  // namespace qel::widget
