// The rich text's parse results (items) and the style record of its style
// stack. The parser turns markup into a stream of items: runs of text in a
// style, line breaks, images, and the ends of tables and cells; the layout
// turns them into display pieces. Each item is owned by the list or queue
// that holds it and is deleted through its virtual destructor.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel::widget {

enum RichTextItemKind : uint32_t {
  kRichTextBreak = 1,
  kRichTextImage = 2,
  kRichTextTable = 3,
  kRichTextTableEnd = 4,
  kRichTextCell = 5,
  kRichTextCellEnd = 6,
};

// flags bit 0, copied from the style.
inline constexpr uint32_t kRichTextStyleFlag = 0x1;

class RichTextItem : public GlobalHeapObject {
 public:
  explicit RichTextItem(uint32_t kind_value) : kind(kind_value) {}
  virtual ~RichTextItem() = default;
  RichTextItem(const RichTextItem&) = default;
  RichTextItem& operator=(const RichTextItem&) = default;

  uint32_t kind;
};

// The five style words of a text run: two words, the font size, two words.
struct RichTextStyleWords {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  float font_size = 0.0f;
  uint32_t word3 = 0;
  uint32_t word4 = 0;
};

// A run of text in one style; its kind is the style's kind word. The item
// owns its copy of the run's text.
class RichTextTextItem : public RichTextItem {
 public:
  explicit RichTextTextItem(uint32_t kind_value) : RichTextItem(kind_value) {}

  WString text;
  RichTextStyleWords style;
  uint32_t word5 = 0;
  uint32_t word6 = 0;
  uint32_t flags = 0;
};

// An entry of the style stack: a text item's fields plus the style's link
// or reference text and two words. A copy has its own texts.
class RichTextStyle final : public RichTextTextItem {
 public:
  explicit RichTextStyle(uint32_t kind_value = 0) : RichTextTextItem(kind_value) {}

  String link;
  uint32_t word7 = 0;
  uint32_t word8 = 0;
};

// The items that carry no more than their kind.
template <RichTextItemKind kKind>
class RichTextMarkItem final : public RichTextItem {
 public:
  RichTextMarkItem() : RichTextItem(kKind) {}
};
using RichTextBreakItem = RichTextMarkItem<kRichTextBreak>;
using RichTextImageItem = RichTextMarkItem<kRichTextImage>;
using RichTextTableItem = RichTextMarkItem<kRichTextTable>;
using RichTextTableEndItem = RichTextMarkItem<kRichTextTableEnd>;
using RichTextCellItem = RichTextMarkItem<kRichTextCell>;
using RichTextCellEndItem = RichTextMarkItem<kRichTextCellEnd>;

// The layout's display pieces: a text piece (kind 1) owns its text, a named
// piece its name.
class RichTextPiece : public GlobalHeapObject {
 public:
  explicit RichTextPiece(uint32_t kind_value) : kind(kind_value) {}
  virtual ~RichTextPiece() = default;

  uint32_t kind;
  float layout[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class RichTextTextPiece final : public RichTextPiece {
 public:
  RichTextTextPiece() : RichTextPiece(1) {}
  WString text;
};

class RichTextNamedPiece final : public RichTextPiece {
 public:
  explicit RichTextNamedPiece(uint32_t kind_value) : RichTextPiece(kind_value) {}
  String name;
};

}  // namespace qel::widget
