// The list item on its own and as a list cell: its background, its cell
// link, the press sound, gesture 14 and the capture that ends a drag.
#include "framework/widget/classes/list_item/list_item.h"

#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/list_item/list_item_records.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

// The tests call the item's event handlers directly, so no event has to travel through the page's
// queue before a result can be checked.
class ListItemTest : public testing::PageTest {};

TEST_F(ListItemTest, AListItemsBackgroundDependsOnCreationFlagBitZero) {
  struct Case {
    const char* name;
    int32_t flags;
    bool background;
  };
  // As a bit pattern -1 has bit 0 set too, so the first two rows expect the same background. 0x02
  // sets a neighbouring bit to show that bit 0 alone decides.
  const Case cases[] = {{"no flags given", -1, true},
                        {"bit 0 set", 0x01, true},
                        {"bit 0 clear", 0x02, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = NewForTest<ListItem>(page, c.flags);
    EXPECT_EQ(c.background, item->GetDrawObj(0) != nullptr);
    if (!c.background) {
      // Without a background there is no draw object 0 to take the surface, and the call reports
      // that through its result code.
      EXPECT_EQ(kWidgetCallbackRemoved, item->SetDrawObjSurface(nullptr, 0, 0));
    }
    EXPECT_EQ(-1, item->GetSection());
    EXPECT_EQ(-1, item->GetIndex());
    // 0xD0 is bits 7, 6 and 4. All three must be set, while the mask lets the other bits hold any
    // value.
    EXPECT_EQ(0xD0, item->state_flags0_ & 0xD0);
    EXPECT_EQ(1, item->touch_capture_policy_);
    item->Destroy();
  }
}

TEST_F(ListItemTest, AListItemsRecordsNameItsBackgroundAndPressSound) {
  StyleListItem style;
  EXPECT_STREQ("style_list_item", style.GetTypeName());
  SoundListItem sounds;
  EXPECT_STREQ("sound_list_item", sounds.GetTypeName());
  EXPECT_EQ(kListItemTypeName, ListItem::Description().typeName);
}

TEST_F(ListItemTest, APressPlaysTheSoundOnlyWhileTheItemCapturesOnPress) {
  struct Case {
    const char* name;
    uint8_t policy;
    uint32_t code;
    size_t sounds;
  };
  const Case cases[] = {{"press with auto-capture", 1, 0x41, 1},
                        {"press without", 0, 0x41, 0},
                        {"release", 1, 0x42, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = NewForTest<ListItem>(page, -1);
    testing::SoundRecorder sounds;
    sounds.Install(environment.get(), item);
    // The mask is the same in each case, with its low 24 bits set, so only the policy and the
    // event code can account for a missing sound.
    item->sound_mask_ = 0xFFFFFF;
    item->touch_capture_policy_ = c.policy;
    WidgetEvent e(c.code, kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0, 0);
    (void)item->OnPanelTouch(&e);
    EXPECT_EQ(c.sounds, sounds.played.size());
    if (c.sounds == 1) {
      EXPECT_EQ(kListItemSoundPress, sounds.played[0]);
    }
    // The recorder is local to this pass of the loop. The item lets go of its sound table, pointer
    // and count together, before it is destroyed.
    item->sound_table_ = nullptr;
    item->sound_count_ = 0;
    item->Destroy();
  }
}

TEST_F(ListItemTest, GestureFourteenOfAnItemOutsideAListPassesOnUntouched) {
  auto* item = NewForTest<ListItem>(page, -1);
  // The gesture number sits above the low byte of the event's data word: 14 << 8 is 0xE00.
  WidgetEvent e(0x80, kEventRouteTarget, kEventPhaseDirect, 14u << 8, 0, 0, 0, 0);
  (void)item->OnGesture(&e);
  EXPECT_FALSE(e.IsConsumed());
  // Losing a capture it never had leaves it alone too.
  item->OnTouchCaptureChanged(0, 0, 0);
  item->Destroy();
}

TEST_F(ListItemTest, AListItemsGestureFourteenReachesItsListAndIsConsumed) {
  auto* list = NewForTest<ListView>(page, 0);
  ASSERT_EQ(0, list->SetSize(Vector4(960.0f, 272.0f, 0.0f, 0.0f)));
  list->InsertSections(0, 1);
  list->InsertItems(0, 0, 5);
  // Cells far outside the view have no widget, so the list gets its size first and the test picks
  // a cell near the top.
  auto* item = ListItem::From(list->GetCellWidget(0, 1));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(0, item->GetSection());
  EXPECT_EQ(1, item->GetIndex());
  // This is the same event as in the test above. Only the item's place in a list differs, so that
  // is what gets it consumed.
  WidgetEvent e(0x80, kEventRouteTarget, kEventPhaseDirect, 14u << 8, 0, 0, 0, 0);
  (void)item->OnGesture(&e);
  EXPECT_TRUE(e.IsConsumed());
  // Not dragged: DropCell does nothing.
  item->OnTouchCaptureChanged(0, 0, 0);
  EXPECT_EQ(nullptr, list->dragged_cell());
  list->Destroy();
}

}  // namespace
}  // namespace qel::widget
