/*
 * Checks how align, origin, parent-held size and orientation settings turn into a widget's
 * offsets, size and position. Calls without a timer mostly act at once, while calls with one set a
 * target that the frames run afterwards lead to. The offset getters take 0 for the present value
 * and 1 for that target. The fixture's page is the parent of its widget, so sizes and orientations
 * set on the page are then looked for on the widget.
 */
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

// Counts how often its widget resizes its draw objects.
class CountingWidget : public WidgetBase {
 public:
  using WidgetBase::WidgetBase;
  void ResizeDrawObjs() override { ++resizes; }
  int resizes = 0;
};

using LayoutTest = testing::PageTest;

TEST_F(LayoutTest, OffsetModesPerAxis) {
  struct Case {
    uint32_t x, y, z;
    Vector4 current;
    Vector4 expected;
  };
  const Vector4 size(100, 40, 8, 0);
  // Per axis, mode 1 gives plus half the size, mode 2 minus half, and 3 and above keep the current
  // value. For 100 by 40, modes 1 and 2 give 50 and -20. The fourth component comes from the
  // current vector, except that three zero modes give the zero vector.
  const Case kCases[] = {
      {0, 0, 0, Vector4(9, 9, 9, 1), Vector4()},
      {1, 2, 0, Vector4(9, 9, 9, 1), Vector4(50, -20, 0, 1)},
      {3, 4, 5, Vector4(9, 8, 7, 1), Vector4(9, 8, 7, 1)},
      {2, 1, 1, Vector4(), Vector4(-50, 20, 4, 0)},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(Near(c.expected, widget->ComputeAlignOffset(size, c.current, c.x, c.y, c.z)));
    EXPECT_TRUE(Near(c.expected, widget->ComputeOriginOffset(size, c.current, c.x, c.y, c.z)));
  }
  page->origin_offset_ = Vector4(3, 6, 9, 0);
  EXPECT_TRUE(Near(Vector4(), page->ComputeAnchorOffset(size, Vector4(1, 1, 1, 0), 4, 4, 4)));
  // Mode 4 takes the page's own origin offset, so x is 3, while mode 1 gives y half of 40. The
  // call above, with 4 on all three axes, answers the zero vector.
  EXPECT_TRUE(Near(Vector4(3, 20, 0, 0), page->ComputeAnchorOffset(size, Vector4(), 4, 1, 0)));
  EXPECT_TRUE(
      Near(Vector4(1, 1, 0, 0), page->ComputeAnchorOffset(size, Vector4(1, 1, 1, 0), 5, 3, 0)));
}

TEST_F(LayoutTest, AlignKeepsTheVisiblePosition) {
  ASSERT_EQ(0, widget->SetSize(Vector4(100, 40, 0, 0)));
  ASSERT_EQ(0, widget->SetPosition(Vector4(7, 7, 0, 1)));
  ASSERT_EQ(0, widget->SetAlign(1, 2, 0));
  EXPECT_TRUE(Near(Vector4(50, -20, 0, 0), widget->align_offset_));
  EXPECT_TRUE(Near(Vector4(7, 7, 0, 1), widget->GetPosition(0)));
  ASSERT_EQ(0, widget->SetAlign(0, 0, 0));
  EXPECT_TRUE(Near(Vector4(), widget->align_offset_));
  ASSERT_EQ(0, widget->SetAlignOffset(Vector4(4, 4, 0, 0)));
  // An offset set directly switches the axis to mode 3. Under mode 1 the resize below would have
  // recomputed it as 10 / 2 = 5.
  EXPECT_EQ(3u, widget->AlignMode(0));
  ASSERT_EQ(0, widget->SetSize(Vector4(10, 10, 0, 0)));
  EXPECT_TRUE(Near(Vector4(4, 4, 0, 0), widget->align_offset_))
      << "a custom offset survives a resize";
  EXPECT_TRUE(Near(Vector4(7, 7, 0, 1), widget->GetPosition(0)));
}

TEST_F(LayoutTest, AnimatedAlignHeadsForTheEndSize) {
  ASSERT_EQ(0, widget->SetSize(Vector4(100, 40, 0, 0)));
  ASSERT_EQ(0, widget->SetAlign(1, 1, 0, MakeTimer(100)));
  EXPECT_TRUE(Near(Vector4(50, 20, 0, 0), widget->GetAlignOffset(1)));
  ASSERT_EQ(0, widget->SetSize(Vector4(10, 10, 0, 0), MakeTimer(100)));
  EXPECT_TRUE(Near(Vector4(5, 5, 0, 0), widget->GetAlignOffset(1)))
      << "computed for the size ahead";
  EXPECT_TRUE(Near(Vector4(), widget->GetAlignOffset(0)));
  // 12 frames are 200 ms, enough for both 100 ms timers. Until then the present offset starts from
  // zero although the target is already 5, 5.
  frames->Run(12);
  EXPECT_TRUE(Near(Vector4(5, 5, 0, 0), widget->align_offset_));
}

