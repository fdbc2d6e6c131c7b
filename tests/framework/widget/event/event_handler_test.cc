/*
 * Checks how an EventHandler turns an event into a callback id and runs the callbacks listed under
 * it. HandleEvent tests the event's category against the accepted mask, derives the id and fires
 * it; the firing walks a CallbackList and may consume the event. A callback removed during a walk
 * is only marked, and it is swept out when the outermost walk of that list ends. Timed callbacks
 * go a longer way: UpdateTimers posts an event to the handler's queue, and the callback runs once
 * that event is popped and handled.
 */
#include "framework/widget/event/event_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/event/function_holders.h"
#include "framework/widget/event/layout_pass.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Records every id raised on it.
struct Recorder {
  std::vector<int32_t> ids;
  // The word carries the recorder's address, so the recorder has to outlive the callbacks that are
  // given it.
  static void Function(int32_t id, EventHandler* handler, WidgetEvent* event, uintptr_t word) {
    reinterpret_cast<Recorder*>(word)->ids.push_back(id);
  }
};

// Every category bit: a handler that takes every event.
constexpr uint32_t kAllCategories = 0xFFF0;

// A handler that listens to every id of a list.
class HandlerTest : public ::testing::Test {
 protected:
  // With a step of one, each UpdateTimers call counts as one whole frame, so delays can be checked
  // to the exact frame. The step is global, which is why TearDown puts it back.
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override { FrameTimer::ResetForTesting(); }

  // Registers an owned callback, so the handler's list deletes it and the test keeps no pointer.
  // The function returns void because ASSERT_EQ leaves it with a plain return.
  void Listen(EventHandler& handler, int32_t id) {
    ASSERT_EQ(kWidgetOk,
              handler.AddCallback(
                  id,
                  NewForTest<EventFunctionCallback>(
                      &Recorder::Function, reinterpret_cast<uintptr_t>(&recorder), kCallbackOwned),
                  0));
  }

  // A fixture member, so it outlives the handlers that the test bodies create.
  Recorder recorder;
};

TEST_F(HandlerTest, DispatchRaisesTheIdOfEachCategoryAndSubCode) {
  struct Case {
    uint32_t code;
    uint32_t phase;
    uint32_t data;
    int32_t id;  // 0: nothing raised
    int32_t result;
  };
  // For the 0x20 and 0x40 codes, phase 0x10000 adds 0x1000 to the id: 0x21 raises 0x10004 in phase
  // 0x40000 and 0x11004 in phase 0x10000. A code without an id does not answer the same in each
  // category: 0x13, 0x27 and 0x46 answer 0, while 0x403 and 0x803 answer -1.
  constexpr Case kCases[] = {
      {0x11, 0x40000, 0, 0x10001, 0},    {0x12, 0x40000, 0, 0x10002, 0},
      {0x13, 0x40000, 0, 0, 0},          {0x21, 0x40000, 0, 0x10004, 0},
      {0x21, 0x10000, 0, 0x11004, 0},    {0x22, 0x40000, 0, 0x10005, 0},
      {0x23, 0x40000, 0, 0x10006, 0},    {0x24, 0x40000, 0, 0x10009, 0},
      {0x25, 0x40000, 0, 0x10007, 0},    {0x26, 0x40000, 0, 0x10008, 0},
      {0x27, 0x40000, 0, 0, 0},          {0x28, 0x10000, 0, 0x1100A, 0},
      {0x41, 0x40000, 0, 0x1000B, 0},    {0x47, 0x10000, 0, 0x11010, 0},
      {0x46, 0x40000, 0, 0, 0},          {0x41, 0x40000, 0x100000, 0, 0},  // rear panel off
      {0x100, 0x40000, 3, 0x10013, 0},   {0x201, 0x40000, 0, 0x10011, 0},
      {0x202, 0x40000, 0, 0x10012, 0},   {0x401, 0x40000, 0, 0x40001, 0},
      {0x402, 0x40000, 0, 0x40002, 0},   {0x403, 0x40000, 0, 0, -1},
      {0x801, 0x40000, 0, 0x40007, 0},   {0x802, 0x40000, 0, 0x40008, 0},
      {0x803, 0x40000, 0, 0, -1},        {0x1001, 0x40000, 0, 0x80001, 0},
      {0x1002, 0x40000, 0, 0x80002, 0},  {0x1003, 0x40000, 0, 0x80004, 0},
      {0x1004, 0x40000, 0, 0x80003, 0},  {0x1005, 0x40000, 0, 0x80005, 0},
      {0x1006, 0x40000, 0, 0x80006, 0},  {0x1007, 0x40000, 0, 0x80007, 0},
      {0x1008, 0x40000, 0, 0x2001B, 0},  {0x1009, 0x40000, 0, 0x2001C, 0},
      {0x2001, 0x40000, 0, 0x100000, 0}, {0x8000, 0x40000, 0, 0x80008, 0},
      {0x30, 0x40000, 0, 0, -1},  // two category bits
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code << " phase 0x" << c.phase);
    // A new handler for each case listens to the expected id alone, so if another id were raised
    // instead, the recorder would stay empty.
    EventHandler handler(kAllCategories);
    if (c.id != 0) Listen(handler, c.id);
    recorder.ids.clear();
    WidgetEvent event(c.code, 0x100000, c.phase, c.data, 0, 0, 0, 0);
    EXPECT_EQ(c.result, handler.HandleEvent(&event));
    if (c.id != 0) {
      EXPECT_EQ(std::vector<int32_t>{c.id}, recorder.ids);
    } else {
      EXPECT_TRUE(recorder.ids.empty());
    }
  }
}

