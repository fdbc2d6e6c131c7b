/*
 * Builds a node list from start tags, end tags and text. OpenTag and CloseTag look the name up in
 * a sorted table and call small handlers, which work back through the parser's public methods,
 * mostly in the order flush, push, change style_. Every node goes through Append, which drops it
 * inside an open head. An end tag pops the saved style, while list depth, row and column live
 * outside the stack. Text after the last tag stays in pending_ until Finish.
 */
#include "framework/widget/web/rich_text/rich_text_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qel::widget {
namespace {

struct ColourName {
  const char* name;
  uint32_t rgb;
};
constexpr ColourName kColourNames[] = {
    {"black", 0x000000},  {"gray", 0x808080},   {"silver", 0xC0C0C0}, {"white", 0xFFFFFF},
    {"red", 0xFF0000},    {"yellow", 0xFFFF00}, {"lime", 0x00FF00},   {"aqua", 0x00FFFF},
    {"blue", 0x0000FF},   {"fuchsia", 0xFF00FF}, {"maroon", 0x800000}, {"olive", 0x808000},
    {"green", 0x008000},  {"teal", 0x008080},   {"navy", 0x000080},   {"purple", 0x800080},
    {"orange", 0xFFA500},
};

// 0xRRGGBB as an opaque 0xAABBGGRR colour.
uint32_t OpaqueColour(uint32_t rgb) {
  // Orange, 0xFFA500, becomes 0xFF00A5FF: red and blue swap places, green stays and the top byte
  // is set.
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

const char* Attribute(const RichTextAttributeMap& attributes, const char* name) {
  auto* node = attributes.Find(name);
  return node != attributes.End() ? node->value : nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---- The handlers.
using P = RichTextParser;
using Map = RichTextAttributeMap;

void FlushPop(P* p, const String& tag, const Map&) {
  // The flush comes first because a run copies style_ as it stands: after the pop, the text inside
  // the tag would get the outer style.
  p->Flush();
  (void)p->Pop(tag);
}
void FlushPopBreak(P* p, const String& tag, const Map&) {
  p->Flush();
  (void)p->Pop(tag);
  p->AppendLineBreak();
}
void OpenBold(P* p, const String& tag, const Map&) {
  p->Flush();
  p->Push(tag);
  p->set_bold(1);
}
void OpenBreak(P* p, const String&, const Map&) {
  p->Flush();
  p->AppendLineBreak();
}
void OpenCentre(P* p, const String& tag, const Map&) {
  if (p->PendingText()) {
    p->Flush();
    p->AppendLineBreak();
  }
  p->Push(tag);
  p->set_centre();
}
void OpenFont(P* p, const String& tag, const Map& attributes) {
  p->Flush();
  p->Push(tag);
  p->ReadFontAttributes(attributes);
}
void OpenHeading(P* p, const String& tag, const Map&) { p->OpenHeading(tag); }
void OpenHead(P* p, const String& tag, const Map&) {
  // Text before the tag is flushed ahead of EnterHead, since Append would otherwise drop its run.
  p->Flush();
  p->Push(tag);
  p->EnterHead();
}
void CloseHead(P* p, const String& tag, const Map&) {
  if (p->Pop(tag)) p->LeaveHead();
}
void OpenImage(P* p, const String&, const Map& attributes) {
  p->Flush();
  p->AppendImage(attributes);
}
void OpenItem(P* p, const String& tag, const Map&) {
  if (p->PendingText()) {
    p->Flush();
    p->AppendLineBreak();
  }
  // The push comes before the marker because AppendListMarker looks for this li entry on top of
  // the stack, to store the next number in it.
  p->Push(tag);
  p->AppendListMarker();
}
void OpenNoBreak(P* p, const String& tag, const Map&) { p->OpenNoBreak(tag); }
void OpenOrdered(P* p, const String& tag, const Map& attributes) {
  p->Flush();
  p->Push(tag);
  p->OpenList(&attributes);
}
void OpenUnordered(P* p, const String& tag, const Map&) {
  p->Flush();
  p->Push(tag);
  p->OpenList(nullptr);
}
void CloseList(P* p, const String& tag, const Map&) { p->CloseList(tag); }
void OpenParagraph(P* p, const String& tag, const Map&) {
  p->Flush();
  p->Push(tag);
  if (!p->NodeListEmpty()) p->AppendLineBreak();
}
void OpenTable(P* p, const String&, const Map&) { p->OpenTable(); }
void CloseTable(P* p, const String&, const Map&) { p->CloseTable(); }
void OpenCell(P* p, const String&, const Map& attributes) { p->OpenCell(attributes); }
void CloseCell(P* p, const String&, const Map&) { p->CloseCell(); }
void OpenRow(P* p, const String&, const Map&) { p->Flush(); }
void CloseRow(P* p, const String&, const Map&) { p->CloseRow(); }

// Sorted by name.
constexpr RichTextParser::TagHandler kTagHandlers[kRichTextTagCount] = {
    {"b", &OpenBold, &FlushPop},
    {"br", &OpenBreak, nullptr},
    {"center", &OpenCentre, &FlushPopBreak},
    {"font", &OpenFont, &FlushPop},
    {"h1", &OpenHeading, &FlushPopBreak},
    {"h2", &OpenHeading, &FlushPopBreak},
    {"h3", &OpenHeading, &FlushPopBreak},
    {"h4", &OpenHeading, &FlushPopBreak},
    {"h5", &OpenHeading, &FlushPopBreak},
    {"h6", &OpenHeading, &FlushPopBreak},
    {"head", &OpenHead, &CloseHead},
    {"img", &OpenImage, nullptr},
    {"li", &OpenItem, &FlushPopBreak},
    {"nobr", &OpenNoBreak, &FlushPop},
    {"ol", &OpenOrdered, &CloseList},
    {"p", &OpenParagraph, &FlushPopBreak},
    {"strong", &OpenBold, &FlushPop},
    {"table", &OpenTable, &CloseTable},
    {"td", &OpenCell, &CloseCell},
    {"tr", &OpenRow, &CloseRow},
    {"ul", &OpenUnordered, &CloseList},
};

// A new item, or null when the heap has no room (Append refuses null).
template <typename T, typename... Args>
T* New(Args... args) {
  GlobalPtr<T> made = MakeGlobal<T>(args...);
  return made ? made.Detach() : nullptr;
}

}  // namespace

// The value is held in 64 bits and capped after each digit, so it cannot overflow, while the loop
// still counts every digit. For "3000000000%" it gives INT32_MAX and 10 digits, so ReadLength
// finds the percent sign and uses 100 percent.
int32_t ReadSaturatedDigits(const char* text, int32_t* digits) {
  int64_t value = 0;
  int32_t n = 0;
  if (text != nullptr) {
    for (; text[n] >= '0' && text[n] <= '9'; ++n) {
      value = std::min<int64_t>(value * 10 + (text[n] - '0'), INT32_MAX);
    }
  }
  if (digits != nullptr) *digits = n;
  return static_cast<int32_t>(value);
}

RichTextParser::RichTextParser(float reference_width, float reference_height, float size_scale,
                               const float (&sizes)[8])
    : reference_width_(reference_width), reference_height_(reference_height), scale_(size_scale) {
  std::copy(std::begin(sizes), std::end(sizes), sizes_);
  for (const ColourName& c : kColourNames) (void)colours_.Insert(c.name, c.rgb);
  style_.kind = kRichTextRun;
  style_.font_size = Size(1);
}

RichTextParser::~RichTextParser() = default;

const RichTextParser::TagHandler* RichTextParser::FindHandler(const char* tag) {
  if (tag == nullptr) return nullptr;
  const TagHandler* end = kTagHandlers + kRichTextTagCount;
  // The binary search needs the table in strcmp order, which puts h6 before head because '6' sorts
  // below 'e'. A table shorter than kRichTextTagCount would leave null names for strcmp to read.
  const TagHandler* it = std::lower_bound(
      kTagHandlers, end, tag, [](const TagHandler& h, const char* t) { return std::strcmp(h.tag, t) < 0; });
  return it != end && std::strcmp(it->tag, tag) == 0 ? it : nullptr;
}

void RichTextParser::AppendText(const char16_t* units, size_t count) {
  if (units != nullptr && count > 0) pending_.append(units, count);
}

bool RichTextParser::OpenTag(const String& name, const RichTextAttributeMap& attributes) {
  const TagHandler* handler = FindHandler(name.CStr());
  if (handler == nullptr) return false;
  handler->open(this, name, attributes);
  return true;
}

bool RichTextParser::CloseTag(const String& name) {
  const TagHandler* handler = FindHandler(name.CStr());
  if (handler == nullptr) return false;
  if (handler->close != nullptr) {
    static const RichTextAttributeMap kNone;
    handler->close(this, name, kNone);
  }
  return true;
}

// Takes the node over. After false the caller must not touch it, as it may already be deleted;
// OpenTable therefore keeps its pointer only after true.
bool RichTextParser::Append(RichTextItem* node) {
  if (node == nullptr) return false;
  if (head_depth_ > 0) {
    delete node;
    return false;
  }
  return nodes_.PushBack(node);
}

void RichTextParser::AppendLineBreak() {
  (void)Append(New<RichTextBreakItem>());
  ClearLineState();
}

void RichTextParser::Flush() {
  if (pending_.empty()) return;
  // style_ is itself a text item with extra fields, so the assignment below copies just the part a
  // run has. The pending text is cleared even when no run could be made.
  RichTextTextItem* run = New<RichTextTextItem>(style_.kind);
  if (run != nullptr) {
    *static_cast<RichTextTextItem*>(run) = static_cast<const RichTextTextItem&>(style_);
    run->text = WString(pending_.data(), static_cast<uint32_t>(pending_.size()));
    if (run->text.Length() != pending_.size()) {  // the copy could not be allocated
      delete run;
      run = nullptr;
    }
  }
  pending_.clear();
  if (pending_.capacity() > kRichTextPendingKeep) std::u16string().swap(pending_);
  if (run != nullptr) (void)Append(run);
}

// Saves the style as it is before the tag changes it, and writes the tag name on the saved copy,
// not on style_. A full stack saves nothing.
void RichTextParser::Push(const String& tag) {
  if (stack_.Count() >= kRichTextStyleStackLimit) return;
  (void)stack_.PushBack(style_);
  RichTextStyleStack::ValueOf(stack_.End()->previous).tag_name = tag;
}

// Only the innermost entry is compared. After b and then font, an end tag for b returns false and
// changes nothing; the end tag for font then brings back the bold style saved when font opened.
bool RichTextParser::Pop(const String& tag) {
  if (stack_.IsEmpty()) return false;
  auto* top = stack_.End()->previous;
  RichTextStyle& entry = RichTextStyleStack::ValueOf(top);
  if (entry.tag_name.Length() == 0 || tag.Length() == 0 || entry.tag_name[0] != tag[0] ||
      !(entry.tag_name == tag)) {
    return false;
  }
  // The entry's name says which tag opened it and matters only on the stack, so style_ keeps its
  // own name across the restore.
  const String name = style_.tag_name;
  style_ = entry;
  style_.tag_name = name;
  style_.text = WString();
  (void)stack_.Erase(top);
  return true;
}

void RichTextParser::ReadFontAttributes(const RichTextAttributeMap& attributes) {
  if (const char* colour = Attribute(attributes, "color"); colour != nullptr) {
    // Only # with six more characters is read as hex; "#FFF" goes to the name lookup, finds
    // nothing and leaves the colour unchanged.
    if (std::strlen(colour) == 7 && colour[0] == '#') {
      uint32_t rgb = 0;
      for (int i = 1; i < 7 && HexDigit(colour[i]) >= 0; ++i) rgb = rgb * 16 + HexDigit(colour[i]);
      style_.colour = OpaqueColour(rgb);
    } else {
      std::string lower(colour);
      for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (auto* node = colours_.Find(lower.c_str()); node != colours_.End()) {
        style_.colour = OpaqueColour(node->value);
      }
    }
  }
  if (const char* size = Attribute(attributes, "size"); size != nullptr) {
    int32_t digits = 0;
    const int32_t n = ReadSaturatedDigits(size, &digits);
    if (digits > 0) style_.font_size = Size(std::clamp(n, 1, 7));
  }
}

float RichTextParser::ReadLength(const char* value, float reference) const {
  int32_t digits = 0;
  const int32_t n = ReadSaturatedDigits(value, &digits);
  if (digits == 0) return 0.0f;
  // A digit was read, so value is not null here. With a reference of 640, "50%" gives 320; "300"
  // at scale 2 gives 600, and "3000" at scale 1 is cut to 2048.
  if (value[digits] == '%') return reference * static_cast<float>(std::min(n, 100)) / 100.0f;
  return std::min(static_cast<float>(n) * scale_, kRichTextMaxImageSize);
}

void RichTextParser::AppendImage(const RichTextAttributeMap& attributes) {
  const char* source = Attribute(attributes, "src");
  if (source == nullptr) return;
  const float width = ReadLength(Attribute(attributes, "width"), reference_width_);
  const float height = ReadLength(Attribute(attributes, "height"), reference_height_);
  // The image table grows even when the node is dropped afterwards, so an entry may have no node;
  // the index is taken from the size after this push and still matches.
  images_.push_back(RichTextImageSource{String(source), width, height});
  GlobalPtr<RichTextImageItem> made = MakeGlobal<RichTextImageItem>();
  if (made == nullptr) return;
  RichTextImageItem* image = made.Detach();
  image->image_index = static_cast<int32_t>(images_.size()) - 1;
  if (!zero_image_size_) {
    image->width = width;
    image->height = height;
  }
  image->indent = Size(0) * static_cast<float>(list_depth_);
  image->group_id = style_.group_id;
  image->centred = style_.centred() ? 1 : 0;
  (void)Append(image);
}

void RichTextParser::AppendListMarker() {
  const int32_t counter = style_.list_counter;
  if (style_.list_counter < INT32_MAX) ++style_.list_counter;
  // The item's own entry on the stack counts on too, so that closing the
  // item does not take the list back to this number.
  if (!stack_.IsEmpty()) {
    RichTextStyle& top = RichTextStyleStack::ValueOf(stack_.End()->previous);
    if (top.tag_name == "li") top.list_counter = style_.list_counter;
  }
  char marker[16] = {};
  const char type = static_cast<char>(style_.list_type);
  std::u16string text;
  // Type a with counter 3 gives "c. "; past 26 the letters run out and the number is written, as
  // it also is for i and I. Type 0, set for an unordered list, ends in the bullet.
  if ((type == 'a' || type == 'A') && counter >= 1 && counter <= 26) {
    text.push_back(static_cast<char16_t>(type + counter - 1));
    text += u". ";
  } else if (type == 'a' || type == 'A' || type == 'i' || type == 'I' || type == '1') {
    (void)std::snprintf(marker, sizeof(marker), "%d. ", counter);
    for (const char* c = marker; *c != 0; ++c) text.push_back(static_cast<char16_t>(*c));
  } else {
    text = u"\u30FB ";
  }
  GlobalPtr<RichTextTextItem> made = MakeGlobal<RichTextTextItem>(style_.kind);
  if (made == nullptr) return;
  RichTextTextItem* run = made.Detach();
  *static_cast<RichTextTextItem*>(run) = static_cast<const RichTextTextItem&>(style_);
  run->text = WString(text.data(), static_cast<uint32_t>(text.size()));
  run->bold = 0;
  run->marker = 1;
  (void)Append(run);
}

// The handler has pushed the old style before this call, so the pop in CloseList undoes the type
// and counter set here, and an outer list goes on counting where it stopped.
void RichTextParser::OpenList(const RichTextAttributeMap* attributes) {
  AppendLineBreak();
  ++list_depth_;
  RecomputeIndent();
  if (attributes != nullptr) {
    const char* type = Attribute(*attributes, "type");
    style_.list_type = static_cast<uint8_t>(type != nullptr && type[0] != 0 ? type[0] : '1');
  } else {
    style_.list_type = 0;
  }
  style_.list_counter = 1;
}

void RichTextParser::CloseList(const String& tag) {
  Flush();
  if (Pop(tag) && list_depth_ > 0) {
    --list_depth_;
    RecomputeIndent();
  }
  AppendLineBreak();
}

void RichTextParser::OpenHeading(const String& tag) {
  Flush();
  Push(tag);
  const int32_t n = tag.Length() > 1 ? ReadSaturatedDigits(tag.CStr() + 1, nullptr) : 0;
  // With the preset sizes at scale 1, h1 gives index 7 - 1 = 6, size 36, and h6 gives index 1,
  // size 16.
  style_.font_size = Size(static_cast<int32_t>(std::clamp<int64_t>(7 - int64_t{n}, 1, 7)));
  if (!NodeListEmpty()) AppendLineBreak();
}

void RichTextParser::OpenNoBreak(const String& tag) {
  Flush();
  Push(tag);
  if (no_break_counter_ < INT32_MAX) ++no_break_counter_;
  // A new id per tag keeps neighbouring groups apart, and a nested one gives way to the outer id
  // again when its style is popped.
  style_.group_id = no_break_counter_;
}

void RichTextParser::OpenTable() {
  Flush();
  if (table_ != nullptr) return;
  RichTextTableItem* table = New<RichTextTableItem>();
  // table_ points at a node the list holds, so that CloseRow and CloseTable can fill in its
  // columns and rows later. Inside an open head Append returns false, table_ stays null and the
  // cells are ignored too.
  if (Append(table)) {
    table_ = table;
    row_ = 0;
    column_ = 0;
  }
}

void RichTextParser::CloseTable() {
  Flush();
  if (table_ == nullptr) return;
  // Only closed rows are counted. With two closed rows and a cell in an open third, 2 is stored
  // here, and RichTextLayout raises it to 3 from the cell's row.
  table_->rows = row_;
  table_ = nullptr;
  (void)Append(New<RichTextTableEndItem>());
}

void RichTextParser::OpenCell(const RichTextAttributeMap& attributes) {
  Flush();
  if (table_ == nullptr) return;
  ClearLineState();
  GlobalPtr<RichTextCellItem> made = MakeGlobal<RichTextCellItem>();
  if (made == nullptr) return;
  RichTextCellItem* cell = made.Detach();
  cell->width = ReadLength(Attribute(attributes, "width"), reference_width_);
  int32_t digits = 0;
  const int32_t n = ReadSaturatedDigits(Attribute(attributes, "colspan"), &digits);
  // A cell at column 14 may span 2 and end at 16; a span of 3 would end at 17 and falls back to 1,
  // as does a missing number.
  cell->span = (digits > 0 && n >= 2 && int64_t{column_} + n <= kRichTextMaxColumns) ? n : 1;
  cell->row = row_;
  cell->column = column_;
  column_ = static_cast<int32_t>(std::min<int64_t>(int64_t{column_} + cell->span, INT32_MAX));
  (void)Append(cell);
}

void RichTextParser::CloseCell() {
  Flush();
  if (table_ != nullptr) (void)Append(New<RichTextCellEndItem>());
}

void RichTextParser::CloseRow() {
  Flush();
  if (table_ == nullptr) return;
  table_->columns = std::max(table_->columns, column_);
  column_ = 0;
  if (row_ < INT32_MAX) ++row_;
}

}  // namespace qel::widget
