#include "framework/widget/classes/composite_drawer/composite_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/composite_drawer/style_composite_drawer.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel::widget {
namespace {

using tools::CxmlNode;

// A style element whose children are named as given; every "planeobj"
// child gets the colour alpha of its position / 10.
class StyleDocument {
 public:
  explicit StyleDocument(const std::vector<std::string>& children) {
    CxmlNode root("resource");
    CxmlNode& style = root.AddChild("style_composite_drawer");
    style.IdString("id", "s");
    for (size_t i = 0; i < children.size(); ++i) {
      style.AddChild(children[i].c_str())
          .FloatArray("color", {1.0f, 1.0f, 1.0f, static_cast<float>(i) / 10.0f});
    }
    image_ = tools::CxmlWriter::Write(root);
    EXPECT_EQ(kCxmlOk, document_.LoadFromMemory(image_.data(), image_.size(), false));
  }
  CxmlElement Style() const { return document_.GetRootElement().FindChild("style_composite_drawer"); }

 private:
  std::vector<uint8_t> image_;
  CxmlDocument document_;
};

class CompositeDrawerTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    drawer = NewForTest<CompositeDrawer>(page, 0);
  }
  std::vector<int> SlotIds() const {
    std::vector<int> ids;
    for (const DrawObjEntry& entry : drawer->draw_objects_) ids.push_back(entry.SlotId());
    return ids;
  }
  static SharedRef<DrawObj> Probe() {
    return SharedRef<DrawObj>(
        SharedRef<testing::DrawProbe>::Adopt(NewForTest<testing::DrawProbe>()));
  }
  CompositeDrawer* drawer = nullptr;
};

TEST_F(CompositeDrawerTest, ThePlaneAndTextChildrenBecomeDrawObjectsInDocumentOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> children;
    std::vector<const char*> kinds;  // by slot id 0, 1, ...
  };
  const Case kCases[] = {
      {"plane, text, plane", {"planeobj", "textobj", "planeobj"},
       {PlaneObj::kTypeName, TextObj::kTypeName, PlaneObj::kTypeName}},
      {"a stranger takes no slot id", {"planeobj", "bubbleobj", "textobj"},
       {PlaneObj::kTypeName, TextObj::kTypeName}},
      {"no children", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* widget = NewForTest<CompositeDrawer>(page, 0);
    StyleDocument document(c.children);
    StyleCompositeDrawer style;
    ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
    ASSERT_EQ(kWidgetOk, style.ApplyElement(document.Style()));
    ASSERT_EQ(kWidgetOk, style.ApplyToWidget(widget));
    ASSERT_EQ(static_cast<int32_t>(c.kinds.size()), widget->draw_objects_.Count());
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      SCOPED_TRACE(i);
      const DrawObjEntry& entry = widget->draw_objects_[static_cast<int32_t>(i)];
      EXPECT_EQ(static_cast<int>(i), entry.SlotId());
      EXPECT_EQ(5u, entry.flags & 7u);
      ASSERT_NE(nullptr, entry.drawObj());
      EXPECT_TRUE(entry.drawObj()->IsKindOf(c.kinds[i]));
    }
    widget->Destroy();
  }
}

TEST_F(CompositeDrawerTest, TheRecordsReadTheirChildAndApplyAgainReplacesInPlace) {
  StyleDocument document({"planeobj", "other", "planeobj"});
  StyleCompositeDrawer style;
  ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, style.ApplyElement(document.Style()));
  ASSERT_EQ(kWidgetOk, style.ApplyToWidget(drawer));
  // The third child's alpha, 0.2 of 255 truncated.
  EXPECT_EQ(51u, drawer->GetDrawObj(1)->GetColor() >> 24);
  DrawObj* first = drawer->GetDrawObj(0);
  ASSERT_EQ(kWidgetOk, style.ApplyToWidget(drawer));
  EXPECT_EQ(2, drawer->draw_objects_.Count());
  EXPECT_NE(first, drawer->GetDrawObj(0)) << "a new object in the old place";

  // A second element appends records after the existing ones.
  ASSERT_EQ(kWidgetOk, style.ApplyElement(document.Style()));
  ASSERT_EQ(kWidgetOk, style.ApplyToWidget(drawer));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), SlotIds());
}

