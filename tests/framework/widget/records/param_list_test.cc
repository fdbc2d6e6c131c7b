/*
 * Pins down how a ParamList moves values between XML attributes, the fields of a record and text.
 * An entry ties an attribute name and a type code to the address of a field; ApplyElement fills
 * the field from an attribute of the fitting type, and Serialize or DumpParams prints what the
 * field holds at that moment. A record therefore needs its id and BuildParamList before either
 * step. AllCodes and AllCodesNode supply one field and one attribute per code, and later tests use
 * small lists of one or two entries for indentation, short writes, cut lines and orientation
 * records. Files held in memory capture the text and the number of writes.
 */
#include "framework/widget/records/param_list.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/resource/file/file.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/resource_base.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/records/records_test_support.h"

namespace qel::widget {
namespace {

using testing::CxmlNode;
using testing::Document;
using testing::TextFile;

// Adds no parameters of its own. Its type name matters because it is also the tag under which the
// outer record looks for the child element.
class Embedded : public ResourceBase {
 public:
  const char* GetTypeName() const override { return "embedded"; }
};

// One field of every type code up to 20.
class AllCodes : public ResourceBase {
 public:
  const char* GetTypeName() const override { return "all_codes"; }
  // The entries keep the addresses of members, so a field changed after the build still shows in
  // the next dump. The order of the Add calls is the order of the lines written. A false result
  // from the base ends the build with 0 before an entry is added.
  int32_t BuildParamList(uint32_t flags) override {
    if (!BuildBaseParamList(flags)) return 0;
    params_->Add("i0", &i0, kParamInt);
    params_->Add("i1", i1, kParamInt2);
    params_->Add("i2", i2, kParamInt3);
    params_->Add("i3", i3, kParamInt4);
    params_->Add("f4", &f4, kParamFloat);
    params_->Add("f5", f5, kParamFloat2);
    params_->Add("f6", &f6, kParamFloat3);
    params_->Add("f7", &f7, kParamFloat4);
    params_->Add("b8", &b8, kParamBool);
    params_->Add("t9", &t9, kParamText);
    params_->Add("h10", &h10, kParamHashId);
    params_->Add("r11", &r11, kParamIdRef);
    params_->Add("r12", &r12, kParamIdIntRef);
    params_->Add("e13", &e13, kParamRecordByText);
    params_->Add("e14", &e14, kParamRecordByHash);
    params_->Add("h15", &h15, kParamHashId2);
    // Names and fields share one index, so the five codes have to be consecutive and match the
    // arrays in length. Code 18, for example, takes index 2: name s18 and field ids[2].
    for (uint32_t code = kParamStyleId; code <= kParamSoundEntryId; ++code) {
      params_->Add(kIdNames[code - kParamStyleId], &ids[code - kParamStyleId], code);
    }
    return 0;
  }

