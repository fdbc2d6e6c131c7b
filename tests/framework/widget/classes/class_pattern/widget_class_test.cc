/*
 * Checks how widget classes are told apart, how a class description is resolved into a full set of
 * record creators, and how draw object entries are packed and appended. Alpha and Beta form a
 * small inheritance chain, and kBetaClass points to kAlphaClass in the same way, which is the link
 * that resolving follows for creators left null. OtherAlpha shares only the text of Alpha's type
 * name. Type names are compared by address, so the strings below have to remain separate objects.
 */
#include "framework/widget/classes/class_pattern/widget_class.h"

#include <gtest/gtest.h>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

// Two classes whose type names have the same text, and one derived from the
// first.
inline constexpr char kAlphaTypeName[] = "alpha";
// Named arrays are distinct objects and have distinct addresses even when their text is equal.
// Pointers to equal literals would not do here, as the compiler may merge such literals into one.
inline constexpr char kOtherAlphaTypeName[] = "alpha";
inline constexpr char kBetaTypeName[] = "beta";
inline constexpr char kAlphaRecordTypeName[] = "alpha";

class Alpha : public WidgetClass<Alpha, WidgetBase> {
 public:
  using WidgetClass::WidgetClass;
  static const char* StaticTypeName() { return kAlphaTypeName; }
};
class OtherAlpha : public WidgetClass<OtherAlpha, WidgetBase> {
 public:
  using WidgetClass::WidgetClass;
  static const char* StaticTypeName() { return kOtherAlphaTypeName; }
};
class Beta : public WidgetClass<Beta, Alpha> {
 public:
  using WidgetClass::WidgetClass;
  static const char* StaticTypeName() { return kBetaTypeName; }
};

class AlphaResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kAlphaRecordTypeName; }
};
// This type and the next add nothing to their bases. They exist so that CreateRecordOf yields a
// function whose address differs from that of the generic creator.
class StyleAlpha : public StyleWidget {};
class HandlerBeta : public HandlerResource {};

// The creators stand in the order attribute, layout, style, handler, sound. A null means that the
// class has none of its own, and with no base description the generic one is used.
const WidgetClassDescription kAlphaClass{
    kAlphaTypeName,
    nullptr,
    &CreateWidgetOf<Alpha>,
    {&CreateRecordOf<AlphaResource>, nullptr, &CreateRecordOf<StyleAlpha>, nullptr, nullptr}};
// Only the handler is Beta's own; the second field names the description that is searched next for
// the others.
const WidgetClassDescription kBetaClass{
    kBetaTypeName,
    &kAlphaClass,
    &CreateWidgetOf<Beta>,
    {nullptr, nullptr, nullptr, &CreateRecordOf<HandlerBeta>, nullptr}};

TEST(WidgetClassTest, TypeIdsAreAddressesNotTexts) {
  Beta beta(nullptr, 0);
  OtherAlpha other(nullptr, 0);
  struct Case {
    const char* name;
    WidgetBase* widget;
    const char* id;
    uint8_t expected;
  };
  // Beta answers yes for itself and for each class it derives from, but no for a string that
  // merely reads the same. The relation runs one way: a base is not its derived class.
  const Case cases[] = {
      {"own id", &beta, kBetaTypeName, 1},
      {"the direct base's id", &beta, kAlphaTypeName, 1},
      {"the widget base's id", &beta, kWidgetBaseTypeName, 1},
      {"another string of a base's text", &beta, kOtherAlphaTypeName, 0},
      {"a record's string of the same text", &beta, kAlphaRecordTypeName, 0},
      {"a class is not its namesake", &other, kAlphaTypeName, 0},
      {"a base is not its derived class", &other, kBetaTypeName, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.widget->IsKindOf(c.id));
  }
  EXPECT_EQ(kBetaTypeName, beta.GetTypeName());
  EXPECT_EQ(kOtherAlphaTypeName, other.GetTypeName());
  // The casts make this a plain comparison of addresses; by text the two would be equal.
  EXPECT_NE(static_cast<const void*>(kAlphaTypeName),
            static_cast<const void*>(kAlphaRecordTypeName));
}

TEST(WidgetClassTest, MissingRecordsComeFromTheNearestBaseElseTheGenericOnes) {
  const WidgetClassRecord alpha = MakeWidgetClassRecord(kAlphaClass);
  const WidgetClassRecord beta = MakeWidgetClassRecord(kBetaClass);
  EXPECT_EQ(kBetaTypeName, beta.typeName);
  EXPECT_EQ(&CreateWidgetOf<Beta>, beta.createWidget);
  struct Case {
    const char* name;
    CreateRecordFunction got;
    CreateRecordFunction expected;
  };
  // Two traces: Beta has no style, so Alpha's StyleAlpha is taken; Beta has no layout and neither
  // has Alpha, so the search ends at the generic LayoutHint. Creators are compared as function
  // addresses, so no record is made.
  const Case cases[] = {
      {"alpha attribute: own", alpha.createAttributes, &CreateRecordOf<AlphaResource>},
      {"alpha layout: generic", alpha.createLayout, &CreateRecordOf<LayoutHint>},
      {"alpha style: own", alpha.createStyle, &CreateRecordOf<StyleAlpha>},
      {"alpha handler: generic", alpha.createHandler, &CreateRecordOf<HandlerResource>},
      {"alpha sound: generic", alpha.createSound, &CreateRecordOf<SoundTableResource>},
      {"beta attribute: the base's", beta.createAttributes, &CreateRecordOf<AlphaResource>},
      {"beta layout: generic", beta.createLayout, &CreateRecordOf<LayoutHint>},
      {"beta style: the base's", beta.createStyle, &CreateRecordOf<StyleAlpha>},
      {"beta handler: own", beta.createHandler, &CreateRecordOf<HandlerBeta>},
      {"beta sound: generic", beta.createSound, &CreateRecordOf<SoundTableResource>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.got);
  }
}

