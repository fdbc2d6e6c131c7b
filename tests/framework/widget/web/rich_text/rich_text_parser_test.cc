/*
 * Feeds markup to the reader, which drives a parser, and compares the resulting node queue with a
 * compact string of tokens. Dump writes that string and Parse joins the steps, either with a
 * parser of its own for a 400 by 300 reference area or with one the test has set up. Most tag
 * rules are rows of one table; separate tests cover the style stack, the pending text buffer,
 * scaling, and the helpers for headings, digits and tag lookup.
 */
#include "framework/widget/web/rich_text/rich_text_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/widget/web/rich_text/rich_text_reader.h"
#include "tests/framework/widget/web/rich_text/rich_text_test_text.h"

namespace qel::widget {
namespace {

using testing::NumberOf;
using testing::Utf8Of;

// One token per node: "text" runs with their style where it is not the
// default (b bold, #colour, s size, i indent, m marker, g group, c centred),
// "|" a line break, img(index w h indent), table(rows cols), /table,
// td(row col width span), /td.
std::string Dump(RichTextParser& parser) {
  std::string out;
  RichTextItemQueue& nodes = parser.nodes();
  for (uint32_t i = 0; i < nodes.Count(); ++i) {
    // Nodes are read in place and stay in the queue, so a test can still look at them after the
    // dump.
    const RichTextItem* node = nodes.At(i);
    if (!out.empty()) out += ' ';
    switch (node->kind) {
      case kRichTextRun: {
        const auto* run = static_cast<const RichTextTextItem*>(node);
        out += '"' + Utf8Of(run->text) + '"';
        if (run->bold) out += "b";
        // Only a colour other than opaque black is printed. The packed value has alpha on top,
        // then blue, green and red, so the markup colour #FF8000 appears as #FF0080FF.
        if (run->colour != 0xFF000000u) {
          char buffer[16];
          std::snprintf(buffer, sizeof(buffer), "#%08X", run->colour);
          out += buffer;
        }
        // 16 is the default size at scale 1; a run of that size prints no size token.
        if (run->font_size != 16.0f) out += "s" + NumberOf(run->font_size);
        if (run->indent != 0.0f) out += "i" + NumberOf(run->indent);
        if (run->marker) out += "m";
        // Group 0 means outside any no-break group; the groups themselves count from 1.
        if (run->group_id != 0) out += "g" + std::to_string(run->group_id);
        if (run->centred()) out += "c";
        break;
      }
      case kRichTextBreak:
        out += "|";
        break;
      case kRichTextImage: {
        const auto* image = static_cast<const RichTextImageItem*>(node);
        out += "img(" + std::to_string(image->image_index) + " " + NumberOf(image->width) + " " +
               NumberOf(image->height) + " " + NumberOf(image->indent) + ")";
        if (image->group_id != 0) out += "g" + std::to_string(image->group_id);
        if (image->centred) out += "c";
        break;
      }
      case kRichTextTable: {
        const auto* table = static_cast<const RichTextTableItem*>(node);
        out += "table(" + std::to_string(table->rows) + " " + std::to_string(table->columns) + ")";
        break;
      }
      case kRichTextTableEnd:
        out += "/table";
        break;
      case kRichTextCell: {
        const auto* cell = static_cast<const RichTextCellItem*>(node);
        out += "td(" + std::to_string(cell->row) + " " + std::to_string(cell->column) + " " +
               NumberOf(cell->width) + " " + std::to_string(cell->span) + ")";
        break;
      }
      case kRichTextCellEnd:
        out += "/td";
        break;
      default:
        out += "?";
    }
  }
  return out;
}

// Takes the parser from the caller, for tests that need another scale or reference size or want to
// inspect the parser afterwards.
std::string Parse(const std::string& markup, RichTextParser* parser) {
  ReadRichTextMarkupUtf8(markup.data(), markup.size(), parser);
  return Dump(*parser);
}

// The reference area of 400 by 300 is what percentages in the table below refer to: height=50%
// gives 150 and a cell width of 25% gives 100.
std::string Parse(const std::string& markup) {
  RichTextParser parser(400.0f, 300.0f);
  return Parse(markup, &parser);
}

struct Case {
  const char* name;
  const char* markup;
  const char* nodes;
};

// Text is collected until a tag ends the run, so skipped tags and comments leave one run: "a<span
// class=x>b</span>c" gives "abc". A center tag makes a break before itself only if text is
// pending. A closing tag pops the style only when it matches the innermost open one, so in
// "<b><font size=7>a</b>b</font>c" the </b> does nothing and "c" is still bold.
TEST(RichTextParserTest, TagsMakeTheirNodes) {
  // "#12G456" stops at the G with 0x12 read; as a number that is the blue part, hence FF120000.
  // Font sizes are clamped to 1 to 7, that is 16 to 40 units. A nested table's opening tag is
  // ignored but its cells are not: its td becomes the next cell of the outer table, and its
  // closing tag ends that outer table, which leaves "b" and "c" as plain text.
  const Case cases[] = {
      {"plain text", "hello world", R"("hello world")"},
      {"white space collapses", "a \n\t b", R"("a b")"},
      {"character references", "&lt;&gt;&amp;&apos;&quot;&nbsp;&reg;&copy;&trade;",
       R"("<>&'" ®©™")"},
      {"unknown references stay", "&foo; &amp &#65;", R"("&foo; &amp &#65;")"},
      {"comments and declarations", "a<!-- <b>x</b> -->b<!DOCTYPE x><?pi?>c", R"("abc")"},
      {"unknown tags are skipped", "a<span class=x>b</span>c", R"("abc")"},
      {"a lone < is text", "1 < 2 <", R"("1 < 2 <")"},
      {"bold and strong", "a<b>b</b><strong>c</strong>", R"("a" "b"b "c"b)"},
      {"br", "a<br>b<br/>", R"("a" | "b" |)"},
      {"first p has no break", "<p>a</p><p>b</p>", R"("a" | | "b" |)"},
      {"center with pending text", "x<center>y</center>z", R"("x" | "y"c | "z")"},
      {"center without pending text", "<center>y</center>", R"("y"c |)"},
      {"headings", "<h1>a</h1><h2>b</h2><h3>c</h3><h4>d</h4><h5>e</h5><h6>f</h6>",
       R"("a"s36 | | "b"s32 | | "c"s28 | | "d"s24 | | "e"s20 | | "f" |)"},
      {"font colour hex", R"(<font color="#FF8000">a</font>)", R"("a"#FF0080FF)"},
      {"font colour stops at a non-digit", R"(<font color="#12G456">a</font>)", R"("a"#FF120000)"},
      {"font colour of the wrong length", R"(<font color="#FF80">a</font>)", R"("a")"},
      {"font colour name in mixed case", "<font color=Navy>a</font>", R"("a"#FF800000)"},
      {"font colour unknown name", "<font color=pink>a</font>", R"("a")"},
      {"font size 9 clamps to 7", "<font size=9>a</font>", R"("a"s40)"},
      {"font size 0 clamps to 1", "<font size=0>a</font>", R"("a")"},
      {"font size 3", "<font size='3'>a</font>", R"("a"s24)"},
      {"font size without digits", "<font size=big>a</font>", R"("a")"},
      {"font size saturates", "<font size=99999999999999999999>a</font>", R"("a"s40)"},
      {"closing tag restores the style", "<font size=7>a<b>b</b>c</font>d",
       R"("a"s40 "b"bs40 "c"s40 "d")"},
      {"mismatched close is ignored", "<b>a</font>b</b>c", R"("a"b "b"b "c")"},
      {"inner close of another tag does not pop", "<b><font size=7>a</b>b</font>c",
       R"("a"bs40 "b"bs40 "c"b)"},
      {"head drops nodes", "<head><b>t</b><br></head>x", R"("x")"},
      {"head text pending at its end is dropped", "<head>t</head>x", R"("tx")"},
      {"img sizes", R"(<img src=a.png width=10 height=50%>)", "img(0 10 150 0)"},
      {"img percent clamps at 100", "<img src=a width=300% height=2>", "img(0 400 2 0)"},
      {"img size limit", "<img src=a width=5000>", "img(0 2048 0 0)"},
      {"img without src", "<img width=10>x", R"("x")"},
      {"img bare source keeps its slashes", "<img src=dir/a.png/>", "img(0 0 0 0)"},
      {"nobr groups", "<nobr>a</nobr>b<nobr>c</nobr>", R"("a"g1 "b" "c"g2)"},
      {"unordered list", "<ul><li>a</li><li>b</li></ul>",
       R"(| "・ "i30m "a"i30 | "・ "i30m "b"i30 | |)"},
      {"ordered list", "<ol><li>a<li>b</ol>",
       R"(| "1. "i30m "a"i30 | "2. "i30m "b"i30 |)"},
      {"ordered list of type i counts in decimals", "<ol type=i><li>a</li></ol>",
       R"(| "1. "i30m "a"i30 | |)"},
      {"ordered list of type A", "<ol type=A><li>a</li></ol>", R"(| "A. "i30m "a"i30 | |)"},
      {"unknown list type", "<ol type=x><li>a</li></ol>", R"(| "・ "i30m "a"i30 | |)"},
      {"nested lists indent", "<ul><li>a<ol><li>b</li></ol></li></ul>",
       R"(| "・ "i30m "a"i30 | "1. "i60m "b"i60 | | | |)"},
      {"bold marker is not bold", "<b><ol><li>a</li></ol></b>", R"(| "1. "i30m "a"bi30 | |)"},
      {"table", "<table><tr><td>a</td><td>b</td></tr></table>",
       R"(table(1 2) td(0 0 0 1) "a" /td td(0 1 0 1) "b" /td /table)"},
      {"table without tr", "<table><td>x</td></table>", R"(table(0 0) td(0 0 0 1) "x" /td /table)"},
      {"colspan", "<table><tr><td colspan=3>a</td><td colspan=1>b</td></tr></table>",
       R"(table(1 4) td(0 0 0 3) "a" /td td(0 3 0 1) "b" /td /table)"},
      {"colspan past 16 gives 1", "<table><tr><td colspan=17>a</td></tr></table>",
       R"(table(1 1) td(0 0 0 1) "a" /td /table)"},
      {"cell width", "<table><tr><td width=25%>a</td><td width=50>b</td></tr></table>",
       R"(table(1 2) td(0 0 100 1) "a" /td td(0 1 50 1) "b" /td /table)"},
      {"td outside a table", "<td>a</td>", R"("a")"},
      {"table inside a table is ignored",
       "<table><tr><td><table><tr><td>a</td></tr></table>b</td></tr></table>c",
       R"(table(1 2) td(0 0 0 1) td(0 1 0 1) "a" /td /table "b" "c")"},
      {"rows count on closing tr", "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>",
       R"(table(2 1) td(0 0 0 1) "a" /td td(1 0 0 1) "b" /td /table)"},
      {"unterminated tag", "a<b", R"("a")"},
      {"unterminated comment", "a<!-- b", R"("a")"},
      {"unterminated quote", "<font color='red>a", ""},
      {"upper-case tags", "<B>a</B><BR>", R"("a"b |)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.nodes, Parse(c.markup));
  }
}

// Letters cover 26 items, "a." to "z."; the 27th goes on with its number and does not start over
// at "a".
TEST(RichTextParserTest, OrderedListOfTypeALettersThenNumbers) {
  std::string markup = "<ol type=a>";
  for (int i = 0; i < 27; ++i) markup += "<li>x</li>";
  RichTextParser parser(400.0f, 300.0f);
  ReadRichTextMarkupUtf8(markup.data(), markup.size(), &parser);
  std::string markers;
  RichTextItemQueue& nodes = parser.nodes();
  for (uint32_t i = 0; i < nodes.Count(); ++i) {
    // The queue also holds the breaks between items, which have no text, so the kind is checked
    // before the cast.
    if (nodes.At(i)->kind != kRichTextRun) continue;
    const auto* run = static_cast<const RichTextTextItem*>(nodes.At(i));
    if (run->marker) markers += Utf8Of(run->text);
  }
  EXPECT_EQ("a. b. c. d. e. f. g. h. i. j. k. l. m. n. o. p. q. r. s. t. u. v. w. x. y. z. 27. ",
            markers);
}

// The seventeenth <b> finds the stack full and is not pushed. The depth stays at 16, and the text
// is bold all the same.
TEST(RichTextParserTest, StyleStackHoldsSixteen) {
  std::string markup;
  for (int i = 0; i < 17; ++i) markup += "<b>";
  markup += "a";
  RichTextParser parser(400.0f, 300.0f);
  ReadRichTextMarkupUtf8(markup.data(), markup.size(), &parser);
  EXPECT_EQ(16u, parser.StackDepth());
  // The seventeenth close finds the stack empty and changes nothing.
  std::string closes;
  for (int i = 0; i < 17; ++i) closes += "</b>";
  closes += "z";
  RichTextParser second(400.0f, 300.0f);
  ReadRichTextMarkupUtf8((markup + closes).data(), markup.size() + closes.size(), &second);
  EXPECT_EQ(0u, second.StackDepth());
  // After the closes the style is back at the default, so "z" has no bold mark.
  EXPECT_EQ(R"("a"b "z")", Dump(second));
}

// Flush moves the pending text into a node and empties the buffer. A small buffer keeps its memory
// for the next run, while one that grew for 5000 units gives it back, so a single long run does
// not hold memory for the parser's lifetime.
TEST(RichTextParserTest, PendingBufferIsReleasedAboveItsKeptSize) {
  struct Size {
    size_t units;
    bool released;
  };
  for (const Size& s : {Size{10, false}, Size{5000, true}}) {
    SCOPED_TRACE(s.units);
    RichTextParser parser(400.0f, 300.0f);
    const std::u16string text(s.units, u'x');
    parser.AppendText(text.data(), text.size());
    parser.Flush();
    EXPECT_EQ(0u, parser.PendingLength());
    if (s.released) {
      EXPECT_GT(2040u, parser.PendingCapacity());
    } else {
      EXPECT_LE(s.units, parser.PendingCapacity());
    }
    ASSERT_EQ(1u, parser.nodes().Count());
    // The node must have the full text, also in the case where the buffer it came from was
    // released.
    EXPECT_EQ(s.units,
              static_cast<const RichTextTextItem*>(parser.nodes().At(0))->text.Length());
  }
}

// The scale of 2 applies to font sizes and to plain pixel sizes: size 7 is 40 * 2 = 80 and
// height=10 becomes 20. A percentage is taken from the reference area without the scale, so 50% of
// 200 stays 100.
TEST(RichTextParserTest, ScaleAndReferenceSize) {
  RichTextParser parser(200.0f, 100.0f, 2.0f);
  EXPECT_EQ(R"("a"s80 img(0 100 20 0))",
            Parse("<font size=7>a</font><img src=x width=50% height=10>", &parser));
  // With this flag the node's size is 0 by 0, but the image source still records the 10 from the
  // markup.
  RichTextParser zero(200.0f, 100.0f);
  zero.set_zero_image_size(true);
  EXPECT_EQ("img(0 0 0 0)", Parse("<img src=x width=10 height=10>", &zero));
  ASSERT_EQ(1u, zero.images().size());
  EXPECT_TRUE(zero.images()[0].name == "x");
  EXPECT_EQ(10.0f, zero.images()[0].width);
}

// The size falls by 4 per level, from 36 at h1 to 16 at h6, and higher levels stay at 16. A tag
// without a digit counts as level 0, which gives 40.
TEST(RichTextParserTest, HeadingSizeIndexClamps) {
  struct Heading {
    const char* tag;
    float size;
  };
  // The last tag has more digits than fit into 32 bits; the number saturates and is then clamped
  // like h9, where a wrapped value could have landed on another size.
  for (const Heading& h : {Heading{"h1", 36}, Heading{"h6", 16}, Heading{"h9", 16},
                           Heading{"h0", 40}, Heading{"h", 40}, Heading{"hx", 40},
                           Heading{"h99999999999", 16}}) {
    SCOPED_TRACE(h.tag);
    RichTextParser parser(400.0f, 300.0f);
    parser.OpenHeading(String(h.tag));
    EXPECT_EQ(h.size, parser.style().font_size);
  }
}

// Reading stops at the first character that is not a digit. The value sticks at 2147483647, but
// the digit count goes on, so the 23 nines report 23 digits.
TEST(RichTextParserTest, SaturatedDigits) {
  struct Digits {
    const char* text;
    int32_t value;
    int32_t digits;
  };
  for (const Digits& d : {Digits{"", 0, 0}, Digits{"x1", 0, 0}, Digits{"42px", 42, 2},
                          Digits{"2147483647", 2147483647, 10},
                          Digits{"99999999999999999999999", 2147483647, 23}}) {
    SCOPED_TRACE(d.text);
    // Starting at -1 shows that the count is written even when no digit is found.
    int32_t digits = -1;
    EXPECT_EQ(d.value, ReadSaturatedDigits(d.text, &digits));
    EXPECT_EQ(d.digits, digits);
  }
  // Null text reads as no digits, and the count pointer may be null too.
  EXPECT_EQ(0, ReadSaturatedDigits(nullptr, nullptr));
}

// Looks up the tags one by one, since a lookup that relies on sorted order would miss an entry in
// the wrong place. "b" and "br" check that a tag is matched whole and not by its beginning.
TEST(RichTextParserTest, HandlerTableIsSortedAndComplete) {
  for (const char* tag : {"b", "br", "center", "font", "h1", "h2", "h3", "h4", "h5", "h6", "head",
                          "img", "li", "nobr", "ol", "p", "strong", "table", "td", "tr", "ul"}) {
    SCOPED_TRACE(tag);
    const auto* handler = RichTextParser::FindHandler(tag);
    ASSERT_NE(nullptr, handler);
    EXPECT_STREQ(tag, handler->tag);
  }
  // Names outside the table, the empty one included, give null; "h7" shows that headings are
  // listed singly and not matched by their first letter.
  EXPECT_EQ(nullptr, RichTextParser::FindHandler("h7"));
  EXPECT_EQ(nullptr, RichTextParser::FindHandler(""));
}

}  // namespace
}  // namespace qel::widget
