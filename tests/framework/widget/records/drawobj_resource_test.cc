/*
 * Checks how the drawobj, planeobj and textobj records carry their fields to draw objects and
 * back. A record either keeps targets, which Apply and ReadBack work through, or is handed one
 * object through ApplyToDrawObj and ReadFromDrawObj. A target carries a listener of the record, so
 * the object's end takes it out of the record, and the record's end takes the listener off the
 * object. Where values come from an element, BuildParamList runs first, then ApplyElement, then
 * the object or the text dump. Textures stand apart: they are looked up through a plugin and go to
 * the plane but not back.
 */
#include "framework/widget/records/drawobj_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/records/records_test_support.h"

namespace qel::widget {
namespace {

using testing::CxmlNode;
using testing::Document;
using testing::FakePlugin;
using testing::TextFile;

// Copies the names in list order. BuildParamList has to have run on the record before, since
// params_ is followed without a check.
std::vector<std::string> EntryNames(const ResourceBase& record) {
  std::vector<std::string> names;
  for (const ParamEntry& entry : record.params_->entries) names.emplace_back(entry.name);
  return names;
}

// A plane that notes the textures it is given instead of keeping them.
class NotingPlane : public PlaneObj {
 public:
  NotingPlane() : PlaneObj(0x1) {}
  // The surface is kept as a bare pointer without a reference, so the caller must hold the texture
  // for as long as the pointers are compared. A null texture is noted as well, which tells a slot
  // that was emptied from one that was not touched.
  void SetTexture(const RefPtr<Surface>& texture, int32_t index) override {
    textures.emplace_back(index, texture.Get());
  }
  std::vector<std::pair<int32_t, Surface*>> textures;
};

TEST(DrawobjResourceTest, ATargetIsKeptOnceAndLeavesWhenItIsDestroyed) {
  DrawobjResource record;
  auto* object = NewForTest<DrawObj>(0);
  // The second add of the same object succeeds but leaves one target, so a caller need not ask
  // first whether the object is already there.
  EXPECT_EQ(kWidgetOk, record.AddTarget(object));
  EXPECT_EQ(kWidgetOk, record.AddTarget(object));
  EXPECT_EQ(1u, record.TargetCount());
  EXPECT_EQ(kWidgetRefused, record.AddTarget(nullptr));
  delete object;
  EXPECT_EQ(0u, record.TargetCount());
  EXPECT_EQ(kWidgetRefused, record.RemoveTarget(nullptr));
}

TEST(DrawobjResourceTest, ARecordThatGoesTakesOnlyItsOwnListener) {
  auto* first = NewForTest<DrawobjResource>();
  DrawobjResource second;
  auto* object = NewForTest<DrawObj>(0);
  ASSERT_EQ(kWidgetOk, first->AddTarget(object));
  ASSERT_EQ(kWidgetOk, second.AddTarget(object));
  // The object outlives this record, so the record has to take its listener off on the way out. A
  // listener left behind would be called on freed memory at the delete that follows.
  delete first;
  // The second record still hears of the object's end.
  delete object;
  EXPECT_EQ(0u, second.TargetCount());
  DrawObj kept(0);
  ASSERT_EQ(kWidgetOk, second.AddTarget(&kept));
  // Removing is stricter than adding: the first removal succeeds, and a second one for the same
  // object is refused.
  EXPECT_EQ(kWidgetOk, second.RemoveTarget(&kept));
  EXPECT_EQ(kWidgetRefused, second.RemoveTarget(&kept)) << "absent";
}

// A DrawObj has room for two of these listeners, and a record cannot follow an object without one.
// The third record is refused and its count stays 0, so it never holds a target whose end it would
// not hear of.
TEST(DrawobjResourceTest, AnObjectWithBothListenersTakenIsNotAdded) {
  DrawobjResource a;
  DrawobjResource b;
  DrawobjResource c;
  auto* object = NewForTest<DrawObj>(0);
  ASSERT_EQ(kWidgetOk, a.AddTarget(object));
  ASSERT_EQ(kWidgetOk, b.AddTarget(object));
  EXPECT_EQ(kWidgetRefused, c.AddTarget(object));
  EXPECT_EQ(0u, c.TargetCount());
  delete object;
  EXPECT_EQ(0u, a.TargetCount());
  EXPECT_EQ(0u, b.TargetCount());
  EXPECT_EQ(kWidgetRefused, c.Apply()) << "nothing left to write to";
}

TEST(DrawobjResourceTest, ColourAndBlendGoToEveryTargetAndComeBack) {
  DrawobjResource record;
  EXPECT_EQ(kWidgetRefused, record.Apply());
  EXPECT_EQ(kWidgetRefused, record.ReadBack());
  EXPECT_EQ(kWidgetRefused, record.ApplyToDrawObj(nullptr));
  EXPECT_EQ(kWidgetRefused, record.ReadFromDrawObj(nullptr));
  DrawObj a(0x120);
  DrawObj b(0x12F);
  ASSERT_EQ(kWidgetOk, record.AddTarget(&a));
  ASSERT_EQ(kWidgetOk, record.AddTarget(&b));
  // The colour is packed with x in the lowest byte and w in the highest, each component times 255
  // and cut to a whole number. Here 1 gives FF, 0 gives 00, 127.5 is cut to 7F and 63.75 to 3F,
  // which makes 0x3F7F00FF.
  record.color_ = Vector4(1.0f, 0.0f, 0.5f, 0.25f);
  // Of 0x13 just the low four bits, 3, reach the render state. The start values 0x120 and 0x12F
  // both end as 0x123, which shows that the old bits are cleared first: or-ing 3 into 0x12F would
  // leave the F.
  record.blend_ = 0x13;
  ASSERT_EQ(kWidgetOk, record.Apply());
  for (const DrawObj* object : {&a, &b}) {
    EXPECT_EQ(0x3F7F00FFu, object->GetColor());
    EXPECT_EQ(0x123u, object->GetRenderState()) << "only the low four bits change";
  }
  DrawobjResource back;
  // With this, b carries the listeners of both records, which is as many as it takes.
  ASSERT_EQ(kWidgetOk, back.AddTarget(&b));
  ASSERT_EQ(kWidgetOk, back.ReadBack());
  // What comes back is the packed byte, not the value that was set: 0.5 returns as 127/255, about
  // 0.498, and the blend returns as 3.
  EXPECT_FLOAT_EQ(127.0f / 255.0f, back.color_.z);
  EXPECT_FLOAT_EQ(63.0f / 255.0f, back.color_.w);
  EXPECT_EQ(3u, back.blend_);
  back.ResetDefaults();
  EXPECT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f), back.color_);
  EXPECT_EQ(1u, back.blend_);
}

