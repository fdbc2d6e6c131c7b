/*
 * Checks the arithmetic that turns a history of movement samples into a release velocity in units
 * per second, along with its limits and the record that holds the history. A sample is a distance
 * with a time in microseconds. The estimate averages the sample velocities over a window, separate
 * for x and y, that ends at a change of direction or once 134 ms are passed; imposed samples are
 * treated apart. A trigger speed under the flick limit makes the result zero.
 */
#include "framework/widget/classes/scroll_view_base/flick_velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/widget/classes/scroll_view_base/pointer_track_record.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning.h"

namespace qel::widget {
namespace {

MoveSample Move(float dx, float dy, uint64_t dt_us, uint32_t flags = 0) {
  return MoveSample{dx, dy, dt_us, flags};
}

// The samples oldest first, as the scroll view appends them.
// Against a flick limit that lets every case of the table through.
Vector2 Estimate(const std::vector<MoveSample>& samples) {
  // The limit applies to the squared speed, so 100 stands for 10 units per second.
  return EstimateFlickVelocity(samples.data(), static_cast<int32_t>(samples.size()), 100.0f);
}

// A speed squared far above any flick limit the panel scale gives.
constexpr float kFast = 20.0f;

TEST(RefinedReciprocalTest, TwoNewtonStepsComeCloseToTheQuotient) {
  for (float d : {1.0f, 3.0f, 16000.0f, 16667.0f, 134000.0f, 1.5e9f, 0.25f}) {
    SCOPED_TRACE(d);
    const float r = RefinedReciprocal(d);
    // The product is taken in double, so that the check adds no float rounding of its own.
    EXPECT_NEAR(1.0, static_cast<double>(r) * d, 2e-6);
  }
  // Zero and negative input give 0, so the caller gets neither an infinity nor a negative factor.
  EXPECT_EQ(0.0f, RefinedReciprocal(0.0f));
  EXPECT_EQ(0.0f, RefinedReciprocal(-2.0f));
}

TEST(SampleVelocityTest, UnitsPerSecondFromBothHalvesOfTheTime) {
  const Vector2 v = SampleVelocity(Move(10.0f, -5.0f, 16000));
  EXPECT_NEAR(625.0f, v.x, 0.01f);
  EXPECT_NEAR(-312.5f, v.y, 0.01f);
  // A time beyond 32 bits: its high word counts 4294967296 microseconds.
  const Vector2 slow = SampleVelocity(Move(4294.967296f, 0.0f, 1ull << 32));
  // If the high word were dropped, the time would be 0 instead of about 4295 seconds.
  EXPECT_NEAR(1.0f, slow.x, 1e-5f);
}

TEST(EstimateFlickVelocityTest, Table) {
  struct Case {
    const char* name;
    std::vector<MoveSample> samples;
    Vector2 expected;
  };
  // In the direction case, averaging all five x samples would give -125 instead of 625. In the 134
  // ms case the newest three samples take 20 + 20 + 100 = 140 ms; the one that passes the mark
  // still counts, and the oldest, at 6250 per second, is left out. The imposed case averages three
  // times 625 and then adds the imposed sample's 625 again.
  const Case kCases[] = {
      {"no samples", {}, Vector2(0, 0)},
      {"one imposed sample counts as still", {Move(kFast, 0, 16000, kMoveSampleImposed)},
       Vector2(0, 0)},
      {"two samples of 10 in 16 ms average to 625",
       {Move(10, 0, 16000), Move(10, 0, 16000)}, Vector2(625, 0)},
      {"direction change: only the newest three count for x; y has its own window",
       {Move(-kFast, 2, 16000), Move(-kFast, 2, 16000), Move(10, 2, 16000), Move(10, 2, 16000),
        Move(10, 2, 16000)},
       Vector2(625, 125)},
      {"still samples inside the window lower the average",
       {Move(0, 0, 16000), Move(10, 0, 16000), Move(10, 0, 16000)}, Vector2(1250.0f / 3.0f, 0)},
      {"an axis without movement gives 0", {Move(0, 10, 16000), Move(0, 10, 16000)},
       Vector2(0, 625)},
      {"the window ends with the sample that passes 134 ms",
       {Move(100, 0, 16000), Move(10, 0, 100000), Move(10, 0, 20000), Move(10, 0, 20000)},
       Vector2((500 + 500 + 100) / 3.0f, 0)},
      {"the newest imposed sample adds its velocity once more",
       {Move(10, 0, 16000), Move(10, 0, 16000, kMoveSampleImposed), Move(10, 0, 16000)},
       Vector2(625 + 625, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Vector2 v = Estimate(c.samples);
    EXPECT_NEAR(c.expected.x, v.x, 0.05f);
    EXPECT_NEAR(c.expected.y, v.y, 0.05f);
  }
}

TEST(EstimateFlickVelocityTest, TooSlowForTheFlickLimitGivesZero) {
  // B = 2: the limit is 1454.5454 on the squared speed of the trigger.
  const float limit = 2.0f * 727.2727f;
  // The trigger adds the two sample speeds, 625 + 625 = 1250, while the result is their average.
  // Squared, the trigger is 1562500, which lies between the two limits tried here.
  const std::vector<MoveSample> two_of_10 = {Move(10, 0, 16000), Move(10, 0, 16000)};
  // 1250 units per second for the trigger; 1250^2 is below a limit of 1.6e6.
  EXPECT_EQ(0.0f, EstimateFlickVelocity(two_of_10.data(), 2, 1.6e6f).x);
  EXPECT_NEAR(625.0f, EstimateFlickVelocity(two_of_10.data(), 2, 1.5e6f).x, 0.05f);
  // 0.6 units in 16 ms twice: 37.5 + 37.5 = 75 per second, 5625 squared.
  const std::vector<MoveSample> slow = {Move(0.6f, 0, 16000), Move(0.6f, 0, 16000)};
  EXPECT_NEAR(37.5f, EstimateFlickVelocity(slow.data(), 2, limit).x, 0.01f);
  // Here the trigger is 18.75 + 18.75 = 37.5, about 1406 squared, which is under 6000.
  const std::vector<MoveSample> slower = {Move(0.3f, 0, 16000), Move(0.3f, 0, 16000)};
  EXPECT_EQ(0.0f, EstimateFlickVelocity(slower.data(), 2, 6000.0f).x);
}

TEST(ScrollTuningTest, LimitsFollowThePanelScale) {
  const ScrollTuning& t = GetScrollTuning();
  const float b = t.PanelScale();
  // The comparison is exact, so each limit has to equal the plain float product of the scale and
  // its constant.
  EXPECT_EQ(b * 1.2727273f, t.limits[0]);
  EXPECT_EQ(b * 1.2f, t.limits[1]);
  EXPECT_EQ(b * 727.2727f, t.limits[2]);
  EXPECT_EQ(b * 909.0909f, t.limits[3]);
  EXPECT_EQ(t.limits[2], t.limits[4]);
  EXPECT_EQ(&t, &GetScrollTuning());  // built once
}

TEST(PointerTrackRecordTest, TheHistoryKeepsAtMostSevenSamples) {
  PointerTrackRecord record;
  for (int i = 1; i <= 10; ++i) {
    // Adding reports success even when an older sample has to go.
    ASSERT_TRUE(record.AddSample(Move(static_cast<float>(i), 0, 16000)));
  }
  ASSERT_EQ(7, record.samples.Count());
  EXPECT_EQ(4.0f, record.samples[0].dx);  // the oldest three went
  EXPECT_EQ(10.0f, record.samples[6].dx);
  // The storage has room for 10, so the bound of seven is the record's own rule and not the
  // array's.
  EXPECT_EQ(10, record.samples.Capacity());
}

}  // namespace
}  // namespace qel::widget
