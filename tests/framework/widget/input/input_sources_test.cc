/*
 * Feeds hand-made input records to the pad, touch and remote sources and compares the widget
 * events that arrive in the environment's queue. A source reads the state of a frame from the
 * record, for pad and remote together with the previous state, and posts events with a kind and a
 * data word; touches add parameters. The fixture keeps one pad source and its two states for the
 * length of a test, so a held button and unread events carry over from call to call until a test
 * resets or takes them.
 */
#include "framework/widget/input/input_sources.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/input/touch_event.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::WidgetTest;

struct Posted {
  uint32_t code;
  uint32_t data;
  bool operator==(const Posted&) const = default;
};

class SourcesTest : public WidgetTest {
 protected:
  std::vector<Posted> Take() {
    std::vector<Posted> out;
    WidgetEvent event;
    while (environment.event_queue().Pop(&event) == 0) out.push_back({event.kind, event.data});
    return out;
  }
  // Runs the pad source one frame with these buttons held.
  void Pad(uint32_t buttons) {
    // The shift comes first: were the new buttons stored before it, both states in the record
    // would be equal and no change would show.
    previous_ = current_;
    current_.buttons = buttons;
    InputRecord record{};
    record.padCurrent = &current_;
    record.padPrevious = &previous_;
    pad.Update(&record);
  }

  Environment environment{nullptr, 0, 1};
  PadEventSource pad{&environment};
  PadState current_{};
  PadState previous_{};
};

constexpr uint32_t kPadKind = 0x100000 | 0x10000;

TEST_F(SourcesTest, ButtonCodes) {
  constexpr uint32_t kBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x3};
  constexpr uint32_t kCodes[] = {1, 2, 3, 4, 27, 28, 29, 30, 38, 37, 31, 32, 0, 0};
  constexpr uint32_t kExtra[] = {0, 0, 0, 0, 27, 28, 0, 0, 0, 0, 31, 32, 0, 0};
  for (size_t i = 0; i < std::size(kBits); ++i) {
    EXPECT_EQ(kCodes[i], PadButtonToCode(kBits[i])) << kBits[i];
    EXPECT_EQ(kExtra[i], PadButtonToCodeExtra(kBits[i])) << kBits[i];
  }
}

TEST_F(SourcesTest, PadRepeatsOnThe18thUpdateThenEvery5th) {
  std::vector<int> repeats;
  for (int frame = 1; frame <= 40; ++frame) {
    Pad(0x2);
    for (const Posted& p : Take()) {
      if (frame == 1) {
        EXPECT_EQ((Posted{kPadKind | kPadPress, 2}), p);
      }
      // The flags sit from bit 16 up, so the mask leaves the bare code. After 38 the next repeat
      // would be due on frame 43, beyond the loop.
      if ((p.code & 0xFFFF) == kPadRepeat) repeats.push_back(frame);
    }
  }
  EXPECT_EQ((std::vector<int>{18, 23, 28, 33, 38}), repeats);
  Pad(0);
  EXPECT_EQ((std::vector<Posted>{{kPadKind | kPadRelease, 2}}), Take());
}

TEST_F(SourcesTest, PadPressesAndReleases) {
  struct Case {
    const char* name;
    uint32_t held;
    uint32_t next;
    std::vector<Posted> expected;
  };
  const Case kCases[] = {
      {"direction replaced", 0x1, 0x1 | 0x2, {{kPadKind | kPadRelease, 1}, {kPadKind | kPadPress, 2}}},
      {"button cancelled", 0x10, 0x10 | 0x2, {{kPadKind | kPadCancel, 27}, {kPadKind | kPadPress, 2}}},
      {"two at once hold the lower", 0, 0x6, {{kPadKind | kPadPress, 2}}},
      {"another released ends the hold", 0x2 | 0x8, 0x2, {}},
  };
  for (const Case& c : kCases) {
    // Written by hand so that a case does not start with the button the one before it held. Pad
    // then copies the cleared buttons into the previous state.
    pad.held_button_ = 0;
    current_.buttons = 0;
    if (c.held != 0) Pad(c.held);
    (void)Take();
    Pad(c.next);
    EXPECT_EQ(c.expected, Take()) << c.name;
  }
  // After the other button was released nothing repeats for 0x2.
  for (int i = 0; i < 30; ++i) Pad(0x2);
  // 30 updates are well beyond the 18 that a button still counted as held needs for its first
  // repeat.
  EXPECT_TRUE(Take().empty());
}