// The names are compared element by element, so a changed order fails just as a missing key does.
// The plane and text lists begin with color and blend, the two keys of the drawobj record, and
// continue with their own.
TEST(DrawobjResourceTest, RecordsNameTheirKeysInOrder) {
  struct Case {
    ResourceBase* record;
    const char* type;
    std::vector<std::string> names;
  };
  DrawobjResource drawobj;
  PlaneobjResource plane;
  TextobjResource text;
  const Case cases[] = {
      {&drawobj, "drawobj", {"color", "blend"}},
      {&plane,
       "planeobj",
       {"color", "blend", "texture0", "texture1", "texture2", "texture3", "pos", "size",
        "tex_region", "align_x", "align_y", "scale_mode_x", "scale_mode_y", "scale_value",
        "div_center_pos", "div_border_scale"}},
      {&text,
       "textobj",
       {"color",        "blend",        "pos",          "size",         "align_x",
        "align_y",      "text_align",   "max_line_count", "line_space", "line_pitch",
        "visible_pos",  "visible_size", "adjust_x",     "adjust_y",     "condense_x",
        "condense_y",   "word_wrap",    "kinsoku",      "ellipsis",     "family",
        "font_size",    "font_color",   "shadow_color", "back_color",   "underline_color",
        "strike_color", "bold",         "oblique",      "underline",    "strike",
        "mask",         "shadow",       "emboss"}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.type, c.record->GetTypeName());
    // Ends the test if no list was built, because the lines below read through params_.
    ASSERT_EQ(kWidgetOk, c.record->BuildParamList(kParamListRebuild));
    EXPECT_EQ(c.names, EntryNames(*c.record)) << c.type;
    EXPECT_STREQ(c.type, c.record->params_->typeName);
  }
}

