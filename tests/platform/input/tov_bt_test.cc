/*
 * Follows remote keys from a script to a registered callback. Once an event is due, PumpInput and
 * then tovThreadQueryD bring it to the callback, which fetches the codes itself with
 * tovBtReadEvent. The virtual clock decides what is due, so the tests wait, pump and query in that
 * order.
 */
#include "platform/input/tov_bt.h"

#include <vector>

#include "tests/platform/input/input_stand_in_support.h"

namespace platform {
namespace {

struct Heard {
  std::vector<uint32_t> codes;
  int32_t notifications = 0;
};

// The last argument is the pointer given when the callback was created, here the fixture's heard_.
// An error answer from the read is negative, so the loop then adds nothing.
int32_t ReadAll(int32_t, int32_t, int32_t, void* common) {
  auto* heard = static_cast<Heard*>(common);
  ++heard->notifications;
  TovBtEvent events[4];
  const int32_t n = tovBtReadEvent(events, 4);
  for (int32_t i = 0; i < n; ++i) heard->codes.push_back(events[i].code);
  return 0;
}

class TovBtTest : public InputStandInTest {
 protected:
  void TearDown() override {
    // The callback holds a pointer to heard_, so it goes before the fixture does. An id of 0 means
    // that the test created none.
    if (id_ > 0) (void)tovThreadDeleteCallback(id_);
    InputStandInTest::TearDown();
  }
  int32_t id_ = 0;
  Heard heard_;
};

TEST_F(TovBtTest, DueEventsReachTheRegisteredCallbackOnItsThread) {
  id_ = tovThreadCreateCallback("TovTestBt", 0, ReadAll, &heard_);
  ASSERT_GT(id_, 0);
  ASSERT_EQ(0, tovBtRegisterCallback(id_, 0x2000, 0x1000, 0));
  uint32_t a = 0, b = 0;
  EXPECT_EQ(id_, BtCallbackForTesting(&a, &b));
  EXPECT_EQ(0x2000u, a);
  EXPECT_EQ(0x1000u, b);
  Load("10ms remote press play\n30ms remote release play\n");
  // 15 ms lies between the press at 10 ms and the release at 30 ms; the later wait brings the time
  // to 35 ms.
  Wait(15000);
  PumpInput();
  EXPECT_EQ(1, tovThreadQueryD());
  EXPECT_EQ(std::vector<uint32_t>{kTovBtKeyPlay}, heard_.codes);
  Wait(20000);
  PumpInput();
  EXPECT_EQ(1, tovThreadQueryD());
  EXPECT_EQ((std::vector<uint32_t>{kTovBtKeyPlay, kTovBtKeyPlay | kTovBtKeyReleased}),
            heard_.codes);
  EXPECT_EQ(0, tovThreadQueryD());
}

TEST_F(TovBtTest, EventsWithoutAListenerAreDropped) {
  Load("0 remote tap stop\n");
  id_ = tovThreadCreateCallback("TovTestBt", 0, ReadAll, &heard_);
  ASSERT_EQ(0, tovBtRegisterCallback(id_, 0, 0, 0));
  // The tap was due at the moment of loading, before anything was registered. It causes no
  // notification and cannot be read afterwards.
  PumpInput();
  EXPECT_EQ(0, tovThreadQueryD());
  TovBtEvent event;
  EXPECT_EQ(0, tovBtReadEvent(&event, 1));
}

TEST_F(TovBtTest, RegistrationRules) {
  EXPECT_EQ(kTovBtErrorNotRegistered, tovBtUnregisterCallback());
  EXPECT_EQ(kTovBtErrorInvalidArg, tovBtRegisterCallback(0, 0, 0, 0));
  // The id is not looked up here: 5 was never created in this test and is still taken, while 0 is
  // refused. A second registration fails until the first is undone.
  ASSERT_EQ(0, tovBtRegisterCallback(5, 0, 0, 0));
  EXPECT_EQ(kTovBtErrorAlreadyRegistered, tovBtRegisterCallback(6, 0, 0, 0));
  EXPECT_EQ(0, tovBtUnregisterCallback());
  EXPECT_EQ(0, BtCallbackForTesting());
  TovBtEvent event;
  EXPECT_EQ(kTovBtErrorInvalidArg, tovBtReadEvent(&event, 0));
}

}  // namespace
}  // namespace platform
