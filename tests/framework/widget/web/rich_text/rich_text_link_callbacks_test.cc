/*
 * Invokes the two link callbacks directly on bare widgets and checks the link's colour and what
 * the host's widget reports. Host supplies the widget that fires and the array of placed items,
 * which the link callback searches for the clicked widget. Record is registered on the host's
 * widget and stores what arrives in g_fired.
 */
#include "framework/widget/web/rich_text/rich_text_link_callbacks.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

class Host : public RichTextHost {
 public:
  WidgetBase* RichTextWidget() override { return &widget; }
  const RichTextPlacedArray& PlacedItems() override { return placed; }

  WidgetBase widget{nullptr};
  RichTextPlacedArray placed;
};

struct Fired {
  int32_t id;
  uint32_t param1;
};
// Record is a plain function without an object, so its results go to a global, which the test
// clears before each call it checks.
std::vector<Fired> g_fired;

void Record(int32_t id, EventHandler*, WidgetEvent* event, uintptr_t) {
  // A missing event is stored as 0xFFFFFFFF, which cannot be mistaken for the item indices used
  // here.
  g_fired.push_back({id, event != nullptr ? event->param[1] : 0xFFFFFFFFu});
}

TEST(RichTextLinkCallbacksTest, ResetAndLinkWhitenTheLinkAndReportTheItem) {
  Host host;
  ASSERT_EQ(
      0, host.widget.AddCallback(kRichTextLinkCallbackId,
                                 NewForTest<EventFunctionCallback>(&Record, 0, kCallbackOwned), 0));
  WidgetBase other(nullptr);
  WidgetBase link(nullptr);
  // The second value is the item's index. Two items share the link widget, as the pieces of a
  // wrapped link would, and an unrelated one comes first.
  RichTextPlacedItem not_it{&other, 4};
  RichTextPlacedItem it{&link, 9};
  RichTextPlacedItem again{&link, 12};
  ASSERT_TRUE(host.placed.PushBack(&not_it));
  ASSERT_TRUE(host.placed.PushBack(&it));
  ASSERT_TRUE(host.placed.PushBack(&again));

  (void)link.SetColor(Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  RichTextLinkResetCallback reset;
  WidgetEvent event;
  EXPECT_EQ(0, reset.Invoke(kRichTextLinkResetCallbackId, &link, &event));
  EXPECT_EQ(0xFFFFFFFFu, link.packed_colour_);
  EXPECT_EQ(nullptr, reset.GetFunction());

  (void)link.SetColor(Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  g_fired.clear();
  RichTextLinkCallback callback(&host);
  EXPECT_EQ(0, callback.Invoke(kRichTextLinkCallbackId, &link, &event));
  EXPECT_EQ(0xFFFFFFFFu, link.packed_colour_);
  ASSERT_EQ(1u, g_fired.size());
  EXPECT_EQ(kRichTextLinkCallbackId, g_fired[0].id);
  EXPECT_EQ(9u, g_fired[0].param1);  // the first placed item of the widget

  // A widget without a placed item is no error: the call returns 0 and nothing is fired.
  WidgetBase unplaced(nullptr);
  g_fired.clear();
  EXPECT_EQ(0, callback.Invoke(kRichTextLinkCallbackId, &unplaced, &event));
  EXPECT_TRUE(g_fired.empty());
}

}  // namespace
}  // namespace qel::widget
