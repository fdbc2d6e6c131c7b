/*
 * Drives a direct bar by hand-made panel touches and direct calls, then reads back its state,
 * parts and callbacks. The fixture gives the bar a size and ten items, and a recorder notes the
 * ids and parameters of the watched callbacks. Touches go to the bar's own panel handler with a
 * ray aimed at a page point, so the bar itself works out which item is meant. Colours, sizes and
 * positions move by animation, so tests run frames before reading an end value, while the bar
 * state changes at once.
 */
#include "framework/widget/classes/directbar/directbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/directbar/directbar_records.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

constexpr int32_t kMissing = static_cast<int32_t>(0x80AF4101u);

// Gives a readable word instead of an empty text on failure, so a failed read cannot pass for a
// part whose text is empty.
std::u16string Text(Directbar* bar, uint8_t part) {
  WString out;
  if (bar->GetDrawObjString(&out, part) < 0) return u"<failed>";
  return std::u16string(out.Data(), out.Length());
}

// A bar 100 x 300 at the page's centre with ten items.
class DirectbarTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The bar is built before it has a size, so its first closing animation works with width 0;
    // tests that need the closed look at full size call Settle first.
    bar = NewForTest<Directbar>(page, 0);
    ASSERT_EQ(0, bar->SetSize(Vector4(100.0f, 300.0f, 0.0f, 0.0f)));
    ASSERT_LE(0, bar->SetDrawObjString(u"0,1,2,3,4,5,6,7,8,9", kDirectbarPartLabel));
    callbacks.Watch(bar, {kDirectbarPressCallback, kDirectbarChosenCallback,
                          kDirectbarHighlightCallback, kDirectbarLeftCallback,
                          kDirectbarCancelCallback});
    frames->Run();
  }
  DrawObj* Part(uint8_t slot) { return bar->WidgetBase::GetDrawObj(slot); }
  // A panel touch of the pointer at (x, y) of the page.
  void Touch(uint32_t code, int32_t pointer, float x, float y) {
    // Pointers from 8 up get no ray here, as the bar is expected to turn them away. For the others
    // the ray runs straight down z, so it meets the plane z = 0 at exactly (x, y).
    if (pointer < 8) {
      TouchRay& ray = environment->pointers_[0][pointer].ray;
      ray.origin = Vector4(x, y, 1000.0f, 1.0f);
      ray.point = Vector4(x, y, 0.0f, 1.0f);
    }
    WidgetEvent event(kEventPanelTouch | code, 0, 0, static_cast<uint32_t>(pointer), 0, 0, 0, 0);
    (void)bar->OnPanelTouch(&event);
    last_consumed = (event.kind & kEventConsumed) != 0;
    (void)frames->Drain();
  }
  // Closes the bar again now that it has its size, and lets it settle.
  void Settle() {
    bar->AnimateToState(kDirectbarClosed, 240.0f);
    frames->Run(300);
  }
  // The y of a point in the middle of item i's band.
  static float ItemY(int32_t i) { return 124.0f - (i + 0.5f) * 24.8f; }

  Directbar* bar = nullptr;
  CallbackRecorder callbacks;
  bool last_consumed = false;
};