  static constexpr const char* kIdNames[5] = {"s16", "s17", "s18", "s19", "s20"};
  // The numbers start at -1, a value the sample element does not supply, so a field that was left
  // alone can be told from one that was set to 0.
  int32_t i0 = -1;
  int32_t i1[2] = {-1, -1};
  int32_t i2[3] = {-1, -1, -1};
  int32_t i3[4] = {-1, -1, -1, -1};
  float f4 = -1.0f;
  float f5[2] = {-1.0f, -1.0f};
  // The 9 in the fourth component shows whether a three-component read touches it.
  Vector4 f6{-1.0f, -1.0f, -1.0f, 9.0f};
  Vector4 f7{-1.0f, -1.0f, -1.0f, -1.0f};
  uint8_t b8 = 0;
  const char* t9 = nullptr;
  ResourceId h10;
  ResourceId r11;
  ResourceId r12;
  Embedded e13;
  Embedded e14;
  ResourceId h15;
  ResourceId ids[5];
};

// Builds one attribute of the fitting type per field. The arrays for i2 and f5 are short on
// purpose, with one element for three and for two, to show how missing elements are treated.
CxmlNode AllCodesNode() {
  CxmlNode root("all_codes");
  root.Int("i0", 7)
      .IntArray("i1", {1, 2})
      .IntArray("i2", {3})
      .IntArray("i3", {4, 5, 6, 7})
      .Float("f4", 1.5f)
      .FloatArray("f5", {0.25f})
      .FloatArray("f6", {1.0f, 2.0f, 3.0f})
      .FloatArray("f7", {0.1f, 0.2f, 0.3f, 0.4f})
      .Int("b8", 1)
      .String("t9", "hello")
      .Hash("h10", 0x1234)
      .IdRef("r11", "page_main")
      .IdIntRef("r12", 42)
      .String("e13", "inner")
      .HashOf("e14", "second")
      .Hash("h15", 0x80000001u)
      .IdIntRef("s16", 16)
      .IdIntRef("s17", 17)
      .IdIntRef("s18", 18)
      .IdIntRef("s19", 19)
      .IdIntRef("s20", 20);
  // These children are the targets of e13 and e14: the first is found by its id text, the second
  // by the hash of its id.
  root.AddChild("embedded").IdString("id", "inner").Int("x", 1);
  root.AddChild("embedded").IdIntOf("id", "second");
  return root;
}

class ParamListTest : public ::testing::Test {
 protected:
  // The ASSERT returns from this helper alone, so a failed build is reported but the calling test
  // goes on.
  void Build(ResourceBase& record, const char* id = "rec") {
    record.id_.FromName(id);
    ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  }
};

TEST_F(ParamListTest, ListStartsWithRoomForFortyEightAndGrowsByTen) {
  ParamList list;
  EXPECT_EQ(48, list.entries.Capacity());
  int32_t value = 0;
  // The 49th entry is the first that does not fit into 48 places, and the capacity becomes 48 + 10
  // = 58. Repeating one name and one address is accepted.
  for (int i = 0; i < 49; ++i) list.Add("v", &value, kParamInt);
  EXPECT_EQ(58, list.entries.Capacity());
  EXPECT_EQ(49, list.entries.Count());
  EXPECT_STREQ("", list.id);
  EXPECT_STREQ("", list.typeName);
}

TEST_F(ParamListTest, EveryTypeCodeIsReadFromItsAttributeType) {
  const Document doc(AllCodesNode());
  AllCodes r;
  Build(r);
  ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root()));
  EXPECT_EQ(7, r.i0);
  EXPECT_EQ(1, r.i1[0]);
  EXPECT_EQ(2, r.i1[1]);
  EXPECT_EQ(3, r.i2[0]);
  EXPECT_EQ(0, r.i2[1]) << "a missing element of an integer array stores 0";
  EXPECT_EQ(0, r.i2[2]);
  EXPECT_EQ(7, r.i3[3]);
  EXPECT_EQ(1.5f, r.f4);
  EXPECT_EQ(0.25f, r.f5[0]);
  EXPECT_EQ(-1.0f, r.f5[1]) << "a missing element of a float array keeps its value";
  EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 9.0f), r.f6) << "code 6 keeps the fourth component";
  EXPECT_FLOAT_EQ(0.4f, r.f7.w);
  EXPECT_EQ(1, r.b8);
  EXPECT_STREQ("hello", r.t9);
  EXPECT_EQ(0x1234u, r.h10.id);
  EXPECT_TRUE(r.h10.name.IsEmpty()) << "a hash leaves the name";
  EXPECT_STREQ("page_main", r.r11.name.CStr());
  EXPECT_EQ(HashIdFromString("page_main"), r.r11.id);
  EXPECT_EQ(42u, r.r12.id);
  EXPECT_STREQ("inner", r.e13.id_.name.CStr());
  EXPECT_EQ(HashIdFromString("inner"), r.e13.id_.id);
  EXPECT_EQ(doc.Root().GetFirstChild(), r.e13.element_) << "the child whose id is the text";
  EXPECT_EQ(HashIdFromString("second"), r.e14.id_.id);
  EXPECT_EQ(doc.Root().GetFirstChild().GetNextSibling(), r.e14.element_);
  EXPECT_EQ(0x80000001u, r.h15.id);
  // The sample gave each of these ids its own code as value, so a mix-up between two of the five
  // codes would show.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(16 + i, r.ids[i].id);
}