TEST(WidgetClassTest, GenericRecordsCarryTheirOwnTypeNames) {
  struct Case {
    RecordKind kind;
    const char* type_name;
  };
  const Case cases[] = {{RecordKind::kAttribute, kWidgetBaseResourceTypeName},
                        {RecordKind::kLayout, kLayoutHintTypeName},
                        {RecordKind::kStyle, kStyleWidgetTypeName},
                        {RecordKind::kHandler, kHandlerResourceTypeName},
                        {RecordKind::kSound, kSoundTableResourceTypeName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_name);
    // GenericRecordCreator returns a function, which is called at once; the caller owns the record
    // it makes.
    std::unique_ptr<ResourceBase> record(GenericRecordCreator(c.kind)());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(c.type_name, record->GetTypeName());
  }
  // The sound table's text is "handler", but its string is its own.
  EXPECT_NE(static_cast<const void*>(kHandlerResourceTypeName),
            static_cast<const void*>(kSoundTableResourceTypeName));
}

TEST(WidgetClassTest, RegisteringEntersTheResolvedRecordUnderTheTypeName) {
  RegisterWidgetClass(kBetaClass);
  // The map is searched by the text of the type name, unlike IsKindOf, which goes by address.
  const auto it = GetWidgetClassMap().find(String("beta"));
  // This has to stop the test on a miss, because the end iterator must not be dereferenced below.
  ASSERT_NE(GetWidgetClassMap().end(), it);
  // Beta's description leaves the style null, so finding StyleAlpha here shows that bases are
  // resolved on registration and not at lookup.
  EXPECT_EQ(&CreateRecordOf<StyleAlpha>, it->second.createStyle);
  EXPECT_EQ(&CreateRecordOf<HandlerBeta>, it->second.createHandler);
  // The map outlives this test and no fixture clears it, so the entry is taken out by hand.
  GetWidgetClassMap().erase(it);
}

TEST(WidgetClassTest, TheWidgetCreatorLinksUnderTheParentWithFlagsZero) {
  WidgetBase parent;
  WidgetBase* child = kBetaClass.createWidget(&parent);
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(&parent, child->parent_);
  EXPECT_EQ(kBetaTypeName, child->GetTypeName());
  EXPECT_EQ(0, child->state_flags1_ & kFlag1CreationFlags);
  // The child has to go before the parent, a local that is destroyed when the test ends.
  delete child;
}

TEST(DrawObjEntriesTest, FlagsHoldTheLowBitsAndTheSlotId) {
  struct Case {
    uint8_t slot;
    uint32_t low;
    uint32_t expected;
  };
  // The flags are the slot shifted left by 3, with the lowest three bits taken from the second
  // argument. Slot 3 with own size gives 24 + 5 = 0x1D. In the last case 0xFF is cut to 7, giving
  // 16 + 7 = 0x17, so excess bits cannot spill into the slot id.
  const Case cases[] = {{0, kDrawObjEntryDefault, 0x7},
                        {1, kDrawObjEntryDefault, 0xF},
                        {3, kDrawObjEntryOwnSize, 0x1D},
                        {255, kDrawObjEntryDefault, 0x7FF},
                        {2, 0xFF, 0x17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, DrawObjEntryFlags(c.slot, c.low));
  }
}

TEST(DrawObjEntriesTest, EntriesAppendInOrderAndMayHoldNoObject) {
  WidgetBase widget;
  auto* plane = NewForTest<PlaneObj>(0x41);
  EXPECT_EQ(plane, AppendDrawObjEntry(&widget, plane, 0));
  // A null object still takes up an entry with its slot and flags, so the count below is 2; the
  // flags are 2 * 8 + 5 = 0x15.
  EXPECT_EQ(nullptr, AppendDrawObjEntry(&widget, nullptr, 2, kDrawObjEntryOwnSize));
  ASSERT_EQ(2, widget.draw_objects_.Count());
  EXPECT_EQ(plane, widget.GetDrawObj(0));
  EXPECT_EQ(0x7u, widget.draw_objects_[0].flags);
  EXPECT_EQ(nullptr, widget.draw_objects_[1].drawObj());
  EXPECT_EQ(2, widget.draw_objects_[1].SlotId());
  EXPECT_EQ(0x15u, widget.draw_objects_[1].flags);
  // Without a widget there is nothing to append to, and the answer is null even though an object
  // was passed.
  EXPECT_EQ(nullptr, AppendDrawObjEntry(nullptr, NewForTest<PlaneObj>(0x41), 0));
}

}  // namespace
}  // namespace qel::widget