TEST_F(HandlerTest, TheWidgetMaskAcceptsGesturesStateAndCustomEventsOnly) {
  EventHandler handler(kWidgetAcceptedMask);
  struct Case {
    uint32_t code;
    int32_t result;
  };
  // 0x11, 0x21 and 0x401 fall outside the widget mask and are refused before an id is looked for.
  // The accepted codes answer 0 although nothing listens.
  constexpr Case kCases[] = {{0x11, -1}, {0x21, -1},  {0x401, -1},
                             {0x80, 0},  {0x1001, 0}, {0x4000, 0}};
  for (const Case& c : kCases) {
    WidgetEvent event(c.code, 0x100000, 0x40000, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.result, handler.HandleEvent(&event)) << std::hex << c.code;
  }
  // Making the handler focusable adds the focus category to what it accepts, so the 0x401 that was
  // refused above now answers 0.
  handler.SetFocusable(1);
  WidgetEvent focus(0x401, 0x100000, 0x40000, 0, 0, 0, 0, 0);
  EXPECT_EQ(0, handler.HandleEvent(&focus));
  EXPECT_EQ(-1, handler.HandleEvent(nullptr));
  // 0x30 has two category bits and would answer -1 if it were examined, so an answer of 0 shows
  // that the consumed check comes first.
  WidgetEvent consumed(0x30, 0, 0, 0, 0, 0, 0, 0);
  consumed.MarkConsumed();
  EXPECT_EQ(0, handler.HandleEvent(&consumed)) << "a consumed event answers 0 at once";
}

TEST_F(HandlerTest, GestureCodesMapToTheirIds) {
  struct Case {
    uint32_t gesture;
    int32_t id;
  };
  // Up to 25 the ids follow no single formula, and gesture 1 has none. From 26 on the id is
  // 0x20100 plus the gesture less 26: for 255 that is 0x20100 + 229 = 0x201E5.
  constexpr Case kCases[] = {
      {0, 0x20004},  {1, 0},        {2, 0x20005},  {3, 0x20006},  {4, 0x20001},  {5, 0x20002},
      {6, 0x20003},  {7, 0x20007},  {15, 0x2000F}, {16, 0x20013}, {17, 0x20010}, {18, 0x20011},
      {19, 0x20014}, {20, 0x20015}, {21, 0x20016}, {22, 0x2001A}, {23, 0x20017}, {24, 0x20018},
      {25, 0x2001D}, {26, 0x20100}, {27, 0x20101}, {255, 0x201E5}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.id, GestureCallbackId(c.gesture)) << c.gesture;
    EventHandler handler(kWidgetAcceptedMask);
    if (c.id != 0) Listen(handler, c.id);
    recorder.ids.clear();
    // The gesture travels in the data word from bit 8 up, so 4 is passed as 0x400. The event code
    // is 0x80 for all of them.
    WidgetEvent event(0x80, 0x100000, 0x40000, c.gesture << 8, 0, 0, 0, 0);
    EXPECT_EQ(0, handler.HandleEvent(&event));
    EXPECT_EQ(c.id != 0 ? 1u : 0u, recorder.ids.size()) << c.gesture;
  }
}