TEST_F(SourcesTest, TouchEventsPerPointer) {
  TouchEventSource front(&environment, 0);
  TouchEvent table[8] = {};
  table[0] = {0, 100, 100, 7, kTouchStateDown, -380, 172};
  table[3] = {0, 0, 0, 9, kTouchStateMove, 5, 6};
  table[5] = {0, 0, 0, 0, kTouchStateCancel, 0, 0};
  InputRecord record{};
  record.frontCurrent = table;
  front.Update(&record);
  WidgetEvent e;
  ASSERT_EQ(0, environment.event_queue().Pop(&e));
  EXPECT_EQ(0x200000u | 0x10000u | kPanelDown, e.kind);
  EXPECT_EQ(0xB0000u, e.data);
  EXPECT_EQ(static_cast<uint32_t>(-380), e.param[0]);
  EXPECT_EQ(172u, e.param[1]);
  EXPECT_EQ(7u, e.param[2]) << "the touch id";
  ASSERT_EQ(0, environment.event_queue().Pop(&e));
  EXPECT_EQ(kPanelMove, e.Code());
  EXPECT_EQ(0xB0003u, e.data);
  ASSERT_EQ(0, environment.event_queue().Pop(&e));
  EXPECT_EQ(kPanelCancel, e.Code());
  // 0x09 is bits 0 and 3: the cancelled pointer 5 does not count as active.
  EXPECT_EQ(0x09u, front.active_pointers_);
  TouchEventSource rear(&environment, 1);
  table[0].state = kTouchStateNone;
  table[5].state = kTouchStateNone;
  record.backCurrent = table;
  rear.Update(&record);
  ASSERT_EQ(0, environment.event_queue().Pop(&e));
  EXPECT_EQ(0x1B0003u, e.data) << "panel in bits 20-23";
}

TEST_F(SourcesTest, RemoteCodes) {
  RemoteEventSource remote(&environment);
  struct Case {
    uint32_t button, stage;
    int32_t result;
    uint32_t code;
  };
  constexpr Case kCases[] = {{0x1, 0, 0, 0},  {0x10, 2, 0, 4},  {0x20, 0, 0, 5}, {0x20, 1, 0, 6},
                             {0x20, 2, 0, 7}, {0x40, 1, 0, 9},  {0x40, 3, -1, 0}, {0x80, 0, -1, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.result, remote.Emit(c.button, c.stage)) << c.button << " " << c.stage;
    WidgetEvent e;
    // Nothing is popped for the refused pairs. They come last in the table, so an event posted by
    // one of them would turn up in the list compared at the end.
    if (c.result == 0) {
      ASSERT_EQ(0, environment.event_queue().Pop(&e));
      EXPECT_EQ(c.code, e.data);
      EXPECT_EQ(0x100000u | 0x10000u | 0x100u, e.kind);
    }
  }
  uint32_t cur = 0x20, prev = 0;
  InputRecord record{};
  record.remoteCurrent = &cur;
  record.remotePrevious = &prev;
  remote.Update(&record);
  prev = cur;
  // The record points at cur and prev, so changing them is enough. Button 0x20 is now held on and
  // gives stage 1, code 6; 0x1 is new and gives code 0.
  cur = 0x21;
  remote.Update(&record);
  std::vector<uint32_t> codes;
  WidgetEvent e;
  while (environment.event_queue().Pop(&e) == 0) codes.push_back(e.data);
  EXPECT_EQ((std::vector<uint32_t>{5, 6, 0}), codes);
}

}  // namespace
}  // namespace qel::widget
