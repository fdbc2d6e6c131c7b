/*
 * Exercises how a widget event packs its kind word, and how the queue orders, removes, resizes and
 * shares such events. The kind word carries the code in its low half with phase and route above
 * it, and removal by mask compares parts of that word or the data word. The closing tests set
 * several posting threads against one popping thread, then run a long random sequence beside two
 * simpler containers.
 */
#include "framework/widget/event/widget_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "framework/runtime/containers/array.h"

#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

TEST(WidgetEventTest, ConstructorsBuildTheKindWord) {
  const WidgetEvent plain;
  EXPECT_EQ(0x110000u, plain.kind);
  EXPECT_EQ(0u, plain.data);
  EXPECT_EQ(nullptr, plain.target);

  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t expected;
  };
  constexpr Case kFromCases[] = {{"routed phase", 0x40000, 0x441080},
                                 {"direct phase", 0x10000, 0x411080}};
  for (const Case& c : kFromCases) {
    SCOPED_TRACE(c.name);
    // The expected words add up from their parts: code 0x1080, phase 0x40000 and 0x400000 for
    // route 4 give 0x441080. From takes no route argument, so the 4 that Route() returns is
    // supplied by From itself.
    const WidgetEvent e = WidgetEvent::From(0x1080, nullptr, c.flags, 7, 1, 2, 3, 4);
    EXPECT_EQ(c.expected, e.kind);
    EXPECT_EQ(4u, e.Route());
    EXPECT_EQ(7u, e.data);
    EXPECT_EQ(4u, e.param[3]);
  }

  // The 0x123 and 0x456 below bit 16 must not leak into the code: 0x100000, 0x10000 and 0x1011
  // combine to 0x111011.
  const WidgetEvent coded(0x1011, 0x100123, 0x10456, 9, 0, 0, 0, 0);
  EXPECT_EQ(0x1011u, coded.Code());
  EXPECT_EQ(0x110000u | 0x1011u, coded.kind) << "low bits of the flags are dropped";
}

TEST(WidgetEventTest, MarkingConsumedSetsTheFourBitField) {
  WidgetEvent e;
  // Bit 27 lies inside the field 0x0F000000, so the mark has to replace the whole field; merely
  // setting its own bit would leave 0x08000000 standing beside it.
  e.kind |= kEventKeep | (1u << 27);
  e.MarkConsumed();
  EXPECT_EQ(0x01000000u, e.kind & 0x0F000000u);
}

TEST(WidgetEventQueueTest, GrowsAndShrinksInStepsOfTen) {
  WidgetEventQueue queue(32);
  EXPECT_EQ(32, queue.Capacity());
  for (int i = 0; i < 33; ++i) ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent()));
  EXPECT_EQ(42, queue.Capacity());
  struct Step {
    int count_after_pop;
    int capacity;
  };
  // Popping down: the capacity drops when the count falls below capacity - 20.
  constexpr Step kSteps[] = {{22, 42}, {21, 32}, {12, 32}, {11, 22}, {2, 22}, {1, 12}, {0, 12}};
  // At capacity 42 the threshold is 22, so 22 events keep it and 21 cut it to 32; the same edge
  // follows at 12 and 11, then at 2 and 1. At capacity 12 the threshold is -8, which no count
  // falls below, so the emptied queue keeps 12.
  for (const Step& s : kSteps) {
    WidgetEvent out;
    while (queue.Count() > s.count_after_pop) ASSERT_EQ(kWidgetOk, queue.Pop(&out));
    EXPECT_EQ(s.capacity, queue.Capacity()) << "at count " << s.count_after_pop;
  }
  WidgetEvent out;
  out.data = 77;
  EXPECT_EQ(kWidgetRefused, queue.Pop(&out));
  EXPECT_EQ(77u, out.data) << "an empty pop leaves out alone";
}

TEST(WidgetEventQueueTest, PostFrontPopsFirst) {
  WidgetEventQueue queue(4);
  for (uint32_t d = 1; d <= 3; ++d) {
    WidgetEvent e;
    e.data = d;
    ASSERT_EQ(kWidgetOk, queue.Post(e));
  }
  WidgetEvent front;
  front.data = 99;
  ASSERT_EQ(kWidgetOk, queue.PostFront(front));
  WidgetEvent out;
  ASSERT_EQ(kWidgetOk, queue.Pop(&out));
  EXPECT_EQ(99u, out.data);
  ASSERT_EQ(kWidgetOk, queue.Pop(&out));
  EXPECT_EQ(1u, out.data);
}

