/*
 * Exercises a button that is checked or unchecked and shows this as frames of an image strip, with
 * label, highlight and glow parts added on demand. SetChecked raises the change callback while the
 * widget still reports the old state, plays a sound if asked to, and moves the strip to its end
 * frame. Self-sizing works from parts, margins and children out to the widget; label placing works
 * the other way, from the widget's size less the margins to the label's box. A hook on the label
 * repeats the placing on frame updates until the text can be measured.
 */
#include "framework/widget/classes/state_button_base/state_button_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/frame_animation.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/check_box/check_box.h"
#include "framework/widget/classes/state_button_base/state_button_base_records.h"
#include "framework/widget/classes/state_button_base/state_button_label_hook.h"
#include "tests/framework/widget/classes/button/layout_block_support.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::Near;
using testing::SoundRecorder;
using testing::Block;

// Records the state the widget reports while its state-change callback
// runs, with the event's first two parameters.
struct StateProbe {
  // Hands the probe's own address to the callback, so the probe must stay in place for as long as
  // the button can raise the event.
  void Watch(StateButtonBase* b) {
    button = b;
    (void)b->AddCallback(kStateButtonCallbackChanged,
                         NewForTest<EventFunctionCallback>(
                             &Record, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                         0);
  }
  static void Record(int32_t, EventHandler*, WidgetEvent* event, uintptr_t self) {
    auto* probe = reinterpret_cast<StateProbe*>(self);
    probe->seen.push_back({static_cast<int32_t>(event->param[0]),
                           static_cast<int32_t>(event->param[1]),
                           probe->button->checked() ? 1 : 0});
    // Calls back into SetChecked from inside its own notification, with the state that is just
    // being set.
    if (probe->again) probe->button->SetChecked(event->param[0] != 0, false, 0.0f);
  }
  struct Seen {
    int32_t new_state;
    int32_t old_state;
    int32_t widget_state;  // what the widget reports while the handler runs
  };
  bool again = false;  // the handler sets the new state once more
  StateButtonBase* button = nullptr;
  std::vector<Seen> seen;
};

class StateButtonBaseTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    button = NewForTest<StateButtonBase>(page, 0);
    sounds.Install(environment.get(), button);
  }
  // Without a region set, the image shows its whole texture, which is the 0, 0, 1, 1 returned
  // here. The button must have its image part, since the pointer is used unchecked.
  Vector4 Region(StateButtonBase* b) {
    auto* image = static_cast<PlaneObj*>(b->GetDrawObj(kStatePartImage));
    const float* r = image->GetTexRegion();
    return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0, 0, 1, 1);
  }
  StateButtonBase* button = nullptr;
  SoundRecorder sounds;
};

TEST_F(StateButtonBaseTest, TheImagePartComesFirstAndTheOthersOnDemandInSlotOrder) {
  // The fixture builds its button with flags 0, which makes the image part in the constructor; the
  // button below, built with 2, starts empty.
  ASSERT_EQ(1, button->draw_objects_.Count());
  EXPECT_EQ(kStatePartImage, button->draw_objects_[0].SlotId());
  StateButtonBase bare(nullptr, 2);  // flags without bit 0: no image part
  EXPECT_EQ(0, bare.draw_objects_.Count());
  // The slots are asked for out of order, the label twice and with an unknown 9 among them: six
  // requests must end as four parts sorted by slot.
  for (uint8_t slot : std::initializer_list<uint8_t>{kStatePartGlow, kStatePartLabel, 9, kStatePartImage,
                       kStatePartHighlight, kStatePartLabel}) {
    bare.CreatePart(slot);
  }
  struct Expected {
    uint8_t slot;
    const char* type;
    uint32_t low_bits;
  };
  const Expected kParts[] = {{kStatePartImage, PlaneObj::kTypeName, 7},
                             {kStatePartLabel, TextObj::kTypeName, 5},
                             {kStatePartHighlight, PlaneObj::kTypeName, 7},
                             {kStatePartGlow, PlaneObj::kTypeName, 7}};
  ASSERT_EQ(4, bare.draw_objects_.Count());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DrawObjEntry& entry = bare.draw_objects_[i];
    EXPECT_EQ(kParts[i].slot, entry.SlotId());
    EXPECT_EQ(kParts[i].low_bits, entry.flags & 7u);
    EXPECT_TRUE(entry.drawObj()->IsKindOf(kParts[i].type));
    EXPECT_EQ(0x41u, entry.drawObj()->GetRenderState());
  }
  EXPECT_NE(nullptr, bare.layouter_object_) << "the label brings its hook";
  EXPECT_EQ(1, bare.IsKindOf(kButtonBaseTypeName));
  EXPECT_EQ(kStateButtonBaseTypeName, bare.GetTypeName());
  EXPECT_EQ(2, bare.frame_num());
  // The default frame time is in milliseconds: 1000 / 60, one frame at 60 per second.
  EXPECT_FLOAT_EQ(16.666667f, bare.frame_time());
}

