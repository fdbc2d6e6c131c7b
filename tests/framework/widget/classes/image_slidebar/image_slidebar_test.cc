#include "framework/widget/classes/image_slidebar/image_slidebar.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/image_slidebar/image_slidebar_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::Near;
using testing::SoundRecorder;

constexpr int32_t kChanged = kImageSlidebarCallbackChanged;
constexpr int32_t kStart = kImageSlidebarCallbackStart;
constexpr int32_t kEnd = kImageSlidebarCallbackEnd;

WidgetEvent PanelTouch(uint32_t code, int32_t pointer) {
  return WidgetEvent(code, 0x10000, 0x100000, static_cast<uint32_t>(pointer), 0, 0, 0, 0);
}
WidgetEvent Pad(uint32_t code, uint32_t button) {
  return WidgetEvent(code, 0x10000, 0x100000, button, 0, 0, 0, 0);
}

Vector4 Region(DrawObj* part) {
  const float* r = static_cast<PlaneObj*>(part)->GetTexRegion();
  return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0, 0, 1, 1);
}

class ImageSlidebarTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    bar = NewForTest<ImageSlidebar>(page, 0);
    (void)bar->SetSize(Vector4(500, 40, 0, 0));
    sounds.Install(environment.get(), bar);
    // The recorder's table holds ids 1..23; the bar's own sounds are 0 and 1.
    SoundEntry begin;
    begin.values[0] = 100;
    bar->SetSoundEntry(kImageSlidebarSoundBegin, begin);
    callbacks.Watch(bar, {kChanged, kStart, kEnd});
  }
  // Puts front pointer p over x of the bar (the page's camera looks down z).
  void Finger(int32_t p, float x) {
    TouchRay& ray = environment->pointers_[0][p].ray;
    ray.panel = 0;
    ray.pointer = p;
    ray.valid = 1;
    ray.origin = Vector4(x, 0.0f, 1000.0f, 1.0f);
    ray.point = Vector4(x, 0.0f, 0.0f, 1.0f);
  }
  void Send(uint32_t code, int32_t pointer, float x) {
    Finger(pointer, x);
    WidgetEvent event = PanelTouch(code, pointer);
    (void)bar->OnPanelTouch(&event);
    (void)frames->Drain();
  }
  DrawObj* BarPart() { return bar->GetDrawObj(kImageSlidebarPartBar); }

  ImageSlidebar* bar = nullptr;
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

TEST_F(ImageSlidebarTest, DefaultsCoverTheLeftFifth) {
  EXPECT_EQ(5, bar->count());
  EXPECT_EQ(1, bar->index());
  EXPECT_FLOAT_EQ(0.2f, bar->ratio());
  EXPECT_TRUE(Near(Vector4(100, 40, 0, 0), BarPart()->GetSize()));
  EXPECT_TRUE(Near(Vector4(-200, 0, 0, 0), BarPart()->GetPos()));
  EXPECT_TRUE(Near(Vector4(0, 0, 0.2f, 1), Region(BarPart())));
  for (uint8_t slot : {kImageSlidebarPartBase, kImageSlidebarPartBar}) {
    auto* plane = static_cast<PlaneObj*>(bar->GetDrawObj(slot));
    EXPECT_NE(0, plane->GetStateFlags() & PlaneObj::kRepeatU) << int{slot};
  }
}

TEST_F(ImageSlidebarTest, TheSettersCheckTheirValues) {
  const auto out_of_range = kWidgetClassOutOfRange;
  EXPECT_EQ(out_of_range, bar->SetBaseMode(2));
  EXPECT_EQ(out_of_range, bar->SetTexMode(-1));
  EXPECT_EQ(out_of_range, bar->SetCount(0));
  EXPECT_EQ(out_of_range, bar->SetAnimation(0, 0.0f));
  EXPECT_EQ(kWidgetCallbackRemoved, bar->SetDrawObjSurface(nullptr, 4, 0));
  Vector4 colour;
  EXPECT_EQ(kWidgetRefused, bar->GetPartColor(&colour, 4));
  EXPECT_EQ(kWidgetOk, bar->SetPartColor(Vector4(1, 0, 0, 1), kImageSlidebarPartBar));
  EXPECT_EQ(kWidgetOk, bar->GetPartColor(&colour, kImageSlidebarPartBar));
  EXPECT_TRUE(Near(Vector4(1, 0, 0, 1), colour));
}

TEST_F(ImageSlidebarTest, TheIndexIsClampedToTheStepsOfTheBaseMode) {
  struct Case {
    const char* name;
    int32_t base_mode, count, set, index;
    float width;
  };
  const Case kCases[] = {
      {"base mode 1 raises 0 to 1", 1, 5, 0, 1, 100},
      {"base mode 0 allows nothing chosen", 0, 5, 0, 0, 0},
      {"above the count", 1, 4, 9, 4, 500},
      {"a smaller count pulls the index down", 1, 2, 2, 2, 500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kWidgetOk, bar->SetBaseMode(c.base_mode));
    ASSERT_EQ(kWidgetOk, bar->SetCount(c.count));
    (void)bar->SetIndex(c.set, false);
    EXPECT_EQ(c.index, bar->index());
    EXPECT_FLOAT_EQ(c.width, BarPart()->GetSize().x);
  }
}

TEST_F(ImageSlidebarTest, TextureModeOneRepeatsTheImagesPerStep) {
  ASSERT_EQ(kWidgetOk, bar->SetTexMode(1));
  (void)bar->SetIndex(2, false);
  EXPECT_TRUE(Near(Vector4(0, 0, 5, 1), Region(bar->GetDrawObj(kImageSlidebarPartBase))));
  EXPECT_TRUE(Near(Vector4(0, 0, 2, 1), Region(BarPart())));
  ASSERT_EQ(kWidgetOk, bar->SetTexMode(0));
  EXPECT_TRUE(Near(Vector4(0, 0, 1, 1), Region(bar->GetDrawObj(kImageSlidebarPartBase))));
  EXPECT_TRUE(Near(Vector4(0, 0, 0.4f, 1), Region(BarPart())));
}

