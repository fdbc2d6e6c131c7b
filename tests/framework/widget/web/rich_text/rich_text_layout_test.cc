#include "framework/widget/web/rich_text/rich_text_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/widget/web/rich_text/rich_text_item.h"
#include "framework/widget/web/rich_text/rich_text_parser.h"
#include "framework/widget/web/rich_text/rich_text_reader.h"
#include "tests/framework/widget/web/rich_text/fake_rich_text_measurer.h"
#include "tests/framework/widget/web/rich_text/rich_text_test_text.h"

namespace qel::widget {
namespace {

using testing::FakeRichTextMeasurerFactory;

using testing::NumberOf;
using testing::Utf8Of;

// "text@x,y" per item (its bottom-left corner), "[img]" for an image with
// its size; "~" marks a list marker's piece.
std::string Dump(const std::vector<RichTextPlacedItem*>& items) {
  std::string out;
  for (const RichTextPlacedItem* item : items) {
    if (!out.empty()) out += ' ';
    // The kind tells which type is behind the pointer, so the cast to a text piece is made only
    // after this check. Other pieces have no text to print and show their size instead.
    if (item->kind == kRichTextTextPiece) {
      out += '"' + Utf8Of(static_cast<const RichTextTextPiece*>(item)->text) + '"';
    } else {
      out += "[" + NumberOf(item->size.x) + "x" + NumberOf(item->size.y) + "]";
    }
    out += "@" + NumberOf(item->position.x) + "," + NumberOf(item->position.y);
  }
  return out;
}

// A document read and laid out with the fixed-metric measurer (16 units:
// Latin 8 wide, CJK 16, lines 16 high).
class LaidOut {
 public:
  // Parses and starts the layout but takes no step, so a test can still count steps or change
  // images_ before calling Run. The parser gets the layout's width too, so that percentages in the
  // markup refer to the same width as the line breaks.
  explicit LaidOut(const std::string& markup, float width = 400.0f, bool deferred = false,
                   float spacing = 1.0f)
      : parser_(width, 300.0f), measurers_(deferred) {
    ReadRichTextMarkupUtf8(markup.data(), markup.size(), &parser_);
    // The entries keep the parser's order, so images_[0] is the first source in the markup. Only
    // the name is filled in; the natural size stays unset until a test supplies it.
    for (const RichTextImageSource& source : parser_.images()) {
      RichTextImageEntry entry;
      entry.name = source.name;
      images_.push_back(entry);
    }
    std::vector<RichTextItem*> nodes;
    parser_.nodes().ForEach([&nodes](RichTextItem* node) { nodes.push_back(node); });
    RichTextLayoutSettings settings;
    settings.content_width = width;
    settings.line_spacing = spacing;
    // The layout gets images_ and measurers_ by pointer. That is why a test can set an image's
    // natural size after the start and the waiting layout picks it up.
    layout_.Start(std::move(nodes), &images_, &measurers_, settings);
  }
  // The items taken from the layout belong to this object. If the layout never finished, none were
  // taken and the loop has nothing to delete.
  ~LaidOut() {
    for (RichTextPlacedItem* item : items_) delete item;
  }

  // Steps (and answers of a deferred measurer) until the layout is done,
  // at most `frames`; true when it is done.
  bool Run(int frames = 100) {
    // The step comes before the tick, so a deferred measurer's answer to this step's request is
    // there for the next step. The limit counts per call: a run that gave up while waiting can be
    // continued by another call.
    for (int i = 0; i < frames && layout_.state() != kRichTextLayoutDone; ++i) {
      layout_.Step();
      measurers_.Tick();
    }
    if (layout_.state() != kRichTextLayoutDone) return false;
    // Items taken earlier are kept, so Run and Items can be called one after the other on the same
    // document.
    if (items_.empty()) items_ = layout_.TakeItems();
    return true;
  }
  // If the layout does not finish, the expectation records it and the string is empty, because no
  // items were taken.
  std::string Items() {
    EXPECT_TRUE(Run());
    return Dump(items_);
  }

