/*
 * Checks that the typed getters of CxmlAttribute return what CxmlWriter stored, and that damaged
 * values end in an error code or an empty result. The tests build a node tree, write it to an
 * image and load that image in place, so handles read straight from the test's bytes. Raw
 * attributes supply crafted offsets, indices and counts. Two styles of refusal are pinned down:
 * strings, arrays and hashes return an error, whereas the id getters return kCxmlOk with a null
 * text, a zero or an empty element.
 */
#include "framework/resource/cxml/cxml_attribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel {
namespace {

using tools::CxmlNode;
using tools::CxmlWriter;

class CxmlAttributeTest : public ::testing::Test {
 protected:
  void Load(const CxmlNode& root) {
    // The document is loaded in place, so image_ has to stay alive and unchanged while doc_ is
    // used. A failed ASSERT here ends Load only; the test itself goes on.
    image_ = CxmlWriter::Write(root);
    ASSERT_EQ(kCxmlOk, doc_.LoadFromMemory(image_.data(), image_.size(), false));
  }
  // An empty element stands for the root. A missing name is reported, but the test continues with
  // the handle as FindAttribute left it.
  CxmlAttribute Attr(const char* name, CxmlElement element = CxmlElement()) {
    if (element.IsEmpty()) element = doc_.GetRootElement();
    CxmlAttribute a;
    EXPECT_EQ(kCxmlOk, element.FindAttribute(name, &a)) << name;
    return a;
  }

