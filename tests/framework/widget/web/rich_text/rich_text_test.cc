/*
 * Drives a rich text view of 200 by 100 units through layout, scrolling, image textures and new
 * markup, and checks its class record. A test hands over markup with a measurer source, then runs
 * frames until the view reports its layout finished; a fake source is ticked after each frame so
 * that waiting measurements get their answers. Events and callbacks are queued, so the frame queue
 * is drained before the recorder is read. Once laid out, only items that overlap the scrolled band
 * hold a widget, so an item's widget pointer must be read again after a scroll.
 */
#include "framework/widget/web/rich_text/rich_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/web/rich_text/rich_text_link_callbacks.h"
#include "framework/widget/web/rich_text/rich_text_text_measurer.h"
#include "framework/widget/web/text/text_widget_classes.h"
#include "tests/framework/widget/web/rich_text/fake_rich_text_measurer.h"
#include "tests/framework/widget/web/rich_text/rich_text_test_text.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::FakeRichTextMeasurerFactory;
using testing::Utf8Of;

class RichTextTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    TextPageTest::SetUp();
    view = NewForTest<RichText>(page, 0);
    ASSERT_EQ(0, view->SetSize(Vector4(200.0f, 100.0f, 0.0f, 0.0f)));
    recorder.Watch(view, {kRichTextLayoutFinished, kRichTextImageWanted, kRichTextLinkCallbackId});
  }
  // The measurer source goes in before the markup, because setting the markup already starts the
  // layout. A null source leaves the view to measure with hidden texts of its own.
  void Show(const std::string& markup, RichTextMeasurerFactory* measurers) {
    view->SetMeasurerFactory(measurers);
    view->SetMarkupUtf8(markup.data(), markup.size());
  }
  // A frame with the text thread's work, then the events and callbacks
  // it queued.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Frames();
      frames->Drain();
    }
  }
  // Frames until the layout is done (at most `count`), each answering
  // the fake's waiting measurements afterwards.
  bool UntilLaidOut(FakeRichTextMeasurerFactory* fake, int count = 200) {
    // The loop ends early once the layout is done, and running out of frames is a valid outcome: a
    // layout held up by an unknown image size returns false here.
    for (int i = 0; i < count && !view->layout_finished(); ++i) {
      Frame();
      if (fake != nullptr) fake->Tick();
    }
    // The finished callback may still be queued when the loop ends, so one more drain delivers it
    // before a test counts it.
    frames->Drain();
    return view->layout_finished();
  }
  // Every item has a widget exactly when it overlaps the band.
  void ExpectBand() {
    const float y = -view->scroll_offset();
    const float h = view->GetSize(0).y;
    for (int32_t i = 0; i < view->ItemCount(); ++i) {
      const RichTextPlacedItem* item = view->Item(i);
      SCOPED_TRACE(i);
      EXPECT_EQ(item->top > y - h && item->bottom < y, item->widget != nullptr);
    }
  }
  int32_t ContentChildren() const {
    int32_t n = 0;
    for (WidgetBase* c = view->content_parent_->first_child_; c != nullptr; c = c->next_sibling_) {
      // A child whose delete countdown has started is still linked to its parent, so it is passed
      // over rather than counted as shown.
      n += c->delete_countdown_ == 0 ? 1 : 0;
    }
    return n;
  }

  RichText* view = nullptr;
  CallbackRecorder recorder;
};

std::string Lines(int count) {
  std::string markup;
  // Every line ends in a break, the last one too; that trailing break adds no item, so the item
  // count equals the line count.
  for (int i = 0; i < count; ++i) markup += "line " + std::to_string(i) + "<br>";
  return markup;
}

