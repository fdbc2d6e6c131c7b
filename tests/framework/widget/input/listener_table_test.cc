/*
 * Checks in which order a listener table offers the input, how the answer bits capture channels or
 * remove entries, and how the id map decides whether a listener keeps its channel mask. The test
 * listeners write to a log when they are offered input, and either answer fixed bits or run an
 * action on the table, so the log shows the walk. Removal has two steps: an entry is marked first,
 * and a later sweep drops it with the table's reference. Many checks therefore look at a channel
 * both before and after the sweep.
 */
#include "framework/widget/input/listener_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/listener_id_map.h"

namespace qel::widget {
namespace {

// A listener that logs its key when offered the input and answers bits.
class LoggingListener : public InputListener {
 public:
  LoggingListener(std::vector<int>* log, int key, uint32_t answer)
      : log_(log), key_(key), answer_(answer) {}
  uint32_t Update(const InputRecord*, int32_t) override {
    log_->push_back(key_);
    return answer_;
  }
  // Replaces the base's reset with a plain count and does not call it. A test that wants the
  // base's check of the id has to name InputListener::PrepareFrame, as the last test here does.
  void PrepareFrame() override { ++prepared; }
  int prepared = 0;

 private:
  std::vector<int>* log_;
  int key_;
  uint32_t answer_;
};

class HookTable : public ListenerTable {
 public:
  HookTable() : ListenerTable(0) {}
  int32_t Hook(int32_t channel, uint32_t value) override {
    hooks.push_back(channel);
    return 0;
  }
  std::vector<int> hooks;
};

SharedRef<Listener> Make(std::vector<int>* log, int key, uint32_t answer = 0) {
  return SharedRef<Listener>(
      SharedRef<LoggingListener>::Adopt(NewForTest<LoggingListener>(log, key, answer)));
}

TEST(ListenerTableTest, FindNthSetBit) {
  struct Case {
    uint32_t mask;
    int32_t n;
    int32_t bit;
  };
  constexpr Case kCases[] = {{0b1011, 0, 0}, {0b1011, 1, 1}, {0b1011, 2, 3}, {0b1011, 3, -1},
                             {0, 0, -1},     {0x80000000u, 0, 31}};
  for (const Case& c : kCases) EXPECT_EQ(c.bit, FindNthSetBit(c.mask, c.n)) << c.mask << " " << c.n;
}

TEST(ListenerTableTest, LargerKeysFirstAndRemoveAfterEndsThePass) {
  HookTable table;
  std::vector<int> log;
  // Added as 10, 60, 20, so the logged order cannot come from insertion. 60 runs first, then 20
  // answers RemoveAfter: 10 is marked and not offered the input, and the next pass sweeps it.
  ASSERT_EQ(0, table.Add(2, 10, Make(&log, 10)));
  ASSERT_EQ(0, table.Add(2, 60, Make(&log, 60)));
  ASSERT_EQ(0, table.Add(2, 20, Make(&log, 20, kListenerRemoveAfter)));
  EXPECT_EQ(1u, table.DispatchChannel(nullptr, 2));
  EXPECT_EQ((std::vector<int>{60, 20}), log);
  EXPECT_EQ(3u, table.channel(2).size()) << "marked, not yet swept";
  log.clear();
  (void)table.DispatchChannel(nullptr, 2);
  EXPECT_EQ((std::vector<int>{60, 20}), log);
  EXPECT_EQ(2u, table.channel(2).size()) << "the key-10 listener is gone after the sweep";
}

TEST(ListenerTableTest, CaptureHookAndRemovalBits) {
  HookTable table;
  std::vector<int> log;
  SharedRef<Listener> first = Make(&log, 50, kListenerCapture | kListenerCallHook);
  SharedRef<Listener> second = Make(&log, 40, kListenerCapture);
  ASSERT_EQ(0, table.Add(3, 50, first));
  ASSERT_EQ(0, table.Add(5, 50, first));
  // Both listeners on channel 3 answer with a capture. The larger key is asked first and becomes
  // the owner, and the capture by key 40 after it does not take the channel away.
  ASSERT_EQ(0, table.Add(3, 40, second));
  EXPECT_EQ(2, first->channel_count_);
  (void)table.DispatchChannel(nullptr, 3);
  EXPECT_EQ(first.Get(), table.channel_owner(3).Get());
  EXPECT_EQ(first.Get(), table.channel_owner(5).Get()) << "every channel of its mask";
  EXPECT_EQ(std::vector<int>{3}, table.hooks);

  // Key 30 is walked last on channel 3, so RemoveBefore reaches 50 and 40, and RemoveSelf takes
  // the quitter as well. One pass marks them and the second sweeps them. Channel 5 keeps its
  // entry, since the bits work on the channel being walked.
  SharedRef<Listener> quitter = Make(&log, 30, kListenerRemoveSelf | kListenerRemoveBefore);
  ASSERT_EQ(0, table.Add(3, 30, quitter));
  (void)table.DispatchChannel(nullptr, 3);
  (void)table.DispatchChannel(nullptr, 3);
  EXPECT_TRUE(table.channel(3).empty());
  EXPECT_EQ(1u, table.channel(5).size());
  EXPECT_EQ(nullptr, table.channel_owner(3).Get()) << "the owner left the channel";
}

TEST(ListenerTableTest, AddRemoveFind) {
  HookTable table;
  std::vector<int> log;
  SharedRef<Listener> a = Make(&log, 1);
  a->listener_id_ = 77;
  EXPECT_EQ(-1, table.Add(8, 1, a));
  ASSERT_EQ(0, table.Add(0, 15, a));
  EXPECT_EQ(-1, table.Add(0, 15, Make(&log, 2))) << "a live entry is not replaced";
  EXPECT_EQ(-1, table.Remove(0, 15, 78));
  EXPECT_EQ(a.Get(), table.Find(0, 15, 77).Get());
  EXPECT_EQ(nullptr, table.Find(0, 15, 78).Get());
  EXPECT_EQ(nullptr, table.Find(0, -1, 0).Get());
  // An id of 0 matches whatever listener holds the key, here the one with id 77, where 78 was
  // refused above. The entry is now marked, which is what lets the next Add reuse its key.
  EXPECT_EQ(0, table.Remove(0, 15, 0));
  SharedRef<Listener> b = Make(&log, 2);
  EXPECT_EQ(0, table.Add(0, 15, b)) << "a marked entry is replaced";
  EXPECT_EQ(b.Get(), table.Find(0, 15, 0).Get());
  EXPECT_EQ(0, table.RemoveAllOf(0, 0));
  table.SweepChannel(0);
  EXPECT_TRUE(table.channel(0).empty());
  EXPECT_EQ(-1, b->LeaveChannel(0));
}

TEST(ListenerTableTest, OnlyPendingDispatchSkipsEverythingWithoutPendingChannels) {
  HookTable table;
  std::vector<int> log;
  auto listener = SharedRef<LoggingListener>::Adopt(NewForTest<LoggingListener>(&log, 1, 0));
  ASSERT_EQ(0, table.Add(1, 10, SharedRef<Listener>(listener)));
  table.Dispatch(nullptr, 0);
  EXPECT_EQ(1u, log.size());
  table.Dispatch(nullptr, 1);
  EXPECT_EQ(1u, log.size());
  EXPECT_EQ(0, listener->prepared) << "not even the resets";
  ASSERT_EQ(0, table.Add(4, 10, Make(&log, 4)));
  // The listener on channel 1 is not offered the input again, yet its PrepareFrame runs: once a
  // channel is pending, the reset reaches listeners on the other channels too.
  table.Dispatch(nullptr, 1);
  EXPECT_EQ((std::vector<int>{1, 4}), log) << "only the pending channel";
  EXPECT_EQ(1, listener->prepared);
}

TEST(ListenerIdMapTest, CountsAndBindings) {
  const uintptr_t id = 0x1234560;
  ListenerIdMap::Register(id);
  ListenerIdMap::Register(id);
  EXPECT_EQ(1, ListenerIdMap::UseCount(id));
  {
    std::vector<int> log;
    LoggingListener listener(&log, 0, 0);
    listener.BindListenerId(id);
    // Binding the id a listener already has adds no second use, so the count is the registration
    // plus one. The destructor gives that one back.
    listener.BindListenerId(id);
    EXPECT_EQ(2, ListenerIdMap::UseCount(id));
  }
  EXPECT_EQ(1, ListenerIdMap::UseCount(id));
  ListenerIdMap::Release(id);
  EXPECT_EQ(0, ListenerIdMap::Contains(id));
  ListenerIdMap::AddUse(id);
  ListenerIdMap::AddUse(id);
  ListenerIdMap::Erase(id);
  EXPECT_EQ(0, ListenerIdMap::Contains(id));
}

// A listener that runs an action on the table when offered the input and
// notes when it is destroyed.
class ActingListener : public InputListener {
 public:
  ActingListener(std::vector<std::string>* log, std::string name,
                 std::function<void(ActingListener*)> action = nullptr)
      : log_(log), name_(std::move(name)), action_(std::move(action)) {}
  ~ActingListener() override { log_->push_back("~" + name_); }
  uint32_t Update(const InputRecord*, int32_t) override {
    // The two entries bracket the step. Were the listener destroyed during its own action, its ~
    // entry would come before the done entry.
    log_->push_back(name_);
    if (action_) action_(this);
    log_->push_back(name_ + " done");
    return 0;
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  std::function<void(ActingListener*)> action_;
};

SharedRef<Listener> MakeActing(std::vector<std::string>* log, std::string name,
                               std::function<void(ActingListener*)> action = nullptr) {
  return SharedRef<Listener>(SharedForTest<ActingListener>(log, std::move(name), std::move(action)));
}

TEST(ListenerTableTest, AListenerReplacedWhileItRunsLivesUntilItsStepIsOver) {
  std::vector<std::string> log;  // outlives the table's listeners
  HookTable table;
  ASSERT_EQ(0, table.Add(0, 20, MakeActing(&log, "old", [&](ActingListener*) {
                           // Remove has to come first, since Add refuses a live entry. The new
                           // listener gets the key of the running one and a pass goes on to
                           // smaller keys, so it is not offered the input until the next pass.
                           ASSERT_EQ(0, table.Remove(0, 20, 0));
                           ASSERT_EQ(0, table.Add(0, 20, MakeActing(&log, "new")));
                           log.push_back("replaced");
                         })));
  ASSERT_EQ(0, table.Add(0, 10, MakeActing(&log, "below")));
  (void)table.DispatchChannel(nullptr, 0);
  EXPECT_EQ((std::vector<std::string>{"old", "replaced", "old done", "~old", "below", "below done"}),
            log)
      << "the table held the only reference; it went when the step was over";
  log.clear();
  (void)table.DispatchChannel(nullptr, 0);
  EXPECT_EQ((std::vector<std::string>{"new", "new done", "below", "below done"}), log);
}

TEST(ListenerTableTest, EntriesAddedDuringAPassAreWalkedOnlyBelowTheRunningKey) {
  std::vector<std::string> log;  // outlives the table's listeners
  HookTable table;
  ASSERT_EQ(0, table.Add(3, 30, MakeActing(&log, "30", [&](ActingListener*) {
                           // After 30 the pass looks for the next smaller key, finds the new 25,
                           // then 20 and 10. 40 is behind it, and 5 would have followed but is
                           // removed by the action of 10.
                           ASSERT_EQ(0, table.Add(3, 40, MakeActing(&log, "40")));
                           ASSERT_EQ(0, table.Add(3, 25, MakeActing(&log, "25")));
                           ASSERT_EQ(0, table.Add(3, 5, MakeActing(&log, "5")));
                         })));
  ASSERT_EQ(0, table.Add(3, 20, MakeActing(&log, "20")));
  ASSERT_EQ(0, table.Add(3, 10, MakeActing(&log, "10", [&](ActingListener* self) {
                           // Swept by a pass of its own channel while it runs.
                           ASSERT_EQ(0, table.RemoveAllOf(3, 0));
                           table.SweepChannel(3);
                           EXPECT_EQ(0, self->channel_count_);
                         })));
  (void)table.DispatchChannel(nullptr, 3);
  EXPECT_EQ((std::vector<std::string>{"30", "30 done", "25", "25 done", "20", "20 done", "10",
                                      "10 done", "~5", "~10", "~20", "~25", "~30", "~40"}),
            log)
      << "40 lies above the running key; what the sweep dropped goes when the step is over";
  EXPECT_TRUE(table.channel(3).empty());
}

TEST(ListenerTableTest, ALeftoverIdentityIsAskedAgainWhenTheIdMapChanges) {
  const uintptr_t id = 0x7654320;
  std::vector<int> log;
  LoggingListener listener(&log, 0, 0);
  listener.BindListenerId(id);
  listener.channel_mask_ = 0b101;
  listener.channel_count_ = 2;
  listener.InputListener::PrepareFrame();
  EXPECT_EQ(0b101u, listener.channel_mask_) << "its widget lives";
  ListenerIdMap::Erase(id);
  listener.InputListener::PrepareFrame();
  EXPECT_EQ(0u, listener.channel_mask_) << "its widget is gone";
  EXPECT_EQ(0, listener.channel_count_);

  ListenerIdMap::Register(id);
  listener.channel_mask_ = 1;
  listener.channel_count_ = 1;
  listener.InputListener::PrepareFrame();
  EXPECT_EQ(1u, listener.channel_mask_) << "registered again";
  // No entry of the map changes here, so a check made only on changes of the map would miss this.
  // The new id was not registered, and the mask is cleared.
  listener.listener_id_ = id + 16;
  listener.InputListener::PrepareFrame();
  EXPECT_EQ(0u, listener.channel_mask_) << "an identity set in place is asked too";
  listener.listener_id_ = id;
  ListenerIdMap::Erase(id);
}

}  // namespace
}  // namespace qel::widget