TEST_F(ImageSlidebarTest, ATouchChoosesTheStepUnderTheFinger) {
  struct Case {
    const char* name;
    int32_t base_mode;
    float x;  // from the bar's centre; the bar is 500 wide
    int32_t index;
  };
  const Case kCases[] = {
      {"half way: 2.5 rounds up", 1, 0.0f, 3},
      {"the left edge is 0, raised to 1", 1, -250.0f, 1},
      {"the left edge in base mode 0", 0, -250.0f, 0},
      {"just into the last step", 1, 160.0f, 5},
      {"the right end", 1, 250.0f, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kWidgetOk, bar->SetBaseMode(c.base_mode));
    (void)bar->SetIndex(2, false);
    Send(0x41, 0, c.x);
    Send(0x42, 0, c.x);
    EXPECT_EQ(c.index, bar->index());
    EXPECT_EQ(-1, bar->touch_pointer());
  }
}

TEST_F(ImageSlidebarTest, AChoiceRaisesStartChangesAndEndWithItsSounds) {
  Send(0x41, 2, -240.0f);  // step 1, as it was
  Send(0x43, 2, -30.0f);   // step 3 (2.2 rounded up)
  Send(0x43, 2, -20.0f);   // still 3: no change
  Send(0x43, 2, 240.0f);   // step 5
  Send(0x42, 2, 240.0f);
  EXPECT_EQ((std::vector<int32_t>{kStart, kChanged, kChanged, kEnd}), callbacks.ids);
  EXPECT_EQ(5, bar->index());
  // Sound 0 is the bar's own entry (value 100, recorded as 0); 1 from the
  // widget's table.
  EXPECT_EQ((std::vector<int32_t>{0, 1}), sounds.played);
}

TEST_F(ImageSlidebarTest, ASecondFingerIsIgnoredAndACancelEndsWithOne) {
  std::vector<uint32_t> ends;
  (void)bar->AddCallback(kEnd,
                         NewForTest<EventFunctionCallback>(
                             [](int32_t, EventHandler*, WidgetEvent* e, uintptr_t out) {
                               reinterpret_cast<std::vector<uint32_t>*>(out)->push_back(e->param[0]);
                             },
                             reinterpret_cast<uintptr_t>(&ends), kCallbackOwned),
                         0);
  Send(0x41, 0, -240.0f);
  Send(0x41, 1, 240.0f);  // another pointer: ignored
  Send(0x43, 1, 240.0f);
  EXPECT_EQ(1, bar->index());
  EXPECT_EQ(0, bar->touch_pointer());
  Send(0x47, 0, -240.0f);
  EXPECT_EQ((std::vector<uint32_t>{1}), ends);
  EXPECT_EQ(-1, bar->touch_pointer());
  // A release with no finger choosing raises nothing.
  Send(0x42, 0, 0.0f);
  EXPECT_EQ(1, callbacks.Count(kEnd));
}

TEST_F(ImageSlidebarTest, PadButtonsStepWithRepeatAndStopAtTheEnds) {
  struct Step {
    uint32_t code, button;
    int32_t index;
  };
  ASSERT_EQ(kWidgetOk, bar->SetBaseMode(0));
  (void)bar->SetIndex(1, false);
  const Step kSteps[] = {
      {0x11, 3, 0},  // down to nothing
      {0x11, 3, 0},  // not below 0
      {0x13, 3, 0},  // repeat at the bottom stays
      {0x11, 4, 1},  {0x13, 4, 2}, {0x13, 4, 3}, {0x13, 4, 4}, {0x13, 4, 5},
      {0x13, 4, 5},  // repeat at the top stays
      {0x11, 4, 5},  {0x12, 3, 5},  // a release changes nothing
      {0x11, 7, 5},  // another button
  };
  for (const Step& s : kSteps) {
    WidgetEvent event = Pad(s.code, s.button);
    (void)bar->OnPad(&event);
    EXPECT_EQ(s.index, bar->index()) << std::hex << s.code << " " << s.button;
  }
}

TEST_F(ImageSlidebarTest, APadStepAnimatesTheBar) {
  ASSERT_EQ(kWidgetOk, bar->SetAnimation(0, 100.0f));
  WidgetEvent event = Pad(0x11, 4);
  (void)bar->OnPad(&event);
  EXPECT_TRUE(event.IsConsumed());
  frames->Run(3);
  const float mid = BarPart()->GetSize().x;
  EXPECT_GT(mid, 100.0f);
  EXPECT_LT(mid, 200.0f);
  EXPECT_GT(Region(BarPart()).z, 0.2f);
  frames->Run(6);
  EXPECT_FLOAT_EQ(200.0f, BarPart()->GetSize().x);
  EXPECT_TRUE(Near(Vector4(0, 0, 0.4f, 1), Region(BarPart())));
}

TEST_F(ImageSlidebarTest, TheRecordsSetModesAnimationAndSounds) {
  StyleImageSlidebar style;
  style.anim_time_ = 80.0f;
  style.anim_func_ = 21;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_FLOAT_EQ(80.0f, bar->anim_time());
  EXPECT_EQ(21, bar->anim_curve());
  style.anim_time_ = -1.0f;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(bar));
  EXPECT_FLOAT_EQ(80.0f, bar->anim_time()) << "a time of 0 or less is refused";
}

}  // namespace
}  // namespace qel::widget