TEST_F(HandlerTest, PadPressConsumptionDecidesTheDirectionCallback) {
  struct Case {
    const char* name;
    uint32_t phase;
    bool press_listener;
    size_t raised;  // press and direction ids
    bool consumed;
  };
  // A press first raises 0x10001, and only if the event is still open afterwards does the
  // direction callback 0x40005 run. A phase 1 press raises the same press id without the 0x1000
  // that touch codes add. The event ends consumed there too, which is then the work of the
  // direction step.
  constexpr Case kCases[] = {
      {"phase 1 keeps the event: the direction runs", 0x10000, true, 2, true},
      {"phase 4 is consumed by the press callback", 0x40000, true, 1, true},
      {"no press listener: the direction runs", 0x40000, false, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EventHandler handler(kAllCategories);
    if (c.press_listener) Listen(handler, 0x10001);
    Listen(handler, 0x40005);
    recorder.ids.clear();
    WidgetEvent press(0x11, 0x100000, c.phase, 3, 0, 0, 0, 0);
    EXPECT_EQ(0, handler.HandleEvent(&press));
    EXPECT_EQ(c.raised, recorder.ids.size());
    EXPECT_EQ(c.consumed, press.IsConsumed());
  }
}

TEST_F(HandlerTest, KeepAndPhaseOneLeaveTheEventUnconsumed) {
  EventHandler handler(kAllCategories);
  Listen(handler, 0x80001);
  struct Case {
    uint32_t extra;
    bool consumed;
  };
  constexpr Case kCases[] = {{0, true}, {kEventKeep, false}, {kEventPhaseDirect, false}};
  // FireCallback consumes the event once the list has run, unless kind has the keep bit or the
  // phase 1 bit. In the third case phase 1 is set beside phase 0x40000 and still wins.
  for (const Case& c : kCases) {
    WidgetEvent event(0x1001, 0x100000, 0x40000, 0, 0, 0, 0, 0);
    event.kind |= c.extra;
    EXPECT_EQ(0, handler.FireCallback(0x80001, &event));
    EXPECT_EQ(c.consumed, event.IsConsumed()) << std::hex << c.extra;
  }
}

TEST_F(HandlerTest, AnEmptiedListConsumesOnceAndIsDropped) {
  EventHandler handler(kAllCategories);
  Listen(handler, 0x80001);
  // With null in place of a callback, the registered one goes without being named. The list itself
  // stays until the next firing.
  EXPECT_EQ(0, handler.RemoveCallback(0x80001, nullptr));
  EXPECT_NE(nullptr, handler.FindCallbackList(0x80001)) << "the list stays in the map";
  WidgetEvent first(0x1001, 0x100000, 0x40000, 0, 0, 0, 0, 0);
  // The firing finds a list, though an empty one, so it consumes the event and then drops the
  // list. The second firing finds no list and leaves its event open.
  EXPECT_EQ(0, handler.FireCallback(0x80001, &first));
  EXPECT_TRUE(first.IsConsumed());
  EXPECT_EQ(nullptr, handler.FindCallbackList(0x80001));
  WidgetEvent second(0x1001, 0x100000, 0x40000, 0, 0, 0, 0, 0);
  EXPECT_EQ(0, handler.FireCallback(0x80001, &second));
  EXPECT_FALSE(second.IsConsumed());
  EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(HandlerTest, DuplicatesAndRemoval) {
  EventHandler handler(kAllCategories);
  // Made without the owned flag, so the handler only borrows it and must not delete it.
  EventFunctionCallback callback(&Recorder::Function, reinterpret_cast<uintptr_t>(&recorder));
  EXPECT_EQ(0, handler.AddCallback(5, &callback, 0));
  EXPECT_EQ(0, handler.AddCallback(5, &callback, 0)) << "a duplicate is not added";
  EXPECT_EQ(1u, handler.FindCallbackList(5)->count());
  EXPECT_EQ(-1, handler.RemoveCallback(6, &callback)) << "no list";
  EXPECT_EQ(0, handler.RemoveCallbackByFunction(5, &Recorder::Function));
  // The list is still there but no longer holds the function, so the second removal fails just as
  // removal from an id without a list does.
  EXPECT_EQ(-1, handler.RemoveCallbackByFunction(5, &Recorder::Function));
  EXPECT_EQ(0u, handler.FindCallbackList(5)->count());
  // The callback was not owned: the caller still has it, and may add it again.
  EXPECT_EQ(0, handler.AddCallback(5, &callback, 1));
  WidgetEvent event;
  EXPECT_EQ(0, handler.FireCallback(5, &event));
  EXPECT_EQ(std::vector<int32_t>{5}, recorder.ids);
  // The callback was declared after the handler and is destroyed before it, so it has to leave the
  // list first. Otherwise the handler would be left holding a pointer to a dead object.
  EXPECT_EQ(0, handler.RemoveCallback(5, &callback));
}

TEST_F(HandlerTest, ReplacePutsTheNewCallbackFirst) {
  EventHandler handler(kAllCategories);
  std::vector<int> order;
  // Each Tag appends its number to one shared vector, which shows both which callbacks ran and in
  // what sequence.
  struct Tag {
    std::vector<int>* order;
    int n;
    static void Function(int32_t, EventHandler*, WidgetEvent*, uintptr_t word) {
      auto* tag = reinterpret_cast<Tag*>(word);
      tag->order->push_back(tag->n);
    }
  };
  Tag a{&order, 1};
  Tag b{&order, 2};
  Tag c{&order, 3};
  ASSERT_EQ(
      0, handler.AddCallback(9,
                             NewForTest<EventFunctionCallback>(
                                 &Tag::Function, reinterpret_cast<uintptr_t>(&a), kCallbackOwned),
                             0));
  ASSERT_EQ(
      0, handler.AddCallback(9,
                             NewForTest<EventFunctionCallback>(
                                 &Tag::Function, reinterpret_cast<uintptr_t>(&b), kCallbackOwned),
                             0));
  WidgetEvent event;
  (void)handler.FireCallback(9, &event);
  EXPECT_EQ((std::vector<int>{1, 2}), order);
  // A last argument of 1 replaces instead of appending: the two earlier callbacks no longer run,
  // and the next firing gives 3 alone.
  ASSERT_EQ(
      0, handler.AddCallback(9,
                             NewForTest<EventFunctionCallback>(
                                 &Tag::Function, reinterpret_cast<uintptr_t>(&c), kCallbackOwned),
                             1));
  order.clear();
  (void)handler.FireCallback(9, &event);
  EXPECT_EQ((std::vector<int>{3}), order);
}

// Callbacks that act on their own list while it is walked.
struct Reentrant {
  EventHandler* handler = nullptr;
  // The callback that the functions below remove. It has to be set before the first firing.
  EventCallback* self = nullptr;
  EventCallback* other = nullptr;
  int calls = 0;
  // Counts entries into FireAgain, so that only the first one removes and fires again and the
  // recursion ends there.
  int depth = 0;
  // Starts at 99, which no removal here answers, so a callback that never ran cannot pass for one
  // that got 0 or -1.
  int32_t remove_result = 99;

  static void RemoveSelf(int32_t id, EventHandler* handler, WidgetEvent*, uintptr_t word) {
    auto* r = reinterpret_cast<Reentrant*>(word);
    ++r->calls;
    r->remove_result = handler->RemoveCallback(id, r->self);
  }
  static void RemoveAbsent(int32_t id, EventHandler* handler, WidgetEvent*, uintptr_t word) {
    auto* r = reinterpret_cast<Reentrant*>(word);
    // Calls Remove on the list directly, which shows the answer of the list itself while it is
    // being walked.
    r->remove_result = handler->FindCallbackList(id)->Remove(r->other);
  }
  // Removes its own callback and then fires the same id while the outer walk is still standing on
  // that callback. This is the case where freeing too early would hurt.
  static void FireAgain(int32_t id, EventHandler* handler, WidgetEvent* event, uintptr_t word) {
    auto* r = reinterpret_cast<Reentrant*>(word);
    ++r->calls;
    if (r->depth++ == 0) {
      (void)handler->RemoveCallback(id, r->self);
      (void)handler->FireCallback(id, event);
    }
  }
};

TEST_F(HandlerTest, ACallbackThatRemovesItselfStaysMarkedUntilTheWalkEnds) {
  EventHandler handler(kAllCategories);
  Reentrant r;
  r.self = NewForTest<EventFunctionCallback>(&Reentrant::RemoveSelf,
                                             reinterpret_cast<uintptr_t>(&r), kCallbackOwned);
  ASSERT_EQ(0, handler.AddCallback(3, r.self, 0));
  // Registered second, so it is reached only if the walk carries on past the entry that has just
  // removed itself.
  Listen(handler, 3);
  WidgetEvent event;
  // The removal answers 0 at once but only marks the callback, because its function is still
  // running. The sweep after the walk deletes it and leaves the recorder's callback as the only
  // entry.
  EXPECT_EQ(0, handler.FireCallback(3, &event));
  EXPECT_EQ(0, r.remove_result);
  EXPECT_EQ(1, r.calls);
  EXPECT_EQ(1u, recorder.ids.size()) << "the walk went on past the marked entry";
  EXPECT_EQ(1u, handler.FindCallbackList(3)->count()) << "swept after the walk";
}

TEST_F(HandlerTest, RemovingAnAbsentCallbackDuringAWalkIsRefused) {
  EventHandler handler(kAllCategories);
  Reentrant r;
  EventFunctionCallback stranger(&Recorder::Function, 0);
  r.other = &stranger;
  ASSERT_EQ(0, handler.AddCallback(
                   3,
                   NewForTest<EventFunctionCallback>(
                       &Reentrant::RemoveAbsent, reinterpret_cast<uintptr_t>(&r), kCallbackOwned),
                   0));
  WidgetEvent event;
  (void)handler.FireCallback(3, &event);
  EXPECT_EQ(-1, r.remove_result);
  // A mark left on it would matter later: a marked callback answers kWidgetCallbackRemoved instead
  // of calling its function.
  EXPECT_FALSE(stranger.IsRemoved()) << "a callback that is not listed is not marked";
}

TEST_F(HandlerTest, SweepDeletesOnlyOwnedCallbacks) {
  EventFunctionCallback kept(&Recorder::Function, 0);  // outlives the list
  CallbackList list;
  ASSERT_EQ(0, list.Append(&kept));
  ASSERT_EQ(0,
            list.Append(NewForTest<EventFunctionCallback>(&Recorder::Function, 0, kCallbackOwned)));
  // Sets the mark by hand, as a removal during a walk would, so that Sweep can be tested without a
  // firing.
  kept.flags |= kCallbackRemoved;
  EXPECT_EQ(0, list.Sweep());
  EXPECT_EQ(1u, list.count());
  EXPECT_FALSE(list.Contains(&kept));
  EXPECT_FALSE(kept.IsRemoved()) << "a swept callback that is not owned may be added again";
  // This append works because the sweep cleared the mark and took the callback off the list. The
  // next one is refused because the callback is listed again.
  EXPECT_EQ(0, list.Append(&kept));
  EXPECT_EQ(-1, list.Append(&kept));
  EXPECT_EQ(-1, list.Remove(nullptr));
}

TEST_F(HandlerTest, NestedFiringsOfOneIdFreeNothingWhileTheOuterWalkRuns) {
  EventHandler handler(kAllCategories);
  Reentrant r;
  // Were the nested walk to sweep when it ends, it would delete this callback while its function
  // is still on the call stack and the outer walk still points at it.
  r.self = NewForTest<EventFunctionCallback>(&Reentrant::FireAgain, reinterpret_cast<uintptr_t>(&r),
                                             kCallbackOwned);
  ASSERT_EQ(0, handler.AddCallback(4, r.self, 0));
  Listen(handler, 4);
  WidgetEvent event;
  EXPECT_EQ(0, handler.FireCallback(4, &event));
  // Outer call, then the nested firing: the marked self answers without
  // calling, the recorder runs in both walks.
  EXPECT_EQ(1, r.calls);
  // One record comes from the nested walk and one from the outer walk, which goes on to the
  // recorder after the nested firing returns.
  EXPECT_EQ(2u, recorder.ids.size());
  ASSERT_NE(nullptr, handler.FindCallbackList(4));
  EXPECT_EQ(1u, handler.FindCallbackList(4)->count());
}

TEST_F(HandlerTest, MarkedCallbackAnswersRemoved) {
  EventFunctionCallback callback(&Recorder::Function, reinterpret_cast<uintptr_t>(&recorder));
  callback.flags |= kCallbackRemoved;
  WidgetEvent event;
  // No handler is passed, as the mark is checked before the function is called. A callback without
  // a function answers 0 instead, so the two cases can be told apart.
  EXPECT_EQ(kWidgetCallbackRemoved, callback.Invoke(1, nullptr, &event));
  EXPECT_TRUE(recorder.ids.empty());
  EventFunctionCallback empty(nullptr, 0);
  EXPECT_EQ(0, empty.Invoke(1, nullptr, &event));
}

TEST_F(HandlerTest, ACountdownRefusesRegistrationAndFiringButDestroyedEvents) {
  EventHandler handler(kAllCategories);
  // Has to come before the countdown is set, since registration is refused from then on.
  Listen(handler, 0x80002);
  // A handler with a running countdown is on its way to being deleted, so adding, removing and
  // timing callbacks are all refused.
  handler.delete_countdown_ = 2;
  EXPECT_EQ(
      -1, handler.AddCallback(1, NewForTest<EventFunctionCallback>(nullptr, 0, kCallbackOwned), 0));
  EXPECT_EQ(-1, handler.AddTimedCallback(
                    kCallbackOneShot | 1,
                    NewForTest<EventFunctionCallback>(nullptr, 0, kCallbackOwned), 10.0f));
  EXPECT_EQ(-1, handler.RemoveCallback(0x80002, nullptr));
  EXPECT_EQ(-1, handler.RemoveCallbackByFunction(0x80002, nullptr));
  EXPECT_EQ(-1, handler.RemoveTimedCallback(1));
  // Both events are fired at the same id, 0x80002, so it is the event's code that decides: 0x1001
  // is refused and 0x1002 still gets through.
  WidgetEvent init(0x1001, 0x100000, 0x40000, 0, 0, 0, 0, 0);
  EXPECT_EQ(-1, handler.FireCallback(0x80002, &init));
  WidgetEvent destroyed(0x1002, 0x100000, 0x40000, 0, 0, 0, 0, 0);
  EXPECT_EQ(0, handler.FireCallback(0x80002, &destroyed));
  EXPECT_EQ(std::vector<int32_t>{0x80002}, recorder.ids);
}

// Runs the timed callbacks frame by frame, delivering what they post.
int RunTimers(EventHandler& handler, WidgetEventQueue& queue, int frames) {
  int delivered = 0;
  for (int i = 0; i < frames; ++i) {
    // This only posts events. The callbacks run below, when the events are popped and handled.
    handler.UpdateTimers();
    WidgetEvent event;
    // Pop answers 0 as long as it delivers an event. Draining the queue in each frame ties a
    // delivery to the frame that posted it.
    while (queue.Pop(&event) == 0) {
      ++delivered;
      (void)handler.HandleEvent(&event);
    }
  }
  // Counts events, not callback calls, so a timer whose callback has no function still adds one.
  return delivered;
}

TEST_F(HandlerTest, AOneShotTimedCallbackFiresOnceAfterItsDelay) {
  WidgetEventQueue queue(32);
  EventHandler handler(kWidgetAcceptedMask);
  // Timed callbacks are delivered only through this queue. The queue is declared before the
  // handler and so outlives it.
  handler.event_queue_ = &queue;
  // The 0x01000000 bit makes the timer fire once. The repeating test below uses 0x02000000
  // instead.
  constexpr int32_t kId = 0x0100FF01;
  ASSERT_EQ(0, handler.AddTimedCallback(
                   kId,
                   NewForTest<EventFunctionCallback>(
                       &Recorder::Function, reinterpret_cast<uintptr_t>(&recorder), kCallbackOwned),
                   500.0f));
  // At 60 frames a second 500 ms is 500 * 60 / 1000 = 30 frames, so nothing may arrive in the
  // first 29.
  EXPECT_EQ(0, RunTimers(handler, queue, 29));
  EXPECT_TRUE(recorder.ids.empty());
  EXPECT_EQ(1, RunTimers(handler, queue, 1)) << "500 ms is 30 frames";
  EXPECT_EQ(std::vector<int32_t>{kId}, recorder.ids);
  EXPECT_EQ(1u, handler.timed_callbacks_.size());
  EXPECT_EQ(0, RunTimers(handler, queue, 1));
  EXPECT_TRUE(handler.timed_callbacks_.empty()) << "gone one frame after it fired";
  EXPECT_EQ(0, RunTimers(handler, queue, 40));
  // Ending the timer does not unregister the callback. It stays listed under the id until it is
  // removed separately.
  EXPECT_NE(nullptr, handler.FindCallbackList(kId)) << "its callbacks stay registered";
}

TEST_F(HandlerTest, ARepeatingTimedCallbackFiresUntilRemoved) {
  WidgetEventQueue queue(32);
  EventHandler handler(kWidgetAcceptedMask);
  handler.event_queue_ = &queue;
  constexpr int32_t kId = 0x02000000;
  ASSERT_EQ(0, handler.AddTimedCallback(
                   kId,
                   NewForTest<EventFunctionCallback>(
                       &Recorder::Function, reinterpret_cast<uintptr_t>(&recorder), kCallbackOwned),
                   100.0f));
  // 18 frames hold three periods of 6 frames, so the timer starts over after each firing.
  EXPECT_EQ(3, RunTimers(handler, queue, 18)) << "100 ms is 6 frames";
  EXPECT_EQ(0, handler.RemoveTimedCallback(kId));
  EXPECT_EQ(0, RunTimers(handler, queue, 18));
  EXPECT_EQ(3u, recorder.ids.size());
}

TEST_F(HandlerTest, ATimedCallbackThatFindsNoRoomIsRefusedNotLeftWaiting) {
  constexpr int32_t kId = 0x0100FF02;
  // Called outside the fault scopes, so that the callback's own allocation is neither counted nor
  // made to fail.
  const auto made = [&] {
    return NewForTest<EventFunctionCallback>(&Recorder::Function,
                                             reinterpret_cast<uintptr_t>(&recorder),
                                             kCallbackOwned);
  };
  uint64_t requests = 0;
  {
    EventHandler handler(kWidgetAcceptedMask);
    EventCallback* callback = made();
    // A first run in which nothing fails counts the heap requests of one add. The loop below then
    // has one pass for each of them. The count is read before this scope ends.
    ScopedHeapFault count(HeapFaultMode::kCount, 0);
    ASSERT_EQ(0, handler.AddTimedCallback(kId, callback, 100.0f));
    requests = HeapFaultRequests();
  }
  ASSERT_GT(requests, 0u);
  bool refused_for_room = false;
  // Each request the add makes fails in turn: the callback then either
  // fires after its delay, or is refused and is no callback of the id.
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    recorder.ids.clear();
    WidgetEventQueue queue(32);
    EventHandler handler(kWidgetAcceptedMask);
    handler.event_queue_ = &queue;
    EventCallback* callback = made();
    int32_t rc = 0;
    {
      // The inner braces end the fault before the timers run, so only the add itself meets a
      // failing heap.
      ScopedHeapFault fail(HeapFaultMode::kOnce, n);
      rc = handler.AddTimedCallback(kId, callback, 100.0f);
    }
    // An add may succeed although one of its requests failed. It then has to keep its promise and
    // fire once after 100 ms, which is 6 frames.
    if (rc == 0) {
      EXPECT_EQ(1, RunTimers(handler, queue, 6));
      continue;
    }
    refused_for_room = refused_for_room || rc == kWidgetNoMemory;
    const CallbackList* list = handler.FindCallbackList(kId);
    EXPECT_TRUE(list == nullptr || list->count() == 0);
    // 60 frames are ten times the delay, long enough for a timer left behind by a refused add to
    // show itself.
    EXPECT_EQ(0, RunTimers(handler, queue, 60));
    EXPECT_TRUE(recorder.ids.empty());
  }
  // Without this check the test would also pass if no failure ever reached the timer's own
  // request.
  EXPECT_TRUE(refused_for_room) << "the timer's own request answers kWidgetNoMemory";
}

TEST_F(HandlerTest, WithoutAQueueATimedCallbackRaisesNothing) {
  // event_queue_ is left unset on purpose. The local queue is only there because RunTimers needs
  // one to pop from, and it stays empty.
  EventHandler handler(kWidgetAcceptedMask);
  WidgetEventQueue queue(4);
  ASSERT_EQ(0, handler.AddTimedCallback(
                   0x01000000,
                   NewForTest<EventFunctionCallback>(
                       &Recorder::Function, reinterpret_cast<uintptr_t>(&recorder), kCallbackOwned),
                   16.0f));
  // 16 ms is just under one frame, so five frames are well past the delay and the silence is not a
  // matter of waiting.
  EXPECT_EQ(0, RunTimers(handler, queue, 5));
  EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(HandlerTest, AnEntryWithoutTimedBitsDoesNotStopTheWalk) {
  WidgetEventQueue queue(32);
  EventHandler handler(kWidgetAcceptedMask);
  handler.event_queue_ = &queue;
  // Plain id 1 sorts before the one-shot id: once it has ended it rests in
  // the map, and the walk still reaches the entries behind it.
  ASSERT_EQ(0, handler.AddTimedCallback(
                   1, NewForTest<EventFunctionCallback>(nullptr, 0, kCallbackOwned), 16.0f));
  ASSERT_EQ(0, handler.AddTimedCallback(
                   0x01000002,
                   NewForTest<EventFunctionCallback>(
                       &Recorder::Function, reinterpret_cast<uintptr_t>(&recorder), kCallbackOwned),
                   100.0f));
  // One event comes from each entry: id 1 after its 16 ms and the one-shot after 6 frames. Id 1
  // has no function, so the recorder sees only 0x01000002.
  EXPECT_EQ(2, RunTimers(handler, queue, 8));
  EXPECT_EQ(std::vector<int32_t>{0x01000002}, recorder.ids);
  // Without a timed bit the entry is not erased when it ends, unlike the one-shot, which is gone a
  // frame after it fires.
  EXPECT_EQ(1u, handler.timed_callbacks_.count(1));
}

TEST_F(HandlerTest, FunctionHolders) {
  struct Seen {
    int calls = 0;
    uintptr_t word = 0;
  };
  // Static, because a lambda has to capture nothing to become a plain function pointer, and it can
  // still reach a static. It is reset below since it keeps its values if the test runs again.
  static Seen seen;
  seen = Seen();
  SimpleFunctionCallback layouter(
      [](SimpleFunctionCallback*, uintptr_t word, uintptr_t, uintptr_t, uintptr_t) -> int32_t {
        ++seen.calls;
        seen.word = word;
        // The flag is set only while the layouter function runs, so it has to be checked from
        // inside. The check after the call expects it to be cleared.
        EXPECT_EQ(1, LayoutPassFlag::IsSet());
        return 0;
      },
      42);
  layouter.state[0] = layouter.state[1] = 1;
  // All three low bits are set so that the check can tell them apart: running the function clears
  // 0x01 and 0x02 along with both states and keeps 0x04.
  layouter.stateFlags = 0x07;
  RunLayouterFunction(&layouter);
  EXPECT_EQ(1, seen.calls);
  EXPECT_EQ(42u, seen.word);
  EXPECT_EQ(0, layouter.state[0] | layouter.state[1]);
  EXPECT_EQ(0x04, layouter.stateFlags);
  EXPECT_EQ(0, LayoutPassFlag::IsSet());
  SimpleFunctionCallback no_word(nullptr, 0);
  // Without a function this holder answers -1, whereas the empty FunctionCallback at the end
  // answers 0.
  EXPECT_EQ(-1, no_word.Invoke(1));

  FunctionCallback scorer(
      [](FunctionCallback*, uintptr_t, uintptr_t, int32_t id, EventHandler*, WidgetEvent*,
         uintptr_t* w0, uintptr_t*, uintptr_t*, uintptr_t*) -> int32_t {
        *w0 = 123;
        return id + 1;
      },
      7);
  uintptr_t word = 5;
  // The function gets pointers to copies of the words, so its 123 is lost and word stays 5, while
  // its return value, 10 + 1, does come back.
  EXPECT_EQ(11, scorer.Invoke(10, nullptr, nullptr, &word, &word, &word, &word));
  EXPECT_EQ(5u, word) << "the copies are not written back";
  FunctionCallback empty(nullptr, 7);
  EXPECT_EQ(0, empty.Invoke(10, nullptr, nullptr, &word, &word, &word, &word));
}

}  // namespace
}  // namespace qel::widget