TEST_F(DirectbarTest, IsBuiltClosedWithItsSixPartsInOrder) {
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  EXPECT_EQ(2u, bar->type_word());
  EXPECT_EQ(-1, bar->tracked_pointer());
  EXPECT_FLOAT_EQ(30.0f, bar->hit_margin());
  ASSERT_EQ(6, bar->draw_objects_.Count());
  const uint32_t low_bits[6] = {7, 5, 5, 7, 5, 7};
  const char* kinds[6] = {PlaneObj::kTypeName, TextObj::kTypeName, TextObj::kTypeName,
                          PlaneObj::kTypeName, TextObj::kTypeName, PlaneObj::kTypeName};
  for (uint8_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i, bar->draw_objects_[i].SlotId());
    EXPECT_EQ(low_bits[i], bar->draw_objects_[i].flags & 7u);
    EXPECT_TRUE(bar->draw_objects_[i].drawObj()->IsKindOf(kinds[i]));
  }
  EXPECT_EQ(1, bar->IsKindOf(kDirectbarTypeName));
  EXPECT_EQ(kDirectbarTypeName, bar->GetTypeName());
  EXPECT_EQ(0xFFF0u, bar->accepted_mask_ & 0xFFF0u);
  // Only the launch button's square is hit-tested.
  EXPECT_EQ(3, bar->touch_area_kind_);
  // Every part's colour is on its way to the closed look.
  for (uint8_t slot = 0; slot < 6; ++slot) {
    EXPECT_NE(nullptr, bar->FindAnimation(kDrawObjKeyColour + slot)) << int(slot);
  }
  frames->Run(300);
  // The top byte of a colour is its alpha. At rest the first five parts are fully transparent and
  // slot 5, the launch button, is the one left visible.
  for (uint8_t slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(0u, Part(slot)->GetColor() >> 24) << int(slot);
  }
  EXPECT_EQ(0xFFu, Part(kDirectbarPartLaunchButton)->GetColor() >> 24);
  EXPECT_FLOAT_EQ(64.0f, Part(kDirectbarPartLaunchButton)->GetSize().x);
  // Closing slides the background to -w/2. With width 0 at construction that was 0; once Settle
  // closes the bar with width 100 it is -50.
  EXPECT_FLOAT_EQ(0.0f, Part(kDirectbarPartBackground)->GetPos().x) << "built without a width";
  Settle();
  EXPECT_FLOAT_EQ(-50.0f, Part(kDirectbarPartBackground)->GetPos().x) << "slid to the edge";
  EXPECT_FLOAT_EQ(0.0f, Part(kDirectbarPartBackground)->GetSize().x);
}

TEST_F(DirectbarTest, TheLabelBecomesItemsAndOtherPartsTakeTextAsItIs) {
  ASSERT_LE(0, bar->SetDrawObjString(u"A,,B", kDirectbarPartLabel));
  EXPECT_EQ(2u, bar->item_count());
  EXPECT_EQ(1, bar->marker_item());
  EXPECT_EQ(u"A\nB", Text(bar, kDirectbarPartLabel));
  EXPECT_EQ(u"\u30FB\n", Text(bar, kDirectbarPartMarker));
  EXPECT_FALSE(bar->label_laid_out());
  ASSERT_LE(0, bar->SetDrawObjString(u"x,y", kDirectbarPartBalloonText));
  EXPECT_EQ(u"x,y", Text(bar, kDirectbarPartBalloonText));
  for (uint8_t slot : {uint8_t{kDirectbarPartBackground}, uint8_t{kDirectbarPartBalloon},
                       uint8_t{kDirectbarPartLaunchButton}, uint8_t{9}}) {
    EXPECT_EQ(kMissing, bar->SetDrawObjString(u"x", slot)) << int(slot);
    WString out;
    EXPECT_EQ(kMissing, bar->GetDrawObjString(&out, slot)) << int(slot);
  }
}

TEST_F(DirectbarTest, TexturesGoOnlyToTheTwoPlanesBehindTheBar) {
  for (uint8_t slot = 0; slot < 7; ++slot) {
    const bool takes = slot == kDirectbarPartBackground || slot == kDirectbarPartBalloon;
    EXPECT_EQ(takes ? 0 : kMissing, bar->SetDrawObjSurface(nullptr, slot, 0)) << int(slot);
  }
}

TEST_F(DirectbarTest, PartColoursAreReadBackAsFloatsAndMissingPartsAreLeftAlone) {
  EXPECT_EQ(0, bar->SetPartColor(Vector4(1.0f, 0.0f, 128.0f / 255.0f, 1.0f), 0));
  Vector4 colour(9.0f, 9.0f, 9.0f, 9.0f);
  EXPECT_EQ(0, bar->GetPartColor(&colour, 0));
  EXPECT_NEAR(1.0f, colour.x, 1e-6f);
  EXPECT_NEAR(0.0f, colour.y, 1e-6f);
  EXPECT_NEAR(0.50196f, colour.z, 1e-5f);
  EXPECT_NEAR(1.0f, colour.w, 1e-6f);
  Vector4 untouched(9.0f, 9.0f, 9.0f, 9.0f);
  // A missing part is no error for colours: both calls return 0 and the output keeps its 9s, so a
  // caller cannot tell from the result that nothing was read.
  EXPECT_EQ(0, bar->SetPartColor(Vector4(), 7));
  EXPECT_EQ(0, bar->GetPartColor(&untouched, 7));
  EXPECT_FLOAT_EQ(9.0f, untouched.x);
}

