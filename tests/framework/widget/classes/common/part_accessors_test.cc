#include "framework/widget/classes/common/part_accessors.h"

#include <gtest/gtest.h>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Records the texture calls that reach it.
class TextureProbe : public DrawObj {
 public:
  TextureProbe() : DrawObj(0x41) {}
  void SetTexture(const RefPtr<Surface>& texture, int32_t index) override {
    ++sets;
    last_index = index;
  }
  void GetTexture(RefPtr<Surface>* texture, int32_t index) const override {
    ++gets;
    last_index = index;
  }
  mutable int sets = 0;
  mutable int gets = 0;
  mutable int32_t last_index = -1;
};

TEST(PartAccessorsTest, TheDrawObjectOfTheSlotTakesTheTexture) {
  struct Case {
    const char* name;
    uint8_t slot;
    PartPreparation preparation;
    int32_t expected;
    int32_t state_after;
  };
  const Case kCases[] = {
      {"a part", 3, PartPreparation::kNone, kWidgetOk, kWidgetStateInitialising},
      {"a plane part: preparing first", 3, PartPreparation::kPrepare, kWidgetOk,
       kWidgetStatePreparing},
      {"no part", 4, PartPreparation::kPrepare, static_cast<int32_t>(0x80AF4101),
       kWidgetStateInitialising},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetBase widget(nullptr);
    auto probe = SharedRef<TextureProbe>::Adopt(NewForTest<TextureProbe>());
    ASSERT_TRUE(widget.draw_objects_.PushBack(DrawObjEntry{SharedRef<DrawObj>(probe), 3u << 3}));
    EXPECT_EQ(c.expected, SetPartTexture(&widget, RefPtr<Surface>(), c.slot, 2, c.preparation));
    EXPECT_EQ(c.state_after, widget.GetState());
    RefPtr<Surface> out;
    EXPECT_EQ(c.expected, GetPartTexture(&widget, &out, c.slot, 1));
    const bool reached = c.expected == kWidgetOk;
    EXPECT_EQ(reached ? 1 : 0, probe->sets);
    EXPECT_EQ(reached ? 1 : 0, probe->gets);
    if (reached) {
      EXPECT_EQ(1, probe->last_index);
    }
  }
  EXPECT_EQ(static_cast<int32_t>(0x80AF4101),
            SetPartTexture(nullptr, RefPtr<Surface>(), 0, 0, PartPreparation::kNone));
}

TEST(PartAccessorsTest, StringsGoToATextPartOnly) {
  WidgetBase widget(nullptr);
  auto text = SharedRef<TextObj>::Adopt(NewForTest<TextObj>(0x41));
  auto plane = SharedRef<TextureProbe>::Adopt(NewForTest<TextureProbe>());
  ASSERT_TRUE(widget.draw_objects_.PushBack(DrawObjEntry{SharedRef<DrawObj>(text), 1u << 3}));
  ASSERT_TRUE(widget.draw_objects_.PushBack(DrawObjEntry{SharedRef<DrawObj>(plane), 2u << 3}));
  constexpr int32_t kNoPart = static_cast<int32_t>(0x80AF4101);
  struct Case {
    const char* name;
    uint8_t slot;
    bool text_part;
  };
  for (const Case& c : {Case{"the label part", 1, true}, Case{"a plane part", 2, false},
                        Case{"no part", 5, false}}) {
    SCOPED_TRACE(c.name);
    const int32_t set = SetPartString(&widget, u"Update", c.slot);
    WString out;
    const int32_t get = GetPartString(&widget, &out, c.slot);
    if (c.text_part) {
      EXPECT_GE(set, 0);
      EXPECT_GE(get, 0);
      EXPECT_TRUE(out == WString(u"Update"));
    } else {
      EXPECT_EQ(kNoPart, set);
      EXPECT_EQ(kNoPart, get);
      EXPECT_TRUE(out.IsEmpty());
    }
  }
}

}  // namespace
}  // namespace qel::widget
