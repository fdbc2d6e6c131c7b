/*
 * Checks how a radio box keeps one button on among those at the same depth, and how an optional
 * slider widget follows the selected one. Buttons report each change to their nearest box, which
 * turns the previous button off, remembers the new one and moves or fades the slider over the
 * following frames. The later tests destroy or delete the box, its selection and its slider in
 * different orders, since the box refers to widgets that can go before it does.
 */
#include "framework/widget/classes/radio_box/radio_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/radio_box/radio_box_base_resource.h"
#include "framework/widget/classes/radio_button/radio_button.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::Near;
using testing::SoundRecorder;

// Records which buttons a radio box heard of.
class ListeningBox : public RadioBox {
 public:
  using RadioBox::RadioBox;
  // Records before calling the base, because the base turns the old button off and that button
  // reports in turn, inside this call. Going from A to B therefore logs B and then A; recording
  // afterwards would swap them.
  void OnButtonChanged(RadioButton* button) override {
    heard.push_back(button);
    RadioBox::OnButtonChanged(button);
  }
  std::vector<RadioButton*> heard;
};

class RadioBoxTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    box = NewForTest<ListeningBox>(page, 0);
    (void)box->SetSize(Vector4(400, 300, 0, 0));
    // The two buttons differ in both place and size, so a slider that follows only one of these is
    // caught.
    a = Button(box, Vector4(-100, 50, 0, 0), Vector4(120, 40, 0, 0));
    b = Button(box, Vector4(100, -50, 0, 0), Vector4(160, 60, 0, 0));
  }
  // Takes the parent so that tests can also put a button deeper, in another box or outside any
  // box.
  RadioButton* Button(WidgetBase* parent, const Vector4& position, const Vector4& size) {
    auto* button = NewForTest<RadioButton>(parent, 0);
    (void)button->SetSize(size);
    (void)button->SetPosition(position);
    button->set_frame_time(0.0f);
    return button;
  }
  WidgetBase* AddSlider() {
    // Its 10 x 10 size matches neither button, so a match later proves that the box resized it.
    auto* slider = NewForTest<WidgetBase>(box);
    (void)slider->SetSize(Vector4(10, 10, 0, 0));
    box->SetSlider(slider);
    return slider;
  }
  ListeningBox* box = nullptr;
  RadioButton* a = nullptr;
  RadioButton* b = nullptr;
};

TEST_F(RadioBoxTest, TurningOneOnTurnsTheOtherOffWithoutASound) {
  SoundRecorder sounds;
  sounds.Install(environment.get(), a);
  CallbackRecorder callbacks;
  callbacks.Watch(a, {kStateButtonCallbackChanged});
  a->Activate();
  EXPECT_EQ(a, box->selected());
  b->Activate();
  EXPECT_FALSE(a->checked());
  EXPECT_TRUE(b->checked());
  EXPECT_EQ(b, box->selected());
  (void)frames->Drain();
  // Once for being turned on and once for being turned off by the box: the silent change skips the
  // sound but not the callback.
  EXPECT_EQ(2, callbacks.Count(kStateButtonCallbackChanged));
  EXPECT_EQ((std::vector<int32_t>{kStateButtonSoundCheck}), sounds.played)
      << "the box turns A off silently";
  EXPECT_EQ((std::vector<RadioButton*>{a, b, a}), box->heard);
}

TEST_F(RadioBoxTest, ActivatingAButtonThatIsOnChangesNothing) {
  a->Activate();
  // Forgets the first activation, so whatever is heard below comes from the second one.
  box->heard.clear();
  CallbackRecorder callbacks;
  callbacks.Watch(a, {kStateButtonCallbackChanged});
  a->Activate();
  (void)frames->Drain();
  EXPECT_TRUE(callbacks.ids.empty());
  EXPECT_TRUE(box->heard.empty());
}

