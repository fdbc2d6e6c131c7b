/*
 * Checks the reports that touch reads build from the script's timeline: one at each change, then a
 * repeat every 16667 us while nothing changes. A panel has to be enabled first, and reports begin
 * no earlier than that. Most tests therefore enable, load, wait and read in that order, and
 * compare time stamps with the moment of loading. The last two tests cover refused arguments,
 * recorded settings and arranged faults.
 */
#include "platform/input/tov_touch.h"

#include <vector>

#include "tests/platform/input/input_stand_in_support.h"

namespace platform {
namespace {

class TovTouchTest : public InputStandInTest {
 protected:
  // Makes room for max reports and then cuts the list to the number answered. An error fails the
  // expectation and gives an empty list, so the caller never sees unfilled entries.
  std::vector<TovTouchReport> Read(int32_t panel, int32_t max = 16) {
    std::vector<TovTouchReport> reports(static_cast<size_t>(max));
    const int32_t n = tovTouchReadRawA(panel, reports.data(), max, 1);
    EXPECT_GE(n, 0);
    reports.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return reports;
  }
};

TEST_F(TovTouchTest, ADisabledPanelMakesNoReports) {
  Load("0 touch front 1:100,100\n");
  Wait(50000);
  EXPECT_TRUE(Read(0).empty());
  EXPECT_FALSE(TouchPanelRecord(0).enabled);
}

TEST_F(TovTouchTest, ReportsAtEachChangeAndEveryPeriodInBetween) {
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 1));
  const uint64_t origin = Load("0 touch front 1:100,50\n20ms touch front 1:101,50 2:300,200,77,5\n");
  Wait(45000);
  const std::vector<TovTouchReport> reports = Read(0);
  // At 0, 16.667 ms (repeat), 20 ms (change) and 36.667 ms (repeat).
  ASSERT_EQ(4u, reports.size());
  EXPECT_EQ(origin, reports[0].time_stamp);
  EXPECT_EQ(origin + 16667, reports[1].time_stamp);
  EXPECT_EQ(origin + 20000, reports[2].time_stamp);
  // The period starts again at each change: the repeat comes at 20000 + 16667, not at 2 * 16667 =
  // 33334 as it would without the second line.
  EXPECT_EQ(origin + 36667, reports[3].time_stamp);
  EXPECT_EQ(1u, reports[1].count);
  ASSERT_EQ(2u, reports[3].count);
  // Panel units are twice as fine as screen pixels on the default panel.
  EXPECT_EQ(202, reports[3].touches[0].x);
  EXPECT_EQ(100, reports[3].touches[0].y);
  EXPECT_EQ(2, reports[3].touches[1].id);
  EXPECT_EQ(77, reports[3].touches[1].force);
  EXPECT_EQ(5, reports[3].touches[1].info);
}

TEST_F(TovTouchTest, AReadTakesTheNewestReportsOldestFirst) {
  ASSERT_EQ(0, tovTouchEnablePanelB(1, 1));
  const uint64_t origin = Load("0 touch back\n");
  // Reports fall at 0 to 6 periods, seven in all, and the extra 10 us puts the read just past the
  // last. With room for two, the read gives those at 5 and 6 periods.
  Wait(6 * 16667 + 10);
  const std::vector<TovTouchReport> reports = Read(1, 2);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(origin + 5 * 16667, reports[0].time_stamp);
  EXPECT_EQ(origin + 6 * 16667, reports[1].time_stamp);
  // A panel without fingers still reports, with a count of 0.
  EXPECT_EQ(0u, reports[1].count);
}

TEST_F(TovTouchTest, AnInterruptedStreamIsSilentUntilItsNextChange) {
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 1));
  // The stream goes off at 10 ms, before its first repeat at 16.667 ms, so the report at the
  // origin stays the last one for the next 290 ms.
  const uint64_t origin = Load("0 touch front 1:10,10\n10ms touch front off\n300ms touch front 1:10,10\n");
  Wait(250000);
  std::vector<TovTouchReport> reports = Read(0);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(origin, reports.back().time_stamp);
  // The time is now 310 ms, past the change at 300 ms but short of its repeat at 316.667 ms.
  Wait(60000);
  reports = Read(0);
  EXPECT_EQ(origin + 300000, reports.back().time_stamp);
}