TEST_F(ParamListTest, RoundTripWritesEveryCodeInItsFormat) {
  const Document doc(AllCodesNode());
  AllCodes r;
  Build(r);
  ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root()));
  // A hash read from the element leaves the name empty, and the dump prints names. Without a name
  // set here, the h10 line would be empty like that of h15.
  r.h10.name = String("tex_a");
  r.ids[2].name = String("icon");
  TextFile out;
  ASSERT_EQ(kWidgetOk, r.DumpParams(out.ref(), kSerializeClosed, 0));
  // An id that is not 0 but has no name still gets a line, with empty quotes: r12 holds 42 and
  // prints as "". The second element of f5 prints as -1.000 because the element did not supply it.
  EXPECT_EQ(
      "<all_codes\n"
      "id=\"rec\"\n"
      "i0=\"7\"\n"
      "i1=\"1, 2\"\n"
      "i2=\"3, 0, 0\"\n"
      "i3=\"4, 5, 6, 7\"\n"
      "f4=\"1.500\"\n"
      "f5=\"0.250, -1.000\"\n"
      "f6=\"1.000, 2.000, 3.000\"\n"
      "f7=\"0.100, 0.200, 0.300, 0.400\"\n"
      "b8=\"1\"\n"
      "t9=\"hello\"\n"
      "h10=\"tex_a\"\n"
      "r11=\"page_main\"\n"
      "r12=\"\"\n"
      "e13=\"inner\"\n"
      "e14=\"\"\n"
      "h15=\"\"\n"
      "s16=\"\"\n"
      "s17=\"\"\n"
      "s18=\"icon\"\n"
      "s19=\"\"\n"
      "s20=\"\"\n"
      "/>\n",
      out.Text());
}

TEST_F(ParamListTest, ValuesThatNameNothingWriteNoLine) {
  AllCodes r;
  // The empty name leaves out the id line. At depth 1 the tag is indented by 4 spaces and the
  // attributes by 8.
  Build(r, "");
  TextFile out;
  ASSERT_EQ(kWidgetOk, r.DumpParams(out.ref(), kSerializeClosed, 1));
  // Text null, ids 0, an empty id-string name and record 14 of id 0 write
  // nothing; record 13 always writes its name.
  EXPECT_EQ(
      "    <all_codes\n"
      "        i0=\"-1\"\n"
      "        i1=\"-1, -1\"\n"
      "        i2=\"-1, -1, -1\"\n"
      "        i3=\"-1, -1, -1, -1\"\n"
      "        f4=\"-1.000\"\n"
      "        f5=\"-1.000, -1.000\"\n"
      "        f6=\"-1.000, -1.000, -1.000\"\n"
      "        f7=\"-1.000, -1.000, -1.000, -1.000\"\n"
      "        b8=\"0\"\n"
      "        e13=\"\"\n"
      "    />\n",
      out.Text());
}

