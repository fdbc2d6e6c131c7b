/*
 * Runs the label parser over a table of comma-separated texts and compares the items, the joined
 * label, the marker text and the marker's item.
 */
#include "framework/widget/classes/directbar/directbar_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel::widget {
namespace {

TEST(DirectbarLabelTest, SplitsEntriesAtCommasAndMarksEmptyOnes) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> items;
    std::u16string label;
    std::u16string marker;
    int32_t marker_item;
  };
  // The marker item counts the items before the first empty entry, or is -1 without one: in
  // A,,,B,,C just A precedes it, giving 1, while the three empty entries give three marker lines.
  // Nothing after a final comma counts as an entry, so ,,, gives three.
  const Case cases[] = {
      {"three items", u"Red,Green,Blue", {u"Red", u"Green", u"Blue"}, u"Red\nGreen\nBlue", u"", -1},
      {"a marker between", u"A,,B", {u"A", u"B"}, u"A\nB", u"\u30FB\n", 1},
      {"a marker first", u",A", {u"A"}, u"A", u"\u30FB\n", 0},
      {"a trailing comma", u"A,", {u"A"}, u"A\n", u"", -1},
      {"no comma", u"Only", {u"Only"}, u"Only", u"", -1},
      {"several markers", u"A,,,B,,C", {u"A", u"B", u"C"}, u"A\nB\nC", u"\u30FB\n\u30FB\n\u30FB\n",
       1},
      {"empty", u"", {}, u"", u"", -1},
      {"commas only", u",,,", {}, u"", u"\u30FB\n\u30FB\n\u30FB\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectbarLabel label = ParseDirectbarLabel(c.text);
    EXPECT_EQ(c.items, label.items);
    EXPECT_EQ(c.label, label.label_text);
    EXPECT_EQ(c.marker, label.marker_text);
    EXPECT_EQ(c.marker_item, label.marker_item);
  }
}

}  // namespace
}  // namespace qel::widget