TEST_F(CompositeDrawerTest, SlotIdsPastTheEntryBitsAreRefused) {
  std::vector<std::string> many(300, "planeobj");
  StyleDocument document(many);
  StyleCompositeDrawer style;
  ASSERT_EQ(kWidgetOk, style.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, style.ApplyElement(document.Style()));
  EXPECT_EQ(256, style.draw_obj_records_.Count());
  ASSERT_EQ(kWidgetOk, style.ApplyToWidget(drawer));
  ASSERT_EQ(256, drawer->draw_objects_.Count());
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(i, drawer->draw_objects_[i].SlotId());

  for (int32_t bad : {256, 1000, -1}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(kWidgetRefused, drawer->AddDrawObj(Probe(), bad));
  }
  EXPECT_EQ(256, drawer->draw_objects_.Count());
}

TEST_F(CompositeDrawerTest, AddInsertsSortedOrReplacesAndRemoveErases) {
  EXPECT_EQ(kWidgetOk, drawer->AddDrawObj(Probe(), 5));
  EXPECT_EQ(kWidgetOk, drawer->AddDrawObj(Probe(), 1));
  EXPECT_EQ(kWidgetOk, drawer->AddDrawObj(Probe(), 9));
  EXPECT_EQ(kWidgetOk, drawer->AddDrawObj(Probe(), 3));
  EXPECT_EQ((std::vector<int>{1, 3, 5, 9}), SlotIds());

  SharedRef<DrawObj> replacement = Probe();
  EXPECT_EQ(kWidgetOk, drawer->AddDrawObj(replacement, 5));
  EXPECT_EQ((std::vector<int>{1, 3, 5, 9}), SlotIds());
  EXPECT_EQ(replacement.Get(), drawer->GetDrawObjAt(2));
  EXPECT_EQ(kWidgetRefused, drawer->AddDrawObj(SharedRef<DrawObj>(), 7));

  drawer->RemoveDrawObj(3);
  drawer->RemoveDrawObj(4);  // none: nothing changes
  EXPECT_EQ((std::vector<int>{1, 5, 9}), SlotIds());

  struct At {
    int32_t index;
    bool found;
  };
  for (const At& at : {At{-1, false}, At{0, true}, At{2, true}, At{3, false}}) {
    SCOPED_TRACE(at.index);
    EXPECT_EQ(at.found, drawer->GetDrawObjAt(at.index) != nullptr);
  }
}

TEST_F(CompositeDrawerTest, TexturesNeedTheDrawObjectAndBusyObjectsMakeItPrepare) {
  const auto missing = static_cast<int32_t>(0x80AF4101);
  EXPECT_EQ(missing, drawer->SetDrawObjSurface(nullptr, 4, 0));
  RefPtr<Surface> out;
  EXPECT_EQ(missing, drawer->GetDrawObjSurface(&out, 4, 0));
  SharedRef<DrawObj> probe = Probe();
  ASSERT_EQ(kWidgetOk, drawer->AddDrawObj(probe, 4));
  EXPECT_EQ(kWidgetOk, drawer->SetDrawObjSurface(nullptr, 4, 0));
  EXPECT_EQ(kWidgetOk, drawer->GetDrawObjSurface(&out, 4, 0));

  (void)drawer->SetState(kWidgetStateReady, 0);
  EXPECT_EQ(kWidgetStateReady, drawer->GetState());
  probe->SetBusy(true);
  EXPECT_EQ(kWidgetStatePreparing, drawer->GetState());
  probe->SetBusy(false);
  EXPECT_EQ(kWidgetStateReady, drawer->GetState());
}

}  // namespace
}  // namespace qel::widget
