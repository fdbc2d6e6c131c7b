/*
 * Checks the order, duplicate rule, removal and capacity of the hook list, and what happens when a
 * hook changes the list during a pass. The list is shared by the whole process, so the fixture
 * resets it around each test. The hooks write their argument to g_calls, and the tests compare
 * that record with the order they expect.
 */
#include "framework/graphics/surface/render_hook_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

std::vector<std::string> g_calls;

void Record(void* argument) { g_calls.push_back(static_cast<const char*>(argument)); }
// The prefix tells the two functions apart when both are listed with the same argument.
void Other(void* argument) {
  g_calls.push_back(std::string("other ") + static_cast<const char*>(argument));
}

char kA[] = "a";
char kB[] = "b";
char kC[] = "c";

class RenderHookListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderHookList::ResetForTesting();
    g_calls.clear();
  }
  void TearDown() override { RenderHookList::ResetForTesting(); }
};

TEST_F(RenderHookListTest, HooksAreCalledInTheOrderTheyWereAdded) {
  RenderHookList::Add(&Record, kB);
  RenderHookList::Add(&Other, kA);
  RenderHookList::Add(&Record, kA);
  RenderHookList::CallAll();
  EXPECT_EQ((std::vector<std::string>{"b", "other a", "a"}), g_calls);
}

TEST_F(RenderHookListTest, APairIsListedOnce) {
  RenderHookList::Add(&Record, kA);
  RenderHookList::Add(&Record, kA);
  // A null function is not listed, so the count stays at 1.
  RenderHookList::Add(nullptr, kA);
  EXPECT_EQ(1u, RenderHookList::Count());
  RenderHookList::CallAll();
  EXPECT_EQ((std::vector<std::string>{"a"}), g_calls);
}

TEST_F(RenderHookListTest, RemovalsTakeThePairOrEveryPairOfTheFunction) {
  RenderHookList::Add(&Record, kA);
  RenderHookList::Add(&Other, kA);
  RenderHookList::Add(&Record, kB);
  RenderHookList::Add(&Record, kC);
  RenderHookList::Remove(&Record, kB);
  RenderHookList::Remove(&Record, kB);  // no longer there
  RenderHookList::Remove(&Other, kC);   // never there
  RenderHookList::CallAll();
  EXPECT_EQ((std::vector<std::string>{"a", "other a", "c"}), g_calls);
  g_calls.clear();
  RenderHookList::RemoveFunction(&Record);
  RenderHookList::CallAll();
  EXPECT_EQ((std::vector<std::string>{"other a"}), g_calls);
}

TEST_F(RenderHookListTest, TheCapacityMovesInStepsOfTen) {
  // Only the addresses matter: 45 different arguments make 45 different pairs, since a repeated
  // pair would not be counted.
  static char arguments[45];
  EXPECT_EQ(0u, RenderHookList::Capacity());
  struct Step {
    uint32_t count;
    uint32_t capacity;
  };
  // Growing: full arrays grow by 10.
  const Step growing[] = {{1, 10}, {10, 10}, {11, 20}, {40, 40}, {41, 50}, {45, 50}};
  uint32_t added = 0;
  for (const Step& step : growing) {
    while (added < step.count) RenderHookList::Add(&Record, &arguments[added++]);
    EXPECT_EQ(step.count, RenderHookList::Count());
    EXPECT_EQ(step.capacity, RenderHookList::Capacity()) << "at " << step.count;
  }
  // Shrinking: a removal that leaves the count more than 20 below the
  // capacity takes 10 off.
  const Step shrinking[] = {{30, 50}, {29, 40}, {20, 40}, {19, 30}, {9, 20}, {0, 20}};
  uint32_t left = 45;
  for (const Step& step : shrinking) {
    while (left > step.count) RenderHookList::Remove(&Record, &arguments[--left]);
    EXPECT_EQ(step.count, RenderHookList::Count());
    EXPECT_EQ(step.capacity, RenderHookList::Capacity()) << "at " << step.count;
  }
}

// A hook that takes itself out and adds another while the pass runs.
void SelfRemoving(void* argument) {
  g_calls.push_back("self");
  // The list goes from self, b to b alone, and with the next line to b, c. The pass moves on to
  // the second slot and finds c there.
  RenderHookList::Remove(&SelfRemoving, argument);
  RenderHookList::Add(&Record, kC);
}

TEST_F(RenderHookListTest, HooksMayChangeTheListWhileItIsCalled) {
  RenderHookList::Add(&SelfRemoving, kA);
  RenderHookList::Add(&Record, kB);
  RenderHookList::CallAll();
  // The removal moved "b" into the slot just called, so this pass skips it;
  // the added hook is reached.
  EXPECT_EQ((std::vector<std::string>{"self", "c"}), g_calls);
  g_calls.clear();
  RenderHookList::CallAll();
  EXPECT_EQ((std::vector<std::string>{"b", "c"}), g_calls);
}

}  // namespace
}  // namespace qel
