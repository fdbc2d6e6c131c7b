/*
 * Checks whom a ScreenListenerList calls, in which order and with which value and id, also when a
 * listener changes the list in the middle of a notification. Recorders write to one log shared
 * within a test, so a single comparison covers both the callers and their order.
 */
#include "updater/gui/screen/screen_listener_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace updater::gui {
namespace {

// Writes its name and the value it heard; runs an action on its first call.
class Recorder : public ScreenListener {
 public:
  Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void OnNotify(ScreenListenerList* list, int32_t value, const qel::ResourceId& id) override {
    // An entry is name, value and id joined by colons: listener "a" hearing value 7 with id 42
    // writes "a:7:42".
    log_->push_back(name_ + ":" + std::to_string(value) + ":" + std::to_string(id.id));
    if (action_) {
      // The action is moved out and cleared before it runs, so it happens once, even if it were to
      // notify the list again.
      auto action = std::move(action_);
      action_ = nullptr;
      action(list);
    }
  }
  std::function<void(ScreenListenerList*)> action_;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(ScreenListenerListTest, NotifiesEveryListenerInListOrderWithValueAndId) {
  std::vector<std::string> log;
  Recorder a("a", &log);
  Recorder b("b", &log);
  ScreenListenerList list;
  list.Append(&a);
  list.Append(&b);
  list.Append(nullptr);  // not listed
  EXPECT_EQ(2u, list.ListenerCount());
  list.Notify(7, qel::ResourceId("", 42));
  EXPECT_EQ((std::vector<std::string>{"a:7:42", "b:7:42"}), log);
}

TEST(ScreenListenerListTest, ChangesDuringANotificationCountFromTheNextOne) {
  struct Case {
    const char* name;
    bool add;  // else remove b
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const std::vector<Case> cases = {
      {"a listener added meanwhile is not called", true, {"a:1:0", "b:1:0"},
       {"a:2:0", "b:2:0", "c:2:0"}},
      {"a listener removed meanwhile is still called", false, {"a:1:0", "b:1:0"}, {"a:2:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Recorder a("a", &log);
    Recorder b("b", &log);
    Recorder late("c", &log);
    ScreenListenerList list;
    list.Append(&a);
    list.Append(&b);
    // The action runs while a is being called, before b has had its turn, so removing b tests a
    // listener that is still waiting in the current round.
    a.action_ = [&](ScreenListenerList* l) {
      if (c.add) {
        l->Append(&late);
      } else {
        EXPECT_TRUE(l->Remove(&b));
      }
    };
    list.Notify(1, qel::ResourceId());
    EXPECT_EQ(c.first, log);
    // Cleared so that the second comparison sees only the calls of the second round.
    log.clear();
    list.Notify(2, qel::ResourceId());
    EXPECT_EQ(c.second, log);
  }
}

TEST(ScreenListenerListTest, RemovingAnUnlistedListenerAnswersFalse) {
  std::vector<std::string> log;
  Recorder a("a", &log);
  ScreenListenerList list;
  EXPECT_FALSE(list.Remove(&a));
}

}  // namespace
}  // namespace updater::gui