// Each attribute here has a name the list knows but a type or value its code does not take. Such
// an attribute is passed over without an error: the call still succeeds and the field keeps what
// it had. No conversion is tried, so the string "7" does not become the integer 7.
TEST_F(ParamListTest, AttributesOfAnotherTypeKeepTheFields) {
  CxmlNode root("all_codes");
  root.String("i0", "7")
      .Float("i1", 1.0f)
      .Int("f4", 2)
      .IntArray("f7", {1, 2})
      .Int("b8", 2)
      .Int("t9", 5)
      .String("h10", "x")
      .IdString("r11", "x")
      .Hash("r12", 3)
      .Int("e13", 1)
      .String("e14", "x");
  const Document doc(root);
  AllCodes r;
  Build(r);
  // Starting from 1 makes both a reset to 0 and a stored 2 visible.
  r.b8 = 1;
  ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root()));
  EXPECT_EQ(-1, r.i0);
  EXPECT_EQ(-1, r.i1[0]);
  EXPECT_EQ(-1.0f, r.f4);
  EXPECT_EQ(-1.0f, r.f7.x);
  EXPECT_EQ(1, r.b8) << "a boolean of 2 keeps the byte";
  EXPECT_EQ(nullptr, r.t9);
  EXPECT_EQ(0u, r.h10.id);
  EXPECT_TRUE(r.r11.name.IsEmpty());
  EXPECT_EQ(0u, r.r12.id);
  EXPECT_TRUE(r.e13.id_.name.IsEmpty());
  EXPECT_EQ(0u, r.e14.id_.id);
}

TEST_F(ParamListTest, EmbeddedRecordsFindTheirElements) {
  struct Case {
    const char* text;  // the code-13 attribute's text
    bool found;        // the record's element is the "embedded" child
  };
  // An empty text takes the first child of the record's type name.
  const Case cases[] = {{"inner", true}, {"other", false}, {"", true}};
  // A child has to match in tag and id. For "inner" the plain child comes first and has that very
  // id, but is passed over because its tag is not embedded. For "other" no child matches, yet the
  // record still takes the new id and is left with an empty element.
  for (const Case& c : cases) {
    CxmlNode root("all_codes");
    root.String("e13", c.text);
    root.AddChild("plain").String("id", "inner");
    root.AddChild("embedded").IdString("id", "inner");
    const Document doc(root);
    AllCodes r;
    Build(r);
    ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root())) << c.text;
    EXPECT_EQ(c.found ? doc.Root().FindChild("embedded") : CxmlElement(), r.e13.element_)
        << c.text;
    // An empty text gives id 0 rather than a hash, although a child was found for it.
    EXPECT_EQ(c.text[0] == '\0' ? 0u : HashIdFromString(c.text), r.e13.id_.id) << c.text;
  }
  // Code 14: a hash of 0 is no hash attribute; an unknown hash finds none.
  CxmlNode root("all_codes");
  root.Hash("e14", 77);
  root.AddChild("embedded").Hash("id", 78);
  const Document doc(root);
  AllCodes r;
  Build(r);
  // Filled beforehand so that the test can see the element being cleared when no child has hash
  // 77; a field that was empty from the start would prove nothing.
  r.e14.element_ = doc.Root();
  ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root()));
  EXPECT_EQ(77u, r.e14.id_.id);
  EXPECT_EQ(CxmlElement(), r.e14.element_);
}

TEST_F(ParamListTest, ARenamedRecordWritesItsNewName) {
  CxmlNode root("all_codes");
  root.String("e13", "inner");
  const Document doc(root);
  AllCodes r;
  Build(r);
  // Gives the inner record a list of its own under a long name. Applying the outer element then
  // replaces that name, and the dump must print the new one and not characters of the old.
  Build(r.e13, "a name long enough to live on the heap");
  ASSERT_EQ(kWidgetOk, r.ApplyElement(doc.Root()));
  TextFile out;
  ASSERT_EQ(kWidgetOk, r.e13.DumpParams(out.ref(), kSerializeClosed, 0));
  EXPECT_EQ("<embedded\nid=\"inner\"\n/>\n", out.Text());
}