TEST_F(DirectbarTest, PartsAreSizedByTheBarNotByTheBase) {
  bar->ResizeDrawObjs();
  EXPECT_FLOAT_EQ(100.0f, Part(kDirectbarPartBackground)->GetSize().x);
  EXPECT_FLOAT_EQ(300.0f, Part(kDirectbarPartBackground)->GetSize().y);
  EXPECT_FLOAT_EQ(108.0f, Part(kDirectbarPartBalloon)->GetSize().x) << "large balloon type";
  EXPECT_FLOAT_EQ(64.0f, Part(kDirectbarPartLaunchButton)->GetSize().y);
}

TEST_F(DirectbarTest, ItemIndexesTakeEqualBandsLessTheMargins) {
  struct Case {
    float y;
    int32_t index;
  };
  // pitch = (300 - 52) / 10 = 24.8; the first band starts at y = 124.
  const Case cases[] = {{200.0f, 0}, {124.0f, 0}, {100.0f, 0}, {99.0f, 1},
                        {0.0f, 5},   {-123.0f, 9}, {-500.0f, 9}};
  // The index is the whole part of (124 - y) / 24.8, held to 0..9: y 100 gives 0.97 and item 0, y
  // 99 gives 1.008 and item 1, and y 0 gives 5. Points above the first band or below the last take
  // the nearest item.
  for (const Case& c : cases) EXPECT_EQ(c.index, bar->ItemIndexAt(c.y)) << c.y;
  const Vector2 metrics = bar->GetListMetrics();
  EXPECT_FLOAT_EQ(48.0f, metrics.x);
  EXPECT_FLOAT_EQ(24.8f, metrics.y);
  // A bar no taller than its margins has bands of no height: every index
  // still names an item.
  ASSERT_EQ(0, bar->SetSize(Vector4(100.0f, 52.0f, 0.0f, 0.0f)));
  // With a pitch of 0 there is no band to divide by, so the side of the centre decides: y 0 and
  // above give the first item, below gives the last.
  for (const Case& c : {Case{10.0f, 0}, Case{0.0f, 0}, Case{-10.0f, 9}}) {
    EXPECT_EQ(c.index, bar->ItemIndexAt(c.y)) << "flat, " << c.y;
  }
}

