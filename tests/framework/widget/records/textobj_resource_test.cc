/*
 * Checks how a text record carries settings between a resource element, its own fields and a live
 * text object. Most tests fill a record from an element or by writing its fields, apply it, and
 * read the object's properties and character styles through the small helpers. Others go the
 * opposite way with ReadFromDrawObj. The parameter list has to be built before an element is
 * applied or a record is dumped, but not for applying to or reading from an object. Most settings
 * end in the object's layout, so an object without one takes only colour, blend and box.
 */
#include "framework/widget/records/textobj_resource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/records/records_test_support.h"

namespace qel::widget {
namespace {

using testing::CxmlNode;
using testing::Document;
using testing::TextFile;

// First of a run of consecutive boolean property ids. The record's seven flags sit at offsets 0 to
// 6: adjust_x, adjust_y, condense_x, condense_y, word_wrap, kinsoku, ellipsis.
constexpr int32_t kFlag = TextLayout::kFirstFlag;
constexpr int32_t kRunPerChar = 16;  // the two flags the record leaves alone
constexpr int32_t kNoRender = 17;

// A text object holding a five-character text, so that "the whole text"
// has characters at both ends.
std::unique_ptr<TextObj> MakeText(const char16_t* text = u"Hello") {
  auto object = UniqueForTest<TextObj>(0x1);
  const WString string(text);
  // The object's setters succeed with any result of zero or more, so they are checked with GE,
  // while its getters must answer exactly 0.
  EXPECT_GE(object->SetString(&string), 0);
  return object;
}

int32_t IntProperty(const TextObj& o, int32_t id) {
  // The start value is one no test expects, so a getter that leaves it untouched cannot pass for a
  // default of 0.
  int32_t value = -999;
  EXPECT_EQ(0, o.GetIntProperty(id, &value));
  return value;
}
float FloatProperty(const TextObj& o, int32_t id) {
  float value = -999.0f;
  // Floats are asked of the layout itself, so this helper needs an object that has one.
  EXPECT_EQ(0, o.layout()->GetFloatProperty(id, &value));
  return value;
}
std::array<float, 2> VectorProperty(const TextObj& o, int32_t id) {
  std::array<float, 2> value = {-999.0f, -999.0f};
  EXPECT_EQ(0, o.GetVectorProperty(id, value.data()));
  return value;
}
uint8_t FlagProperty(const TextObj& o, int32_t id) {
  // 9 is neither off nor on, so an unwritten result fails both kinds of check.
  uint8_t value = 9;
  EXPECT_EQ(0, o.GetBoolProperty(id, &value));
  return value;
}
TextStyle StyleAt(const TextObj& o, uint32_t pos) {
  TextStyle style;
  EXPECT_EQ(0, o.GetRangeTextStyle(pos, &style));
  return style;
}
// True when the first and the last character both pass.
bool WholeText(const TextObj& o, const std::function<bool(const TextStyle&)>& test) {
  // Position 4 is the last character of the five-character default text, so the object must hold
  // at least that many. A style applied to the first run alone would fail here.
  return test(StyleAt(o, 0)) && test(StyleAt(o, 4));
}
bool ColourIs(const TextObj& o, int32_t index, std::array<float, 4> expected) {
  return WholeText(o, [&](const TextStyle& s) {
    std::array<float, 4> colour{};
    // Exact float comparison is enough because the callers pass components of 0 and 1 only.
    return s.GetColor(index, colour.data()) == 0 && colour == expected;
  });
}
// The argument is a kFlag bit as the style stores it, not the index, such as kBold, that
// SetRangeFlagStyle takes.
bool FlagIs(const TextObj& o, uint8_t bit) {
  return WholeText(o, [bit](const TextStyle& s) { return s.HasFlag(bit); });
}

// The record read from an element that sets one attribute.
struct ElementRecord {
  explicit ElementRecord(const CxmlNode& root) : doc(root) {
    // The list comes first, since applying the element fills the record through its entries.
    EXPECT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
    EXPECT_EQ(kWidgetOk, record.ApplyElement(doc.Root()));
  }
  // Declared before the record, so it is built first and destroyed last, and the document's image
  // outlives the record read from it.
  Document doc;
  TextobjResource record;
};

std::string Dump(TextobjResource& record) {
  TextFile out;
  // Building the list here lets a record filled only by ReadFromDrawObj be dumped as well.
  EXPECT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  EXPECT_EQ(kWidgetOk, record.DumpParams(out.ref(), kSerializeClosed, 0));
  return out.Text();
}
// The line `key="..."` of a dump, or "" when it has none.
std::string LineOf(const std::string& dump, const std::string& key) {
  // The leading newline keeps a key from matching the tail of a longer one: without it, "size"
  // would also be found in visible_size and font_size.
  const size_t at = dump.find("\n" + key + "=\"");
  if (at == std::string::npos) return "";
  // The found position is the newline before the key, so the line starts one further on. With
  // newlines at 1 and 9 the length is 9 - 1 - 1 = 7, which fits pos="1". When no newline follows,
  // the huge length is cut to the end of the dump.
  return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

TEST(TextobjResourceTest, EveryKeyOfTheElementReachesTheTextObject) {
  // One key of the element: set writes the attribute, and shows tells whether a text object
  // carries that value.
  struct Case {
    const char* key;
    std::function<void(CxmlNode&)> set;
    std::function<bool(const TextObj&)> shows;
    // The size comes back as the object's own, which only a finished
    // layout pass sets.
    bool reads_back = true;
  };
  // Each value has to differ from the key's default, because the loop also checks that a default
  // record does not show it. That is why kinsoku, the one flag that starts on, is set to 0.
  const Case cases[] = {
      {"color",
       [](CxmlNode& n) {
         // Opaque green packs to 0xFF00FF00: alpha fills the top byte and green bits 8 to 15.
         n.FloatArray("color", {0.0f, 1.0f, 0.0f, 1.0f});
       },
       [](const TextObj& o) { return o.GetColor() == 0xFF00FF00u; }},
      {"blend", [](CxmlNode& n) { n.Int("blend", 2); },
       [](const TextObj& o) { return (o.GetRenderState() & 0xF) == 2; }},
      {"pos",
       [](CxmlNode& n) {
         // The element gives three numbers, and the fourth component of the object's position
         // stays 0.
         n.FloatArray("pos", {1.0f, 2.0f, 3.0f});
       },
       [](const TextObj& o) { return o.GetPos() == Vector4(1.0f, 2.0f, 3.0f, 0.0f); }},
      {"size",
       [](CxmlNode& n) {
         n.FloatArray("size", {40.0f, 30.0f, 0.0f});
       },
       [](const TextObj& o) {
         // The layout's size is a pair, so the third number of the element does not appear here.
         return VectorProperty(o, TextLayout::kSize) == std::array<float, 2>{40.0f, 30.0f};
       },
       false},
      {"align_x", [](CxmlNode& n) { n.Int("align_x", 2); },
       [](const TextObj& o) { return IntProperty(o, TextLayout::kAlignX) == 2; }},
      {"align_y", [](CxmlNode& n) { n.Int("align_y", 1); },
       [](const TextObj& o) { return IntProperty(o, TextLayout::kAlignY) == 1; }},
      {"text_align", [](CxmlNode& n) { n.Int("text_align", 2); },
       [](const TextObj& o) { return IntProperty(o, TextLayout::kTextAlign) == 2; }},
      {"max_line_count", [](CxmlNode& n) { n.Int("max_line_count", 3); },
       [](const TextObj& o) { return IntProperty(o, TextLayout::kMaxLineCount) == 3; }},
      {"line_space", [](CxmlNode& n) { n.Float("line_space", 4.5f); },
       [](const TextObj& o) { return FloatProperty(o, TextLayout::kLineSpace) == 4.5f; }},
      {"line_pitch", [](CxmlNode& n) { n.Float("line_pitch", 20.0f); },
       [](const TextObj& o) { return FloatProperty(o, TextLayout::kLinePitch) == 20.0f; }},
      {"visible_pos",
       [](CxmlNode& n) {
         n.FloatArray("visible_pos", {4.0f, 5.0f});
       },
       [](const TextObj& o) {
         return VectorProperty(o, TextLayout::kVisiblePos) == std::array<float, 2>{4.0f, 5.0f};
       }},
      {"visible_size",
       [](CxmlNode& n) {
         n.FloatArray("visible_size", {60.0f, 10.0f});
       },
       [](const TextObj& o) {
         return VectorProperty(o, TextLayout::kVisibleSize) == std::array<float, 2>{60.0f, 10.0f};
       }},
      {"adjust_x", [](CxmlNode& n) { n.Int("adjust_x", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 0) == 1; }},
      {"adjust_y", [](CxmlNode& n) { n.Int("adjust_y", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 1) == 1; }},
      {"condense_x", [](CxmlNode& n) { n.Int("condense_x", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 2) == 1; }},
      {"condense_y", [](CxmlNode& n) { n.Int("condense_y", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 3) == 1; }},
      {"word_wrap", [](CxmlNode& n) { n.Int("word_wrap", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 4) == 1; }},
      {"kinsoku", [](CxmlNode& n) { n.Int("kinsoku", 0); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 5) == 0; }},
      {"ellipsis", [](CxmlNode& n) { n.Int("ellipsis", 1); },
       [](const TextObj& o) { return FlagProperty(o, kFlag + 6) == 1; }},
      {"family", [](CxmlNode& n) { n.Int("family", 3); },
       [](const TextObj& o) {
         // From this key on the value is a character style rather than a property of the layout,
         // so it is checked at both ends of the text.
         return WholeText(o, [](const TextStyle& s) { return s.family() == 3; });
       }},
      {"font_size", [](CxmlNode& n) { n.Float("font_size", 22.0f); },
       [](const TextObj& o) {
         return WholeText(o, [](const TextStyle& s) { return s.font_size() == 22.0f; });
       }},
      {"font_color",
       [](CxmlNode& n) {
         n.FloatArray("font_color", {1.0f, 0.0f, 0.0f, 1.0f});
       },
       [](const TextObj& o) {
         return ColourIs(o, TextStyle::kFontColor, {1, 0, 0, 1});
       }},
      {"shadow_color",
       [](CxmlNode& n) {
         n.FloatArray("shadow_color", {0.0f, 1.0f, 0.0f, 1.0f});
       },
       [](const TextObj& o) {
         return ColourIs(o, TextStyle::kShadowColor, {0, 1, 0, 1});
       }},
      {"back_color",
       [](CxmlNode& n) {
         n.FloatArray("back_color", {0.0f, 0.0f, 1.0f, 1.0f});
       },
       [](const TextObj& o) {
         return ColourIs(o, TextStyle::kBackColor, {0, 0, 1, 1});
       }},
      {"underline_color",
       [](CxmlNode& n) {
         n.FloatArray("underline_color", {1.0f, 1.0f, 0.0f, 1.0f});
       },
       [](const TextObj& o) {
         return ColourIs(o, TextStyle::kUnderlineColor, {1, 1, 0, 1});
       }},
      {"strike_color",
       [](CxmlNode& n) {
         n.FloatArray("strike_color", {0.0f, 1.0f, 1.0f, 1.0f});
       },
       [](const TextObj& o) {
         return ColourIs(o, TextStyle::kStrikeColor, {0, 1, 1, 1});
       }},
      {"bold", [](CxmlNode& n) { n.Int("bold", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagBold); }},
      {"oblique", [](CxmlNode& n) { n.Int("oblique", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagOblique); }},
      {"underline", [](CxmlNode& n) { n.Int("underline", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagUnderline); }},
      {"strike", [](CxmlNode& n) { n.Int("strike", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagStrike); }},
      {"mask", [](CxmlNode& n) { n.Int("mask", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagMask); }},
      {"shadow", [](CxmlNode& n) { n.Int("shadow", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagShadow); }},
      {"emboss", [](CxmlNode& n) { n.Int("emboss", 1); },
       [](const TextObj& o) { return FlagIs(o, TextStyle::kFlagEmboss); }},
  };
  TextobjResource defaults;
  ASSERT_EQ(kWidgetOk, defaults.BuildParamList(kParamListRebuild));
  // A key added to the record fails here until the table has a case for it.
  EXPECT_EQ(static_cast<size_t>(defaults.params_->entries.Count()), std::size(cases))
      << "every key has a case";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh element with a single attribute keeps the cases apart, so whatever differs from the
    // defaults comes from this key.
    CxmlNode root("textobj");
    c.set(root);
    ElementRecord element(root);
    const std::string default_line = LineOf(Dump(defaults), c.key);
    // A key missing from the dump gives an empty line, and the comparisons of lines would then
    // prove nothing.
    ASSERT_NE("", default_line);
    ASSERT_NE(default_line, LineOf(Dump(element.record), c.key)) << "the element sets the key";

    const auto plain = MakeText();
    // This is the control: the same text with a default record must not show the value, so a match
    // further down is the element's doing.
    ASSERT_EQ(kWidgetOk, defaults.ApplyToDrawObj(plain.get()));
    EXPECT_FALSE(c.shows(*plain)) << "a default record does not show the value";
    const auto object = MakeText();
    ASSERT_EQ(kWidgetOk, element.record.ApplyToDrawObj(object.get()));
    EXPECT_TRUE(c.shows(*object));

    // Reading into a new record means an equal line can only have come by way of the object.
    TextobjResource back;
    ASSERT_EQ(kWidgetOk, back.ReadFromDrawObj(object.get()));
    if (c.reads_back) {
      EXPECT_EQ(LineOf(Dump(element.record), c.key), LineOf(Dump(back), c.key));
    }
  }
}

TEST(TextobjResourceTest, ANewRecordPutsEveryPropertyAndTheStyleBackToTheDefaults) {
  const auto object = MakeText();
  // Everything the record carries set away from its default first.
  for (int32_t id = TextLayout::kAlignX; id <= TextLayout::kMaxLineCount; ++id) {
    // The integer properties have consecutive ids from kAlignX to kMaxLineCount, and 2 differs
    // from the default 0 of each.
    ASSERT_GE(object->SetIntProperty(id, 2), 0);
  }
  ASSERT_GE(object->SetFloatProperty(TextLayout::kLineSpace, 3.0f), 0);
  ASSERT_GE(object->SetFloatProperty(TextLayout::kLinePitch, 3.0f), 0);
  const float two[2] = {2.0f, 2.0f};
  for (int32_t id : {TextLayout::kVisiblePos, TextLayout::kVisibleSize}) {
    ASSERT_GE(object->SetVectorProperty(id, two), 0);
  }
  for (int32_t id = kFlag; id < kFlag + 7; ++id) {
    // Kinsoku is on by default, so moving it away from its default means turning it off.
    ASSERT_GE(object->SetBoolProperty(id, id == kFlag + 5 ? 0 : 1), 0);
  }
  const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int32_t index = TextStyle::kFontColor; index <= TextStyle::kStrikeColor; ++index) {
    // A count of 0 does not mean no characters: a later test sets a colour with the same 0, 0 and
    // reads it back from the first character.
    ASSERT_GE(object->SetRangeColorStyle(index, 0, 0, blue), 0);
  }
  for (int32_t index = TextStyle::kBold; index <= TextStyle::kEmboss; ++index) {
    // Only characters 1 and 2 get the flags, which splits the text into runs of differing style
    // for the record to even out.
    ASSERT_GE(object->SetRangeFlagStyle(index, 1, 2, 1), 0);
  }
  ASSERT_GE(object->SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, 30.0f), 0);

  TextobjResource record;
  // The record is applied straight after construction, so its fields already hold the defaults and
  // no parameter list is needed.
  ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(object.get()));
  for (int32_t id = TextLayout::kAlignX; id <= TextLayout::kMaxLineCount; ++id) {
    EXPECT_EQ(0, IntProperty(*object, id)) << id;
  }
  EXPECT_EQ(0.0f, FloatProperty(*object, TextLayout::kLineSpace));
  EXPECT_EQ(0.0f, FloatProperty(*object, TextLayout::kLinePitch));
  for (int32_t id : {TextLayout::kVisiblePos, TextLayout::kVisibleSize}) {
    EXPECT_EQ((std::array<float, 2>{0.0f, 0.0f}), VectorProperty(*object, id)) << id;
  }
  for (int32_t id = kFlag; id < kFlag + 7; ++id) {
    EXPECT_EQ(id == kFlag + 5 ? 1 : 0, FlagProperty(*object, id)) << "only kinsoku is on";
  }
  // One style over the whole text: white, a 40 % black shadow colour, no
  // background, no flag; the unset underline and strike colours read as
  // the font colour.
  for (uint32_t pos = 0; pos < 5; ++pos) {
    // Every position is looked at, because the flags were set in the middle of the text and a
    // check of the two ends would miss them.
    const TextStyle style = StyleAt(*object, pos);
    EXPECT_EQ(0, style.flags()) << pos;
    EXPECT_EQ(0.0f, style.font_size());
    EXPECT_EQ(0, style.family());
    EXPECT_EQ(TextStyle::kDefaultFontColor, style.ColorWord(TextStyle::kFontColor));
    EXPECT_EQ(TextStyle::kDefaultShadowColor, style.ColorWord(TextStyle::kShadowColor));
    EXPECT_EQ(0u, style.ColorWord(TextStyle::kBackColor));
    EXPECT_EQ(TextStyle::kDefaultFontColor, style.ColorWord(TextStyle::kUnderlineColor));
    EXPECT_EQ(TextStyle::kDefaultFontColor, style.ColorWord(TextStyle::kStrikeColor));
  }
  // The flags had divided the text into character 0, characters 1 to 2 and characters 3 to 4. One
  // style over all five must leave a single run.
  EXPECT_EQ(1u, object->layout()->text().run_count()) << "the runs merged into one";
}

