/*
 * Builds small trees with CxmlWriter, loads the resulting image into a CxmlDocument and checks
 * what CxmlElement answers when it walks links, reads attributes and searches children. The
 * earlier tests use trees as the writer lays them out, apart from one hash index chosen out of
 * range. The later ones overwrite single i32 fields or the stored section size, and expect a bad
 * link, count or name to end in an empty element, a null name or an error code. The document reads
 * straight from the image bytes, so an element taken before an overwrite sees the new value.
 */
#include "framework/resource/cxml/cxml_element.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel {
namespace {

using tools::CxmlNode;
using tools::CxmlWriter;

// Offsets of the records in the order CxmlWriter lays them out.
constexpr int32_t kRecord = 28;
// An element's attribute records follow its own record directly. A root with one attribute
// therefore has its first child at 28 + 16 = 44, and without attributes at 28.
constexpr int32_t kAttribute = 16;

class CxmlElementTest : public ::testing::Test {
 protected:
  // Replaces the image before the document is reloaded, so elements from an earlier Load must not
  // be used afterwards. A failing ASSERT in here leaves only Load; the calling test runs on.
  void Load(const CxmlNode& root) {
    image_ = CxmlWriter::Write(root);
    ASSERT_EQ(kCxmlOk, doc_.LoadFromMemory(image_.data(), image_.size(), false));
  }
  // Overwrites an i32 of section 0 (in place: the document points into the
  // image).
  void Poke(int32_t offset, int32_t value) {
    // Casting const away is legal because the bytes belong to the non-const image_. The offset is
    // not checked, so offset + 4 must stay within the section.
    std::memcpy(const_cast<uint8_t*>(doc_.SectionData(kCxmlSectionTree)) + offset, &value, 4);
  }

