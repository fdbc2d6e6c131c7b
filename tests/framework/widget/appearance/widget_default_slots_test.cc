// The default bodies of the inherited widget slots: touch flags, fades,
// mode getters, the lazy layout record, the part accessors and the hit area.
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class DefaultSlotsTest : public testing::PageTest {
 protected:
  // Runs n frames and drains after each one, so events posted by one frame are handled before the
  // next begins.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames->Run();
      (void)frames->Drain();
    }
  }
  // Brings the widget to a show ratio of 0, the starting point of the fade tests. The ratio is
  // read only after a frame, because the change is applied by the update and not by the call. A
  // failing ASSERT leaves just this helper, and the calling test carries on.
  void HideAtOnce() {
    EXPECT_EQ(0.0f, widget->HideAnimated(1, 0.0f));
    Frame();
    ASSERT_EQ(0.0f, widget->show_ratio_);
  }
};

TEST_F(DefaultSlotsTest, TouchFlagsTakeTheLowBit) {
  struct Case {
    const char* name;
    uint8_t argument;
    uint8_t expected;
  };
  // Only bit 0 of the argument counts: 2 is binary 10 and reads as off, 3 is binary 11 and reads
  // as on.
  for (const Case& c : {Case{"on", 1, 1}, Case{"off", 0, 0}, Case{"two is off", 2, 0},
                        Case{"three is on", 3, 1}}) {
    SCOPED_TRACE(c.name);
    // Set before the front flag, so a front setter that overwrote both flags would show in the
    // last check.
    widget->SetRearTouchEnabled(1);
    widget->SetFrontTouchEnabled(c.argument);
    EXPECT_EQ(c.expected, widget->IsFrontTouchEnabled());
    EXPECT_EQ(1, widget->IsRearTouchEnabled());  // the other bit is kept
  }
}

TEST_F(DefaultSlotsTest, ImmediateShowReachesOneAtTheNextUpdateAndAnswersTheDelay) {
  HideAtOnce();
  EXPECT_EQ(0.0f, widget->ShowAnimated(1, 0.0f));
  Frame();
  EXPECT_EQ(1.0f, widget->show_ratio_);
}

TEST_F(DefaultSlotsTest, ADelayedFadeWaitsThenTakesFiftyMilliseconds) {
  HideAtOnce();
  // The answer is the end time: 100 ms of delay plus 50 ms of fade.
  EXPECT_FLOAT_EQ(150.0f, widget->ShowAnimated(0, 100.0f));
  std::vector<float> ratios;
  // ratios[i] is the value after frame i + 1. ratios[5] is therefore taken at about 100 ms,
  // ratios[7] at about 133 ms, inside the fade, and ratios[9] at about 167 ms, past its end.
  for (int frame = 0; frame < 12; ++frame) {
    Frame();
    ratios.push_back(widget->show_ratio_);
  }
  // 60 Hz frames: nothing moves for the first 100 ms (6 frames), the fade
  // ends at 150 ms (frame 9).
  for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(0.0f, ratios[frame]) << frame;
  EXPECT_GT(ratios[7], 0.0f);
  EXPECT_LT(ratios[7], 1.0f);
  EXPECT_EQ(1.0f, ratios[9]);
  EXPECT_EQ(1.0f, ratios[11]);
}

TEST_F(DefaultSlotsTest, AHideDuringAShowStartsFromTheCurrentRatio) {
  HideAtOnce();
  (void)widget->ShowAnimated(0, 0.0f);
  // Two frames are about 33 of the 50 ms, which leaves the ratio strictly between 0 and 1.
  Frame(2);
  const float midway = widget->show_ratio_;
  ASSERT_GT(midway, 0.0f);
  ASSERT_LT(midway, 1.0f);
  EXPECT_FLOAT_EQ(50.0f, widget->HideAnimated(0, 0.0f));
  Frame();
  EXPECT_LT(widget->show_ratio_, midway);
  EXPECT_GT(widget->show_ratio_, 0.0f);
  // Five frames in all since the hide, about 83 ms, so the 50 ms fade is over.
  Frame(4);
  EXPECT_EQ(0.0f, widget->show_ratio_);
}

