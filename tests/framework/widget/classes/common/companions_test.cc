// The small companions of the widget classes: the texture-region
// animation, the dispose functions, the static holders, the map
// interface holder and the relayout callbacks of the button.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button/button_layouters.h"
#include "framework/widget/classes/common/image_region_animation.h"
#include "framework/widget/classes/common/map_interface_holder.h"
#include "framework/widget/classes/common/static_holders.h"
#include "framework/widget/classes/common/widget_disposers.h"
#include "framework/widget/records/widget_base_resource.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

class CompanionsTest : public testing::PageTest {};

// A plane without a region of its own gives null, which is read here as the whole texture, so that
// callers can compare vectors in either case.
Vector4 RegionOf(const PlaneObj& plane) {
  const float* r = plane.GetTexRegion();
  return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0, 0, 1, 1);
}

TEST_F(CompanionsTest, TheRegionAnimationBlendsTheTwoRegions) {
  PlaneObj plane(0x41);
  const Vector4 start(0.0f, 0.0f, 0.5f, 0.5f);
  const Vector4 target(0.5f, 0.5f, 1.0f, 1.0f);
  auto* animation =
      NewForTest<ImageRegionAnimation>(MakeTimer(100.0f), widget, &plane, start, target);
  ASSERT_EQ(0, widget->AddAnimation(0xFFFF, animation, 0));
  frames->Run(3);  // half of 100 ms
  // Half way, each component is the mean of its two ends: 0.0 and 0.5 give 0.25, and 0.5 and 1.0
  // give 0.75. The looser tolerance allows for frame times that do not hit 50 ms exactly.
  EXPECT_TRUE(Near(Vector4(0.25f, 0.25f, 0.75f, 0.75f), RegionOf(plane), 1e-3f));
  // Nine frames in all go past the 100 ms, so the region must have stopped at the target and not
  // run on beyond it.
  frames->Run(6);
  EXPECT_TRUE(Near(target, RegionOf(plane), 1e-5f));
}

TEST_F(CompanionsTest, TheRegionAnimationWithoutAPlaneDoesNothing) {
  auto* animation = NewForTest<ImageRegionAnimation>(MakeTimer(50.0f), widget, nullptr, Vector4(),
                                                     Vector4(1, 1, 1, 1));
  ASSERT_EQ(0, widget->AddAnimation(0xFFFF, animation, 0));
  frames->Run(6);
  // There is no plane to inspect; the test passes if the frames run through without a crash.
  SUCCEED();
}

TEST_F(CompanionsTest, TheDisposersEndWhatTheyAreGivenAndIgnoreNull) {
  // Taken as a baseline because the count covers all planes alive, not just the one made here.
  const int32_t planes = PlaneObj::InstanceCount();
  {
    // The shared reference takes over the plane together with the function that ends it, so
    // closing the block must bring the count back down.
    SharedRef<DrawObj> glow =
        SharedRef<DrawObj>::Adopt(NewForTest<PlaneObj>(0x41), &DeleteDrawObject);
    EXPECT_EQ(planes + 1, PlaneObj::InstanceCount());
  }
  EXPECT_EQ(planes, PlaneObj::InstanceCount());
  DeleteDrawObject(nullptr);
  DeleteRecord(nullptr);
  DeleteRecord(NewForTest<WidgetBaseResource>());  // ASan checks that it is freed whole
}

TEST_F(CompanionsTest, ReleasingAPlanesSurfacesTwiceIsHarmless) {
  PlaneObj plane(0x41);
  RefPtr<Surface> surface(NewForTest<Surface>(nullptr, 4, 4, 4, 1, 1, 1));
  plane.SetTexture(surface, 0);
  // The same surface goes into a second slot, so the checks below can show that releasing reaches
  // more than slot 0.
  plane.SetTexture(surface, 2);
  plane.ReleaseResources();
  RefPtr<Surface> out;
  plane.GetTexture(&out, 0);
  EXPECT_EQ(nullptr, out.Get());
  // The slots are already empty here, and a second release has to leave them that way without
  // giving up a reference again.
  plane.ReleaseResources();
  plane.GetTexture(&out, 2);
  EXPECT_EQ(nullptr, out.Get());
}

TEST_F(CompanionsTest, TheStaticHoldersReleaseAndReset) {
  // A new surface starts with a count of 0: two AddRef calls make it 2, the holder's end takes it
  // to 1, and the last Release gives up the remaining one. Without the extra reference the surface
  // would be gone before its count could be read.
  auto* surface = NewForTest<Surface>(nullptr, 4, 4, 4, 1, 1, 1);
  surface->AddRef();  // the holder's reference
  surface->AddRef();  // ours
  {
    SurfaceHolder holder;
    holder.surface = surface;
  }
  EXPECT_EQ(1u, surface->RefCount()) << "the holder gave its reference back";
  (void)surface->Release();

  // Placement in local storage lets the destructor be called by hand without the memory being
  // freed.
  alignas(MapCoordinate) unsigned char storage[sizeof(MapCoordinate)];
  auto* coordinate = new (storage) MapCoordinate();
  EXPECT_EQ(-200.0, coordinate->a);
  EXPECT_EQ(-200.0, coordinate->b);
  // The value is moved off its initial -200.0 first, otherwise a destructor that resets it could
  // not be told from one that does nothing.
  coordinate->a = 35.0;
  coordinate->~MapCoordinate();
  EXPECT_EQ(-200.0, reinterpret_cast<MapCoordinate*>(storage)->a);
}

