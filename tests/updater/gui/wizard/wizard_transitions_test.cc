/*
 * Pins the wizard's transition lookups to a table of expected values, and the growth and shrink
 * steps of its screen stack. One test walks the table and asks each lookup about the same kind, a
 * second probes record sharing and the ends of the kind range, and the last drives a stack up and
 * down.
 */
#include "updater/gui/wizard/wizard_transitions.h"

#include <gtest/gtest.h>

#include "updater/gui/wizard/wizard.h"

namespace updater::gui {
namespace {

struct KindCase {
  int32_t kind;
  float duration;
  qel::Vector4 incoming;
  qel::Vector4 outgoing;
  float incoming_turn;
  float outgoing_turn;
  // Outgoing comes first here, unlike the pairs above: kind 2's row ends in 1, -1, so its outgoing
  // alignment is 1.
  int32_t outgoing_align;
  int32_t incoming_align;
};

constexpr float kPi = 3.14159265f;

const KindCase kKinds[] = {
    {0, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f, 0.0f, -1, -1},
    {1, 400.0f, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f, 0.0f, -1, -1},
    {2, 400.0f, {440, 0, 200, 0}, {-60, 0, 0, 0}, kPi / 20, kPi / 4, 1, -1},
    {3, 400.0f, {-60, 0, 0, 0}, {440, 0, 200, 0}, kPi / 4, kPi / 20, -1, 1},
    {4, 400.0f, {-960, 0, 0, 0}, {960, 0, 0, 0}, 0.0f, 0.0f, -1, -1},
    {5, 400.0f, {960, 0, 0, 0}, {-960, 0, 0, 0}, 0.0f, 0.0f, -1, -1},
    {6, 400.0f, {0, 0, 400, 0}, {0, 0, -400, 0}, 0.0f, 0.0f, -1, -1},
    {7, 400.0f, {0, 0, -400, 0}, {0, 0, 400, 0}, 0.0f, 0.0f, -1, -1},
};

TEST(WizardTransitionsTest, EveryKindHasItsOffsetsTurnsDurationAndAlignment) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.kind);
    const WizardTransitionRecord* record = GetWizardTransition(c.kind);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(c.duration, WizardTransitionDuration(c.kind));
    for (int axis = 0; axis < 3; ++axis) {
      // Indexing from x relies on the vector's floats lying side by side; the fourth component is
      // not compared.
      EXPECT_EQ((&c.incoming.x)[axis], (&record->incomingOffset.x)[axis]) << axis;
      EXPECT_EQ((&c.outgoing.x)[axis], (&record->outgoingOffset.x)[axis]) << axis;
    }
    EXPECT_FLOAT_EQ(c.incoming_turn, record->incomingTurn);
    EXPECT_FLOAT_EQ(c.outgoing_turn, record->outgoingTurn);
    EXPECT_EQ(c.outgoing_align, WizardOutgoingAlignX(c.kind));
    EXPECT_EQ(c.incoming_align, WizardIncomingAlignX(c.kind));
    EXPECT_EQ(c.kind == 3, WizardTargetsHalfWidth(c.kind));
  }
}

TEST(WizardTransitionsTest, KindsZeroAndOneShareOneRecordAndOthersHaveNone) {
  // The durations still differ (0 and 400), so they cannot come from the shared record alone.
  EXPECT_EQ(GetWizardTransition(0), GetWizardTransition(1));
  EXPECT_NE(GetWizardTransition(1), GetWizardTransition(2));
  EXPECT_EQ(nullptr, GetWizardTransition(-1));
  EXPECT_EQ(nullptr, GetWizardTransition(8));
}

TEST(ScreenStackTest, GrowsByTenAndShrinksByTenWhenMoreThanTwentyAreFree) {
  ScreenStack stack;
  EXPECT_EQ(nullptr, stack.Top());
  EXPECT_EQ(nullptr, stack.Pop());
  std::vector<Screen*> screens(35);
  // Made-up, non-null addresses: the stack may store and return them but must not dereference
  // them.
  for (size_t i = 0; i < screens.size(); ++i) screens[i] = reinterpret_cast<Screen*>(i * 16 + 16);
  struct Step {
    uint32_t count;
    uint32_t capacity;
  };
  for (size_t i = 0; i < 31; ++i) stack.Push(screens[i]);
  EXPECT_EQ(31u, stack.Count());
  EXPECT_EQ(40u, stack.Capacity());
  EXPECT_EQ(screens[30], stack.Top());
  // At 20 of 40 exactly 20 are free, so nothing changes; at 19 there are 21 free and capacity
  // drops to 30.
  const std::vector<Step> pops = {{30, 40}, {20, 40}, {19, 30}, {10, 30}, {9, 20}, {0, 20}};
  for (const Step& step : pops) {
    SCOPED_TRACE(step.count);
    while (stack.Count() > step.count) (void)stack.Pop();
    EXPECT_EQ(step.capacity, stack.Capacity());
  }
  EXPECT_EQ(nullptr, stack.Pop());
}

}  // namespace
}  // namespace updater::gui
