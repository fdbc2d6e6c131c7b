// RichTextFlow: one flow context of the rich text's layout. It lays one
// range of nodes out into one block: text runs are measured by its
// measuring text and cut into line pieces, images placed at their size,
// lines ended by their ascent and descent with the line spacing, centred
// when asked. A run whose first line would end inside a Latin or Cyrillic
// word moves whole to a new line; no-break groups that do not fit are
// rolled back to a new line. A flow handles at most 256 nodes per step.
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/string/string.h"
#include "framework/widget/web/rich_text/rich_text_block.h"
#include "framework/widget/web/rich_text/rich_text_measurer.h"

namespace qel::widget {

class RichTextItem;
class RichTextTextItem;
class RichTextImageItem;

inline constexpr int32_t kRichTextFlowNodesPerStep = 256;

enum RichTextFlowState : int32_t {
  kRichTextFlowIdle = 1,
  kRichTextFlowFlowing = 2,
  kRichTextFlowWaiting = 3,
};

// An image's entry in the widget's image table; state 2: the natural size
// is known.
struct RichTextImageEntry {
  int32_t state = 0;
  String name;
  float natural_width = 0.0f;
  float natural_height = 0.0f;
};
inline constexpr int32_t kRichTextImageKnown = 2;

// What a flow reads of its layout: the nodes and the image table.
struct RichTextFlowSource {
  const std::vector<RichTextItem*>* nodes = nullptr;
  const std::vector<RichTextImageEntry>* images = nullptr;
  RichTextMeasurerFactory* measurers = nullptr;
};

class RichTextFlow final : public RichTextMeasureClient {
 public:
  explicit RichTextFlow(const RichTextFlowSource& source, float line_spacing = 1.0f)
      : source_(source), line_spacing_(line_spacing) {}
  ~RichTextFlow() override;
  RichTextFlow(const RichTextFlow&) = delete;
  RichTextFlow& operator=(const RichTextFlow&) = delete;

  // An idle flow starts at once (and does a step); a busy one keeps the
  // range as its queued start.
  void Start(size_t cursor, size_t end, RichTextBlock* block, float line_width);
  void Step();
  void OnMeasured() override;

  int32_t state() const { return state_; }
  bool HasQueuedStart() const { return queued_.block != nullptr; }
  bool HasMeasurer() const { return measurer_ != nullptr; }

 private:
  struct Range {
    size_t cursor = 0;
    size_t end = 0;
    RichTextBlock* block = nullptr;
    float line_width = 0.0f;
  };
  struct GroupState {
    size_t cursor = 0;
    size_t item_count = 0;
    int64_t line_first = -1;
    bool at_line_start = true;
    Vector2 pen;
  };
  enum class Placed { kDone, kRetry };

  void Begin(const Range& range);
  // One node or one answer of the measuring text; false when the step has
  // to stop for now (`budget` nodes may still be passed).
  bool Advance(int32_t budget);
  bool FlowRun(const RichTextTextItem& run);
  bool FlowImage(const RichTextImageItem& image);
  void TextReady();
  void TrackGroup(int32_t group_id);
  Placed Place(RichTextPlacedItem* item, bool marker);
  void EndLine();
  bool LineOpen() const { return line_first_ >= 0; }
  void Finish();

  RichTextFlowSource source_;
  int32_t state_ = kRichTextFlowIdle;
  Range range_;
  Range queued_;
  int64_t line_first_ = -1;  // index of the line's first item in the block
  bool at_line_start_ = true;
  bool wrapped_ = false;
  std::u16string pending_;
  std::unique_ptr<RichTextMeasurer> measurer_;
  Vector2 pen_;
  int32_t group_id_ = 0;
  bool group_start_ = true;
  bool line_centre_ = false;
  GroupState group_;
  float line_spacing_;
  float last_font_size_ = 0.0f;
  // The width the pending text was last measured at; -1 for a no-break
  // group measured at its content's size.
  float measured_width_ = -1.0f;
  bool in_step_ = false;
  bool ready_ = false;  // the measuring text answered
};

// Whether a character ends a word for the move of a run to a new line: the
// characters past U+00FF outside U+0400-U+04FF, and the break characters.
bool IsRichTextBreakCharacter(char16_t c);

}  // namespace qel::widget
