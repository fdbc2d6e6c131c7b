#include "framework/widget/classes/dialog/dialog_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

// A dialog-shaped tree: a root, a row under it, two labelled buttons in the
// row and one more directly under the root.
class DialogButtonsTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    root = NewForTest<WidgetBase>(page);
    auto* row = NewForTest<WidgetBase>(root);
    ok = NewButton(row, "button_ok");
    cancel = NewButton(row, "button_cancel");
    other = NewButton(root, "button_other");
  }
  Button* NewButton(WidgetBase* parent, const char* name) {
    auto* b = NewForTest<Button>(parent, 0);
    b->id_ = ResourceId(name);
    return b;
  }
  WidgetBase* root = nullptr;
  Button* ok = nullptr;
  Button* cancel = nullptr;
  Button* other = nullptr;
  DialogButtonMap map;
};

TEST_F(DialogButtonsTest, RegisteredIdsFindTheirButtonsDepthFirst) {
  const DialogButtonRecord table[] = {
      {1, "button_ok"}, {2, "button_cancel"}, {3, "button_missing"}, {4, ""}, {0, "ignored"}};
  EXPECT_EQ(4, map.Register(table));
  struct Case {
    int32_t id;
    WidgetBase* expected;
  };
  for (const Case& c : {Case{1, ok}, Case{2, cancel}, Case{3, nullptr}, Case{4, nullptr},
                        Case{9, nullptr}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.expected, FindDialogButton(root, map, c.id));
  }
  EXPECT_EQ(4u, map.Size()) << "a lookup of an unknown id adds nothing";
}

TEST_F(DialogButtonsTest, ASecondRegistrationWins) {
  const DialogButtonRecord first[] = {{3, "button_ok"}, {0, nullptr}};
  const DialogButtonRecord second[] = {{3, "button_other"}, {0, nullptr}};
  (void)map.Register(first);
  (void)map.Register(second);
  EXPECT_EQ(other, FindDialogButton(root, map, 3));
  const DialogButtonRecord empty[] = {{0, "x"}};
  EXPECT_EQ(0, map.Register(empty));
  EXPECT_EQ(1u, map.Size());
}

TEST_F(DialogButtonsTest, SetButtonStringReachesTheLabelOrRefuses) {
  const DialogButtonRecord table[] = {{7, "button_ok"}, {0, nullptr}};
  (void)map.Register(table);
  EXPECT_EQ(kWidgetRefused, SetDialogButtonString(root, map, 8, u"No"));
  EXPECT_EQ(ok->SetLabel(u"OK"), SetDialogButtonString(root, map, 7, u"OK"));
}

TEST_F(DialogButtonsTest, BubbledTouchesStopAtTheDialog) {
  for (uint32_t code : {0x21u, 0x42u}) {
    WidgetEvent event(code, 0x20000, 0x100000, 0, 0, 0, 0, 0);
    EXPECT_EQ(kWidgetOk, StopBubbledTouch(&event));
    EXPECT_TRUE(event.IsConsumed());
    EXPECT_EQ(1u, (event.kind >> 24) & 0xF);
  }
}

}  // namespace
}  // namespace qel::widget