TEST_F(TovTouchTest, EnablingAgainReportsOnlyFromThatMoment) {
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 1));
  Load("0 touch front 1:10,10\n");
  Wait(50000);
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 0));
  // The finger stays down in the script all this time. Enabling again gives one report of it,
  // stamped with the moment of enabling, and nothing from the time before.
  Wait(300000);
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 1));
  const uint64_t enabled = Clock::NowUs();
  const std::vector<TovTouchReport> reports = Read(0);
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(enabled, reports[0].time_stamp);
  EXPECT_EQ(1u, reports[0].count);
}

TEST_F(TovTouchTest, MoreThanEightTouchesMakeAnOverfullReport) {
  ASSERT_EQ(0, tovTouchEnablePanelA(0, 1));
  Load("0 touch front 0:1,1 1:2,2 2:3,3 3:4,4 4:5,5 5:6,6 6:7,7 7:8,8 8:9,9 9:10,10\n");
  const std::vector<TovTouchReport> reports = Read(0);
  ASSERT_EQ(1u, reports.size());
  // The count covers all ten touches, and the entry looked at below is the eighth.
  EXPECT_EQ(10u, reports[0].count);
  EXPECT_EQ(7, reports[0].touches[7].id);
}

TEST_F(TovTouchTest, RefusalsAndRecordedSettings) {
  TovTouchReport report;
  EXPECT_EQ(kTovTouchErrorInvalidPanel, tovTouchReadRawA(2, &report, 1, 0));
  EXPECT_EQ(kTovTouchErrorInvalidArg, tovTouchReadRawA(0, nullptr, 1, 0));
  EXPECT_EQ(kTovTouchErrorInvalidArg, tovTouchSetSamplingState(0, 7, 1));
  EXPECT_EQ(kTovTouchErrorInvalidArg, tovTouchSetRegionA(0, 0));

  // Settings are kept as one bit per number: 3 sets 1 << 3 = 8 in the sampling mask, and the
  // region call below does the same in its own mask.
  ASSERT_EQ(0, tovTouchSetSamplingState(1, 3, 1));
  const TovTouchRegion rect{1, 2, 30, 40};
  ASSERT_EQ(0, tovTouchSetRegionB(1, 3, &rect, 0));
  // Panel 1 is not enabled, so there are no reports, yet the read's mask is recorded.
  EXPECT_EQ(0, tovTouchReadRawA(1, &report, 1, 0x89));
  TouchPanelRecordForTesting record = TouchPanelRecord(1);
  EXPECT_EQ(1u << 3, record.sampling);
  EXPECT_EQ(1u << 3, record.regions_set);
  EXPECT_EQ(30, record.region[3].width);
  EXPECT_EQ(0x89u, record.last_read_mask);
  ASSERT_EQ(0, tovTouchSetRegionA(1, 3));
  // The record was copied earlier, so it has to be fetched again to see the region's bit cleared.
  EXPECT_EQ(0u, TouchPanelRecord(1).regions_set);

  float front = 0, back = 0;
  ASSERT_EQ(0, tovTouchGetPanelValues(&front, &back));
  EXPECT_FLOAT_EQ(17.5f, front);
  TovTouchPanelInfo info;
  ASSERT_EQ(0, tovTouchGetPanelInfo(0, &info));
  // Two panel units to a pixel: the script's x runs from 0 to 959, which makes 1920 units,
  // numbered 0 to 1919.
  EXPECT_EQ(1919, info.active_max_x);
  EXPECT_EQ(1087, info.full_max_y);
}

TEST_F(TovTouchTest, ArrangedFaultsHitTheNthCall) {
  // The second argument is the first call to fail and the last is how many fail in a row: calls 2
  // and 3 answer -5, and call 4 works.
  FailInputCall("tovTouchGetPanelInfo", 2, -5, 2);
  TovTouchPanelInfo info;
  EXPECT_EQ(0, tovTouchGetPanelInfo(0, &info));
  EXPECT_EQ(-5, tovTouchGetPanelInfo(0, &info));
  EXPECT_EQ(-5, tovTouchGetPanelInfo(0, &info));
  EXPECT_EQ(0, tovTouchGetPanelInfo(0, &info));
}

}  // namespace
}  // namespace platform