TEST_F(DirectbarTest, TheSmallBalloonFollowsTheItemWithinItsClamp) {
  bar->ApplyType(0);
  struct Case {
    int32_t item;
    float y;
  };
  // 150 - 12.4 - 31 = 106.6 is above the limit of 106; the last item's
  // 150 - 235.6 - 31 = -116.6 is below -(106) - 10.
  const Case cases[] = {{0, 106.0f}, {4, 150.0f - 4.5f * 24.8f - 31.0f}, {9, -116.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    bar->SelectItem(c.item);
    EXPECT_EQ(c.item, bar->highlighted_item());
    frames->Run(100);
    EXPECT_NEAR(c.y, Part(kDirectbarPartBalloon)->GetPos().y, 1e-3f);
    EXPECT_NEAR(120.0f, Part(kDirectbarPartBalloon)->GetPos().x, 1e-3f);
    EXPECT_EQ(0xFFu, Part(kDirectbarPartBalloon)->GetColor() >> 24);
    EXPECT_NEAR(97.6f, Part(kDirectbarPartBalloonText)->GetPos().x, 1e-4f);
    EXPECT_NEAR(c.y + 4.0f, Part(kDirectbarPartBalloonText)->GetPos().y, 1e-3f);
    EXPECT_EQ(std::u16string(1, static_cast<char16_t>(u'0' + c.item)),
              Text(bar, kDirectbarPartBalloonText));
  }
  bar->ClearSelection();
  // No frame runs between the clear and this read: the small balloon vanishes without a fade,
  // unlike the large one.
  EXPECT_EQ(0u, Part(kDirectbarPartBalloon)->GetColor() >> 24) << "gone at once";
  EXPECT_EQ(9, bar->highlighted_item()) << "not changed by clearing";
}

TEST_F(DirectbarTest, TheLargeBalloonSelectsTheItemInTheLabel) {
  bar->SelectItem(3);
  frames->Run(100);
  EXPECT_EQ(0xFFu, Part(kDirectbarPartBalloon)->GetColor() >> 24);
  TextObj* label = static_cast<TextObj*>(Part(kDirectbarPartLabel));
  uint32_t start = 0;
  uint32_t length = 0;
  ASSERT_EQ(0, label->GetSelection(&start, &length));
  // Each earlier item takes one digit and one line break in the label, so item 3 starts at 3 * 2 =
  // 6 and is one character long.
  EXPECT_EQ(6u, start);
  EXPECT_EQ(1u, length);
  bar->ClearSelection();
  // A frame is 1000/60 ms. Six frames are 100 ms, halfway through the fade; seven more make about
  // 217 ms, past its end.
  frames->Run(6);
  EXPECT_NE(0u, Part(kDirectbarPartBalloon)->GetColor() >> 24) << "fades over 200 ms";
  frames->Run(7);
  EXPECT_EQ(0u, Part(kDirectbarPartBalloon)->GetColor() >> 24);
}

TEST_F(DirectbarTest, MirroredTypesTurnThePlanesAndKeepThemTurned) {
  bar->ApplyType(1);
  ASSERT_NE(nullptr, Part(kDirectbarPartBalloon)->GetRotation());
  EXPECT_NEAR(std::numbers::pi_v<float>, Part(kDirectbarPartBalloon)->GetRotation()->y, 1e-6f);
  EXPECT_NEAR(std::numbers::pi_v<float>, Part(kDirectbarPartBackground)->GetRotation()->y, 1e-6f);
  EXPECT_FLOAT_EQ(178.0f, Part(kDirectbarPartBalloon)->GetPos().x);
  // Going back to an unmirrored type moves the balloon to the other side but leaves the half turn
  // in place, so the rotation does not tell which type is set now.
  bar->ApplyType(0);
  EXPECT_NEAR(std::numbers::pi_v<float>, Part(kDirectbarPartBalloon)->GetRotation()->y, 1e-6f);
  EXPECT_FLOAT_EQ(-178.0f, Part(kDirectbarPartBalloon)->GetPos().x);
  // Mirrored, the bar closes towards +w/2.
  bar->ApplyType(1);
  bar->AnimateToState(kDirectbarClosed, 240.0f);
  frames->Run(300);
  EXPECT_FLOAT_EQ(50.0f, Part(kDirectbarPartLabel)->GetPos().x);
}

TEST_F(DirectbarTest, OpeningGrowsTheBackgroundInTwoPhases) {
  Settle();
  // Ten frames: four for the first phase, six for the second.
  bar->AnimateToState(kDirectbarOpen, 10000.0f / 60.0f);
  // After the first phase the background has its full height but a tenth of its width and has not
  // left the edge; width and position reach their ends in the second phase.
  frames->Run(4);
  EXPECT_NEAR(10.0f, Part(kDirectbarPartBackground)->GetSize().x, 0.5f);
  EXPECT_NEAR(300.0f, Part(kDirectbarPartBackground)->GetSize().y, 1.0f);
  EXPECT_NEAR(-50.0f, Part(kDirectbarPartBackground)->GetPos().x, 0.5f) << "waits";
  frames->Run(3);
  EXPECT_GT(Part(kDirectbarPartBackground)->GetPos().x, -50.0f) << "slides";
  frames->Run(5);
  EXPECT_NEAR(100.0f, Part(kDirectbarPartBackground)->GetSize().x, 1e-3f);
  EXPECT_NEAR(0.0f, Part(kDirectbarPartBackground)->GetPos().x, 1e-3f);
  EXPECT_EQ(0xFFu, Part(kDirectbarPartLabel)->GetColor() >> 24);
  EXPECT_EQ(0u, Part(kDirectbarPartLaunchButton)->GetColor() >> 24);
  EXPECT_EQ(3, bar->touch_area_kind_);
}

TEST_F(DirectbarTest, HidingAddsNoAnimationForUnchangedParts) {
  Settle();
  bar->AnimateToState(kDirectbarHidden, 100.0f);
  frames->Run(200);
  // The first hide must have ended before this one. Each part then already has its hidden colour,
  // and the second hide leaves no colour animation to find.
  bar->AnimateToState(kDirectbarHidden, 100.0f);
  for (uint8_t slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(nullptr, bar->FindAnimation(kDrawObjKeyColour + slot)) << int(slot);
  }
}

TEST_F(DirectbarTest, AWholeTouchOnAClosedBarChoosesTheItemUnderTheFinger) {
  Touch(0x41, 0, 0.0f, ItemY(2));
  EXPECT_TRUE(last_consumed);
  EXPECT_EQ(kDirectbarTracking, bar->bar_state());
  EXPECT_EQ(0, bar->tracked_pointer());
  EXPECT_EQ(2, bar->highlighted_item());
  Touch(0x41, 1, 0.0f, ItemY(5));
  EXPECT_FALSE(last_consumed) << "another pointer";
  // One unit down stays in item 2's band of 24.8, so it raises no highlight callback. Each of the
  // next moves enters a new band and raises one, and the release passes the last item, 5, to the
  // chosen callback.
  Touch(0x43, 0, 0.0f, ItemY(2) - 1.0f);
  Touch(0x43, 0, 0.0f, ItemY(3));
  Touch(0x43, 0, 0.0f, ItemY(4));
  Touch(0x43, 0, 0.0f, ItemY(5));
  Touch(0x42, 0, 0.0f, ItemY(5));
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  EXPECT_EQ(-1, bar->tracked_pointer());
  EXPECT_EQ((std::vector<int32_t>{kDirectbarPressCallback, kDirectbarHighlightCallback,
                                  kDirectbarHighlightCallback, kDirectbarHighlightCallback,
                                  kDirectbarChosenCallback}),
            callbacks.ids);
  EXPECT_EQ((std::vector<int32_t>{0, 3, 4, 5, 5}), callbacks.params);
}

TEST_F(DirectbarTest, APressOnAnOpenBarRaisesNothing) {
  DirectbarBaseResource record;
  ASSERT_EQ(0, record.BindWidget(bar));
  // Bar type 1 rests open instead of closed, so ShowBar leads to the open state and the release
  // returns there. The press callback comes with a press on a closed bar and is missing here.
  record.bar_type_ = 1;
  ASSERT_EQ(0, record.Apply());
  bar->ShowBar(0.0f);
  EXPECT_EQ(kDirectbarOpen, bar->bar_state());
  Touch(0x41, 0, 0.0f, ItemY(0));
  EXPECT_EQ(kDirectbarTracking, bar->bar_state());
  Touch(0x42, 0, 0.0f, ItemY(0));
  EXPECT_EQ(kDirectbarOpen, bar->bar_state());
  EXPECT_EQ((std::vector<int32_t>{kDirectbarChosenCallback}), callbacks.ids);
}

TEST_F(DirectbarTest, OutsideTheWidgetTheHitMarginStillChooses) {
  struct Case {
    const char* name;
    float x;
    float y;
    int32_t callback;
    int32_t param;
  };
  // Bands of h / 10 = 30 from y = 150 down.
  const Case cases[] = {
      {"within the margin", 29.0f, 150.0f - 75.0f, kDirectbarChosenCallback, 2},
      {"too far sideways", 31.0f, 0.0f, kDirectbarCancelCallback, 0},
      {"above the bar", 0.0f, 151.0f, kDirectbarCancelCallback, 0},
  };
  // Outside, x is held against the margin of 30, so 29 passes and 31 fails. The item comes from
  // plain bands over the whole height: (150 - 75) / 30 = 2.5 gives item 2. A y of 151 is above the
  // top edge at 150 and cancels even with x at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callbacks.Clear();
    // Code 0x45 moves a tracking bar to the outside state with the left callback, and 0x44 further
    // down brings it back; the release 0x42 ends the touch from either state.
    Touch(0x41, 0, 0.0f, ItemY(0));
    Touch(0x45, 0, c.x, c.y);
    EXPECT_EQ(kDirectbarTrackingOutside, bar->bar_state());
    Touch(0x42, 0, c.x, c.y);
    EXPECT_EQ(kDirectbarClosed, bar->bar_state());
    EXPECT_EQ(-1, bar->highlighted_item());
    ASSERT_EQ(3u, callbacks.ids.size());
    EXPECT_EQ(kDirectbarLeftCallback, callbacks.ids[1]);
    EXPECT_EQ(c.callback, callbacks.ids[2]);
    EXPECT_EQ(c.param, callbacks.params[2]);
  }
  // Coming back returns to tracking without a callback.
  callbacks.Clear();
  Touch(0x41, 0, 0.0f, ItemY(0));
  Touch(0x45, 0, 0.0f, 0.0f);
  Touch(0x44, 0, 0.0f, 0.0f);
  EXPECT_EQ(kDirectbarTracking, bar->bar_state());
  EXPECT_EQ((std::vector<int32_t>{kDirectbarPressCallback, kDirectbarLeftCallback}),
            callbacks.ids);
}