  RichTextLayout layout_;
  RichTextParser parser_;
  std::vector<RichTextImageEntry> images_;
  FakeRichTextMeasurerFactory measurers_;
  std::vector<RichTextPlacedItem*> items_;
};

struct Case {
  const char* name;
  const char* markup;
  float width;
  const char* items;
  float height;
};

// Width left on the line decides the breaks. With 100 units and "aaaa" taking 32, 68 are left:
// twelve Latin letters need 96 and move down whole, while four CJK characters need 64 and stay,
// the fifth starting the next line. In the no-break case "aaaa " takes 40 of 80 and the 72 wide
// group does not fit in the rest, so it starts a new line, where it does.
TEST(RichTextLayoutTest, LinesAndWords) {
  // Centring halves the free width: (100 - 16) / 2 puts "ab" at 42. A list marker ends where the
  // text starts: with an indent of 30 and a marker 24 wide it begins at 6. For the single list
  // item the height is 32 although its text ends at 16, since the breaks that close the list leave
  // one empty line; the break that opens it adds none at the top of the document.
  const Case cases[] = {
      {"one line", "hello world", 400, R"("hello world"@0,-16)", 16},
      {"empty document", "", 400, "", 0},
      {"only line breaks take the font's height", "a<br><br>b", 400,
       R"("a"@0,-16 "b"@0,-48)", 48},
      {"a word that does not fit moves whole", "<b>aaaa</b>bbbbbbbbbbbb", 100,
       R"("aaaa"@0,-16 "bbbbbbbbbbbb"@0,-32)", 32},
      {"other scripts break in place", "<b>aaaa</b>日本語日本語日本", 100,
       R"("aaaa"@0,-16 "日本語日"@32,-16 "本語日本"@0,-32)", 32},
      {"the rest of a run after a wrap loses its leading space", "<b>aaaaa</b> bbbb", 40,
       R"("aaaaa"@0,-16 "bbbb"@0,-32)", 32},
      {"a single space stays", "<b>aaaaa</b> ", 40, R"("aaaaa"@0,-16 " "@0,-32)", 32},
      {"the lines after a mid-line break take the whole width", "<b>abcd</b> efghij", 64,
       R"("abcd"@0,-16 " "@32,-16 "efghij"@0,-32)", 32},
      {"and keep taking it", "<b>abcd</b> efgh ijkl mnop", 64,
       R"("abcd"@0,-16 " "@32,-16 "efgh "@0,-32 "ijkl "@0,-48 "mnop"@0,-64)", 64},
      {"a long run wraps at spaces", "aaaa bbbb cccc", 80,
       R"("aaaa bbbb "@0,-16 "cccc"@0,-32)", 32},
      {"no-break group rolls back to a new line", "aaaa <nobr>bbbb cccc</nobr>", 80,
       R"("aaaa "@0,-16 "bbbb cccc"@0,-32)", 32},
      {"no-break group wider than the line wraps on its new line",
       "aa <nobr>bbbb cccc dddd</nobr>", 80,
       R"("aa "@0,-16 "bbbb cccc "@0,-32 "dddd"@0,-48)", 48},
      {"centred", "<center>ab</center>", 100, R"("ab"@42,-16)", 16},
      {"heading size", "<h1>a</h1>b", 400, R"("a"@0,-36 "b"@0,-52)", 52},
      {"mixed sizes share the line bottom", "a<font size=7>b</font>", 400,
       R"("a"@0,-40 "b"@8,-40)", 40},
      {"marker hangs into the indent", "<ul><li>a</li></ul>", 400,
       R"("・ "@6,-16 "a"@30,-16)", 32},
      {"ordered markers", "<ol><li>a</li><li>b</li></ol>", 400,
       R"("1. "@6,-16 "a"@30,-16 "2. "@6,-32 "b"@30,-32)", 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaidOut doc(c.markup, c.width);
    EXPECT_EQ(c.items, doc.Items());
    EXPECT_EQ(c.height, doc.layout_.total_height());
  }
}

// The same markup is laid out with immediate and with late answers, at a width of 120 that forces
// wraps, and has to end in identical items and height.
TEST(RichTextLayoutTest, DeferredMeasuringGivesTheSameLayout) {
  const char* markup =
      "<h2>Title</h2><p>Some text that wraps over <b>more</b> than one line.</p>"
      "<ul><li>one</li><li>two</li></ul><table><tr><td>a</td><td>bb</td></tr></table>";
  LaidOut now(markup, 120.0f);
  LaidOut later(markup, 120.0f, /*deferred=*/true);
  // One step must leave the deferred layout unfinished; otherwise the comparison below would say
  // nothing about waiting for answers.
  later.layout_.Step();
  EXPECT_NE(kRichTextLayoutDone, later.layout_.state());
  EXPECT_EQ(now.Items(), later.Items());
  EXPECT_EQ(now.layout_.total_height(), later.layout_.total_height());
  EXPECT_TRUE(later.measurers_.live.empty());  // each measuring text goes with its work
}

// A spacing of 1.5 makes a 16 high line take 24. The extra 8 goes below the text: "a" still ends
// at 16, "b" ends at 24 + 16 = 40, and the total is 2 * 24 = 48.
TEST(RichTextLayoutTest, LineSpacingAddsToTheLargestText) {
  LaidOut doc("a<br>b", 400.0f, false, 1.5f);
  EXPECT_EQ(R"("a"@0,-16 "b"@0,-40)", doc.Items());
  EXPECT_EQ(48.0f, doc.layout_.total_height());
}

// The 600 runs are 8 units wide, 4800 together, so at a width of 40000 they stay in one block and
// its item count shows how many nodes a step took: 256, then 512, and the last 88 after that.
TEST(RichTextLayoutTest, AFlowStepTakesAtMost256Nodes) {
  std::string markup;
  for (int i = 0; i < 600; ++i) markup += "<b>x</b>";
  LaidOut doc(markup, 40000.0f);
  doc.layout_.Step();
  ASSERT_EQ(1u, doc.layout_.blocks().size());
  EXPECT_EQ(256u, doc.layout_.blocks()[0]->items.size());
  doc.layout_.Step();
  ASSERT_EQ(1u, doc.layout_.blocks().size());
  EXPECT_EQ(512u, doc.layout_.blocks()[0]->items.size());
  EXPECT_TRUE(doc.Run());
  EXPECT_EQ(600u, doc.items_.size());
  // The index follows document order across the step boundaries, with no gap or repeat at 256 and
  // 512.
  for (size_t i = 0; i < doc.items_.size(); ++i) EXPECT_EQ(static_cast<int32_t>(i), doc.items_[i]->index);
}

// A missing side comes from the natural proportions: a height of 20 on a 40 by 10 image gives 20 *
// 40 / 10 = 80 wide, a width of 20 gives 20 * 10 / 40 = 5 high. When the natural side to divide by
// is zero, the missing side becomes 0.
TEST(RichTextLayoutTest, ImagesWaitForTheirNaturalSize) {
  struct Image {
    const char* name;
    const char* markup;
    float natural_width;
    float natural_height;
    const char* items;
  };
  const Image cases[] = {
      {"height given", "<img src=a height=20>", 40, 10, "[80x20]@0,-20"},
      {"width given", "<img src=a width=20>", 40, 10, "[20x5]@0,-5"},
      {"none given", "<img src=a>", 40, 10, "[40x10]@0,-10"},
      {"zero natural height", "<img src=a height=20>", 40, 0, "[0x20]@0,-20"},
      {"zero natural width", "<img src=a width=20>", 0, 10, "[20x0]@0,0"},
  };
  for (const Image& c : cases) {
    SCOPED_TRACE(c.name);
    LaidOut doc(c.markup);
    EXPECT_FALSE(doc.Run(20));  // the image's flow holds until the size is known
    doc.images_[0].natural_width = c.natural_width;
    doc.images_[0].natural_height = c.natural_height;
    // The state is set last, after both sizes; the Run inside Items then continues the same layout
    // that stopped above.
    doc.images_[0].state = kRichTextImageKnown;
    EXPECT_EQ(c.items, doc.Items());
  }
  // An image wider than the line ends it and goes to the next.
  LaidOut wide("x<img src=a width=500 height=10>", 100.0f);
  // The text line ends at 16 and the image adds its 10 below it, giving -26. The image keeps its
  // 500 units and is not shrunk to the line.
  EXPECT_EQ(R"("x"@0,-16 [500x10]@0,-26)", wide.Items());
  LaidOut alone("<img src=a width=500 height=10>", 100.0f);  // no empty line above it
  EXPECT_EQ("[500x10]@0,-10", alone.Items());
  // The line is 34 high: 30 for the image above the baseline and 4 for the part of the text below
  // it.
  LaidOut sized("x<img src=a width=10 height=30>");
  // Both given: no wait. The text's bottom is the line's, the image's
  // bottom the baseline (the line's ascent below its top).
  EXPECT_EQ(R"("x"@0,-34 [10x30]@8,-30)", sized.Items());
}

// A column is as wide as its widest unspanned cell unless a width is given: "aa" beats "c", so the
// second column starts at 16. The 32 wide cell with colspan=2 does not widen the first column,
// which stays at the 8 of "b". A row is as high as its tallest cell, so two lines in one cell push
// the text after the table to -48.
TEST(RichTextLayoutTest, TablesPlaceCellsOnTheirBoundaries) {
  const Case cases[] = {
      {"two by two", "<table><tr><td>aa</td><td>bbb</td></tr><tr><td>c</td><td>d</td></tr></table>",
       400, R"("aa"@0,-16 "bbb"@16,-16 "c"@0,-32 "d"@16,-32)", 32},
      {"given width", "<table><tr><td width=50>a</td><td>b</td></tr></table>", 400,
       R"("a"@0,-16 "b"@50,-16)", 16},
      {"colspan", "<table><tr><td colspan=2>aaaa</td></tr><tr><td>b</td><td>c</td></tr></table>",
       400, R"("aaaa"@0,-16 "b"@0,-32 "c"@8,-32)", 32},
      {"a tall cell pushes the row", "<table><tr><td>a<br>b</td><td>c</td></tr></table>x", 400,
       R"("a"@0,-16 "b"@0,-32 "c"@8,-16 "x"@0,-48)", 48},
      {"text around the table", "above<table><tr><td>a</td></tr></table>below", 400,
       R"("above"@0,-16 "a"@0,-32 "below"@0,-48)", 48},
      {"a table without rows", "<table><td>x</td></table>", 400, R"("x"@0,-16)", 16},
      {"cells after the last row", "<table><tr><td>a</td></tr><td>b</td><td>c</td></table>", 400,
       R"("a"@0,-16 "b"@0,-32 "c"@8,-32)", 32},
      {"a table without cells is dropped", "<table><tr></tr></table>x", 400, R"("x"@0,-16)", 16},
      {"a table without its end is dropped", "x<table><tr><td>a</td></tr>", 400,
       R"("x"@0,-16)", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaidOut doc(c.markup, c.width);
    EXPECT_EQ(c.items, doc.Items());
    EXPECT_EQ(c.height, doc.layout_.total_height());
  }
}

// The first column needs 80 of the 120 units, so the last is measured at 40. There "b b b" fills
// the line exactly and the space after it stays on that line, past the edge.
TEST(RichTextLayoutTest, TheLastColumnTakesTheWidthLeftOfIt) {
  LaidOut doc("<table><tr><td>aaaaaaaaaa</td><td>b b b b b b</td></tr></table>", 120.0f);
  EXPECT_EQ(R"("aaaaaaaaaa"@0,-16 "b b b "@80,-16 "b b b"@80,-32)", doc.Items());
  // The first column at the full width, the last with what is left of it.
  ASSERT_EQ(2u, doc.measurers_.widths.size());
  EXPECT_EQ(120.0f, doc.measurers_.widths[0]);
  EXPECT_EQ(40.0f, doc.measurers_.widths[1]);
}

// Here no room is left for text: two nested lists indent by 60 at a width of 20, one width is
// zero, and a first column of 64 exceeds the 30 of its table. The layout must still place
// characters and reach its end.
TEST(RichTextLayoutTest, EveryStepMakesProgressPastTheLineWidth) {
  struct Narrow {
    const char* name;
    const char* markup;
    float width;
  };
  for (const Narrow& c : {Narrow{"indent past the width", "<ul><ul><li>abc</li></ul></ul>", 20},
                          Narrow{"zero width", "abc def", 0},
                          Narrow{"last column past the width",
                                 "<table><tr><td>aaaaaaaa</td><td>bcd</td></tr></table>", 30}}) {
    SCOPED_TRACE(c.name);
    LaidOut doc(c.markup, c.width);
    // The step limit turns a layout that makes no progress into a failed assertion.
    ASSERT_TRUE(doc.Run(1000));
    std::string text;
    for (const RichTextPlacedItem* item : doc.items_) {
      if (item->kind == kRichTextTextPiece) text += Utf8Of(static_cast<const RichTextTextPiece*>(item)->text);
    }
    // The letters looked for sit at both ends of the content or in different cells, so text
    // dropped on the way shows up.
    EXPECT_NE(std::string::npos, text.find('c'));
    EXPECT_NE(std::string::npos, text.find('a'));
  }
}

// A closing bracket allows a break and an opening one does not, so an opening bracket stays with
// the word it starts. Of the letters, those tested below U+0100 and in U+0400 to U+04FF hold
// together; the others tested, such as U+03A9 and U+65E5, may break anywhere.
TEST(RichTextLayoutTest, BreakCharacters) {
  for (char16_t c : u")}]!@#%^&*-=_+;:~,./<>? \t\n") {
    // The loop runs over a string literal, which includes its terminating zero; that is not part
    // of the set.
    if (c == 0) continue;
    EXPECT_TRUE(IsRichTextBreakCharacter(c)) << static_cast<int>(c);
  }
  for (char16_t c : {u'a', u'Z', u'0', u'(', u'{', u'$', u'\u00E9', u'\u0416', u'\u04FF'}) {
    EXPECT_FALSE(IsRichTextBreakCharacter(c)) << static_cast<int>(c);
  }
  // U+0100 and U+0500 lie just outside the two ranges that hold together, next to the tested
  // U+04FF, and so pin the limits.
  for (char16_t c : {u'\u0100', u'\u03A9', u'\u0500', u'\u65E5'}) {
    EXPECT_TRUE(IsRichTextBreakCharacter(c)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace qel::widget
