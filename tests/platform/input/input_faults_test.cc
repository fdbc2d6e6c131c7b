// unit.conf fault lines on the input calls, beside the faults the tests
// arrange in code.
#include <functional>
#include <string>

#include "platform/input/tov_bt.h"
#include "platform/input/tov_ctrl.h"
#include "platform/input/tov_motion.h"
#include "platform/input/tov_touch.h"
#include "tests/platform/input/input_stand_in_support.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using InputFaultsTest = InputStandInTest;

// A fault line reads N:CODE, and N counts calls of that name. With 2:0x80340009 the first call
// works, the second answers the code and the third works again, so one line spoils one call.
TEST_F(InputFaultsTest, AUnitLineFailsTheNthCallOfItsName) {
  TovCtrlSample sample{};
  TovTouchPanelInfo info{};
  TovMotionSample motion{};
  TovBtEvent event{};
  struct Case {
    const char* call;
    std::function<int32_t()> run;
    int32_t working;  // what the call answers when it works
  };
  const Case cases[] = {
      {"tovCtrlReadSamplesExtA", [&] { return tovCtrlReadSamplesExtA(0, &sample, 1); }, 1},
      {"tovCtrlSetSamplingModeB", [] { return tovCtrlSetSamplingModeB(kTovCtrlModeAnalog); }, 0},
      {"tovTouchGetPanelInfo", [&] { return tovTouchGetPanelInfo(0, &info); }, 0},
      {"tovMotionQueryC", [&] { return tovMotionQueryC(&motion); }, 0},
      {"tovBtReadEvent", [&] { return tovBtReadEvent(&event, 1); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The unit is built anew in each round and holds a fault line for that round's call alone.
    qrt_test::TempUnit unit(std::string("fault.") + c.call + " = 2:0x80340009\n");
    EXPECT_EQ(c.working, c.run());
    // The literal does not fit a signed 32-bit integer, so it is cast to the negative value that
    // run() answers.
    EXPECT_EQ(static_cast<int32_t>(0x80340009), c.run());
    EXPECT_EQ(c.working, c.run());
  }
}

TEST_F(InputFaultsTest, AFaultArrangedInCodeComesFirstAndANameNoStandInAnswersArrangesNothing) {
  qrt_test::TempUnit unit("fault.tovCtrlReadSamplesExtA = 1:0x80340009\n");
  // Both this fault and the unit's line aim at the first call. The read answers -4, and the next
  // read works, so the unit's fault is not put off to a later call.
  FailInputCall("tovCtrlReadSamplesExtA", 1, -4);
  FailInputCall("tovNoSuchCall", 1, -5);
  FailInputCall(nullptr, 1, -6);
  TovCtrlSample sample{};
  EXPECT_EQ(-4, tovCtrlReadSamplesExtA(0, &sample, 1));
  EXPECT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));

  FailInputCall("tovCtrlReadSamplesExtA", 1, -4);
  // Zero is no valid call number. The request is ignored and does not wipe the fault arranged just
  // before it, which the next read still meets.
  FailInputCall("tovCtrlReadSamplesExtA", 0, -4);
  EXPECT_EQ(-4, tovCtrlReadSamplesExtA(0, &sample, 1))
      << "a shape that arranges nothing keeps what was arranged";
  FailInputCall("tovCtrlReadSamplesExtA", 1, -4, -1);
  // After the clear, the read meets neither the fault asked for above nor the unit's line.
  ClearInputFaults();
  EXPECT_EQ(1, tovCtrlReadSamplesExtA(0, &sample, 1));
}

}  // namespace
}  // namespace platform