TEST_F(DirectbarTest, TheEndOfTheLastCaptureCancelsABarThatIsNotAtRest) {
  Touch(0x41, 0, 0.0f, ItemY(0));
  callbacks.Clear();
  // The bar is still tracking, so losing the capture counts as a cancel and closes it. The second
  // call finds it closed and raises nothing, which keeps one lost touch from cancelling twice.
  bar->OnTouchCaptureChanged(0, 0, 1);
  (void)frames->Drain();
  EXPECT_EQ((std::vector<int32_t>{kDirectbarCancelCallback}), callbacks.ids);
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  bar->OnTouchCaptureChanged(0, 0, 1);
  (void)frames->Drain();
  EXPECT_EQ(1u, callbacks.ids.size()) << "at rest: nothing";
}

TEST_F(DirectbarTest, WithoutItemsOrWithHighPointersTouchesAreIgnored) {
  Touch(0x41, 8, 0.0f, 0.0f);
  EXPECT_FALSE(last_consumed);
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  // Neither text yields an item: the second holds just empty entries, which become markers. With
  // no item to choose, a press is left unconsumed and the bar stays closed.
  for (const char16_t* label : {u"", u",,"}) {
    ASSERT_LE(0, bar->SetDrawObjString(label, kDirectbarPartLabel));
    EXPECT_EQ(0u, bar->item_count());
    Touch(0x41, 0, 0.0f, 0.0f);
    EXPECT_FALSE(last_consumed);
    EXPECT_EQ(kDirectbarClosed, bar->bar_state());
    EXPECT_TRUE(callbacks.ids.empty());
    (void)bar->GetState();
    EXPECT_FALSE(bar->label_laid_out());
  }
}

