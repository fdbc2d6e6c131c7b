// The rich text's containers: the attribute and colour lookups (search trees
// keyed by a zero-terminated byte string), the style stack, the item list,
// the word and name lists, and the table-cell records. Lists have a
// sentinel of their own and copy deeply; arrays share the framework's
// growth rule (+10 when full). Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/containers/rb_tree.h"
#include "framework/runtime/containers/sentinel_list.h"
#include "framework/runtime/string/string.h"
#include "framework/widget/web/rich_text/rich_text_item.h"

namespace qel::widget {

// Byte by byte as zero-terminated strings (unsigned bytes); a key that
// shares the start of a node's key but is longer sorts after it.
struct ByteStringLess {
  bool operator()(const char* a, const char* b) const;
};

// Find answers the node of the key or the map's nil node (End()).
using RichTextAttributeMap = RbTree<const char*, const char*, ByteStringLess>;
using RichTextColorMap = RbTree<const char*, uint32_t, ByteStringLess>;  // 24-bit RGB

// The style stack: PushBack(copy) answers the new count. Its users hold it
// to 16 entries.
inline constexpr uint32_t kRichTextStyleStackLimit = 16;
using RichTextStyleStack = SentinelList<RichTextStyle>;

// Owned items, deleted through their virtual destructors by Clear.
using RichTextItemList = ObjectList<RichTextItem>;

using RichTextWordList = SentinelList<uint32_t>;

struct RichTextName {
  String name;
  uint32_t word = 0;
};
using RichTextNameList = SentinelList<RichTextName>;

// A table cell's record; a copy has its own word list.
struct RichTextCellRecord {
  uint32_t state = 0;
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  float value3 = 0.0f;
  float box[5] = {};
  float value9 = 0.0f;
  uint8_t flag = 0;
  RichTextWordList words;
  uint32_t tail[3] = {};
};
using RichTextCellRecordArray = Array<RichTextCellRecord>;

}  // namespace qel::widget