TEST_F(DefaultSlotsTest, OriginAndAnchorGettersAnswerTheModesAndTheZMode) {
  (void)widget->SetOrigin(1, 2, 0);
  // Seeded with 9, which is none of the modes set here, so an output left unwritten would be
  // noticed.
  uint32_t x = 9, y = 9, z = 9;
  EXPECT_EQ(0u, widget->GetOrigin(&x, &y, &z));
  EXPECT_EQ(1u, x);
  EXPECT_EQ(2u, y);
  EXPECT_EQ(0u, z);
  (void)widget->SetAnchor(3, 0, 2);
  // The z mode is the return value too, here 2 from SetAnchor(3, 0, 2).
  EXPECT_EQ(2u, widget->GetAnchor(&x, &y, &z));
  EXPECT_EQ(3u, x);
  EXPECT_EQ(0u, y);
}

TEST_F(DefaultSlotsTest, TheLayoutRecordIsMadeOnFirstUseWithOneReference) {
  EXPECT_EQ(nullptr, widget->layout_record_);
  LayoutRecord* record = widget->EnsureLayoutRecord();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(1u, record->refCount);
  // A second call hands back the same record instead of making another.
  EXPECT_EQ(record, widget->EnsureLayoutRecord());
  // A new widget has no record yet, so SetLayoutRecordData has to make one itself before it can
  // copy the data in.
  WidgetBase fresh(nullptr);
  LayoutRecordData data{};
  data.data[2] = 5;
  EXPECT_EQ(kWidgetOk, fresh.SetLayoutRecordData(data));
  ASSERT_NE(nullptr, fresh.layout_record_);
  EXPECT_EQ(5u, fresh.layout_record_->data[2]);
}

TEST_F(DefaultSlotsTest, PartAccessorsOfAPlainWidgetAnswerNoSuchPart) {
  // The code has its top bit set and does not fit a positive int32_t, hence the cast to match the
  // accessors' signed result.
  constexpr int32_t kNoPart = static_cast<int32_t>(0x80AF4101);
  RefPtr<Surface> texture;
  WString text;
  EXPECT_EQ(kNoPart, widget->SetDrawObjSurface(nullptr, 3, 0));
  EXPECT_EQ(kNoPart, widget->SetSurface(nullptr));
  EXPECT_EQ(kNoPart, widget->GetDrawObjSurface(&texture, 3, 0));
  EXPECT_EQ(kNoPart, widget->GetSurface(&texture));
  EXPECT_EQ(kNoPart, widget->SetDrawObjString(u"label", 1));
  EXPECT_EQ(kNoPart, widget->SetString(u"label"));
  EXPECT_EQ(kNoPart, widget->GetDrawObjString(&text, 1));
  EXPECT_EQ(kNoPart, widget->GetString(&text));
}

TEST_F(DefaultSlotsTest, SetHitAreaWritesTheBlockOnlyForNonZeroVectors) {
  struct Case {
    const char* name;
    uint8_t mode;
    Vector4 size;
    Vector4 offset;
    // Whether touch_area_ is expected to exist after the call.
    bool block;
  };
  // The first row has 7 and 3 in the w components and still expects no block, so w does not make a
  // vector count as non-zero.
  const Case kCases[] = {
      {"mode only", 1, Vector4(0, 0, 0, 7), Vector4(0, 0, 0, 3), false},
      {"a size", 3, Vector4(40, 20, 0, 0), Vector4(), true},
      {"an offset", 2, Vector4(), Vector4(0, 0, 5, 0), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new widget for each row, because a block made by one row would stay for the next.
    WidgetBase w(nullptr);
    const Vector2 answer = w.SetHitArea(c.mode, c.size, c.offset);
    EXPECT_EQ(c.size.x, answer.x);
    EXPECT_EQ(c.size.y, answer.y);
    EXPECT_EQ(c.mode, w.touch_area_kind_);
    ASSERT_EQ(c.block, w.touch_area_ != nullptr);
    if (c.block) {
      EXPECT_EQ(c.size.x, w.touch_area_->extent.x);
      EXPECT_EQ(c.offset.z, w.touch_area_->offset.z);
    }
  }
  // Zero vectors on a widget that already has a block leave the block as it was: the extent stays
  // 40 while the mode goes from 3 to 1.
  WidgetBase w(nullptr);
  (void)w.SetHitArea(3, Vector4(40, 20, 0, 0), Vector4());
  (void)w.SetHitArea(1, Vector4(), Vector4());  // only the mode changes
  EXPECT_EQ(1, w.touch_area_kind_);
  EXPECT_EQ(40.0f, w.touch_area_->extent.x);
}

}  // namespace
}  // namespace qel::widget