TEST(DrawobjResourceTest, DefaultsOfThePlaneAndTextRecords) {
  PlaneobjResource plane;
  EXPECT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f), plane.color_);
  EXPECT_EQ(1u, plane.blend_);
  EXPECT_EQ(Vector4(0.0f, 0.0f, 1.0f, 1.0f), plane.tex_region_);
  EXPECT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f), plane.scale_value_);
  EXPECT_EQ(1.0f, plane.div_border_scale_);
  for (const ResourceId& id : plane.textures_) EXPECT_EQ(0u, id.id);
  TextobjResource text;
  EXPECT_EQ(1, text.kinsoku_);
  EXPECT_EQ(0, text.word_wrap_);
  EXPECT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f), text.font_color_);
  EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 0.4f), text.shadow_color_);
  EXPECT_EQ(Vector4(), text.back_color_);
}

// A new record holds the values a new plane already has, so applying it must not flip a state
// flag. Its region (0, 0, 1, 1) means the whole texture, which the plane represents by having no
// region at all.
TEST(PlaneobjResourceTest, DefaultsChangeNothingOnANewPlane) {
  PlaneObj plane(0x1);
  const uint8_t before = plane.GetStateFlags();
  PlaneobjResource record;
  ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&plane));
  EXPECT_EQ(before, plane.GetStateFlags());
  EXPECT_EQ(nullptr, plane.GetTexRegion());
}

TEST(PlaneobjResourceTest, AppliesTheElementAndReadsThePlaneBack) {
  CxmlNode root("planeobj");
  root.FloatArray("color", {0.0f, 1.0f, 0.0f, 1.0f})
      .Int("blend", 2)
      .FloatArray("pos", {1.0f, 2.0f, 3.0f})
      .FloatArray("size", {40.0f, 30.0f, 0.0f})
      .FloatArray("tex_region", {0.5f, 0.0f, 0.5f, 1.0f})
      .Int("align_x", 1)
      .Int("align_y", 2)
      .Int("scale_mode_x", 3)
      .Int("scale_mode_y", 4)
      .FloatArray("scale_value", {2.0f, 2.0f, 1.0f})
      .Float("div_center_pos", 0.5f)
      .Float("div_border_scale", 3.0f);
  const Document doc(root);
  PlaneobjResource record;
  // The list must exist before the element is applied, since its entries say which attribute fills
  // which field.
  ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, record.ApplyElement(doc.Root()));
  PlaneObj plane(0x40);
  ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&plane));
  // Green and alpha of 1 fill the second and fourth bytes, and blend 2 goes into the low four bits
  // of 0x40, giving 0x42.
  EXPECT_EQ(0xFF00FF00u, plane.GetColor());
  EXPECT_EQ(0x42u, plane.GetRenderState());
  EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 0.0f), plane.GetPos());
  ASSERT_NE(nullptr, plane.GetTexRegion());
  EXPECT_EQ(0.5f, plane.GetTexRegion()[0]);
  EXPECT_EQ(1, plane.GetAlignX());
  EXPECT_EQ(4, plane.GetScaleModeY());
  EXPECT_EQ(2.0f, plane.GetScaleValue().x);
  EXPECT_EQ(0.5f, plane.GetDivCentrePosition());
  EXPECT_EQ(3.0f, plane.GetDivBorderScale());

  PlaneobjResource back;
  // A mark that must survive the read; a slot left at 0 could not show whether it had been
  // overwritten.
  back.textures_[2].id = 9;
  ASSERT_EQ(kWidgetOk, back.ReadFromDrawObj(&plane));
  EXPECT_EQ(record.pos_, back.pos_);
  EXPECT_EQ(record.tex_region_, back.tex_region_);
  EXPECT_EQ(3, back.scale_mode_x_);
  EXPECT_EQ(2u, back.blend_);
  EXPECT_EQ(9u, back.textures_[2].id) << "textures are not read back";

  record.tex_region_ = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&plane));
  EXPECT_EQ(nullptr, plane.GetTexRegion()) << "the whole texture removes the region";
  ASSERT_EQ(kWidgetOk, back.ReadFromDrawObj(&plane));
  EXPECT_EQ(Vector4(0.0f, 0.0f, 1.0f, 1.0f), back.tex_region_);
}