TEST(TextobjResourceTest, ARedTextWithAnUnderlineUnderlinesInRed) {
  CxmlNode root("textobj");
  // No underline_color is given. The record must leave that colour unset, because writing a colour
  // of its own would stop the line from following the red font colour.
  root.FloatArray("font_color", {1.0f, 0.0f, 0.0f, 1.0f}).Int("underline", 1);
  ElementRecord element(root);
  const auto object = MakeText();
  ASSERT_EQ(kWidgetOk, element.record.ApplyToDrawObj(object.get()));
  const TextStyle style = StyleAt(*object, 2);
  EXPECT_TRUE(style.HasFlag(TextStyle::kFlagUnderline));
  EXPECT_EQ(style.ColorWord(TextStyle::kFontColor), style.ColorWord(TextStyle::kUnderlineColor));
  float underline[4] = {};
  // The range getter must resolve the unset colour in the same way as the style's colour word: red
  // 1, green 0, alpha 1.
  ASSERT_EQ(0, object->GetRangeColorStyle(TextStyle::kUnderlineColor, 2, underline));
  EXPECT_EQ(1.0f, underline[0]);
  EXPECT_EQ(0.0f, underline[1]);
  EXPECT_EQ(1.0f, underline[3]);
}

TEST(TextobjResourceTest, TheObjectIsBusyOnlyWhenTheTextsExtentMayChange) {
  // One change to a default record, and whether applying it should leave the object with layout
  // work pending.
  struct Case {
    const char* what;
    std::function<void(TextobjResource&)> change;
    bool busy;
  };
  const Case cases[] = {
      {"the defaults", [](TextobjResource&) {}, false},
      {"an alignment", [](TextobjResource& r) { r.align_x_ = 1; }, true},
      {"a line count", [](TextobjResource& r) { r.max_line_count_ = 2; }, true},
      {"a font size", [](TextobjResource& r) { r.font_size_ = 18.0f; }, true},
      {"a box", [](TextobjResource& r) { r.size_ = Vector4(50.0f, 20.0f, 0.0f, 0.0f); }, true},
      // Scrolling only renders again.
      {"the visible position", [](TextobjResource& r) { r.visible_pos_[0] = 3.0f; }, false},
      {"the colour", [](TextobjResource& r) { r.color_ = Vector4(1, 0, 0, 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextObj object(0x1);  // no text: nothing is pending yet
    TextobjResource record;
    c.change(record);
    ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&object));
    // Applying the defaults to a new object changes no value and must leave it idle. Moving
    // align_x from 0 to 1 starts work, while moving the visible position from 0 to 3 does not.
    EXPECT_EQ(c.busy, object.IsBusy());
  }
}

TEST(TextobjResourceTest, TheFlagsOfTheWidgetStayAsTheyWere) {
  // Both values are needed: with 0 alone a record that clears these flags would pass, and with 1
  // alone one that sets them would.
  for (const uint8_t on : {uint8_t{0}, uint8_t{1}}) {
    const auto object = MakeText();
    ASSERT_GE(object->SetBoolProperty(kRunPerChar, on), 0);
    ASSERT_GE(object->SetBoolProperty(kNoRender, on), 0);
    TextobjResource record;
    // Gives the record a flag of its own to change, so the flags are really written while the
    // other two must hold still.
    record.word_wrap_ = 1;
    ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(object.get()));
    // Reading and applying again covers the round trip, where a flag wrongly picked up from the
    // object would be written back.
    ASSERT_EQ(kWidgetOk, record.ReadFromDrawObj(object.get()));
    ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(object.get()));
    EXPECT_EQ(on, FlagProperty(*object, kRunPerChar));
    EXPECT_EQ(on, FlagProperty(*object, kNoRender));
    // Offset 4 is word_wrap, which shows that the record's own flag did arrive.
    EXPECT_EQ(1, FlagProperty(*object, kFlag + 4));
  }
}