TEST_F(ParamListTest, ATypeCodeAboveTwentyOneIsRefused) {
  ParamList list;
  int32_t value = 4;
  list.SetTypeName("x");
  list.Add("v", &value, 22);
  TextFile out;
  // A refused value also ends Serialize with the same result. Reading treats the unknown code
  // differently: ApplyElement returns 1 and leaves the field alone.
  EXPECT_EQ(kWidgetRefused, list.WriteValue(out.ref(), list.entries[0], 0, 0));
  EXPECT_EQ(kWidgetRefused, list.Serialize(out.ref(), kSerializeClosed, 0, 0));
  CxmlNode root("x");
  root.Int("v", 9);
  const Document doc(root);
  EXPECT_EQ(1, list.ApplyElement(doc.Root()));
  EXPECT_EQ(4, value) << "nothing is read for it";
}

// The edge case of the text form: one code-0 entry of value 3.
TEST_F(ParamListTest, IndentationFollowsTheDepth) {
  struct Case {
    int32_t depth;
    const char* text;
  };
  const Case cases[] = {
      {0, "<one\nid=\"r\"\nv=\"3\"\n/>\n"},
      {1, "    <one\n        id=\"r\"\n        v=\"3\"\n    />\n"},
      {2, "        <one\n            id=\"r\"\n            v=\"3\"\n        />\n"},
  };
  for (const Case& c : cases) {
    ParamList list;
    int32_t value = 3;
    list.SetTypeName("one");
    list.SetId("r");
    list.Add("v", &value, kParamInt);
    TextFile out;
    ASSERT_EQ(kWidgetOk, list.Serialize(out.ref(), kSerializeClosed, c.depth, 0));
    // The write count follows from the four lines plus their spaces. Depth 1 has 4 lines, 2 tag
    // lines of 4 spaces and 2 attribute lines of 8, so 4 + 8 + 16 = 28. Depth 0 is its own case
    // because attributes are not indented there, while the formula would count 4 spaces for each.
    EXPECT_EQ(c.text, out.Text()) << c.depth;
    // Indentation goes one space per write.
    EXPECT_EQ(c.depth == 0 ? 4 : 4 + 8 * c.depth + 2 * (4 * c.depth + 4),
              out.file->Count("write"))
        << c.depth;
  }
}

// An element with children takes two calls around them: kSerializeOpen writes the attributes and
// ">", and kSerializeClose writes the end tag. The caller passes the children's depth itself, one
// more than the parent's.
TEST_F(ParamListTest, AnOpenElementTakesChildrenAndACloseTag) {
  ParamList outer;
  ParamList inner;
  int32_t value = 1;
  outer.SetTypeName("outer");
  outer.Add("a", &value, kParamInt);
  inner.SetTypeName("inner");
  inner.Add("b", &value, kParamInt);
  for (int32_t depth : {0, 1}) {
    TextFile out;
    ASSERT_EQ(kWidgetOk, outer.Serialize(out.ref(), kSerializeOpen, depth, 0));
    ASSERT_EQ(kWidgetOk, inner.Serialize(out.ref(), kSerializeClosed, depth + 1, 0));
    ASSERT_EQ(kWidgetOk, outer.Serialize(out.ref(), kSerializeClose, depth, 0));
    const std::string pad(4 * depth, ' ');
    // The ">" stands on a line of its own at the attributes' indentation, not the tag's. At depth
    // 0 that is no space at all, at depth 1 it is 8.
    const std::string attribute(depth == 0 ? 0 : 4 * depth + 4, ' ');
    const std::string child(4 * (depth + 1), ' ');
    const std::string child_attribute(4 * (depth + 1) + 4, ' ');
    EXPECT_EQ(pad + "<outer\n" + attribute + "a=\"1\"\n" + attribute + ">\n" + child +
                  "<inner\n" + child_attribute + "b=\"1\"\n" + child + "/>\n" + pad +
                  "</outer>\n",
              out.Text());
  }
}

