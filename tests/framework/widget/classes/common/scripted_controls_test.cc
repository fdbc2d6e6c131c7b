// Controls driven as a person would: touches from an input script on the
// virtual clock through the whole input path (panels, input manager,
// dispatch, recognizers, the page's camera ray) to the spin's drum, with
// its callbacks recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/num_spin/num_spin.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

class ScriptedControlsTest : public testing::ScriptedPageTest {};

TEST_F(ScriptedControlsTest, AFlungDrumTurnsOnSnapsAndCommitsTheRowAtItsCentre) {
  auto* spin = NewForTest<NumSpin>(page, 0);
  ASSERT_EQ(0, spin->SetSize(Vector4(200.0f, 300.0f, 10.0f, 0.0f)));
  spin->SetActiveOnClick(false);
  ASSERT_EQ(0, spin->SetRange(0, 99, 10, false));
  SpinBasePopup* drum = spin->popup();
  ASSERT_NE(nullptr, drum);
  CallbackRecorder callbacks;
  callbacks.Watch(spin, {kSpinCallbackCommitted, kSpinCallbackMoving, kSpinCallbackSettled});
  RunFrames(3);
  // Screen y grows downwards: the finger goes up by 150 in 80 ms.
  Play("20ms touch front 1:480,350\n"
       "36ms touch front 1:480,330\n"
       "52ms touch front 1:480,300\n"
       "68ms touch front 1:480,260\n"
       "84ms touch front 1:480,210\n"
       "92ms touch front\n");
  float released_at = 0.0f;
  RunUntil(110, [&] { released_at = drum->offset(); });
  EXPECT_EQ(-1, drum->finger()) << "the track ended";
  EXPECT_GT(drum->velocity(), 89.4f) << "a fling";
  std::vector<float> offsets;
  RunUntil(3000, [&] { offsets.push_back(drum->offset()); });
  ASSERT_FALSE(offsets.empty());
  EXPECT_GT(offsets.back(), released_at + 60.0f) << "it turned on after the release";
  EXPECT_FLOAT_EQ(0.0f, std::fmod(offsets.back(), 60.0f)) << "at rest on a row";
  const int32_t expected = 10 + static_cast<int32_t>(std::lround(offsets.back() / 60.0f));
  EXPECT_EQ(expected, spin->value());
  EXPECT_TRUE(spin->settled());
  EXPECT_EQ((std::vector<int32_t>{kSpinCallbackMoving, kSpinCallbackCommitted,
                                  kSpinCallbackSettled}),
            callbacks.ids);
}

TEST_F(ScriptedControlsTest, ATapOpensAnOnClickSpinAndATapOnItsDrumCommitsAndClosesIt) {
  auto* spin = NewForTest<NumSpin>(page, 0);
  ASSERT_EQ(0, spin->SetSize(Vector4(200.0f, 300.0f, 10.0f, 0.0f)));
  ASSERT_EQ(0, spin->SetRange(0, 9, 4, false));
  CallbackRecorder callbacks;
  callbacks.Watch(spin, {kSpinCallbackCommitted});
  RunFrames(3);
  Play("20ms touch front 1:480,272\n60ms touch front\n");
  RunUntil(300, [] {});
  ASSERT_TRUE(spin->active()) << "the tap opened the drum";
  ASSERT_NE(nullptr, spin->popup());
  Play("20ms touch front 1:480,272\n60ms touch front\n");
  RunUntil(300, [] {});
  EXPECT_FALSE(spin->active()) << "the tap on the drum closed it";
  EXPECT_EQ(nullptr, spin->popup());
  EXPECT_EQ(4, spin->value());
  EXPECT_EQ((std::vector<int32_t>{kSpinCallbackCommitted}), callbacks.ids);
}

}  // namespace
}  // namespace qel::widget
