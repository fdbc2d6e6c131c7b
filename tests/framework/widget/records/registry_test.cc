/*
 * Checks the process-wide tables of widget and draw-object classes, and the registry that owns
 * resource records by type name and id. Records that write their name to a log when destroyed let
 * a test see which ones went and in what order, so each log is declared before its registry. The
 * class maps outlive a test, so the made-up classes added here are erased again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_fault.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/drawobj_resource.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// A record that notes its end.
class Noted : public ResourceBase {
 public:
  // The log is borrowed and written to from the destructor, so it must outlive the record and the
  // registry that owns the record.
  Noted(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Noted() override { log_->push_back(name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A class whose name finds no room is not filed under an empty name (where
// no element would find it and the next such class would take its place):
// it is left out, and the failure is kept for the framework's start.
TEST(ClassTablesTest, AClassWhoseNameFindsNoRoomIsLeftOutAndTheFailureKept) {
  (void)TakeClassRegistrationFailure();
  WidgetClassRecord record;
  record.typeName = "registry_test_class";
  // The plan fails one request, the first. RegisterWidgetClass runs next and takes that failure,
  // while the draw-object registration after it finds room.
  SetHeapFault(HeapFaultPlan{HeapFaultMode::kOnce, 1});
  RegisterWidgetClass("registry_test_class", record);
  DrawObjClassRecord drawobj;
  RegisterDrawObjClass("registry_test_drawobj", drawobj);
  // The failure count can still be read after the plan is cleared, so the String keys built below
  // are made with a working heap.
  ClearHeapFault();
  EXPECT_EQ(1u, HeapFaultFailures()) << "the name's copy was the request that failed";
  EXPECT_EQ(kWidgetNoMemory, TakeClassRegistrationFailure());
  EXPECT_EQ(0, TakeClassRegistrationFailure()) << "taken once";
  EXPECT_EQ(0u, GetWidgetClassMap().count(String("registry_test_class")));
  EXPECT_EQ(0u, GetWidgetClassMap().count(String()));
  EXPECT_EQ(1u, GetDrawObjClassMap().count(String("registry_test_drawobj")))
      << "the next registration had room";

  // The earlier failure does not block the name: the same call now files the class and reports
  // nothing.
  RegisterWidgetClass("registry_test_class", record);
  EXPECT_EQ(0, TakeClassRegistrationFailure());
  EXPECT_EQ(1u, GetWidgetClassMap().count(String("registry_test_class")));
  // The map is shared by the whole process, so an entry left behind would still be there for later
  // tests.
  GetWidgetClassMap().erase(String("registry_test_class"));
  GetDrawObjClassMap().erase(String("registry_test_drawobj"));
}

TEST(RecordRegistryTest, ReplacingARecordDestroysTheEarlierOne) {
  std::vector<std::string> gone;
  ResourceRecordRegistry registry;
  auto* a = NewForTest<Noted>(&gone, "a");
  auto* b = NewForTest<Noted>(&gone, "b");
  registry.Register("style_widget", ResourceId("", 5), a);
  // Registering the pointer already held must not count as a replacement. Destroying the earlier
  // record here would leave the registry holding a freed one.
  registry.Register("style_widget", ResourceId("", 5), a);
  EXPECT_TRUE(gone.empty()) << "the record already held is kept";
  // The string part of the id plays no part in the key: ("x", 5) replaces what ("", 5) filed, and
  // the lookup with ("", 5) then finds b.
  registry.Register("style_widget", ResourceId("x", 5), b);
  EXPECT_EQ(std::vector<std::string>{"a"}, gone);
  EXPECT_EQ(b, registry.Find("style_widget", ResourceId("", 5)));
  EXPECT_EQ(nullptr, registry.Find("layout_hint", ResourceId("", 5)));
  EXPECT_EQ(nullptr, registry.Find("style_widget", ResourceId("", 6)));
}

TEST(RecordRegistryTest, FindAnyTypeGoesByTypeName) {
  std::vector<std::string> gone;
  {
    // The registry lives in an inner scope, so its destructor has filled the log by the time the
    // order is checked.
    ResourceRecordRegistry registry;
    auto* layout = NewForTest<Noted>(&gone, "layout 7");
    auto* handler = NewForTest<Noted>(&gone, "handler 7");
    auto* style = NewForTest<Noted>(&gone, "style 7");
    // The order of registration is neither the type-name order nor the id order, so the expected
    // results cannot come from insertion order.
    registry.Register("style_widget", ResourceId("", 7), style);
    registry.Register("layout_hint", ResourceId("", 7), layout);
    registry.Register("handler", ResourceId("", 7), handler);
    // As a signed number this id would be negative and sort before 2. Compared unsigned it comes
    // last of the handlers, after 2 and 7.
    registry.Register("handler", ResourceId("", 0x80000000u),
                      NewForTest<Noted>(&gone, "handler top"));
    registry.Register("handler", ResourceId("", 2), NewForTest<Noted>(&gone, "handler 2"));
    // Three types hold id 7. The handler is found because its type name sorts before layout_hint
    // and style_widget, although it was registered last.
    EXPECT_EQ(handler, registry.FindAnyType(ResourceId("", 7)));
    EXPECT_EQ(nullptr, registry.FindAnyType(ResourceId("", 8)));
    registry.named()[String("page")] = 1;
  }
  EXPECT_EQ((std::vector<std::string>{"handler 2", "handler 7", "handler top", "layout 7",
                                      "style 7"}),
            gone)
      << "type-name order, then unsigned id order";
}

TEST(RecordRegistryTest, HandlerAndSoundRecordsShareTheirTypeName) {
  ResourceRecordRegistry registry;
  auto* sounds = NewForTest<SoundTableResource>();
  registry.Register(sounds->GetTypeName(), ResourceId("", 3), sounds);
  auto* handler = NewForTest<HandlerResource>();
  // Both records answer with the type name "handler", so under one id the second replaces and
  // destroys the first. A sound table and a handler cannot share an id.
  registry.Register(handler->GetTypeName(), ResourceId("", 3), handler);
  EXPECT_EQ(handler, registry.Find("handler", ResourceId("", 3)));  // the sound table is gone
}

TEST(RecordRegistryTest, TypeNamesAreOrderedByTheirBytes) {
  const StringByteOrder less;
  // Z is 0x5A and a is 0x61, so upper case sorts first and no case folding takes place.
  EXPECT_TRUE(less(String("Z"), String("a")));
  EXPECT_TRUE(less(String("ab"), String("abc")));
  EXPECT_FALSE(less(String("abc"), String("ab")));
  // The second bytes decide: 0x7F against 0xC3. As a signed char 0xC3 is -61 and would sort first,
  // so the bytes must be compared unsigned.
  EXPECT_TRUE(less(String("a\x7f"), String("a\xc3\xa9")));
  // An ordered map needs a strict order, in which no key is less than itself.
  EXPECT_FALSE(less(String("same"), String("same")));
}

// Neither function is called; the test only compares their addresses.
WidgetBase* NoWidget(WidgetBase*) { return nullptr; }
WidgetBase* OtherWidget(WidgetBase*) { return nullptr; }

TEST(ClassTableTest, RegisteringATypeAgainKeepsTheSecondRecord) {
  RegisterWidgetClass("test_class", WidgetClassRecord{"test_class", &NoWidget});
  // The second call must overwrite. A plain map insert would keep the first record and its
  // NoWidget.
  RegisterWidgetClass("test_class", WidgetClassRecord{"test_class", &OtherWidget});
  const auto it = GetWidgetClassMap().find(String("test_class"));
  ASSERT_NE(GetWidgetClassMap().end(), it);
  EXPECT_EQ(&OtherWidget, it->second.createWidget);
  GetWidgetClassMap().erase(it);
}

TEST(ClassTableTest, ThePlaneAndTextClassesMakeTheirObjectsAndRecords) {
  RegisterDrawObjClasses();
  DrawObjClassMap& map = GetDrawObjClassMap();
  EXPECT_EQ(String("planeobj"), map.begin()->first);
  struct Case {
    const char* name;
    const DrawObjClassRecord& record;
    const char* object_type;  // the type-name string its draw objects answer to
  };
  const Case cases[] = {
      {"planeobj", PlaneobjClassRecord(), PlaneObj::kTypeName},
      {"textobj", TextobjClassRecord(), TextObj::kTypeName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1u, map.count(String(c.name)));
    // Indexing a map adds an empty record for an absent name, so the count is asserted first.
    const DrawObjClassRecord& entry = map[String(c.name)];
    EXPECT_STREQ(c.name, c.record.typeName);
    EXPECT_EQ(c.record.createDrawObj, entry.createDrawObj);
    EXPECT_EQ(c.record.createResource, entry.createResource);
    ASSERT_NE(nullptr, entry.createDrawObj);
    ASSERT_NE(nullptr, entry.createResource);
    // The caller owns what both create functions return, hence the deletes at the end of the loop
    // body.
    DrawObj* object = entry.createDrawObj();
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->IsKindOf(c.object_type));
    EXPECT_EQ(0x1u, object->GetRenderState()) << "blends, as a new record does";
    DrawobjResource* record = entry.createResource();
    EXPECT_STREQ(c.name, record->GetTypeName());
    // A class's record applies to the class's own draw objects only.
    EXPECT_EQ(kWidgetOk, record->ApplyToDrawObj(object));
    // The plane record is given a text object and the text record a plane object, and both must
    // refuse.
    for (const Case& other : cases) {
      if (&other == &c) continue;
      DrawObj* foreign = other.record.createDrawObj();
      EXPECT_EQ(kWidgetRefused, record->ApplyToDrawObj(foreign)) << other.name;
      delete foreign;
    }
    delete record;
    delete object;
  }
  DrawObj* text = TextobjClassRecord().createDrawObj();
  EXPECT_TRUE(static_cast<TextObj*>(text)->layout()) << "a new text object has its layout";
  delete text;
}

}  // namespace
}  // namespace qel::widget