// `deep` sits one level further down than `a`, so both can be on at once. The selection is simply
// the button that was turned on last, and a null selection does not prove that all buttons are
// off.
TEST_F(RadioBoxTest, OnlyButtonsAtTheSameDepthAreExclusive) {
  auto* group = NewForTest<WidgetBase>(box);
  RadioButton* deep = Button(group, Vector4(), Vector4(20, 20, 0, 0));
  deep->Activate();
  a->Activate();
  EXPECT_TRUE(deep->checked()) << "another depth stays on";
  EXPECT_TRUE(a->checked());
  EXPECT_EQ(a, box->selected());
  // Turning the older one off clears the selection though A stays on.
  deep->Uncheck();
  EXPECT_EQ(nullptr, box->selected());
  EXPECT_TRUE(a->checked());
}

// The report stops at the inner box, so nested groups do not disturb each other.
TEST_F(RadioBoxTest, OnlyTheNearestBoxIsTold) {
  auto* inner = NewForTest<ListeningBox>(box, 0);
  RadioButton* c = Button(inner, Vector4(), Vector4(20, 20, 0, 0));
  c->Activate();
  EXPECT_EQ((std::vector<RadioButton*>{c}), inner->heard);
  EXPECT_TRUE(box->heard.empty());
  EXPECT_EQ(c, inner->selected());
}

// A second Activate does not toggle the button off; only Uncheck does.
TEST_F(RadioBoxTest, AButtonWithoutABoxCanOnlyBeTurnedOn) {
  RadioButton* loose = Button(page, Vector4(), Vector4(20, 20, 0, 0));
  loose->Activate();
  loose->Activate();
  EXPECT_TRUE(loose->checked());
  loose->Uncheck();
  EXPECT_FALSE(loose->checked());
}

TEST_F(RadioBoxTest, AHiddenSliderJumpsToTheSelectionAndFadesIn) {
  WidgetBase* slider = AddSlider();
  EXPECT_EQ(0.0f, slider->show_ratio_) << "hidden at once when set";
  a->Activate();
  // Checked before any frame runs: a hidden slider takes the button's size and place at once, and
  // only its fade needs frames.
  EXPECT_TRUE(Near(a->GetSize(0), slider->GetSize(0)));
  // The expected w is copied from the slider itself, so only x, y and z are really compared.
  EXPECT_TRUE(Near(Vector4(-100, 50, 0, slider->GetPosition(0).w), slider->GetPosition(0)));
  frames->Run(3);
  EXPECT_GT(slider->show_ratio_, 0.0f);
  EXPECT_LT(slider->show_ratio_, 1.0f);
  frames->Run(4);
  EXPECT_FLOAT_EQ(1.0f, slider->show_ratio_) << "in within 100 ms";
}

TEST_F(RadioBoxTest, AShownSliderGlidesToTheNewSelection) {
  WidgetBase* slider = AddSlider();
  a->Activate();
  // Lets the fade-in finish. The slider has to be showing for the next selection to make it glide
  // and not jump.
  frames->Run(8);
  b->Activate();
  frames->Run(2);
  // Two frames in, x must lie strictly between the buttons at -100 and 100, which neither a jump
  // nor a slider that stays put would pass.
  const Vector4 mid = slider->GetPosition(0);
  EXPECT_GT(mid.x, -100.0f);
  EXPECT_LT(mid.x, 100.0f);
  frames->Run(8);
  EXPECT_NEAR(100.0f, slider->GetPosition(0).x, 1e-3f);
  EXPECT_NEAR(-50.0f, slider->GetPosition(0).y, 1e-3f);
  EXPECT_TRUE(Near(b->GetSize(0), slider->GetSize(0)));
  EXPECT_FLOAT_EQ(1.0f, slider->show_ratio_);
}

TEST_F(RadioBoxTest, UncheckingTheSelectionFadesTheSliderOut) {
  WidgetBase* slider = AddSlider();
  a->Activate();
  frames->Run(8);
  a->Uncheck();
  // The selection is cleared at once, while the slider needs the frames below to fade.
  EXPECT_EQ(nullptr, box->selected());
  frames->Run(8);
  EXPECT_FLOAT_EQ(0.0f, slider->show_ratio_);
}