TEST(PlaneobjResourceTest, TexturesComeThroughThePluginOnly) {
  struct Case {
    bool plugin;
    std::vector<uint32_t> ids;  // texture0 .. texture3
    std::vector<std::pair<int32_t, bool>> expected;  // index, found
  };
  const Case cases[] = {
      {false, {5, 0, 0, 0}, {}},
      {true, {5, 0, 0, 0}, {{0, true}}},
      {true, {0, 6, 0, 5}, {{1, false}, {3, true}}},  // id 6 is found nowhere
  };
  // A surface over no memory of its own is enough to be handed around.
  const RefPtr<Surface> texture(Surface::SurfaceOverMemory(4, 4, 6, 1, 1, nullptr, 0, 1));
  // With a null surface, found and not found would compare equal and the table would prove
  // nothing.
  ASSERT_NE(nullptr, texture.Get());
  for (const Case& c : cases) {
    FakePlugin plugin;
    // The texture is registered in the row without a plugin too, so the empty result there comes
    // from the missing plugin and not from a failed lookup.
    plugin.textures[5] = texture.Get();
    PlaneobjResource record;
    if (c.plugin) (void)record.SetPlugin(&plugin);
    for (int i = 0; i < 4; ++i) record.textures_[i].id = c.ids[i];
    NotingPlane plane;
    ASSERT_EQ(kWidgetOk, record.ApplyToDrawObj(&plane));
    // Ends the test on a mismatch, since the loop below indexes both vectors up to the expected
    // size.
    ASSERT_EQ(c.expected.size(), plane.textures.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(c.expected[i].first, plane.textures[i].first);
      EXPECT_EQ(c.expected[i].second ? texture.Get() : nullptr, plane.textures[i].second)
          << "a texture found nowhere empties the slot";
    }
    std::vector<uint32_t> asked;
    // Works out the lookups from the row: ids 0, 6, 0, 5 must ask for 6 and then 5, in slot order
    // and including the id that is not found.
    for (uint32_t id : c.ids) {
      if (c.plugin && id != 0) asked.push_back(id);
    }
    EXPECT_EQ(asked, plugin.texture_lookups) << "slots of id 0 are left alone";
  }
}

TEST(PlaneobjResourceTest, NoPlaneIsRefused) {
  PlaneobjResource record;
  DrawObj other(0);
  EXPECT_EQ(kWidgetRefused, record.ApplyToDrawObj(nullptr));
  EXPECT_EQ(kWidgetRefused, record.ReadFromDrawObj(nullptr));
  // A plain DrawObj could take a colour, but the plane record refuses it as a whole before writing
  // anything.
  EXPECT_EQ(kWidgetRefused, record.ApplyToDrawObj(&other));
  EXPECT_EQ(kDrawObjNoColor, other.GetColor()) << "nothing happened to it";
}

TEST(TextobjResourceTest, RoundTripOfItsElement) {
  CxmlNode root("textobj");
  root.FloatArray("visible_pos", {4.0f, 5.0f})
      .Int("word_wrap", 1)
      .Int("kinsoku", 0)
      .FloatArray("font_color", {1.0f, 0.0f, 0.0f, 1.0f})
      .Int("underline", 1)
      .Float("font_size", 22.0f);
  const Document doc(root);
  TextobjResource record;
  record.id_.FromName("label");
  ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, record.ApplyElement(doc.Root()));
  EXPECT_EQ(1, record.word_wrap_);
  EXPECT_EQ(0, record.kinsoku_);
  EXPECT_EQ(4.0f, record.visible_pos_[0]);
  TextFile out;
  ASSERT_EQ(kWidgetOk, record.DumpParams(out.ref(), kSerializeClosed, 0));
  const std::string text = out.Text();
  // Position 0 ties the match to the start of the text. The element had no color, so the default
  // of four ones is written, with three decimals.
  EXPECT_EQ(0u, text.find("<textobj\nid=\"label\"\ncolor=\"1.000, 1.000, 1.000, 1.000\"\n"));
  for (const char* line : {"visible_pos=\"4.000, 5.000\"\n", "word_wrap=\"1\"\n", "kinsoku=\"0\"\n",
                           "font_size=\"22.000\"\n", "font_color=\"1.000, 0.000, 0.000, 1.000\"\n",
                           "shadow_color=\"0.000, 0.000, 0.000, 0.400\"\n", "underline=\"1\"\n"}) {
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  }
  // The closing mark is three characters long, so its last match has to begin three before the
  // end.
  EXPECT_EQ(text.size() - 3, text.rfind("/>\n"));
}

}  // namespace
}  // namespace qel::widget