TEST_F(LayoutTest, OriginOffsetsAndTheirAnimation) {
  ASSERT_EQ(0, widget->SetSize(Vector4(20, 10, 0, 0)));
  ASSERT_EQ(0, widget->SetOrigin(1, 1, 0));
  EXPECT_TRUE(Near(Vector4(10, 5, 0, 0), widget->origin_offset_));
  // z starts at 9 so that the 0 expected below shows GetOrigin wrote it.
  uint32_t x = 0, y = 0, z = 9;
  EXPECT_EQ(0u, widget->GetOrigin(&x, &y, &z));  // the z mode
  EXPECT_EQ(1u, x);
  EXPECT_EQ(0u, z);
  ASSERT_EQ(0, widget->SetSize(Vector4(40, 10, 0, 0)));
  EXPECT_TRUE(Near(Vector4(20, 5, 0, 0), widget->origin_offset_)) << "the origin follows the size";
  ASSERT_EQ(0, widget->SetOrigin(2, 2, 0, MakeTimer(100)));
  EXPECT_TRUE(Near(Vector4(-20, -5, 0, 0), widget->GetOriginOffset(1)));
  frames->Run(7);
  EXPECT_TRUE(Near(Vector4(-20, -5, 0, 0), widget->origin_offset_));
}

TEST_F(LayoutTest, AdjustedSizesFollowTheParent) {
  ASSERT_EQ(0, page->SetSize(Vector4(300, 200, 0, 0)));
  ASSERT_EQ(0, widget->SetAdjust(1, 0, 0));
  ASSERT_EQ(0, widget->SetSize(Vector4(50, 60, 0, 0)));
  EXPECT_TRUE(Near(Vector4(0, 60, 0, 0), widget->size_)) << "a size the parent holds is not set";
  // The width held by the parent is filled in by the frame's update: 50 was ignored and 300 comes
  // from the page, while the free axis took its 60 at once.
  frames->Run(1);
  EXPECT_TRUE(Near(Vector4(300, 60, 0, 0), widget->size_));
  ASSERT_EQ(0, widget->SetSize(Vector4(50, 70, 0, 0)));
  frames->Run(1);
  EXPECT_TRUE(Near(Vector4(300, 70, 0, 0), widget->size_));
}

TEST_F(LayoutTest, LayoutRecordResizesOnlyOnChange) {
  auto* counting = NewForTest<CountingWidget>(page);
  LayoutRecordData data;
  EXPECT_EQ(-1, counting->UpdateLayoutRecordData(data)) << "no record yet";
  LayoutRecord* record = counting->EnsureLayoutRecord();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(1u, record->refCount);
  EXPECT_EQ(1, counting->resizes);
  // Matches the count in the record, so that nothing in data differs from it. Creating the record
  // has already caused the first resize.
  data.refCount = 1;
  EXPECT_EQ(0, counting->SetLayoutRecordData(data));
  EXPECT_EQ(1, counting->resizes) << "equal data: no resize";
  data.values[2] = 2.5f;
  data.word = 99;
  EXPECT_EQ(0, counting->SetLayoutRecordData(data));
  EXPECT_EQ(2, counting->resizes);
  EXPECT_EQ(2.5f, record->values[2]);
  EXPECT_EQ(0u, record->word) << "the second word stays";
  // Shared between two widgets by its count.
  auto* other = NewForTest<CountingWidget>(page);
  other->SetLayoutRecord(record);
  EXPECT_EQ(2u, record->refCount);
  // Deleting a widget gives its share of the record back. The default record's count stays 0, so
  // it is not the one being shared here.
  delete other;
  EXPECT_EQ(1u, record->refCount);
  EXPECT_EQ(0u, DefaultLayoutRecord().refCount);
}