// The second argument of SetChecked asks for the sound. Three calls give two events, as the
// repeated one changes nothing.
TEST_F(StateButtonBaseTest, AChangeCarriesTheNewAndTheOldStateAndAnUnchangedOneNothing) {
  StateProbe probe;
  probe.Watch(button);
  button->SetChecked(true, true, 0.0f);
  button->SetChecked(true, true, 0.0f);  // unchanged: nothing at all
  (void)frames->Drain();
  button->SetChecked(false, false, 0.0f);
  (void)frames->Drain();
  ASSERT_EQ(2u, probe.seen.size());
  EXPECT_EQ(1, probe.seen[0].new_state);
  EXPECT_EQ(0, probe.seen[0].old_state);
  // Handlers have to take the new state from the event's parameters, because checked() still gives
  // the old one at this point.
  EXPECT_EQ(0, probe.seen[0].widget_state) << "the handler sees the old state in the widget";
  EXPECT_EQ(0, probe.seen[1].new_state);
  EXPECT_EQ(1, probe.seen[1].old_state);
  EXPECT_EQ(1, probe.seen[1].widget_state);
  EXPECT_EQ((std::vector<int32_t>{kStateButtonSoundCheck}), sounds.played)
      << "only the change that asked for its sound plays one";
}

TEST_F(StateButtonBaseTest, AHandlerThatSetsTheNewStateAgainChangesNothingMore) {
  StateProbe probe;
  probe.Watch(button);
  probe.again = true;
  button->SetChecked(true, true, 0.0f);
  (void)frames->Drain();
  EXPECT_TRUE(button->checked());
  // While the handler runs the widget still reports unchecked, so comparing with checked() alone
  // would let the inner call through and raise the event again. One event and one sound show that
  // it is stopped.
  ASSERT_EQ(1u, probe.seen.size());
  EXPECT_EQ(0, probe.seen[0].widget_state);
  EXPECT_EQ((std::vector<int32_t>{kStateButtonSoundCheck}), sounds.played);
}

