/*
 * Drives a check box through raised button callbacks and one tap gesture, then compares its
 * checked flag with the state changes and sounds recorded on the way. The fixture makes one box on
 * the page and attaches the sound recorder and the change watcher before a test body runs. Both
 * recorders hand their own address to the hooks they install, so they have to stay in place while
 * the box can still call them. The tests drain the frames before they read the recorded lists.
 */
#include "framework/widget/classes/check_box/check_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::SoundRecorder;

// The new and old state of each state change.
struct Changes {
  void Watch(WidgetBase* widget) {
    (void)widget->AddCallback(kStateButtonCallbackChanged,
                              NewForTest<EventFunctionCallback>(
                                  &Record, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                              0);
  }
  // The first parameter is read as the new state and the second as the old one, so checking an
  // unchecked box adds {1, 0}. The user word is the address given in Watch, which is how a static
  // function reaches the right object.
  static void Record(int32_t, EventHandler*, WidgetEvent* event, uintptr_t self) {
    reinterpret_cast<Changes*>(self)->pairs.push_back(
        {static_cast<int32_t>(event->param[0]), static_cast<int32_t>(event->param[1])});
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
};

class CheckBoxTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The page comes from the base set-up, so the box can only be made after it.
    box = NewForTest<CheckBox>(page, 0);
    sounds.Install(environment.get(), box);
    changes.Watch(box);
  }
  CheckBox* box = nullptr;
  SoundRecorder sounds;
  Changes changes;
};

TEST_F(CheckBoxTest, TwoActivationsReturnToTheFirstState) {
  box->NotifyCallback(kButtonCallbackDecide);
  EXPECT_TRUE(box->checked());
  box->NotifyCallback(kButtonCallbackDecide);
  EXPECT_FALSE(box->checked());
  (void)frames->Drain();
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}}), changes.pairs);
  EXPECT_EQ((std::vector<int32_t>{kStateButtonSoundCheck, kStateButtonSoundUncheck}),
            sounds.played);
}

TEST_F(CheckBoxTest, WithTuckThePressTogglesAndTheTapThatFollowsDoesNot) {
  box->set_tuck(true);
  box->NotifyCallback(kButtonCallbackPress);
  EXPECT_TRUE(box->checked());
  // The press has already checked the box, so this decision must leave it alone; toggling on both
  // would end unchecked with two recorded changes.
  box->NotifyCallback(kButtonCallbackDecide);
  EXPECT_TRUE(box->checked());
  (void)frames->Drain();
  EXPECT_EQ(1u, changes.pairs.size());
}

// Records whether the box was checked while each raised id's handler ran.
struct StateAtCallback {
  void Watch(CheckBox* watched, int32_t id) {
    box = watched;
    (void)box->AddCallback(id,
                           NewForTest<EventFunctionCallback>(&Record, reinterpret_cast<uintptr_t>(this),
                                                     kCallbackOwned),
                           0);
  }
  static void Record(int32_t, EventHandler*, WidgetEvent*, uintptr_t self) {
    auto* me = reinterpret_cast<StateAtCallback*>(self);
    me->seen.push_back(me->box->checked());
  }
  CheckBox* box = nullptr;
  std::vector<bool> seen;
};

TEST_F(CheckBoxTest, TheActivatingCallbackRunsBeforeTheStateChanges) {
  struct Case {
    const char* name;
    bool tuck;
    int32_t id;
  };
  const Case cases[] = {{"on_decide", false, kButtonCallbackDecide},
                        {"on_press with tuck", true, kButtonCallbackPress}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckBox* watched = NewForTest<CheckBox>(page, 0);
    watched->set_tuck(c.tuck);
    StateAtCallback probe;
    probe.Watch(watched, c.id);
    watched->NotifyCallback(c.id);
    // Two rounds tell the order apart: handlers that run before the change see false, then true,
    // while handlers that run after it would see true, then false. The second activation also
    // brings the box back to unchecked.
    watched->NotifyCallback(c.id);
    (void)frames->Drain();
    EXPECT_FALSE(watched->checked());
    EXPECT_EQ((std::vector<bool>{false, true}), probe.seen);
  }
}

TEST_F(CheckBoxTest, ATapGestureDecidesAndToggles) {
  (void)box->SetState(kWidgetStateReady, 0);
  WidgetEvent tap(kEventGesture, kEventPhaseDirect, kEventRouteTarget, 0, 0, 0, 0, 0);
  (void)box->OnGesture(&tap);
  EXPECT_TRUE(box->checked());
  // EXPECT_EQ on character pointers compares addresses, so this asks for the very same string and
  // not just for equal text.
  EXPECT_EQ(kCheckBoxTypeName, box->GetTypeName());
  EXPECT_EQ(1, box->IsKindOf(kStateButtonBaseTypeName));
  // The activation runs as the decision is raised, before its sound.
  EXPECT_EQ((std::vector<int32_t>{kStateButtonSoundCheck, kButtonSoundDecide}), sounds.played);
}

}  // namespace
}  // namespace qel::widget
