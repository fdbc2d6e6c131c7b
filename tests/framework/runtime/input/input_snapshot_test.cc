/*
 * Checks the per-frame key and pointer records by stepping them one frame at a time and comparing
 * the fields with hand-worked values. The key test writes the raw down state into the shared table
 * itself, while the pointer tests let scripted front-panel touches pass through TouchPanel::Update
 * first. UpdatePointers works from what that update published, so the order inside Frame matters:
 * touch update, counter, pointers, hook. The fixture starts its tests from a cleared record and a
 * reset frame counter.
 */
#include "framework/runtime/input/input_snapshot.h"

#include <cstring>
#include <vector>

#include "framework/runtime/time/frame_counter.h"
#include "framework/runtime/input/touch_panel.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

TEST(InputSnapshotTest, AKeyHeldForThreeFrames) {
  KeyTable& table = *InputSnapshot::GetKeyTable();
  KeyRecord& key = table.keys[17];
  struct Frame {
    uint8_t down;
    uint32_t held, released;
    uint8_t stillDown, pressed, releasedFlag;
  };
  // The pressed flag shows only in the first down frame and the released flag only in the first up
  // frame, while stillDown needs a down frame before it. In the fourth row held falls from 3 to 0
  // at once and released starts at 1.
  const Frame frames[] = {{1, 1, 0, 0, 1, 0}, {1, 2, 0, 1, 0, 0}, {1, 3, 0, 1, 0, 0},
                          {0, 0, 1, 0, 0, 1}, {0, 0, 2, 0, 0, 0}};
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(++n);
    key.down = f.down;
    InputSnapshot::UpdateKeys(&table);
    EXPECT_EQ(f.held, key.framesHeld);
    EXPECT_EQ(f.released, key.framesReleased);
    EXPECT_EQ(f.stillDown, key.stillDown);
    EXPECT_EQ(f.pressed, key.pressed);
    EXPECT_EQ(f.releasedFlag, key.released);
  }
  // The record lives in the shared table, so it is cleared before the test ends.
  key = KeyRecord{};
  EXPECT_EQ(InputSnapshot::GetKeyTable(), InputSnapshot::GetKeyRecord());
}

TEST(InputSnapshotTest, ThePointerRecordStartsEmptyWithAOneByOneViewport) {
  PointerRecord record;
  // Filled with a nonzero pattern, so a field that the reset skips cannot pass as zero by chance.
  std::memset(&record, 0x5A, sizeof(record));
  InputSnapshot::ResetPointerRecord(&record);
  EXPECT_EQ(0, record.buttons[2].down);
  EXPECT_EQ(0, record.pointer2.currentX);
  EXPECT_EQ(1, record.viewportWidth);
  EXPECT_EQ(1, record.viewportHeight);
  EXPECT_EQ(1, InputSnapshot::GetPointerRecord()->viewportHeight);
  EXPECT_EQ(InputSnapshot::GetPointerRecord(), InputSnapshot::GetPointerSample());
}

class InputSnapshotPointerTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    ASSERT_EQ(0, TouchPanel::Init(0));
    (void)TouchPanel::SetCallback(kTouchPanelFront, nullptr);
    ASSERT_EQ(0, TouchPanel::Enable(kTouchPanelFront));
    // The first update sees the start of the report stream.
    Wait();
    ASSERT_EQ(0, TouchPanel::Update(nullptr, nullptr, nullptr, nullptr));
    InputSnapshot::ResetPointerRecord(&record_);
    FrameCounter::Reset();
  }
  void TearDown() override {
    (void)TouchPanel::SetCallback(kTouchPanelFront, nullptr);
    (void)TouchPanel::Disable(kTouchPanelFront);
    ScriptedInputTest::TearDown();
  }
  // One frame: the touch update, then the graphics frame's steps under the
  // frame's new counter value.
  void Frame() {
    Wait();
    EXPECT_EQ(0, TouchPanel::Update(nullptr, nullptr, nullptr, nullptr));
    FrameCounter::Increment();
    InputSnapshot::UpdatePointers(&record_);
    InputSnapshot::FrameHook();
  }

  PointerRecord record_;
};

TEST_F(InputSnapshotPointerTest, PointersFollowTheFrontPanelFromFrameFive) {
  Load("0 touch front 1:100,100 2:300,100\n");
  std::vector<uint8_t> down;
  for (int i = 0; i < 6; ++i) {
    Frame();
    down.push_back(record_.buttons[0].down);
  }
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 1, 1}), down);
  EXPECT_EQ(1, record_.buttons[2].down);
  EXPECT_EQ(0, record_.buttons[1].down);
  EXPECT_EQ(100, record_.pointer0.currentX);
  EXPECT_EQ(300, record_.pointer2.currentX);
  EXPECT_EQ(90, record_.pointer2.currentY);  // edge-corrected like every front touch
}

TEST_F(InputSnapshotPointerTest, DeltasStartAtZeroAfterAPauseAndUpCountsOnce) {
  // Eight frames carry the counter past the start-up frames, in which the pointers report nothing.
  for (int i = 0; i < 8; ++i) Frame();
  // The frames below fall at 16.7, 33.3 and 50 ms, so they meet the three script lines one by one.
  Load("0 touch front 1:100,100\n20ms touch front 1:110,104\n40ms touch front\n");
  Frame();  // down at 100,100 (y corrected to 90)
  EXPECT_EQ(1, record_.buttons[0].down);
  EXPECT_EQ(1, record_.buttons[0].pressed);
  EXPECT_EQ(0, record_.pointer0.deltaX);
  Frame();  // moved
  EXPECT_EQ(10, record_.pointer0.deltaX);
  EXPECT_EQ(4, record_.pointer0.deltaY);
  Frame();  // the up event still counts as down
  EXPECT_EQ(1, record_.buttons[0].down);
  EXPECT_EQ(1, record_.buttons[0].stillDown);
  Frame();
  EXPECT_EQ(0, record_.buttons[0].down);
  EXPECT_EQ(1, record_.buttons[0].released);
  // A new touch elsewhere after the pause: no jump on its first frame.
  Load("0 touch front 1:700,300\n");
  Frame();
  EXPECT_EQ(1, record_.buttons[0].pressed);
  EXPECT_EQ(700, record_.pointer0.currentX);
  // The last touch ended at x 110; a delta taken from there would be 590.
  EXPECT_EQ(0, record_.pointer0.deltaX);
  EXPECT_EQ(0, record_.pointer0.deltaY);
}

}  // namespace
}  // namespace qel
