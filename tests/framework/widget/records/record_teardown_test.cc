// How records let go of what they are bound to when they are destroyed:
// each removes exactly its own entry from every widget's destroy-callback
// array (the first {its callback, itself}, with the array's shrink rule),
// and a draw-object record empties only its own listener of each object.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/records/drawobj_resource.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {
namespace {

void Unrelated(WidgetBase*, uintptr_t) {}

// The (function, word) entries of a widget's destroy-callback array.
std::vector<DestroyCallback> Entries(const WidgetBase& widget) {
  return std::vector<DestroyCallback>(widget.destroy_callbacks_.begin(),
                                      widget.destroy_callbacks_.end());
}

int CountOf(const WidgetBase& widget, DestroyCallbackFunction function, const void* record) {
  int n = 0;
  for (const DestroyCallback& c : widget.destroy_callbacks_) {
    if (c.function == function && c.word == reinterpret_cast<uintptr_t>(record)) ++n;
  }
  return n;
}

TEST(RecordTeardownTest, AnAttributeRecordRegisteredTwiceRemovesOnlyTheFirstEntry) {
  WidgetBase widget(nullptr);
  AppendDestroyCallback(&widget, &Unrelated, 7);
  auto* record = NewForTest<WidgetBaseResource>();
  ASSERT_EQ(0, record->BindWidget(&widget));
  // The widget registered the record twice (the builder hooks it in).
  for (int i = 0; i < 2; ++i) {
    AppendDestroyCallback(&widget, &WidgetBaseResource::OnWidgetDestroyed,
                          reinterpret_cast<uintptr_t>(record));
  }
  ASSERT_EQ(2, CountOf(widget, &WidgetBaseResource::OnWidgetDestroyed, record));
  const void* address = record;
  delete record;
  EXPECT_EQ(1, CountOf(widget, &WidgetBaseResource::OnWidgetDestroyed, address));
  ASSERT_EQ(2u, Entries(widget).size());
  EXPECT_EQ(&Unrelated, Entries(widget)[0].function);
  // The widget must not call the freed record when it goes.
  EraseDestroyCallback(&widget, &WidgetBaseResource::OnWidgetDestroyed,
                       reinterpret_cast<uintptr_t>(address));
}

TEST(RecordTeardownTest, AStyleRecordOnThreeWidgetsRemovesOneEntryFromEach) {
  WidgetBase a(nullptr), b(nullptr), c(nullptr);
  auto* style = NewForTest<StyleWidget>();
  for (WidgetBase* w : {&a, &b, &c}) {
    AppendDestroyCallback(w, &Unrelated, 1);
    ASSERT_EQ(0, style->AddTarget(w));
    ASSERT_EQ(1, CountOf(*w, &StyleWidget::OnWidgetDestroyed, style));
  }
  const void* address = style;
  delete style;
  for (WidgetBase* w : {&a, &b, &c}) {
    EXPECT_EQ(0, CountOf(*w, &StyleWidget::OnWidgetDestroyed, address));
    ASSERT_EQ(1u, Entries(*w).size());
    EXPECT_EQ(&Unrelated, Entries(*w)[0].function);
  }
}

TEST(RecordTeardownTest, HandlerAndSoundRecordsLetGoOfTheirWidgets) {
  WidgetBase widget(nullptr);
  auto* handler = NewForTest<HandlerResource>();
  ASSERT_EQ(0, handler->BindWidget(&widget));
  auto* sounds = NewForTest<SoundTableResource>();  // no entries ever added
  ASSERT_EQ(0, sounds->AddTarget(&widget));
  EXPECT_EQ(2u, Entries(widget).size());
  delete handler;
  delete sounds;
  EXPECT_TRUE(Entries(widget).empty());
  ResourceBase* none = nullptr;
  delete none;  // the deleting form on null does nothing
}

TEST(RecordTeardownTest, ADrawObjectRecordEmptiesOnlyItsOwnListener) {
  struct Plain : DrawObj {
    Plain() : DrawObj(0x41) {}
  };
  auto object = UniqueForTest<Plain>();
  auto* first = NewForTest<DrawobjResource>();
  auto* second = NewForTest<DrawobjResource>();
  ASSERT_EQ(0, first->AddTarget(object.get()));
  ASSERT_EQ(0, second->AddTarget(object.get()));
  delete first;
  // The other record keeps its listener: it still learns of the object's end.
  object.reset();
  EXPECT_EQ(0u, second->TargetCount());
  delete second;
}

}  // namespace
}  // namespace qel::widget
