// RichTextParser: the state the rich text's tag handlers work on, and the
// handlers themselves. Character data gathers in the pending buffer; every
// handler first flushes it into a text run of the current style, so a run
// never spans a tag. Styles nest on a stack of at most 16 entries and a
// closing tag pops only when it names the innermost open tag. Tables keep
// their state here (a table inside a table is ignored, cells outside a
// table are ignored, rows are counted by closing "tr"). Nodes appended
// while a "head" element is open are dropped at once.
//
// Every input is accepted: numbers saturate while their digits are read,
// sizes are clamped, and a node that cannot be allocated is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/runtime/string/string.h"
#include "framework/widget/web/rich_text/rich_text_containers.h"
#include "framework/widget/web/rich_text/rich_text_item.h"
#include "framework/widget/web/rich_text/rich_text_item_queue.h"

namespace qel::widget {

// The preset font sizes: index 0 is the list indent unit, 1 to 7 the sizes
// that "size" and the headings name.
inline constexpr float kRichTextPresetSizes[8] = {30.0f, 16.0f, 20.0f, 24.0f,
                                                  28.0f, 32.0f, 36.0f, 40.0f};
inline constexpr uint32_t kRichTextPendingKeep = 2040;  // units kept after a flush
inline constexpr float kRichTextMaxImageSize = 2048.0f;
inline constexpr int32_t kRichTextMaxColumns = 16;
inline constexpr int32_t kRichTextTagCount = 21;

// An image the markup names: its source and the size it asks for.
struct RichTextImageSource {
  String name;
  float width = 0.0f;
  float height = 0.0f;
};

class RichTextParser {
 public:
  // Percentages of image and cell sizes are taken of the reference size.
  RichTextParser(float reference_width, float reference_height, float size_scale = 1.0f,
                 const float (&sizes)[8] = kRichTextPresetSizes);
  ~RichTextParser();
  RichTextParser(const RichTextParser&) = delete;
  RichTextParser& operator=(const RichTextParser&) = delete;

  // Character data, with character references already replaced.
  void AppendText(const char16_t* units, size_t count);
  // A start or end tag (its name in lower case); tags that are not in the
  // vocabulary are skipped. False for those.
  bool OpenTag(const String& name, const RichTextAttributeMap& attributes);
  bool CloseTag(const String& name);
  // What is still pending becomes a run.
  void Finish() { Flush(); }

  RichTextItemQueue& nodes() { return nodes_; }
  std::vector<RichTextImageSource>& images() { return images_; }
  const RichTextStyle& style() const { return style_; }
  uint32_t StackDepth() const { return stack_.Count(); }
  int32_t head_depth() const { return head_depth_; }
  int32_t list_depth() const { return list_depth_; }
  uint32_t PendingLength() const { return static_cast<uint32_t>(pending_.size()); }
  size_t PendingCapacity() const { return pending_.capacity(); }
  bool InTable() const { return table_ != nullptr; }

  // Images keep a zero size while this is set.
  void set_zero_image_size(bool on) { zero_image_size_ = on; }

  // ---- The handlers' steps.
  void Flush();
  void Push(const String& tag);
  // True when the innermost entry was opened by `tag` and was restored.
  bool Pop(const String& tag);
  // False when the node was dropped (a "head" is open, or no memory).
  bool Append(RichTextItem* node);
  void AppendLineBreak();
  float Size(int32_t index) const { return sizes_[index] * scale_; }
  void RecomputeIndent() { style_.indent = static_cast<float>(list_depth_) * Size(0); }

  // ---- The tag handlers, by table entry.
  using Handler = void (*)(RichTextParser* parser, const String& tag,
                           const RichTextAttributeMap& attributes);
  struct TagHandler {
    const char* tag;
    Handler open;
    Handler close;  // null: the tag has no end handler
  };
  static const TagHandler* FindHandler(const char* tag);

  // The parts the handlers share with tests.
  void ReadFontAttributes(const RichTextAttributeMap& attributes);
  void AppendImage(const RichTextAttributeMap& attributes);
  void AppendListMarker();
  void OpenList(const RichTextAttributeMap* attributes);
  void CloseList(const String& tag);
  void OpenHeading(const String& tag);
  void OpenTable();
  void CloseTable();
  void OpenCell(const RichTextAttributeMap& attributes);
  void CloseCell();
  void CloseRow();
  void OpenNoBreak(const String& tag);
  bool PendingText() const { return !pending_.empty(); }
  bool NodeListEmpty() const { return nodes_.Count() == 0; }
  void set_bold(uint8_t bold) { style_.bold = bold; }
  void set_centre() { style_.flags |= kRichTextStyleFlag; }
  void EnterHead() { ++head_depth_; }
  void LeaveHead() {
    if (head_depth_ > 0) --head_depth_;
  }

  // "width" and "height" of images and cells: percent of the reference, or
  // N x scale up to 2048; 0 when no digit is given.
  float ReadLength(const char* value, float reference) const;

 private:
  void ClearLineState() {
    line_state_[0] = line_state_[1] = 0;
    line_word_ = 0;
  }

  RichTextItemQueue nodes_;
  std::vector<RichTextImageSource> images_;
  RichTextColorMap colours_;
  float reference_width_;
  float reference_height_;
  std::u16string pending_;
  RichTextStyle style_;
  RichTextStyleStack stack_;
  int32_t head_depth_ = 0;
  float scale_;
  float sizes_[8];
  bool zero_image_size_ = false;
  uint8_t line_state_[2] = {0, 0};
  uint32_t line_word_ = 0;
  int32_t list_depth_ = 0;
  int32_t no_break_counter_ = 0;
  RichTextTableItem* table_ = nullptr;  // the open table, held by the node list
  int32_t row_ = 0;
  int32_t column_ = 0;
};

// Leading decimal digits of `text`, saturating at INT32_MAX; the number of
// digits read goes to *digits.
int32_t ReadSaturatedDigits(const char* text, int32_t* digits);

}  // namespace qel::widget