TEST(TextobjResourceTest, ReadingBackTakesTheStyleOfTheFirstCharacter) {
  struct Case {
    const char* what;
    std::function<void(TextObj&)> style;
    std::function<bool(const TextobjResource&)> read;
  };
  const Case cases[] = {
      {"a bold first character",
       [](TextObj& o) { ASSERT_GE(o.SetRangeFlagStyle(TextStyle::kBold, 0, 1, 1), 0); },
       [](const TextobjResource& r) { return r.bold_ == 1; }},
      {"bold after the first character",
       [](TextObj& o) { ASSERT_GE(o.SetRangeFlagStyle(TextStyle::kBold, 1, 4, 1), 0); },
       [](const TextobjResource& r) { return r.bold_ == 0; }},
      {"a family above 127 comes back sign-extended",
       [](TextObj& o) {
         TextStyle style;
         // 200 is 0xC8, and taken as a signed byte it is 200 - 256 = -56, the value the record
         // ends up with.
         ASSERT_EQ(0, style.SetInt(TextStyle::kFamily, 200));
         ASSERT_GE(o.SetRangeTextStyle(0, 0, &style), 0);
       },
       [](const TextobjResource& r) { return r.family_ == -56; }},
      {"an unset underline colour reads as the font colour",
       [](TextObj& o) {
         const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
         ASSERT_GE(o.SetRangeColorStyle(TextStyle::kFontColor, 0, 0, green), 0);
       },
       [](const TextobjResource& r) {
         // Underline and strike follow the green font colour. The background has no such fallback
         // and stays all zero.
         return r.underline_color_ == Vector4(0, 1, 0, 1) &&
                r.strike_color_ == Vector4(0, 1, 0, 1) && r.back_color_ == Vector4();
       }},
      {"the font size of the first run",
       [](TextObj& o) {
         // Characters 0 and 1 get size 12 and characters 2 to 4 get size 30, so the record must
         // report 12.
         ASSERT_GE(o.SetRangeFloatStyle(TextStyle::kFontSize, 0, 2, 12.0f), 0);
         ASSERT_GE(o.SetRangeFloatStyle(TextStyle::kFontSize, 2, 3, 30.0f), 0);
       },
       [](const TextobjResource& r) { return r.font_size_ == 12.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto object = MakeText();
    c.style(*object);
    TextobjResource record;
    // The record starts with values no case expects, so a field that reading skips cannot pass.
    // The case with bold after the first character needs a real 0 written over the 7.
    record.bold_ = 7;
    record.family_ = 5;
    ASSERT_EQ(kWidgetOk, record.ReadFromDrawObj(object.get()));
    EXPECT_TRUE(c.read(record));
  }
}

TEST(TextobjResourceTest, OnlyTextObjectsAreTaken) {
  TextobjResource record;
  // The record carries a colour and a position that the objects below do not have, so anything
  // written before the type is checked would show.
  record.color_ = Vector4(1.0f, 0.0f, 0.0f, 1.0f);
  record.pos_ = Vector4(5.0f, 5.0f, 0.0f, 0.0f);
  PlaneObj plane(0x1);
  DrawObj plain(0);
  // The casts give the list a single element type. Null, a plane and a plain draw object must all
  // be refused, in both directions.
  for (DrawObj* object : {static_cast<DrawObj*>(nullptr), static_cast<DrawObj*>(&plane), &plain}) {
    EXPECT_EQ(kWidgetRefused, record.ApplyToDrawObj(object));
    EXPECT_EQ(kWidgetRefused, record.ReadFromDrawObj(object));
    if (object == nullptr) continue;
    EXPECT_EQ(kDrawObjNoColor, object->GetColor()) << "nothing happened to it";
    EXPECT_EQ(Vector4(), object->GetPos());
  }
  // The objects sit at the origin, so a read that went through would have replaced the 5, 5 with
  // zeros.
  EXPECT_EQ(Vector4(5.0f, 5.0f, 0.0f, 0.0f), record.pos_) << "nothing was read";
}

TEST(TextobjResourceTest, ATextObjectWithoutALayoutTakesOnlyColourAndBox) {
  // This affects the next layout made, so it has to come directly before the object that is to go
  // without one.
  FailNextTextLayoutForTesting();
  TextObj object(0x0);
  ASSERT_FALSE(object.layout());
  TextobjResource record;
  record.color_ = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  record.blend_ = 3;
  record.pos_ = Vector4(7.0f, 8.0f, 0.0f, 0.0f);
  // The alignment has nowhere to go without a layout, yet applying still succeeds and the rest
  // arrives.
  record.align_x_ = 2;
  ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&object));
  // Opaque blue packs to 0xFFFF0000: alpha in the top byte and blue in bits 16 to 23.
  EXPECT_EQ(0xFFFF0000u, object.GetColor());
  // The blend value is the low four bits of the render state, so the other bits are masked off.
  EXPECT_EQ(3u, object.GetRenderState() & 0xF);
  EXPECT_EQ(record.pos_, object.GetPos());

  TextobjResource back;
  // Neither value is a default, so the checks below can tell a field left alone from one reset.
  back.align_x_ = 4;
  back.bold_ = 1;
  ASSERT_EQ(kWidgetOk, back.ReadFromDrawObj(&object));
  EXPECT_EQ(record.pos_, back.pos_);
  EXPECT_EQ(3u, back.blend_);
  EXPECT_EQ(4, back.align_x_) << "no layout to read from";
  EXPECT_EQ(1, back.bold_);
}

}  // namespace
}  // namespace qel::widget