  // Declared before doc_ and so destroyed after it: the document points into these bytes.
  std::vector<uint8_t> image_;
  CxmlDocument doc_;
};

TEST_F(CxmlElementTest, WalksChildrenAndSiblingsInDocumentOrder) {
  CxmlNode root("root");
  root.AddChild("a").AddChild("a1");
  root.AddChild("b");
  root.AddChild("a");
  Load(root);
  const CxmlElement r = doc_.GetRootElement();
  EXPECT_STREQ("root", r.GetName());
  EXPECT_EQ(3, r.GetChildCount());
  const CxmlElement a = r.GetFirstChild();
  EXPECT_STREQ("a", a.GetName());
  EXPECT_STREQ("a1", a.GetFirstChild().GetName());
  EXPECT_STREQ("b", a.GetNextSibling().GetName());
  // From the first "a" the chain runs to "b", to the second "a", and then to the empty element.
  EXPECT_TRUE(a.GetNextSibling().GetNextSibling().GetNextSibling().IsEmpty());
  EXPECT_EQ(a, r.FindChild("a"));
  // The search covers direct children only; "a1" is a grandchild.
  EXPECT_TRUE(r.FindChild("a1").IsEmpty());
  EXPECT_TRUE(r.FindChild(nullptr).IsEmpty());

  // An empty element answers queries with neutral values instead of failing, which is what lets
  // the chained calls above go without a check after every step.
  const CxmlElement empty;
  EXPECT_TRUE(empty.GetFirstChild().IsEmpty());
  EXPECT_EQ(nullptr, empty.GetName());
  EXPECT_EQ(0, empty.GetChildCount());
  EXPECT_EQ(0, empty.GetAttributeCount());
  EXPECT_EQ(-1, empty.GetOffset());
}

TEST_F(CxmlElementTest, AttributesByIndexAndName) {
  CxmlNode root("root");
  root.Int("x", 1).Int("y", 2).Int("x", 3);
  Load(root);
  const CxmlElement r = doc_.GetRootElement();
  ASSERT_EQ(3, r.GetAttributeCount());
  CxmlAttribute a;
  EXPECT_EQ(kCxmlOk, r.GetAttribute(2, &a));
  EXPECT_STREQ("x", a.GetName());
  // With three attributes the valid indices are 0 to 2, so 3 is the first one refused.
  EXPECT_EQ(kCxmlErrorRange, r.GetAttribute(3, &a));
  EXPECT_EQ(kCxmlErrorRange, r.GetAttribute(-1, &a));
  int32_t value = 0;
  EXPECT_EQ(kCxmlOk, r.GetIntAttribute("x", &value));
  EXPECT_EQ(1, value);  // the first of that name wins
  EXPECT_EQ(kCxmlErrorNotFound, r.GetIntAttribute("z", &value));
  // An empty element reports a range error, unlike a real element that merely lacks the name.
  EXPECT_EQ(kCxmlErrorRange, CxmlElement().FindAttribute("x", &a));
  EXPECT_EQ(kCxmlErrorRange, CxmlElement().GetIntAttribute("x", &value));
  // The failed lookups for "z" and on the empty element left the output alone.
  EXPECT_EQ(1, value);

  CxmlNode bare("bare");
  Load(bare);
  EXPECT_EQ(kCxmlErrorNotFound, doc_.GetRootElement().FindAttribute("x", &a));
}

TEST_F(CxmlElementTest, FindChildByText) {
  CxmlNode root("table");
  root.AddChild("locale").IdString("id", "ja");
  root.AddChild("locale").String("id", "en");
  root.AddChild("other").String("id", "fr");
  root.AddChild("locale").IdString("id", "fr");
  root.AddChild("locale").Int("id", 5);
  Load(root);
  const CxmlElement r = doc_.GetRootElement();
  struct Case {
    const char* name;
    const char* attribute;
    const char* text;
    int32_t expected;  // index among the children, -1 for none
  };
  // "fr" gives 3 and not 2, because the child at index 2 carries that text under another name. A
  // null attribute or null text drops the text condition, leaving the first child of that name.
  // "5" finds nothing: an integer attribute is not compared as text.
  const Case cases[] = {
      {"locale", "id", "ja", 0},  {"locale", "id", "en", 1},   {"locale", "id", "fr", 3},
      {"locale", "id", "de", -1}, {"locale", nullptr, "x", 0}, {"locale", "id", nullptr, 0},
      {"other", "id", "fr", 2},   {"locale", "id", "5", -1},   {"locale", "id", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + (c.text != nullptr ? c.text : "null"));
    const CxmlElement found = r.FindChildByText(c.name, c.attribute, c.text);
    if (c.expected < 0) {
      EXPECT_TRUE(found.IsEmpty());
      continue;
    }
    CxmlElement want = r.GetFirstChild();
    for (int i = 0; i < c.expected; ++i) want = want.GetNextSibling();
    EXPECT_EQ(want, found);
  }
}

TEST_F(CxmlElementTest, FindChildById) {
  CxmlNode root("table");
  root.AddChild("item").IdInt("id", 7);
  root.AddChild("item").Hash("id", 8);
  root.AddChild("item").Raw("id", kCxmlTypeHash, 99, 0);  // hash index outside the section
  root.AddChild("item").IdInt("id", 0);
  Load(root);
  const CxmlElement r = doc_.GetRootElement();
  EXPECT_EQ(r.GetFirstChild(), r.FindChildById("item", "id", 7));
  EXPECT_EQ(r.GetFirstChild().GetNextSibling(), r.FindChildById("item", "id", 8));
  EXPECT_TRUE(r.FindChildById("item", "id", 9).IsEmpty());
  EXPECT_TRUE(r.FindChildById("item", "id", 0).IsEmpty());  // even though a child carries 0
  // A null attribute name matches on the child's name alone, so the id does not matter, except
  // that 0 is still refused.
  EXPECT_EQ(r.GetFirstChild(), r.FindChildById("item", nullptr, 12345));
  EXPECT_TRUE(r.FindChildById("item", nullptr, 0).IsEmpty());
}

TEST_F(CxmlElementTest, IsOnOnlyForExactlyOn) {
  CxmlNode root("root");
  // "onx" would pass a comparison that stops after two characters, and "o" one that stops at the
  // end of the stored text. Case counts, and an integer 1 is not "on".
  root.String("a", "on").String("b", "onx").String("c", "o").String("d", "ON").Int("e", 1);
  Load(root);
  const CxmlElement r = doc_.GetRootElement();
  EXPECT_TRUE(r.IsOn("a"));
  for (const char* name : {"b", "c", "d", "e", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(r.IsOn(name));
  }
}

// Links and counts taken from a crafted tree never leave section 0.
TEST_F(CxmlElementTest, CraftedRecordsGiveTheEmptyElement) {
  CxmlNode root("root");
  root.Int("x", 1);
  root.AddChild("child");
  Load(root);
  const int32_t child = kRecord + kAttribute;
  const uint32_t size = doc_.SectionSize(kCxmlSectionTree);
  struct Case {
    const char* name;
    int32_t offset;
    int32_t value;
  };
  // The second link leaves 20 bytes for a 28-byte record. The third is still a multiple of 4, but
  // adding the record size to it overflows an int32, so a bounds check must not compute that sum
  // in 32 bits.
  const Case cases[] = {
      {"first child past the section", 4 * 5, static_cast<int32_t>(size)},
      {"first child whose record overhangs the end", 4 * 5, static_cast<int32_t>(size) - 20},
      {"first child near INT32_MAX", 4 * 5, INT32_MAX - 3},
      {"child with a negative attribute count", child + 4, -1},
      {"child with too many attributes", child + 4, 1},
      {"child with a huge attribute count", child + 4, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kCxmlOk, doc_.LoadFromMemory(image_.data(), image_.size(), false));
    Poke(c.offset, c.value);
    EXPECT_TRUE(doc_.GetRootElement().GetFirstChild().IsEmpty());
    EXPECT_EQ(0, doc_.GetRootElement().GetChildCount());
  }
  ASSERT_EQ(kCxmlOk, doc_.LoadFromMemory(image_.data(), image_.size(), false));
  Poke(0, 1 << 30);  // the root's name outside the strings
  EXPECT_EQ(nullptr, doc_.GetRootElement().GetName());
  EXPECT_FALSE(doc_.GetRootElement().NameIs("root"));
  Poke(kRecord, -5);  // the attribute's name
  CxmlAttribute a;
  // A bad name does not make the attribute unreadable by index; only the lookup by name passes
  // over it.
  ASSERT_EQ(kCxmlOk, doc_.GetRootElement().GetAttribute(0, &a));
  EXPECT_EQ(nullptr, a.GetName());
  EXPECT_EQ(kCxmlErrorNotFound, doc_.GetRootElement().FindAttribute("x", &a));
  Poke(4, -1);  // the root itself: a negative attribute count
  EXPECT_TRUE(doc_.GetRootElement().IsEmpty());
}

// A sibling chain that loops back ends as "not found" after at most as many
// steps as there are records.
TEST_F(CxmlElementTest, SiblingCyclesEnd) {
  CxmlNode root("root");
  root.AddChild("a");
  root.AddChild("b");
  Load(root);
  // No attributes here, so the records are packed: root at 0, a at 28, b at 56.
  const int32_t b = 2 * kRecord;
  Poke(b + 4 * 4, kRecord);  // b's next sibling: a
  const CxmlElement r = doc_.GetRootElement();
  EXPECT_TRUE(r.FindChild("c").IsEmpty());
  EXPECT_TRUE(r.FindChildByText("c", "id", "x").IsEmpty());
  EXPECT_TRUE(r.FindChildById("c", "id", 1).IsEmpty());
  // The exact count on a looping chain is left open; the bound is the three records of the tree.
  EXPECT_LE(r.GetChildCount(), 3);
  // Now b can no longer be reached from a, while a, as the first child, is still found before the
  // loop matters.
  Poke(kRecord + 4 * 4, kRecord);  // a's next sibling: a itself
  EXPECT_TRUE(r.FindChild("b").IsEmpty());
  EXPECT_EQ(r.GetFirstChild(), r.FindChild("a"));
}

TEST_F(CxmlElementTest, RootNeedsItsWholeRecord) {
  CxmlNode root("root");
  root.Int("x", 1);
  Load(root);
  std::vector<uint8_t> cut = image_;
  uint32_t size = 0;
  // The image header keeps the tree section's size at byte 12. Root and attribute take 28 + 16 =
  // 44 bytes, so the stored size becomes 43. Loading still succeeds; it is the element that is
  // refused.
  std::memcpy(&size, cut.data() + 12, 4);
  size -= 1;  // the attribute record no longer fits
  std::memcpy(cut.data() + 12, &size, 4);
  CxmlDocument doc;
  ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(cut.data(), cut.size(), false));
  EXPECT_TRUE(doc.GetRootElement().IsEmpty());
}

}  // namespace
}  // namespace qel