TEST_F(DirectbarTest, TheAttributeRecordTakesTheLowBitsAndOnlyAPositiveButtonY) {
  DirectbarBaseResource record;
  ASSERT_EQ(0, record.BindWidget(bar));
  struct Case {
    int32_t balloon_type;
    int32_t bar_type;
    float launch_y;
    float margin;
    uint32_t type_word;
    float stored_y;
  };
  // The low bits of the balloon type fill the bottom of the word and those of the bar type start
  // at bit 4: 17 leaves 1, and 0x13 with balloon type 2 gives 0x30 + 2 = 0x32. The cases run in
  // order on one bar, so the last one, with y 0, still reads the 20 stored by the third.
  const Case cases[] = {
      {17, 0, 0.0f, 12.0f, 0x01, 0.0f},
      {2, 0x13, -5.0f, 40.0f, 0x32, 0.0f},
      {3, 0, 20.0f, 30.0f, 0x03, 20.0f},
      {0, 0, 0.0f, 30.0f, 0x00, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balloon_type);
    record.balloon_type_ = c.balloon_type;
    record.bar_type_ = c.bar_type;
    record.launch_button_y_ = c.launch_y;
    record.hit_margin_ = c.margin;
    ASSERT_EQ(0, record.Apply());
    EXPECT_EQ(c.type_word, bar->type_word());
    EXPECT_FLOAT_EQ(c.margin, bar->hit_margin());
    EXPECT_FLOAT_EQ(c.stored_y, bar->launch_button_y());
  }
  frames->Run(1);
  EXPECT_FLOAT_EQ(20.0f, Part(kDirectbarPartLaunchButton)->GetPos().y) << "within 10 ms";
  ASSERT_EQ(0, record.IsBound());
  EXPECT_EQ(0, record.balloon_type_);
  EXPECT_EQ(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9",
            std::u16string(record.label_.Data(), record.label_.Length()));
  DirectbarBaseResource loose;
  // A record with no widget answers with a positive value: nothing was applied, yet it is not a
  // negative error.
  EXPECT_GT(0, loose.Apply());
}

TEST_F(DirectbarTest, HideAndShowMoveBetweenTheHiddenAndTheRestState) {
  bar->HideBar(100.0f);
  EXPECT_EQ(kDirectbarHidden, bar->bar_state());
  frames->Run(150);
  EXPECT_EQ(0u, Part(kDirectbarPartLaunchButton)->GetColor() >> 24);
  // The same press would open a closed bar, so it is the hidden state that makes the bar refuse
  // it.
  Touch(0x41, 0, 0.0f, 0.0f);
  EXPECT_FALSE(last_consumed) << "hidden bars take no touch";
  bar->ShowBar(100.0f);
  EXPECT_EQ(kDirectbarClosed, bar->bar_state());
  frames->Run(150);
  EXPECT_EQ(0xFFu, Part(kDirectbarPartLaunchButton)->GetColor() >> 24);
}

}  // namespace
}  // namespace qel::widget