TEST_F(RichTextTest, LaysOutFrameByFrameAndRaisesFinishedOnce) {
  FakeRichTextMeasurerFactory fake(/*deferred=*/true);
  Show(Lines(30), &fake);
  EXPECT_EQ(kRichTextLayoutRunning, view->layout().state());
  EXPECT_EQ(Vector4(), view->view_box_);  // nothing laid out yet
  ASSERT_TRUE(UntilLaidOut(&fake));
  // Three more frames after the finish would reveal a second finished callback.
  Frame(3);
  EXPECT_EQ(1, recorder.Count(kRichTextLayoutFinished));
  EXPECT_EQ(30, view->ItemCount());
  EXPECT_EQ(30.0f * 16.0f, view->content_height());
  // (-w/2, h/2, w/2, h/2 - max(H, h))
  EXPECT_EQ(Vector4(-100.0f, 50.0f, 100.0f, 50.0f - 480.0f), view->view_box_);
  EXPECT_EQ(0, view->nodes_.Count());  // the node list goes with the layout
  EXPECT_TRUE(fake.live.empty());
  for (int32_t i = 0; i < view->ItemCount(); ++i) EXPECT_EQ(i, view->Item(i)->index);
  // The first screen: 100 units of 16-unit lines.
  ExpectBand();
  // Lines start at 0, -16, and so on to -96 for the seventh; the eighth starts at -112, below the
  // view's lower edge at -100.
  EXPECT_EQ(7, view->VisibleCount());
  EXPECT_EQ(7, ContentChildren());
}

TEST_F(RichTextTest, ScrollingMovesTheBandBothWays) {
  FakeRichTextMeasurerFactory fake;
  Show(Lines(40), &fake);
  ASSERT_TRUE(UntilLaidOut(&fake));
  struct Step {
    float offset;
    float stored;  // clamped to 0 .. H - h
  };
  // Forty lines of 16 units are 640 high, so the largest offset is 640 - 100 = 540: 1000 is stored
  // as 540 and -40 as 0. The steps mix short moves with jumps longer than a screen, in both
  // directions.
  for (const Step& s : {Step{10, 10}, Step{50, 50}, Step{300, 300}, Step{1000, 540},
                        Step{200, 200}, Step{7, 7}, Step{-40, 0}, Step{540, 540}, Step{0, 0}}) {
    SCOPED_TRACE(s.offset);
    view->SetScrollOffset(s.offset);
    EXPECT_EQ(s.stored, view->scroll_offset());
    // Checked before any frame runs: setting the offset must itself create and drop the widgets.
    ExpectBand();
    Frame();
    EXPECT_EQ(s.stored, view->scroll_offset());  // the view's own pass agrees
    ExpectBand();
  }
  EXPECT_EQ(0, recorder.Count(kRichTextImageWanted));
}

TEST_F(RichTextTest, ImagePlanesAskForTheirTextureEachTimeTheyAppear) {
  FakeRichTextMeasurerFactory fake;
  Show("<img src=pic.png width=40 height=30>" + Lines(30), &fake);
  ASSERT_TRUE(UntilLaidOut(&fake));
  ASSERT_EQ(1, recorder.Count(kRichTextImageWanted));
  EXPECT_EQ(0, recorder.params[1]);  // the image is item 0
  RichTextPlacedItem* image = view->Item(0);
  ASSERT_EQ(kRichTextImagePiece, image->kind);
  ASSERT_NE(nullptr, image->widget);
  EXPECT_TRUE(image->widget->IsKindOf(kPlaneTypeName));
  // The last two components are compared with themselves, so only the width and height from the
  // markup count.
  EXPECT_EQ(Vector4(40.0f, 30.0f, image->widget->GetSize(0).z, image->widget->GetSize(0).w),
            image->widget->GetSize(0));
  EXPECT_EQ(0.0f, image->widget->colour_alpha_);  // transparent until a texture comes
  EXPECT_TRUE(static_cast<RichTextNamedPiece*>(image)->name == "pic.png");

  view->SetScrollOffset(200.0f);
  // At offset 200 the band starts far below the 30-unit image, so its plane is dropped while the
  // item stays. Coming back makes a new plane without a texture, hence the second request.
  EXPECT_EQ(nullptr, image->widget);
  view->SetScrollOffset(0.0f);
  ASSERT_NE(nullptr, image->widget);
  frames->Drain();
  EXPECT_EQ(2, recorder.Count(kRichTextImageWanted));

  // Textures go to items with a widget only.
  EXPECT_EQ(kRichTextBadItem, view->SetItemTexture(-1, nullptr));
  EXPECT_EQ(kRichTextBadItem, view->SetItemTexture(view->ItemCount(), nullptr));
  EXPECT_EQ(kRichTextBadItem, view->SetDrawObjSurface(nullptr, 200, 0));
  EXPECT_EQ(kRichTextBadItem, view->SetDrawObjTextureAt(nullptr, 200, 0));
  EXPECT_EQ(kRichTextBadItem, view->RequestItemTexture(29, nullptr));  // below the band
  (void)view->SetItemTexture(0, nullptr);
  // The plane turns opaque even though the surface passed in was null.
  EXPECT_EQ(1.0f, image->widget->colour_alpha_);
  // A texture to load: the plane's texture callbacks whiten it, and a
  // failed load reaches the rich text as 0x80006 with the item's index.
  (void)image->widget->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  (void)view->RequestItemTexture(0, nullptr);
  ASSERT_NE(nullptr, image->widget->FindCallbackList(kRichTextLinkResetCallbackId));
  ASSERT_NE(nullptr, image->widget->FindCallbackList(kRichTextLinkCallbackId));
  // Firing the plane's callback by hand plays the part of a failed load. The alpha was set back to
  // 0 just before, so the 1 found afterwards must come from the callbacks.
  WidgetEvent failed;
  (void)image->widget->FireCallback(kRichTextLinkCallbackId, &failed);
  frames->Drain();
  EXPECT_EQ(1.0f, image->widget->colour_alpha_);
  EXPECT_EQ(1, recorder.Count(kRichTextLinkCallbackId));
}