// Answers 100 + its slot and records its arguments.
class RecordingMapObject : public MapInterface {
 public:
  // The counter belongs to the caller and has to outlive this object, since it is what remains to
  // be read after Release.
  explicit RecordingMapObject(int* releases) : releases_(releases) {}
  void Release() override {
    // The count goes up before the delete, because releases_ is a member and is gone afterwards.
    // As the object deletes itself, it must be created with new.
    ++*releases_;
    delete this;
  }
  int32_t Op3() override { return 103; }
  int32_t Op4(uint8_t flag, uintptr_t a, uintptr_t b) override {
    return static_cast<int32_t>(flag + a + b) + 1000;
  }
  int32_t Op5(uintptr_t a) override { return static_cast<int32_t>(a) + 105; }
  int32_t Op6() override { return 106; }
  int32_t Op7() override { return 107; }
  int32_t Op8() override { return 108; }
  int32_t Op9(uintptr_t a, uintptr_t b) override { return static_cast<int32_t>(a * b) + 109; }
  // The difference also shows whether the arguments keep their order, which the product cannot: 5
  // and 1 give 114, while 1 and 5 would give 106.
  int32_t Op10(uintptr_t a, uintptr_t b) override { return static_cast<int32_t>(a - b) + 110; }

 private:
  int* releases_;
};

TEST_F(CompanionsTest, AMapHolderForwardsOrAnswersZero) {
  MapInterfaceHolder empty;
  const std::vector<int32_t> nothing = {empty.Op3(),    empty.Op4(1, 2, 3), empty.Op5(4),
                                        empty.Op6(),    empty.Op7(),        empty.Op8(),
                                        empty.Op9(2, 3), empty.Op10(5, 1)};
  for (int32_t answer : nothing) EXPECT_EQ(0, answer);
  // With no object held, releasing does nothing, however often it is called.
  empty.Release();
  empty.Release();

  int releases = 0;
  {
    MapInterfaceHolder holder(new RecordingMapObject(&releases));
    EXPECT_EQ(103, holder.Op3());
    // Narrowing 0x1234 to a byte leaves 0x34, which is 52, so the answer is 1000 + 52 + 2 + 3 =
    // 1057.
    EXPECT_EQ(1000 + 0x34 + 2 + 3, holder.Op4(0x1234, 2, 3)) << "the flag goes as a byte";
    EXPECT_EQ(109, holder.Op5(4));
    EXPECT_EQ(106, holder.Op6());
    EXPECT_EQ(107, holder.Op7());
    EXPECT_EQ(108, holder.Op8());
    EXPECT_EQ(115, holder.Op9(2, 3));
    EXPECT_EQ(114, holder.Op10(5, 1));
  }
  EXPECT_EQ(1, releases) << "the destructor releases the held object once";
}

// Counts the part layouts the relayout callback runs.
class CountingButton : public Button {
 public:
  using Button::Button;
  int32_t LayoutLabel() override {
    // Counts first and then runs the real layout, so the button still behaves as usual.
    ++layouts;
    return Button::LayoutLabel();
  }
  int layouts = 0;
};

TEST_F(CompanionsTest, OneAdjustChangeLaysTheButtonOutOnce) {
  auto* button = NewForTest<CountingButton>(page, 0);
  (void)button->SetState(kWidgetStateReady, 0);
  // Lets the layouts caused by creating the button and making it ready run first, so that the
  // count taken next is a settled starting point.
  frames->Run(3);
  const int before = button->layouts;
  (void)button->SetAdjust(0, 1, 0);
  frames->Run(5);
  // Five frames have passed but only one layout was added, so the callback does not go on laying
  // out in each frame.
  EXPECT_EQ(before + 1, button->layouts);
}

TEST_F(CompanionsTest, ARelayoutCallbackOfAnotherOwnerReportsDone) {
  // A plain widget is not a button, so neither callback has parts to lay out. Both must notice
  // this when invoked, answer 0 and not stay dirty.
  auto* plain = NewForTest<WidgetBase>(page);
  ButtonRelayoutCallback relayout(plain);
  ButtonIdleCallback idle(plain);
  EXPECT_EQ(0, relayout.Invoke());
  EXPECT_FALSE(relayout.dirty()) << "no button: done at once";
  EXPECT_EQ(0, idle.Invoke());
  EXPECT_FALSE(idle.dirty());
}

}  // namespace
}  // namespace qel::widget