TEST_F(ParamListTest, ModesAndTypeNamesOutsideTheRangeAreRefused) {
  ParamList list;
  TextFile out;
  EXPECT_EQ(kWidgetRefused, list.Serialize(out.ref(), kSerializeClosed, 0, 0)) << "empty type";
  list.SetTypeName("t");
  EXPECT_EQ(kWidgetRefused, list.Serialize(out.ref(), -1, 0, 0));
  EXPECT_EQ(kWidgetRefused, list.Serialize(out.ref(), 3, 0, 0));
  // The refusals come before the first write, so the output is still empty after all three.
  EXPECT_EQ("", out.Text());
  // BuildParamList was not called on this record, so there is nothing to dump or to fill.
  ResourceBase base;
  EXPECT_EQ(kWidgetRefused, base.DumpParams(out.ref(), 0, 0)) << "no list";
  EXPECT_EQ(kWidgetRefused, base.ApplyElement(CxmlElement()));
}

TEST_F(ParamListTest, NoFileWritesNothingAndSucceeds) {
  AllCodes r;
  Build(r);
  // An empty file reference counts as success, even with a full list to write.
  EXPECT_EQ(kWidgetOk, r.DumpParams(SharedRef<File>(), kSerializeOpen, 2));
  EXPECT_EQ(kWidgetOk, r.DumpParams(SharedRef<File>(), 7, 0)) << "another mode becomes 0";
}

// The result of a short write is the number of bytes that did go out. The id line has 7 bytes with
// its line break; when 6 of them are taken, Serialize returns 6 and writes nothing further. In the
// last row the fifth write would fail, but there are just four, so the element is completed.
TEST_F(ParamListTest, AShortWriteEndsTheElementWithItsResult) {
  struct Case {
    int failing;  // the write that falls short, counted from 1
    int32_t result;
    const char* kept;
  };
  // Depth 0 writes "<t\n", "id=\"r\"\n", "v=\"3\"\n" and "/>\n".
  const Case cases[] = {
      {1, 2, "<t"},
      {2, 6, "<t\nid=\"r\""},
      {3, 5, "<t\nid=\"r\"\nv=\"3\""},
      {4, 2, "<t\nid=\"r\"\nv=\"3\"\n/>"},
      {5, kWidgetOk, "<t\nid=\"r\"\nv=\"3\"\n/>\n"},
  };
  for (const Case& c : cases) {
    ParamList list;
    int32_t value = 3;
    list.SetTypeName("t");
    list.SetId("r");
    list.Add("v", &value, kParamInt);
    // A new file per row, because the failing write is counted from the file's first one. The test
    // keeps its own reference to read the text afterwards.
    auto file = SharedForTest<testing::TextSinkFile>(c.failing);
    EXPECT_EQ(c.result, list.Serialize(SharedRef<File>(file), kSerializeClosed, 0, 0)) << c.failing;
    EXPECT_EQ(c.kept, file->text) << "what was written stays";
  }
}

TEST_F(ParamListTest, ALongLineIsCutToTheBuffer) {
  const std::string text(400, 'x');
  CxmlNode root("t");
  root.String("long", text);
  const Document doc(root);
  ParamList list;
  const char* field = nullptr;
  list.SetTypeName("t");
  list.Add("long", &field, kParamText);
  (void)list.ApplyElement(doc.Root());
  ASSERT_NE(nullptr, field);
  TextFile out;
  ASSERT_EQ(kWidgetOk, list.WriteValue(out.ref(), list.entries[0], 0, 0));
  // The full line would be 6 characters of key and opening quote, 400 of text and 2 for the
  // closing quote and line break, 408 in all. It is cut at kParamLineBytes - 1, which loses the
  // closing quote and the line break, and the call still reports success.
  EXPECT_EQ(static_cast<size_t>(kParamLineBytes - 1), out.Text().size());
  EXPECT_EQ("long=\"" + std::string(kParamLineBytes - 1 - 6, 'x'), out.Text());
}

// The 9 in each field marks what was not written, and the third record lets a test look past a
// count of 2.
struct OrientationFixture {
  OrientationRecord records[3] = {{9, 9.0f, 9.0f, 9.0f}, {9, 9.0f, 9.0f, 9.0f},
                                  {9, 9.0f, 9.0f, 9.0f}};
};

