/*
 * Checks what a dialog answers about its type, how its number table leads to buttons, and that
 * touches reaching it end there. The fixture hangs one button with the id ok_button under the
 * dialog, and the table records name it by that id.
 */
#include "framework/widget/classes/dialog/dialog.h"

#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

class DialogTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    dialog = NewForTest<Dialog>(page, 0);
    ok = NewForTest<Button>(dialog, 0);
    ok->id_ = ResourceId("ok_button");
  }
  Dialog* dialog = nullptr;
  Button* ok = nullptr;
};

TEST_F(DialogTest, ADialogIsABoxThatTouchesHit) {
  EXPECT_EQ(1, dialog->IsKindOf(kBoxTypeName));
  EXPECT_EQ(1, dialog->IsKindOf(kPlaneTypeName));
  EXPECT_EQ(kDialogTypeName, dialog->GetTypeName());
  EXPECT_EQ(0, dialog->pre_hit_mode_);
  EXPECT_EQ(0, dialog->post_hit_mode_);
}

TEST_F(DialogTest, ButtonsByNumber) {
  const DialogButtonRecord table[] = {{3, "other"}, {3, "ok_button"}, {0, nullptr}};
  // Two records share number 3 and the later one decides, so the lookup gives ok_button and the
  // pair takes up one entry.
  dialog->RegisterButtons(table);
  EXPECT_EQ(ok, dialog->FindButton(3)) << "the second registration wins";
  EXPECT_EQ(nullptr, dialog->FindButton(4));
  EXPECT_EQ(kWidgetRefused, dialog->SetButtonString(4, u"x"));
  EXPECT_EQ(ok->SetLabel(u"OK"), dialog->SetButtonString(3, u"OK"));
  // Number 0 registers nothing even beside a real id, so the count stays at 1.
  const DialogButtonRecord none[] = {{0, "ok_button"}};
  dialog->RegisterButtons(none);
  EXPECT_EQ(1u, dialog->buttons().Size());
}

TEST_F(DialogTest, BubbledTouchesStopAtTheDialog) {
  for (uint32_t code : {0x21u, 0x41u}) {
    WidgetEvent event(code, 0x20000, 0x100000, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, code < 0x40 ? dialog->OnTouch(&event) : dialog->OnPanelTouch(&event));
    EXPECT_TRUE(event.IsConsumed());
  }
}

}  // namespace
}  // namespace qel::widget