TEST_F(StateButtonBaseTest, CheckAndUncheckNeverPlayASound) {
  CallbackRecorder callbacks;
  callbacks.Watch(button, {kStateButtonCallbackChanged});
  button->Check();
  button->Uncheck();
  (void)frames->Drain();
  EXPECT_EQ(2, callbacks.Count(kStateButtonCallbackChanged));
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(StateButtonBaseTest, TheStripShowsTheEndFrameAtOnceOrOverTheFrames) {
  struct Case {
    const char* name;
    int32_t frame_num;
    float frame_time;
    bool checked;
    int frames_run;
    int32_t expected_frame;
  };
  // The full run takes frame_num times frame_time, 4 x 50 = 200 ms. At 60 frames a second, 6
  // frames are 100 ms, two cells in, which is frame 2; 13 frames are about 217 ms, past the end,
  // so frame 3 stays.
  const Case kCases[] = {
      {"two frames, at once without frame time", 2, 0.0f, true, 0, 1},
      {"four frames over 4 x 50 ms, finished", 4, 50.0f, true, 13, 3},
      {"four frames, half way", 4, 50.0f, true, 6, 2},
      {"unchecking runs back to frame 0", 4, 0.0f, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* b = NewForTest<StateButtonBase>(page, 0);
    b->set_frame_num(c.frame_num);
    b->set_frame_time(c.frame_time);
    // Unchecking needs a checked button to start from, or the call below would change nothing and
    // prove nothing.
    if (!c.checked) b->SetChecked(true, false, 0.0f);
    // The default duration leaves the timing to the button's own frame count and frame time, which
    // is what the cases vary.
    b->SetChecked(c.checked, false, kStateButtonDefaultDuration);
    frames->Run(c.frames_run);
    // The frame is judged by the texture region of the image part, which must match that cell of
    // the strip.
    EXPECT_TRUE(Near(FrameAnimation::CellRegion(c.expected_frame, 1, c.frame_num), Region(b)));
    b->Destroy();
  }
}

// Just one of the two callbacks may toggle for each setting of tuck; if both did, a full click
// would toggle twice and end where it began.
TEST_F(StateButtonBaseTest, TuckChoosesWhetherThePressOrTheDecisionActivates) {
  struct Case {
    const char* name;
    bool tuck;
    int32_t raised;
    bool toggles;
  };
  const Case kCases[] = {
      {"decide without tuck", false, kButtonCallbackDecide, true},
      {"press without tuck", false, kButtonCallbackPress, false},
      {"press with tuck", true, kButtonCallbackPress, true},
      {"decide with tuck", true, kButtonCallbackDecide, false},
      {"another callback", false, kButtonCallbackLongPress, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new box for each case starts unchecked, so checked() alone tells whether the callback
    // activated it.
    auto* box = NewForTest<CheckBox>(page, 0);
    box->set_tuck(c.tuck);
    box->NotifyCallback(c.raised);
    EXPECT_EQ(c.toggles, box->checked());
    box->Destroy();
  }
}

TEST_F(StateButtonBaseTest, TheStyleSetsTheStripAndMakesTheDescribedParts) {
  struct Case {
    const char* name;
    int32_t frame_num;
    float frame_time;
    bool label, glow;
    int32_t expected_num;
    float expected_time;
  };
  // A strip needs a frame for each of the two states, so counts below 2 become 2. A negative time
  // becomes 0, which shows the end frame at once.
  const Case kCases[] = {
      {"a frame count of 0 gives 2", 0, 10.0f, false, false, 2, 10.0f},
      {"a frame count of 1 gives 2", 1, 10.0f, true, false, 2, 10.0f},
      {"a negative frame count gives 2", -3, 0.0f, false, true, 2, 0.0f},
      {"five frames, a negative time gives 0", 5, -1.0f, true, true, 5, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* b = NewForTest<StateButtonBase>(page, 0);
    StyleStateButtonBase style;
    // An id of 0 means the style does not describe the part, and then the part is not made.
    style.label_.id_.id = c.label ? 2 : 0;
    style.glow_.id_.id = c.glow ? 4 : 0;
    style.frame_num_ = c.frame_num;
    style.frame_time_ = c.frame_time;
    // Index 2 is the left margin, as the check through LayoutBlockMargins below shows.
    style.margins_[2] = 7.0f;
    EXPECT_EQ(0, style.ApplyToWidget(b));
    EXPECT_EQ(c.expected_num, b->frame_num());
    EXPECT_EQ(c.expected_time, b->frame_time());
    EXPECT_EQ(c.label, b->GetDrawObj(kStatePartLabel) != nullptr);
    EXPECT_EQ(nullptr, b->GetDrawObj(kStatePartHighlight));
    EXPECT_EQ(c.glow, b->GetDrawObj(kStatePartGlow) != nullptr);
    // The glow serves as the highlight part when it is there; without either part there is none.
    EXPECT_EQ(c.glow ? kStatePartGlow : kNoHighlightPart, b->highlight_part());
    EXPECT_EQ(style.layout_block_, b->layout_record_);
    EXPECT_FLOAT_EQ(7.0f, LayoutBlockMargins(b->layout_record_).left);
    EXPECT_TRUE(Near(FrameAnimation::CellRegion(0, 1, c.expected_num), Region(b)))
        << "frame 0 shows at once";
    StyleStateButtonBase back;
    EXPECT_EQ(0, back.ReadFromWidget(b));
    // Reading back gives the corrected count: a style applied with -3 returns 2.
    EXPECT_EQ(c.expected_num, back.frame_num_);
    b->Destroy();
  }
}

TEST_F(StateButtonBaseTest, SelfSizingFollowsTheAdjustModes) {
  struct Case {
    const char* name;
    uint32_t x, y;
    Vector4 part_position;  // a 60 x 20 part that keeps its own size
    bool with_block;
    Vector4 minimum;
    Vector2 expected;
  };
  // An offset counts twice because the widget grows around its centre: 60 + 2 x 10 = 80 and 20 + 2
  // x 5 = 30. Modes 2 and 3 both fit the axis here. The minimum works per axis: 200 beats 72 in x,
  // while in y 10 loses to 20 + 1 + 3 + 2 = 26.
  const Case kCases[] = {
      {"modes 1 and 1 change nothing", 1, 1, {0, 0, 0, 0}, false, {}, {100, 50}},
      {"all modes 0 change nothing", 0, 0, {0, 0, 0, 0}, false, {}, {100, 50}},
      {"a centred part", 2, 0, {0, 0, 0, 0}, false, {}, {60, 50}},
      {"an off-centre part widens by twice its offset", 2, 2, {10, -5, 0, 0}, false, {},
       {80, 30}},
      {"margins count", 3, 2, {0, 0, 0, 0}, true, {}, {60 + 4 + 6 + 2, 20 + 1 + 3 + 2}},
      {"the minimum wins", 2, 2, {0, 0, 0, 0}, true, {200, 10, 0, 0}, {200, 26}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Flags 2 leave the image part out, so the label is the only part that can affect the size.
    auto* b = NewForTest<StateButtonBase>(page, 2);
    (void)b->SetSize(Vector4(100, 50, 0, 0));
    b->CreatePart(kStatePartLabel);
    // Takes the text object's place in the label slot, so that the size is a fixed 60 x 20 and
    // does not hang on text layout.
    auto probe = SharedRef<testing::DrawProbe>::Adopt(NewForTest<testing::DrawProbe>());
    (void)b->SetDrawObj(SharedRef<DrawObj>(probe), kStatePartLabel);
    DrawObj* label = b->GetDrawObj(kStatePartLabel);
    label->SetSize(Vector4(60, 20, 0, 0));
    label->SetPos(c.part_position);
    // Margins left 4, right 6, top 1, bottom 3: the box is centred 1 lower
    // and 1 further right, which adds 2 to each axis.
    if (c.with_block) b->SetLayoutRecord(Block(4, 6, 1, 3, c.minimum));
    (void)b->SetAdjust(c.x, c.y, 0);
    b->UpdateAdjustedSize();
    EXPECT_FLOAT_EQ(c.expected.x, b->GetSize(0).x);
    EXPECT_FLOAT_EQ(c.expected.y, b->GetSize(0).y);
    b->Destroy();
  }
}

TEST_F(StateButtonBaseTest, AnEmptyFittingAxisBecomesZeroAndChildrenCount) {
  auto* b = NewForTest<StateButtonBase>(page, 2);
  (void)b->SetSize(Vector4(100, 50, 0, 0));
  (void)b->SetAdjust(2, 0, 0);
  b->UpdateAdjustedSize();
  // A fitting axis does not fall back to the size it had: with nothing to fit it goes from 100 to
  // 0, while y in mode 0 keeps its 50.
  EXPECT_FLOAT_EQ(0.0f, b->GetSize(0).x) << "no label, no children, no minimum";
  EXPECT_FLOAT_EQ(50.0f, b->GetSize(0).y);
  auto* child = NewForTest<WidgetBase>(b);
  (void)child->SetSize(Vector4(30, 10, 0, 0));
  (void)child->SetPosition(Vector4(5, 0, 0, 0));
  b->UpdateAdjustedSize();
  EXPECT_FLOAT_EQ(40.0f, b->GetSize(0).x) << "30 wide, centred 5 off: 30 + 2 x 5";
}

TEST_F(StateButtonBaseTest, TheLabelIsPlacedWithinTheMargins) {
  struct Case {
    const char* name;
    uint32_t x, y;
    Vector2 expected_size;
    Vector4 expected_position;
  };
  // The margins are left 0, right 10, top 4 and bottom 8. That leaves 200 - 10 = 190 by 48 - 12 =
  // 36, and moves the centre by (0 - 10) / 2 = -5 in x and (8 - 4) / 2 = 2 in y, so positive y
  // points up.
  const Case kCases[] = {
      {"fixed axes fill the margins", 0, 0, {190, 36}, {-5, 2, 0, 0}},
      {"mode 1 centres within them too", 1, 1, {190, 36}, {-5, 2, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* b = NewForTest<StateButtonBase>(page, 0);
    b->CreatePart(kStatePartLabel);
    b->SetLayoutRecord(Block(0, 10, 4, 8));
    (void)b->SetSize(Vector4(200, 48, 0, 0));
    (void)b->SetAdjust(c.x, c.y, 0);
    EXPECT_TRUE(b->LayoutLabel());
    DrawObj* label = b->GetDrawObj(kStatePartLabel);
    // Starting at -1 shows that the property call really filled in both values.
    float box[2] = {-1.0f, -1.0f};
    ASSERT_EQ(0, static_cast<TextObj*>(label)->GetVectorProperty(6, box));
    EXPECT_FLOAT_EQ(c.expected_size.x, box[0]);
    EXPECT_FLOAT_EQ(c.expected_size.y, box[1]);
    EXPECT_TRUE(Near(c.expected_position, label->GetPos()));
    b->Destroy();
  }
}

// LayoutLabel returns true when nothing is left to wait for, and that includes having no text to
// place. A false here would keep a caller retrying for good.
TEST_F(StateButtonBaseTest, WithoutATextLabelThereIsNothingToPlace) {
  EXPECT_TRUE(button->LayoutLabel()) << "no label part";
  button->CreatePart(kStatePartLabel);
  // A plane in the label slot is a label part without text, the second way to have nothing to
  // place.
  auto plane = SharedRef<PlaneObj>::Adopt(NewForTest<PlaneObj>(0x41));
  (void)button->SetDrawObj(SharedRef<DrawObj>(plane), kStatePartLabel);
  EXPECT_TRUE(button->LayoutLabel());
}

TEST_F(StateButtonBaseTest, TheLabelHookPlacesOnceAndAgainAfterAnAdjustChange) {
  (void)button->SetState(kWidgetStateReady, 0);
  button->CreatePart(kStatePartLabel);
  auto* hook = static_cast<StateButtonLabelHook*>(button->layouter_object_.get());
  ASSERT_NE(nullptr, hook);
  EXPECT_TRUE(hook->dirty());
  // A dirty label holds the button in the preparing state even though it was set to ready above,
  // so that it does not count as ready with the label unplaced.
  EXPECT_EQ(kWidgetStatePreparing, button->GetState()) << "preparing while the label waits";
  frames->Run();
  EXPECT_FALSE(hook->dirty());
  EXPECT_FALSE(hook->fresh());
  (void)button->SetSize(Vector4(80, 40, 0, 0));
  frames->Run();
  (void)button->SetAdjust(0, 1, 0);
  (void)hook->Invoke();
  // Invoke is called by hand with no frame run after SetAdjust, so the placing must have happened
  // within that call.
  EXPECT_FALSE(hook->dirty()) << "placed at once";
  float box[2] = {-1.0f, -1.0f};
  ASSERT_EQ(0, static_cast<TextObj*>(button->GetDrawObj(kStatePartLabel))->GetVectorProperty(6, box));
  // With no margins and x in mode 0 the label gets the full new width of 80.
  EXPECT_FLOAT_EQ(80.0f, box[0]);
}

TEST_F(StateButtonBaseTest, TheRecordsReadTuckAndTheSoundsCheckAndUncheck) {
  StateButtonBaseResource record;
  ASSERT_EQ(0, record.BindWidget(button));
  record.tuck_ = 1;
  EXPECT_EQ(0, record.Apply());
  EXPECT_TRUE(button->tuck());
  button->set_tuck(false);
  // IsBound also refreshes the record from the widget: tuck_ was set to 1 above and reads 0 after
  // the widget's own flag was cleared.
  EXPECT_EQ(0, record.IsBound());
  EXPECT_EQ(0, record.tuck_);
  ASSERT_EQ(1u, record.string_refs_.size());
  EXPECT_STREQ("label", record.string_refs_.front().name);
  EXPECT_EQ(kStatePartLabel, record.string_refs_.front().slotId);

  SoundStateButtonBase sound;
  // The entries are not in index order: position 1 holds sound 4 and position 3 holds sound 2, so
  // an index cannot be derived from a position.
  const uint32_t kIndexes[] = {1, 4, 3, 2, 5, 6, 7};
  ASSERT_EQ(7, sound.entries_.Count());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kIndexes[i], sound.entries_[i].soundIndex) << i;
  // Bits 6 and 7 match the last two sound indexes of the list above.
  EXPECT_NE(0u, button->sound_mask_ & (1u << 6));
  EXPECT_NE(0u, button->sound_mask_ & (1u << 7));
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

TEST_F(StateButtonBaseTest, ALabelWhoseTextIsNotLaidOutIsTriedAgainNextUpdate) {
  button->CreatePart(kStatePartLabel);
  auto* label = static_cast<TextObj*>(button->GetDrawObj(kStatePartLabel));
  // Makes the label's width depend on its text, so the label cannot be placed before the text has
  // been laid out.
  ASSERT_GE(label->SetBoolProperty(9, 1), 0);  // adjust_x: the label takes its text's width
  EXPECT_GE(button->SetString(u"Agree"), 0);
  (void)button->SetAdjust(2, 0, 0);
  float laid[2];
  // A negative result means there is no layout yet. If the text is measured at once, the waiting
  // checked below cannot arise, so the test ends here as skipped.
  if (label->GetLayoutSize(laid) >= 0) GTEST_SKIP() << "the text was laid out at once";
  // False is the answer that asks for another try, unlike the true given when there is no text
  // label at all.
  EXPECT_FALSE(button->LayoutLabel());
  auto* hook = static_cast<StateButtonLabelHook*>(button->layouter_object_.get());
  frames->Run(2);
  // The hook may clear its flag only after a successful placing; giving up after a failed try
  // would leave the label unplaced once the text is ready.
  EXPECT_TRUE(hook->dirty()) << "still waiting for the text";
}

}  // namespace
}  // namespace qel::widget