TEST(WidgetEventQueueTest, RemoveMatchingByMask) {
  struct Case {
    const char* name;
    uint32_t mask;
    int32_t result;
    int left;
  };
  // Queue: 0x44 (route 1), 0x44 (route 2, data 5), 0x43 (route 1, data 5).
  constexpr Case kCases[] = {
      {"no test bit matches nothing", 0, kWidgetRefused, 3},
      {"bit 8 alone is no test", 8, kWidgetRefused, 3},
      {"sub-code whatever route and data", kMatchCode, kWidgetOk, 1},
      {"high half: route and phase", kMatchFlags, kWidgetOk, 2},
      {"data", kMatchData, kWidgetOk, 1},
      {"code and data", kMatchCode | kMatchData, kWidgetOk, 2},
  };
  // The pattern has code 0x44, route 1 and data 5. Code alone takes both 0x44 events; the high
  // half takes just the first; data takes the second and third; code with data must agree on both
  // and takes just the second. A mask without a test refuses instead of removing everything.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WidgetEventQueue queue(8);
    ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent(0x44, 0x100000, 0x10000, 0, 0, 0, 0, 0)));
    ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent(0x44, 0x200000, 0x10000, 5, 0, 0, 0, 0)));
    ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent(0x43, 0x200000, 0x10000, 5, 0, 0, 0, 0)));
    const WidgetEvent pattern(0x44, 0x100000, 0x10000, 5, 0, 0, 0, 0);
    EXPECT_EQ(c.result, queue.RemoveMatching(pattern, c.mask));
    EXPECT_EQ(c.left, queue.Count());
  }
}

TEST(WidgetEventQueueTest, ClearFreesTheStorage) {
  WidgetEventQueue queue(32);
  ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent()));
  EXPECT_EQ(kWidgetOk, queue.Clear());
  EXPECT_EQ(0, queue.Count());
  EXPECT_EQ(0, queue.Capacity());
}

TEST(WidgetEventQueueTest, FourThreadsPostWithoutLosingAnEvent) {
  WidgetEventQueue queue(32);
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&queue, t] {
      for (int i = 0; i < kEach; ++i) {
        WidgetEvent e;
        // Each thread owns a range of 500 numbers, thread 2 having 1000 to 1499, so a data word
        // names one post and can index seen.
        e.data = static_cast<uint32_t>(t * kEach + i);
        (void)queue.Post(e);
      }
    });
  }
  std::vector<int> seen(kThreads * kEach, 0);
  int popped = 0;
  WidgetEvent out;
  // Pops run while the threads are still posting, so a refusal means the queue is empty for the
  // moment and the loop tries again. Only this thread touches seen, which therefore needs no lock.
  while (popped < kThreads * kEach) {
    if (queue.Pop(&out) == kWidgetOk) {
      ++seen[out.data];
      ++popped;
    }
  }
  for (std::thread& poster : posters) poster.join();
  for (int count : seen) EXPECT_EQ(1, count);
  EXPECT_EQ(0, queue.Count());
}

// The queue against two models under a long mixed sequence: the order of a
// std::deque, and the capacity of a framework array that is posted to at
// the back or front and erased from the front or where a match is.
TEST(WidgetEventQueueTest, KeepsTheOrderAndTheArraysCapacityUnderMixedUse) {
  std::mt19937 random(29);
  WidgetEventQueue queue(32);
  std::deque<uint32_t> order;
  Array<uint32_t> model;
  ASSERT_TRUE(model.Reserve(32));
  // Numbering starts at 1, which leaves 0 as a data word the queue never holds; a removal on an
  // empty queue uses it and must be refused.
  uint32_t next = 1;
  for (int step = 0; step < 27000; ++step) {
    SCOPED_TRACE(step);
    // Bursts of posts, then long drains, so that the block grows, moves its
    // front back and is given back.
    const int phase = (step / 3000) % 3;
    const uint32_t pick = random() % 100;
    // Posts take 80, 30 or 10 percent of the steps by phase, pops the rest up to 97, and removals
    // the last three. The 27000 steps run through the three phases three times.
    if (pick < (phase == 0 ? 80u : phase == 1 ? 30u : 10u)) {
      WidgetEvent event;
      event.data = next;
      if (pick % 9 == 0) {
        ASSERT_EQ(kWidgetOk, queue.PostFront(event));
        order.push_front(next);
        ASSERT_GE(model.Insert(0, next), 0);
      } else {
        ASSERT_EQ(kWidgetOk, queue.Post(event));
        order.push_back(next);
        ASSERT_TRUE(model.PushBack(next));
      }
      ++next;
    } else if (pick < 97) {
      WidgetEvent out;
      if (order.empty()) {
        ASSERT_EQ(kWidgetRefused, queue.Pop(&out));
      } else {
        ASSERT_EQ(kWidgetOk, queue.Pop(&out));
        ASSERT_EQ(order.front(), out.data);
        order.pop_front();
        (void)model.EraseRange(0, 1);
      }
    } else {
      // Removes the events of one data word, wherever they stand.
      const uint32_t data = order.empty() ? 0 : order[random() % order.size()];
      WidgetEvent pattern;
      pattern.data = data;
      const bool present = std::find(order.begin(), order.end(), data) != order.end();
      EXPECT_EQ(present ? kWidgetOk : kWidgetRefused, queue.RemoveMatching(pattern, kMatchData));
      std::erase(order, data);
      // The index stays put after an erase because the next element has moved into that place.
      for (int32_t i = 0; i < model.Count();) {
        if (model[i] == data) {
          (void)model.EraseRange(i, i + 1);
        } else {
          ++i;
        }
      }
    }
    ASSERT_EQ(static_cast<int32_t>(order.size()), queue.Count());
    ASSERT_EQ(model.Capacity(), queue.Capacity());
  }
}

}  // namespace
}  // namespace qel::widget