TEST_F(RichTextTest, AnImageWithoutItsSizeHoldsTheLayoutUntilItIsKnown) {
  FakeRichTextMeasurerFactory fake;
  Show("a<img src=x height=20>b", &fake);
  // Twenty frames are plenty for three short items, so a false result means that the layout is
  // waiting for the image.
  EXPECT_FALSE(UntilLaidOut(&fake, 20));
  ASSERT_EQ(1u, view->images().size());
  // The markup has one image, so index 1 is out of range and is refused without releasing the
  // layout.
  EXPECT_EQ(-1, view->SetImageSize(1, 10.0f, 10.0f));
  EXPECT_EQ(0, view->SetImageSize(0, 30.0f, 10.0f));
  ASSERT_TRUE(UntilLaidOut(&fake));
  ASSERT_EQ(3, view->ItemCount());
  // The missing width follows from the picture's proportions: 30 by 10 at the given height of 20
  // makes 30 * 20 / 10 = 60.
  EXPECT_EQ(60.0f, view->Item(1)->size.x);
}

TEST_F(RichTextTest, AnEmptyDocumentHasNoItemsAndAZeroViewBox) {
  FakeRichTextMeasurerFactory fake;
  Show("<head><b>only a head</b></head>", &fake);
  ASSERT_TRUE(UntilLaidOut(&fake));
  EXPECT_EQ(0, view->ItemCount());
  EXPECT_EQ(Vector4(), view->view_box_);
  view->SetScrollOffset(30.0f);
  // With no content there is no scroll range, so any offset is stored as 0.
  EXPECT_EQ(0.0f, view->scroll_offset());
  EXPECT_EQ(1, recorder.Count(kRichTextLayoutFinished));
}

TEST_F(RichTextTest, NewMarkupReplacesTheOld) {
  FakeRichTextMeasurerFactory fake;
  Show(Lines(10), &fake);
  ASSERT_TRUE(UntilLaidOut(&fake));
  EXPECT_LT(0, ContentChildren());
  Show("x", &fake);
  // The old items and their widgets go at once with the new markup, before a frame has run.
  EXPECT_EQ(0, view->ItemCount());
  EXPECT_EQ(0, ContentChildren());
  ASSERT_TRUE(UntilLaidOut(&fake));
  EXPECT_EQ(1, view->ItemCount());
  EXPECT_EQ(2, recorder.Count(kRichTextLayoutFinished));
}

