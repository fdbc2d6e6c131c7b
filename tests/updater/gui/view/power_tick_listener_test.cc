#include "updater/gui/view/power_tick_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/heap_fault.h"
#include "framework/runtime/timer/timer_list.h"
#include "platform/processmgr/processmgr_testing.h"

namespace updater::gui {
namespace {

// What the calls of one walk did, and what each may do to the list while
// it is being called.
struct Walk {
  PowerTickListener* listener = nullptr;
  std::string calls;
  // Per call letter: the letter of the call to remove ('\0': none) and
  // the letter of a call to add.
  char remove[8] = {};
  char add[8] = {};
};
Walk* g_walk = nullptr;

void Record(uintptr_t argument) {
  const char letter = static_cast<char>(argument);
  g_walk->calls += letter;
  const int index = letter - 'a';
  if (char victim = g_walk->remove[index]; victim != '\0') {
    g_walk->remove[index] = '\0';
    (void)g_walk->listener->Remove(Record, static_cast<uintptr_t>(victim));
  }
  if (char added = g_walk->add[index]; added != '\0') {
    g_walk->add[index] = '\0';
    g_walk->listener->Add(Record, static_cast<uintptr_t>(added));
  }
}

TEST(PowerTickListenerTest, EveryCallRunsOnceAPassInListOrderWhateverTheCallsDoToTheList) {
  struct Case {
    const char* name;
    const char* removes;  // pairs: call, the call it removes
    const char* adds;     // pairs: call, the call it adds
    const char* first_pass;
    const char* second_pass;
  };
  const Case kCases[] = {
      {"nothing changes", "", "", "abc", "abc"},
      {"a call removes itself", "bb", "", "abc", "ac"},
      {"the last call removes itself", "cc", "", "abc", "ab"},
      {"a call removes the one after it", "bc", "", "ab", "ab"},
      {"a call removes one already called", "ca", "", "abc", "bc"},
      {"a call adds one, which runs in the same pass", "", "ad", "abcd", "abcd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PowerTickListener listener;
    Walk walk;
    walk.listener = &listener;
    for (const char* p = c.removes; p[0] != '\0'; p += 2) walk.remove[p[0] - 'a'] = p[1];
    for (const char* p = c.adds; p[0] != '\0'; p += 2) walk.add[p[0] - 'a'] = p[1];
    g_walk = &walk;
    for (char letter : std::string("abc")) listener.Add(Record, static_cast<uintptr_t>(letter));
    listener.OnUpdate(0, 0);
    EXPECT_EQ(c.first_pass, walk.calls);
    walk.calls.clear();
    listener.OnUpdate(0, 0);
    EXPECT_EQ(c.second_pass, walk.calls);
    EXPECT_EQ(std::string(c.second_pass).size(), listener.Count());
    EXPECT_FALSE(listener.IsIterating());
    g_walk = nullptr;
  }
}

// The list's timer fires on every pass of the timer list, so the unit is
// kept awake once a frame for as long as the call stays.
TEST(PowerTickListenerTest, TheKeepAwakeCallRunsOnEveryPassOfTheTimerList) {
  platform::ResetProcessCountsForTesting();
  qel::TimerList* list = qel::TimerList::Get();
  const uint32_t before = list->GetCount();
  ASSERT_TRUE(AddTickCall(KeepAwakeTick, 0));
  ASSERT_NE(nullptr, GetPowerTickListener());
  EXPECT_EQ(before + 1, list->GetCount());
  for (int pass = 0; pass < 5; ++pass) list->Update();
  EXPECT_EQ(5, platform::ProcessKeepAwakeCount());
  RemoveTickCall(KeepAwakeTick, 0);
  EXPECT_EQ(nullptr, GetPowerTickListener()) << "the listener goes with its last call";
  EXPECT_EQ(before, list->GetCount());
  list->Update();
  EXPECT_EQ(5, platform::ProcessKeepAwakeCount());
}

// A listener that could not be made whole, or put on the timer list, would
// never tick: the call is refused, and the next call tries again.
TEST(PowerTickListenerTest, ACallWhoseListenerFindsNoRoomIsRefusedAndTheNextTriesAgain) {
  qel::TimerList* list = qel::TimerList::Get();
  const uint32_t before = list->GetCount();
  qel::SetHeapFault(qel::HeapFaultPlan{qel::HeapFaultMode::kCount, 0});
  ASSERT_TRUE(AddTickCall(KeepAwakeTick, 0));
  qel::ClearHeapFault();
  RemoveTickCall(KeepAwakeTick, 0);
  const uint64_t requests = qel::HeapFaultRequests();
  ASSERT_GT(requests, 0u) << "the listener's timer and its place on the list";
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE(n);
    qel::SetHeapFault(qel::HeapFaultPlan{qel::HeapFaultMode::kOnce, n});
    const bool added = AddTickCall(KeepAwakeTick, 0);
    qel::ClearHeapFault();
    ASSERT_EQ(1u, qel::HeapFaultFailures());
    EXPECT_FALSE(added);
    EXPECT_EQ(nullptr, GetPowerTickListener());
    EXPECT_EQ(before, list->GetCount());
  }
  ASSERT_TRUE(AddTickCall(KeepAwakeTick, 0));
  EXPECT_EQ(before + 1, list->GetCount());
  RemoveTickCall(KeepAwakeTick, 0);
}

}  // namespace
}  // namespace updater::gui