// The records are filled from the resolution children in order, one child per record. A child
// without an id writes 0 as an end mark and its pos is not read, so the third child is not reached
// although it has an id.
TEST_F(ParamListTest, OrientationRecordsComeFromTheChildren) {
  CxmlNode root("layout_hint");
  root.AddChild("resolution").HashOf("id", "wide").FloatArray("pos", {1.0f, 2.0f});
  root.AddChild("resolution").FloatArray("pos", {5.0f, 6.0f, 7.0f});  // no id: the end
  root.AddChild("resolution").HashOf("id", "tall").FloatArray("pos", {3.0f, 4.0f, 5.0f});
  const Document doc(root);
  OrientationFixture f;
  ParamList list;
  list.SetTypeName("layout_hint");
  list.AddOrientations("pos", f.records, 3);
  (void)list.ApplyElement(doc.Root());
  EXPECT_EQ(HashIdFromString("wide"), f.records[0].id);
  EXPECT_EQ(1.0f, f.records[0].x);
  EXPECT_EQ(2.0f, f.records[0].y);
  EXPECT_EQ(9.0f, f.records[0].z) << "the array's length decides";
  EXPECT_EQ(0u, f.records[1].id) << "the end mark";
  EXPECT_EQ(9.0f, f.records[1].x);
  EXPECT_EQ(9u, f.records[2].id) << "the walk stopped";
  TextFile out;
  ASSERT_EQ(kWidgetOk, list.WriteValue(out.ref(), list.entries[0], 0, 0));
  // Three records went in, but the line shows the first one alone; its z is still the 9 from
  // before.
  EXPECT_EQ("pos=\"1.000, 2.000, 9.000\"\n", out.Text());
}

TEST_F(ParamListTest, OrientationRecordsStopAtTheArraysEnd) {
  CxmlNode root("layout_hint");
  for (int i = 0; i < 5; ++i) {
    root.AddChild("resolution").Hash("id", 100 + i).FloatArray("size", {1.0f * i});
  }
  const Document doc(root);
  OrientationFixture f;
  ParamList list;
  list.SetTypeName("layout_hint");
  // Five children meet a count of 2, so the ids 100 and 101 are stored and the other three
  // children are dropped.
  list.AddOrientations("size", f.records, 2);
  (void)list.ApplyElement(doc.Root());
  EXPECT_EQ(100u, f.records[0].id);
  EXPECT_EQ(101u, f.records[1].id);
  EXPECT_EQ(9u, f.records[2].id) << "no record past the count is written";
  ParamList none;
  none.SetTypeName("layout_hint");
  // With no records to fill, the count of 4 must not lead to a write through the null pointer.
  none.AddOrientations("size", nullptr, 4);
  (void)none.ApplyElement(doc.Root());
  TextFile out;
  EXPECT_EQ(kWidgetOk, none.WriteValue(out.ref(), none.entries[0], 0, 0));
  EXPECT_EQ("", out.Text()) << "no records, no line";
}

// Both entries are called pos, but one reads the attribute of the element itself and the other
// that of its resolution child. Applying must therefore go through all entries and not stop at the
// first with a matching name.
TEST_F(ParamListTest, TwoEntriesOfOneNameAreBothConverted) {
  CxmlNode root("t");
  root.FloatArray("pos", {1.0f, 2.0f, 3.0f});
  root.AddChild("resolution").HashOf("id", "wide").FloatArray("pos", {4.0f, 5.0f, 6.0f});
  const Document doc(root);
  Vector4 pos;
  OrientationFixture f;
  ParamList list;
  list.SetTypeName("t");
  list.Add("pos", &pos, kParamFloat3);
  list.AddOrientations("pos", f.records, 1);
  (void)list.ApplyElement(doc.Root());
  EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 0.0f), pos);
  EXPECT_EQ(4.0f, f.records[0].x);
}

}  // namespace
}  // namespace qel::widget