TEST_F(RichTextTest, TheHiddenTextMeasuresWithTheTextLayout) {
  // The widget's own measuring texts, laid out by the test as the text
  // thread would, over the fixed-metric glyph source.
  Show("<b>Hello</b> world, this is a longer run of text<br><font size=7>Big</font>", nullptr);
  for (int i = 0; i < 400 && !view->layout_finished(); ++i) Frame();
  ASSERT_TRUE(view->layout_finished());
  // The bold word, the plain run broken over at least two lines, and the large word make four
  // pieces or more.
  ASSERT_LE(4, view->ItemCount());
  std::string all;
  for (int32_t i = 0; i < view->ItemCount(); ++i) {
    const RichTextPlacedItem* item = view->Item(i);
    ASSERT_EQ(kRichTextTextPiece, item->kind);
    all += Utf8Of(static_cast<const RichTextTextPiece*>(item)->text);
    // One unit above the view's width of 200 is allowed for rounding.
    EXPECT_LE(item->right, 201.0f);
    EXPECT_LT(0.0f, item->size.x);
    EXPECT_LT(0.0f, item->size.y);
  }
  // Wrapping loses no character, spaces at line ends included, and the break adds none, which is
  // why the last two words join.
  EXPECT_EQ("Hello world, this is a longer run of textBig", all);
  // Lines go down, and the measuring texts are gone.
  EXPECT_GT(view->Item(0)->bottom, view->Item(view->ItemCount() - 1)->bottom);
  int32_t texts = 0;
  for (WidgetBase* c = view->first_child_; c != nullptr; c = c->next_sibling_) {
    if (c->delete_countdown_ == 0 && c->IsKindOf(kTextTypeName)) ++texts;
  }
  EXPECT_EQ(0, texts);
  // The item widgets carry the run's style.
  const auto* big = static_cast<const RichTextTextPiece*>(view->Item(view->ItemCount() - 1));
  EXPECT_EQ(40.0f, big->font_size);
  auto* shown = static_cast<Text*>(big->widget);
  ASSERT_NE(nullptr, shown);
  float size = 0.0f;
  ASSERT_EQ(0, shown->GetRangeFloatStyle(1, 0, &size));
  EXPECT_EQ(40.0f, size);
}

TEST(RichTextClassTest, RegistersBetweenTheSlidingDrawerAndTheDirectBar) {
  // The class map and the registrars are global, so the test starts from an empty map and no rich
  // text registrar, and clears them again at the end to leave nothing for later tests.
  GetWidgetClassMap().clear();
  SetRichTextClassRegistrar(nullptr);
  RegisterWidgetClasses();
  EXPECT_EQ(0u, GetWidgetClassMap().count(String(kRichTextTypeName)));
  InstallTextWidgetHooks();
  // Registering again over a filled map is allowed; with the hooks installed, the rich text class
  // now appears.
  RegisterWidgetClasses();
  const auto it = GetWidgetClassMap().find(String(kRichTextTypeName));
  ASSERT_NE(GetWidgetClassMap().end(), it);
  const WidgetClassRecord& record = it->second;
  // The record's creators return raw pointers that the caller owns.
  std::unique_ptr<WidgetBase> widget(record.createWidget(nullptr));
  ASSERT_NE(nullptr, widget);
  EXPECT_EQ(kRichTextTypeName, widget->GetTypeName());
  EXPECT_EQ(1, widget->IsKindOf(kScrollViewBaseTypeName));
  const std::unique_ptr<ResourceBase> attributes(record.createAttributes());
  const std::unique_ptr<ResourceBase> style(record.createStyle());
  const std::unique_ptr<ResourceBase> sound(record.createSound());
  EXPECT_STREQ(kScrollViewBaseBaseResourceTypeName, attributes->GetTypeName());
  EXPECT_STREQ(kStyleScrollViewBaseTypeName, style->GetTypeName());
  EXPECT_STREQ(kSoundScrollViewBaseTypeName, sound->GetTypeName());
  ASSERT_NE(nullptr, record.createLayout);
  ASSERT_NE(nullptr, record.createHandler);
  SetTextClassRegistrar(nullptr);
  SetRichTextClassRegistrar(nullptr);
  GetWidgetClassMap().clear();
}

}  // namespace
}  // namespace qel::widget