TEST_F(LayoutTest, ApplyingAnOrientationAtOnce) {
  const OrientationRecord positions[] = {{9, 1, 2, 3}, {10, 4, 5, 6}};
  widget->orientation_positions_.records.reset(
      new OrientationRecord[2]{positions[0], positions[1]});
  widget->orientation_positions_.count = 2;
  page->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(nullptr, 1));
  ASSERT_EQ(0, page->SetAdjust(4, 4, 0));
  ASSERT_EQ(0, page->ApplyOrientation(2, 1, 1));
  EXPECT_EQ(2, page->orientation_);
  EXPECT_EQ(1, page->previous_orientation_) << "no orientation before: 1";
  EXPECT_TRUE(Near(Vector4(544, 960, 0, 0), page->size_)) << "a portrait mode's oriented size";
  EXPECT_NE(0, page->layouter_function_->state[0] & kLayoutPending);
  EXPECT_EQ(2, widget->orientation_);
  EXPECT_TRUE(Near(Vector4(4, 5, 6, 1), widget->position_)) << "the record of the portrait family";
  // The same orientation again changes nothing, children included.
  widget->position_ = Vector4();
  // A child laid out again would move from the cleared position back to 4, 5, 6.
  ASSERT_EQ(0, page->ApplyOrientation(2, 1, 1));
  EXPECT_TRUE(Near(Vector4(), widget->position_));
  ASSERT_EQ(0, page->ApplyOrientation(0, 1, 1));
  EXPECT_TRUE(Near(Vector4(1, 2, 3, 1), widget->position_));
  EXPECT_EQ(2, widget->previous_orientation_);
}

TEST_F(LayoutTest, APageWithoutALayoutForTheModeAppliesNothing) {
  page->entries = {{2, 0, 0}};
  widget->orientation_positions_.records.reset(new OrientationRecord[1]{{10, 4, 5, 6}});
  widget->orientation_positions_.count = 1;
  ASSERT_EQ(0, page->ApplyOrientation(2, 1, 1));
  // The widget takes over the orientation id but not the position from its record 10, so it stays
  // at its start and not at 4, 5, 6.
  EXPECT_EQ(2, widget->orientation_);
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 1), widget->position_));
  int32_t current = 0, previous = 0;
  float elapsed = 0, value = 0;
  // Answers 0 when no timed change is running, with elapsed and value both 1; the next test gets 1
  // during a change.
  EXPECT_EQ(0, widget->GetOrientationState(&current, &previous, &elapsed, &value));
  EXPECT_EQ(1, current) << "no layout for the orientation: the previous one";
  EXPECT_EQ(-1, previous);
  EXPECT_EQ(1.0f, elapsed);
  EXPECT_EQ(1.0f, value);
}

TEST_F(LayoutTest, ATimedOrientationRunsThroughTheWidgetUpdate) {
  page->layouter_function_.reset(NewForTest<SimpleFunctionCallback>(nullptr, 1));
  ASSERT_EQ(0, page->SetOrientation(2, MakeTimer(100), 1));
  EXPECT_EQ(2, page->pending_orientation_);
  EXPECT_EQ(2, widget->pending_orientation_) << "children get a copy of the timer";
  // Asking again for the orientation already pending keeps the first timer, so the duration stays
  // 0.1 s and does not become 0.5 s.
  ASSERT_EQ(0, page->SetOrientation(2, MakeTimer(500), 1));
  EXPECT_NEAR(0.1f, page->pending_orientation_timer_->duration(), 1e-3f) << "pending id kept";
  // SetOrientation only leaves the change pending. The first update applies the id and moves on
  // from the pending timer to the running one, which has then counted one frame, 16.7 ms.
  frames->Run(1);
  EXPECT_EQ(2, page->orientation_);
  EXPECT_EQ(nullptr, page->pending_orientation_timer_);
  ASSERT_NE(nullptr, page->orientation_timer_);
  int32_t current = 0, previous = 0;
  float elapsed = 0, value = 0;
  EXPECT_EQ(1, widget->GetOrientationState(&current, &previous, &elapsed, &value));
  EXPECT_EQ(2, current);
  EXPECT_NEAR(1000.0f / 60.0f, elapsed, 1e-2f);
  // Seven frames in all make about 117 ms, past the 100 ms of the timer. At the end the timer is
  // dropped and the previous orientation catches up with the current one.
  frames->Run(6);
  EXPECT_EQ(nullptr, page->orientation_timer_);
  EXPECT_EQ(2, page->previous_orientation_);
}

TEST_F(LayoutTest, AnimatedPositionsFollowTheOrientationRecords) {
  widget->orientation_positions_.records.reset(
      new OrientationRecord[2]{{9, 10, 0, 0}, {10, 20, 0, 0}});
  widget->orientation_positions_.count = 2;
  ASSERT_EQ(0, page->ApplyOrientation(1, 1, 0));
  ASSERT_EQ(0, page->SetOrientation(2, MakeTimer(500), 1));
  // 500 ms are 30 frames; the 31st makes sure the end is reached, so x has gone from 10 in record
  // 9 to 20 in record 10.
  frames->Run(31);
  EXPECT_TRUE(Near(Vector4(20, 0, 0, 1), widget->position_)) << "ends on the portrait record";
}

}  // namespace
}  // namespace qel::widget