  std::vector<uint8_t> image_;
  CxmlDocument doc_;
};

TEST_F(CxmlAttributeTest, EveryTypeReadsBack) {
  CxmlNode root("root");
  root.Int("int", -7)
      .Float("float", 1.25f)
      .String("string", "text")
      .String("empty", "")
      .WString("wide", u"ab")
      .Hash("hash", 0xDEADBEEF)
      .IntArray("ints", {1, -2, 3})
      .FloatArray("floats", {0.5f, 2.0f})
      .File("file", {1, 2, 3})
      .IdString("ids", "me")
      .IdInt("idi", 0x77);
  CxmlNode& other = root.AddChild("other");
  // "me" and 0x77 are the root's own ids, so two references resolve; "elsewhere" and 5 belong to
  // no element.
  other.IdRef("ref", "me").IdRef("far", "elsewhere").IdIntRef("iref", 0x77).IdIntRef("ifar", 5);
  Load(root);

  int32_t i = 0;
  EXPECT_EQ(kCxmlOk, Attr("int").GetInt(&i));
  EXPECT_EQ(-7, i);
  float f = 0;
  EXPECT_EQ(kCxmlOk, Attr("float").GetFloat(&f));
  // 1.25, like the 0.5 and 2.0 of the array, has an exact binary form, so plain equality is
  // enough.
  EXPECT_EQ(1.25f, f);
  const char* text = nullptr;
  uint32_t length = 99;
  EXPECT_EQ(kCxmlOk, Attr("string").GetString(&text, &length));
  EXPECT_STREQ("text", text);
  EXPECT_EQ(4u, length);
  EXPECT_EQ(kCxmlOk, Attr("empty").GetString(&text, &length));
  EXPECT_STREQ("", text);
  EXPECT_EQ(0u, length);
  const char16_t* wide = nullptr;
  EXPECT_EQ(kCxmlOk, Attr("wide").GetWString(&wide, &length));
  // Counted in 16-bit units, not bytes.
  EXPECT_EQ(2u, length);
  EXPECT_EQ(u"ab", std::u16string(wide, length));
  CxmlAttribute w = Attr("wide");
  EXPECT_EQ(kCxmlTypeWString, w.GetType());
  uint32_t u = 0;
  EXPECT_EQ(kCxmlOk, Attr("hash").GetHash(&u));
  EXPECT_EQ(0xDEADBEEFu, u);
  const int32_t* ints = nullptr;
  EXPECT_EQ(kCxmlOk, Attr("ints").GetIntArray(&ints, &length));
  ASSERT_EQ(3u, length);
  EXPECT_EQ(-2, ints[1]);
  const float* floats = nullptr;
  EXPECT_EQ(kCxmlOk, Attr("floats").GetFloatArray(&floats, &length));
  ASSERT_EQ(2u, length);
  EXPECT_EQ(2.0f, floats[1]);
  CxmlFileRef file;
  EXPECT_EQ(kCxmlOk, Attr("file").GetFile(&file));
  // A file attribute yields a reference to a place in the document, not the bytes; GetFileData
  // turns it into a pointer.
  EXPECT_EQ(&doc_, file.document);
  EXPECT_EQ(3u, file.size);
  EXPECT_EQ(0, std::memcmp(doc_.GetFileData(file), "\1\2\3", 3));
  EXPECT_EQ(kCxmlOk, Attr("ids").GetIdString(&text));
  EXPECT_STREQ("me", text);
  EXPECT_EQ(kCxmlOk, Attr("idi").GetIdInt(&u));
  EXPECT_EQ(0x77u, u);

  const CxmlElement o = doc_.GetRootElement().GetFirstChild();
  CxmlElement target;
  EXPECT_EQ(kCxmlOk, Attr("ref", o).GetIdRef(&text, &target));
  EXPECT_STREQ("me", text);
  EXPECT_EQ(doc_.GetRootElement(), target);
  EXPECT_EQ(kCxmlOk, Attr("far", o).GetIdRef(&text, &target));
  EXPECT_STREQ("elsewhere", text);
  // A reference to an id outside the document is no error: the text is handed out and the element
  // stays empty.
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_EQ(kCxmlOk, Attr("iref", o).GetIdIntRef(&u, &target));
  EXPECT_EQ(0x77u, u);
  EXPECT_EQ(doc_.GetRootElement(), target);
  // Set to a real element first, so that the check below sees the getter clear it.
  target = doc_.GetRootElement();
  EXPECT_EQ(kCxmlOk, Attr("ifar", o).GetIdIntRef(&u, &target));
  EXPECT_EQ(5u, u);
  EXPECT_TRUE(target.IsEmpty());

  // The named getters of the element reach the same values.
  const CxmlElement r = doc_.GetRootElement();
  EXPECT_EQ(kCxmlOk, r.GetHashAttribute("hash", &u));
  EXPECT_EQ(kCxmlOk, r.GetIdIntAttribute("idi", &u));
  EXPECT_EQ(kCxmlOk, o.GetIdRefAttribute("ref", &text, &target));
  EXPECT_EQ(kCxmlOk, o.GetIdIntRefAttribute("iref", &u, &target));
  EXPECT_EQ(kCxmlOk, r.GetWStringAttribute("wide", &wide, &length));
  EXPECT_EQ(kCxmlOk, r.GetFloatArrayAttribute("floats", &floats, &length));
  EXPECT_EQ(kCxmlOk, r.GetIntArrayAttribute("ints", &ints, &length));
  EXPECT_EQ(kCxmlOk, r.GetFileAttribute("file", &file));
  EXPECT_EQ(kCxmlOk, r.GetFloatAttribute("float", &f));
}

TEST_F(CxmlAttributeTest, WrongTypeAndEmptyHandle) {
  CxmlNode root("root");
  root.String("s", "x");
  Load(root);
  const CxmlAttribute s = Attr("s");
  // Checked again after the loop: a failing getter must leave the caller's value alone.
  int32_t i = 42;
  float f = 0;
  uint32_t u = 0;
  const char* text = nullptr;
  const char16_t* wide = nullptr;
  const int32_t* ints = nullptr;
  const float* floats = nullptr;
  uint32_t n = 0;
  CxmlFileRef file;
  CxmlElement e;
  const CxmlAttribute empty;
  // GetString is not in the loop because it is the right getter for s; the empty handle's answer
  // to it is checked afterwards.
  for (const CxmlAttribute* a : {&s, &empty}) {
    const int32_t wrong = a == &s ? kCxmlErrorWrongType : kCxmlErrorRange;
    EXPECT_EQ(wrong, a->GetInt(&i));
    EXPECT_EQ(wrong, a->GetFloat(&f));
    EXPECT_EQ(wrong, a->GetWString(&wide, &n));
    EXPECT_EQ(wrong, a->GetHash(&u));
    EXPECT_EQ(wrong, a->GetIntArray(&ints, &n));
    EXPECT_EQ(wrong, a->GetFloatArray(&floats, &n));
    EXPECT_EQ(wrong, a->GetFile(&file));
    EXPECT_EQ(wrong, a->GetIdString(&text));
    EXPECT_EQ(wrong, a->GetIdRef(&text, &e));
    EXPECT_EQ(wrong, a->GetIdInt(&u));
    EXPECT_EQ(wrong, a->GetIdIntRef(&u, &e));
  }
  EXPECT_EQ(42, i);
  EXPECT_EQ(kCxmlErrorRange, empty.GetString(&text, &n));
  EXPECT_EQ(0, empty.GetType());
  EXPECT_EQ(nullptr, empty.GetName());
  EXPECT_EQ(kCxmlErrorWrongType, doc_.GetRootElement().GetIntAttribute("s", &i));
}

// Values whose offsets, indices or counts were crafted: each is refused with
// its code (and no read leaves its section, which the sanitizers would see).
TEST_F(CxmlAttributeTest, CraftedValuesStayInsideTheirSections) {
  CxmlNode root("root");
  // Real values first, so every section exists.
  root.String("s", "abc")
      .WString("w", u"xy")
      .Hash("h", 5)
      .IntArray("i", {1})
      .FloatArray("f", {1})
      .IdString("id", "x")
      .IdInt("n", 3);
  // The string section starts with "abc" and its zero, so offset 0 with length 2 ends on 'c'. In
  // 32 bits, 1 + 0xFFFFFFFF wraps to 0, back inside the section. Array values are an index and a
  // count: 0x40000000 ints of 4 bytes come to 0x100000000, which a 32-bit byte count sees as 0.
  root.Raw("s_far", kCxmlTypeString, 1 << 20, 0)
      .Raw("s_long", kCxmlTypeString, 0, 2)   // "ab" is followed by 'c', not 0
      .Raw("s_wrap", kCxmlTypeString, 1, -1)  // length 0xFFFFFFFF
      .Raw("s_negative", kCxmlTypeString, -4, 0)
      .Raw("w_far", kCxmlTypeWString, 1 << 20, 0)
      .Raw("w_long", kCxmlTypeWString, 0, 2)
      .Raw("w_wrap", kCxmlTypeWString, 0, -2)
      .Raw("w_odd", kCxmlTypeWString, 0, 5)  // byte 4 (5 & ~1) is the zero unit
      .Raw("h_far", kCxmlTypeHash, 1, 0)
      .Raw("h_negative", kCxmlTypeHash, -1, 0)
      .Raw("i_far", kCxmlTypeIntArray, 0, 2)
      .Raw("i_negative_count", kCxmlTypeIntArray, 0, -1)
      .Raw("i_negative_index", kCxmlTypeIntArray, -1, 1)
      .Raw("i_wrap", kCxmlTypeIntArray, 0x40000000, 0x40000000)
      .Raw("f_far", kCxmlTypeFloatArray, 1, 1)
      .Raw("f_empty_at_end", kCxmlTypeFloatArray, 1, 0)
      .Raw("id_far", kCxmlTypeIdString, 1 << 20, 0)
      .Raw("id_partial", kCxmlTypeIdString, 2, 0)
      .Raw("ref_far", kCxmlTypeIdRef, -1, 0)
      .Raw("n_far", kCxmlTypeIdInt, 8, 0)
      .Raw("nref_far", kCxmlTypeIdIntRef, 4, 0);
  Load(root);
  const char* text = nullptr;
  const char16_t* wide = nullptr;
  uint32_t n = 0;
  uint32_t u = 0;
  const int32_t* ints = nullptr;
  const float* floats = nullptr;
  CxmlElement e;
  struct Case {
    const char* name;
    int32_t expected;
  };
  // A start outside the section gives kCxmlErrorRange; a start inside it whose length does not
  // lead to a zero gives kCxmlErrorMalformed.
  for (const Case& c : {Case{"s_far", kCxmlErrorRange}, Case{"s_long", kCxmlErrorMalformed},
                        Case{"s_wrap", kCxmlErrorMalformed}, Case{"s_negative", kCxmlErrorRange}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Attr(c.name).GetString(&text, &n));
  }
  for (const Case& c : {Case{"w_far", kCxmlErrorRange}, Case{"w_long", kCxmlErrorMalformed},
                        Case{"w_wrap", kCxmlErrorMalformed}, Case{"w_odd", kCxmlOk}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Attr(c.name).GetWString(&wide, &n));
  }
  // Left by w_odd, the last case: 5 bytes are cut to 4, which is 2 units.
  EXPECT_EQ(2u, n);
  EXPECT_EQ(kCxmlErrorRange, Attr("h_far").GetHash(&u));
  EXPECT_EQ(kCxmlErrorRange, Attr("h_negative").GetHash(&u));
  for (const char* name : {"i_far", "i_negative_count", "i_negative_index", "i_wrap"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kCxmlErrorRange, Attr(name).GetIntArray(&ints, &n));
  }
  EXPECT_EQ(kCxmlErrorRange, Attr("f_far").GetFloatArray(&floats, &n));
  // An empty array may start right at the end of the section: index 1 of one float, count 0.
  EXPECT_EQ(kCxmlOk, Attr("f_empty_at_end").GetFloatArray(&floats, &n));
  EXPECT_EQ(0u, n);
  // The id getters succeed and hand out null, so callers must test the pointer as well as the
  // code. The start value shows that null is really written.
  text = "unchanged";
  EXPECT_EQ(kCxmlOk, Attr("id_far").GetIdString(&text));
  EXPECT_EQ(nullptr, text);
  // Starts as a real element to prove that the getter empties it.
  e = doc_.GetRootElement();
  EXPECT_EQ(kCxmlOk, Attr("ref_far").GetIdRef(&text, &e));
  EXPECT_EQ(nullptr, text);
  EXPECT_TRUE(e.IsEmpty());
  u = 1;
  EXPECT_EQ(kCxmlOk, Attr("n_far").GetIdInt(&u));
  EXPECT_EQ(0u, u);
  EXPECT_EQ(kCxmlOk, Attr("nref_far").GetIdIntRef(&u, &e));
  EXPECT_EQ(0u, u);
}

TEST_F(CxmlAttributeTest, HashZeroReadsAsRange) {
  CxmlNode root("root");
  root.Hash("h", 0);
  Load(root);
  uint32_t u = 7;
  // A stored 0 gets the same code as an index outside the section, and the caller's 7 stays.
  EXPECT_EQ(kCxmlErrorRange, Attr("h").GetHash(&u));
  EXPECT_EQ(7u, u);
}

TEST_F(CxmlAttributeTest, IdTextWithoutItsZeroIsNotHandedOut) {
  CxmlNode root("root");
  root.IdString("id", "abc");  // entry {element; "abc\0"}: exactly 8 bytes
  Load(root);
  std::vector<uint8_t> image = image_;
  uint32_t offset = 0;
  // Section offsets stand in the header from byte 8, 8 bytes apart.
  std::memcpy(&offset, image.data() + 8 + 8 * kCxmlSectionIdStrings, 4);
  // The entry is 4 bytes of element and 4 of text, so byte 7 is the zero; now "abcd" runs up to
  // the end of the section.
  image[offset + 7] = 'd';  // the zero becomes a letter at the section's end
  CxmlDocument doc;
  // Loading accepts this image; it is the getter that notices the missing end of an id text.
  ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(image.data(), image.size(), false));
  CxmlAttribute a;
  ASSERT_EQ(kCxmlOk, doc.GetRootElement().FindAttribute("id", &a));
  const char* text = "x";
  EXPECT_EQ(kCxmlOk, a.GetIdString(&text));
  EXPECT_EQ(nullptr, text);
}

}  // namespace
}  // namespace qel