TEST_F(RadioBoxTest, ASliderSetWhileSelectedStaysHiddenUntilTheNextChange) {
  a->Activate();
  // Added after the activation, unlike in the other tests: SetSlider does not look at the current
  // selection, so only the next change brings the slider in.
  WidgetBase* slider = AddSlider();
  frames->Run(8);
  EXPECT_EQ(0.0f, slider->show_ratio_);
  b->Activate();
  frames->Run(8);
  EXPECT_FLOAT_EQ(1.0f, slider->show_ratio_);
}

TEST_F(RadioBoxTest, DestroyingTheSelectionOrTheSliderLeavesNothingDangling) {
  WidgetBase* slider = AddSlider();
  a->Activate();
  frames->Run(8);
  // Destroying the selected button acts like unchecking it: the selection is cleared and the
  // slider fades out.
  a->Destroy();
  EXPECT_EQ(nullptr, box->selected());
  frames->Run(8);
  EXPECT_FLOAT_EQ(0.0f, slider->show_ratio_);
  b->Activate();
  // Comes straight after an activation, with no frame between, so the slider goes while its move
  // and fade are still due.
  slider->Destroy();
  EXPECT_EQ(nullptr, box->slider()) << "a destroyed slider is forgotten";
  frames->Run(12);  // the freed slider is never touched again
  EXPECT_EQ(b, box->selected());
}

TEST_F(RadioBoxTest, DestroyingTheBoxFirstUnhooksItFromTheSelection) {
  a->Activate();
  // The box hooks one destroy callback on the selected button to learn when it goes. It must take
  // the hook back when it is destroyed first, or the button would later call a box that is gone.
  ASSERT_EQ(1, a->destroy_callbacks_.Count());
  box->Destroy();
  EXPECT_EQ(0, a->destroy_callbacks_.Count());
}

TEST_F(RadioBoxTest, TheRecordFindsTheSliderByName) {
  struct Case {
    const char* name;
    const char* w_slider;
    bool found;
  };
  const Case kCases[] = {
      {"a descendant's name", "marker", true},
      {"a name that matches none", "nothing", false},
      {"no name", nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* radio = NewForTest<RadioBox>(page, 0);
    // Puts the marker two levels below the box, so a search of direct children alone would miss
    // it.
    auto* holder = NewForTest<WidgetBase>(radio);
    auto* marker = NewForTest<WidgetBase>(holder);
    marker->id_ = ResourceId("marker");
    RadioBoxBaseResource record;
    ASSERT_EQ(0, record.BindWidget(radio));
    if (c.w_slider != nullptr) record.w_slider_ = ResourceId(c.w_slider);
    EXPECT_EQ(0, record.Apply());
    EXPECT_EQ(c.found ? marker : nullptr, radio->slider());
    frames->Run();  // the second look finds nothing new
    EXPECT_EQ(c.found ? marker : nullptr, radio->slider());
    // The way back: a fresh record bound to the same box gives the slider's id, or 0 when the box
    // has none.
    RadioBoxBaseResource back;
    ASSERT_EQ(0, back.BindWidget(radio));
    EXPECT_EQ(0, back.IsBound());
    EXPECT_EQ(c.found ? marker->id_.id : 0u, back.w_slider_.id);
    radio->Destroy();
  }
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

TEST_F(RadioBoxTest, ABoxDeletedAfterItsSliderAndSelectionWereDeletedTouchesNeither) {
  WidgetBase* slider = AddSlider();
  // Gives the box both a selection and a slider that is still fading in when the deletions start.
  a->Activate();
  // Deleted deepest first, without Destroy: no destroy callback tells the box.
  delete slider;
  delete a;
  delete box;  // ASan checks that neither freed widget is read
  // There is no value to compare; getting here without a memory error is the result.
  SUCCEED();
}

}  // namespace
}  // namespace qel::widget
