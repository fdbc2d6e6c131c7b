/*
 * Runs the widget record classes against a live test page: values are read from a small element
 * tree, tied to a widget or a list of targets, applied, and in some tests read back or dumped as
 * text. A full pass goes BuildParamList, ApplyElement, BindWidget or AddTarget, SetPlugin, Apply,
 * and many tests take a step too early to pin the refusal. Textures, strings, functions and sounds
 * come from a FakePlugin whose maps the test fills. Records and widgets point at each other
 * through destroy callbacks, so tests count those callbacks to show that neither side keeps a
 * stale pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/callback_list.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/records/widget_base_resource.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/records/records_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::CxmlNode;
using testing::Document;
using testing::FakePlugin;
using testing::MakeTimer;
using testing::Near;
using testing::TextFile;

// A resolution child carries the hash of this string, and a hint bound to a widget on the page
// trades that hash for the mode id.
constexpr char kWide[] = "landscape_padkey_footside";  // mode id 1
constexpr char kTall[] = "portrait_padkey_leftside";   // mode id 2

// A widget class that notes what reaches its texture and text slots.
class SlotWidget : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override {
    // Slot first, then index, so "surface 2/0 set" means slot 2, index 0 and a surface that is not
    // null.
    calls.push_back("surface " + std::to_string(slot_id) + "/" + std::to_string(index) +
                    (surface != nullptr ? " set" : " none"));
    return kWidgetOk;
  }
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override {
    std::string narrow;
    // Each UTF-16 unit is cut to one char, which keeps ASCII text intact and no more. A null text
    // gives an empty string.
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) narrow += static_cast<char>(*c);
    calls.push_back("string " + std::to_string(slot_id) + " " + narrow);
    return kWidgetOk;
  }
  // In order of arrival, so a comparison also checks the order in which slots are served.
  std::vector<std::string> calls;
};

// Gives "name:type" strings in list order, so one comparison covers names, types and order. It
// follows params_ without a check, so BuildParamList must have succeeded first.
std::vector<std::string> EntryNames(const ResourceBase& record) {
  std::vector<std::string> names;
  for (const ParamEntry& entry : record.params_->entries) {
    names.push_back(std::string(entry.name) + ":" + std::to_string(entry.type));
  }
  return names;
}

// The page, widget, frames and environment used in the tests come from PageTest. gtest makes a new
// fixture for each test, so the plugin's maps and lookup logs start empty.
class RecordsTest : public testing::PageTest {
 protected:
  // A new draw object of the class in the widget's slot.
  template <typename T>
  T* AddDrawObj(WidgetBase* w, uint8_t slot) {
    SharedRef<T> object = SharedForTest<T>(0x1u);
    // Inserting at the lower bound keeps the entries sorted by slot, whatever order a test adds
    // them in. The slot sits above the low three bits of the key: slot 2 gives 16. A negative
    // result from Insert is a failure.
    EXPECT_LE(0, w->draw_objects_.Insert(w->LowerBoundDrawObjEntry(slot),
                                         DrawObjEntry{object, uint32_t{slot} << 3}));
    // A borrowed pointer: once the local reference goes, the widget's entry is what keeps the
    // object alive.
    return object.Get();
  }
  PlaneObj* AddPlane(WidgetBase* w, uint8_t slot) { return AddDrawObj<PlaneObj>(w, slot); }
  FakePlugin plugin;
};

// ---- WidgetBaseResource.

TEST_F(RecordsTest, AttributeRecordHandsTexturesAndTextsToTheSlots) {
  auto* w = NewForTest<SlotWidget>(page);
  WidgetBaseResource record;
  // The references go in before the list is built, because each one becomes a parameter of its own
  // name.
  record.texture_refs_.push_back(SlotReference{"icon", 2, ResourceId("", 0)});
  record.string_refs_.push_back(SlotReference{"label", 3, ResourceId("", 0)});
  ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  // The three fixed parameters come first, then the texture references (type 18), then the string
  // references (type 17).
  EXPECT_EQ((std::vector<std::string>{"style:16", "texture:18", "sound:19", "icon:18", "label:17"}),
            EntryNames(record));
  CxmlNode root("widget_base");
  root.IdIntRef("texture", 5).IdIntRef("icon", 6).IdIntRef("label", 7).IdIntRef("style", 8);
  const Document doc(root);
  ASSERT_EQ(kWidgetOk, record.ApplyElement(doc.Root()));
  EXPECT_EQ(kWidgetRefused, record.Apply()) << "no widget";
  EXPECT_EQ(kWidgetRefused, record.IsBound());
  ASSERT_EQ(kWidgetOk, record.BindWidget(w));
  EXPECT_EQ(kWidgetOk, record.IsBound());
  (void)record.SetPlugin(&plugin);
  // This reference owns the surface until the test ends; the plugin's map below gets the bare
  // pointer.
  const RefPtr<Surface> texture(Surface::SurfaceOverMemory(4, 4, 6, 1, 1, nullptr, 0, 1));
  plugin.textures[6] = texture.Get();
  plugin.strings[7] = u"Hello";
  ASSERT_EQ(kWidgetOk, record.Apply());
  // Texture 5 is found nowhere: the widget gets an empty reference.
  EXPECT_EQ((std::vector<std::string>{"surface 0/0 none", "surface 2/0 set", "string 3 Hello"}),
            w->calls);
  // The record's own texture is asked for before the slot references, and a failed lookup of 5
  // does not stop the one for 6.
  EXPECT_EQ((std::vector<uint32_t>{5, 6}), plugin.texture_lookups);
  EXPECT_EQ(8u, record.style_.id) << "the style is the page builder's to apply";
  // Clearing sets the ids back to 0, so the Apply below succeeds but has nothing to hand to the
  // widget.
  ASSERT_EQ(kWidgetOk, record.ClearResolved());
  EXPECT_EQ(0u, record.texture_.id);
  EXPECT_EQ(0u, record.texture_refs_.front().id.id);
  w->calls.clear();
  ASSERT_EQ(kWidgetOk, record.Apply());
  EXPECT_TRUE(w->calls.empty());
  EXPECT_TRUE(record.FindResource(ResourceId("", 9)).IsEmpty());
  WidgetBaseResource lonely;
  EXPECT_TRUE(lonely.FindResource(ResourceId("", 7)).IsEmpty()) << "no plugin";
}

TEST_F(RecordsTest, AttributeRecordWritesTheWidgetsTypeName) {
  WidgetBaseResource record;
  ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  TextFile out;
  // The element name is taken from the bound widget, so nothing can be written before BindWidget.
  EXPECT_EQ(kWidgetRefused, record.DumpParams(out.ref(), 0, 0));
  ASSERT_EQ(kWidgetOk, record.BindWidget(widget));
  ASSERT_EQ(kWidgetOk, record.DumpParams(out.ref(), 0, 0));
  // No id was set, so the element has no attribute lines.
  EXPECT_EQ("<widget_base\n/>\n", out.Text());
}

// ---- LayoutHint.

TEST_F(RecordsTest, BindingAHintReadsTheWidgetBack) {
  ASSERT_EQ(kWidgetOk, widget->SetPosition(Vector4(10.0f, 20.0f, 0.0f, 0.0f)));
  (void)widget->SetAlign(1, 2, 0);
  (void)widget->SetAnchor(3, 4, 5);
  LayoutHint hint;
  EXPECT_EQ(kWidgetRefused, hint.ApplyToWidget());
  EXPECT_EQ(kWidgetRefused, hint.ReadFromWidget());
  // Binding fills the hint from the widget's current state, which the checks below compare with
  // the values set above.
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  EXPECT_EQ(10.0f, hint.pos_.x);
  EXPECT_EQ(20.0f, hint.pos_.y);
  EXPECT_EQ(1, hint.align_[0]);
  EXPECT_EQ(2, hint.align_[1]);
  EXPECT_EQ(5, hint.anchor_[2]);
  EXPECT_EQ(1.0f, hint.alpha_);
  // The callback is identified by the function together with the hint's address, so several
  // records can watch one widget.
  EXPECT_TRUE(HasDestroyCallback(widget, &LayoutHint::OnWidgetDestroyed,
                                 reinterpret_cast<uintptr_t>(&hint)));
  // A marker value: a second read-back would put 10 here again.
  hint.pos_.x = 99.0f;
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  EXPECT_EQ(99.0f, hint.pos_.x) << "binding the same widget again changes nothing";
  EXPECT_EQ(1, widget->destroy_callbacks_.Count());
  // The refusal comes from the read-back, yet the old widget is still released: its callback goes
  // and the hint's fields return to their defaults.
  ASSERT_EQ(kWidgetRefused, hint.BindWidget(nullptr)) << "nothing to read back";
  EXPECT_EQ(0, widget->destroy_callbacks_.Count());
  EXPECT_EQ(0.0f, hint.pos_.x) << "reset";
}

TEST_F(RecordsTest, HintAppliesAtOnceWithoutATimer) {
  LayoutHint hint;
  // Bind before setting fields, since binding reads the widget back and would overwrite them.
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  hint.pos_ = Vector4(5.0f, 6.0f, 7.0f, 8.0f);
  hint.size_ = Vector4(40.0f, 30.0f, 0.0f, 3.0f);
  hint.rot_ = Vector4(0.0f, 0.5f, 0.0f, 0.0f);
  hint.alpha_ = 0.5f;
  hint.align_[0] = 2;
  hint.adjust_[1] = 1;
  hint.origin_[2] = 1;
  hint.anchor_[0] = 0;
  ASSERT_EQ(kWidgetOk, hint.ApplyToWidget());
  // The w component is not taken from the hint: position w goes in as 8 and comes out as 1, size w
  // goes in as 3 and comes out as 0.
  EXPECT_TRUE(Near(Vector4(5.0f, 6.0f, 7.0f, 1.0f), widget->GetPosition(0)));
  EXPECT_TRUE(Near(Vector4(40.0f, 30.0f, 0.0f, 0.0f), widget->GetSize(0))) << "w forced to 0";
  EXPECT_TRUE(Near(Vector4(0.0f, 0.5f, 0.0f, 0.0f), widget->GetRotation(0)));
  EXPECT_EQ(0.5f, widget->alpha_);
  EXPECT_EQ(2u, widget->AlignMode(0));
  EXPECT_EQ(1u, widget->AdjustMode(1));
  EXPECT_EQ(1u, widget->OriginMode(2));
  EXPECT_EQ(0u, widget->AnchorMode(0));
  // Without a timer the values are written straight to the widget and no animation is started.
  EXPECT_TRUE(widget->animations_.empty());
}

TEST_F(RecordsTest, HintWithATimerAnimatesEachPropertyOnItsOwnCopy) {
  LayoutHint hint;
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  hint.timer_ = MakeTimer(100.0f);
  hint.pos_ = Vector4(60.0f, 0.0f, 0.0f, 0.0f);
  hint.size_ = Vector4(20.0f, 20.0f, 0.0f, 0.0f);
  hint.rot_ = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
  hint.alpha_ = 0.0f;
  ASSERT_EQ(kWidgetOk, hint.ApplyToWidget());
  // Position, size, rotation and alpha each get an animation under their own key, so a later
  // change to one need not disturb the rest.
  for (uint32_t key : {kKeyPosition, kKeySize, kKeyEuler, kKeyAlpha}) {
    EXPECT_NE(nullptr, widget->FindAnimation(key)) << key;
  }
  ASSERT_NE(nullptr, hint.timer_) << "the hint keeps its own";
  // After three frames x must lie strictly between 0 and 60, which proves the move is gradual; ten
  // more frames are enough to reach the end value exactly.
  frames->Run(3);
  EXPECT_LT(0.0f, widget->GetPosition(0).x);
  EXPECT_GT(60.0f, widget->GetPosition(0).x);
  frames->Run(10);
  EXPECT_TRUE(Near(Vector4(60.0f, 0.0f, 0.0f, 1.0f), widget->GetPosition(0)));
  EXPECT_EQ(0.0f, widget->alpha_);
  EXPECT_TRUE(Near(Vector4(0.0f, 0.0f, 1.0f, 0.0f), widget->GetRotation(0)));
}

// Two orientations that are filled unevenly on purpose: the first has only a position, the second
// only a rotation, and neither has a size. The tests below use the gaps to see which arrays and
// records survive.
CxmlNode HintWithResolutions() {
  CxmlNode root("layout_hint");
  root.IdString("id", "hint").Float("alpha", 0.5f).IntArray("anchor", {4, 4, 4});
  root.AddChild("resolution").HashOf("id", kWide).FloatArray("pos", {1.0f, 2.0f, 3.0f});
  root.AddChild("resolution").HashOf("id", kTall).FloatArray("rot", {0.0f, 1.0f, 0.0f});
  return root;
}

TEST_F(RecordsTest, HintResolvesOrientationsAndDropsEmptyArrays) {
  const Document doc(HintWithResolutions());
  LayoutHint hint;
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  // Makes the per-orientation arrays, one record for each child, so the count has to match the
  // element that is read next.
  ASSERT_EQ(kWidgetOk, hint.ClearNested(doc.Root().GetChildCount()));
  ASSERT_EQ(kWidgetOk, hint.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, hint.ApplyElement(doc.Root()));
  EXPECT_EQ(2, hint.orientation_count_);
  ASSERT_NE(nullptr, hint.orientation_positions_);
  EXPECT_EQ(1u, hint.orientation_positions_[0].id) << "the mode of that name";
  // The array stays because record 0 is filled; the child without a position leaves its own record
  // marked empty.
  EXPECT_EQ(kOrientationRecordEmpty, hint.orientation_positions_[1].id);
  // An array in which no record was filled is dropped whole, so the plain size applies instead.
  EXPECT_EQ(nullptr, hint.orientation_sizes_) << "no child has a size";
  ASSERT_NE(nullptr, hint.orientation_rotations_);
  EXPECT_EQ(kOrientationRecordEmpty, hint.orientation_rotations_[0].id);
  EXPECT_EQ(HashIdFromString(kTall), hint.orientation_rotations_[1].id)
      << "index 1 takes no mode: its position record is empty";
  EXPECT_EQ(0.5f, hint.alpha_);

  // Set after ApplyElement so the plain size is known; it must reach the widget because there is
  // no size array to take precedence.
  hint.size_ = Vector4(12.0f, 13.0f, 0.0f, 0.0f);
  ASSERT_EQ(kWidgetOk, hint.ApplyToWidget());
  // Both position records are handed over, the empty one included, so indexes stay in step across
  // the arrays.
  EXPECT_EQ(2, widget->orientation_positions_.count);
  EXPECT_EQ(0, widget->orientation_sizes_.count) << "the plain size";
  EXPECT_TRUE(Near(Vector4(12.0f, 13.0f, 0.0f, 0.0f), widget->GetSize(0)));
}

TEST_F(RecordsTest, HintWithoutAnEnvironmentKeepsTheHashes) {
  const Document doc(HintWithResolutions());
  // Built outside the page, so it has no environment to look modes up in. It is declared before
  // the hint and so outlives it.
  WidgetBase loose;
  LayoutHint hint;
  ASSERT_EQ(kWidgetOk, hint.BindWidget(&loose));
  ASSERT_EQ(kWidgetOk, hint.ClearNested(2));
  ASSERT_EQ(kWidgetOk, hint.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, hint.ApplyElement(doc.Root()));
  // The id stays the hash of the name, as there is nothing to turn it into mode 1.
  EXPECT_EQ(HashIdFromString(kWide), hint.orientation_positions_[0].id);
  EXPECT_NE(nullptr, hint.orientation_sizes_) << "nothing is dropped";
  EXPECT_EQ(kWidgetRefused, hint.BindWidget(nullptr)) << "nothing to read back";
}

TEST_F(RecordsTest, HintWritesOneResolutionChildPerOrientation) {
  const Document doc(HintWithResolutions());
  LayoutHint hint;
  hint.id_.FromName("hint");
  ASSERT_EQ(kWidgetOk, hint.BindWidget(widget));
  ASSERT_EQ(kWidgetOk, hint.ClearNested(2));
  ASSERT_EQ(kWidgetOk, hint.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, hint.ApplyElement(doc.Root()));
  TextFile out;
  ASSERT_EQ(kWidgetOk, hint.DumpParams(out.ref(), 0, 0));
  // Two orientations were read but one child is written, for index 0, whose position record is
  // filled. Its mode id 1 is turned back into the name. Its rot line shows zeros because the
  // rotation array exists for the other orientation, while size has no array and gets no line.
  EXPECT_EQ(
      "<layout_hint\n"
      "id=\"hint\"\n"
      "alpha=\"0.500\"\n"
      "align=\"0, 0, 0\"\n"
      "adjust=\"0, 0, 0\"\n"
      "origin=\"0, 0, 0\"\n"
      "anchor=\"4, 4, 4\"\n"
      ">\n"
      "    <resolution\n"
      "        id=\"landscape_padkey_footside\"\n"
      "        pos=\"1.000, 2.000, 3.000\"\n"
      "        rot=\"0.000, 0.000, 0.000\"\n"
      "    />\n"
      "</layout_hint>\n",
      out.Text());
  LayoutHint plain;
  ASSERT_EQ(kWidgetOk, plain.BuildParamList(kParamListRebuild));
  TextFile flat;
  ASSERT_EQ(kWidgetOk, plain.DumpParams(flat.ref(), 1, 0)) << "mode 0 whatever is asked";
  // The self-closing mark is three characters long and must be the very end of the text: a hint
  // without orientations has no children and no closing tag.
  EXPECT_EQ(flat.Text().size() - 3, flat.Text().rfind("/>\n"));
}

TEST_F(RecordsTest, HintListFollowsArraysMadeAfterIt) {
  const Document doc(HintWithResolutions());
  LayoutHint hint;
  // Only one record per array here, so a list that kept these addresses would miss the second
  // child and write to arrays that no longer exist.
  ASSERT_EQ(kWidgetOk, hint.ClearNested(1));
  ASSERT_EQ(kWidgetOk, hint.BuildParamList(kParamListRebuild));
  // New arrays after the list was built: the old ones are gone.
  ASSERT_EQ(kWidgetOk, hint.ClearNested(2));
  ASSERT_EQ(kWidgetOk, hint.ApplyElement(doc.Root()));
  // With no widget bound there is no environment, so the record holds the name's hash rather than
  // a mode id.
  EXPECT_EQ(HashIdFromString(kTall), hint.orientation_rotations_[1].id) << "both records read";
  // Reset drops the arrays but the parameter list stays built, so reading must cope with entries
  // that have no array behind them.
  hint.Reset();
  ASSERT_EQ(kWidgetOk, hint.ApplyElement(doc.Root())) << "no arrays: nothing to read into";
  EXPECT_EQ(0, hint.orientation_count_);
}

TEST_F(RecordsTest, HintRefusesMoreOrientationsThanAListHolds) {
  LayoutHint hint;
  ASSERT_EQ(kWidgetOk, hint.ClearNested(3));
  EXPECT_EQ(3, hint.orientation_count_);
  // A refused count also discards the three records already there, so count and arrays still
  // agree.
  EXPECT_EQ(kWidgetRefused, hint.ClearNested(256));
  EXPECT_EQ(0, hint.orientation_count_);
  EXPECT_EQ(nullptr, hint.orientation_positions_);
  // Zero is a valid request and leaves the hint without orientations.
  ASSERT_EQ(kWidgetOk, hint.ClearNested(0));
}

TEST_F(RecordsTest, ADestroyedWidgetUnbindsItsRecords) {
  auto* w = NewForTest<WidgetBase>(page);
  LayoutHint hint;
  HandlerResource handler;
  ASSERT_EQ(kWidgetOk, hint.BindWidget(w));
  ASSERT_EQ(kWidgetOk, handler.BindWidget(w));
  // One callback for each record, although both are bound to the same widget.
  EXPECT_EQ(2, w->destroy_callbacks_.Count());
  // Runs the callbacks, and each record forgets the widget. Without that, the records' own
  // clean-up would touch a destroyed widget.
  w->Destroy();
  EXPECT_EQ(nullptr, hint.widget_);
  EXPECT_EQ(nullptr, handler.widget_);
  // The page runs on while both records are still alive, so the rest of the widget's removal
  // happens with them unbound.
  frames->Run(4);
}

// ---- StyleWidget.

class PlaneStyle : public StyleWidget {
 public:
  // Records of slots 1 and 2, named "bg" and "fg".
  PlaneStyle() {
    // The style keeps the record's address, not a copy. Members are constructed before this body
    // runs, so the addresses are ready to hand over.
    AddDrawObjRecord("bg", &back, 1);
    AddDrawObjRecord("fg", &front, 2);
  }
  PlaneobjResource back;
  PlaneobjResource front;
};

// The attributes bg and fg hold the hash of a child's id: bg names "back", and the planeobj with
// that id fills the record called bg.
CxmlNode StyleNode() {
  CxmlNode root("style_widget");
  root.FloatArray("color", {0.0f, 0.0f, 1.0f, 0.5f}).HashOf("bg", "back").HashOf("fg", "front");
  root.AddChild("planeobj").HashOf("id", "back").FloatArray("color", {1.0f, 0.0f, 0.0f, 1.0f});
  root.AddChild("planeobj").HashOf("id", "front").Int("blend", 3);
  return root;
}

TEST_F(RecordsTest, AStyleColoursTheWidgetAndItsDrawObjects) {
  PlaneObj* back = AddPlane(widget, 1);
  PlaneObj* front = AddPlane(widget, 2);
  const Document doc(StyleNode());
  PlaneStyle style;
  ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
  // The records added by the constructor follow the style's own parameters, in the order they were
  // added.
  EXPECT_EQ((std::vector<std::string>{"color:7", "sound:19", "bg:14", "fg:14"}),
            EntryNames(style));
  ASSERT_EQ(kWidgetOk, style.ApplyElement(doc.Root()));
  EXPECT_EQ(Vector4(1.0f, 0.0f, 0.0f, 1.0f), style.back.color_);
  EXPECT_EQ(3u, style.front.blend_);
  EXPECT_EQ(kWidgetRefused, style.Apply()) << "no targets";
  ASSERT_EQ(kWidgetOk, style.AddTarget(widget));
  ASSERT_EQ(kWidgetOk, style.Apply());
  // Packed with alpha in the top byte and red in the lowest, so (1, 0, 0, 1) becomes 0xFF0000FF.
  EXPECT_EQ(0xFF0000FFu, back->GetColor());
  // The low four bits of the render state hold the blend value.
  EXPECT_EQ(3u, front->GetRenderState() & 0xF);
  // Blue lands in the third byte. The mask leaves out the top byte because the widget keeps the
  // style's alpha of 0.5 in a field of its own.
  EXPECT_EQ(0x00FF0000u, widget->packed_colour_ & 0x00FFFFFF);
  EXPECT_EQ(0.5f, widget->colour_alpha_);
  EXPECT_EQ(kWidgetOk, style.ReadBack());
  EXPECT_EQ(0.5f, style.color_.w);
  EXPECT_EQ(&style.front, style.FindDrawObjRecord(2));
  // Slot 0 has no record, so the search gives null rather than the first record.
  EXPECT_EQ(nullptr, style.FindDrawObjRecord(0));
}

// A plane behind a label: records of slots 1 and 2, named "bg" and "label".
class LabelStyle : public StyleWidget {
 public:
  LabelStyle() {
    AddDrawObjRecord("bg", &back, 1);
    AddDrawObjRecord("label", &label, 2);
  }
  PlaneobjResource back;
  TextobjResource label;
};

TEST_F(RecordsTest, AStyleDressesTheTextObjectOfItsTextRecordsSlot) {
  CxmlNode root("style_widget");
  // The record is called label while the child's id is "caption", so the two names cannot be mixed
  // up unnoticed.
  root.HashOf("bg", "back").HashOf("label", "caption");
  root.AddChild("planeobj").HashOf("id", "back").FloatArray("color", {1.0f, 0.0f, 0.0f, 1.0f});
  root.AddChild("textobj")
      .HashOf("id", "caption")
      .FloatArray("color", {0.0f, 0.0f, 1.0f, 1.0f})
      .Int("align_x", 1)
      .Int("word_wrap", 1)
      .FloatArray("font_color", {0.0f, 1.0f, 0.0f, 1.0f})
      .Int("bold", 1);
  const Document doc(root);
  struct Case {
    const char* what;
    bool text_in_slot;
  };
  for (const Case c :
       {Case{"a text object in the slot", true}, Case{"a plane in the slot", false}}) {
    SCOPED_TRACE(c.what);
    auto* w = NewForTest<WidgetBase>(page);
    PlaneObj* back = AddPlane(w, 1);
    // Both branches are cast to DrawObj* because a conditional expression needs one common type.
    DrawObj* slot2 = c.text_in_slot ? static_cast<DrawObj*>(AddDrawObj<TextObj>(w, 2))
                                    : static_cast<DrawObj*>(AddPlane(w, 2));
    LabelStyle style;
    ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
    ASSERT_EQ(kWidgetOk, style.ApplyElement(doc.Root()));
    ASSERT_EQ(kWidgetOk, style.AddTarget(w));
    ASSERT_EQ(kWidgetOk, style.Apply());
    EXPECT_EQ(0xFF0000FFu, back->GetColor());
    if (!c.text_in_slot) {
      // The record looks at the kind of object in its slot: the plane keeps the no-colour value
      // although the record holds a blue.
      EXPECT_EQ(kDrawObjNoColor, slot2->GetColor()) << "a text record leaves a plane alone";
      ASSERT_EQ(kWidgetOk, style.ReadBack());
      // The 1 came from the element. Reading back from a plane must leave it as it was.
      EXPECT_EQ(1, style.label.bold_) << "and reads nothing from it";
      w->Destroy();
      continue;
    }
    auto* text = static_cast<TextObj*>(slot2);
    // Blue in the packed form: (0, 0, 1, 1) becomes 0xFFFF0000. This is the object's colour,
    // separate from the green font colour checked further down.
    EXPECT_EQ(0xFFFF0000u, text->GetColor());
    int32_t align = 0;
    ASSERT_EQ(0, text->GetIntProperty(TextLayout::kAlignX, &align));
    EXPECT_EQ(1, align);
    uint8_t flag = 0;
    // Flags are numbered from kFirstFlag, and word wrap is the fifth.
    ASSERT_EQ(0, text->GetBoolProperty(TextLayout::kFirstFlag + 4, &flag));
    EXPECT_EQ(1, flag) << "word wrap";
    TextStyle whole;
    ASSERT_EQ(0, text->GetRangeTextStyle(0, &whole));
    EXPECT_TRUE(whole.HasFlag(TextStyle::kFlagBold));
    float green[4] = {};
    ASSERT_EQ(0, whole.GetColor(TextStyle::kFontColor, green));
    EXPECT_EQ(1.0f, green[1]);
    EXPECT_EQ(0.0f, green[0]);
    // What the object shows now is what the style reads back.
    ASSERT_GE(text->SetIntProperty(TextLayout::kAlignX, 2), 0);
    ASSERT_GE(text->SetRangeFlagStyle(TextStyle::kBold, 0, 0, 0), 0);
    ASSERT_EQ(kWidgetOk, style.ReadBack());
    EXPECT_EQ(2, style.label.align_x_);
    EXPECT_EQ(0, style.label.bold_);
    // Word wrap was not changed on the object, so reading back finds the 1 that Apply wrote.
    EXPECT_EQ(1, style.label.word_wrap_);
    w->Destroy();
  }
  frames->Run(4);
}

TEST_F(RecordsTest, AStyleFollowsTheDrawObjectOfEachRecordsOwnSlot) {
  // No record has slot 0. This plane is here to catch a match by position: the first record would
  // then take the first object instead of the one in slot 1.
  PlaneObj* slot0 = AddPlane(widget, 0);
  PlaneObj* slot1 = AddPlane(widget, 1);
  PlaneObj* slot2 = AddPlane(widget, 2);
  PlaneStyle style;
  ASSERT_EQ(kWidgetOk, style.AddTarget(widget));
  // The same widget again succeeds but adds neither a second target nor a second callback.
  ASSERT_EQ(kWidgetOk, style.AddTarget(widget));
  EXPECT_EQ(1u, style.targets().Count());
  EXPECT_EQ(1, widget->destroy_callbacks_.Count()) << "one callback however often it is added";
  ASSERT_EQ(1u, style.back.TargetCount());
  EXPECT_EQ(slot1, style.back.targets().front());
  EXPECT_EQ(slot2, style.front.targets().front());
  (void)slot0;
  // Removing the widget also takes its draw objects off the style's records, which would otherwise
  // go on pointing at them.
  ASSERT_EQ(kWidgetOk, style.RemoveTarget(widget));
  EXPECT_EQ(0u, style.back.TargetCount());
  EXPECT_EQ(0u, style.front.TargetCount());
  EXPECT_EQ(0, widget->destroy_callbacks_.Count()) << "removed by hand, the callback goes too";
  EXPECT_EQ(kWidgetRefused, style.RemoveTarget(widget));
  EXPECT_EQ(kWidgetRefused, style.AddTarget(nullptr));
}

TEST_F(RecordsTest, DestroyingATargetRemovesItFromItsStyles) {
  auto* w = NewForTest<WidgetBase>(page);
  AddPlane(w, 1);
  PlaneStyle first;
  PlaneStyle second;
  ASSERT_EQ(kWidgetOk, first.AddTarget(w));
  ASSERT_EQ(kWidgetOk, second.AddTarget(w));
  // Both callbacks sit in the same widget's list and each takes its own style's target out, so
  // handling the first must not make the second be skipped.
  w->Destroy();
  EXPECT_TRUE(first.targets().IsEmpty());
  EXPECT_TRUE(second.targets().IsEmpty());
  frames->Run(4);
}

TEST_F(RecordsTest, AStyleThatGoesLeavesNoCallbackBehind) {
  // On the heap, so the test decides when the style goes while the widget lives on.
  auto* style = NewForTest<PlaneStyle>();
  ASSERT_EQ(kWidgetOk, style->AddTarget(widget));
  delete style;
  EXPECT_EQ(0, widget->destroy_callbacks_.Count());
  widget->Destroy();  // would reach the freed style through a stale callback
}

TEST_F(RecordsTest, AStyleWritesItsRecordsAsChildren) {
  PlaneStyle style;
  style.id_.FromName("look");
  ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
  // Set after the list was built, yet written as bg="back" below: the id is read when dumping, not
  // when building.
  style.back.id_.FromName("back");
  TextFile out;
  ASSERT_EQ(kWidgetOk, style.DumpParams(out.ref(), 0, 0));
  const std::string text = out.Text();
  // A find result of 0 means the text starts with exactly this. There is no fg line, since the
  // front record has no id to name.
  EXPECT_EQ(0u, text.find("<style_widget\nid=\"look\"\ncolor=\"1.000, 1.000, 1.000, 1.000\"\n"
                          "bg=\"back\"\n>\n    <planeobj\n        id=\"back\"\n"));
  EXPECT_NE(std::string::npos, text.find("    <planeobj\n        color="))
      << "the second record without an id\n" << text;
  // The closing tag with its newline is 16 characters long, so it must be the last thing written.
  EXPECT_EQ(text.size() - 16, text.rfind("</style_widget>\n"));
  StyleWidget bare;
  ASSERT_EQ(kWidgetOk, bare.BuildParamList(kParamListRebuild));
  TextFile flat;
  ASSERT_EQ(kWidgetOk, bare.DumpParams(flat.ref(), 1, 0));
  // A style without records has no children and closes itself.
  EXPECT_EQ("<style_widget\ncolor=\"1.000, 1.000, 1.000, 1.000\"\n/>\n", flat.Text());
}

TEST_F(RecordsTest, AStyleResetsAndSwapsItsRecords) {
  PlaneStyle style;
  style.color_ = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
  style.sound_.id = 4;
  style.back.blend_ = 7;
  // The defaults reach the draw object records too: the back record's blend goes from 7 to 1.
  ASSERT_EQ(kWidgetOk, style.ResetDefaults());
  EXPECT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f), style.color_);
  EXPECT_EQ(0u, style.sound_.id);
  EXPECT_EQ(1u, style.back.blend_);
  PlaneobjResource other;
  // Another marker: the 9 must be gone once the record is taken in, because it is reset to the
  // default of 1.
  other.blend_ = 9;
  style.SetDrawObjRecord("alt", &other, 2);
  EXPECT_EQ(&other, style.FindDrawObjRecord(2));
  EXPECT_STREQ("alt", other.name_);
  EXPECT_EQ(1u, other.blend_);
  PlaneobjResource unused;
  style.SetDrawObjRecord("none", &unused, 5);
  EXPECT_EQ(nullptr, unused.name_) << "no record of that slot: nothing changes";
  // Passed on to each record, as they make lookups of their own.
  EXPECT_EQ(kWidgetOk, style.SetPlugin(&plugin));
  EXPECT_EQ(&plugin, style.back.plugin_);
}

// ---- HandlerResource.

struct Calls {
  static std::vector<std::string> log;
  static void OnInit(int32_t id, EventHandler*, WidgetEvent*, uintptr_t) {
    log.push_back("init " + std::to_string(id));
  }
  static int32_t Layout(SimpleFunctionCallback*, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
    log.push_back("layout");
    return 0;
  }
};
std::vector<std::string> Calls::log;

TEST_F(RecordsTest, AFreshHandlerWritesNoFunctionLines) {
  HandlerResource handler;
  ASSERT_EQ(kWidgetOk, handler.BuildParamList(kParamListRebuild));
  // The layouter and the three event handlers are all type 9, and as no name is set, none gets a
  // line in the dump.
  EXPECT_EQ((std::vector<std::string>{"layouter:9", "on_init:9", "on_prepare:9", "on_ready:9"}),
            EntryNames(handler));
  TextFile out;
  ASSERT_EQ(kWidgetOk, handler.DumpParams(out.ref(), 0, 0));
  EXPECT_EQ("<handler\n/>\n", out.Text());
}

TEST_F(RecordsTest, AHandlerBindsItsNamedFunctions) {
  Calls::log.clear();
  plugin.callbacks["start"] = &Calls::OnInit;
  plugin.handlers["arrange"] = &Calls::Layout;
  CxmlNode root("handler");
  root.String("on_init", "start").String("layouter", "arrange");
  const Document doc(root);
  HandlerResource handler;
  ASSERT_EQ(kWidgetOk, handler.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, handler.ApplyElement(doc.Root()));
  EXPECT_EQ(kWidgetRefused, handler.Apply()) << "no widget";
  ASSERT_EQ(kWidgetOk, handler.BindWidget(widget));
  // A handler counts as bound only with both a widget and a plugin; here only the widget is there.
  EXPECT_EQ(kWidgetRefused, handler.IsBound()) << "no plugin";
  EXPECT_EQ(kWidgetRefused, handler.Apply());
  (void)handler.SetPlugin(&plugin);
  EXPECT_EQ(kWidgetOk, handler.IsBound());
  ASSERT_EQ(kWidgetOk, handler.Apply());
  // Only on_init was given a name, so the other two events are not looked up at all.
  EXPECT_EQ(std::vector<std::string>{"start"}, plugin.callback_lookups);
  // The first id is the one on_init registers under. The other two events may have no list at all,
  // which counts as zero.
  for (int32_t id : {0x80001, 0x80003, 0x80004}) {
    const CallbackList* list = widget->FindCallbackList(id);
    EXPECT_EQ(id == 0x80001 ? 1u : 0u, list != nullptr ? list->count() : 0u) << id;
  }
  ASSERT_NE(nullptr, widget->layouter_function_);
  EXPECT_EQ(&Calls::Layout, widget->layouter_function_->function);
  // The layouter is given the widget's address as its user word.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(widget), widget->layouter_function_->userWord);
  // The pending bit makes the layouter due on a coming frame, without waiting for another change.
  EXPECT_EQ(kLayoutPending, widget->layouter_function_->state[0] & kLayoutPending);
  EXPECT_EQ(1, widget->layouter_function_->state[1]);
  EXPECT_EQ(kWidgetOk, handler.AddBinding(0x10000003, "missing"))
      << "an unknown name still registers a callback without a function";
  EXPECT_EQ(kWidgetRefused, handler.AddBinding(0x10000003, nullptr));
  // Still one callback: the unknown name added it, the null name did not.
  ASSERT_EQ(1u, widget->FindCallbackList(0x10000003)->count());
  // Unlike a hint, a handler reads nothing back, so unbinding succeeds.
  ASSERT_EQ(kWidgetOk, handler.BindWidget(nullptr));
  EXPECT_EQ(0, widget->destroy_callbacks_.Count());
  EXPECT_EQ(1u, widget->FindCallbackList(0x80001)->count()) << "callbacks stay";
}

// A widget the frame's walks pass by (a plain one with nothing to do)
// still runs a layouter that a handler record gives it.
TEST_F(RecordsTest, AHandlerGivesALayouterToAWidgetTheWalksPassedBy) {
  Calls::log.clear();
  plugin.handlers["arrange"] = &Calls::Layout;
  CxmlNode root("handler");
  root.String("layouter", "arrange");
  const Document doc(root);
  // Lets the walks settle first. The check below makes sure the widget is marked clean, as the
  // test would prove nothing otherwise.
  frames->Run(2);
  ASSERT_EQ(kWalkClean, widget->walk_clean_);
  HandlerResource handler;
  ASSERT_EQ(kWidgetOk, handler.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, handler.ApplyElement(doc.Root()));
  ASSERT_EQ(kWidgetOk, handler.BindWidget(widget));
  (void)handler.SetPlugin(&plugin);
  ASSERT_EQ(kWidgetOk, handler.Apply());
  frames->Run(1);
  // Applying must undo the clean mark, or this frame would pass the widget by and the log would
  // stay empty. It runs exactly once.
  EXPECT_EQ(std::vector<std::string>{"layout"}, Calls::log);
  ASSERT_EQ(kWidgetOk, handler.BindWidget(nullptr));
}

// ---- SoundTableResource.

class ButtonSounds : public SoundTableResource {
 public:
  ButtonSounds() {
    // The 0.75 is the volume that reaches the sound hook when this entry plays.
    AddEntry("press", 0, 0.75f);
    AddEntry("decide", 1);
  }
};

TEST_F(RecordsTest, SoundTablesResolveThroughThePluginAndPlay) {
  // Keyed by the hash of the name, since that is what the element stores.
  plugin.sounds[HashIdFromString("beep")] = {1, 2, 3, 4, 5, 6};
  CxmlNode root("handler");
  root.IdIntRef("press", HashIdFromString("beep")).IdIntRef("decide", HashIdFromString("unknown"));
  const Document doc(root);
  ButtonSounds sounds;
  EXPECT_STREQ("handler", sounds.GetTypeName());
  // The list must come first, then the plugin: sound ids are resolved while the element is read,
  // not in Apply.
  EXPECT_EQ(kWidgetRefused, sounds.ApplyElement(doc.Root())) << "no list";
  ASSERT_EQ(kWidgetOk, sounds.BuildParamList(kParamListRebuild));
  EXPECT_EQ((std::vector<std::string>{"press:20", "decide:20"}), EntryNames(sounds));
  EXPECT_EQ(kWidgetRefused, sounds.ApplyElement(doc.Root())) << "no plugin";
  (void)sounds.SetPlugin(&plugin);
  // Succeeds although one name is unknown; that entry is left with zeros.
  ASSERT_EQ(kWidgetOk, sounds.ApplyElement(doc.Root()));
  EXPECT_EQ(1u, sounds.entries_[0].values[0]);
  EXPECT_EQ(0u, sounds.entries_[1].values[0]) << "unresolved";
  EXPECT_EQ(kWidgetRefused, sounds.Apply()) << "no targets";
  ASSERT_EQ(kWidgetOk, sounds.AddTarget(widget));
  ASSERT_EQ(kWidgetOk, sounds.AddTarget(widget));
  EXPECT_EQ(1, widget->destroy_callbacks_.Count());
  ASSERT_EQ(kWidgetOk, sounds.Apply());
  EXPECT_EQ(2, widget->sound_count_);
  // Sets the bits of sounds 0 and 1, so the refusal of sound 1 below is due to its unresolved
  // entry and not to the mask.
  widget->sound_mask_ = 0x3;
  // Static, so the lambda can use it without a capture. It is cleared because it would otherwise
  // keep values from an earlier run.
  static std::vector<float> volumes;
  volumes.clear();
  environment->sound_hook_a_ = SoundHook{
      [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uintptr_t, float volume) {
        volumes.push_back(volume);
        return 0;
      },
      0};
  EXPECT_EQ(kWidgetOk, widget->PlaySound(0));
  EXPECT_EQ(kWidgetRefused, widget->PlaySound(1));
  // One value only: the refused sound never reached the hook.
  EXPECT_EQ(std::vector<float>{0.75f}, volumes);
  ASSERT_EQ(kWidgetOk, sounds.RemoveTarget(widget));
  EXPECT_EQ(nullptr, widget->sound_table_) << "the table it left is not the widget's any more";
  EXPECT_EQ(0, widget->destroy_callbacks_.Count());
}

TEST_F(RecordsTest, ASoundTableThatGoesClearsItsWidgets) {
  auto* sounds = NewForTest<ButtonSounds>();
  auto* other = NewForTest<WidgetBase>(page);
  ASSERT_EQ(kWidgetOk, sounds->AddTarget(widget));
  ASSERT_EQ(kWidgetOk, sounds->AddTarget(other));
  ASSERT_EQ(kWidgetOk, sounds->Apply());
  // The other widget takes itself out of the targets, so the delete below touches only the one
  // that is left.
  other->Destroy();
  EXPECT_EQ(1u, sounds->targets().Count());
  // The widget points into the table's entries, so a table that goes must first clear pointer and
  // count in its targets.
  delete sounds;
  EXPECT_EQ(nullptr, widget->sound_table_);
  EXPECT_EQ(0, widget->sound_count_);
  EXPECT_EQ(0, widget->destroy_callbacks_.Count());
  // Mask and hook are both in place, so the refusal below can only come from the missing table.
  widget->sound_mask_ = 1;
  environment->sound_hook_a_ = SoundHook{
      [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t, uintptr_t, float) { return 0; },
      0};
  EXPECT_EQ(kWidgetRefused, widget->PlaySound(0));
  frames->Run(4);
}

TEST_F(RecordsTest, ASoundTableAboveTwoHundredFiftyFiveIsRefused) {
  SoundTableResource sounds;
  // One more entry than a byte can count.
  for (int i = 0; i < 256; ++i) sounds.AddEntry("s", static_cast<uint32_t>(i));
  ASSERT_EQ(kWidgetOk, sounds.AddTarget(widget));
  EXPECT_EQ(kWidgetRefused, sounds.Apply());
  // The pointer matters as much as the count: 256 cut to a byte is 0, so a count of 0 alone would
  // not show that the table was refused.
  EXPECT_EQ(nullptr, widget->sound_table_);
  EXPECT_EQ(0, widget->sound_count_) << "never cut to the low byte";
}

}  // namespace
}  // namespace qel::widget
