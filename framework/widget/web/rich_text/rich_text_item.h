// The rich text's parse results (nodes) and the style record of its style
// stack. The markup reader turns text into a flat list of nodes: runs of
// text in a style, line breaks, images, and the starts and ends of tables
// and cells; the layout turns them into placed items. Each node is owned by
// the list or queue that holds it and is deleted through its virtual
// destructor.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel::widget {

enum RichTextItemKind : uint32_t {
  kRichTextRun = 0,
  kRichTextBreak = 1,
  kRichTextImage = 2,
  kRichTextTable = 3,
  kRichTextTableEnd = 4,
  kRichTextCell = 5,
  kRichTextCellEnd = 6,
};

// flags bit 0: the run is centred.
inline constexpr uint32_t kRichTextStyleFlag = 0x1;

class RichTextItem : public GlobalHeapObject {
 public:
  explicit RichTextItem(uint32_t kind_value) : kind(kind_value) {}
  virtual ~RichTextItem() = default;
  RichTextItem(const RichTextItem&) = default;
  RichTextItem& operator=(const RichTextItem&) = default;

  uint32_t kind;
};

// A run of text in one style; its kind is the style's kind word (0). The
// node owns its copy of the run's text.
class RichTextTextItem : public RichTextItem {
 public:
  explicit RichTextTextItem(uint32_t kind_value = kRichTextRun) : RichTextItem(kind_value) {}

  bool centred() const { return (flags & kRichTextStyleFlag) != 0; }

  WString text;
  uint8_t bold = 0;
  uint32_t colour = 0xFF000000u;  // 0xAABBGGRR: bytes R, G, B, A in memory order
  float font_size = 0.0f;
  float indent = 0.0f;
  uint8_t marker = 0;    // a list item's marker, hung into the indent
  int32_t group_id = 0;  // its no-break group, 0 for none
  uint32_t spare = 0;
  uint32_t flags = 0;
};

// An entry of the style stack, and the parser's current style: a run's
// fields plus the name of the tag that opened it, the list type character
// and the list item counter. A copy has its own texts.
class RichTextStyle final : public RichTextTextItem {
 public:
  explicit RichTextStyle(uint32_t kind_value = kRichTextRun) : RichTextTextItem(kind_value) {}

  String tag_name;  // the opening tag's name
  uint32_t list_type = 0;
  int32_t list_counter = 0;
};

// The nodes that carry no more than their kind.
template <RichTextItemKind kKind>
class RichTextMarkItem final : public RichTextItem {
 public:
  RichTextMarkItem() : RichTextItem(kKind) {}
};
using RichTextBreakItem = RichTextMarkItem<kRichTextBreak>;
using RichTextTableEndItem = RichTextMarkItem<kRichTextTableEnd>;
using RichTextCellEndItem = RichTextMarkItem<kRichTextCellEnd>;

// An image: its entry in the image list, its size (0 = not given), its
// indent and the style's no-break group and centring.
class RichTextImageItem final : public RichTextItem {
 public:
  RichTextImageItem() : RichTextItem(kRichTextImage) {}

  int32_t image_index = 0;
  float width = 0.0f;
  float height = 0.0f;
  float indent = 0.0f;
  int32_t group_id = 0;
  uint8_t centred = 0;
};

// A table's start: the rows closed inside it (set at its end) and the
// largest column count of those rows.
class RichTextTableItem final : public RichTextItem {
 public:
  RichTextTableItem() : RichTextItem(kRichTextTable) {}

  int32_t rows = 0;
  int32_t columns = 0;
};

class RichTextCellItem final : public RichTextItem {
 public:
  RichTextCellItem() : RichTextItem(kRichTextCell) {}

  int32_t row = 0;
  int32_t column = 0;
  float width = 0.0f;  // given width, 0 for none
  float spare = 0.0f;
  int32_t span = 1;
};

}  // namespace qel::widget
